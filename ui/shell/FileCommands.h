#pragma once
// The window's file commands: Open (by the file dialog, from the recent files
// or by files dropped on the window), Save, and the question before unsaved
// edits are thrown away. An image opened or saved goes to the top of the
// recent files.
// The image itself is the open image's; this unit talks with the user.
//
// The open file's lock (ImageLock) is held here, from its Open until another
// file is opened or the window goes: a file another Korvex has open is opened
// read-only, if the user wants it at all, and is never saved over.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace korvex {

class ImageLock;
class OpenImage;
class Platform;
class ProgramState;

class FileCommands {
public:
    struct Show {
        std::function<void()> opened;  // shows a newly opened image (counters, tree, list)
        std::function<void()> saved;   // shows that the image was saved (the title, the actions it allows)
    };

    FileCommands(ProgramState& state, Platform& platform, OpenImage& document, QWidget* window, QLabel* statusLine,
                 Show show);
    ~FileCommands();  // lets go of the open file's lock

    // Asks for a file, after the question about unsaved edits, and opens it;
    // Cancel keeps the open image open, listed, editable and savable.
    void Open();
    // Opens the image file at path: the open image is replaced only when the
    // file loads; otherwise the user is told why and nothing changes. A file
    // that another Korvex has open is opened read-only when the user says so,
    // and not at all otherwise.
    bool OpenFile(const QString& path);
    // An image chosen from File → "Recent files": opened as Open opens it,
    // after the question about unsaved edits; one that is no longer there is
    // said and taken off the list.
    void OpenRecent(const QString& path);
    // The image was opened by other means (recovered from its journal of
    // unsaved changes): the window holds the lock of its file at path from
    // now on, as after Open; an image without a file holds none.
    void HoldLockOf(const QString& path);
    // Files dropped on the window: one is opened as Open opens it, after the
    // question about unsaved edits; more are refused.
    void Dropped(const QStringList& paths);
    // Asks for a file name and saves the image there, telling the user how
    // it went; a file another Korvex has open is not written. Saved, the
    // image is this window's to change, under the lock of its new name. True
    // when the image was saved.
    bool Save();
    // True when there are no unsaved edits, or the user saved them or agreed
    // to lose them; false when the user cancelled or the save failed.
    bool MayDiscardEdits();

private:
    struct Claim;
    // The lock of the file at path for this window, before it is opened or
    // saved there: the open file's own when path names it, else newly taken.
    Claim ClaimFile(const QString& path);
    // The lock claimed is the open file's from now on.
    void Keep(Claim& claim);
    // The image opened or saved goes to the top of the recent files.
    void RememberRecent(const QString& path);

    ProgramState& state_;
    Platform& platform_;
    OpenImage& document_;
    QWidget* window_;
    QLabel* statusLine_;
    Show show_;
    std::unique_ptr<ImageLock> lock_;  // the open file's; holds nothing when it is read-only
};

} // namespace korvex
