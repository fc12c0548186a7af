#pragma once
// The program list as a table for people, to print, export or send: one row
// per program in list order, with the list's number, the name, where the
// program is received in the words people tune by (the satellite's position
// "19.2E", the transponder "11 778 H 27 500"), the service id, the favourite
// groups and the lock. Every output format writes this one table.

#include "codepage/NameCharset.h"
#include "db/ChannelDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvex {

// A program as its list shows it: its number in the whole list, from 1, and
// its record.
struct ListedProgram {
    std::uint32_t number;
    const ProgRecord* record;
};

// The programs of one table in list order, the order dump writes them; with
// a favourite group, only that group's members, each keeping its number in
// the whole list. The records stay in `db`.
std::vector<ListedProgram> ListedPrograms(const ChannelDatabase& db, ProgTable table,
                                          std::optional<std::size_t> group = std::nullopt);

// The columns of the table for people.
enum ListTableColumn : qsizetype {
    kListNumberColumn,
    kListNameColumn,
    kListSatelliteColumn,
    kListTransponderColumn,
    kListServiceIdColumn,
    kListFavouritesColumn,
    kListLockColumn,
    kListColumnCount,
};

struct ListTable {
    QStringList columns;            // the column titles
    std::vector<QStringList> rows;  // one cell per column
};

// The table of the programs given. A program whose satellite or transponder
// id names no record shows "-" there; where several records claim one id,
// the first in its table is the one shown.
ListTable ProgramListTable(const ChannelDatabase& db, std::span<const ListedProgram> programs,
                           const NameCharset& names);

// What a printed or exported list says above the table.
struct ListHeading {
    QString imageName;  // the image's file name, without its folder
    QString listName;   // ListName
    QDate date;         // the day it was written
};

// Which list a table shows: "TV list", "Radio list", "TV list, favourite
// group Movies".
QString ListName(ProgTable table, std::optional<std::size_t> group = std::nullopt);

} // namespace korvex
