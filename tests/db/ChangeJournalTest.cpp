#include "db/ChangeJournal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

// Big-endian numbers and a frame around a payload, for entries the encoder
// would never make.
void Put(std::vector<std::uint8_t>& bytes, std::uint64_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> frame;
    Put(frame, payload.size(), 4);
    Put(frame, JournalChecksum(payload), 4);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// An entry's payload: type, kind 0, time 0, no label, then the range count
// and whatever follows it.
std::vector<std::uint8_t> EntryPayload(std::uint8_t type, std::uint32_t rangeCount, std::vector<std::uint8_t> rest)
{
    std::vector<std::uint8_t> payload{type, 0};
    Put(payload, 0, 8);
    Put(payload, 0, 2);
    Put(payload, rangeCount, 4);
    payload.insert(payload.end(), rest.begin(), rest.end());
    return payload;
}

// One range: offset, length, `length` bytes before and after.
std::vector<std::uint8_t> RangeBytes(std::uint32_t offset, std::uint32_t length)
{
    std::vector<std::uint8_t> range;
    Put(range, offset, 4);
    Put(range, length, 4);
    range.resize(range.size() + 2 * std::size_t{length}, 0xA5);
    return range;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(ChangeJournalTest, ADamagedJournalIsReadUpToItsDamageOrNotAtAll)
{
    const std::vector<std::uint8_t> head = EncodeJournalHead(SmallHead());
    const std::vector<std::uint8_t> entry = EncodeJournalEntry(RenameStep());
    std::vector<std::uint8_t> flipped = head;
    flipped[40] ^= 0x80;
    std::vector<std::uint8_t> flippedLabel = Concatenated({head, entry, entry});
    flippedLabel[head.size() + 8 + 12] ^= 0x20;
    const std::vector<std::uint8_t> magic(kJournalMagic.begin(), kJournalMagic.end());
    // Frames whose checksums hold but whose entries do not hold together.
    const auto afterOneEntry = [&](const std::vector<std::uint8_t>& payload) {
        return Concatenated({head, entry, Framed(payload), entry});
    };
    const std::size_t step = static_cast<std::size_t>(JournalEntryType::Step);
    const std::size_t undo = static_cast<std::size_t>(JournalEntryType::Undo);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        JournalReadResult expected;
        std::size_t entries = 0;
    } cases[] = {
        {"empty", {}, JournalReadResult::NotAJournal},
        {"an image", std::vector<std::uint8_t>(4096, 0xFF), JournalReadResult::NotAJournal},
        {"random bytes", RandomBytes(4096, 1), JournalReadResult::NotAJournal},
        {"the magic alone", magic, JournalReadResult::DamagedHead},
        {"the magic then random bytes", Concatenated({magic, RandomBytes(4096, 2)}), JournalReadResult::DamagedHead},
        {"a head cut short", {head.begin(), head.end() - 1}, JournalReadResult::DamagedHead},
        {"a head with a flipped bit", flipped, JournalReadResult::DamagedHead},
        {"a head then random bytes", Concatenated({head, RandomBytes(4096, 3)}), JournalReadResult::Read},
        {"a flipped byte in the first entry's label", flippedLabel, JournalReadResult::Read},
        {"an entry of an unknown type", afterOneEntry(EntryPayload(4, 0, {})), JournalReadResult::Read, 1},
        {"a step of no range", afterOneEntry(EntryPayload(step, 0, {})), JournalReadResult::Read, 1},
        {"an undo with a range", afterOneEntry(EntryPayload(undo, 1, RangeBytes(0, 1))), JournalReadResult::Read, 1},
        {"a range of no bytes", afterOneEntry(EntryPayload(step, 1, RangeBytes(0, 0))), JournalReadResult::Read, 1},
        {"a range past the largest image", afterOneEntry(EntryPayload(step, 1, RangeBytes(0x0FFFFF, 2))),
         JournalReadResult::Read, 1},
        {"more ranges counted than held", afterOneEntry(EntryPayload(step, 0xFFFFFFFF, RangeBytes(0, 1))),
         JournalReadResult::Read, 1},
        {"bytes left over after the ranges", afterOneEntry(EntryPayload(step, 1, Concatenated({RangeBytes(0, 1), {0}}))),
         JournalReadResult::Read, 1},
    };
    for (const auto& c : cases) {
        JournalContents contents;
        ASSERT_EQ(ReadJournal(c.bytes, contents), c.expected) << c.what;
        if (c.expected != JournalReadResult::Read)
            continue;
        EXPECT_EQ(contents.head.image, SmallHead().image) << c.what;
        EXPECT_EQ(contents.entries.size(), c.entries) << c.what;
        // Nothing after the damage is read, whole as it may be.
        EXPECT_EQ(contents.tornBytes, c.bytes.size() - head.size() - c.entries * entry.size()) << c.what;
    }
}

TEST(ChangeJournalTest, EntriesAreReadWhateverImageTheHeadHolds)
{
    // Whether a step fits the image it is played over is for whoever plays
    // it: the reader keeps ranges past the end of a smaller image as written.
    JournalHead small = SmallHead();
    small.image.resize(16);
    const std::vector<std::uint8_t> bytes = Concatenated({EncodeJournalHead(small), EncodeJournalEntry(RenameStep())});
    JournalContents contents;
    ASSERT_EQ(ReadJournal(bytes, contents), JournalReadResult::Read);
    EXPECT_EQ(contents.head.image.size(), 16u);
    ASSERT_EQ(contents.entries.size(), 1u);
    EXPECT_EQ(contents.entries[0].ranges[1].offset, 0x0FFFu);
}

} // namespace
} // namespace korvex
