#pragma once
// An earlier list and a new scan in which two TV entries of the scan point at
// one record (entry 1 at entry 0's record), while the earlier list has two
// programs of the same channel, both named "Rai 3"; the scan names it "RAI".
// Carrying names over gives the one record that name once, and both entries
// of the scan show it.

#include "samples/ImageBuilder.h"

namespace korvex::testing {

struct SharedRecordImages {
    BuiltImage earlier;
    BuiltImage scan;
};

SharedRecordImages MakeSharedRecordImages();

} // namespace korvex::testing
