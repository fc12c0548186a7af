// Fuzz target "journal": any bytes, read as the journal of unsaved changes
// that a crash left behind.
//
// Input: one byte that says how the rest is read, then the journal's bytes.
// With its lowest bit set, every frame's checksum is first made to match its
// payload: the fuzzer cannot compute a CRC-32, and without this nearly every
// change it makes inside a frame would end the reading at the checksum,
// never reaching the head's and the entries' own checks.
//
// The reader must stay inside the bytes and hold every whole entry before
// the first damaged one. What it reads must be exactly what the bytes say:
// the head and the entries read, encoded again, give back the bytes up to
// the damage, byte for byte (the encoding has one spelling for each
// journal), and a file without the magic is never taken for a journal.

#include "db/ChangeJournal.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

using namespace korvex;

namespace {

std::uint32_t Be32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// Writes the right checksum into each whole frame after the magic, up to the
// first frame that runs past the end.
void MatchChecksums(std::vector<std::uint8_t>& bytes)
{
    std::size_t at = kJournalMagic.size();
    while (bytes.size() >= at && bytes.size() - at >= 8) {
        const std::uint32_t length = Be32(bytes, at);
        if (bytes.size() - at - 8 < length)
            break;
        const std::uint32_t checksum = JournalChecksum(std::span(bytes).subspan(at + 8, length));
        for (int i = 0; i < 4; ++i)
            bytes[at + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(checksum >> (24 - 8 * i));
        at += 8 + std::size_t{length};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A copy of exactly the journal's size, so that a read past its end is
    // caught by the address sanitizer.
    std::vector<std::uint8_t> journal(data + 1, data + size);
    if (data[0] & 1)
        MatchChecksums(journal);
    const std::span<const std::uint8_t> bytes(journal);
    JournalContents contents;
    const JournalReadResult result = ReadJournal(bytes, contents);

    const bool hasMagic =
        bytes.size() >= kJournalMagic.size() && std::equal(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin());
    KORVEX_FUZZ_CHECK((result == JournalReadResult::NotAJournal) == !hasMagic, "the magic decides what is a journal");
    if (result != JournalReadResult::Read)
        return 0;

    KORVEX_FUZZ_CHECK(contents.tornBytes <= bytes.size(), "the damage lies inside the bytes");
    std::vector<std::uint8_t> encoded = EncodeJournalHead(contents.head);
    for (const JournalEntry& entry : contents.entries) {
        const std::vector<std::uint8_t> frame = EncodeJournalEntry(entry);
        encoded.insert(encoded.end(), frame.begin(), frame.end());
    }
    KORVEX_FUZZ_CHECK(std::ranges::equal(encoded, bytes.first(bytes.size() - contents.tornBytes)),
                      "what was read, encoded again, is the bytes up to the damage");
    return 0;
}
