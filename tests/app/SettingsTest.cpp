// What Korvex remembers between runs, as the settings file holds it: where
// the file is, what a round trip keeps, the recent files' order, and damaged
// files that give defaults and a sentence, never a failed start.

#include "app/Settings.h"
#include "tests/support/DamagedSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvex {
namespace {

// The column counts of the satellite, transponder and program lists.
constexpr int kSatelliteColumnCount = 12;
constexpr int kTransponderColumnCount = 4;
constexpr int kProgramColumnCount = 10;

void CheckColumnCounts(Settings& settings)
{
    settings.CheckColumnCount(ListKind::Satellites, kSatelliteColumnCount);
    settings.CheckColumnCount(ListKind::Transponders, kTransponderColumnCount);
    settings.CheckColumnCount(ListKind::Programs, kProgramColumnCount);
}

// Everything a settings file can hold, away from every default.
void SetEverything(Settings& settings, const QString& folder)
{
    settings.AddRecentFile(folder + QStringLiteral("/old.bin"));
    settings.AddRecentFile(folder + QStringLiteral("/new, with a comma.bin"));
    settings.SetPlacement({QRect(-40, 30, 900, 640), true});
    settings.SetTreeWidth(210);
    settings.SetKindTab(1);
    settings.SetColumns(ListKind::Programs, {{0, 150, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}});
    settings.SetColumns(ListKind::Satellites, {std::vector<int>(kSatelliteColumnCount, 0), {}});
    settings.SetDialogSize(QStringLiteral("clean-up"), QSize(700, 500));
    settings.SetFolder(FileDialogKind::Save, folder);
    settings.SetFolder(FileDialogKind::ScanTable, QStringLiteral("/usr/share/dvb"));
    settings.SetCharsetFor(folder + QStringLiteral("/old.bin"), "CP1251");
}

class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Settings, LiveInTheDesktopsConfigFolderUnlessItIsNotAnAbsolutePath)
{
    struct Case {
        const char* xdgConfigHome;
        QString folder;
    };
    const Case cases[] = {
        {"/tmp/config", QStringLiteral("/tmp/config/korvex")},
        {"/tmp/config/", QStringLiteral("/tmp/config/korvex")},
        {"relative/config", QDir::homePath() + QStringLiteral("/.config/korvex")},
        {"", QDir::homePath() + QStringLiteral("/.config/korvex")},
        {nullptr, QDir::homePath() + QStringLiteral("/.config/korvex")},
    };
    for (const Case& c : cases) {
        const EnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(KorvexConfigFolder(), c.folder) << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
        EXPECT_EQ(KorvexSettingsFile(), c.folder + QStringLiteral("/korvex.conf"));
    }
}

TEST(Settings, ReadBackWhatWasSavedAndWriteNothingUntilSomethingChanges)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvex/korvex.conf"));
    Settings fresh(path);
    EXPECT_TRUE(fresh.Problems().isEmpty());
    EXPECT_TRUE(fresh.Save());
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing changed, nothing written";

    SetEverything(fresh, dir.path());
    ASSERT_TRUE(fresh.Save());
    ASSERT_TRUE(QFileInfo::exists(path)) << "the folder is made with the file";

    Settings read(path);
    CheckColumnCounts(read);
    EXPECT_TRUE(read.Problems().isEmpty()) << read.Problems().toStdString();
    EXPECT_EQ(read.RecentFiles(), fresh.RecentFiles());
    EXPECT_EQ(read.Placement(), fresh.Placement());
    EXPECT_EQ(read.TreeWidth(), 210);
    EXPECT_EQ(read.KindTab(), 1);
    for (const ListKind kind : {ListKind::Satellites, ListKind::Transponders, ListKind::Programs})
        EXPECT_EQ(read.Columns(kind), fresh.Columns(kind));
    EXPECT_EQ(read.DialogSize(QStringLiteral("clean-up")), QSize(700, 500));
    EXPECT_EQ(read.Folder(FileDialogKind::Save), dir.path());
    EXPECT_EQ(read.Folder(FileDialogKind::ScanTable), QStringLiteral("/usr/share/dvb"));
    EXPECT_EQ(read.Folder(FileDialogKind::Open), QString());
    EXPECT_EQ(read.CharsetFor(dir.filePath(QStringLiteral("old.bin"))), std::optional<std::string>("CP1251"));
    EXPECT_EQ(read.CharsetFor(dir.filePath(QStringLiteral("new, with a comma.bin"))), std::nullopt);

    read.ResetLayout();
    ASSERT_TRUE(read.Save());
    const Settings reset(path);
    EXPECT_EQ(reset.Placement(), WindowPlacement{});
    EXPECT_EQ(reset.TreeWidth(), 0);
    EXPECT_EQ(reset.KindTab(), 0);
    EXPECT_EQ(reset.Columns(ListKind::Programs), ColumnLayout{});
    EXPECT_EQ(reset.DialogSize(QStringLiteral("clean-up")), QSize());
    EXPECT_EQ(reset.RecentFiles(), fresh.RecentFiles()) << "the layout goes, the recent files stay";
    EXPECT_EQ(reset.Folder(FileDialogKind::Save), dir.path());
}

