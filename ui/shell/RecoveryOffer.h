#pragma once
// At the start, the changes a Korvex that ended without saving had made are
// offered back: one question for each journal it left, naming the image, how
// many changes it holds and when the last was made, and what the crash or
// the disk did meanwhile, answered by Recover (the default), Discard (asked
// once more; the journal is put aside until the next start) or Later (kept,
// and asked again next time). A recovered image is shown unsaved, with the
// offer to compare it with the file on disk.

#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace korvex {

class CompareCommand;
class FileCommands;
class ImageChanges;
class JournalWriter;
class OpenImage;
class Platform;
class ProgramState;
struct JournalOffer;

class RecoveryOffer {
public:
    struct Parts {
        ProgramState& state;
        Platform& platform;
        OpenImage& document;
        ImageChanges& changes;
        JournalWriter& writer;
        FileCommands& files;       // holds the lock of the recovered image's file
        CompareCommand& compare;   // compares it with the file on disk
        QWidget* window;
        QLabel* statusLine;
    };

    // `showOpened` shows a newly opened image.
    RecoveryOffer(Parts parts, std::function<void()> showOpened)
        : parts_(parts), showOpened_(std::move(showOpened))
    {
    }

    // Asks about each journal in the state folder `folder` that no running
    // Korvex is writing, oldest image first, until one is recovered (the
    // rest wait for the next start); tells of those that cannot be read,
    // whether found so at the start or when Recover reads them again. True
    // when an image was recovered (and is open).
    bool OfferAtStart(const QString& folder);

private:
    bool Recover(const JournalOffer& offer);

    Parts parts_;
    std::function<void()> showOpened_;
};

// The question about one journal.
QString RecoveryQuestion(const JournalOffer& offer);

} // namespace korvex
