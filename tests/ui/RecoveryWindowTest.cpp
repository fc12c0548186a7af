// The changes a Korvex that ended without saving had made, offered back at
// the next start: the question and its three answers, the recovered image
// shown unsaved with every step to undo, the comparison with the file on
// disk, an image whose file is gone, several journals asked about in turn,
// and journals that cannot be read.

#include "app/ImageLock.h"
#include "app/JournalWriter.h"
#include "app/StateFolder.h"
#include "db/ChangeJournal.h"
#include "db/Encoders.h"
#include "res/ResourceIds.h"
#include "samples/ImageBuilder.h"
#include "tests/ui/WindowFixture.h"
#include "ui/compare/CompareCommand.h"
#include "ui/list/EditActions.h"
#include "ui/shell/CKorvexApp.h"
#include "ui/shell/CKorvexDlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace korvex;
using namespace korvex::testing;

namespace {

Bytes SmallImage()
{
    ImageBuilder builder(1);
    builder.AddSat({.satId = 1, .satName = Name("Astra")});
    builder.AddTp({.tpId = 10, .satId = 1, .frequency = 11778});
    for (const char* name : {"News", "Sport"}) {
        ProgRecord prog{.satId = 1, .tpId = 10, .videoPid = 101};
        prog.progName = Name(name);
        builder.AddTv(prog);
    }
    return builder.Build().bytes;
}

enum Button { kRecover, kDiscard, kLater };
const QStringList kRecoveryButtons{"Recover", "Discard", "Later"};
const QStringList kRecoveredButtons{"Compare with the file on disk", "OK"};

} // namespace

class RecoveryWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT

public:
    RecoveryWindowTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void init();
    void cleanup();
    void theJournalFollowsOpenSaveAndExit();
    void recoverShowsTheImageUnsavedWithEveryStepToUndo();
    void recoverThenCompareWithTheFileOnDisk();
    void discardAsksOnceMoreAndPutsTheJournalAside();
    void laterKeepsTheJournalForTheNextStart();
    void anImageWhoseFileIsGoneIsSavedUnderANewName();
    void severalJournalsAreAskedInTurnUntilOneIsRecovered();
    void aJournalThatCannotBeReadIsToldOf();
    void aJournalWhoseImageCannotBeOpenedIsPutAsideAndTheNextAskedAbout();
    void aJournalThatCannotBeWrittenIsToldOfInTheStatusLine();

private:
    // Two changes to the image in the file `fileName` of the test's folder,
    // then the crash: the journal's path.
    QString Crash(const QString& fileName = QStringLiteral("box.bin"));
    QString Title() const { return dlg_->windowTitle(); }
    QStringList StateFiles() const { return QDir(KorvexStateFolder()).entryList(QDir::Files); }
    // The window's journal as it now stands on disk.
    JournalContents JournalNow() const;

    QString imagePath_;
    Bytes changed_;  // the image after the two changes
};

void RecoveryWindowTest::init()
{
    ResetProgram();
    QDir(KorvexStateFolder()).removeRecursively();
    QFile::remove(KorvexStateFolder());
    imagePath_ = dir_.filePath(QStringLiteral("box.bin"));
}

void RecoveryWindowTest::cleanup()
{
    EndWindow();
}

QString RecoveryWindowTest::Crash(const QString& fileName)
{
    const QString journal = CrashWithUnsavedChanges(SmallImage(), fileName, [this] {
        ImageChanges& door = dlg_->Changes();
        ProgramState& state = app_.state();
        door.Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] {
            SatRecord sat = state.database().sats[0];
            sat.satName = Name("Hotbird");
            return EncodeSat(state.image(), sat);
        });
        door.Apply(ImageChangeKind::Edit, "edit of program TV 1 News", [&] {
            ProgRecord prog = state.database().tvProgs[0];
            prog.progName = Name("Newsroom");
            return EncodeProg(state.image(), prog);
        });
        changed_ = ImageNow(SmallImage().size());
    });
    ShowNewWindow();
    return journal;
}

