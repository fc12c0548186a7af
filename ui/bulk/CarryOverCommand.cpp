#include "ui/bulk/CarryOverCommand.h"

#include "app/EarlierImage.h"
#include "app/ImageFileDialog.h"
#include "app/Messages.h"
#include "app/OpenImage.h"
#include "app/Platform.h"
#include "app/ProgramState.h"
#include "db/CarryOver.h"
#include "db/ChannelMatch.h"
#include "text/ShownText.h"
#include "ui/bulk/CarryOverPreview.h"
#include "ui/list/ChannelListModel.h"
#include "ui/list/HistoryStep.h"

#include <algorithm>
#include <optional>

namespace korvex {

CarryOverCommand::CarryOverCommand(ProgramState& state, Platform& platform, OpenImage& document, HistoryStep& step,
                                   QWidget* window,
                                   std::function<std::size_t(const std::vector<std::uint64_t>&)> selectPrograms)
    : state_(state),
      platform_(platform),
      document_(document),
      step_(step),
      window_(window),
      selectPrograms_(std::move(selectPrograms))
{
}

void CarryOverCommand::Run()
{
    if (!document_.IsLoaded() || step_.Refuses())
        return;
    const std::optional<QString> path = ChooseImageFile(platform_, window_, state_.files());
    if (!path)
        return;
    // The earlier image is read beside the open one and dropped afterwards.
    EarlierImage earlier;
    if (const QString why = LoadEarlierImage(*path, earlier); !why.isEmpty()) {
        ShowWarning(platform_, window_, why);
        return;
    }
    const CharsetChoice& current = state_.nameCharset();
    // Names compare, and are carried, as text, written in the open image's
    // charset.
    const MatchOptions matching = earlier.Matching(current);
    const ChannelMatch match = MatchChannels(*earlier.db, state_.database(), matching);
    CarryOverPreview preview(window_, earlier.fileName, state_.database(), *earlier.db, current.charset,
                             earlier.Names(current), [&](const CarryOverChoices& choices) {
                                 return PlanCarryOver(state_.image(), state_.database(), *earlier.db, match, choices,
                                                      matching.earlierNames);
                             });
    if (preview.DoModal() != QDialog::Accepted)
        return;
    Apply(preview.Plan());
}

void CarryOverCommand::Apply(const CarryOverPlan& plan)
{
    // The unmatched programs by their records' places, which arranging
    // leaves where they are.
    std::vector<std::uint64_t> unmatched;
    std::size_t matched = 0;
    const ChannelDatabase& db = state_.database();
    for (const TableCarryOver& table : plan.tables) {
        matched += table.matchedByService + table.matchedByName;
        const std::span<const ProgRecord> programs = db.Progs(table.table);
        if (!table.deleted.empty())
            continue;
        // Listings name entry positions; the records are in entry order, with
        // a gap wherever the loader skipped an entry.
        for (const ProgramListing& listing : table.unmatched) {
            const auto it = std::lower_bound(programs.begin(), programs.end(), listing.position,
                                             [](const ProgRecord& prog, std::uint32_t at) { return prog.tableIndex < at; });
            if (it != programs.end() && it->tableIndex == listing.position)
                unmatched.push_back(ChannelListModel::ProgramKey(*it));
        }
    }

    step_.Run(
        ImageChangeKind::ListCommand, QStringLiteral("Apply an earlier list"),
        [&] { return ApplyCarryOver(state_.image(), state_.database(), plan); },
        [&](const ChangeOutcome&) {
            const std::size_t selected = selectPrograms_(unmatched);
            const QString matchedText = GroupedNumber(matched);
            if (unmatched.empty())
                return QStringLiteral("Applied the earlier list: %1 programs matched.").arg(matchedText);
            const QString unmatchedText = GroupedNumber(unmatched.size());
            if (selected == unmatched.size())
                return QStringLiteral("Applied the earlier list: %1 programs matched, %2 not matched and selected.")
                    .arg(matchedText, unmatchedText);
            // Under one tab the list of all programs does not show every program.
            return QStringLiteral("Applied the earlier list: %1 programs matched, %2 not matched, %3 of them selected "
                                  "here.")
                .arg(matchedText, unmatchedText, GroupedNumber(selected));
        });
}

} // namespace korvex
