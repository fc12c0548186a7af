#include "app/ImageChanges.h"

#include "app/OpenImage.h"
#include "app/ProgramState.h"

#include <algorithm>

namespace korvex {

void ImageChanges::AddListener(ImageChangeListener& listener)
{
    listeners_.push_back(&listener);
}

void ImageChanges::RemoveListener(ImageChangeListener& listener)
{
    std::erase(listeners_, &listener);
}

bool ImageChanges::Apply(ImageChangeKind kind, const std::string& label, const std::function<ImageWrite()>& write)
{
    if (!document_.IsLoaded() || document_.IsReadOnly())
        return false;
    TellChanging();
    document_.Begin();
    const ImageWrite written = write();
    if (!written.made) {
        document_.Revert();
        return false;
    }
    // A change that came out byte for byte as it was is no step, but it was
    // made: the editor's OK on fields left as they were, say.
    const bool recorded = document_.Commit(label);
    const bool loads = written.decoded ? document_.TakeDecoded() : document_.Reload();
    const ImageHistory& history = state_.history();
    TellChanged({kind, label, recorded ? history.UndoRanges() : std::span<const ImageHistory::Range>(), loads});
    return true;
}

std::optional<std::string> ImageChanges::Undo()
{
    const ImageHistory& history = state_.history();
    if (!history.CanUndo() || document_.IsReadOnly())
        return std::nullopt;
    TellChanging();
    document_.Undo();
    const bool loads = document_.Reload();
    TellChanged({ImageChangeKind::Undo, history.RedoLabel(), history.RedoRanges(), loads});
    return history.RedoLabel();
}

std::optional<std::string> ImageChanges::Redo()
{
    const ImageHistory& history = state_.history();
    if (!history.CanRedo() || document_.IsReadOnly())
        return std::nullopt;
    TellChanging();
    document_.Redo();
    const bool loads = document_.Reload();
    TellChanged({ImageChangeKind::Redo, history.UndoLabel(), history.UndoRanges(), loads});
    return history.UndoLabel();
}

QString ImageChanges::Refusal() const
{
    return document_.ChangeRefusal();
}

void ImageChanges::TellChanging() const
{
    for (ImageChangeListener* listener : listeners_)
        listener->ImageChanging();
}

void ImageChanges::TellChanged(const ImageChange& change) const
{
    for (ImageChangeListener* listener : listeners_)
        listener->ImageChanged(change);
}

} // namespace korvex
