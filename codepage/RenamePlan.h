#pragma once
// What a find-and-replace rule does to the names of the programs chosen: every
// program's name before and after, which are renamed, and which are left as
// they were and why. The window's preview and korvex-cli's report show it, and
// what they show is what is written (RenamePrograms takes its renames).
//
// It lives beside the renaming rules because it reads the names through them;
// it takes the records from db/, so this library stands on both.

#include "codepage/NameRename.h"
#include "db/ReadOnlyRecords.h"
#include "db/Rename.h"

#include <span>
#include <string>
#include <vector>

namespace korvex {

struct RenamePlan {
    struct Row {
        ProgramEntry program;
        NameRename rename;
        // Why a name the rule changes is not written: the record is
        // read-only (db/ReadOnlyRecords); empty otherwise.
        std::string readOnly;

        bool Writes() const { return rename.Changes() && readOnly.empty(); }
    };

    std::vector<Row> rows;  // one for each program, in the order given
    std::string refusal;    // why the rule cannot be used, for people; nothing is renamed then
    std::size_t renamed = 0;        // cut ones included, read-only ones not
    std::size_t readOnly = 0;       // renamed by the rule, but read-only
    std::size_t cut = 0;
    std::size_t leftUnchanged = 0;  // too long, not held by the charset, not readable
    std::size_t notMatched = 0;

    // The names to write, for RenamePrograms: read-only records left out.
    std::vector<ProgramRename> Renames() const;
    // The programs the rule renames whose records are read-only, "TV
    // program 3" with the guard's reason.
    std::vector<SkippedRecord> Skipped() const;
};

// The rule applied to the names of the programs, read in the charset. A
// program the database does not hold is left out. `image` is the one `db`
// was loaded from: it says which records may not be written.
RenamePlan PlanRename(const FlashImage& image, const ChannelDatabase& db, std::span<const ProgramEntry> programs,
                      const RenameRule& rule, const NameCharset& charset);

} // namespace korvex
