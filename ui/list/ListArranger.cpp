#include "ui/list/ListArranger.h"

#include "codepage/Utf16Text.h"
#include "text/ShownText.h"

#include <algorithm>
#include <set>

namespace korvex {
namespace {

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

bool ListArranger::ListsPrograms() const
{
    const ListType type = state_.list().ListType;
    return type == ListType::AllPrograms || type == ListType::TpPrograms;
}

std::optional<ProgTable> ListArranger::ListedTable() const
{
    return state_.list().radioMode == 0 ? ProgTable::Tv : ProgTable::Radio;
}

QString ListArranger::MoveRefusal(bool filtered) const
{
    const ListState& list = state_.list();
    if (list.ListType != ListType::AllPrograms)
        return QStringLiteral("Moving and sorting work in the list of all programs (AllPrograms).");
    if (filtered)
        return QStringLiteral("Clear the find field and show all rows to move or sort: the list shows only some "
                              "programs.");
    const ChannelDatabase& db = state_.database();
    // The TV tab lists the programs with video, the Radio tab those without;
    // the rows must be exactly every entry of one table.
    const auto withoutVideo = static_cast<std::size_t>(
        std::count_if(db.TvProgs().begin(), db.TvProgs().end(), [](const ProgRecord& p) { return p.videoPid == 0; }));
    if (withoutVideo > 0 && list.radioMode == 0)
        return QStringLiteral("The TV tab hides %1 of the TV table that have no video: the rows are not the whole table.")
            .arg(GroupedCountText(withoutVideo, "program", "programs"));
    if (withoutVideo > 0)
        return QStringLiteral("The Radio tab also lists %1 of the TV table without video: the rows are not one table.")
            .arg(GroupedCountText(withoutVideo, "program", "programs"));
    const ProgTable table = *ListedTable();
    if (db.Progs(table).empty())
        return QStringLiteral("There are no programs to move.");
    if (const std::string why = ArrangeRefusal(state_.image(), db, BlockOf(table)); !why.empty())
        return QStringLiteral("Not safe to rearrange: %1.").arg(FromStd(why));
    return {};
}

std::vector<ProgramEntry> ListArranger::ProgramsOf(std::span<const int> rows) const
{
    const ListState& list = state_.list();
    const ChannelDatabase& db = state_.database();
    std::vector<ProgramEntry> programs;
    for (const int row : rows) {
        const std::size_t r = static_cast<std::size_t>(row) % kMaxListRows;
        const ProgRecord* prog = nullptr;
        if (list.ListType == ListType::AllPrograms) {
            const std::span<const ProgRecord> table = db.Progs(list.RowTable[r]);
            if (list.RowMap[r] < table.size())
                prog = &table[list.RowMap[r]];
        } else if (list.ListType == ListType::TpPrograms) {
            if (list.radioMode == 0 && list.RowMap[r] < list.tpTvProgs.size())
                prog = &list.tpTvProgs[list.RowMap[r]];
            else if (list.radioMode != 0 && list.RowMap[r] < list.tpRadioProgs.size())
                prog = &list.tpRadioProgs[list.RowMap[r]];
        }
        if (prog)
            programs.push_back({prog->table, prog->tableIndex});
    }
    return programs;
}

ChangeReport ListArranger::Reorder(ProgTable table, const std::vector<std::uint32_t>& order, const QString& done)
{
    const ChangeOutcome outcome = ReorderPrograms(state_.image(), state_.database(), table, order);
    if (!outcome.done)
        return {false, QStringLiteral("Not moved: %1.").arg(FromStd(outcome.refusal))};
    return {true, done};
}

namespace {

std::vector<std::uint32_t> Positions(const std::vector<ProgramEntry>& programs)
{
    std::vector<std::uint32_t> positions;
    for (const ProgramEntry& p : programs)
        positions.push_back(p.position);
    return positions;
}

} // namespace

ChangeReport ListArranger::MoveByOne(std::span<const int> rows, int step)
{
    if (const QString why = MoveRefusal(false); !why.isEmpty())
        return {false, why};
    const ProgTable table = *ListedTable();
    const auto count = static_cast<std::uint32_t>(state_.database().Progs(table).size());
    const std::vector<std::uint32_t> positions = Positions(ProgramsOf(rows));
    return Reorder(table, OrderMovingByOne(count, positions, step),
                   QStringLiteral("Moved %1 %2.").arg(GroupedCountText(positions.size(), "program", "programs"),
                                                      step < 0 ? QStringLiteral("up") : QStringLiteral("down")));
}

ChangeReport ListArranger::MoveTo(std::span<const int> rows, int programNumber)
{
    if (const QString why = MoveRefusal(false); !why.isEmpty())
        return {false, why};
    const ProgTable table = *ListedTable();
    const auto count = static_cast<std::uint32_t>(state_.database().Progs(table).size());
    const std::vector<std::uint32_t> positions = Positions(ProgramsOf(rows));
    const auto to = static_cast<std::uint32_t>(std::max(programNumber, 1) - 1);
    return Reorder(table, OrderMovingTo(count, positions, to),
                   QStringLiteral("Moved %1 to number %2.")
                       .arg(GroupedCountText(positions.size(), "program", "programs"))
                       .arg(std::min<std::size_t>(to, count - positions.size()) + 1));
}

ChangeReport ListArranger::MoveBefore(std::span<const int> rows, int beforeRow)
{
    const std::set<int> moved(rows.begin(), rows.end());
    int unmovedBefore = 0;
    for (int r = 0; r < beforeRow; ++r)
        unmovedBefore += moved.contains(r) ? 0 : 1;
    return MoveTo(rows, unmovedBefore + 1);
}

ChangeReport ListArranger::Sort(SortKey key)
{
    if (const QString why = MoveRefusal(false); !why.isEmpty())
        return {false, why};
    const ProgTable table = *ListedTable();
    const NameCharset& charset = state_.nameCharset().charset;
    const NameSortKey folded = [&charset](const NameBytes& name) {
        return CaseFolded(charset.Decode(NameView(name)));
    };
    const char* by = key == SortKey::Name ? "name" : key == SortKey::ServiceId ? "service ID" : "satellite";
    return Reorder(table, OrderSortedBy(state_.database(), table, key, folded),
                   QStringLiteral("Sorted the %1 programs by %2.")
                       .arg(table == ProgTable::Tv ? QStringLiteral("TV") : QStringLiteral("radio"),
                            QLatin1StringView(by)));
}

ChangeReport ListArranger::Delete(std::span<const int> rows)
{
    if (rows.empty())
        return {false, QStringLiteral("Nothing is selected.")};
    const ChannelDatabase& db = state_.database();
    const ListState& list = state_.list();
    DeletionChoice choice;
    const auto recordOf = [&](int row) { return list.RowMap[static_cast<std::size_t>(row) % kMaxListRows]; };
    switch (list.ListType) {
    case ListType::Satellites:
        for (const int row : rows)
            choice.satellites.push_back(recordOf(row));
        break;
    case ListType::SatTransponders:
        // The list holds the chosen satellite's transponders; each is found
        // in the table by its record.
        for (const int row : rows) {
            const std::uint16_t t = recordOf(row);
            if (t >= db.satTps.size())
                continue;
            const auto tps = db.Tps();
            const auto it = std::find_if(tps.begin(), tps.end(), [&](const TpRecord& tp) {
                return RecordOffsetOf(tp.entryWord) == RecordOffsetOf(db.satTps[t].entryWord);
            });
            if (it != tps.end())
                choice.transponders.push_back(static_cast<std::size_t>(it - tps.begin()));
        }
        break;
    default:
        for (const ProgramEntry& p : ProgramsOf(rows))
            choice.programs[IndexOf(p.table)].push_back(p.position);
        break;
    }
    // Everything named and what goes with it, as one change, whole or not at
    // all.
    const ChangeOutcome outcome = ApplyDeletion(state_.image(), db, PlanDeletion(db, choice));
    if (!outcome.done)
        return {false, QStringLiteral("Not deleted: %1.").arg(FromStd(outcome.refusal))};
    return {true, QStringLiteral("Deleted %1.").arg(DeletionText(outcome, GroupedCountText))};
}

ChangeReport ListArranger::ChangeFlags(std::span<const int> rows, FlagChange change, const QString& what)
{
    const std::vector<ProgramEntry> programs = ProgramsOf(rows);
    if (programs.empty())
        return {false, QStringLiteral("No program is selected.")};
    const ChangeOutcome outcome = ChangeProgramFlags(state_.image(), state_.database(), programs, change);
    if (!outcome.done)
        return {false, NotChangedText(outcome.refusal)};
    return {true, what.arg(GroupedCountText(programs.size(), "program", "programs"))};
}

} // namespace korvex
