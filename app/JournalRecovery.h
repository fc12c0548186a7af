#pragma once
// Bringing back what a Korvex that ended without saving had changed: at the
// start, the journals of unsaved changes (app/JournalWriter.h) an earlier run
// left in the state folder are found and summed up, so that the user can be
// asked about each; one the user recovers is replayed through the door, as
// if the changes were being made again.
//
// A journal whose image is open in a running Korvex is still being written
// and is left alone. A journal the user discards is moved aside (it ends in
// `.discarded`) and deleted at the next start, so that a wrong answer can
// still be undone by hand until then. A journal that cannot be read is moved
// aside too (`.unreadable`) and kept.

#include "db/ChangeJournal.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

class ImageChanges;
class JournalWriter;
class OpenImage;
class ProgramState;

// The image file a journal was kept for, as it stands now.
enum class ImageOnDisk {
    AsOpened,  // holds the bytes the journal starts from
    Changed,   // written by someone else since it was opened
    Missing,   // gone, or no longer a file that can be read
};

// What the user is told of one journal before choosing.
struct JournalOffer {
    QString journalPath;
    QString imagePath;
    int changes = 0;               // whole entries: steps, undos and redos
    std::int64_t lastChangeMs = 0; // when the last of them was made (ms since 1970, UTC)
    std::size_t tornBytes = 0;     // bytes of a last entry the crash cut short
    ImageOnDisk imageOnDisk = ImageOnDisk::AsOpened;
};

struct JournalSearch {
    std::vector<JournalOffer> offers;  // the oldest image opened first
    // For each journal that could not be read: a sentence saying so and
    // where it was put aside.
    QStringList unreadable;
};

// Looks through the state folder: deletes the journals discarded in an
// earlier run, moves the unreadable ones aside, removes those that hold no
// whole change (nothing was lost), and sums up the rest, leaving out those
// whose image a running Korvex has open.
JournalSearch FindJournalsToOffer(const QString& folder);

// The answer Discard: the journal is moved aside until the next start.
void DiscardJournal(const JournalOffer& offer);

struct RecoveryOutcome {
    // Why nothing was opened, for the user; empty when the image was.
    QString refusal;
    int recovered = 0;  // entries made again, in order from the first
    int entries = 0;    // whole entries the journal held
    // Why the entry after the last recovered one could not be made again;
    // empty when every whole entry was.
    QString stoppedBecause;
    std::size_t tornBytes = 0;
};

// Opens the image as the journal's head holds it (as the open file when that
// file still exists, otherwise as an image not yet saved anywhere) and makes
// each whole entry again through the door, the write guard checking every
// step, until one does not fit. The writer starts a new journal of the image
// first and keeps it as the replay goes; once everything is written to the
// new one, the old journal is removed, or moved aside until the next start
// when some of its entries did not fit. The image is left unsaved: unlike
// the file on disk (any image, when the file is gone).
RecoveryOutcome RecoverJournal(const JournalOffer& offer, ProgramState& state, OpenImage& document,
                               ImageChanges& changes, JournalWriter& writer);

} // namespace korvex
