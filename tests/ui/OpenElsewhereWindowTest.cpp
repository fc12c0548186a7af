// One image open in one Korvex: the window holds the lock of the file it has
// open until another is opened or the window goes; a file another Korvex has
// open (a lock taken here beforehand) is opened read-only or not at all, as
// the user answers, however it is opened; read-only, every change is refused
// with the reason (and F1 explains), until the image is saved under a name of
// its own; and a state folder that cannot be written opens the image
// unprotected, saying so.

#include "app/ImageLock.h"
#include "app/StateFolder.h"
#include "res/ResourceIds.h"
#include "tests/support/OverlapImages.h"
#include "tests/support/StateHome.h"
#include "tests/ui/WindowFixture.h"
#include "ui/bulk/CleanUpPreview.h"
#include "ui/list/EditActions.h"
#include "ui/widgets/HelpWindow.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace korvex;
using namespace korvex::testing;

namespace {

// True while a running Korvex (this test, the window or a lock of its own)
// holds the lock of the file at path.
bool Locked(const QString& path)
{
    return IsKeyLockedByLiveProcess(KorvexStateFolder(), ImageStateKey(path));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kRefused = QStringLiteral("Not changed: b.bin is open in another Korvex, so it is read-only here.");

} // namespace

class OpenElsewhereWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT

public:
    OpenElsewhereWindowTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void init();
    void cleanup();

    void theOpenFileIsLockedUntilAnotherIsOpenedOrTheWindowGoes();
    void aFileOpenElsewhereIsAskedAboutAndCancelKeepsWhatWasOpen();
    void readOnlyTheImageIsShownAndEveryChangeIsRefusedWithTheReason();
    void savedUnderANameOfItsOwnTheImageIsThisWindowsAndTheOtherFileIsNeverWritten();
    void aStateFolderThatCannotBeWrittenOpensTheImageUnprotectedAndSaysSo();

private:
    // b.bin, open in "another Korvex": a lock of the test's own.
    void OpenBElsewhere();
    // Opens b.bin read-only, as the user answers the question.
    void OpenBReadOnly();

    const Bytes image_ = GuardBaseImage(1).Build().bytes;
    QString b_;
    ImageLock elsewhere_;
};

void OpenElsewhereWindowTest::init()
{
    StartWindow();
    b_ = WriteFile(QStringLiteral("b.bin"), image_);
}

void OpenElsewhereWindowTest::cleanup()
{
    EndWindow();
    elsewhere_.Release();
}

void OpenElsewhereWindowTest::OpenBElsewhere()
{
    QCOMPARE(elsewhere_.Take(KorvexStateFolder(), b_), ImageLock::Result::Taken);
}

void OpenElsewhereWindowTest::OpenBReadOnly()
{
    OpenBElsewhere();
    platform_.readOnlyAnswers.push_back(true);
    platform_.openAnswers.push_back(b_);
    dlg_->OnFileOpen();
    QCOMPARE(app_.state().files().OpenName(), QStringLiteral("b.bin"));
    QCOMPARE(platform_.questions.size(), std::size_t{1});
    platform_.questions.clear();
}

void OpenElsewhereWindowTest::theOpenFileIsLockedUntilAnotherIsOpenedOrTheWindowGoes()
{
    QVERIFY(OpenBytes(image_, QStringLiteral("a.bin")));
    const QString a = dir_.filePath(QStringLiteral("a.bin"));
    QVERIFY(Locked(a));

    QVERIFY(OpenBytes(image_, QStringLiteral("b.bin")));
    QVERIFY(!Locked(a));
    QVERIFY(Locked(b_));

    // The open file opened again is no other Korvex's.
    QVERIFY(OpenBytes(image_, QStringLiteral("b.bin")));
    QVERIFY(platform_.questions.empty());
    QVERIFY(Locked(b_));

    // A file that does not open leaves the open one locked, and itself not.
    platform_.openAnswers.push_back(WriteFile(QStringLiteral("short.bin"), Bytes(16, 0)));
    dlg_->OnFileOpen();
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QVERIFY(Locked(b_));
    QVERIFY(!Locked(dir_.filePath(QStringLiteral("short.bin"))));

    dlg_.reset();
    QVERIFY(!Locked(b_));
}

void OpenElsewhereWindowTest::aFileOpenElsewhereIsAskedAboutAndCancelKeepsWhatWasOpen()
{
    QVERIFY(OpenBytes(image_, QStringLiteral("a.bin")));
    const QString a = dir_.filePath(QStringLiteral("a.bin"));
    OpenBElsewhere();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"File → open", [this] {
             platform_.openAnswers.push_back(b_);
             dlg_->OnFileOpen();
         }},
        {"a file dropped", [this] { dlg_->OnFilesDropped({b_}); }},
        {"the image named at start", [this] { dlg_->OpenImageFile(b_); }},
    };
    for (const auto& [way, open] : ways) {
        platform_.questions.clear();
        open();  // unanswered: Cancel
        QCOMPARE(platform_.questions.size(), std::size_t{1});
        QCOMPARE(platform_.questions[0].text,
                 QStringLiteral("b.bin is open in another Korvex.\n\nOpen it here read-only? You can look at it, "
                                "compare it and save it under another name, but not change it."));
        QCOMPARE(platform_.questions[0].caption, QStringLiteral("Korvex"));
        QVERIFY2(platform_.messages.empty(), way);
        QCOMPARE(app_.state().files().OpenName(), QStringLiteral("a.bin"));
        QVERIFY2(Locked(a), way);
        QVERIFY2(!dlg_->windowTitle().contains(QStringLiteral("read-only")), way);
    }
}

