#include "db/SharedRecords.h"

#include "db/FlashImage.h"
#include "db/Rename.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace korvex {
namespace {

auto Key(const ProgramEntry& entry) { return std::tuple(IndexOf(entry.table), entry.position); }

} // namespace

ShownChange EntriesShowingChange(const ChannelDatabase& db, std::span<const ProgramEntry> changed)
{
    std::set<std::uint32_t> records;
    for (const ProgramEntry& entry : changed)
        if (const ProgRecord* prog = HeldProgram(db, entry))
            records.insert(RecordOffsetOf(prog->entryWord));

    // Every entry of the changed records, TV before radio, each by position.
    std::map<std::uint32_t, std::vector<ProgramEntry>> entriesOf;
    ShownChange change;
    for (const ProgTable table : {ProgTable::Tv, ProgTable::Radio})
        for (const ProgRecord& prog : db.Progs(table))
            if (const std::uint32_t at = RecordOffsetOf(prog.entryWord); records.contains(at)) {
                const ProgramEntry entry{table, prog.tableIndex};
                change.shown.push_back(entry);
                entriesOf[at].push_back(entry);
            }
    for (auto& [record, entries] : entriesOf)
        if (entries.size() > 1)
            change.sharedRecords.push_back(std::move(entries));
    std::ranges::sort(change.sharedRecords, {}, [](const std::vector<ProgramEntry>& group) { return Key(group.front()); });
    return change;
}

} // namespace korvex
