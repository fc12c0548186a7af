// What the window remembers from one run to the next: the recent files in
// the File menu, the window's size and place, the columns of each list, the
// tab and the previews' sizes; View → "Reset layout"; and a damaged settings
// file that starts the window with the defaults and a sentence.

#include "app/Settings.h"
#include "res/ResourceIds.h"
#include "samples/ImageBuilder.h"
#include "tests/support/DamagedSettings.h"
#include "tests/ui/WindowFixture.h"
#include "ui/bulk/CleanUpPreview.h"
#include "ui/bulk/PreviewDialog.h"
#include "ui/widgets/SideBySideSplit.h"
#include "ui/widgets/AccessKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using namespace korvex;
using namespace korvex::testing;

class RememberedWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT

public:
    RememberedWindowTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void init() { StartWindow(); }
    void cleanup() { EndWindow(); }

    void recentFilesListTheImagesOpenedAndSavedNewestFirst();
    void aRecentFileNoLongerThereIsGreyed();
    void aRecentFileOpensAfterTheQuestionAboutUnsavedEdits();
    void aRecentFileGoneWhenChosenIsSaidAndTakenOff();
    void clearRecentFilesEmptiesTheList();
    void aLayoutComesBackInTheNextRun();
    void theSplitGivesTheTreeWidthAndKeepsBothSidesUsable();
    void aPreviewOpensAtTheSizeTheUserGaveIt();
    void aMaximisedWindowComesBackMaximised();
    void aWindowOpensWholeOnAScreenItHasNow_data();
    void aWindowOpensWholeOnAScreenItHasNow();
    void columnsAreRememberedForEachListApart();
    void theComparisonsColumnIsNoWidthTheUserGave();
    void resetLayoutPutsSizesAndColumnsBack();
    void eachFileDialogStartsWhereItWasLastIn();
    void aCharsetChosenForAnImageIsOfferedAgainWhenItIsOpened();
    void aDamagedSettingsFileStartsTheWindowWithDefaults_data();
    void aDamagedSettingsFileStartsTheWindowWithDefaults();

private:
    QMenu* RecentMenu() const
    {
        for (QMenu* menu : dlg_->findChildren<QMenu*>())
            if (WithoutAccessKey(menu->title()) == QStringLiteral("Recent files"))
                return menu;
        return nullptr;
    }
    // The entries as the menu shows them when it opens: text, tool tip (when
    // it says more than the text) and whether it can be chosen.
    QStringList RecentEntries() const
    {
        QMenu* menu = RecentMenu();
        if (!menu)
            return {QStringLiteral("no Recent files menu")};
        emit menu->aboutToShow();
        QStringList entries;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << QStringLiteral("%1|%2|%3")
                               .arg(WithoutAccessKey(action->text()),
                                    action->toolTip() == WithoutAccessKey(action->text()) ? QString()
                                                                                          : action->toolTip(),
                                    action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        return entries;
    }
    QAction* RecentEntry(const QString& name) const
    {
        for (QAction* action : RecentMenu()->actions())
            if (WithoutAccessKey(action->text()) == name)
                return action;
        return nullptr;
    }
    SideBySideSplit* Split() const
    {
        for (QWidget* widget : dlg_->findChildren<QWidget*>())
            if (auto* split = dynamic_cast<SideBySideSplit*>(widget))
                return split;
        return nullptr;
    }
    QHeaderView* Header() const { return dlg_->channelList->horizontalHeader(); }
    // 0: all programs, 1: the satellites.
    void ShowList(int node) { dlg_->channelTree->setCurrentItem(dlg_->channelTree->topLevelItem(node)); }
    // The next run: the window closes, a new one starts from the settings.
    void Restart()
    {
        EndWindow();
        ShowNewWindow();
    }
    QString Folder() const { return QDir::toNativeSeparators(dir_.path()); }
    void MakeAnEdit()
    {
        dlg_->SelectRows({0});
        dlg_->Arranging().Delete();
        QVERIFY(dlg_->HasUnsavedEdits());
    }
};

