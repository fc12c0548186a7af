// Fuzz target "journal": any bytes, read as the journal of unsaved changes
// that a crash left behind.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    JournalContents contents;
    const JournalReadResult result = ReadJournal(bytes, contents);

    const bool hasMagic = size >= kJournalMagic.size() && std::equal(kJournalMagic.begin(), kJournalMagic.end(), data);
    KORVEX_FUZZ_CHECK((result == JournalReadResult::NotAJournal) == !hasMagic, "the magic decides what is a journal");
    if (result != JournalReadResult::Read)
        return 0;

    KORVEX_FUZZ_CHECK(contents.tornBytes <= size, "the damage lies inside the bytes");
    std::vector<std::uint8_t> encoded = EncodeJournalHead(contents.head);
    for (const JournalEntry& entry : contents.entries) {
        const std::vector<std::uint8_t> frame = EncodeJournalEntry(entry);
        encoded.insert(encoded.end(), frame.begin(), frame.end());
    }
    KORVEX_FUZZ_CHECK(std::ranges::equal(encoded, bytes.first(size - contents.tornBytes)),
                      "what was read, encoded again, is the bytes up to the damage");
    return 0;
}
