// The user guide inside Korvex: Help → "user guide" and F1 open it beside the
// window, at the page for what the window shows; every page opens, every
// link between pages leads to a page and every picture is there; and every
// menu path the guide or the README names in bold (**Tools → Clean up…**)
// is a menu path of the window, with that text.

#include "res/ResourceIds.h"
#include "samples/DemoImage.h"
#include "tests/ui/WindowFixture.h"
#include "ui/list/ChannelTree.h"
#include "ui/shell/GuideTopic.h"
#include "ui/widgets/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace korvex;
using namespace korvex::testing;

namespace {

QStringList GuidePages() { return QDir(QStringLiteral(":/guide")).entryList({QStringLiteral("*.md")}, QDir::Files); }

// A menu text as the user reads it: without the access key's marker.
QString Shown(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

// The action of `actions` whose text reads `text`.
QAction* ActionNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && Shown(action->text()) == text)
            return action;
    return nullptr;
}

} // namespace

class GuideWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT
public:
    GuideWindowTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void init();
    void cleanup();

    void theMenuOpensTheContentsBesideTheWindow();
    void f1OpensThePageForWhatTheWindowShows();
    void f1FollowsTheWindowAsItChanges();
    void everyPageOpensAndEveryLinkAndPictureIsThere();
    void linksLeadToTheirPageAndBackReturns();
    void everyMenuPathNamedIsInTheMenus();

private:
    // The page F1 opens now.
    QString PageOfF1();
    // Chooses the first node of this kind in the tree, as a click does.
    void ChooseNode(std::uint32_t kind);
};

void GuideWindowTest::init()
{
    StartWindow();
    dlg_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
}

void GuideWindowTest::cleanup()
{
    EndWindow();
}

QString GuideWindowTest::PageOfF1()
{
    QTest::keyClick(dlg_.get(), Qt::Key_F1);
    return dlg_->Help() ? dlg_->Help()->Page() : QString();
}

void GuideWindowTest::ChooseNode(std::uint32_t kind)
{
    for (std::size_t n = 0; n < dlg_->Tree().numTreeNodes; ++n)
        if (dlg_->Tree().treeNodes[n].kind == kind) {
            dlg_->channelTree->setCurrentItem(dlg_->Tree().treeNodes[n].item);
            return;
        }
    QFAIL("the tree has no node of that kind");
}

void GuideWindowTest::theMenuOpensTheContentsBesideTheWindow()
{
    QMenuBar* bar = dlg_->findChild<QMenuBar*>();
    QAction* help = ActionNamed(bar->actions(), QStringLiteral("Help"));
    QVERIFY(help != nullptr);
    QAction* guide = ActionNamed(help->menu()->actions(), QStringLiteral("user guide"));
    QVERIFY(guide != nullptr);
    guide->trigger();

    HelpWindow* window = dlg_->Help();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Page(), QStringLiteral("index.md"));
    QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("Korvex user guide")));
    // Not modal: the main window goes on taking commands beside it.
    QVERIFY(!window->isModal());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(window->isWindow());
}

void GuideWindowTest::f1OpensThePageForWhatTheWindowShows()
{
    QCOMPARE(PageOfF1(), QStringLiteral("opening-and-saving.md"));

    // The pages the window's states lead to: each exists.
    struct Case {
        bool open, readOnly, comparing, programs;
        const char* page;
    };
    for (const Case& c : {Case{false, false, false, false, "opening-and-saving.md"},
                          Case{true, false, true, true, "comparing.md"}, Case{true, true, true, true, "comparing.md"},
                          Case{true, false, false, true, "arranging.md"}, Case{true, false, false, false, "editing.md"},
                          Case{true, true, false, true, "if-korvex-closes-unexpectedly.md"},
                          Case{true, true, false, false, "if-korvex-closes-unexpectedly.md"}}) {
        const QString page = GuidePageFor(c.open, c.readOnly, c.comparing, c.programs);
        QCOMPARE(page, QString::fromLatin1(c.page));
        QVERIFY2(QFile::exists(QStringLiteral(":/guide/") + page), qPrintable(page));
    }
}

