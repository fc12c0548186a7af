// The journal of unsaved changes as the writer keeps it, listening at the
// door: read back with the journal's own reader, its entries replayed over
// its head must give the image as it stands.

#include "app/ImageChanges.h"
#include "app/JournalWriter.h"
#include "app/OpenImage.h"
#include "app/StateFolder.h"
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

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace korvex {
namespace {

using testing::Bytes;

constexpr std::int64_t kOpenedAt = 1'765'000'000'000;

// The image a journal stands for: its head's bytes with every entry played
// over them in order, as a step, an undo or a redo of the journal's own steps.
Bytes Replayed(const JournalContents& journal)
{
    Bytes image = journal.head.image;
    std::vector<const JournalEntry*> steps;
    std::size_t done = 0;
    const auto write = [&](const JournalEntry& step, bool after) {
        for (const ImageHistory::Range& range : step.ranges) {
            const auto& bytes = after ? range.after : range.before;
            if (range.offset + bytes.size() > image.size())
                ADD_FAILURE() << "a range past the image";
            else
                std::copy(bytes.begin(), bytes.end(), image.begin() + range.offset);
        }
    };
    for (const JournalEntry& entry : journal.entries) {
        switch (entry.type) {
        case JournalEntryType::Step:
            steps.resize(done);
            steps.push_back(&entry);
            write(entry, true);
            ++done;
            break;
        case JournalEntryType::Undo:
            if (done == 0)
                ADD_FAILURE() << "an undo with no step before it";
            else
                write(*steps[--done], false);
            break;
        case JournalEntryType::Redo:
            if (done == steps.size())
                ADD_FAILURE() << "a redo with no step taken back";
            else
                write(*steps[done++], true);
            break;
        }
    }
    return image;
}

class JournalWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ImageBuilder builder(1);
        SatRecord sat;
        sat.satId = 1;
        sat.satName = testing::Name("Astra");
        builder.AddSat(sat);
        imagePath_ = testing::WriteTestFile(dir_, QStringLiteral("image.bin"), builder.Build().bytes);
        ASSERT_EQ(document_.Open(imagePath_), QString());
        door_.AddListener(writer_);
        writer_.Start(imagePath_, Image(), kOpenedAt);
    }

    Bytes Image() const
    {
        const FlashImage& image = state_->image();
        return Bytes(image.bytes.begin(), image.bytes.begin() + image.flashSize);
    }

    // Renames the satellite as an editor's OK does.
    void Rename(const char* name)
    {
        ASSERT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit of satellite", [&] {
            SatRecord sat = state_->database().sats[0];
            sat.satName = testing::Name(name);
            return EncodeSat(state_->image(), sat);
        }));
    }

    JournalContents ReadBack()
    {
        writer_.Flush();
        EXPECT_EQ(writer_.Problem(), QString());
        QFile file(writer_.JournalPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << writer_.JournalPath().toStdString();
        const QByteArray bytes = file.readAll();
        JournalContents contents;
        EXPECT_EQ(ReadJournal({reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())},
                              contents),
                  JournalReadResult::Read);
        EXPECT_EQ(contents.tornBytes, 0u);
        return contents;
    }

    std::vector<JournalEntryType> Types(const JournalContents& contents)
    {
        std::vector<JournalEntryType> types;
        for (const JournalEntry& entry : contents.entries)
            types.push_back(entry.type);
        return types;
    }

    QStringList FilesInStateFolder() const { return QDir(KorvexStateFolder()).entryList(QDir::Files); }

    testing::TemporaryStateHome stateHome_;
    QTemporaryDir dir_;
    QString imagePath_;
    std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
    OpenImage document_{*state_};
    ImageChanges door_{*state_, document_};
    JournalWriter writer_{KorvexStateFolder()};
};