void OpenElsewhereWindowTest::readOnlyTheImageIsShownAndEveryChangeIsRefusedWithTheReason()
{
    OpenBReadOnly();
    QVERIFY(dlg_->windowTitle().startsWith(QStringLiteral("b.bin (read-only) \u2014 ")));
    QVERIFY(dlg_->statusLine->text().endsWith(
        QStringLiteral(" b.bin is open in another Korvex, so it is read-only here.")));
    QVERIFY(dlg_->channelList->model()->rowCount() > 0);
    // F1: the guide's page about it.
    dlg_->OnHelpForWhatIsShown();
    QCOMPARE(dlg_->Help()->Page(), QStringLiteral("if-korvex-closes-unexpectedly.md"));

    // The commands that change the image are not offered, and say why; an
    // editor and a command on the whole list are refused at once, before any
    // dialog, with the reason.
    dlg_->SelectRows({0});
    for (QAction* change : {dlg_->editActions->moveDown, dlg_->editActions->remove, dlg_->editActions->lock,
                            dlg_->editActions->rename, dlg_->editActions->applyEarlier}) {
        QVERIFY2(!change->isEnabled(), qPrintable(change->text()));
        QCOMPARE(change->toolTip(), QStringLiteral("b.bin is open in another Korvex, so it is read-only here."));
    }

    dlg_->statusLine->clear();
    dlg_->SelectRows({0});
    QVERIFY(!AnswerModal<QDialog>([this] { dlg_->OnListDblClk(); }, [](QDialog&) {}));
    QCOMPARE(dlg_->statusLine->text(), kRefused);

    dlg_->statusLine->clear();
    QVERIFY(!AnswerModal<CleanUpPreview>([this] { MenuCommand(*dlg_, res::ID_TOOLS_CLEANUP)->trigger(); },
                                         [](CleanUpPreview& preview) { preview.OkButton()->click(); }));
    QCOMPARE(dlg_->statusLine->text(), kRefused);

    QVERIFY(ImageNow(image_.size()) == image_);
    QVERIFY(!dlg_->HasUnsavedEdits());
    QVERIFY(platform_.messages.empty());

    // The window holds no lock of the file: the other Korvex's goes, and the
    // file is free.
    elsewhere_.Release();
    QVERIFY(!Locked(b_));
}

void OpenElsewhereWindowTest::savedUnderANameOfItsOwnTheImageIsThisWindowsAndTheOtherFileIsNeverWritten()
{
    OpenBReadOnly();
    const QByteArray before = ReadAll(b_);

    // Over the file the other Korvex has open: refused, nothing written.
    platform_.saveAnswers.push_back(b_);
    dlg_->OnFileSave();
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QCOMPARE(platform_.messages[0].text,
             QStringLiteral("b.bin is open in another Korvex, so it was not saved. Save under another name, or close "
                            "it there first."));
    QCOMPARE(ReadAll(b_), before);
    QVERIFY(!QFile::exists(b_ + QStringLiteral(".bak")));
    QVERIFY(dlg_->windowTitle().contains(QStringLiteral("(read-only)")));
    platform_.messages.clear();

    // Under a name of its own: saved, locked, and changed as any image.
    const QString c = dir_.filePath(QStringLiteral("c.bin"));
    platform_.saveAnswers.push_back(c);
    dlg_->OnFileSave();
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QCOMPARE(platform_.messages[0].text, QStringLiteral("Save Success!"));
    QVERIFY(dlg_->windowTitle().startsWith(QStringLiteral("c.bin \u2014 ")));
    QVERIFY(Locked(c));
    dlg_->SelectRows({0});
    QVERIFY(dlg_->editActions->moveDown->isEnabled());
    dlg_->editActions->moveDown->trigger();
    QVERIFY(ImageNow(image_.size()) != image_);
    QVERIFY(dlg_->HasUnsavedEdits());

    elsewhere_.Release();
    QVERIFY(!Locked(b_));
}

void OpenElsewhereWindowTest::aStateFolderThatCannotBeWrittenOpensTheImageUnprotectedAndSaysSo()
{
    // A file stands where the state folder would be made.
    const ScopedEnvironmentVariable stateHome("XDG_STATE_HOME",
                                              QFile::encodeName(WriteFile(QStringLiteral("not-a-folder"), {})));
    QVERIFY(OpenBytes(image_));
    QVERIFY(dlg_->statusLine->text().endsWith(
        QStringLiteral(" It is not protected against being opened in another Korvex as well: %1 cannot be written.")
            .arg(QDir::toNativeSeparators(KorvexStateFolder()))));
    QVERIFY(!dlg_->windowTitle().contains(QStringLiteral("read-only")));
    dlg_->SelectRows({0});
    dlg_->editActions->moveDown->trigger();
    QVERIFY(ImageNow() != Opened());
}

KORVEX_WINDOW_TEST_MAIN(OpenElsewhereWindowTest)

#include "OpenElsewhereWindowTest.moc"
