// Bringing back the changes a Korvex that ended without saving had made: the
// journals found at the next start and what each is said to hold, and the
// replay through the door, byte for byte and step for step, of whole
// journals, torn ones, ones the image no longer fits, and journals whose
// image changed or went away meanwhile.

#include "app/ImageChanges.h"
#include "app/ImageLock.h"
#include "app/JournalRecovery.h"
#include "app/JournalWriter.h"
#include "app/OpenImage.h"
#include "app/StateFolder.h"
#include "db/Arrange.h"
#include "db/ChangeJournal.h"
#include "db/Encoders.h"
#include "samples/ImageBuilder.h"
#include "tests/support/StateHome.h"
#include "tests/ui/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace korvex {
namespace {

using testing::Bytes;

Bytes SmallImage()
{
    testing::ImageBuilder builder(1);
    builder.AddSat({.satId = 1, .satName = testing::Name("Astra")});
    builder.AddTp({.tpId = 10, .satId = 1, .frequency = 11778});
    for (const char* name : {"News", "Sport", "Music"}) {
        ProgRecord prog{.satId = 1, .tpId = 10, .videoPid = 101};
        prog.progName = testing::Name(name);
        builder.AddTv(prog);
    }
    return builder.Build().bytes;
}

// One image open with the door and the journal writer, as in the window.
struct Session {
    explicit Session(const QString& folder) : writer(folder) { door.AddListener(writer); }
    ~Session() { door.RemoveListener(writer); }

