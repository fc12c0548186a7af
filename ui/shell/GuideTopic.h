#pragma once
// Which page of the user guide F1 opens in the main window: the one that
// explains what the window shows.

#include <QString>

namespace korvex {

// The comparison while comparing, the open and save page while no image is
// open, the page about an image open in another Korvex while it is read-only
// here, the editors for the lists of satellites and transponders, arranging
// for program lists.
QString GuidePageFor(bool imageOpen, bool readOnly, bool comparing, bool listsPrograms);

} // namespace korvex
