#include "db/RangeReplay.h"

#include "db/WriteGuard.h"
#include "db/WriteInvariant.h"

#include <algorithm>
#include <vector>

namespace korvex {
namespace {

// Every span of bytes some writer may change in the image as the guard found
// it, sorted by start and merged where they touch.
std::vector<ByteSpan> WritableBytes(const FlashImage& image, const ChannelDatabase& db, const WriteGuard& guard)
{
    std::vector<ByteSpan> spans;
    const auto take = [&](const auto& records) {
        for (const auto& record : records)
            if (IsWritable(image, record))
                for (const ByteSpan& span : OwnedByEdit(image, record))
                    spans.push_back(span);
    };
    take(db.Sats());
    take(db.Tps());
    take(db.AllProgs());
    for (const BlockId id : {BlockId::Satellites, BlockId::Transponders, BlockId::TvPrograms, BlockId::RadioPrograms})
        if (guard.TableRefusal(id).empty())
            for (const ByteSpan& span : OwnedByArranging(image, id))
                spans.push_back(span);
    std::ranges::sort(spans, {}, &ByteSpan::begin);
    std::vector<ByteSpan> merged;
    for (const ByteSpan& span : spans) {
        if (!merged.empty() && span.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    return merged;
}

bool Covered(const std::vector<ByteSpan>& writable, std::uint64_t at)
{
    const auto after = std::ranges::upper_bound(writable, at, {}, &ByteSpan::begin);
    return after != writable.begin() && at < std::prev(after)->end;
}

} // namespace

std::string ReplayRanges(FlashImage& image, const ChannelDatabase& db, std::span<const ImageHistory::Range> ranges)
{
    const WriteGuard* guard = GuardOf(image);
    if (!guard)
        return std::string(kNotLoadedText);
    for (const ImageHistory::Range& range : ranges) {
        const std::uint64_t end = std::uint64_t{range.offset} + range.before.size();
        if (range.before.size() != range.after.size() || end > image.bytes.size())
            return "a change lies outside the image";
        if (!std::equal(range.before.begin(), range.before.end(), image.bytes.begin() + range.offset))
            return "the image does not hold what a change found there";
    }
    const std::vector<ByteSpan> writable = WritableBytes(image, db, *guard);
    for (const ImageHistory::Range& range : ranges)
        for (std::size_t i = 0; i < range.before.size(); ++i)
            if (range.before[i] != range.after[i] && !Covered(writable, range.offset + i))
                return "a change writes byte " + std::to_string(range.offset + i) + ", which no edit may write";

    const std::vector<std::uint8_t> before(image.bytes.begin(), image.bytes.end());
    std::vector<ByteSpan> owned;
    for (const ImageHistory::Range& range : ranges) {
        std::ranges::copy(range.after, image.bytes.begin() + range.offset);
        owned.push_back({range.offset, range.offset + range.after.size()});
    }
    // A table's entry count the step changed is the arrangement's whole
    // count, as a delete owns it.
    for (const BlockId id : {BlockId::Satellites, BlockId::Transponders, BlockId::TvPrograms, BlockId::RadioPrograms}) {
        const FoundBlock& block = guard->LoadedLandmarks().blocks[static_cast<std::size_t>(id)];
        const ByteSpan count{std::uint64_t{block.offset} + 8, std::uint64_t{block.offset} + 12};
        if (block.Found() && std::ranges::any_of(owned, [&](const ByteSpan& span) { return span.Overlaps(count); }))
            owned.push_back(count);
    }
    // The layout and the four blocks found as the load found them (a table's
    // entry count aside, when the step rewrote it).
    if (std::string breach = InvariantBreach(image, before, guard->LoadedLandmarks(), owned); !breach.empty()) {
        std::ranges::copy(before, image.bytes.begin());
        return std::string(kStructureChangedText);
    }
    return {};
}

} // namespace korvex
