#include "db/ReadOnlyRecords.h"

#include "db/CountedNoun.h"

#include <array>

namespace korvex {

std::string ReadOnlyRefusal(std::span<const SkippedRecord> skipped, ReadOnlyChoice choice)
{
    if (choice == ReadOnlyChoice::Skip || skipped.empty())
        return {};
    std::string text = skipped.front().what + " cannot change: " + skipped.front().reason;
    if (skipped.size() > 1)
        text += " (and " + CountedNoun(skipped.size() - 1, "more read-only record", "more read-only records") + ")";
    return text;
}

std::string RecordWord(BlockId table)
{
    return kRecordNouns[static_cast<std::size_t>(table) % kRecordNouns.size()].one;
}

} // namespace korvex
