#pragma once
// Program entries that point at one record. The list shows a record once for
// each entry that points at it, so a change written into the record shows in
// every one of them: renaming one program of three that share a record
// renames all three in the list. Reports count what the list shows and say
// which entries are one record.

#include "db/Arrange.h"
#include "db/ChannelDatabase.h"

#include <span>
#include <vector>

namespace korvex {

struct ShownChange {
    // Every held entry, of either program table, that points at a changed
    // record: the changed entries and those that share their records; TV
    // before radio, each by position.
    std::vector<ProgramEntry> shown;
    // Each changed record that more than one entry points at: those entries,
    // in the same order; the groups in the order of their first entry.
    std::vector<std::vector<ProgramEntry>> sharedRecords;
};

// What the list shows change when the records behind `changed` (entries of
// `db`'s program tables) change. An entry the database does not hold is left
// out.
ShownChange EntriesShowingChange(const ChannelDatabase& db, std::span<const ProgramEntry> changed);

} // namespace korvex
