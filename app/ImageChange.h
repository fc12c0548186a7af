#pragma once
// What one change of the open image was, as the one door for changes
// (ImageChanges) tells its listeners: the kind of change, the name Undo and
// Redo give its step, and the byte ranges the history holds of it. Plain C++:
// a listener that keeps a record of the changes (a journal beside the image,
// say) needs nothing of the window.

#include "db/ImageHistory.h"

#include <span>
#include <string>

namespace korvex {

enum class ImageChangeKind {
    Edit,         // a record editor's OK
    Arrange,      // moving, deleting, sorting, favourites and child lock
    ListCommand,  // a command on the whole list, after its preview
    Undo,         // the last step taken back: the image holds each range's `before`
    Redo,         // a step taken back made again: the image holds each range's `after`
};

struct ImageChange {
    ImageChangeKind kind = ImageChangeKind::Edit;
    // The step's name ("Move", "edit of satellite 0_Astra"): what Undo
    // offers after an edit or a redo, what Redo offers after an undo.
    std::string label;
    // The bytes the step changed, where they start and what they were
    // before and after it; empty when the change left every byte as it was.
    std::span<const ImageHistory::Range> ranges;
    // False when the image no longer passes the loader's checks: nothing of
    // it can be listed or changed until it is undone or another is opened.
    bool loads = true;
};

class ImageChangeListener {
public:
    virtual ~ImageChangeListener() = default;
    // Before the image is written, whether the change is then made or
    // refused: what a listener must take of the image as it still stands.
    virtual void ImageChanging() {}
    // Once for each change made, undone or redone, after the image has been
    // decoded again.
    virtual void ImageChanged(const ImageChange& change) = 0;
};

} // namespace korvex