JournalContents RecoveryWindowTest::JournalNow() const
{
    dlg_->Journal().Flush();
    QFile file(dlg_->Journal().JournalPath());
    JournalContents contents;
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray bytes = file.readAll();
    ReadJournal({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())},
                contents);
    return contents;
}

void RecoveryWindowTest::theJournalFollowsOpenSaveAndExit()
{
    ShowNewWindow();
    QVERIFY(OpenBytes(SmallImage(), QStringLiteral("box.bin")));
    const QString opened = dlg_->Journal().JournalPath();
    QCOMPARE(JournalNow().head.imagePath, imagePath_.toStdString());
    QVERIFY(JournalNow().head.image == SmallImage());

    dlg_->Changes().Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] {
        SatRecord sat = app_.state().database().sats[0];
        sat.satName = Name("Hotbird");
        return EncodeSat(app_.state().image(), sat);
    });
    QCOMPARE(JournalNow().entries.size(), std::size_t{1});

    // Saved elsewhere: the journal starts from the saved bytes, under the new name.
    const QString saved = dir_.filePath(QStringLiteral("saved.bin"));
    platform_.saveAnswers.push_back(saved);
    dlg_->OnFileSave();
    QCOMPARE(JournalNow().head.imagePath, saved.toStdString());
    QVERIFY(!QFileInfo::exists(opened));
    QVERIFY(JournalNow().head.image == ImageNow(SmallImage().size()));
    QVERIFY(JournalNow().entries.empty());

    // Ending the window leaves no journal behind.
    const QString journal = dlg_->Journal().JournalPath();
    QVERIFY(QFileInfo::exists(journal));
    dlg_->OnExit();
    dlg_->Journal().Flush();
    QVERIFY(!QFileInfo::exists(journal));
    QVERIFY(StateFiles().filter(QStringLiteral(".journal")).isEmpty());
}

void RecoveryWindowTest::recoverShowsTheImageUnsavedWithEveryStepToUndo()
{
    const QString journal = Crash();
    QVERIFY(QFileInfo::exists(journal));
    platform_.buttonAnswers = {kRecover, 1};
    QVERIFY(dlg_->OfferRecovery());

    QCOMPARE(platform_.buttonsOffered.size(), std::size_t{2});
    QCOMPARE(platform_.buttonsOffered[0], (std::pair{kRecoveryButtons, 0}));
    const QString question = platform_.questions[0].text;
    QVERIFY2(question.contains(imagePath_) && question.contains(QStringLiteral("2 changes, the last made ")),
             qPrintable(question));
    QCOMPARE(platform_.buttonsOffered[1], (std::pair{kRecoveredButtons, 1}));
    QVERIFY2(platform_.questions[1].text.startsWith(QStringLiteral("Recovered 2 of 2 changes to box.bin.")),
             qPrintable(platform_.questions[1].text));
    QVERIFY(platform_.messages.empty());

    QCOMPARE(ImageNow(changed_.size()), changed_);
    QVERIFY(Title().startsWith(QStringLiteral("box.bin* \u2014 ")));
    QCOMPARE(dlg_->channelList->model()->rowCount(), 2);
    QCOMPARE(dlg_->statusLine->text(), QStringLiteral("Recovered 2 of 2 changes to box.bin; not saved yet."));
    QVERIFY(!dlg_->Comparison().Active());
    // The window holds the file's lock, as after Open.
    QVERIFY(IsKeyLockedByLiveProcess(KorvexStateFolder(), ImageStateKey(imagePath_)));

    // The old journal went; the new one is the window's.
    QVERIFY(!QFileInfo::exists(journal));
    QCOMPARE(StateFiles().filter(QStringLiteral(".journal")),
             QStringList{QFileInfo(dlg_->Journal().JournalPath()).fileName()});

    // Both steps are there to take back, to the image as the file holds it.
    dlg_->editActions->undo->trigger();
    dlg_->editActions->undo->trigger();
    QVERIFY(!dlg_->editActions->undo->isEnabled());
    QCOMPARE(ImageNow(changed_.size()), SmallImage());
    QVERIFY(Title().startsWith(QStringLiteral("box.bin \u2014 ")));
}

