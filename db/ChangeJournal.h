#pragma once
// The journal of one open image's unsaved changes, as bytes on disk. It is a
// log, not a snapshot: a head with the image's bytes as they were opened (or
// last saved) and where the image lives, then one entry for each change as
// it passed the door, appended as it is made. The history already holds each
// change as byte ranges with their old and new bytes; an entry keeps exactly
// those, so replaying the entries in order rebuilds both the image and its
// undo stack.
//
// Layout (every number big-endian):
//
//   magic   "KVXJRNL1"                               8 bytes
//   frame   the head
//   frame   an entry, as many as there were changes
//
//   frame   u32 payload length, u32 CRC-32 of the payload (the polynomial of
//           zlib and PNG), the payload
//   head    u64 time opened (milliseconds since 1970, UTC),
//           u16 path length, the image's path (UTF-8),
//           u32 image length (at most 1 MiB), the image's bytes
//   entry   u8 type (1 a new step, 2 the last step undone, 3 a step redone),
//           u8 kind of change (the door's own numbering, kept as it is),
//           u64 time made (milliseconds since 1970, UTC),
//           u16 label length, the step's label (UTF-8),
//           u32 range count, then for each range:
//           u32 offset, u32 length, `length` bytes before, `length` bytes after
//           (undo and redo entries carry no ranges: they name a step the
//           journal already holds)
//
// A crash may cut the file anywhere: a frame whose length runs past the end
// of the file or whose checksum does not match ends the reading, and every
// whole entry before it is kept. A head that cannot be read makes the whole
// file unreadable.

#include "db/ImageHistory.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex {

inline constexpr std::string_view kJournalMagic = "KVXJRNL1";

enum class JournalEntryType : std::uint8_t {
    Step = 1,  // a new step: its ranges are written, the steps undone before it are dropped
    Undo = 2,  // the last step taken back
    Redo = 3,  // the step last taken back made again
};

struct JournalHead {
    std::int64_t openedAtMs = 0;
    std::string imagePath;             // UTF-8
    std::vector<std::uint8_t> image;   // the file's bytes as opened or last saved
};

struct JournalEntry {
    JournalEntryType type = JournalEntryType::Step;
    std::uint8_t kind = 0;
    std::int64_t madeAtMs = 0;
    std::string label;
    std::vector<ImageHistory::Range> ranges;  // a step's only
};

// The journal's first bytes: the magic and the framed head.
std::vector<std::uint8_t> EncodeJournalHead(const JournalHead& head);
// One framed entry, to be appended.
std::vector<std::uint8_t> EncodeJournalEntry(const JournalEntry& entry);

struct JournalContents {
    JournalHead head;
    std::vector<JournalEntry> entries;  // every whole entry, in order
    // Bytes after the last whole entry that could not be read as one: what
    // a crash in the middle of an append leaves. Zero for a whole journal.
    std::size_t tornBytes = 0;
};

enum class JournalReadResult {
    Read,          // the head, and the entries up to the first torn one
    NotAJournal,   // the file does not start with the magic
    DamagedHead,   // the head is cut short, fails its checksum or does not hold together
};

// Reads a journal's bytes; `contents` is filled only when the head is read.
// Never reads outside `bytes`, whatever they hold.
JournalReadResult ReadJournal(std::span<const std::uint8_t> bytes, JournalContents& contents);

// The CRC-32 every frame carries.
std::uint32_t JournalChecksum(std::span<const std::uint8_t> bytes);

} // namespace korvex
