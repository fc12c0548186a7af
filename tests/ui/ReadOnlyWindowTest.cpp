// The window and records it must not change: a record that overlaps the
// image's structure or another record opens no editor and no action writes
// it; and Save over an existing file keeps that file's first original.

#include "res/ResourceIds.h"
#include "samples/ImageBuilder.h"
#include "tests/support/OverlapImages.h"
#include "tests/ui/WindowFixture.h"
#include "ui/bulk/CleanUpPreview.h"
#include "ui/bulk/RenamePreview.h"
#include "ui/list/EditActions.h"
#include "ui/shell/CKorvexApp.h"
#include "ui/shell/CKorvexDlg.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace korvex;
using namespace korvex::testing;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Raw(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

class ReadOnlyWindowTest : public QObject, protected WindowFixture {
    Q_OBJECT

public:
    ReadOnlyWindowTest(CKorvexApp& app, FakePlatform& platform) : WindowFixture(app, platform) {}

private slots:
    void init();
    void cleanup();

    void aRecordOverTheStructureOpensNoEditorAndNoActionWritesIt();
    void aCleanUpLeavesTheReadOnlyRowUntickedWithTheReasonAndDeletesTheRest();
    void saveOverAFileKeepsItsFirstOriginalOnce();

private:
    // The list row of TV-table program k, under the tab that lists it.
    int ShowRowOfTvProgram(std::size_t k);

};

void ReadOnlyWindowTest::init()
{
    StartWindow();
}

void ReadOnlyWindowTest::cleanup()
{
    EndWindow();
}

int ReadOnlyWindowTest::ShowRowOfTvProgram(std::size_t k)
{
    const ProgRecord& prog = app_.state().database().tvProgs[k];
    dlg_->kindTabs->setCurrentIndex(prog.videoPid != 0 ? 0 : 1);
    const ListState& list = app_.state().list();
    for (int row = 0; row < dlg_->channelList->model()->rowCount(); ++row)
        if (list.RowTable[static_cast<std::size_t>(row)] == ProgTable::Tv && list.RowMap[static_cast<std::size_t>(row)] == k)
            return row;
    return -1;
}

void ReadOnlyWindowTest::aRecordOverTheStructureOpensNoEditorAndNoActionWritesIt()
{
    for (const auto& overlap : OverlapImages()) {
        const QString reason = QString::fromUtf8(overlap.reason.data(), static_cast<qsizetype>(overlap.reason.size()));
        QVERIFY(OpenBytes(overlap.built.bytes));
        const std::size_t last = app_.state().database().numTv - 1u;
        const int row = ShowRowOfTvProgram(last);
        QVERIFY2(row >= 0, overlap.description.c_str());
        dlg_->SelectRows({row});

        // An editor that opened anyway is closed again, and counted.
        const bool editorOpened = AnswerModal<QDialog>([this] { dlg_->OnListDblClk(); }, [](QDialog&) {});
        QVERIFY2(!editorOpened, overlap.description.c_str());
        QCOMPARE(platform_.messages.size(), std::size_t{1});
        QCOMPARE(platform_.messages[0].text, reason);
        QCOMPARE(platform_.messages[0].caption, QStringLiteral("Waring"));
        QCOMPARE(platform_.messages[0].icon, MessageIcon::Warning);
        platform_.messages.clear();

        // Locking a selection that holds it writes nothing
        // and says why in the status line.
        dlg_->SelectRows({row});
        dlg_->editActions->lock->trigger();
        QVERIFY2(ImageNow() == Opened(), overlap.description.c_str());
        QCOMPARE(dlg_->statusLine->text(), QStringLiteral("Not changed: ") + reason);
        QVERIFY(!dlg_->HasUnsavedEdits());

        // Neither does renaming it. Read in Latin-1 every name reads and would
        // be written back as it was, so the rename does reach the record: the
        // preview shows it left as it is, with the reason, and OK has nothing
        // to write.
        dlg_->OnNameCharset("ISO-8859-1");
        dlg_->SelectRows({row});
        QString note;
        bool okEnabled = true;
        const bool previewShown = AnswerModal<RenamePreview>(
            [this] { dlg_->editActions->rename->trigger(); }, [&](RenamePreview& preview) {
                preview.SetRule({QStringLiteral("^"), QStringLiteral("X"), true, true});
                const QAbstractItemModel* rows = preview.Rows()->model();
                note = rows->data(rows->index(0, rows->columnCount() - 1)).toString();
                okEnabled = preview.OkButton()->isEnabled();
                preview.OkButton()->click();
            });
        QVERIFY2(previewShown, overlap.description.c_str());
        QCOMPARE(note, QStringLiteral("Not written: ") + reason);
        QVERIFY(!okEnabled);
        QVERIFY2(ImageNow() == Opened(), overlap.description.c_str());
        QVERIFY(!dlg_->editActions->undo->isEnabled());
    }
}

// Every program of the overlap images is in no favourite group: the clean-up
// of that kind lists them all, the read-only one unticked and greyed with the
// guard's reason, and OK deletes the others as one step.
void ReadOnlyWindowTest::aCleanUpLeavesTheReadOnlyRowUntickedWithTheReasonAndDeletesTheRest()
{
    for (const auto& overlap : OverlapImages()) {
        const QString reason = QString::fromUtf8(overlap.reason.data(), static_cast<qsizetype>(overlap.reason.size()));
        QVERIFY(OpenBytes(overlap.built.bytes));
        const std::size_t tv = app_.state().database().numTv;
        int readOnlyRows = 0;
        bool okEnabled = false;
        const bool previewShown = AnswerModal<CleanUpPreview>(
            [this] { MenuCommand(*dlg_, res::ID_TOOLS_CLEANUP)->trigger(); }, [&](CleanUpPreview& preview) {
                preview.SetKinds({false, false, false, true, false});
                const QAbstractItemModel* rows = preview.List()->model();
                for (int row = 0; row < rows->rowCount(); ++row) {
                    const QString why = rows->index(row, 5).data().toString();
                    if (!why.endsWith(QStringLiteral(". Not written: ") + reason))
                        continue;
                    ++readOnlyRows;
                    QVERIFY(!(rows->flags(rows->index(row, 0)) & Qt::ItemIsEnabled));
                    QCOMPARE(rows->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
                }
                okEnabled = preview.OkButton()->isEnabled();
                preview.OkButton()->click();
            });
        QVERIFY2(previewShown, overlap.description.c_str());
        QCOMPARE(readOnlyRows, 1);
        QVERIFY(okEnabled);
        QCOMPARE(std::size_t{app_.state().database().numTv}, std::size_t{1});
        QCOMPARE(int(app_.state().database().numRadio), 0);
        QCOMPARE(dlg_->statusLine->text(),
                 QStringLiteral("Cleaned up: deleted %1 TV programs and 12 radio programs.").arg(tv - 1));
        // One step, which Undo takes back whole.
        dlg_->Arranging().Undo();
        QVERIFY2(ImageNow() == Opened(), overlap.description.c_str());
    }
}

void ReadOnlyWindowTest::saveOverAFileKeepsItsFirstOriginalOnce()
{
    const Bytes image = testing::GuardBaseImage(1).Build().bytes;
    QVERIFY(OpenBytes(image));
    const QString target = dir_.filePath(QStringLiteral("channels.bin"));
    const QString backup = target + QStringLiteral(".bak");

    // A new file has no original to keep.
    platform_.saveAnswers.push_back(target);
    dlg_->OnFileSave();
    QVERIFY(!QFile::exists(backup));

    // Saving over a file keeps it once; later saves leave that first
    // original as it was.
    const QByteArray first("the first original");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(first);
    }
    for (int save = 0; save < 2; ++save) {
        platform_.saveAnswers.push_back(target);
        dlg_->OnFileSave();
        QCOMPARE(ReadAll(backup), first);
        QCOMPARE(ReadAll(target), Raw(image));
    }
}

KORVEX_WINDOW_TEST_MAIN(ReadOnlyWindowTest)

#include "ReadOnlyWindowTest.moc"
