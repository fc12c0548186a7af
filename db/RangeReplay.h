#pragma once
// Writing a step kept earlier (in the journal of unsaved changes) into an
// image again. The step is only byte ranges with their old and new bytes, so
// it cannot name the record or the table its writer wrote; instead every byte
// it changes must be one that some writer may change in the image as it now
// stands: a byte of a record the guard lets an edit write (with a program's
// flag byte in its own entry), or an entry or the entry count of a table the
// guard lets be arranged. After the write the image must still be found as
// it was loaded, as after any arrangement.

#include "db/ChannelDatabase.h"
#include "db/FlashImage.h"
#include "db/ImageHistory.h"

#include <span>
#include <string>

namespace korvex {

// Writes each range's `after` where its `before` stands in the image, which
// has just loaded into db. Empty when written; otherwise why the step does
// not fit the image, and nothing is written.
std::string ReplayRanges(FlashImage& image, const ChannelDatabase& db, std::span<const ImageHistory::Range> ranges);

} // namespace korvex
