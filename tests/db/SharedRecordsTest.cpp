// Which entries of the list show a change written into records: the changed
// entries and every other entry, of either program table, that points at one
// of their records.

#include "db/SharedRecords.h"
#include "samples/ImageBuilder.h"
#include "tests/support/LoadedImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace korvex {

bool operator==(const ProgramEntry& a, const ProgramEntry& b) { return a.table == b.table && a.position == b.position; }
void PrintTo(const ProgramEntry& entry, std::ostream* os)
{
    *os << (entry.table == ProgTable::Tv ? "tv " : "radio ") << entry.position;
}

namespace {

constexpr ProgTable kTv = ProgTable::Tv;
constexpr ProgTable kRadio = ProgTable::Radio;

TEST(SharedRecords, AChangeShowsInEveryEntryOfItsRecord)
{
    // Five TV and two radio records; TV entries 1 and 3 and radio entry 1
    // point at TV record 0, TV entry 4 at TV record 2.
    testing::ImageBuilder builder(1);
    builder.AddSat({.satId = 1}).AddTp({.tpId = 10, .satId = 1, .frequency = 11000});
    for (int k = 0; k < 5; ++k)
        builder.AddTv({.satId = 1, .tpId = 10, .serviceId = static_cast<std::uint16_t>(k), .videoPid = 1});
    for (int k = 0; k < 2; ++k)
        builder.AddRadio({.satId = 1, .tpId = 10, .serviceId = static_cast<std::uint16_t>(10 + k)});
    testing::BuiltImage built = builder.Build();
    const auto point = [&](BlockId table, std::uint32_t entry, std::uint32_t tvRecord) {
        testing::PutEntry(built.bytes, built.EntryOffset(table, entry), 0xFF,
                          built.RecordOffset(BlockId::TvPrograms, tvRecord));
    };
    point(BlockId::TvPrograms, 1, 0);
    point(BlockId::TvPrograms, 3, 0);
    point(BlockId::RadioPrograms, 1, 0);
    point(BlockId::TvPrograms, 4, 2);
    testing::LoadedImage loaded(built);
    ASSERT_TRUE(loaded.loaded);

    using Entries = std::vector<ProgramEntry>;
    struct Case {
        const char* description;
        Entries changed;
        Entries shown;
        std::vector<Entries> shared;
    };
    const Case cases[] = {
        {"a record of one entry", {{kRadio, 0}}, {{kRadio, 0}}, {}},
        {"a record of four entries, one changed",
         {{kTv, 3}},
         {{kTv, 0}, {kTv, 1}, {kTv, 3}, {kRadio, 1}},
         {{{kTv, 0}, {kTv, 1}, {kTv, 3}, {kRadio, 1}}}},
        {"two shared records and a single one",
         {{kTv, 4}, {kRadio, 1}, {kRadio, 0}, {kTv, 0}},
         {{kTv, 0}, {kTv, 1}, {kTv, 2}, {kTv, 3}, {kTv, 4}, {kRadio, 0}, {kRadio, 1}},
         {{{kTv, 0}, {kTv, 1}, {kTv, 3}, {kRadio, 1}}, {{kTv, 2}, {kTv, 4}}}},
        {"an entry the database does not hold", {{kTv, 9}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const ShownChange change = EntriesShowingChange(*loaded.db, c.changed);
        EXPECT_EQ(change.shown, c.shown);
        EXPECT_EQ(change.sharedRecords, c.shared);
    }
}

} // namespace
} // namespace korvex
