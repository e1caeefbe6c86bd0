#pragma once
// Whole-file reads and crash-safe replacement of files.
//
// Every change to an existing file goes through WriteFileAtomically: the new content is written to a
// temporary file in the same folder, flushed to disk, then renamed over the original. A crash or a
// failed write at any point leaves either the old file or the complete new one.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ridgeline {

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);
// Reads up to `maxBytes` from `offset`; nullopt on failure, a shorter vector at end of file.
std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::size_t maxBytes);
// Size of a file in bytes; nullopt when it does not exist or is not a regular file.
std::optional<std::uint64_t> FileSize(const std::string& path);

// Replaces (or creates) `path` with exactly `bytes`, crash-safely. Returns false on any failure,
// in which case the original file is untouched.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Test seam: when set, called before each atomic write with the target path; returning false makes
// that write fail as a disk error would (after the temporary file was partly written).
using WriteFaultHook = std::function<bool(const std::string& path)>;
void SetWriteFaultHook(WriteFaultHook hook);

}  // namespace ridgeline
