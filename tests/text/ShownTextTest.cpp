// The words the window and korvex-cli share: what a deletion removed and
// kept, and the comparison's counts, each naming no count of zero.

#include "text/ShownText.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

ChangeOutcome Removed(std::array<std::uint32_t, 4> removed, std::uint32_t keptTps = 0, std::uint32_t keptProgs = 0)
{
    ChangeOutcome outcome = ChangeOutcome::Written();
    outcome.removed = removed;
    outcome.keptTransponders = keptTps;
    outcome.keptPrograms = keptProgs;
    return outcome;
}

TEST(ShownText, ADeletionNamesWhatWentAndWhatWasKeptAndNoZeroCount)
{
    struct Case {
        ChangeOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {Removed({0, 0, 0, 0}), ""},
        {Removed({0, 0, 2, 0}), "2 TV programs"},
        {Removed({0, 0, 0, 1}), "1 radio program"},
        {Removed({0, 1, 2, 0}), "1 transponder and 2 TV programs"},
        {Removed({1, 2, 3, 1}), "1 satellite, 2 transponders, 3 TV programs and 1 radio program"},
        {Removed({0, 1, 0, 0}, 0, 2),
         "1 transponder; kept 2 programs that another satellite or transponder with the same ID still claims"},
        {Removed({1, 0, 0, 0}, 1, 1),
         "1 satellite; kept 1 transponder and 1 program that another satellite or transponder with the same ID "
         "still claims"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeletionText(c.outcome, CountText).toStdString(), c.text);
}

TEST(ShownText, TheComparisonCountsNameNoZeroCount)
{
    EXPECT_EQ(ComparisonCountsText(0, 0, 0, 0, CountText).toStdString(), "no differences");
    EXPECT_EQ(ComparisonCountsText(0, 2, 1, 3, CountText).toStdString(), "2 gone, 1 moved, 3 changed");
    EXPECT_EQ(ComparisonCountsText(1, 1, 2, 1, CountText).toStdString(), "1 new, 1 gone, 2 moved, 1 changed");
    EXPECT_EQ(ComparisonCountsText(0, 0, 0, 6, CountText).toStdString(), "6 changed");
    EXPECT_EQ(MovedText(QStringLiteral("3"), QStringLiteral("1")).toStdString(), "moved from 3 to 1");
}

} // namespace
} // namespace korvex