void RecoveryWindowTest::recoverThenCompareWithTheFileOnDisk()
{
    Crash();
    platform_.buttonAnswers = {kRecover, 0};
    QVERIFY(dlg_->OfferRecovery());
    QVERIFY(dlg_->Comparison().Active());
    // The list of all programs: the renamed program is the one change there.
    QCOMPARE(dlg_->Comparison().CountsText(), QStringLiteral("Compared with box.bin (same image): 1 changed."));
    QVERIFY(platform_.messages.empty());
}

void RecoveryWindowTest::discardAsksOnceMoreAndPutsTheJournalAside()
{
    const QString journal = Crash();
    // No, then Yes: the question comes back after the first No.
    platform_.buttonAnswers = {kDiscard, kDiscard};
    platform_.yesNoAnswers = {false, true};
    QVERIFY(!dlg_->OfferRecovery());
    QCOMPARE(platform_.buttonsOffered.size(), std::size_t{2});
    QCOMPARE(platform_.questions.size(), std::size_t{4});
    QCOMPARE(platform_.questions[1].text, QStringLiteral("Throw away the 2 changes made to box.bin?"));
    QCOMPARE(app_.state().image().fileOpened, 0u);
    QVERIFY(!QFileInfo::exists(journal));
    QVERIFY(QFileInfo::exists(journal + QStringLiteral(".discarded")));

    // Not offered again, and gone at the next start.
    platform_.Reset();
    QVERIFY(!dlg_->OfferRecovery());
    QVERIFY(platform_.questions.empty());
    QVERIFY(StateFiles().isEmpty());
}

void RecoveryWindowTest::laterKeepsTheJournalForTheNextStart()
{
    const QString journal = Crash();
    platform_.buttonAnswers = {kLater};
    QVERIFY(!dlg_->OfferRecovery());
    QCOMPARE(app_.state().image().fileOpened, 0u);
    QVERIFY(QFileInfo::exists(journal));

    platform_.Reset();
    platform_.buttonAnswers = {kRecover, 1};
    QVERIFY(dlg_->OfferRecovery());
    QCOMPARE(ImageNow(changed_.size()), changed_);
}

void RecoveryWindowTest::anImageWhoseFileIsGoneIsSavedUnderANewName()
{
    Crash();
    QVERIFY(QFile::remove(imagePath_));
    platform_.buttonAnswers = {kRecover};
    QVERIFY(dlg_->OfferRecovery());
    QVERIFY2(platform_.questions[0].text.contains(
                 QStringLiteral("box.bin no longer exists; Save asks where to keep the recovered image.")),
             qPrintable(platform_.questions[0].text));
    // Nothing on disk to compare with: the outcome is a plain message.
    QCOMPARE(platform_.buttonsOffered.size(), std::size_t{1});
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QVERIFY(platform_.messages[0].text.contains(QStringLiteral("box.bin no longer exists")));
    QCOMPARE(ImageNow(changed_.size()), changed_);
    QVERIFY(Title().startsWith(QStringLiteral("Recovered image* \u2014 ")));

    const QString saved = dir_.filePath(QStringLiteral("again.bin"));
    platform_.saveAnswers.push_back(saved);
    dlg_->OnFileSave();
    QCOMPARE(platform_.saveInitialNames, QStringList{"KV2930_FlashMapNew.bin"});
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(Bytes(bytes.begin(), bytes.end()), changed_);
    QVERIFY(Title().startsWith(QStringLiteral("again.bin \u2014 ")));
}

