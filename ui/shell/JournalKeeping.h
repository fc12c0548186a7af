#pragma once
// The journal of the open image's unsaved changes, as the window keeps it:
// the writer listens at the door for the whole run; an image opened or saved
// begins it anew from the bytes as they now stand on disk, an image open
// read-only keeps none (its changes are the other Korvex's to keep), and the
// window's clean end takes it away. The writer works on a thread of its own,
// so whether it can write is looked at once a second, and a failure is told
// in the status line without the window ever waiting for the disk.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QLabel;

namespace korvex {

class ImageChanges;
class JournalWriter;
class OpenImage;
class ProgramState;

class JournalKeeping : public QObject {
public:
    // Listens at `changes` from now on; added first, the journal hears of a
    // change before the window redraws.
    JournalKeeping(ProgramState& state, OpenImage& document, ImageChanges& changes, QLabel* statusLine);
    ~JournalKeeping() override;

    // The image was just opened, or just saved: the journal begins from the
    // file's bytes.
    void Opened();
    void Saved();
    // The window ends with nothing left unsaved: no journal is kept.
    void End();

    JournalWriter& Writer() const { return *writer_; }

private:
    void Start(std::uint32_t length);
    void ShowProblem();

    ProgramState& state_;
    OpenImage& document_;
    QLabel* statusLine_;
    std::unique_ptr<JournalWriter> writer_;
    QString problemTold_;
};

} // namespace korvex