void RememberedWindowTest::recentFilesListTheImagesOpenedAndSavedNewestFirst()
{
    QCOMPARE(RecentEntries(), QStringList({"No recent files||off", "Clear recent files||off"}));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("first.bin")));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("second.bin")));
    platform_.saveAnswers.push_back(dir_.filePath(QStringLiteral("saved.bin")));
    dlg_->OnFileSave();
    platform_.messages.clear();  // "Save Success!"
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("first.bin")));
    QCOMPARE(RecentEntries(), QStringList({"first.bin|" + Folder() + "|on", "saved.bin|" + Folder() + "|on",
                                           "second.bin|" + Folder() + "|on", "Clear recent files||on"}));

    // The next run lists them as this one left them.
    EndWindow();
    ShowNewWindow();
    QCOMPARE(RecentEntries().size(), 4);
    QCOMPARE(RecentEntries().front(), "first.bin|" + Folder() + "|on");
}

void RememberedWindowTest::aRecentFileNoLongerThereIsGreyed()
{
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("kept.bin")));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("gone.bin")));
    QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("gone.bin"))));
    QCOMPARE(RecentEntries(), QStringList({"gone.bin|No longer in " + Folder() + "|off",
                                           "kept.bin|" + Folder() + "|on", "Clear recent files||on"}));
}

void RememberedWindowTest::aRecentFileOpensAfterTheQuestionAboutUnsavedEdits()
{
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("other.bin")));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("edited.bin")));
    MakeAnEdit();
    RecentEntries();

    platform_.unsavedAnswers = {UnsavedAnswer::Cancel};
    RecentEntry(QStringLiteral("other.bin"))->trigger();
    QCOMPARE(platform_.questions.size(), std::size_t{1});
    QCOMPARE(app_.state().files().OpenName(), QStringLiteral("edited.bin"));
    QVERIFY(dlg_->HasUnsavedEdits());

    platform_.unsavedAnswers = {UnsavedAnswer::Discard};
    RecentEntry(QStringLiteral("other.bin"))->trigger();
    QCOMPARE(platform_.questions.size(), std::size_t{2});
    QCOMPARE(app_.state().files().OpenName(), QStringLiteral("other.bin"));
    QVERIFY(!dlg_->HasUnsavedEdits());
    QVERIFY(platform_.messages.empty());
    QVERIFY(dlg_->statusLine->text().startsWith(QStringLiteral("Opened other.bin")));
}

void RememberedWindowTest::aRecentFileGoneWhenChosenIsSaidAndTakenOff()
{
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("gone.bin")));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("open.bin")));
    RecentEntries();
    QAction* gone = RecentEntry(QStringLiteral("gone.bin"));
    QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("gone.bin"))));
    gone->trigger();
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QCOMPARE(platform_.messages[0].text,
             QDir::toNativeSeparators(dir_.filePath(QStringLiteral("gone.bin"))) +
                 QStringLiteral(" is no longer there; it was taken off the recent files."));
    QCOMPARE(app_.state().files().OpenName(), QStringLiteral("open.bin"));
    QCOMPARE(RecentEntries(), QStringList({"open.bin|" + Folder() + "|on", "Clear recent files||on"}));
}

void RememberedWindowTest::clearRecentFilesEmptiesTheList()
{
    QVERIFY(OpenBytes(TwoProgramImage()));
    RecentEntries();
    RecentEntry(QStringLiteral("Clear recent files"))->trigger();
    QCOMPARE(RecentEntries(), QStringList({"No recent files||off", "Clear recent files||off"}));
    EndWindow();
    ShowNewWindow();
    QCOMPARE(RecentEntries(), QStringList({"No recent files||off", "Clear recent files||off"}));
}

void RememberedWindowTest::aLayoutComesBackInTheNextRun()
{
    QVERIFY(OpenBytes(TwoProgramImage()));
    const QRect room = dlg_->screen()->availableGeometry();
    const QSize size = dlg_->size() + QSize(120, 80);
    dlg_->resize(size);
    const QPoint place = room.topLeft() + QPoint(30, 20);
    dlg_->move(place);
    dlg_->kindTabs->setCurrentIndex(1);
    ShowList(0);
    Header()->resizeSection(1, 170);
    Header()->moveSection(Header()->visualIndex(2), 0);
    PreviewSizes().insert("cleanUp", QSize(640, 420));
    const int treeWidth = dlg_->channelTree->width() + 60;
    Split()->SetOffset(60);

    Restart();
    QCOMPARE(dlg_->size(), size);
    QCOMPARE(dlg_->channelTree->width(), treeWidth);
    QCOMPARE(dlg_->pos(), place);
    QCOMPARE(dlg_->kindTabs->currentIndex(), 1);
    QCOMPARE(PreviewSizes().value("cleanUp"), QSize(640, 420));
    QVERIFY(OpenBytes(TwoProgramImage()));
    QCOMPARE(app_.state().list().radioMode, 1u);
    QCOMPARE(dlg_->channelList->columnWidth(1), 170);
    QCOMPARE(Header()->logicalIndex(0), 2);
    QCOMPARE(dlg_->statusLine->text().left(7), QStringLiteral("Opened "));
}

