#pragma once
// The one door through which the open image changes: an editor's OK,
// arranging, the commands on the whole list, Undo and Redo. Each change is
// bracketed in the history (a refused one is put back, whatever it wrote),
// the image is decoded again, and every listener hears once what changed,
// with the byte ranges the history keeps of it. The window redraws itself
// as one listener; whatever else must follow the image listens the same way.

#include "app/ImageChange.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

class OpenImage;
class ProgramState;

// What a writer run through the door did: whether it made its change, and
// whether it left the database decoded from the bytes it wrote (a writer
// that checks its own result by decoding it), so that the door does not
// decode the same bytes again.
struct ImageWrite {
    ImageWrite(bool made) : made(made) {}
    ImageWrite(bool made, bool decoded) : made(made), decoded(decoded) {}
    bool made = false;
    bool decoded = false;
};

class ImageChanges {
public:
    ImageChanges(ProgramState& state, OpenImage& document) : state_(state), document_(document) {}

    // Listeners are told in the order they were added; each must outlive
    // the door or be removed first.
    void AddListener(ImageChangeListener& listener);
    void RemoveListener(ImageChangeListener& listener);

    // Runs `write` on the open image as one step named `label`. `write`
    // returns whether it made its change; when it did not, whatever it wrote
    // is put back and no change is told. The image is decoded again unless
    // `write` says it left the database decoded. False, without running
    // `write`, while no image is loaded or the image is read-only.
    bool Apply(ImageChangeKind kind, const std::string& label, const std::function<ImageWrite()>& write);

    // Takes the last step back, or makes the last step taken back again.
    // The step's name, or nothing when there is no step to take or the image
    // is read-only.
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();

    // Why the door takes no change of the open image now (it is read-only
    // here), in one sentence for the user; empty while it takes changes.
    QString Refusal() const;

private:
    void TellChanging() const;
    void TellChanged(const ImageChange& change) const;

    ProgramState& state_;
    OpenImage& document_;
    std::vector<ImageChangeListener*> listeners_;
};

} // namespace korvex
