#pragma once
// What a change of many records does with a record it may not write.
//
// A record that overlaps the image's structure or another record is
// read-only (db/WriteGuard): no action writes it. A change of many records
// (updating transponders, renaming, cleaning up, carrying an earlier list
// over) plans every record it would write and marks each one the guard
// refuses with the guard's reason; the rest of the plan is made as though
// those records were left out. One rule then decides, the same for the
// window and korvex-cli:
//  - Skip: the change is made without them, and each record left as it was
//    is listed with its reason. The window does this: its preview shows
//    those rows unticked with the reason, and OK writes the rest.
//  - Refuse: nothing is written, and the refusal names the first such record
//    with its reason. korvex-cli does this unless told --skip-read-only.
// A table that may not be arranged at all is no single record's matter: it
// refuses the change either way.

#include "db/FlashImage.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex {

enum class ReadOnlyChoice : std::uint8_t { Refuse, Skip };

// A record a change would write but leaves as it is.
struct SkippedRecord {
    std::string what;    // the record as a report names it: "TV program 3", "transponder 1 (row 1)"
    std::string reason;  // why it may not be written, in the guard's words

    bool operator==(const SkippedRecord&) const = default;
};

// Why the change is refused under `choice`, or empty when it goes ahead:
// "TV program 3 cannot change: This record overlaps ... (and 2 more read-only
// records)". Empty when nothing is skipped, and whenever skipping was chosen.
std::string ReadOnlyRefusal(std::span<const SkippedRecord> skipped, ReadOnlyChoice choice);

// The items of a plan that are written: those `readOnly` (the item's reason,
// empty when it may be written) leaves in.
template <typename Item, typename ReasonOf>
std::vector<Item> WritableItems(const std::vector<Item>& items, ReasonOf readOnly)
{
    std::vector<Item> writable;
    writable.reserve(items.size());
    std::ranges::copy_if(items, std::back_inserter(writable), [&](const Item& item) { return readOnly(item).empty(); });
    return writable;
}

// How a report names a record of a table: "satellite", "transponder",
// "TV program", "radio program".
std::string RecordWord(BlockId table);

} // namespace korvex