void RecoveryWindowTest::severalJournalsAreAskedInTurnUntilOneIsRecovered()
{
    const QString box = Crash();
    const QString other = Crash(QStringLiteral("other.bin"));
    const auto asked = [this](std::size_t question) {
        return QFileInfo(platform_.questions[question].text.section(QLatin1Char('\n'), 2, 2)).fileName();
    };

    // Later goes on to the next image, the one opened first coming first;
    // both wait for the next start.
    platform_.buttonAnswers = {kLater, kLater};
    QVERIFY(!dlg_->OfferRecovery());
    QCOMPARE(platform_.questions.size(), std::size_t{2});
    QCOMPARE(asked(0), QStringLiteral("box.bin"));
    QCOMPARE(asked(1), QStringLiteral("other.bin"));
    QVERIFY(QFileInfo::exists(box) && QFileInfo::exists(other));

    // Recover ends the questions: the other image's journal is kept.
    platform_.Reset();
    platform_.buttonAnswers = {kRecover, 1};
    QVERIFY(dlg_->OfferRecovery());
    QCOMPARE(platform_.buttonsOffered.size(), std::size_t{2});
    QCOMPARE(platform_.buttonsOffered[1].first, kRecoveredButtons);
    QVERIFY(Title().startsWith(QStringLiteral("box.bin* \u2014 ")));
    QVERIFY(!QFileInfo::exists(box));
    QVERIFY(QFileInfo::exists(other));
}

void RecoveryWindowTest::aJournalThatCannotBeReadIsToldOf()
{
    Crash();
    const QString garbage = KorvexStateFolder() + QStringLiteral("/0123456789abcdef-1.journal");
    QFile file(garbage);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, 'x'));
    file.close();
    platform_.buttonAnswers = {kLater};
    QVERIFY(!dlg_->OfferRecovery());
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QVERIFY2(platform_.messages[0].text.contains(QStringLiteral("cannot be read (it is not a journal of Korvex)")),
             qPrintable(platform_.messages[0].text));
    QVERIFY(QFileInfo::exists(garbage + QStringLiteral(".unreadable")));
    // The journal that can be read is still offered.
    QCOMPARE(platform_.buttonsOffered.size(), std::size_t{1});
}

void RecoveryWindowTest::aJournalWhoseImageCannotBeOpenedIsPutAsideAndTheNextAskedAbout()
{
    Crash();
    // A journal whole and readable, of an image opened earlier, whose bytes
    // are no image: found fit to offer, refused when recovered.
    JournalHead head{.openedAtMs = 1, .imagePath = dir_.filePath(QStringLiteral("old.bin")).toStdString(),
                     .image = std::vector<std::uint8_t>(64, 'x')};
    std::vector<std::uint8_t> bytes = EncodeJournalHead(head);
    const std::vector<std::uint8_t> entry =
        EncodeJournalEntry({.type = JournalEntryType::Undo, .madeAtMs = 2, .label = "edit", .ranges = {}});
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    const QString broken = KorvexStateFolder() + QStringLiteral("/0123456789abcdef-1.journal");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();

    platform_.buttonAnswers = {kRecover, kRecover, 1};
    QVERIFY(dlg_->OfferRecovery());
    QCOMPARE(platform_.messages.size(), std::size_t{1});
    QVERIFY2(platform_.messages[0].text.contains(QStringLiteral("the image it starts from cannot be opened")),
             qPrintable(platform_.messages[0].text));
    QVERIFY(QFileInfo::exists(broken + QStringLiteral(".unreadable")));
    QVERIFY(platform_.questions[0].text.contains(QStringLiteral("old.bin")));
    QCOMPARE(ImageNow(changed_.size()), changed_);
    QVERIFY(Title().startsWith(QStringLiteral("box.bin* \u2014 ")));
}

void RecoveryWindowTest::aJournalThatCannotBeWrittenIsToldOfInTheStatusLine()
{
    // A file where the state folder should be: nothing can be written there.
    QVERIFY(QDir().mkpath(QFileInfo(KorvexStateFolder()).path()));
    QFile blocker(KorvexStateFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ShowNewWindow();
    QVERIFY(OpenBytes(SmallImage(), QStringLiteral("box.bin")));
    QTRY_VERIFY2(dlg_->statusLine->text().startsWith(QStringLiteral("Changes are not being kept against a crash: ")),
                 qPrintable(dlg_->statusLine->text()));
    QVERIFY(blocker.remove());
}

KORVEX_WINDOW_TEST_MAIN(RecoveryWindowTest)

#include "RecoveryWindowTest.moc"
