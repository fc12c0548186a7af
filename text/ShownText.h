#pragma once
// Text that the window and korvex-cli both show, written once: a record's
// name, a polarisation, a count with its noun, what a deletion removed, the
// clean-up's kinds, a compared field's name.
//
// A count is written two ways. People reading the window get the digits
// grouped as their locale groups them ("12,345 programs"); korvex-cli's
// reports are read by scripts as well as people, and keep the plain digits
// ("12345 programs") whatever the locale.

#include "codepage/NameCharset.h"
#include "db/ChangeOutcome.h"
#include "db/ChannelDatabase.h"
#include "db/CleanUp.h"
#include "db/SharedRecords.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvex {

// A record name as shown: its bytes up to the first zero, decoded from the
// image's name charset.
QString NameText(const NameBytes& name, const NameCharset& charset);

// A polarisation code by its letter ("H", "V"), or as its number when it
// has none.
QString PolarisationName(unsigned polarisation);

// A transponder as people tune it: frequency in MHz, polarisation and symbol
// rate in kS/s, thousands set apart by a space: "11 778 H 27 500".
QString TuningText(const TpRecord& tp);

// "1 program", "12345 programs": plain digits, for korvex-cli.
QString CountText(std::size_t n, const char* one, const char* many);

// "1 program", "12,345 programs": the locale's digit grouping, for the window.
QString GroupedCountText(std::size_t n, const char* one, const char* many);

// A number with the locale's digit grouping, for the window.
QString GroupedNumber(std::size_t n);

// How a count is written: CountText for korvex-cli, GroupedCountText for the
// window.
using CountWriter = QString (*)(std::size_t n, const char* one, const char* many);

// Records of one table, with the table's noun: "1 TV program", "3 transponders".
QString RecordCountText(BlockId table, std::size_t n, CountWriter count);

// Records by table (BlockId), each count with its noun as `count` writes it:
// "1 satellite, 3 transponders and 1,350 TV programs"; a table with none is
// not named, and the text is empty when there are none at all.
QString RecordCountsText(const std::array<std::uint32_t, 4>& byTable, CountWriter count);

// What a deletion removed, and what it kept because another record with the
// same id still claims it, after "deleted": "1 satellite, 2 transponders and
// 3 TV programs; kept 1 program that another satellite or transponder with
// the same ID still claims". No zero count is named; empty when nothing was
// removed.
QString DeletionText(const ChangeOutcome& outcome, CountWriter count);

// Why a row of a preview is not written: "Not written: This record overlaps
// another record and cannot be changed safely." (db/ReadOnlyRecords).
QString NotWrittenText(std::string_view reason);

// A clean-up kind as the window names it: "Duplicates", "Strays",
// "Scrambled", "In no favourite group", "Left empty"; korvex-cli writes it in
// lower case.
QString CleanUpKindName(CleanUpKind kind);

// The comparison's words, the same in the window and in korvex-cli diff: a
// record only in the newer image is "new", one only in the earlier "gone",
// one that stands elsewhere "moved from 3 to 1".
QString NewWord();
QString GoneWord();
QString MovedText(const QString& from, const QString& to);

// The comparison counted, counts of zero not named: "1 new, 2 gone, 3 moved,
// 4 changed"; "no differences" when all are zero.
QString ComparisonCountsText(std::size_t added, std::size_t gone, std::size_t moved, std::size_t changed,
                             CountWriter count);

// Where a change written into records shows in more entries of the list than
// were changed, because entries share a record: "3 entries in the list show
// it: TV 1, TV 2 and TV 3 are one record" (several records joined by "; ").
// Empty when each changed record has one entry. `label` names an entry as the
// front end numbers it; `count` writes the count (CountText or
// GroupedCountText).
QString SharedRecordsText(const ShownChange& change, const std::function<QString(const ProgramEntry&)>& label,
                          CountWriter count);

// A field's name as the comparison of two images gives it ("progName",
// "lock"): ASCII.
QString FieldName(std::string_view field);

} // namespace korvex
