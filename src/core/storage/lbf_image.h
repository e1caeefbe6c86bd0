#pragma once
// A lobe data file in memory: header, the contents entries in use and, when the whole file was
// loaded, the data records. Readers parse only the head (header and table, at most 10310 bytes);
// every change loads the whole file, edits the image and writes the complete new content at once.

#include <cstdint>
#include <span>
#include <vector>

#include "lobe/lbf_header.h"
#include "storage/lbf_record.h"

namespace ridgeline {

// Header plus a full 280 x 30-byte table: the most a head read ever needs.
inline constexpr std::size_t kLbfHeadReadLimit = 10310;

using RecordBytes = std::vector<std::uint8_t>;  // one 2880-byte record as stored

struct LbfImage {
    LbfHeader Header;
    std::vector<ContentsEntry> Entries;  // entries 1..Count of the table, in table order
    std::vector<RecordBytes> Records;    // record k of entry k; empty after a head-only parse

    // Parses header and table from the first bytes of a file of `fileSize` bytes. kLbfInvalid also
    // when the file is too short for its table; records cut short are left to the record read
    // (kLbfFailed for that lobe alone). With `headerOnly` the table is neither read nor required.
    static int ParseHead(std::span<const std::uint8_t> head, std::uint64_t fileSize, bool allowEmpty,
                         LbfImage& out, bool headerOnly = false);
    // Parses a whole file, records included; kLbfInvalid when any record is cut short.
    static int Parse(std::span<const std::uint8_t> file, bool allowEmpty, LbfImage& out);
    // The complete file: header, a table of Capacity entries (unused ones zero), the records.
    std::vector<std::uint8_t> Serialize() const;

    std::uint64_t TableOffset() const { return static_cast<std::uint64_t>(Header.HeaderLength()); }
    // File offset of record k (1-based).
    std::uint64_t RecordOffset(int k) const;
    // 0-based index of the first entry with this shaft and lobe number, -1 when there is none.
    int Find(int shaft, int lobe) const;
};

}  // namespace ridgeline
