// Where Korvex keeps its journals and locks, and the name an image's are
// filed under.

#include "app/StateFolder.h"
#include "tests/support/StateHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace korvex {
namespace {

using testing::ScopedEnvironmentVariable;

TEST(StateFolderTest, IsKorvexInTheStateHomeWhenThatIsAnAbsolutePathOtherwiseInTheHomeFolder)
{
    const ScopedEnvironmentVariable home("HOME", QByteArray("/home/someone"));
    const struct {
        const char* what;
        std::optional<QByteArray> stateHome;
        QString expected;
    } cases[] = {
        {"unset", std::nullopt, QStringLiteral("/home/someone/.local/state/korvex")},
        {"empty", QByteArray(), QStringLiteral("/home/someone/.local/state/korvex")},
        {"relative", QByteArray("state"), QStringLiteral("/home/someone/.local/state/korvex")},
        {"absolute", QByteArray("/var/tmp/state"), QStringLiteral("/var/tmp/state/korvex")},
        {"absolute with a slash at the end", QByteArray("/var/tmp/state/"), QStringLiteral("/var/tmp/state/korvex")},
    };
    for (const auto& c : cases) {
        const ScopedEnvironmentVariable stateHome("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(KorvexStateFolder(), c.expected) << c.what;
    }
}

TEST(StateFolderTest, TwoNamesOfOneFileShareTheirKeyAndOtherFilesHaveTheirOwn)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    const QString other = dir.filePath(QStringLiteral("other.bin"));
    const QString link = dir.filePath(QStringLiteral("link.bin"));
    for (const QString& path : {image, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(image, link));
    const QString key = ImageStateKey(image);
    EXPECT_EQ(key.size(), 16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(ImageStateKey(link), key);
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(ImageStateKey(QStringLiteral("image.bin")), key);
    QDir::setCurrent(current);
    EXPECT_EQ(ImageStateKey(dir.filePath(QStringLiteral("sub/../image.bin"))), key);
    EXPECT_NE(ImageStateKey(other), key);

    // A file that is gone keeps the key of its path.
    const QString gone = dir.filePath(QStringLiteral("gone.bin"));
    EXPECT_EQ(ImageStateKey(gone), ImageStateKey(dir.filePath(QStringLiteral("./gone.bin"))));
    EXPECT_EQ(ImageStateKey(gone), ImageStateKey(dir.filePath(QStringLiteral("missing/../gone.bin"))));
    EXPECT_NE(ImageStateKey(gone), key);
}

} // namespace
} // namespace korvex