void GuideWindowTest::f1FollowsTheWindowAsItChanges()
{
    QVERIFY(OpenBytes(samples::MakeDemoImage(), QStringLiteral("demo.bin")));
    // Opened, the window lists every program: arranging them.
    QCOMPARE(PageOfF1(), QStringLiteral("arranging.md"));
    // A satellite chosen in the tree lists its transponders, which are edited
    // one at a time; a transponder lists its programs again.
    ChooseNode(kTreeSatellite);
    QCOMPARE(PageOfF1(), QStringLiteral("editing.md"));
    ChooseNode(kTreeTransponder);
    QCOMPARE(PageOfF1(), QStringLiteral("arranging.md"));
    // While comparing, whatever the tree shows: the comparison. F1 opens the
    // one guide window, not another.
    ChooseNode(kTreeSatellite);
    platform_.openAnswers.push_back(WriteFile(QStringLiteral("earlier.bin"), samples::MakeDemoImage()));
    dlg_->OnCommand(res::ID_FILE_COMPARE);
    QVERIFY(platform_.messages.empty());
    QCOMPARE(PageOfF1(), QStringLiteral("comparing.md"));
    QCOMPARE(dlg_->findChildren<HelpWindow*>().size(), qsizetype{1});
    dlg_->OnCommand(res::ID_FILE_END_COMPARE);
    QCOMPARE(PageOfF1(), QStringLiteral("editing.md"));
}

void GuideWindowTest::everyPageOpensAndEveryLinkAndPictureIsThere()
{
    const QStringList pages = GuidePages();
    QVERIFY(pages.contains(QStringLiteral("index.md")));
    HelpWindow window(dlg_.get());
    for (const QString& page : pages) {
        window.ShowPage(page);
        QCOMPARE(window.Page(), page);
        QTextDocument* document = window.Browser()->document();
        QVERIFY2(!document->toPlainText().trimmed().isEmpty(), qPrintable(page));
        const QUrl base = window.Browser()->source();
        int pictures = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    const QUrl picture = base.resolved(QUrl(format.toImageFormat().name()));
                    QVERIFY2(QFile::exists(QLatin1Char(':') + picture.path()),
                             qPrintable(page + QStringLiteral(": ") + picture.toString()));
                    ++pictures;
                }
                if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                    const QUrl link = base.resolved(QUrl(format.anchorHref()));
                    if (link.scheme() != QStringLiteral("qrc"))
                        continue;  // a page of the web, opened by the desktop's browser
                    QVERIFY2(link.path().endsWith(QStringLiteral(".md")) && QFile::exists(QLatin1Char(':') + link.path()),
                             qPrintable(page + QStringLiteral(": ") + link.toString()));
                }
            }
        }
        // Every page shows the window it explains, but the command line's (it
        // has none).
        if (page != QStringLiteral("command-line.md"))
            QVERIFY2(pictures > 0, qPrintable(page));
    }
}

void GuideWindowTest::linksLeadToTheirPageAndBackReturns()
{
    dlg_->OnHelpUserGuide();
    QTextBrowser* browser = dlg_->Help()->Browser();
    // As a click on the link does: the link resolved against the page shown.
    browser->setSource(browser->source().resolved(QUrl(QStringLiteral("cleaning-up.md"))));
    QCOMPARE(dlg_->Help()->Page(), QStringLiteral("cleaning-up.md"));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Cleaning up")));
    QVERIFY(browser->isBackwardAvailable());
    browser->backward();
    QCOMPARE(dlg_->Help()->Page(), QStringLiteral("index.md"));
    QVERIFY(browser->isForwardAvailable());
}

void GuideWindowTest::everyMenuPathNamedIsInTheMenus()
{
    const QString source = QStringLiteral(KORVEX_SOURCE_DIR);
    QStringList files{source + QStringLiteral("/README.md")};
    for (const QString& page : GuidePages())
        files << source + QStringLiteral("/docs/guide/") + page;

    // **Menu → Item** and **Menu → Submenu → Item**, as the guide writes them.
    const QRegularExpression path(QStringLiteral("\\*\\*([^*\\n]+?(?: \u2192 [^*\\n]+?)+)\\*\\*"));
    QMenuBar* bar = dlg_->findChild<QMenuBar*>();
    int paths = 0;
    for (const QString& name : files) {
        QFile file(name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = path.globalMatch(text); match.hasNext();) {
            const QString named = match.next().captured(1);
            const QStringList steps = named.split(QStringLiteral(" \u2192 "));
            QList<QAction*> actions = bar->actions();
            QAction* action = nullptr;
            for (const QString& step : steps) {
                action = ActionNamed(actions, step);
                QVERIFY2(action != nullptr, qPrintable(name + QStringLiteral(": no menu item for ") + named));
                if (action->menu() != nullptr)
                    actions = action->menu()->actions();
                else
                    actions.clear();
            }
            ++paths;
        }
    }
    QVERIFY(paths > 10);
}

KORVEX_WINDOW_TEST_MAIN(GuideWindowTest)

#include "GuideWindowTest.moc"
