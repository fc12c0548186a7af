#include "text/ListTable.h"

#include "db/TransponderUpdate.h"
#include "text/ShownText.h"

#include <unordered_map>

namespace korvex {
namespace {

constexpr QLatin1StringView kNoRecord("-");

// The first record of a table with each id: the one a program with that id
// is shown under.
template <typename Record, typename IdOf>
std::unordered_map<std::uint16_t, const Record*> FirstById(std::span<const Record> records, IdOf idOf)
{
    std::unordered_map<std::uint16_t, const Record*> byId;
    for (const Record& record : records)
        byId.emplace(static_cast<std::uint16_t>(idOf(record)), &record);
    return byId;
}

QString Latin(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

std::vector<ListedProgram> ListedPrograms(const ChannelDatabase& db, ProgTable table, std::optional<std::size_t> group)
{
    std::vector<ListedProgram> listed;
    std::uint32_t number = 1;
    for (const ProgRecord& prog : db.Progs(table)) {
        if (!group || InFavouriteGroup(prog.favBits, *group))
            listed.push_back({number, &prog});
        ++number;
    }
    return listed;
}

ListTable ProgramListTable(const ChannelDatabase& db, std::span<const ListedProgram> programs,
                           const NameCharset& names)
{
    const auto sats = FirstById(db.Sats(), [](const SatRecord& s) { return s.satId; });
    const auto tps = FirstById(db.Tps(), [](const TpRecord& t) { return t.tpId; });
    ListTable table;
    table.columns = {QStringLiteral("No."),        QStringLiteral("Name"),       QStringLiteral("Satellite"),
                     QStringLiteral("Transponder"), QStringLiteral("Service ID"), QStringLiteral("Favourites"),
                     QStringLiteral("Lock")};
    table.rows.reserve(programs.size());
    for (const ListedProgram& listed : programs) {
        const ProgRecord& prog = *listed.record;
        const auto sat = sats.find(prog.satId);
        const auto tp = tps.find(prog.tpId);
        table.rows.push_back({
            QString::number(listed.number),
            NameText(prog.progName, names),
            sat == sats.end() ? QString(kNoRecord) : QString::fromStdString(LongitudeText(sat->second->longitude)),
            tp == tps.end() ? QString(kNoRecord) : TuningText(*tp->second),
            QString::number(prog.serviceId),
            Latin(FavouriteText(prog.favBits)),
            // Bit 0 of the flag byte is 0 while the program is locked.
            (prog.unlocked & 1) == 0 ? QStringLiteral("Locked") : QString(),
        });
    }
    return table;
}

QString ListName(ProgTable table, std::optional<std::size_t> group)
{
    QString name = table == ProgTable::Tv ? QStringLiteral("TV list") : QStringLiteral("Radio list");
    if (group)
        name += QStringLiteral(", favourite group ") + Latin(kFavouriteGroupNames[*group]);
    return name;
}

} // namespace korvex
