#include "storage/lbf_image.h"

#include <algorithm>

#include "lobe/lbf_error.h"
#include "util/byte_cursor.h"

namespace ridgeline {

std::uint64_t LbfImage::RecordOffset(int k) const {
    return TableOffset() + static_cast<std::uint64_t>(Header.Capacity) * static_cast<std::uint64_t>(Header.EntrySize()) +
           static_cast<std::uint64_t>(k - 1) * LbfRecord::kPackedSize;
}

int LbfImage::Find(int shaft, int lobe) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].ShaftNumber == shaft && Entries[i].LobeNumber == lobe) return static_cast<int>(i);
    return -1;
}

int LbfImage::ParseHead(std::span<const std::uint8_t> head, std::uint64_t fileSize, bool allowEmpty,
                        LbfImage& out, bool headerOnly) {
    LbfImage image;
    if (const int flag = LbfHeader::Unpack(head, image.Header, allowEmpty); flag != kLbfOk) return flag;
    if (headerOnly) {
        out = std::move(image);
        return kLbfOk;
    }
    // A table cut short is refused: it names the lobes. Records cut short are not judged here; a
    // lobe whose record is incomplete fails when it is read, and the others stay readable.
    if (fileSize < image.RecordOffset(1)) return kLbfInvalid;
    ByteReader r(head, static_cast<std::size_t>(image.TableOffset()));
    const int entrySize = image.Header.EntrySize();
    image.Entries.reserve(static_cast<std::size_t>(image.Header.Count));
    for (int k = 0; k < image.Header.Count; ++k) {
        r.Seek(static_cast<std::size_t>(image.TableOffset()) + static_cast<std::size_t>(k * entrySize));
        image.Entries.push_back(ContentsEntry::Unpack(r, entrySize));
    }
    if (r.Failed()) return kLbfInvalid;
    out = std::move(image);
    return kLbfOk;
}

int LbfImage::Parse(std::span<const std::uint8_t> file, bool allowEmpty, LbfImage& out) {
    LbfImage image;
    if (const int flag = ParseHead(file.first(std::min(file.size(), kLbfHeadReadLimit)), file.size(), allowEmpty, image);
        flag != kLbfOk)
        return flag;
    // A change rewrites every record, so a file whose records are not all complete is not ours to
    // change in place (the writers then keep it as a backup and start a new file).
    if (file.size() < image.RecordOffset(image.Header.Count + 1)) return kLbfInvalid;
    image.Records.reserve(image.Entries.size());
    for (int k = 1; k <= image.Header.Count; ++k) {
        const auto at = static_cast<std::size_t>(image.RecordOffset(k));
        const auto bytes = file.subspan(at, LbfRecord::kPackedSize);
        image.Records.emplace_back(bytes.begin(), bytes.end());
    }
    out = std::move(image);
    return kLbfOk;
}

std::vector<std::uint8_t> LbfImage::Serialize() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(RecordOffset(static_cast<int>(Records.size()) + 1)));
    ByteWriter w(bytes);
    LbfHeader header = Header;
    header.Count = static_cast<std::int16_t>(Entries.size());
    header.Pack(w);
    const int entrySize = Header.EntrySize();
    for (const ContentsEntry& e : Entries) e.Pack(w, entrySize);
    const int unused = std::max(0, Header.Capacity - static_cast<int>(Entries.size()));
    w.Zeros(static_cast<std::size_t>(unused) * static_cast<std::size_t>(entrySize));
    for (const RecordBytes& rec : Records) w.Bytes(rec);
    return bytes;
}

}  // namespace ridgeline
