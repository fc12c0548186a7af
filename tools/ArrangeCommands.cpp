// move, delete, sort and flags: the arranging operations of the window, on an
// image file. Each plans like every command that changes many records
// (PlannedCommand): the image is loaded, db/ works out the new order, the
// entries that go or the flag bytes that change, and the change is made in
// memory; --dry-run says what it would do and writes nothing (exit 3 when it
// would change something), --json says it for scripts. A refusal is
// reported in db/'s words.

#include "codepage/Utf16Text.h"
#include "db/Arrange.h"
#include "text/ShownText.h"
#include "tools/CliSupport.h"
#include "tools/Commands.h"
#include "tools/FavouriteGroups.h"
#include "tools/PlannedCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <vector>

namespace korvex::cli {
namespace {

// The image path first, then at least one index.
std::optional<QString> ImageAndIndices(const CommandLine& line, QStringList& images, const QString& what)
{
    const QStringList positional = line.Positional();
    if (positional.isEmpty())
        return line.Problem(QStringLiteral("no IMAGE given"));
    if (positional.size() < 2)
        return line.Problem(QStringLiteral("no %1 index N given").arg(what));
    images = {positional.first()};
    return std::nullopt;
}

// The indices after IMAGE.
QStringList Indices(const CommandLine& line) { return line.Positional().mid(1); }

QString TableKey(ProgTable table) { return table == ProgTable::Tv ? QStringLiteral("tv") : QStringLiteral("radio"); }

// Why the table may not be arranged, as an error line of the command, or
// nothing.
std::optional<CliResult> TableRefused(const PlanInput& in, BlockId table)
{
    if (const std::string why = ArrangeRefusal(*in.Target().flash, *in.Target().db, table); !why.empty())
        return Error(in.line.Problem(QString::fromStdString(why)));
    return std::nullopt;
}

QByteArray JsonText(QJsonObject root, bool changes, bool dryRun)
{
    root.insert(QStringLiteral("changes"), changes);
    root.insert(QStringLiteral("dryRun"), dryRun);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// What a new order does, for a dry run: how many programs change place.
// A real run says nothing, as it always has.
QByteArray OrderText(const PlanInput& in, const QString& what, std::size_t moved)
{
    if (!in.dryRun)
        return {};
    if (moved == 0)
        return QByteArrayLiteral("nothing would change\n");
    return (QStringLiteral("would %1: ").arg(what) + CountText(moved, "program changes", "programs change") +
            QStringLiteral(" place\n"))
        .toUtf8();
}

std::size_t PlacesChanged(std::span<const std::uint32_t> order)
{
    std::size_t moved = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        moved += order[i] != i;
    return moved;
}

QJsonArray Positions(std::span<const std::uint32_t> order)
{
    QJsonArray array;
    for (const std::uint32_t p : order)
        array.append(qint64{p});
    return array;
}

std::optional<SortKey> SortKeyNamed(const QString& name)
{
    if (name == u"name")
        return SortKey::Name;
    if (name == u"serviceId")
        return SortKey::ServiceId;
    if (name == u"satellite")
        return SortKey::Satellite;
    return std::nullopt;
}

// The records delete names: --tv N..., --radio N..., --tp N... or --sat N...
struct DeleteKinds {
    TableChoice tables;
    QCommandLineOption tp{QStringLiteral("tp")};
    QCommandLineOption sat{QStringLiteral("sat")};

    void AddTo(CommandLine& line) const
    {
        tables.AddTo(line);
        line.Add(tp);
        line.Add(sat);
    }
    std::optional<QString> Chosen(const CommandLine& line) const
    {
        const int chosen = int(line.IsSet(tables.tv)) + int(line.IsSet(tables.radio)) + int(line.IsSet(tp)) +
                           int(line.IsSet(sat));
        if (chosen == 0)
            return line.Problem(
                QStringLiteral("one of --tv N..., --radio N..., --tp N... or --sat N... is required"));
        if (chosen > 1)
            return line.Problem(QStringLiteral("give only one of --tv, --radio, --tp and --sat"));
        return std::nullopt;
    }
};

// The satellites or transponders at the indices given, as dump shows them,
// or the error line.
std::optional<QString> RecordIndices(const PlanInput& in, const QCommandLineOption& option, std::size_t count,
                                     const QString& noun, std::vector<std::size_t>& indices)
{
    QSet<qulonglong> seen;
    const QString name = option.names().first();
    for (const QString& text : Indices(in.line)) {
        const std::optional<qulonglong> index = RecordIndex(text);
        if (!index)
            return in.line.Problem(QStringLiteral("--%1 '%2': the index is not a number").arg(name, text));
        if (*index >= count)
            return in.line.Problem(QStringLiteral("--%1 %2: index out of range; %3 holds %4 %5")
                                       .arg(name, text, in.TargetPath())
                                       .arg(count)
                                       .arg(noun));
        if (seen.contains(*index))
            return in.line.Problem(QStringLiteral("%1 is given more than once").arg(text));
        seen.insert(*index);
        indices.push_back(static_cast<std::size_t>(*index));
    }
    return std::nullopt;
}

QByteArray DeletionReport(const PlanInput& in, const DeletionPlan& plan)
{
    const ChangeOutcome counted = plan.Counted();
    if (!in.json)
        return ((in.dryRun ? QStringLiteral("would delete ") : QStringLiteral("deleted ")) +
                DeletionText(counted, CountText) + QLatin1Char('\n'))
            .toUtf8();
    static constexpr const char* kTableKeys[] = {"sat", "tp", "tv", "radio"};
    QJsonObject deleted;
    for (std::size_t id = 0; id < counted.removed.size(); ++id)
        deleted[QLatin1StringView(kTableKeys[id])] = qint64{counted.removed[id]};
    return JsonText({{QStringLiteral("deleted"), deleted},
                     {QStringLiteral("kept"), QJsonObject{{QStringLiteral("transponders"), qint64{plan.keptTransponders}},
                                                          {QStringLiteral("programs"), qint64{plan.keptPrograms}}}}},
                    true, in.dryRun);
}

} // namespace

CliResult RunMove(const QStringList& arguments)
{
    PlannedCommand command(QStringLiteral("move"), JsonReport::Yes);
    const QCommandLineOption to(QStringLiteral("to"), {}, QStringLiteral("M"));
    const TableChoice tables;
    command.Line().Add(to);
    tables.AddTo(command.Line());

    ProgTable table{};
    qulonglong target = 0;
    const auto options = [&](const CommandLine& line) -> std::optional<QString> {
        if (auto problem = tables.Chosen(line, table))
            return problem;
        if (!line.IsSet(to))
            return line.Problem(QStringLiteral("--to M is required"));
        const std::optional<qulonglong> index = RecordIndex(line.Value(to));
        if (!index)
            return line.Problem(QStringLiteral("--to '%1': the index is not a number").arg(line.Value(to)));
        target = *index;
        return std::nullopt;
    };
    const auto plan = [&](const PlanInput& in) -> PlannedChange {
        Image& image = in.Target();
        std::vector<std::uint32_t> positions;
        if (auto problem = ProgramPositions(in.line, in.TargetPath(), *image.db, table, Indices(in.line), positions))
            return Error(*problem);
        const auto count = static_cast<std::uint32_t>(image.db->Progs(table).size());
        const std::uint32_t lastStart = count - static_cast<std::uint32_t>(positions.size());
        if (target > lastStart)
            return Error(in.line.Problem(QStringLiteral("--to %1: %2 of %3 %4 programs can start at 0 to %5")
                                             .arg(in.line.Value(to))
                                             .arg(positions.size())
                                             .arg(count)
                                             .arg(TableWord(table))
                                             .arg(lastStart)));
        if (auto refused = TableRefused(in, BlockOf(table)))
            return *refused;
        const std::vector<std::uint32_t> order = OrderMovingTo(count, positions, static_cast<std::uint32_t>(target));
        const std::size_t moved = PlacesChanged(order);
        QByteArray report = OrderText(in, QStringLiteral("move %1 to %2")
                                              .arg(CountText(positions.size(), "program", "programs"))
                                              .arg(target),
                                      moved);
        if (in.json)
            report = JsonText({{QStringLiteral("table"), TableKey(table)},
                               {QStringLiteral("moved"), Positions(positions)},
                               {QStringLiteral("to"), qint64(target)},
                               {QStringLiteral("order"), Positions(order)}},
                              moved > 0, in.dryRun);
        return {report, moved > 0,
                [&image, order, t = table] { return ReorderPrograms(*image.flash, *image.db, t, order); }};
    };
    return command.Run(arguments,
                       {.images = [](const CommandLine& line, QStringList& images) {
                            return ImageAndIndices(line, images, QStringLiteral("program"));
                        },
                        .options = options,
                        .plan = plan});
}

CliResult RunDelete(const QStringList& arguments)
{
    PlannedCommand command(QStringLiteral("delete"), JsonReport::Yes);
    const DeleteKinds kinds;
    kinds.AddTo(command.Line());

    const auto images = [&](const CommandLine& line, QStringList& paths) -> std::optional<QString> {
        if (auto problem = kinds.Chosen(line))
            return problem;
        const bool programs = line.IsSet(kinds.tables.tv) || line.IsSet(kinds.tables.radio);
        return ImageAndIndices(line, paths, programs ? QStringLiteral("program") : QStringLiteral("record"));
    };
    const auto plan = [&](const PlanInput& in) -> PlannedChange {
        Image& image = in.Target();
        const ChannelDatabase& db = *image.db;
        DeletionChoice choice;
        if (in.line.IsSet(kinds.tables.tv) || in.line.IsSet(kinds.tables.radio)) {
            const ProgTable table = in.line.IsSet(kinds.tables.tv) ? ProgTable::Tv : ProgTable::Radio;
            if (auto problem = ProgramPositions(in.line, in.TargetPath(), db, table, Indices(in.line),
                                                choice.programs[IndexOf(table)]))
                return Error(*problem);
        } else if (in.line.IsSet(kinds.tp)) {
            if (auto problem = RecordIndices(in, kinds.tp, db.numTps, QStringLiteral("transponders"), choice.transponders))
                return Error(*problem);
        } else if (auto problem =
                       RecordIndices(in, kinds.sat, db.numSats, QStringLiteral("satellites"), choice.satellites)) {
            return Error(*problem);
        }
        DeletionPlan deletion = PlanDeletion(db, choice);
        for (std::size_t id = 0; id < deletion.positions.size(); ++id)
            if (!deletion.positions[id].empty())
                if (auto refused = TableRefused(in, static_cast<BlockId>(id)))
                    return *refused;
        QByteArray report = DeletionReport(in, deletion);
        return {std::move(report), true, [&image, deletion = std::move(deletion)] {
                    return ApplyDeletion(*image.flash, *image.db, deletion);
                }};
    };
    return command.Run(arguments, {.images = images, .plan = plan});
}

CliResult RunSort(const QStringList& arguments)
{
    PlannedCommand command(QStringLiteral("sort"), JsonReport::Yes);
    const QCommandLineOption by(QStringLiteral("by"), {}, QStringLiteral("KEY"));
    const TableChoice tables;
    command.Line().Add(by);
    tables.AddTo(command.Line());

    ProgTable table{};
    SortKey key{};
    const auto options = [&](const CommandLine& line) -> std::optional<QString> {
        if (auto problem = tables.Chosen(line, table))
            return problem;
        if (!line.IsSet(by))
            return line.Problem(QStringLiteral("--by name|serviceId|satellite is required"));
        const std::optional<SortKey> named = SortKeyNamed(line.Value(by));
        if (!named)
            return line.Problem(
                QStringLiteral("--by '%1': the keys are name, serviceId and satellite").arg(line.Value(by)));
        key = *named;
        return std::nullopt;
    };
    const auto plan = [&](const PlanInput& in) -> PlannedChange {
        Image& image = in.Target();
        if (auto refused = TableRefused(in, BlockOf(table)))
            return *refused;
        // As the window sorts: the name decoded in the image's name charset,
        // folded so that case does not count.
        const NameCharset names = NamesCharset(in.line.Charset(), *image.db).charset;
        const NameSortKey folded = [&](const NameBytes& name) { return CaseFolded(names.Decode(NameView(name))); };
        const std::vector<std::uint32_t> order = OrderSortedBy(*image.db, table, key, folded);
        const std::size_t moved = PlacesChanged(order);
        QByteArray report =
            OrderText(in, QStringLiteral("sort the %1 programs by %2").arg(TableWord(table), in.line.Value(by)), moved);
        if (in.json)
            report = JsonText({{QStringLiteral("table"), TableKey(table)},
                               {QStringLiteral("by"), in.line.Value(by)},
                               {QStringLiteral("order"), Positions(order)}},
                              moved > 0, in.dryRun);
        return {report, moved > 0,
                [&image, order, t = table] { return ReorderPrograms(*image.flash, *image.db, t, order); }};
    };
    return command.Run(arguments, {.images = OneImageToWrite, .options = options, .plan = plan});
}

CliResult RunFlags(const QStringList& arguments)
{
    PlannedCommand command(QStringLiteral("flags"), JsonReport::Yes);
    const QCommandLineOption add(QStringLiteral("add"), {}, QStringLiteral("GROUP"));
    const QCommandLineOption remove(QStringLiteral("remove"), {}, QStringLiteral("GROUP"));
    const QCommandLineOption lock(QStringLiteral("lock"));
    const QCommandLineOption unlock(QStringLiteral("unlock"));
    const TableChoice tables;
    command.Line().AddRepeatable(add);
    command.Line().AddRepeatable(remove);
    command.Line().Add(lock);
    command.Line().Add(unlock);
    tables.AddTo(command.Line());

    ProgTable table{};
    FlagChange change;
    const auto options = [&](const CommandLine& line) -> std::optional<QString> {
        if (auto problem = tables.Chosen(line, table))
            return problem;
        // Joining a group clears its bit, leaving it sets it; locking clears
        // bit 0, unlocking sets it.
        const auto addGroups = [&](const QCommandLineOption& option, FlagChange (*groupChange)(std::size_t)) {
            for (const QString& name : line.Parser().values(option)) {
                const std::optional<std::size_t> group = FavouriteGroupNamed(name);
                if (!group)
                    return std::optional<QString>(line.Problem(
                        QStringLiteral("--%1 '%2': the groups are Movies, Music, Cartoons, News, Sport and Adult")
                            .arg(option.names().first(), name)));
                const FlagChange one = groupChange(*group);
                change.cleared |= one.cleared;
                change.set |= one.set;
            }
            return std::optional<QString>();
        };
        if (auto problem = addGroups(add, JoinGroup))
            return problem;
        if (auto problem = addGroups(remove, LeaveGroup))
            return problem;
        for (std::size_t group = 0; group < kFavouriteGroupNames.size(); ++group)
            if (change.cleared & change.set & FavouriteGroupBit(group))
                return line.Problem(QStringLiteral("%1 is both added and removed")
                                        .arg(QLatin1StringView(kFavouriteGroupNames[group].data(),
                                                               qsizetype(kFavouriteGroupNames[group].size()))));
        if (line.IsSet(lock) && line.IsSet(unlock))
            return line.Problem(QStringLiteral("give only one of --lock and --unlock"));
        if (line.IsSet(lock))
            change.cleared |= Lock().cleared;
        if (line.IsSet(unlock))
            change.set |= Unlock().set;
        if (change.cleared == 0 && change.set == 0)
            return line.Problem(QStringLiteral("no change given: --add GROUP, --remove GROUP, --lock or --unlock"));
        return std::nullopt;
    };
    const auto plan = [&](const PlanInput& in) -> PlannedChange {
        Image& image = in.Target();
        const QStringList indices = Indices(in.line);
        std::vector<std::uint32_t> positions;
        if (auto problem = ProgramPositions(in.line, in.TargetPath(), *image.db, table, indices, positions))
            return Error(*problem);
        // Each flag byte before and after; bit 7 is never changed.
        constexpr std::uint8_t kKeptBit = 0x80;
        QJsonArray programs;
        std::vector<ProgramEntry> entries;
        std::size_t changed = 0;
        const std::span<const ProgRecord> progs = image.db->Progs(table);
        for (qsizetype k = 0; k < indices.size(); ++k) {
            const std::uint8_t before = FlagByteOf(progs[RecordIndex(indices[k]).value_or(0)].entryWord);
            const auto after = static_cast<std::uint8_t>((before & ~(change.cleared & ~kKeptBit)) |
                                                         (change.set & ~kKeptBit));
            changed += after != before;
            entries.push_back({table, positions[static_cast<std::size_t>(k)]});
            programs.append(QJsonObject{{QStringLiteral("index"), indices[k].toLongLong()},
                                        {QStringLiteral("before"), before},
                                        {QStringLiteral("after"), after}});
        }
        QByteArray report;
        if (in.json)
            report = JsonText({{QStringLiteral("table"), TableKey(table)}, {QStringLiteral("programs"), programs}},
                              changed > 0, in.dryRun);
        else if (in.dryRun)
            report = changed == 0 ? QByteArrayLiteral("nothing would change\n")
                                  : (QStringLiteral("would change the flags of ") +
                                     CountText(changed, "program", "programs") + QLatin1Char('\n'))
                                        .toUtf8();
        return {report, changed > 0, [&image, entries = std::move(entries), c = change] {
                    return ChangeProgramFlags(*image.flash, *image.db, entries, c);
                }};
    };
    return command.Run(arguments,
                       {.images = [](const CommandLine& line, QStringList& images) {
                            return ImageAndIndices(line, images, QStringLiteral("program"));
                        },
                        .options = options,
                        .plan = plan});
}

} // namespace korvex::cli
