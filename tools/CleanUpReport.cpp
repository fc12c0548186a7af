#include "tools/CleanUpReport.h"

#include "db/ChannelMatch.h"
#include "db/SharedRecords.h"
#include "text/ShownText.h"
#include "tools/Dump.h"
#include "tools/TextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace korvex::cli {
namespace {

// Kinds as the JSON names them, and as a listed line names them.
constexpr const char* kKindKeys[] = {"duplicates", "strays", "scrambled", "noFavourite", "empty"};
// Scrambled and in no favourite group say it in their reason alone.
constexpr const char* kKindOfLine[] = {"duplicate: ", "stray: ", "", "", "left empty: "};
// Tables named as dump --csv names them, one record each.
constexpr const char* kTableKeys[] = {"sat", "tp", "tv", "radio"};

std::size_t TableIndex(BlockId id) { return static_cast<std::size_t>(id); }

// The window's name of a kind, in lower case.
QString KindWords(std::size_t k) { return CleanUpKindName(static_cast<CleanUpKind>(k)).toLower(); }

QString ChosenText(const CleanUpChoices& choices)
{
    QStringList chosen;
    for (std::size_t k = 0; k < kCleanUpKinds; ++k)
        if (choices.kinds[k])
            chosen << KindWords(k);
    if (chosen.isEmpty())
        return QStringLiteral("none");
    const QString last = chosen.takeLast();
    return chosen.isEmpty() ? last : chosen.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString Reason(const CleanUpCandidate& candidate)
{
    return QString::fromStdString(CleanUpReasonText(candidate, 0));
}

std::optional<ProgramEntry> ProgramOf(const CleanUpRecord& record)
{
    if (record.table == BlockId::TvPrograms)
        return ProgramEntry{ProgTable::Tv, record.position};
    if (record.table == BlockId::RadioPrograms)
        return ProgramEntry{ProgTable::Radio, record.position};
    return std::nullopt;
}

std::uint64_t EntryKey(const ProgramEntry& entry) { return std::uint64_t{IndexOf(entry.table)} << 32 | entry.position; }

// A program that goes while other entries of its record stay: the list still
// shows its record there. By EntryKey of the program that goes.
std::map<std::uint64_t, std::vector<ProgramEntry>> RecordsThatStay(const CleanUpReport& report)
{
    std::vector<ProgramEntry> going;
    std::set<std::uint64_t> goes;
    for (const CleanUpItem& item : report.plan.items)
        if (const std::optional<ProgramEntry> entry = ProgramOf(item.candidate.record); entry && item.goes) {
            going.push_back(*entry);
            goes.insert(EntryKey(*entry));
        }
    std::map<std::uint64_t, std::vector<ProgramEntry>> staying;
    for (const std::vector<ProgramEntry>& entries : EntriesShowingChange(report.db, going).sharedRecords) {
        std::vector<ProgramEntry> stay;
        std::ranges::copy_if(entries, std::back_inserter(stay),
                             [&](const ProgramEntry& entry) { return !goes.contains(EntryKey(entry)); });
        if (stay.empty())
            continue;
        for (const ProgramEntry& entry : entries)
            if (goes.contains(EntryKey(entry)))
                staying[EntryKey(entry)] = stay;
    }
    return staying;
}

QString EntryLabel(const ProgramEntry& entry)
{
    return QStringLiteral("%1 %2").arg(entry.table == ProgTable::Tv ? QStringLiteral("tv") : QStringLiteral("radio"))
        .arg(entry.position);
}

// "; one record with tv 0, which stays", "; one record with tv 0 and tv 2,
// which stay".
QString StayingText(const std::vector<ProgramEntry>& stay)
{
    QStringList labels;
    for (const ProgramEntry& entry : stay)
        labels << EntryLabel(entry);
    const QString last = labels.takeLast();
    return QStringLiteral("; one record with %1, which %2")
        .arg(labels.isEmpty() ? last : labels.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last,
             stay.size() == 1 ? QStringLiteral("stays") : QStringLiteral("stay"));
}

} // namespace

QByteArray CleanUpText(const CleanUpReport& report)
{
    const CleanUpPlan& plan = report.plan;
    QByteArray text = (QStringLiteral("kinds: ") + ChosenText(plan.choices) + QLatin1Char('\n')).toUtf8();
    std::vector<TextLine> counts;
    for (std::size_t k = 0; k < kCleanUpKinds; ++k) {
        TextLine line{KindWords(k), QString::number(plan.counts[k])};
        if (!plan.choices.kinds[k])
            line.push_back(QStringLiteral("(not chosen)"));
        counts.push_back(std::move(line));
    }
    text += AlignedText(counts);

    const RecordsById ids(report.db);
    // A program entry that goes leaves its record in the list where another
    // entry of it stays.
    const std::map<std::uint64_t, std::vector<ProgramEntry>> staying = RecordsThatStay(report);
    std::vector<TextLine> listed;
    for (const CleanUpItem& item : plan.items) {
        const CleanUpCandidate& c = item.candidate;
        const std::optional<ProgramEntry> program = ProgramOf(c.record);
        const auto stays = program ? staying.find(EntryKey(*program)) : staying.end();
        const CleanUpListing where = ListCleanUpRecord(report.db, ids, c.record);
        listed.push_back({QStringLiteral("%1 %2").arg(QLatin1StringView(kTableKeys[TableIndex(c.record.table)])).arg(c.record.position),
                          where.name ? QLatin1Char('"') + NameText(*where.name, report.names) + QLatin1Char('"')
                                     : QStringLiteral("-"),
                          where.satellite ? NameText(where.satellite->satName, report.names) : QStringLiteral("-"),
                          where.transponder ? QString::number(where.transponder->frequency) : QStringLiteral("-"),
                          where.transponder ? PolarisationName(where.transponder->polarisation) : QStringLiteral("-"),
                          QLatin1StringView(kKindOfLine[KindIndex(c.kind)]) + Reason(c) +
                              (stays == staying.end() ? QString() : StayingText(stays->second))});
    }
    text += AlignedText(listed);

    const QString verb = report.dryRun ? QStringLiteral("Would delete ") : QStringLiteral("Deleted ");
    text += (plan.Changes() ? verb + RecordCountsText(plan.going, CountText) + QLatin1Char('.') : QStringLiteral("Nothing to delete."))
                .toUtf8() +
            '\n';
    return text;
}

QByteArray CleanUpJson(const CleanUpReport& report)
{
    const CleanUpPlan& plan = report.plan;
    QJsonObject kinds;
    for (std::size_t k = 0; k < kCleanUpKinds; ++k)
        kinds[QLatin1StringView(kKindKeys[k])] =
            QJsonObject{{QStringLiteral("chosen"), plan.choices.kinds[k]}, {QStringLiteral("count"), qint64(plan.counts[k])}};

    const RecordsById ids(report.db);
    const std::map<std::uint64_t, std::vector<ProgramEntry>> staying = RecordsThatStay(report);
    QJsonArray records;
    for (const CleanUpItem& item : plan.items) {
        const CleanUpCandidate& c = item.candidate;
        const std::optional<ProgramEntry> program = ProgramOf(c.record);
        const CleanUpListing where = ListCleanUpRecord(report.db, ids, c.record);
        QJsonObject record{{QStringLiteral("table"), QLatin1StringView(kTableKeys[TableIndex(c.record.table)])},
                           {QStringLiteral("position"), qint64{c.record.position}},
                           {QStringLiteral("kind"), QLatin1StringView(kKindKeys[KindIndex(c.kind)])},
                           {QStringLiteral("reason"), Reason(c)}};
        record[QStringLiteral("name")] = where.name ? QJsonValue(NameText(*where.name, report.names)) : QJsonValue();
        record[QStringLiteral("nameHex")] = where.name ? QJsonValue(NameHex(*where.name)) : QJsonValue();
        record[QStringLiteral("satellite")] =
            where.satellite ? QJsonValue(NameText(where.satellite->satName, report.names)) : QJsonValue();
        record[QStringLiteral("frequency")] =
            where.transponder ? QJsonValue(qint64{where.transponder->frequency}) : QJsonValue();
        record[QStringLiteral("polarisation")] =
            where.transponder ? QJsonValue(PolarisationName(where.transponder->polarisation)) : QJsonValue();
        // Only where the list still shows the record after the deletion.
        if (const auto stays = program ? staying.find(EntryKey(*program)) : staying.end(); stays != staying.end()) {
            QJsonArray stay;
            for (const ProgramEntry& entry : stays->second)
                stay.append(QJsonObject{{QStringLiteral("table"), entry.table == ProgTable::Tv ? QStringLiteral("tv")
                                                                                             : QStringLiteral("radio")},
                                        {QStringLiteral("position"), qint64{entry.position}}});
            record[QStringLiteral("recordStaysIn")] = stay;
        }
        records.append(record);
    }
    QJsonObject deleted;
    for (std::size_t id = 0; id < plan.going.size(); ++id)
        deleted[QLatin1StringView(kTableKeys[id])] = qint64{plan.going[id]};
    const QJsonObject root{
        {QStringLiteral("kinds"), kinds},
        {QStringLiteral("records"), records},
        {QStringLiteral("deleted"), deleted},
        {QStringLiteral("changes"), plan.Changes()},
        {QStringLiteral("dryRun"), report.dryRun},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace korvex::cli