    Bytes Image() const
    {
        const FlashImage& image = state->image();
        return Bytes(image.bytes.begin(), image.bytes.begin() + image.fileLength);
    }
    // Steps Undo can take back, counted by taking them all back through the
    // door; the image is then as it was opened.
    int UndoDepth()
    {
        int depth = 0;
        while (door.Undo())
            ++depth;
        return depth;
    }

    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    OpenImage document{*state};
    ImageChanges door{*state, document};
    JournalWriter writer;
};

class JournalRecoveryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        folder_ = KorvexStateFolder();
        imagePath_ = testing::WriteTestFile(dir_, QStringLiteral("box.bin"), SmallImage());
    }

    // Opens the image and makes seven changes, one of each kind and an undo
    // and a redo, then ends without saving as a crash does: the journal
    // stays. The image and the undo depth after each entry are kept.
    void CrashAfterChanges()
    {
        Session run(folder_);
        ASSERT_EQ(run.document.Open(imagePath_), QString());
        run.writer.Start(imagePath_, run.Image(), 1'765'000'000'000);
        states_ = {run.Image()};
        depths_ = {0};
        const auto step = [&](int depth) {
            states_.push_back(run.Image());
            depths_.push_back(depth);
        };
        const auto rename = [&](auto record, auto encode, const char* name) {
            record.progName = testing::Name(name);
            return encode(run.state->image(), record);
        };
        ASSERT_TRUE(run.door.Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] {
            SatRecord sat = run.state->database().sats[0];
            sat.satName = testing::Name("Hotbird");
            return EncodeSat(run.state->image(), sat);
        }));
        step(1);
        const std::vector<std::uint32_t> order{1, 0, 2};
        ASSERT_TRUE(run.door.Apply(ImageChangeKind::Arrange, "Move", [&] {
            return ReorderPrograms(run.state->image(), run.state->database(), ProgTable::Tv, order).done;
        }));
        step(2);
        const std::vector<std::uint32_t> last{2};
        ASSERT_TRUE(run.door.Apply(ImageChangeKind::ListCommand, "Delete", [&] {
            return DeletePrograms(run.state->image(), run.state->database(), ProgTable::Tv, last).done;
        }));
        step(3);
        ASSERT_TRUE(run.door.Undo());
        step(2);
        ASSERT_TRUE(run.door.Redo());
        step(3);
        ASSERT_TRUE(run.door.Undo());
        step(2);
        ASSERT_TRUE(run.door.Apply(ImageChangeKind::Edit, "edit of program TV 1 Sport", [&] {
            return rename(run.state->database().tvProgs[0], EncodeProg, "Sports");
        }));
        step(3);
        run.writer.Flush();
        journal_ = run.writer.JournalPath();
    }

    Bytes JournalBytes() const
    {
        QFile file(journal_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return Bytes(bytes.begin(), bytes.end());
    }
    void WriteJournal(const Bytes& bytes) const { WriteFile(journal_, bytes); }
    static void WriteFile(const QString& path, const Bytes& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    void Append(const JournalEntry& entry) const
    {
        Bytes bytes = JournalBytes();
        const std::vector<std::uint8_t> more = EncodeJournalEntry(entry);
        bytes.insert(bytes.end(), more.begin(), more.end());
        WriteJournal(bytes);
    }

    testing::TemporaryStateHome home_;
    QTemporaryDir dir_;
    QString folder_;
    QString imagePath_;
    QString journal_;
    std::vector<Bytes> states_;  // the image after each entry; [0] as opened
    std::vector<int> depths_;
};

struct RecoveryCase {
    const char* name;
    // What happened to the journal or the image file before the next start.
    std::function<void(JournalRecoveryTest&)> meanwhile;
    int changes;           // entries offered
    bool torn;
    ImageOnDisk onDisk;
    int recovered;         // entries made again
    bool stopped;          // an entry did not fit
};

class RecoveryTable : public JournalRecoveryTest, public ::testing::WithParamInterface<RecoveryCase> {};

// The bytes of the journal up to the end of its entry `count` (0: the head).
std::size_t EndOfEntry(const Bytes& journal, int count)
{
    std::size_t at = kJournalMagic.size();
    for (int frame = 0; frame <= count; ++frame)
        at += 8 + (std::size_t{journal[at]} << 24 | std::size_t{journal[at + 1]} << 16 |
                   std::size_t{journal[at + 2]} << 8 | journal[at + 3]);
    return at;
}

const RecoveryCase kRecoveryCases[] = {
    {"WholeJournal", [](JournalRecoveryTest&) {}, 7, false, ImageOnDisk::AsOpened, 7, false},
    {"LastEntryCutInItsBytes",
     [](JournalRecoveryTest& self) {
         Bytes bytes = self.JournalBytes();
         bytes.resize(bytes.size() - 3);
         self.WriteJournal(bytes);
     },
     6, true, ImageOnDisk::AsOpened, 6, false},
    {"LastEntryCutInItsLength",
     [](JournalRecoveryTest& self) {
         Bytes bytes = self.JournalBytes();
         bytes.resize(EndOfEntry(bytes, 6) + 2);
         self.WriteJournal(bytes);
     },
     6, true, ImageOnDisk::AsOpened, 6, false},
    {"LastEntryFailsItsChecksum",
     [](JournalRecoveryTest& self) {
         Bytes bytes = self.JournalBytes();
         bytes[bytes.size() - 1] ^= 0x01;
         self.WriteJournal(bytes);
     },
     6, true, ImageOnDisk::AsOpened, 6, false},
    {"ImageChangedOnDisk",
     [](JournalRecoveryTest& self) {
         Bytes changed = self.states_.front();
         changed.back() ^= 0xFF;
         JournalRecoveryTest::WriteFile(self.imagePath_, changed);
     },
     7, false, ImageOnDisk::Changed, 7, false},
    {"ImageGone", [](JournalRecoveryTest& t) { QFile::remove(t.imagePath_); }, 7,
     false, ImageOnDisk::Missing, 7, false},
    {"StepThatFindsOtherBytes",
     [](JournalRecoveryTest& self) {
         JournalEntry entry{JournalEntryType::Step, 0, 1'765'000'100'000, "edit of satellite 0_Hotbird", {}};
         // The satellite's name, as if it still read "Astra".
         const Bytes& now = self.states_.back();
         const auto at = static_cast<std::uint32_t>(
             std::search(now.begin(), now.end(), std::begin("Hotbird"), std::end("Hotbird") - 1) - now.begin());
         entry.ranges.push_back({at, {'A', 's', 't', 'r', 'a'}, {'E', 'u', 't', 'e', 'l'}});
         self.Append(entry);
     },
     8, false, ImageOnDisk::AsOpened, 7, true},
    {"StepTheGuardRefuses",
     [](JournalRecoveryTest& self) {
         // The signature at the image's start: no edit may write it.
         const Bytes& now = self.states_.back();
         JournalEntry entry{JournalEntryType::Step, 0, 1'765'000'100'000, "edit", {}};
         entry.ranges.push_back({0, {now.begin(), now.begin() + 4}, {'X', 'X', 'X', 'X'}});
         self.Append(entry);
     },
     8, false, ImageOnDisk::AsOpened, 7, true},
    {"UndoOfAStepNotMade",
     [](JournalRecoveryTest& t) {
         t.Append({JournalEntryType::Undo, 3, 1'765'000'100'000, "Sort", {}});
     },
     8, false, ImageOnDisk::AsOpened, 7, true},
};

TEST_P(RecoveryTable, GivesBackEveryWholeEntryThatFitsByteForByteWithItsUndoSteps)
{
    const RecoveryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(CrashAfterChanges());
    c.meanwhile(*this);

    const JournalSearch found = FindJournalsToOffer(folder_);
    EXPECT_TRUE(found.unreadable.isEmpty());
    ASSERT_EQ(found.offers.size(), 1u);
    const JournalOffer& offer = found.offers.front();
    EXPECT_EQ(offer.journalPath, journal_);
    EXPECT_EQ(offer.imagePath, imagePath_);
    EXPECT_EQ(offer.changes, c.changes);
    EXPECT_EQ(offer.tornBytes > 0, c.torn);
    EXPECT_EQ(offer.imageOnDisk, c.onDisk);
    EXPECT_GT(offer.lastChangeMs, 0);

    Session next(folder_);
    const RecoveryOutcome outcome = RecoverJournal(offer, *next.state, next.document, next.door, next.writer);
    EXPECT_EQ(outcome.refusal, QString());
    EXPECT_EQ(outcome.entries, c.changes);
    EXPECT_EQ(outcome.recovered, c.recovered);
    EXPECT_EQ(!outcome.stoppedBecause.isEmpty(), c.stopped) << outcome.stoppedBecause.toStdString();
    EXPECT_EQ(outcome.tornBytes > 0, c.torn);
    EXPECT_EQ(next.state->files().openPath, c.onDisk == ImageOnDisk::Missing ? QString() : imagePath_);
    EXPECT_TRUE(next.document.HasUnsavedEdits());
    EXPECT_TRUE(next.Image() == states_[static_cast<std::size_t>(c.recovered)]);

    // The old journal is gone (or put aside, with what did not fit); the new
    // one holds the replay and gives the same image again.
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_EQ(QFileInfo::exists(journal_ + QStringLiteral(".discarded")), c.stopped);
    next.writer.Flush();
    const JournalSearch again = FindJournalsToOffer(folder_);
    ASSERT_EQ(again.offers.size(), 1u);
    EXPECT_EQ(again.offers.front().journalPath, next.writer.JournalPath());
    EXPECT_EQ(again.offers.front().imagePath, imagePath_);

    EXPECT_EQ(next.UndoDepth(), depths_[static_cast<std::size_t>(c.recovered)]);
    EXPECT_TRUE(next.Image() == states_.front());
    // Back to the bytes as opened: saved only while the file still holds them.
    EXPECT_EQ(next.document.HasUnsavedEdits(), c.onDisk != ImageOnDisk::AsOpened);
}

INSTANTIATE_TEST_SUITE_P(Journals, RecoveryTable, ::testing::ValuesIn(kRecoveryCases),
                         [](const ::testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

TEST_F(JournalRecoveryTest, UnreadableJournalsAreToldOfAndPutAside)
{
    ASSERT_NO_FATAL_FAILURE(CrashAfterChanges());
    ASSERT_TRUE(QDir().mkpath(folder_));
    const QString garbage = folder_ + QStringLiteral("/0123456789abcdef-1.journal");
    WriteFile(garbage, Bytes(100, 0x5A));
    Bytes damaged = JournalBytes();
    damaged[kJournalMagic.size() + 20] ^= 0x01;  // inside the head
    const QString damagedPath = folder_ + QStringLiteral("/fedcba9876543210-2.journal");
    WriteFile(damagedPath, damaged);

    const JournalSearch found = FindJournalsToOffer(folder_);
    ASSERT_EQ(found.offers.size(), 1u);
    EXPECT_EQ(found.offers.front().journalPath, journal_);
    ASSERT_EQ(found.unreadable.size(), 2);
    for (const QString& path : {garbage, damagedPath}) {
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".unreadable")));
    }
    EXPECT_TRUE(found.unreadable[0].contains(QStringLiteral("not a journal of Korvex")))
        << found.unreadable[0].toStdString();
    EXPECT_TRUE(found.unreadable[1].contains(QStringLiteral("beginning is damaged")))
        << found.unreadable[1].toStdString();
    // Told once: put aside, they are not found again.
    EXPECT_TRUE(FindJournalsToOffer(folder_).unreadable.isEmpty());
}