TEST(Settings, KeepTheTenLatestRecentFilesNewestFirstEachOnce)
{
    Settings settings;
    for (int i = 1; i <= 12; ++i)
        settings.AddRecentFile(QStringLiteral("/images/%1.bin").arg(i));
    settings.AddRecentFile(QStringLiteral("/images/5.bin"));
    const QStringList expected{"/images/5.bin",  "/images/12.bin", "/images/11.bin", "/images/10.bin",
                               "/images/9.bin",  "/images/8.bin",  "/images/7.bin",  "/images/6.bin",
                               "/images/4.bin",  "/images/3.bin"};
    EXPECT_EQ(settings.RecentFiles(), expected);
    settings.RemoveRecentFile(QStringLiteral("/images/12.bin"));
    EXPECT_EQ(settings.RecentFiles().size(), 9);
    EXPECT_FALSE(settings.RecentFiles().contains(QStringLiteral("/images/12.bin")));
    settings.ClearRecentFiles();
    EXPECT_TRUE(settings.RecentFiles().isEmpty());
}

TEST(Settings, RefuseValuesOutOfRangeAsTheyAreSet)
{
    Settings settings;
    settings.SetPlacement({QRect(0, 0, -800, 600), false});
    settings.SetPlacement({QRect(0, 0, 800, 99999999), false});
    EXPECT_EQ(settings.Placement(), WindowPlacement{});
    settings.SetKindTab(2);
    EXPECT_EQ(settings.KindTab(), 0);
    settings.SetColumns(ListKind::Programs, {{10, -1}, {}});
    settings.SetColumns(ListKind::Programs, {{10, 20}, {0, 0}});
    EXPECT_EQ(settings.Columns(ListKind::Programs), ColumnLayout{});
    settings.SetDialogSize(QStringLiteral("rename"), QSize(0, 300));
    EXPECT_EQ(settings.DialogSize(QStringLiteral("rename")), QSize());
    settings.SetFolder(FileDialogKind::Open, QStringLiteral("relative"));
    EXPECT_EQ(settings.Folder(FileDialogKind::Open), QString());
}

class DamagedSettingsFile : public ::testing::TestWithParam<testing::DamagedSettings> {};

TEST_P(DamagedSettingsFile, GivesDefaultsSaysWhatWasResetAndIsRewrittenAtTheNextChange)
{
    const testing::DamagedSettings& damaged = GetParam();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvex/korvex.conf"));
    testing::WriteDamagedSettings(damaged, path, dir.path());

    Settings settings(path);
    CheckColumnCounts(settings);
    const QString problems = settings.Problems();
    EXPECT_TRUE(problems.contains(QString::fromUtf8(damaged.reset))) << problems.toStdString();
    // Nothing damaged is believed: what is left is in range.
    EXPECT_TRUE(settings.Placement().normal.isEmpty() ||
                settings.Placement().normal.width() <= Settings::kLargestSide);
    EXPECT_LE(settings.KindTab(), 1);
    EXPECT_LE(settings.TreeWidth(), Settings::kLargestSide);
    EXPECT_TRUE(settings.Columns(ListKind::Satellites).widths.empty() ||
                settings.Columns(ListKind::Satellites).widths.size() == kSatelliteColumnCount);
    EXPECT_TRUE(settings.Columns(ListKind::Programs).widths.empty() ||
                settings.Columns(ListKind::Programs).widths.size() == kProgramColumnCount);
    for (const QString& recent : settings.RecentFiles())
        EXPECT_FALSE(QFileInfo(recent).isDir() || recent == QStringLiteral("/dev/null")) << recent.toStdString();

    settings.AddRecentFile(dir.filePath(QStringLiteral("image.bin")));
    ASSERT_TRUE(settings.Save());
    Settings rewritten(path);
    CheckColumnCounts(rewritten);
    EXPECT_TRUE(rewritten.Problems().isEmpty()) << rewritten.Problems().toStdString();
    EXPECT_EQ(rewritten.RecentFiles().value(0), dir.filePath(QStringLiteral("image.bin")));
}

INSTANTIATE_TEST_SUITE_P(Settings, DamagedSettingsFile, ::testing::ValuesIn(testing::DamagedSettingsFiles()),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(Settings, AFolderWhereTheFileShouldBeIsReadAsDefaults)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korvex.conf"));
    QDir().mkpath(path);
    Settings settings(path);
    EXPECT_FALSE(settings.Problems().isEmpty());
    settings.AddRecentFile(QStringLiteral("/images/a.bin"));
    EXPECT_FALSE(settings.Save()) << "the folder stays; saving says it could not";
    EXPECT_EQ(settings.RecentFiles().value(0), QStringLiteral("/images/a.bin"));
}

} // namespace
} // namespace korvex
