#include "codepage/RenamePlan.h"

#include "db/WriteGuard.h"

namespace korvex {

std::vector<ProgramRename> RenamePlan::Renames() const
{
    std::vector<ProgramRename> renames;
    renames.reserve(renamed);
    for (const Row& row : rows)
        if (row.Writes())
            renames.push_back({row.program, row.rename.bytes});
    return renames;
}

std::vector<SkippedRecord> RenamePlan::Skipped() const
{
    std::vector<SkippedRecord> skipped;
    for (const Row& row : rows)
        if (!row.readOnly.empty())
            skipped.push_back({RecordWord(BlockOf(row.program.table)) + " " + std::to_string(row.program.position),
                               row.readOnly});
    return skipped;
}

RenamePlan PlanRename(const FlashImage& image, const ChannelDatabase& db, std::span<const ProgramEntry> programs,
                      const RenameRule& rule, const NameCharset& charset)
{
    RenamePlan plan;
    const NameRenamer renamer(rule, charset, kNameBytes);
    plan.refusal = renamer.Problem().toStdString();
    plan.rows.reserve(programs.size());
    for (const ProgramEntry& program : programs) {
        const ProgRecord* prog = HeldProgram(db, program);
        if (!prog)
            continue;
        RenamePlan::Row& row = plan.rows.emplace_back(RenamePlan::Row{program, renamer.Rename(NameView(prog->progName)), {}});
        if (row.rename.Changes())
            row.readOnly = std::string(WriteRefusal(image, *prog));
        if (!row.readOnly.empty()) {
            ++plan.readOnly;
            continue;
        }
        switch (row.rename.result) {
        case RenameResult::NotMatched: ++plan.notMatched; break;
        case RenameResult::Cut: ++plan.cut; [[fallthrough]];
        case RenameResult::Renamed: ++plan.renamed; break;
        case RenameResult::TooLong:
        case RenameResult::Unstorable:
        case RenameResult::Unreadable: ++plan.leftUnchanged; break;
        }
    }
    return plan;
}

} // namespace korvex