TEST_F(JournalRecoveryTest, AJournalWhoseImageDoesNotLoadIsRefusedAndPutAside)
{
    ASSERT_NO_FATAL_FAILURE(CrashAfterChanges());
    JournalContents contents;
    const Bytes bytes = JournalBytes();
    ASSERT_EQ(ReadJournal(bytes, contents), JournalReadResult::Read);
    contents.head.image.assign(contents.head.image.size(), 0);  // no image of a box
    Bytes rewritten = EncodeJournalHead(contents.head);
    for (const JournalEntry& entry : contents.entries) {
        const std::vector<std::uint8_t> more = EncodeJournalEntry(entry);
        rewritten.insert(rewritten.end(), more.begin(), more.end());
    }
    WriteJournal(rewritten);

    const JournalSearch found = FindJournalsToOffer(folder_);
    ASSERT_EQ(found.offers.size(), 1u);
    Session next(folder_);
    const RecoveryOutcome outcome =
        RecoverJournal(found.offers.front(), *next.state, next.document, next.door, next.writer);
    EXPECT_TRUE(outcome.refusal.contains(QStringLiteral("the image it starts from cannot be opened")))
        << outcome.refusal.toStdString();
    EXPECT_FALSE(next.document.IsLoaded());
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_TRUE(QFileInfo::exists(journal_ + QStringLiteral(".unreadable")));
    EXPECT_TRUE(FindJournalsToOffer(folder_).offers.empty());
}

