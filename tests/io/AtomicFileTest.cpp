// Writing a file whole or not at all: what stands at the name written, and at
// the backup's name, decides whether anything is written.

#include "io/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvex {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool MakePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// A socket bound to the path stays there as a socket file once closed.
bool MakeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

bool MakeFolder(const QString& path) { return QDir().mkdir(path); }

bool MakeLinkToPipe(const QString& path)
{
    const QString pipe = path + QStringLiteral(".pipe");
    return MakePipe(pipe) && QFile::link(pipe, path);
}

bool MakeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("the file as it was") > 0;
}

// What stands at a name, as a write would find it.
QString Kind(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("folder");
    if (info.isFile())
        return QStringLiteral("file:") + QString::fromLatin1(ReadAll(path));
    return info.exists() ? QStringLiteral("special") : QStringLiteral("nothing");
}

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

struct SpecialCase {
    const char* description;
    std::function<bool(const QString&)> make;  // what stands at the name
    bool atBackup;  // at FILE.bak, a regular file at FILE; else at FILE itself
    const char* reason;

    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.description; }
};

const SpecialCase kSpecialCases[] = {
    {"a named pipe", MakePipe, false, "it is a named pipe, not a regular file"},
    {"a link to a named pipe", MakeLinkToPipe, false, "it is a named pipe, not a regular file"},
    {"a socket", MakeSocket, false, "it is a socket, not a regular file"},
    {"a folder", MakeFolder, false, "it is a folder, not a regular file"},
    {"a named pipe as the backup", MakePipe, true, "it is a named pipe, not a regular file"},
    {"a folder as the backup", MakeFolder, true, "it is a folder, not a regular file"},
};

class SpecialFileTest : public ::testing::TestWithParam<SpecialCase> {};

// Neither a plain write nor one keeping the first original writes anything,
// and each says why; what stood at either name still stands there.
TEST_P(SpecialFileTest, IsRefusedInWordsAndLeftAsItWas)
{
    const SpecialCase& c = GetParam();
    const QByteArray bytes = "new image bytes";
    for (const bool keepingOriginal : {false, true}) {
        if (c.atBackup && !keepingOriginal)
            continue;
        SCOPED_TRACE(keepingOriginal ? "keeping the first original" : "plain");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("box.bin"));
        if (c.atBackup) {
            ASSERT_TRUE(MakeFile(path));
        }
        ASSERT_TRUE(c.make(c.atBackup ? BackupPathOf(path) : path));
        const QString before = Kind(path);
        const QString backupBefore = Kind(BackupPathOf(path));
        const QStringList namesBefore = Names(dir.path());

        const QString why = keepingOriginal ? WriteFileKeepingFirstOriginal(path, bytes)
                                            : WriteFileAtomically(path, bytes);
        EXPECT_TRUE(why.contains(QLatin1StringView(c.reason))) << why.toStdString();
        if (c.atBackup) {
            EXPECT_TRUE(why.contains(QStringLiteral("the backup \"%1\"").arg(BackupPathOf(path))))
                << why.toStdString();
        }
        EXPECT_EQ(Kind(path), before);
        EXPECT_EQ(Kind(BackupPathOf(path)), backupBefore);
        EXPECT_EQ(Names(dir.path()), namesBefore) << "a file was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Output, SpecialFileTest, ::testing::ValuesIn(kSpecialCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.description; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// A device is only looked at, never opened: what is said about it is all
// there is to test without writing to it.
TEST(NotARegularFileTest, NamesADeviceAndLetsAFileOrANewNameBe)
{
    EXPECT_EQ(NotARegularFile(QStringLiteral("/dev/null")), QStringLiteral("it is a character device, not a regular file"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("box.bin"));
    EXPECT_EQ(NotARegularFile(file), QString());
    ASSERT_TRUE(MakeFile(file));
    EXPECT_EQ(NotARegularFile(file), QString());
}

// A regular file at either name is written as before: the first original is
// kept once, a backup that exists is never written over.
TEST(KeepingTheFirstOriginalTest, WritesOverAFileAndKeepsItsFirstOriginalOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("box.bin"));
    ASSERT_TRUE(MakeFile(path));
    EXPECT_EQ(WriteFileKeepingFirstOriginal(path, "second"), QString());
    EXPECT_EQ(WriteFileKeepingFirstOriginal(path, "third"), QString());
    EXPECT_EQ(ReadAll(path), QByteArray("third"));
    EXPECT_EQ(ReadAll(BackupPathOf(path)), QByteArray("the file as it was"));
}

} // namespace
} // namespace korvex
