#pragma once
// Keeps the journal of the open image's unsaved changes (db/ChangeJournal.h)
// in the state folder, listening at the door for changes: every change made,
// undone or redone is appended as one entry. The window's thread only copies
// the change and queues it; a thread of the writer's own appends and flushes
// it, so a change is on disk within a moment and the window never waits for
// the disk.
//
// The journal of an image is `<key>-<time opened>.journal` in the state
// folder (key from ImageStateKey): a new one for every image opened, so that
// a journal kept from an earlier run is never written over. It is begun by
// writing it whole beside its name and renaming it, so that a journal is
// never found cut inside its head; entries are appended, the ones queued
// together in one write, each write flushed to the disk.
//
// Undo and redo are written as such only when the journal holds the step
// they take back or make again. Undoing a step made before the journal began
// (before the last save) is written as a step of its own that puts the old
// bytes back, and redoing it as the step again: replayed, the journal always
// gives the image as it stood.
//
// A write that fails is reported by Problem and tried again with the next
// change, or after a second: the entries are held until the disk takes them,
// so the journal never has a gap between two of them.

#include "app/ImageChange.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace korvex {

class JournalWriter : public ImageChangeListener {
public:
    // Journals are kept in `folder`, made when the first is written.
    explicit JournalWriter(QString folder);
    // Writes out what is queued; the journal stays (only Remove takes it).
    ~JournalWriter() override;

    // Starts the journal of an image just opened at imagePath, or just saved
    // there: the head holds `bytes` (the file as opened or saved) and
    // openedAtMs; any entries written before are gone. A journal started
    // earlier for another image is removed.
    void Start(const QString& imagePath, std::span<const std::uint8_t> bytes, std::int64_t openedAtMs);
    // Takes the journal away: the image was closed saved or its changes
    // discarded, or Korvex ends cleanly.
    void Remove();

    void ImageChanged(const ImageChange& change) override;

    // Waits until every change queued so far is on disk.
    void Flush();

    // The journal being written, empty when none.
    QString JournalPath() const;
    // Why the last write to the journal failed (a full disk, a folder that
    // cannot be made), for the status line; empty while all is well.
    QString Problem() const;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace korvex
