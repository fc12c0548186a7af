#pragma once
// A program table's CSV, as `dump --csv` wrote it and a spreadsheet gave it
// back, read against the image it came from.
//
// Each row names its record again by two cells: the position of the record's
// entry in the table and the record's offset in the image; a row is known only
// when the entry at that position points at that offset. Its channel cell must
// then name the channel that record holds, unless the import is forced: a file
// from another image, or from before a new scan, can name the same positions
// and offsets. A file written before the channel column was added is read
// without it, and says that it could not be checked. A cell equal to what
// dump wrote is no change. A changed editable value is written as the editors
// write it; a changed Scramble, satId or tpId, or video PID of a radio
// program, is an error, since the editors do not change them. Row order
// becomes the table's order. Everything is checked before anything is
// written. A row that would change a read-only record is listed as skipped,
// for the command's one rule about read-only records (db/ReadOnlyRecords).

#include "codepage/NameCharset.h"
#include "db/ChannelDatabase.h"
#include "tools/CliSupport.h"
#include "tools/Csv.h"

#include <QString>

#include "db/ReadOnlyRecords.h"

#include <cstdint>
#include <vector>

namespace korvex::cli {

struct ProgramImport {
    std::vector<ProgRecord> edited;      // records whose values change, with their new values
    std::vector<std::uint32_t> order;    // entry positions, in the file's row order
    std::vector<std::uint32_t> missing;  // positions of records no row names, to delete
    std::size_t valuesChanged = 0;
    // Rows whose values would change a read-only record: left out of
    // `edited`, with the line and the reason (db/ReadOnlyRecords).
    std::vector<SkippedRecord> skipped;
};

struct ImportCheck {
    ProgramImport import;
    QString error;   // empty when the file can be imported; else one line naming where and why
    QString notice;  // one line to tell, when the file could be imported: what could not be checked
};

struct ImportSource {
    QString fileName;  // as the user named it, for messages
    CsvText csv;
    bool deleteMissing = false;
    bool force = false;  // rows whose channel is not the record's are imported all the same
};

ImportCheck CheckProgramImport(const Image& image, ProgTable table, const NameCharset& names,
                               const ImportSource& source);

// Writes a checked import into the image: the values first, then the new
// order, then the deletions. An empty string when done, else the refusal of
// the arranging operation (the image must then not be written).
QString ApplyProgramImport(Image& image, ProgTable table, const ProgramImport& import);

} // namespace korvex::cli