void RememberedWindowTest::theSplitGivesTheTreeWidthAndKeepsBothSidesUsable()
{
    const QRect tree = dlg_->channelTree->geometry();
    const QRect list = dlg_->channelList->geometry();
    const QRect find = dlg_->findField->geometry();
    SideBySideSplit* split = Split();
    QVERIFY(split);
    QVERIFY(split->geometry().left() > tree.right() && split->geometry().right() < list.left());

    const QPoint grip = split->rect().center();
    QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(split, grip + QPoint(40, 0));
    QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 0));
    QCOMPARE(dlg_->channelTree->width(), tree.width() + 40);
    QCOMPARE(dlg_->channelList->geometry(), list.adjusted(40, 0, 0, 0));
    QCOMPARE(dlg_->findField->geometry(), find.adjusted(40, 0, 0, 0));

    // The window's resizing keeps the split where it is.
    dlg_->resize(dlg_->size() + QSize(200, 100));
    QCOMPARE(dlg_->channelTree->width(), tree.width() + 40);
    QCOMPARE(dlg_->channelList->geometry(), list.adjusted(40, 0, 200, 100));

    // Neither side can be made too narrow: the tree reaches the tabs above
    // it, the list keeps a third of its width at the window's smallest.
    split->SetOffset(-1000);
    QVERIFY(dlg_->channelTree->geometry().right() >= dlg_->kindTabs->geometry().right());
    split->SetOffset(5000);
    dlg_->resize(dlg_->minimumSize());
    QVERIFY(dlg_->channelList->width() >= list.width() / 3);
    QVERIFY(dlg_->channelTree->geometry().right() < dlg_->channelList->geometry().left());

    // A double click puts it back.
    QTest::mouseDClick(split, Qt::LeftButton, Qt::NoModifier, split->rect().center());
    QCOMPARE(dlg_->channelTree->width(), tree.width());
    QCOMPARE(dlg_->channelList->geometry(), list);
}

void RememberedWindowTest::aPreviewOpensAtTheSizeTheUserGaveIt()
{
    const auto cleanUp = [this] { MenuCommand(*dlg_, res::ID_TOOLS_CLEANUP)->trigger(); };
    QVERIFY(OpenBytes(TwoProgramImage()));
    QSize given;
    QVERIFY(AnswerModal<CleanUpPreview>(cleanUp, [&](CleanUpPreview& preview) {
        preview.resize(preview.size() + QSize(-60, 40));
        given = preview.size();
    }));

    Restart();
    QVERIFY(OpenBytes(TwoProgramImage()));
    QSize opened;
    QVERIFY(AnswerModal<CleanUpPreview>(cleanUp, [&](CleanUpPreview& preview) { opened = preview.size(); }));
    QCOMPARE(opened, given);
}

void RememberedWindowTest::aMaximisedWindowComesBackMaximised()
{
    const QSize normal = dlg_->size() + QSize(50, 50);
    dlg_->resize(normal);
    dlg_->showMaximized();
    Restart();
    QVERIFY(dlg_->windowState().testFlag(Qt::WindowMaximized));
    dlg_->showNormal();
    QCOMPARE(dlg_->size(), normal);
}

// The test's screens (two-screens.json): the first 1600x1000 at 0,0, the
// second 1280x1024 right of it.
void RememberedWindowTest::aWindowOpensWholeOnAScreenItHasNow_data()
{
    QTest::addColumn<QPoint>("left");    // where the window was left
    QTest::addColumn<QPoint>("placed");  // where it opens
    QTest::addColumn<int>("screen");     // on which screen
    QTest::newRow("where it was") << QPoint(100, 50) << QPoint(100, 50) << 0;
    QTest::newRow("on the second screen") << QPoint(1700, 100) << QPoint(1700, 100) << 1;
    QTest::newRow("on a screen there no longer is") << QPoint(4000, 2000) << QPoint(1600 - 1100, 1000 - 700) << 0;
    QTest::newRow("half off the first screen") << QPoint(-500, -300) << QPoint(0, 0) << 0;
}

