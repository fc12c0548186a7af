// The one rule for read-only records in a change of many records: refused
// naming the first, or left out and listed; and the plans that follow it
// (the transponder update's Writable() is tested beside the update).

#include "db/CarryOver.h"
#include "db/CleanUp.h"
#include "db/ReadOnlyRecords.h"
#include "db/WriteGuard.h"
#include "tests/support/LoadedImage.h"
#include "tests/support/OverlapImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

using testing::LoadedImage;
using testing::OverlapImages;

TEST(ReadOnlyRecords, RefusingNamesTheFirstRecordAndCountsTheOthersSkippingRefusesNothing)
{
    const SkippedRecord tv3{"TV program 3", "This record overlaps another record and cannot be changed safely."};
    const SkippedRecord tp1{"transponder 1 (row 1)", "This record overlaps the image's signature and cannot be changed safely."};
    struct Case {
        std::vector<SkippedRecord> skipped;
        ReadOnlyChoice choice;
        std::string refusal;
    };
    const Case cases[] = {
        {{}, ReadOnlyChoice::Refuse, ""},
        {{}, ReadOnlyChoice::Skip, ""},
        {{tv3}, ReadOnlyChoice::Skip, ""},
        {{tv3, tp1}, ReadOnlyChoice::Skip, ""},
        {{tv3}, ReadOnlyChoice::Refuse,
         "TV program 3 cannot change: This record overlaps another record and cannot be changed safely."},
        {{tp1, tv3}, ReadOnlyChoice::Refuse,
         "transponder 1 (row 1) cannot change: This record overlaps the image's signature and cannot be changed "
         "safely. (and 1 more read-only record)"},
        {{tv3, tp1, tv3}, ReadOnlyChoice::Refuse,
         "TV program 3 cannot change: This record overlaps another record and cannot be changed safely. (and 2 "
         "more read-only records)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(ReadOnlyRefusal(c.skipped, c.choice), c.refusal);
    }
}

TEST(ReadOnlyRecords, WritableItemsKeepTheOrderOfThoseWithoutAReason)
{
    const std::vector<std::string> reasons{"", "read-only", "", "", "read-only"};
    std::vector<int> items{0, 1, 2, 3, 4};
    EXPECT_EQ(WritableItems(items, [&](int k) { return reasons[static_cast<std::size_t>(k)]; }),
              (std::vector<int>{0, 2, 3}));
}

// Every program of the overlap images is in no favourite group; the last TV
// program is read-only. A clean-up of the programs in no group leaves that
// one, with the guard's reason, and deletes every other.
TEST(ReadOnlyRecords, ACleanUpLeavesTheReadOnlyRecordAndDeletesTheRest)
{
    for (const auto& overlap : OverlapImages()) {
        SCOPED_TRACE(overlap.description);
        LoadedImage loaded(overlap.built);
        ASSERT_TRUE(loaded.loaded);
        const std::uint32_t last = loaded.db->numTv - 1;
        const std::uint32_t radio = loaded.db->numRadio;
        CleanUpChoices choices;
        choices.kinds = {false, false, false, true, false};
        const CleanUpPlan plan = PlanCleanUp(*loaded.image, *loaded.db, AnalyseCleanUp(*loaded.db), choices);
        EXPECT_EQ(plan.refusal, "");
        EXPECT_EQ(plan.going[2], last);
        EXPECT_EQ(plan.going[3], radio);
        const std::vector<SkippedRecord> skipped = plan.Skipped();
        ASSERT_EQ(skipped.size(), 1u);
        EXPECT_EQ(skipped[0], (SkippedRecord{"TV program " + std::to_string(last), std::string(overlap.reason)}));
        EXPECT_NE(ReadOnlyRefusal(skipped, ReadOnlyChoice::Refuse), "");

        const std::uint32_t readOnlyEntry = loaded.db->tvProgs[last].entryWord;
        ASSERT_TRUE(ApplyCleanUp(*loaded.image, *loaded.db, plan).done);
        ASSERT_EQ(loaded.db->numTv, 1u);
        EXPECT_EQ(loaded.db->tvProgs[0].entryWord, readOnlyEntry);
        EXPECT_EQ(loaded.db->numRadio, 0u);
    }
}

// TV program 1 is read-only: one more TV entry points 2 bytes into its
// record. The earlier list is the same image with program 1 in favourite
// group 1: carrying it over would write that entry's flag byte, which is left
// out and listed; nothing else changes.
TEST(ReadOnlyRecords, ACarryOverLeavesOutTheFlagsOfAReadOnlyProgram)
{
    testing::BuiltImage built = testing::GuardBaseImage(1).Build();
    const std::uint32_t count = static_cast<std::uint32_t>(built.recordOffsets[2].size());
    testing::PutHeader(built.bytes, built.HeaderOffset(BlockId::TvPrograms), BlockId::TvPrograms, count + 1);
    testing::PutEntry(built.bytes, built.EntryOffset(BlockId::TvPrograms, count), 0x7F,
                      built.RecordOffset(BlockId::TvPrograms, 1) + 2);
    testing::BuiltImage grouped = built;
    testing::PutEntry(grouped.bytes, grouped.EntryOffset(BlockId::TvPrograms, 1), 0x7D,
                      built.RecordOffset(BlockId::TvPrograms, 1));
    LoadedImage current(built), earlier(grouped);
    ASSERT_TRUE(current.loaded && earlier.loaded);
    const CarryOverPlan plan = PlanCarryOver(*current.image, *current.db, *earlier.db,
                                             MatchChannels(*earlier.db, *current.db), CarryOverChoices{});
    EXPECT_EQ(plan.refusal, "");
    EXPECT_FALSE(plan.Changes());
    EXPECT_EQ(plan.Skipped(),
              (std::vector<SkippedRecord>{{"TV program 1 (favourites and lock)", std::string(kOverlapsRecordText)}}));
}

} // namespace
} // namespace korvex
