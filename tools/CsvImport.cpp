#include "tools/CsvImport.h"

#include "codepage/Utf16Text.h"
#include "db/Arrange.h"
#include "db/Encoders.h"
#include "db/WriteGuard.h"
#include "tools/CsvTables.h"
#include "tools/FavouriteGroups.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace korvex::cli {
namespace {

constexpr std::uint32_t kBits2 = 0x3, kBits13 = 0x1FFF, kBits16 = 0xFFFF;

bool IsEmptyRow(const QStringList& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString& f) { return f.isEmpty(); });
}

// A cell as an error line quotes it: at most 40 characters, never half of
// one, so that a cell of a megabyte still gives a line to read. (Every error
// line shows control characters escaped: see Finish.)
QString Shown(const QString& cell)
{
    constexpr qsizetype kShown = 40;
    if (cell.size() <= kShown)
        return cell;
    const qsizetype cut = cell[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    return cell.left(cut) + QStringLiteral("...");
}

// A whole number in decimal digits, at most `largest`; or why not.
std::optional<std::uint32_t> NumberCell(const QString& cell, std::uint32_t largest, QString& why)
{
    const bool digits = !cell.isEmpty() && std::all_of(cell.begin(), cell.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits) {
        why = QStringLiteral("'%1' is not a whole number").arg(Shown(cell));
        return std::nullopt;
    }
    bool inRange = false;
    const qulonglong value = cell.toULongLong(&inRange);
    if (!inRange || value > largest) {
        why = QStringLiteral("%1 does not fit the field (0 to %2)").arg(Shown(cell)).arg(largest);
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Reads one cell that differs from what dump wrote into the record. Returns
// why it cannot be taken, or an empty string; counts a value that changed.
class RowReader {
public:
    RowReader(ProgTable table, const NameCharset& names, ProgRecord& record, std::size_t& valuesChanged)
        : table_(table), names_(names), record_(record), valuesChanged_(valuesChanged)
    {
    }

    QString Take(qsizetype column, const QString& cell)
    {
        switch (column) {
        case kProgNoColumn:  // the list's row number, renumbered by the new order
        case kTableIndexColumn:
        case kRecordOffsetColumn:
        case kChannelColumn:  // checked with the row's record
            return {};
        case kProgNameColumn: return TakeName(NameOfCell(cell));
        case kServiceIdColumn:
            return TakeNumber(cell, kBits16, record_.serviceId,
                              [](ProgRecord& r, std::uint32_t v) { r.serviceId = static_cast<std::uint16_t>(v); });
        case kVideoPidColumn:
            if (table_ == ProgTable::Radio)
                return QStringLiteral("the radio table keeps no video PID; it cannot be changed");
            return TakeNumber(cell, kBits13, record_.videoPid, [](ProgRecord& r, std::uint32_t v) { r.videoPid = v; });
        case kAudioPidColumn:
            return TakeNumber(cell, kBits13, record_.audioPid,
                              [](ProgRecord& r, std::uint32_t v) { r.audioPid = static_cast<std::uint16_t>(v); });
        case kPcrPidColumn:
            return TakeNumber(cell, kBits13, record_.pcrPid,
                              [](ProgRecord& r, std::uint32_t v) { r.pcrPid = static_cast<std::uint16_t>(v); });
        case kTrackColumn:
            return TakeNumber(cell, kBits2, record_.track,
                              [](ProgRecord& r, std::uint32_t v) { r.track = static_cast<std::uint16_t>(v); });
        case kChildLockColumn: return TakeChildLock(cell);
        case kFavoriteColumn: return TakeFavourites(cell);
        case kScrambleColumn:
        case kSatIdColumn:
        case kTpIdColumn:
            return QStringLiteral("the editors do not change this value; it cannot be imported");
        }
        return {};
    }

private:
    QString TakeNumber(const QString& cell, std::uint32_t largest, std::uint32_t now,
                       void (*store)(ProgRecord&, std::uint32_t))
    {
        QString why;
        const std::optional<std::uint32_t> value = NumberCell(cell, largest, why);
        if (!value)
            return why;
        Changed(*value != now);
        store(record_, *value);
        return {};
    }

    QString TakeName(const QString& text)
    {
        // A name ends at its first zero byte: the rest would be stored
        // behind it, out of sight, and the name cut without a word.
        if (text.contains(QChar(0)))
            return QStringLiteral("the name holds a NUL character (U+0000), where a name would end; remove it");
        const EncodedName encoded = names_.Encode(text.toStdU16String());
        if (!encoded.unstorable.empty())
            return QStringLiteral("the name charset %1 cannot store %2")
                .arg(QString::fromStdString(names_.Name()), Utf16Text(encoded.unstorable));
        if (encoded.bytes.size() > kNameBytes)
            return QStringLiteral("the name takes %1 bytes in %2; a name holds at most %3")
                .arg(encoded.bytes.size())
                .arg(QString::fromStdString(names_.Name()))
                .arg(kNameBytes);
        if (encoded.bytes == NameView(record_.progName))
            return {};
        Changed(true);
        StoreNameBytes(record_.progName, encoded.bytes);
        return {};
    }

    // 1 = locked, which is bit 0 of the flag byte cleared.
    QString TakeChildLock(const QString& cell)
    {
        if (cell != u"0" && cell != u"1")
            return QStringLiteral("'%1': the child lock is 1 (locked) or 0 (not locked)").arg(Shown(cell));
        const std::uint8_t unlocked = cell == u"1" ? 0 : 1;
        Changed(unlocked != (record_.unlocked & 1));
        record_.unlocked = unlocked;
        return {};
    }

    QString TakeFavourites(const QString& cell)
    {
        QString unknown;
        const std::optional<std::uint8_t> bits = FavouriteBitsOf(cell, &unknown);
        if (!bits)
            return QStringLiteral("'%1' is no favourite group; the groups are Movies, Music, Cartoons, News, Sport "
                                  "and Adult, each followed by /")
                .arg(Shown(unknown));
        Changed(*bits != record_.favBits);
        record_.favBits = *bits;
        return {};
    }

    void Changed(bool changed) { valuesChanged_ += changed ? 1 : 0; }

    ProgTable table_;
    const NameCharset& names_;
    ProgRecord& record_;
    std::size_t& valuesChanged_;
};

class Checker {
public:
    Checker(const Image& image, ProgTable table, const NameCharset& names, const ImportSource& source)
        : image_(image), table_(table), names_(names), source_(source), programs_(image.db->Progs(table))
    {
        for (std::size_t i = 0; i < programs_.size(); ++i)
            heldAt_[programs_[i].tableIndex] = i;
        claimedOnLine_.assign(programs_.size(), 0);
    }

    ImportCheck Check()
    {
        if (!source_.csv.error.isEmpty())
            return Failed(source_.fileName + QLatin1Char(' ') + source_.csv.error);
        const std::vector<CsvRecord>& records = source_.csv.records;
        if (records.empty())
            return Failed(QStringLiteral("%1: the file is empty; it needs the header line dump writes")
                              .arg(source_.fileName));
        if (QString why = CheckHeader(records.front()); !why.isEmpty())
            return Failed(why);
        for (std::size_t r = 1; r < records.size(); ++r) {
            if (IsEmptyRow(records[r].fields))
                continue;
            if (QString why = CheckRow(records[r]); !why.isEmpty())
                return Failed(why);
        }
        if (QString why = CheckMissing(); !why.isEmpty())
            return Failed(why);
        QString notice;
        if (withoutChannel_)
            notice = QStringLiteral("%1 has no channel column (an earlier korvex-cli wrote it): its rows could not be "
                                    "checked against the image")
                         .arg(source_.fileName);
        return {std::move(result_), {}, std::move(notice)};
    }

private:
    static ImportCheck Failed(QString why) { return {{}, std::move(why), {}}; }

    QString At(qsizetype line) const { return QStringLiteral("%1 line %2").arg(source_.fileName).arg(line); }

    QString AtCell(qsizetype line, qsizetype column) const
    {
        return At(line) + QStringLiteral(", column %1 (%2)").arg(column + 1).arg(header_[column]);
    }

    QString CheckHeader(const CsvRecord& record)
    {
        if (record.fields == ProgramCsvHeaderWithoutChannel()) {
            header_ = record.fields;
            withoutChannel_ = true;
            return {};
        }
        header_ = ProgramCsvHeader();
        for (qsizetype c = 0; c < header_.size(); ++c)
            if (record.fields.value(c) != header_[c])
                return At(record.line) + QStringLiteral(", column %1: '%2' where the header has '%3'; the file must "
                                                        "start with the header line dump writes")
                                             .arg(c + 1)
                                             .arg(Shown(record.fields.value(c)), header_[c]);
        if (record.fields.size() != header_.size())
            return At(record.line) + QStringLiteral(": %1 columns; the header has %2")
                                         .arg(record.fields.size())
                                         .arg(header_.size());
        return {};
    }

    // The held record a row names: the entry at its position must point at
    // its offset.
    QString FindRecord(const CsvRecord& row, std::size_t& held) const
    {
        QString why;
        const auto position = NumberCell(row.fields[kTableIndexColumn], 0xFFFFFFFF, why);
        if (!position)
            return AtCell(row.line, kTableIndexColumn) + QStringLiteral(": ") + why;
        const auto offset = NumberCell(row.fields[kRecordOffsetColumn], 0xFFFFFFFF, why);
        if (!offset)
            return AtCell(row.line, kRecordOffsetColumn) + QStringLiteral(": ") + why;
        const auto it = heldAt_.find(*position);
        if (it == heldAt_.end() || RecordOffsetOf(programs_[it->second].entryWord) != *offset)
            return At(row.line) + QStringLiteral(": no entry of the %1 table at position %2 points at a record at "
                                                 "offset %3; was the file written from another image?")
                                      .arg(TableWord(table_))
                                      .arg(*position)
                                      .arg(*offset);
        held = it->second;
        return {};
    }

    // The channel the row was dumped from must be the one its record holds.
    QString CheckChannel(const CsvRecord& row, const ProgRecord& record) const
    {
        const QString now = ChannelCell(record);
        if (withoutChannel_ || source_.force || row.fields[kChannelColumn] == now)
            return {};
        return At(row.line) + QStringLiteral(": the row is channel %1, but the %2 program at tableIndex %3 "
                                             "(recordOffset %4) is channel %5; the file was written from another "
                                             "image, or before the list changed: give --force to import it all "
                                             "the same")
                                  .arg(Shown(row.fields[kChannelColumn]), TableWord(table_),
                                       QString::number(record.tableIndex),
                                       QString::number(RecordOffsetOf(record.entryWord)), now);
    }

    QString CheckRow(const CsvRecord& row)
    {
        if (row.fields.size() != header_.size())
            return At(row.line) + QStringLiteral(": %1 cells; a row has %2, one for each column of the header")
                                      .arg(row.fields.size())
                                      .arg(header_.size());
        std::size_t held = 0;
        if (QString why = FindRecord(row, held); !why.isEmpty())
            return why;
        if (QString why = CheckChannel(row, programs_[held]); !why.isEmpty())
            return why;
        if (claimedOnLine_[held] != 0)
            return At(row.line) + QStringLiteral(": repeats the row of line %1 (%2 program %3)")
                                      .arg(claimedOnLine_[held])
                                      .arg(TableWord(table_))
                                      .arg(programs_[held].tableIndex);
        claimedOnLine_[held] = row.line;

        const ProgRecord& original = programs_[held];
        ProgRecord record = original;
        std::size_t changed = 0;
        RowReader reader(table_, names_, record, changed);
        const QStringList dumped = ProgramCsvFields(original, 0, names_);
        for (qsizetype c = 0; c < header_.size(); ++c) {
            if (c == kProgNoColumn || row.fields[c] == dumped[c])
                continue;
            if (QString why = reader.Take(c, row.fields[c]); !why.isEmpty())
                return AtCell(row.line, c) + QStringLiteral(": ") + why;
        }
        // Several entries may point at one record: their rows must give it
        // the same values, or it would take the last row's and the others'
        // would be lost without a word.
        const std::uint32_t at = RecordOffsetOf(original.entryWord);
        const auto [first, added] = rowOfRecord_.try_emplace(at, RecordRow{row.line, record});
        if (!added && !SameRecordValues(first->second.values, record))
            return QStringLiteral("%1 and line %2 name one record (recordOffset %3) with different values; a "
                                  "record takes one value")
                .arg(At(first->second.line))
                .arg(row.line)
                .arg(at);
        if (changed > 0) {
            if (const std::string_view why = WriteRefusal(*image_.flash, original); !why.empty()) {
                result_.skipped.push_back({RecordWord(BlockOf(table_)) + " " + std::to_string(original.tableIndex) +
                                               " (" + At(row.line).toStdString() + ")",
                                           std::string(why)});
            } else {
                result_.edited.push_back(record);
                result_.valuesChanged += changed;
            }
        }
        result_.order.push_back(original.tableIndex);
        return {};
    }

    QString CheckMissing()
    {
        for (std::size_t i = 0; i < programs_.size(); ++i) {
            if (claimedOnLine_[i] != 0)
                continue;
            if (!source_.deleteMissing)
                return QStringLiteral("%1: no row for %2 program %3 \"%4\" (tableIndex %5, recordOffset %6); give "
                                      "--delete-missing to delete the programs the file leaves out")
                    .arg(source_.fileName, TableWord(table_))
                    .arg(i)
                    .arg(NameOfCell(ProgramCsvFields(programs_[i], 0, names_)[kProgNameColumn]))
                    .arg(programs_[i].tableIndex)
                    .arg(RecordOffsetOf(programs_[i].entryWord));
            result_.missing.push_back(programs_[i].tableIndex);
        }
        return {};
    }

    const Image& image_;
    ProgTable table_;
    const NameCharset& names_;
    const ImportSource& source_;
    std::span<const ProgRecord> programs_;
    std::map<std::uint32_t, std::size_t> heldAt_;  // entry position -> index of the held record
    // The values the first row of each record gives the record's own bytes
    // (the flag byte is the entry's, one for each row).
    struct RecordRow {
        qsizetype line = 0;
        ProgRecord values;
    };
    static bool SameRecordValues(const ProgRecord& a, const ProgRecord& b)
    {
        return a.progName == b.progName && a.serviceId == b.serviceId && a.videoPid == b.videoPid &&
               a.audioPid == b.audioPid && a.pcrPid == b.pcrPid && a.track == b.track;
    }
    std::map<std::uint32_t, RecordRow> rowOfRecord_;  // record offset -> its first row
    std::vector<qsizetype> claimedOnLine_;         // by held record: the line that names it, or 0
    QStringList header_;
    bool withoutChannel_ = false;  // a file written before the channel column
    ProgramImport result_;
};

bool IsIdentity(std::span<const std::uint32_t> order)
{
    for (std::uint32_t i = 0; i < order.size(); ++i)
        if (order[i] != i)
            return false;
    return true;
}

} // namespace

ImportCheck CheckProgramImport(const Image& image, ProgTable table, const NameCharset& names,
                               const ImportSource& source)
{
    return Checker(image, table, names, source).Check();
}

QString ApplyProgramImport(Image& image, ProgTable table, const ProgramImport& import)
{
    for (const ProgRecord& record : import.edited)
        if (!EncodeProg(*image.flash, record))
            return QStringLiteral("a program could not be written into the image");
    Reload(image);

    // The rows' order, then the records no row names, which are deleted next
    // from the end of the table.
    std::vector<std::uint32_t> order = import.order;
    order.insert(order.end(), import.missing.begin(), import.missing.end());
    if (!IsIdentity(order)) {
        const ChangeOutcome reordered = ReorderPrograms(*image.flash, *image.db, table, order);
        if (!reordered.done)
            return QString::fromStdString(reordered.refusal);
        Reload(image);
    }
    if (!import.missing.empty()) {
        std::vector<std::uint32_t> last(import.missing.size());
        std::iota(last.begin(), last.end(), static_cast<std::uint32_t>(import.order.size()));
        const ChangeOutcome deleted = DeletePrograms(*image.flash, *image.db, table, last);
        if (!deleted.done)
            return QString::fromStdString(deleted.refusal);
        Reload(image);
    }
    return {};
}

} // namespace korvex::cli