TEST_F(JournalWriterTest, KeepsTheImageAsOpenedAndEveryChangeMadeUndoneOrRedone)
{
    const Bytes opened = Image();
    Rename("Hotbird");
    Rename("Orbit");
    ASSERT_TRUE(door_.Undo());
    ASSERT_TRUE(door_.Redo());
    ASSERT_TRUE(door_.Undo());
    Rename("Orbit");  // the same bytes again: a step of its own
    Rename("Orbit");  // nothing changed: no step, nothing written

    const JournalContents journal = ReadBack();
    EXPECT_EQ(QFileInfo(writer_.JournalPath()).absolutePath(), QFileInfo(KorvexStateFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(writer_.JournalPath()).fileName(),
              QStringLiteral("%1-%2.journal").arg(ImageStateKey(imagePath_)).arg(kOpenedAt));
    EXPECT_EQ(journal.head.imagePath, imagePath_.toStdString());
    EXPECT_EQ(journal.head.openedAtMs, kOpenedAt);
    EXPECT_EQ(journal.head.image, opened);
    using enum JournalEntryType;
    EXPECT_EQ(Types(journal), (std::vector{Step, Step, Undo, Redo, Undo, Step}));
    const JournalEntry& first = journal.entries[0];
    EXPECT_EQ(first.kind, static_cast<std::uint8_t>(ImageChangeKind::Edit));
    EXPECT_EQ(first.label, "edit of satellite");
    EXPECT_GT(first.madeAtMs, kOpenedAt);
    EXPECT_TRUE(journal.entries[2].ranges.empty());
    EXPECT_EQ(journal.entries[2].kind, static_cast<std::uint8_t>(ImageChangeKind::Undo));
    EXPECT_EQ(Replayed(journal), Image());
}

TEST_F(JournalWriterTest, ASaveStartsTheJournalAgainFromTheSavedBytesAndUndoingPastItIsKeptAsBytes)
{
    Rename("Hotbird");
    Rename("Orbit");
    ASSERT_EQ(document_.Save(imagePath_), QString());
    const Bytes saved = Image();
    writer_.Start(imagePath_, saved, kOpenedAt);

    JournalContents journal = ReadBack();
    EXPECT_EQ(journal.head.image, saved);
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_EQ(FilesInStateFolder().size(), 1);

    // The steps before the save are not in the journal: taking them back and
    // making them again are kept as steps that write those bytes.
    ASSERT_TRUE(door_.Undo());
    ASSERT_TRUE(door_.Undo());
    EXPECT_EQ(Replayed(ReadBack()), Image());
    ASSERT_TRUE(door_.Redo());
    EXPECT_EQ(Replayed(ReadBack()), Image());
    Rename("Sirius");
    ASSERT_TRUE(door_.Undo());
    ASSERT_TRUE(door_.Undo());
    ASSERT_TRUE(door_.Redo());
    ASSERT_TRUE(door_.Redo());
    journal = ReadBack();
    using enum JournalEntryType;
    EXPECT_EQ(Types(journal), (std::vector{Step, Step, Step, Step, Undo, Undo, Redo, Redo}));
    EXPECT_EQ(Replayed(journal), Image());
}

TEST_F(JournalWriterTest, RemoveTakesTheJournalAwayAndAnotherImageReplacesIt)
{
    Rename("Hotbird");
    writer_.Flush();
    const QString first = writer_.JournalPath();
    EXPECT_TRUE(QFile::exists(first));

    const QString other = testing::WriteTestFile(dir_, QStringLiteral("other.bin"), Image());
    writer_.Start(other, Image(), kOpenedAt + 1);
    writer_.Flush();
    EXPECT_EQ(FilesInStateFolder(), QStringList{QFileInfo(writer_.JournalPath()).fileName()});
    EXPECT_NE(writer_.JournalPath(), first);

    writer_.Remove();
    Rename("Orbit");  // no journal: nothing is written
    writer_.Flush();
    EXPECT_EQ(writer_.JournalPath(), QString());
    EXPECT_EQ(FilesInStateFolder(), QStringList());
    EXPECT_EQ(writer_.Problem(), QString());
}

TEST_F(JournalWriterTest, AWriterThatEndsWritesWhatIsQueuedAndLeavesTheJournal)
{
    QString path;
    {
        JournalWriter writer(KorvexStateFolder());
        door_.AddListener(writer);
        writer.Start(imagePath_, Image(), kOpenedAt + 1);
        Rename("Hotbird");
        ASSERT_TRUE(door_.Undo());
        path = writer.JournalPath();
        door_.RemoveListener(writer);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    JournalContents journal;
    ASSERT_EQ(ReadJournal({reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())}, journal),
              JournalReadResult::Read);
    EXPECT_EQ(journal.entries.size(), 2u);
}

// Files of this process may grow to `limit` bytes at most while it lives: a
// full disk, as far as the writer can tell.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

TEST_F(JournalWriterTest, AnAppendTheDiskRefusesIsReportedCutAwayAndWrittenLaterWithoutAGap)
{
    Rename("Hotbird");
    writer_.Flush();
    const qint64 whole = QFileInfo(writer_.JournalPath()).size();
    {
        // Room for a part of the next entry only.
        const FileSizeLimit full(static_cast<rlim_t>(whole + 10));
        Rename("Orbit");
        writer_.Flush();
        EXPECT_FALSE(writer_.Problem().isEmpty());
        EXPECT_EQ(QFileInfo(writer_.JournalPath()).size(), whole);
    }
    ASSERT_TRUE(door_.Undo());
    const JournalContents journal = ReadBack();
    using enum JournalEntryType;
    EXPECT_EQ(Types(journal), (std::vector{Step, Step, Undo}));
    EXPECT_EQ(Replayed(journal), Image());
}

TEST_F(JournalWriterTest, AFolderThatCannotBeWrittenIsReportedAndTheJournalIsWrittenWholeOnceItCanBe)
{
    // A file where the state folder should be: it cannot be made.
    const testing::TemporaryStateHome blocked;
    const QString folder = KorvexStateFolder();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JournalWriter writer(folder);
    door_.AddListener(writer);

    writer.Start(imagePath_, Image(), kOpenedAt);
    Rename("Hotbird");
    writer.Flush();
    EXPECT_TRUE(writer.Problem().startsWith(QStringLiteral("Changes are not being kept against a crash: ")))
        << writer.Problem().toStdString();
    ASSERT_TRUE(door_.Undo());
    writer.Flush();
    EXPECT_FALSE(writer.Problem().isEmpty());

    // Once the folder can be made, the next change brings the journal whole.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(door_.Redo());
    writer.Flush();
    EXPECT_EQ(writer.Problem(), QString());
    QFile file(writer.JournalPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    JournalContents journal;
    ASSERT_EQ(ReadJournal({reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size())}, journal),
              JournalReadResult::Read);
    EXPECT_EQ(journal.entries.size(), 3u);
    EXPECT_EQ(Replayed(journal), Image());
    // Made for its owner alone: it holds whole images.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    door_.RemoveListener(writer);
}

} // namespace
} // namespace korvex
