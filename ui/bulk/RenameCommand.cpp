#include "ui/bulk/RenameCommand.h"

#include "app/OpenImage.h"
#include "app/ProgramState.h"
#include "codepage/RenamePlan.h"
#include "db/SharedRecords.h"
#include "text/ShownText.h"
#include "ui/list/HistoryStep.h"
#include "ui/list/RecordNames.h"
#include "ui/list/ListSelection.h"
#include "ui/bulk/RenamePreview.h"

namespace korvex {

RenameCommand::RenameCommand(ProgramState& state, OpenImage& document, HistoryStep& step, QWidget* window,
                             ListSelection& list)
    : state_(state), document_(document), step_(step), window_(window), list_(list), arranger_(state)
{
}

QString RenameCommand::Refusal() const
{
    if (!document_.IsLoaded())
        return QStringLiteral("Open an image first.");
    if (const QString readOnly = document_.ChangeRefusal(); !readOnly.isEmpty())
        return readOnly;
    if (!arranger_.ListsPrograms())
        return QStringLiteral("Renaming works on programs: choose AllPrograms or a transponder.");
    if (!list_.AnyRecordShown())
        return QStringLiteral("The list shows no programs.");
    return {};
}

std::vector<ProgramEntry> RenameCommand::Programs() const
{
    return arranger_.ProgramsOf(list_.RowsOrAllShown());
}

void RenameCommand::Run()
{
    if (!Refusal().isEmpty() || step_.Refuses())
        return;
    const std::vector<ProgramEntry> programs = Programs();
    const NameCharset charset = state_.nameCharset().charset;
    RenamePreview preview(window_, state_.database(), [&](const RenameRule& rule) {
        return PlanRename(state_.image(), state_.database(), programs, rule, charset);
    });
    if (preview.DoModal() != QDialog::Accepted)
        return;
    Apply(preview.Plan());
}

void RenameCommand::Apply(const RenamePlan& plan)
{
    if (!plan.refusal.empty() || plan.renamed == 0)
        return;
    // Said of the list as it stands before the rename, which leaves every
    // entry where it is.
    std::vector<ProgramEntry> renamed;
    for (const ProgramRename& rename : plan.Renames())
        renamed.push_back(rename.program);
    const RecordNames numbers(state_.database(), state_.nameCharset().charset);
    const QString shared = SharedRecordsText(
        EntriesShowingChange(state_.database(), renamed),
        [&](const ProgramEntry& entry) { return numbers.ProgramText(entry.table, entry.position); }, GroupedCountText);
    step_.Run(
        ImageChangeKind::ListCommand, QStringLiteral("Rename"),
        [&] { return RenamePrograms(state_.image(), state_.database(), plan.Renames()); },
        [&](const ChangeOutcome&) {
            QString status = QStringLiteral("Renamed %1").arg(GroupedCountText(plan.renamed, "program", "programs"));
            if (plan.leftUnchanged > 0)
                status += QStringLiteral("; %1 left unchanged").arg(GroupedNumber(plan.leftUnchanged));
            if (plan.readOnly > 0)
                status += QStringLiteral("; %1 read-only, not written").arg(GroupedNumber(plan.readOnly));
            // A renamed record that other entries share renames them too.
            if (!shared.isEmpty())
                status += QStringLiteral("; ") + shared;
            return status + QLatin1Char('.');
        });
}

} // namespace korvex
