#include "db/SharedRecords.h"

#include "db/FlashImage.h"
#include "db/Rename.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace korvex {
namespace {

auto Key(const ProgramEntry& entry) { return std::tuple(IndexOf(entry.table), entry.position); }

} // namespace

ShownChange EntriesShowingChange(const ChannelDatabase& db, std::span<const ProgramEntry> changed)
{
    // Sorted vectors rather than trees: the changed records may be every
    // record of the image.
    std::vector<std::uint32_t> records;
    records.reserve(changed.size());
    for (const ProgramEntry& entry : changed)
        if (const ProgRecord* prog = HeldProgram(db, entry))
            records.push_back(RecordOffsetOf(prog->entryWord));
    std::ranges::sort(records);
    records.erase(std::unique(records.begin(), records.end()), records.end());

    // Every entry of the changed records, TV before radio, each by position,
    // with the record it points at.
    std::vector<std::pair<std::uint32_t, ProgramEntry>> entriesOf;
    ShownChange change;
    for (const ProgTable table : {ProgTable::Tv, ProgTable::Radio})
        for (const ProgRecord& prog : db.Progs(table))
            if (const std::uint32_t at = RecordOffsetOf(prog.entryWord); std::ranges::binary_search(records, at)) {
                const ProgramEntry entry{table, prog.tableIndex};
                change.shown.push_back(entry);
                entriesOf.emplace_back(at, entry);
            }
    // By record, each record's entries kept in the order above.
    std::ranges::stable_sort(entriesOf, {}, [](const auto& placed) { return placed.first; });
    for (std::size_t first = 0; first < entriesOf.size();) {
        std::size_t next = first + 1;
        while (next < entriesOf.size() && entriesOf[next].first == entriesOf[first].first)
            ++next;
        if (next - first > 1) {
            std::vector<ProgramEntry>& group = change.sharedRecords.emplace_back();
            for (std::size_t k = first; k < next; ++k)
                group.push_back(entriesOf[k].second);
        }
        first = next;
    }
    std::ranges::sort(change.sharedRecords, {}, [](const std::vector<ProgramEntry>& group) { return Key(group.front()); });
    return change;
}

} // namespace korvex
