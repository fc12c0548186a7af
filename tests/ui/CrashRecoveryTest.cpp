// The journal of unsaved changes against real crashes. The program's window
// runs in a child process on the offscreen platform, makes changes as the
// user makes them (an editor's OK, a move, a rename of the list, an undo),
// and says after each that it is made; the test kills it with SIGKILL at
// varied moments (as a step is told, once a step is on disk, after a random
// while), then starts again in this process, answers Recover, and checks the
// image byte for byte and the steps left to undo against the same changes
// made in a run that was not cut short.

#include "app/JournalWriter.h"
#include "app/StateFolder.h"
#include "db/ChangeJournal.h"
#include "res/EditorTemplates.h"
#include "samples/ImageBuilder.h"
#include "tests/support/StateHome.h"
#include "tests/ui/WindowFixture.h"
#include "ui/bulk/RenamePreview.h"
#include "ui/list/EditActions.h"
#include "ui/shell/CKorvexApp.h"
#include "ui/shell/CKorvexDlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <random>

#include <unistd.h>

using namespace korvex;
using namespace korvex::testing;

namespace {

constexpr int kSteps = 16;
constexpr const char* kChildRole = "--crash-child";

Bytes ListImage()
{
    ImageBuilder builder(1);
    builder.AddSat({.satId = 1, .satName = Name("Astra")});
    builder.AddTp({.tpId = 10, .satId = 1, .frequency = 11778});
    for (const char* name : {"News", "Sport", "Music", "Movies", "Kids", "Docs"}) {
        ProgRecord prog{.satId = 1, .tpId = 10, .videoPid = 101};
        prog.progName = Name(name);
        builder.AddTv(prog);
    }
    return builder.Build().bytes;
}

// Step k (from 1) of the run, through the window as the user takes it: an
// editor's OK on the first row, that row moved down, a rename of what the
// list shows or selects, and an undo of the rename, over and over.
void MakeStep(CKorvexDlg& window, int k)
{
    switch (k % 4) {
    case 1:
        window.channelList->selectRow(0);
        AnswerModal<QDialog>([&] { window.OnListDblClk(); }, [k](QDialog& editor) {
            res::FindControl<QLineEdit>(&editor, res::prog_edit::IDC_NAME)->setText(QStringLiteral("P%1").arg(k));
            res::FindControl<QPushButton>(&editor, res::prog_edit::IDC_OK)->click();
        });
        break;
    case 2:
        window.channelList->selectRow(0);
        window.editActions->moveDown->trigger();
        break;
    case 3:
        AnswerModal<RenamePreview>([&] { window.editActions->rename->trigger(); }, [](RenamePreview& preview) {
            preview.SetRule({QStringLiteral("^(.*)$"), QStringLiteral("R\\1"), true, false});
            preview.OkButton()->click();
        });
        break;
    default:
        window.editActions->undo->trigger();
        break;
    }
}

// Steps Undo can take back after step k.
int UndoDepthAfter(int k)
{
    int depth = 0;
    for (int i = 1; i <= k; ++i)
        depth += i % 4 == 0 ? -1 : 1;
    return depth;
}

void Say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: the window over its image, the steps one by one, each told
// ("step K") once made and, when asked to, once its journal entry is on disk
// ("flushed K"); then it waits to be killed.
int RunChild(int argc, char** argv)
{
    const QString image = QString::fromLocal8Bit(argv[2]);
    const bool flushEach = std::strcmp(argv[3], "flush") == 0;
    FakePlatform platform;
    CKorvexApp app(argc, argv, platform);
    CKorvexDlg window(app.state(), platform);
    window.OnInitDialog();
    window.show();
    if (!window.OpenImageFile(image))
        return 1;
    Say("opened");
    for (int k = 1; k <= kSteps; ++k) {
        MakeStep(window, k);
        Say("step " + QByteArray::number(k));
        if (flushEach) {
            window.Journal().Flush();
            Say("flushed " + QByteArray::number(k));
        }
    }
    Say("done");
    for (;;)
        ::pause();
}

// How far the child said it got before it was killed.
struct Told {
    int steps = 0;         // steps made
    int flushed = 0;       // steps known on disk
    bool opened = false;
};

enum class KillWhen { StepTold, StepFlushed, AfterAWhile };

} // namespace

Q_DECLARE_METATYPE(KillWhen)

class CrashRecoveryTest : public QObject, protected WindowFixture {
    Q_OBJECT

public:
    CrashRecoveryTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recoversEveryWholeStepAfterAKill_data();
    void recoversEveryWholeStepAfterAKill();

private:
    // Runs the child with its own state folder in `home` and kills it as
    // `when` says; what it had told by then.
    Told RunAndKill(const QString& home, KillWhen when, int at);
    // Starts again over `home`'s state folder and recovers, checking the
    // result against the run that was not cut short.
    void CheckRecovery(const QString& home, const Told& told);

    QString imagePath_;
    std::vector<Bytes> expected_;  // the image after each step; [0] as opened
};

void CrashRecoveryTest::initTestCase()
{
    // The run not cut short, in a window of this process.
    StartWindow();
    QVERIFY(OpenBytes(ListImage(), QStringLiteral("list.bin")));
    imagePath_ = dir_.filePath(QStringLiteral("list.bin"));
    expected_ = {ImageNow()};
    for (int k = 1; k <= kSteps; ++k) {
        MakeStep(*dlg_, k);
        expected_.push_back(ImageNow());
        QVERIFY2(expected_[k] != expected_[k - 1], qPrintable(QStringLiteral("step %1 changed nothing").arg(k)));
    }
    QVERIFY(platform_.messages.empty());
    EndWindow();
}

