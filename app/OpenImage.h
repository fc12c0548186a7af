#pragma once
// The image the user has open, apart from any window: opening a file into
// the scratch image and adopting it only once it loads, decoding it again
// after a change, the history bracket around an action that writes it,
// "unsaved", and saving it. The main window calls it; every change of the
// image comes through ImageChanges, which brackets it here.

#include "app/ProgramState.h"
#include "db/LoadDatabase.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace korvex {

// What the user is told of a file that is no image of a box.
inline const QString kBinFileNotRight = QStringLiteral("The bin file is not right!");

// Takes the file at path into image and decodes it into db, for `purpose`.
// Empty when it loads, otherwise why not, for the user.
QString LoadImageFile(const QString& path, FlashImage& image, ChannelDatabase& db,
                      LoadPurpose purpose = LoadPurpose::Change);

class OpenImage {
public:
    explicit OpenImage(ProgramState& state) : state_(state) {}

    // How an image is opened: for this Korvex to change, or, while another
    // Korvex has the file open, to be looked at, compared and saved under
    // another name but never changed here.
    enum class Access { Writable, ReadOnly };

    // Takes the file at path in and decodes it beside the open image; only a
    // file that loads replaces the open image (and starts its history anew)
    // and becomes the open file, with this access.
    // Empty on success, otherwise why the file was not opened, for the user.
    QString Open(const QString& path, Access access = Access::Writable);
    // Takes bytes kept elsewhere (the image as a journal of unsaved changes
    // holds it) in as Open takes a file in, for this Korvex to change; path,
    // which may be empty, becomes the open file.
    QString OpenBytes(const QString& path, std::span<const std::uint8_t> bytes);

    // True while the open image is read-only here: the door takes no change
    // of it, and no journal is kept of it.
    bool IsReadOnly() const { return readOnly_; }
    // Why the open image takes no change, in one sentence for the user;
    // empty while it takes changes.
    QString ChangeRefusal() const;

    // True while the buffer holds an image that the loader accepted: only
    // such an image is listed, changed or saved.
    bool IsLoaded() const;

    // Decodes the open image again after a change. An image that no longer
    // passes the loader's checks is no longer loaded, and false is returned.
    bool Reload();

    // True while the image differs from what the last Open took in or the
    // last Save wrote.
    bool HasUnsavedEdits() const;

    // Writes the first flashSize bytes to path, keeping a file that stood
    // there once as its first original; path becomes the open file, and the
    // image is this Korvex's own to change (the caller holds path's lock).
    // Empty on success, otherwise why nothing was saved, naming the file.
    QString Save(const QString& path);

private:
    // The image is changed through ImageChanges alone, so that every change
    // is recorded and told.
    friend class ImageChanges;

    // The history bracket: Begin before an action writes the image; Commit
    // keeps what it changed as one step (nothing, and false, when it changed
    // nothing); Revert puts back whatever a refused action wrote and decodes
    // again, and leaves an image it did not write, and its database, as they
    // are.
    void Begin();
    bool Commit(const std::string& label);
    void Revert();
    // Write the bytes of the step Undo takes back or Redo makes again; false
    // when there is none. The image still has to be decoded again.
    bool Undo();
    bool Redo();
    // After a writer that decoded the database from the bytes it wrote and
    // found them loading: the image is loaded as a reload would find it.
    bool TakeDecoded();

    // Adopts the incoming image, which has just loaded, as the open one.
    void Adopt(const QString& path, Access access);

    ProgramState& state_;
    bool loaded_ = false;
    bool readOnly_ = false;
};

} // namespace korvex
