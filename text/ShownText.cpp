#include "text/ShownText.h"

#include "codepage/Utf16Text.h"
#include "db/CountedNoun.h"

#include <QLocale>
#include <QStringList>

#include <string_view>

namespace korvex {

namespace {

// "a", "a and b", "a, b and c".
QString Listed(QStringList parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "11 778": the digits in groups of three, set apart by a space, whatever the
// locale, as a box's manual and the satellite lists print a frequency.
QString SpacedThousands(unsigned n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

} // namespace

QString NameText(const NameBytes& name, const NameCharset& charset)
{
    return Utf16Text(charset.Decode(NameView(name)));
}

QString PolarisationName(unsigned polarisation)
{
    const std::string_view name = CodedValueName(kPolarisationNames, polarisation);
    return name.empty() ? QString::number(polarisation)
                        : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString TuningText(const TpRecord& tp)
{
    return QStringLiteral("%1 %2 %3")
        .arg(SpacedThousands(tp.frequency), PolarisationName(tp.polarisation), SpacedThousands(tp.symbolRate));
}

QString CountText(std::size_t n, const char* one, const char* many)
{
    return QString::fromStdString(CountedNoun(n, one, many));
}

QString GroupedCountText(std::size_t n, const char* one, const char* many)
{
    return GroupedNumber(n) + QLatin1Char(' ') + QLatin1StringView(n == 1 ? one : many);
}

QString GroupedNumber(std::size_t n) { return QLocale().toString(qulonglong{n}); }

QString SharedRecordsText(const ShownChange& change, const std::function<QString(const ProgramEntry&)>& label,
                          CountWriter count)
{
    if (change.sharedRecords.empty())
        return {};
    QStringList records;
    for (const std::vector<ProgramEntry>& entries : change.sharedRecords) {
        QStringList labels;
        for (const ProgramEntry& entry : entries)
            labels << label(entry);
        records << Listed(labels) + QStringLiteral(" are one record");
    }
    return QStringLiteral("%1 in the list show it: %2")
        .arg(count(change.shown.size(), "entry", "entries"), records.join(QStringLiteral("; ")));
}

QString RecordCountText(BlockId table, std::size_t n, CountWriter count)
{
    const RecordNouns& nouns = kRecordNouns[static_cast<std::size_t>(table) % kRecordNouns.size()];
    return count(n, nouns.one, nouns.many);
}

QString RecordCountsText(const std::array<std::uint32_t, 4>& byTable, CountWriter count)
{
    QStringList parts;
    for (std::size_t id = 0; id < byTable.size(); ++id)
        if (byTable[id] > 0)
            parts << RecordCountText(static_cast<BlockId>(id), byTable[id], count);
    return Listed(parts);
}

QString DeletionText(const ChangeOutcome& outcome, CountWriter count)
{
    QString text = RecordCountsText(outcome.removed, count);
    QStringList kept;
    if (outcome.keptTransponders > 0)
        kept << count(outcome.keptTransponders, "transponder", "transponders");
    if (outcome.keptPrograms > 0)
        kept << count(outcome.keptPrograms, "program", "programs");
    if (!kept.isEmpty())
        text += QStringLiteral("; kept %1 that another satellite or transponder with the same ID still claims")
                    .arg(Listed(kept));
    return text;
}

QString NotWrittenText(std::string_view reason)
{
    return QStringLiteral("Not written: ") + QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
}

QString CleanUpKindName(CleanUpKind kind)
{
    switch (kind) {
    case CleanUpKind::Duplicates: return QStringLiteral("Duplicates");
    case CleanUpKind::Strays: return QStringLiteral("Strays");
    case CleanUpKind::Scrambled: return QStringLiteral("Scrambled");
    case CleanUpKind::NoFavourite: return QStringLiteral("In no favourite group");
    case CleanUpKind::LeftEmpty: return QStringLiteral("Left empty");
    }
    return {};
}

QString NewWord() { return QStringLiteral("new"); }

QString GoneWord() { return QStringLiteral("gone"); }

QString MovedText(const QString& from, const QString& to) { return QStringLiteral("moved from %1 to %2").arg(from, to); }

QString ComparisonCountsText(std::size_t added, std::size_t gone, std::size_t moved, std::size_t changed,
                             CountWriter count)
{
    QStringList parts;
    if (added > 0)
        parts << count(added, "new", "new");
    if (gone > 0)
        parts << count(gone, "gone", "gone");
    if (moved > 0)
        parts << count(moved, "moved", "moved");
    if (changed > 0)
        parts << count(changed, "changed", "changed");
    return parts.isEmpty() ? QStringLiteral("no differences") : parts.join(QStringLiteral(", "));
}

QString FieldName(std::string_view field)
{
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
}

} // namespace korvex