void RememberedWindowTest::aWindowOpensWholeOnAScreenItHasNow()
{
    QFETCH(QPoint, left);
    QFETCH(QPoint, placed);
    QFETCH(int, screen);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    EndWindow();
    Settings settings(KorvexSettingsFile());
    settings.SetPlacement({QRect(left, QSize(1100, 700)), false});
    QVERIFY(settings.Save());

    ShowNewWindow();
    QCOMPARE(dlg_->size(), QSize(1100, 700));
    QCOMPARE(dlg_->pos(), placed);
    const QRect room = screens[screen]->availableGeometry();
    QVERIFY2(room.contains(QRect(dlg_->pos(), dlg_->size())), "the window lies inside the screen");
}

// While comparing, a Change column stands among the list's own: the widths
// the view then shows are not the user's widths of the list's columns.
void RememberedWindowTest::theComparisonsColumnIsNoWidthTheUserGave()
{
    QVERIFY(OpenBytes(TwoProgramImage()));
    const QList<int> fitted = [&] {
        QList<int> widths;
        for (int column = 0; column < Header()->count() - 1; ++column)
            widths << dlg_->channelList->columnWidth(column);
        return widths;
    }();
    platform_.openAnswers.push_back(WriteFile(QStringLiteral("earlier.bin"), TwoProgramImage()));
    dlg_->OnCompareWith();
    QCOMPARE(Header()->count(), fitted.size() + 2);
    dlg_->OnEndComparison();
    QVERIFY(OpenBytes(TwoProgramImage()));
    for (int column = 0; column < fitted.size(); ++column)
        QCOMPARE(dlg_->channelList->columnWidth(column), fitted[column]);
    QCOMPARE(app_.state().settings().Columns(ListKind::Programs), ColumnLayout{});
}

void RememberedWindowTest::columnsAreRememberedForEachListApart()
{
    QVERIFY(OpenBytes(TwoProgramImage()));
    ShowList(0);
    const int fittedName = dlg_->channelList->columnWidth(1);
    ShowList(1);
    QCOMPARE(app_.state().list().ListType, ListType::Satellites);
    Header()->resizeSection(1, fittedName + 77);
    ShowList(0);
    QCOMPARE(dlg_->channelList->columnWidth(1), fittedName);
    Restart();
    QVERIFY(OpenBytes(TwoProgramImage()));
    QCOMPARE(dlg_->channelList->columnWidth(1), fittedName);
    ShowList(1);
    QCOMPARE(dlg_->channelList->columnWidth(1), fittedName + 77);
}

void RememberedWindowTest::resetLayoutPutsSizesAndColumnsBack()
{
    const QSize defaultSize = dlg_->size();
    QVERIFY(OpenBytes(TwoProgramImage()));
    ShowList(0);
    const int fitted = dlg_->channelList->columnWidth(1);
    dlg_->resize(defaultSize + QSize(200, 100));
    Header()->resizeSection(1, fitted + 50);
    Header()->moveSection(Header()->visualIndex(3), 0);
    PreviewSizes().insert("rename", QSize(500, 400));
    const int treeWidth = dlg_->channelTree->width();
    Split()->SetOffset(70);
    Restart();
    QVERIFY(OpenBytes(TwoProgramImage()));
    QCOMPARE(dlg_->channelList->columnWidth(1), fitted + 50);

    QAction* reset = nullptr;
    for (QAction* action : dlg_->findChildren<QAction*>())
        if (WithoutAccessKey(action->text()) == QStringLiteral("Reset layout"))
            reset = action;
    QVERIFY(reset);
    QCOMPARE(dlg_->channelTree->width(), treeWidth + 70);
    reset->trigger();
    QCOMPARE(dlg_->size(), defaultSize);
    QCOMPARE(dlg_->channelTree->width(), treeWidth);
    QCOMPARE(dlg_->channelList->columnWidth(1), fitted);
    QCOMPARE(Header()->logicalIndex(0), 0);
    QVERIFY(PreviewSizes().isEmpty());
    Restart();
    QCOMPARE(dlg_->size(), defaultSize);
    QCOMPARE(dlg_->channelTree->width(), treeWidth);
    QVERIFY(OpenBytes(TwoProgramImage()));
    QCOMPARE(dlg_->channelList->columnWidth(1), fitted);
    QCOMPARE(Header()->logicalIndex(0), 0);
}