TEST_F(JournalRecoveryTest, DiscardedJournalsStayUntilTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(CrashAfterChanges());
    const JournalSearch found = FindJournalsToOffer(folder_);
    ASSERT_EQ(found.offers.size(), 1u);
    DiscardJournal(found.offers.front());
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_TRUE(QFileInfo::exists(journal_ + QStringLiteral(".discarded")));

    EXPECT_TRUE(FindJournalsToOffer(folder_).offers.empty());
    EXPECT_FALSE(QFileInfo::exists(journal_ + QStringLiteral(".discarded")));
}

TEST_F(JournalRecoveryTest, JournalsWithNothingToGiveBackAreNotOffered)
{
    {
        Session run(folder_);
        ASSERT_EQ(run.document.Open(imagePath_), QString());
        run.writer.Start(imagePath_, run.Image(), 1'765'000'000'000);
        run.writer.Flush();
        journal_ = run.writer.JournalPath();
    }
    ASSERT_TRUE(QFileInfo::exists(journal_));
    const QString empty = folder_ + QStringLiteral("/0123456789abcdef-1.journal");
    WriteFile(empty, {});

    const JournalSearch found = FindJournalsToOffer(folder_);
    EXPECT_TRUE(found.offers.empty());
    EXPECT_TRUE(found.unreadable.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(journal_));
    EXPECT_FALSE(QFileInfo::exists(empty));
}

TEST_F(JournalRecoveryTest, AJournalWhoseImageIsOpenInARunningKorvexIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(CrashAfterChanges());
    ImageLock lock;
    ASSERT_EQ(lock.Take(folder_, imagePath_), ImageLock::Result::Taken);
    EXPECT_TRUE(FindJournalsToOffer(folder_).offers.empty());
    EXPECT_TRUE(QFileInfo::exists(journal_));
    lock.Release();
    EXPECT_EQ(FindJournalsToOffer(folder_).offers.size(), 1u);
}

} // namespace
} // namespace korvex
