// One image open in one Korvex: the lock file in the state folder, taken and
// released, refused to a second taker while its owner runs, taken over from a
// process that is gone, and a folder that cannot hold it.

#include "app/ImageLock.h"
#include "app/StateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex {
namespace {

// The id of a process that has ended: a child that ended at once, waited
// for, so that its id is free again.
qint64 DeadProcessId()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

class ImageLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QFile image(image_);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    }

    QString LockFile() const { return QDir(folder_).filePath(ImageStateKey(image_) + QStringLiteral(".lock")); }
    bool LockedByLiveProcess() const { return IsKeyLockedByLiveProcess(folder_, ImageStateKey(image_)); }

    QTemporaryDir dir_;
    // Not there yet: the first lock makes it.
    const QString folder_ = dir_.filePath(QStringLiteral("state/korvex"));
    const QString image_ = dir_.filePath(QStringLiteral("box.bin"));
};

TEST_F(ImageLockTest, ALockTakenIsAFileOfTheUsersOwnFolderUntilItIsReleased)
{
    EXPECT_FALSE(LockedByLiveProcess());
    ImageLock lock;
    ASSERT_EQ(lock.Take(folder_, image_), ImageLock::Result::Taken);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(LockedByLiveProcess());
    // The folder, and the one above it that was missing too, are readable by
    // their owner alone.
    for (const QString& made : {folder_, QFileInfo(folder_).path()})
        EXPECT_EQ(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                  QFile::Permissions())
            << made.toStdString();

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
    EXPECT_FALSE(LockedByLiveProcess());
}

TEST_F(ImageLockTest, ASecondTakerOfTheImageByAnyOfItsNamesFindsItHeldElsewhereUntilTheFirstLetsGo)
{
    const QString names[] = {image_, dir_.filePath(QStringLiteral("sub/../box.bin"))};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto first = std::make_unique<ImageLock>();
        ASSERT_EQ(first->Take(folder_, image_), ImageLock::Result::Taken);
        ImageLock second;
        EXPECT_EQ(second.Take(folder_, name), ImageLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
        EXPECT_TRUE(first->IsHeld());
        EXPECT_TRUE(LockedByLiveProcess());

        first.reset();
        EXPECT_EQ(second.Take(folder_, name), ImageLock::Result::Taken);
    }
}

TEST_F(ImageLockTest, TakingTheLockOfAnotherImageLetsGoOfTheFirst)
{
    const QString other = dir_.filePath(QStringLiteral("other.bin"));
    QFile(other).open(QIODevice::WriteOnly);
    ImageLock lock;
    ASSERT_EQ(lock.Take(folder_, image_), ImageLock::Result::Taken);
    ASSERT_EQ(lock.Take(folder_, other), ImageLock::Result::Taken);
    EXPECT_FALSE(LockedByLiveProcess());
    EXPECT_TRUE(IsKeyLockedByLiveProcess(folder_, ImageStateKey(other)));
}

TEST_F(ImageLockTest, TheLockOfAProcessThatIsGoneIsNotLiveAndIsTakenOver)
{
    // A lock as a Korvex that ended without letting go leaves it: one taken
    // here, made to name a process that has ended.
    QByteArray left;
    {
        ImageLock lock;
        ASSERT_EQ(lock.Take(folder_, image_), ImageLock::Result::Taken);
        QFile file(LockFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        left = file.readAll();
    }
    left = QByteArray::number(DeadProcessId()) + left.mid(left.indexOf('\n'));
    const auto leaveLock = [&] {
        QFile file(LockFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(left), left.size());
        file.close();
        qint64 owner = 0;
        ASSERT_TRUE(QLockFile(LockFile()).getLockInfo(&owner, nullptr, nullptr));
        ASSERT_NE(owner, QCoreApplication::applicationPid());
    };

    leaveLock();
    EXPECT_FALSE(LockedByLiveProcess());

    leaveLock();
    ImageLock lock;
    EXPECT_EQ(lock.Take(folder_, image_), ImageLock::Result::Taken);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(LockedByLiveProcess());
}

TEST_F(ImageLockTest, AStateFolderThatCannotBeMadeFailsAndHoldsNothing)
{
    // A file stands where a folder of the path would be: no user, root
    // included, can make the folder.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString folder = blocker + QStringLiteral("/korvex");
    ImageLock lock;
    EXPECT_EQ(lock.Take(folder, image_), ImageLock::Result::Failed);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(IsKeyLockedByLiveProcess(folder, ImageStateKey(image_)));
}

} // namespace
} // namespace korvex
