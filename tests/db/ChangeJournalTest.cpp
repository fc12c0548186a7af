#include "db/ChangeJournal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvex {
namespace {

std::vector<std::uint8_t> Concatenated(std::vector<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

JournalHead SmallHead()
{
    return {1'765'000'000'000, "/home/user/lists/KV2930 ü.bin", std::vector<std::uint8_t>(4096, 0xFF)};
}

JournalEntry RenameStep()
{
    return {JournalEntryType::Step, 2, 1'765'000'001'000, "Rename",
            {{0x10, {1, 2, 3}, {4, 5, 6}}, {0x0FFF, {7}, {8}}}};
}

TEST(ChangeJournalTest, ReadsBackTheHeadAndEveryEntryAsWritten)
{
    const JournalEntry undo{JournalEntryType::Undo, 3, 1'765'000'002'000, "Rename", {}};
    const std::vector<std::uint8_t> bytes =
        Concatenated({EncodeJournalHead(SmallHead()), EncodeJournalEntry(RenameStep()), EncodeJournalEntry(undo)});

    JournalContents contents;
    ASSERT_EQ(ReadJournal(bytes, contents), JournalReadResult::Read);
    EXPECT_EQ(contents.head.imagePath, SmallHead().imagePath);
    EXPECT_EQ(contents.head.openedAtMs, SmallHead().openedAtMs);
    EXPECT_EQ(contents.head.image, SmallHead().image);
    ASSERT_EQ(contents.entries.size(), 2u);
    const JournalEntry& step = contents.entries[0];
    EXPECT_EQ(step.type, JournalEntryType::Step);
    EXPECT_EQ(step.kind, 2);
    EXPECT_EQ(step.label, "Rename");
    ASSERT_EQ(step.ranges.size(), 2u);
    EXPECT_EQ(step.ranges[1].offset, 0x0FFFu);
    EXPECT_EQ(step.ranges[0].after, (std::vector<std::uint8_t>{4, 5, 6}));
    EXPECT_EQ(contents.entries[1].type, JournalEntryType::Undo);
    EXPECT_EQ(contents.tornBytes, 0u);
}

TEST(ChangeJournalTest, AnEntryCutShortOrAlteredEndsTheReadingAndEveryWholeOneBeforeItIsKept)
{
    const std::vector<std::uint8_t> head = EncodeJournalHead(SmallHead());
    const std::vector<std::uint8_t> entry = EncodeJournalEntry(RenameStep());
    const std::vector<std::uint8_t> whole = Concatenated({head, entry, entry});
    for (std::size_t cut = head.size(); cut < whole.size(); ++cut) {
        std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        JournalContents contents;
        ASSERT_EQ(ReadJournal(bytes, contents), JournalReadResult::Read) << cut;
        const std::size_t wholeEntries = (cut - head.size()) / entry.size();
        EXPECT_EQ(contents.entries.size(), wholeEntries) << cut;
        EXPECT_EQ(contents.tornBytes, cut - head.size() - wholeEntries * entry.size()) << cut;
    }
    std::vector<std::uint8_t> flipped = whole;
    flipped[head.size() + entry.size() + 20] ^= 0x01;
    JournalContents contents;
    ASSERT_EQ(ReadJournal(flipped, contents), JournalReadResult::Read);
    EXPECT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.tornBytes, entry.size());
}

TEST(ChangeJournalTest, AFileWithoutTheMagicOrWithADamagedHeadIsNotRead)
{
    const std::vector<std::uint8_t> head = EncodeJournalHead(SmallHead());
    std::vector<std::uint8_t> flipped = head;
    flipped[40] ^= 0x80;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        JournalReadResult expected;
    } cases[] = {
        {"empty", {}, JournalReadResult::NotAJournal},
        {"an image", std::vector<std::uint8_t>(4096, 0xFF), JournalReadResult::NotAJournal},
        {"the magic alone", {kJournalMagic.begin(), kJournalMagic.end()}, JournalReadResult::DamagedHead},
        {"a head cut short", {head.begin(), head.end() - 1}, JournalReadResult::DamagedHead},
        {"a head with a flipped bit", flipped, JournalReadResult::DamagedHead},
    };
    for (const auto& c : cases) {
        JournalContents contents;
        EXPECT_EQ(ReadJournal(c.bytes, contents), c.expected) << c.what;
    }
}

} // namespace
} // namespace korvex