void RememberedWindowTest::eachFileDialogStartsWhereItWasLastIn()
{
    for (const char* name : {"images", "saved", "earlier", "tables"})
        QVERIFY(QDir(dir_.path()).mkpath(QString::fromLatin1(name)));
    const auto folder = [this](const QString& name) { return dir_.filePath(name); };
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("images/box.bin")));
    platform_.saveAnswers = {folder(QStringLiteral("saved")) + QStringLiteral("/box.bin")};
    dlg_->OnFileSave();
    platform_.openAnswers = {WriteFile(QStringLiteral("earlier/old.bin"), TwoProgramImage())};
    dlg_->OnCompareWith();
    dlg_->OnEndComparison();
    platform_.openAnswers = {WriteFile(QStringLiteral("tables/Astra-19.2E"), Bytes{'x'})};
    dlg_->channelTree->setCurrentItem(dlg_->channelTree->topLevelItem(1)->child(0));
    MenuCommand(*dlg_, res::ID_TOOLS_UPDATE_TPS)->trigger();
    platform_.messages.clear();

    Restart();
    platform_.openAnswers = {std::nullopt};
    dlg_->OnFileOpen();
    QCOMPARE(platform_.openFolders.constLast(), folder(QStringLiteral("images")));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("images/box.bin")));
    platform_.saveAnswers = {std::nullopt};
    dlg_->OnFileSave();
    QCOMPARE(platform_.saveFolders.constLast(), folder(QStringLiteral("saved")));
    platform_.openAnswers = {std::nullopt};
    dlg_->OnCompareWith();
    QCOMPARE(platform_.openFolders.constLast(), folder(QStringLiteral("earlier")));
    platform_.openAnswers = {std::nullopt};
    dlg_->channelTree->setCurrentItem(dlg_->channelTree->topLevelItem(1)->child(0));
    MenuCommand(*dlg_, res::ID_TOOLS_UPDATE_TPS)->trigger();
    QCOMPARE(platform_.openFolders.constLast(), folder(QStringLiteral("tables")));
}

void RememberedWindowTest::aCharsetChosenForAnImageIsOfferedAgainWhenItIsOpened()
{
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("cyrillic.bin")));
    const CharsetChoice detected = app_.state().nameCharset();
    dlg_->OnNameCharset("KOI8-R");
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("other.bin")));
    QCOMPARE(app_.state().nameCharset(), detected);

    Restart();
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("cyrillic.bin")));
    QCOMPARE(app_.state().nameCharset(), (CharsetChoice{NameCharset("KOI8-R"), CharsetSource::Given}));
    QVERIFY(OpenBytes(TwoProgramImage(), QStringLiteral("other.bin")));
    QCOMPARE(app_.state().nameCharset(), detected);
}

void RememberedWindowTest::aDamagedSettingsFileStartsTheWindowWithDefaults_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < DamagedSettingsFiles().size(); ++i)
        QTest::newRow(DamagedSettingsFiles()[i].name) << static_cast<int>(i);
}

void RememberedWindowTest::aDamagedSettingsFileStartsTheWindowWithDefaults()
{
    QFETCH(int, index);
    const DamagedSettings& damaged = DamagedSettingsFiles()[static_cast<std::size_t>(index)];
    const QSize defaultSize = dlg_->size();
    EndWindow();
    UseNewDesktopFolders();
    WriteDamagedSettings(damaged, KorvexSettingsFile(), dir_.path());

    ShowNewWindow();
    QVERIFY2(dlg_->statusLine->text().contains(QString::fromUtf8(damaged.reset)),
             qPrintable(dlg_->statusLine->text()));
    QVERIFY(dlg_->width() <= defaultSize.width() * 4 && dlg_->height() <= defaultSize.height() * 4);
    for (const QString& entry : RecentEntries())
        QVERIFY2(!entry.contains(QStringLiteral("null")) && !entry.startsWith(QFileInfo(dir_.path()).fileName()),
                 qPrintable(entry));
    // The window works as ever, and the next change heals the file.
    QVERIFY(OpenBytes(TwoProgramImage()));
    EndWindow();
    QVERIFY(Settings(KorvexSettingsFile()).Problems().isEmpty());
    ShowNewWindow();
    QVERIFY2(dlg_->statusLine->text().isEmpty(), qPrintable(dlg_->statusLine->text()));
}

KORVEX_WINDOW_TEST_MAIN(RememberedWindowTest)
#include "RememberedWindowTest.moc"