void CrashRecoveryTest::init()
{
    ResetProgram();
}

void CrashRecoveryTest::cleanup()
{
    EndWindow();
}

Told CrashRecoveryTest::RunAndKill(const QString& home, KillWhen when, int at)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildRole), imagePath_,
                 when == KillWhen::StepFlushed ? QStringLiteral("flush") : QStringLiteral("run")});
    if (!child.waitForStarted())
        qFatal("the child did not start");

    Told told;
    const auto take = [&](const QByteArray& line) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words[0] == "opened")
            told.opened = true;
        else if (words[0] == "step")
            told.steps = words[1].toInt();
        else if (words[0] == "flushed")
            told.flushed = words[1].toInt();
    };
    const QByteArray awaited = when == KillWhen::StepTold      ? "step " + QByteArray::number(at)
                               : when == KillWhen::StepFlushed ? "flushed " + QByteArray::number(at)
                                                               : QByteArray("opened");
    for (bool seen = false; !seen;) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000))
            qFatal("the child stopped telling its steps");
        while (!seen && child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            take(line);
            seen = line == awaited;
        }
    }
    if (when == KillWhen::AfterAWhile)
        QThread::usleep(static_cast<unsigned long>(at));
    child.kill();
    child.waitForFinished();
    // What it told before it died is still in the pipe.
    while (child.canReadLine())
        take(child.readLine());
    return told;
}

void CrashRecoveryTest::CheckRecovery(const QString& home, const Told& told)
{
    ScopedEnvironmentVariable stateHome("XDG_STATE_HOME", QFile::encodeName(home));
    // The entries the crash left whole: every step known to be on disk, and
    // none that was not made.
    const QStringList journals = QDir(KorvexStateFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
    QVERIFY(journals.size() <= 1);
    int whole = 0;
    if (!journals.isEmpty()) {
        QFile file(QDir(KorvexStateFolder()).filePath(journals.front()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        JournalContents contents;
        QCOMPARE(ReadJournal({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())},
                             contents),
                 JournalReadResult::Read);
        whole = static_cast<int>(contents.entries.size());
    }
    QVERIFY2(whole >= told.flushed && whole <= std::min(told.steps + 1, kSteps),
             qPrintable(QStringLiteral("%1 whole entries after %2 steps told, %3 on disk")
                            .arg(whole)
                            .arg(told.steps)
                            .arg(told.flushed)));

    ShowNewWindow();
    platform_.buttonAnswers = {0, 1};  // Recover; OK
    QCOMPARE(dlg_->OfferRecovery(), whole > 0);
    QVERIFY(platform_.messages.empty());
    if (whole == 0)
        return;
    QCOMPARE(dlg_->statusLine->text(), QStringLiteral("Recovered %1 of %1 change%2 to list.bin; not saved yet.")
                                           .arg(whole)
                                           .arg(whole == 1 ? "" : "s"));
    QVERIFY(ImageNow(expected_[0].size()) == expected_[static_cast<std::size_t>(whole)]);
    QVERIFY(dlg_->windowTitle().startsWith(QStringLiteral("list.bin*")));
    int depth = 0;
    while (dlg_->editActions->undo->isEnabled()) {
        dlg_->editActions->undo->trigger();
        ++depth;
    }
    QCOMPARE(depth, UndoDepthAfter(whole));
    QVERIFY(ImageNow(expected_[0].size()) == expected_[0]);
}

void CrashRecoveryTest::recoversEveryWholeStepAfterAKill_data()
{
    QTest::addColumn<KillWhen>("when");
    QTest::addColumn<int>("at");  // the step, or microseconds after the image opened
    QTest::newRow("as the image is opened") << KillWhen::AfterAWhile << 0;
    for (const int step : {1, 4, 7, 11, kSteps})
        QTest::newRow(qPrintable(QStringLiteral("as step %1 is told").arg(step))) << KillWhen::StepTold << step;
    for (const int step : {2, 9, kSteps})
        QTest::newRow(qPrintable(QStringLiteral("once step %1 is on disk").arg(step))) << KillWhen::StepFlushed << step;
    // Anywhere: between a change and its write, in the middle of one. The
    // child makes all its steps in a few tens of milliseconds.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> micros(0, 50'000);
    for (int run = 0; run < 8; ++run) {
        const int delay = micros(random);
        QTest::newRow(qPrintable(QStringLiteral("%1 us after the image is opened").arg(delay)))
            << KillWhen::AfterAWhile << delay;
    }
}

void CrashRecoveryTest::recoversEveryWholeStepAfterAKill()
{
    QFETCH(KillWhen, when);
    QFETCH(int, at);
    const QTemporaryDir home;
    const Told told = RunAndKill(home.path(), when, at);
    QVERIFY(told.opened);
    if (when == KillWhen::StepTold)
        QVERIFY(told.steps >= at);
    CheckRecovery(home.path(), told);
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildRole) == 0)
        return RunChild(argc, argv);
    TemporaryStateHome stateHome;
    FakePlatform platform;
    CKorvexApp app(argc, argv, platform);
    CrashRecoveryTest test(app, platform);
    return QTest::qExec(&test, argc, argv);
}

#include "CrashRecoveryTest.moc"
