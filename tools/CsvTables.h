#pragma once
// The four tables as CSV, as `dump --csv` writes them and `import --csv` reads
// a program table back: the columns of the editor's channel list, the
// identifiers, and the two columns that name each row's record again, its
// entry's position in the table and the record's offset in the image (both in
// decimal, since a spreadsheet reads a hex offset such as 12E4 as a number).
// A program table adds a last column, channel, that says which channel the
// row was dumped from ("sid100 tp10 sat1": service id, transponder and
// satellite ids, as the record held them), so that import can tell a file
// written from another image, or before a new scan, whose positions and
// offsets happen to match.
//
// A spreadsheet that opens and saves the file turns text that looks like a
// number, a date, a percentage or a formula into what it thinks it is, and
// runs a formula for whoever opens the file. A name is text and may look like
// any of those, so every name cell starts with one apostrophe, which keeps a
// cell as it is; numbers stay plain numbers.

#include "codepage/NameCharset.h"
#include "db/ChannelDatabase.h"
#include "text/ListTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>

namespace korvex::cli {

enum class CsvTable { Sats, Tps, Tv, Radio };

// "sats", "tps", "tv" or "radio".
std::optional<CsvTable> CsvTableNamed(QStringView name);

// The whole table, a header line first, as UTF-8 CSV text.
QByteArray TableCsv(const ChannelDatabase& db, CsvTable table, const NameCharset& names);

// The programs given, a header line first, as UTF-8 CSV text: for every
// program of a table, what `dump --csv tv` or `radio` writes; for fewer (a
// favourite group's), the same rows with their numbers in the whole list.
QByteArray ProgramsCsv(std::span<const ListedProgram> programs, const NameCharset& names);

// The columns of a program table.
enum ProgColumn : qsizetype {
    kProgNoColumn,  // the list's row number, from 1
    kProgNameColumn,
    kServiceIdColumn,
    kVideoPidColumn,
    kAudioPidColumn,
    kPcrPidColumn,
    kScrambleColumn,
    kTrackColumn,
    kChildLockColumn,  // 1 when locked: bit 0 of the flag byte is 0
    kFavoriteColumn,   // the groups the program is in, "Movies/News/"
    kSatIdColumn,
    kTpIdColumn,
    kTableIndexColumn,    // the position of the record's entry in its table
    kRecordOffsetColumn,  // where the record stands in the image
    kChannelColumn,       // the channel the row was dumped from: ChannelCell
    kProgColumnCount,
};

QStringList ProgramCsvHeader();

// The header of a program table's CSV before the channel column was added:
// the same columns but the last.
QStringList ProgramCsvHeaderWithoutChannel();

// "sid100 tp10 sat1": the record's service id, transponder and satellite ids.
// Letters first, so that a spreadsheet keeps it as text.
QString ChannelCell(const ProgRecord& prog);

// The cells of one program's row, as dump writes them.
QStringList ProgramCsvFields(const ProgRecord& prog, qint64 rowNumber, const NameCharset& names);

// A name as its cell holds it, and back: one leading apostrophe.
QString NameCell(const QString& name);
QString NameOfCell(const QString& cell);

} // namespace korvex::cli
