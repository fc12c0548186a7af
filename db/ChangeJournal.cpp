#include "db/ChangeJournal.h"

#include "db/FlashImage.h"

#include <array>
#include <limits>

namespace korvex {
namespace {

constexpr std::size_t kFrameHeader = 8;  // payload length and checksum

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

class Writer {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) { Number(value, 2); }
    void U32(std::uint32_t value) { Number(value, 4); }
    void U64(std::uint64_t value) { Number(value, 8); }
    void Bytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void Text16(const std::string& text)
    {
        // Longer labels and paths than 64 KiB are not made by people; what
        // would not fit is cut rather than written with a wrong length.
        const std::size_t length = std::min<std::size_t>(text.size(), std::numeric_limits<std::uint16_t>::max());
        U16(static_cast<std::uint16_t>(length));
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void Number(std::uint64_t value, int width)
    {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    std::vector<std::uint8_t> bytes_;
};

// Reads what a payload holds; every read checks that the bytes are there, and
// a payload that runs short, or has bytes left over, does not hold together.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool U8(std::uint8_t& value)
    {
        std::uint64_t wide = 0;
        if (!Number(wide, 1))
            return false;
        value = static_cast<std::uint8_t>(wide);
        return true;
    }
    bool U16(std::uint16_t& value)
    {
        std::uint64_t wide = 0;
        if (!Number(wide, 2))
            return false;
        value = static_cast<std::uint16_t>(wide);
        return true;
    }
    bool U32(std::uint32_t& value)
    {
        std::uint64_t wide = 0;
        if (!Number(wide, 4))
            return false;
        value = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool U64(std::uint64_t& value) { return Number(value, 8); }
    bool Bytes(std::size_t count, std::span<const std::uint8_t>& out)
    {
        if (bytes_.size() - at_ < count)
            return false;
        out = bytes_.subspan(at_, count);
        at_ += count;
        return true;
    }
    bool Text16(std::string& text)
    {
        std::uint16_t length = 0;
        std::span<const std::uint8_t> raw;
        if (!U16(length) || !Bytes(length, raw))
            return false;
        text.assign(raw.begin(), raw.end());
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    bool Number(std::uint64_t& value, std::size_t width)
    {
        if (bytes_.size() - at_ < width)
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = (value << 8) | bytes_[at_ + i];
        at_ += width;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::vector<std::uint8_t> Framed(std::vector<std::uint8_t> payload)
{
    Writer frame;
    frame.U32(static_cast<std::uint32_t>(payload.size()));
    frame.U32(JournalChecksum(payload));
    frame.Bytes(payload);
    return std::move(frame.bytes());
}

// The payload of the frame at `at`, when the frame is whole and its checksum
// matches; `at` then moves past it.
bool TakeFrame(std::span<const std::uint8_t> bytes, std::size_t& at, std::span<const std::uint8_t>& payload)
{
    Reader header(bytes.subspan(at));
    std::uint32_t length = 0;
    std::uint32_t checksum = 0;
    if (!header.U32(length) || !header.U32(checksum))
        return false;
    if (bytes.size() - at - kFrameHeader < length)
        return false;
    const std::span<const std::uint8_t> candidate = bytes.subspan(at + kFrameHeader, length);
    if (JournalChecksum(candidate) != checksum)
        return false;
    payload = candidate;
    at += kFrameHeader + length;
    return true;
}

bool ReadHead(std::span<const std::uint8_t> payload, JournalHead& head)
{
    Reader in(payload);
    std::uint64_t openedAt = 0;
    std::uint32_t imageLength = 0;
    std::span<const std::uint8_t> image;
    if (!in.U64(openedAt) || !in.Text16(head.imagePath) || !in.U32(imageLength) || imageLength > kImageCapacity ||
        !in.Bytes(imageLength, image) || !in.AtEnd())
        return false;
    head.openedAtMs = static_cast<std::int64_t>(openedAt);
    head.image.assign(image.begin(), image.end());
    return true;
}

bool ReadEntry(std::span<const std::uint8_t> payload, JournalEntry& entry)
{
    Reader in(payload);
    std::uint8_t type = 0;
    std::uint64_t madeAt = 0;
    std::uint32_t rangeCount = 0;
    if (!in.U8(type) || !in.U8(entry.kind) || !in.U64(madeAt) || !in.Text16(entry.label) || !in.U32(rangeCount))
        return false;
    if (type < static_cast<std::uint8_t>(JournalEntryType::Step) ||
        type > static_cast<std::uint8_t>(JournalEntryType::Redo))
        return false;
    entry.type = static_cast<JournalEntryType>(type);
    entry.madeAtMs = static_cast<std::int64_t>(madeAt);
    // A step changes at least one byte; undo and redo name no bytes at all.
    if ((entry.type == JournalEntryType::Step) != (rangeCount > 0))
        return false;
    // Each range takes at least nine bytes, so the count cannot promise more
    // than the payload holds (a flipped bit must not reserve gigabytes).
    if (rangeCount > payload.size() / 9)
        return false;
    entry.ranges.clear();
    entry.ranges.reserve(rangeCount);
    for (std::uint32_t i = 0; i < rangeCount; ++i) {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::span<const std::uint8_t> before;
        std::span<const std::uint8_t> after;
        if (!in.U32(offset) || !in.U32(length) || length == 0 || offset > kImageCapacity ||
            kImageCapacity - offset < length || !in.Bytes(length, before) || !in.Bytes(length, after))
            return false;
        entry.ranges.push_back({offset, {before.begin(), before.end()}, {after.begin(), after.end()}});
    }
    return in.AtEnd();
}

} // namespace

std::uint32_t JournalChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes)
        c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodeJournalHead(const JournalHead& head)
{
    Writer payload;
    payload.U64(static_cast<std::uint64_t>(head.openedAtMs));
    payload.Text16(head.imagePath);
    const std::size_t imageLength = std::min<std::size_t>(head.image.size(), kImageCapacity);
    payload.U32(static_cast<std::uint32_t>(imageLength));
    payload.Bytes(std::span(head.image).first(imageLength));
    std::vector<std::uint8_t> bytes(kJournalMagic.begin(), kJournalMagic.end());
    const std::vector<std::uint8_t> frame = Framed(std::move(payload.bytes()));
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

std::vector<std::uint8_t> EncodeJournalEntry(const JournalEntry& entry)
{
    Writer payload;
    payload.U8(static_cast<std::uint8_t>(entry.type));
    payload.U8(entry.kind);
    payload.U64(static_cast<std::uint64_t>(entry.madeAtMs));
    payload.Text16(entry.label);
    payload.U32(static_cast<std::uint32_t>(entry.ranges.size()));
    for (const ImageHistory::Range& range : entry.ranges) {
        payload.U32(range.offset);
        payload.U32(static_cast<std::uint32_t>(range.before.size()));
        payload.Bytes(range.before);
        payload.Bytes(range.after);
    }
    return Framed(std::move(payload.bytes()));
}

JournalReadResult ReadJournal(std::span<const std::uint8_t> bytes, JournalContents& contents)
{
    if (bytes.size() < kJournalMagic.size() ||
        !std::equal(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin()))
        return JournalReadResult::NotAJournal;
    std::size_t at = kJournalMagic.size();
    std::span<const std::uint8_t> payload;
    JournalContents read;
    if (!TakeFrame(bytes, at, payload) || !ReadHead(payload, read.head))
        return JournalReadResult::DamagedHead;
    while (at < bytes.size()) {
        // A frame whose checksum holds but whose entry does not hold together
        // is as damaged as a torn one: it counts among the bytes not read.
        std::size_t next = at;
        JournalEntry entry;
        if (!TakeFrame(bytes, next, payload) || !ReadEntry(payload, entry))
            break;
        read.entries.push_back(std::move(entry));
        at = next;
    }
    read.tornBytes = bytes.size() - at;
    contents = std::move(read);
    return JournalReadResult::Read;
}

} // namespace korvex
