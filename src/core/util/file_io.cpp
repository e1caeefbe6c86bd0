/*
 * Reads files whole or in ranges with POSIX calls, and replaces a file by writing a temporary
 * sibling, syncing it and renaming it over the target. A process-wide fault hook, set through
 * SetWriteFaultHook, is checked on each atomic write and can make it fail after half the bytes.
 * The reads return nullopt on any open or read error. ReadWholeFile takes its buffer size from
 * FileSize first.
 */
#include "util/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace ridgeline {
namespace {

// A function-local static, so the hook exists on first use; it stays empty until one is set.
WriteFaultHook& FaultHook() {
    static WriteFaultHook hook;
    return hook;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
    // write may take fewer bytes than asked, so the loop advances until all are written and
    // retries after EINTR.
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto cut = path.find_last_of('/');
    // A bare name lies in the working folder; "/x" gives "/", so the root folder is the one
    // synced.
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

std::optional<std::uint64_t> FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadFileRange(const std::string& path, std::uint64_t offset,
                                                       std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // The buffer is sized up front and shrunk to what was read: a 100-byte file read from 90 with
    // maxBytes 50 yields 10 bytes.
    std::vector<std::uint8_t> buf(maxBytes);
    std::size_t got = 0;
    bool ok = true;
    while (got < maxBytes) {
        // pread takes an absolute offset, so no file position is shared or moved.
        ssize_t r = ::pread(fd, buf.data() + got, maxBytes - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    buf.resize(got);
    return buf;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    auto size = FileSize(path);
    if (!size) return std::nullopt;
    // The size is taken before reading, so a file that shrinks in between gives a shorter vector.
    return ReadFileRange(path, 0, static_cast<std::size_t>(*size));
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    static std::mt19937_64 rng{std::random_device{}()};
    // A random suffix below one million makes it unlikely that two writes to the same path share a
    // temporary file.
    std::string tmp = path + ".tmp" + std::to_string(rng() % 1000000);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A simulated fault writes half of the content first, as a disk running full would.
    bool faulted = FaultHook() && !FaultHook()(path);
    std::size_t n = faulted ? bytes.size() / 2 : bytes.size();
    // A fault skips fsync and fails the write; fsync comes before rename so the data is on disk
    // before the name points to it.
    bool ok = WriteAll(fd, bytes.data(), n) && !faulted && ::fsync(fd) == 0;
    // close always runs, and a failed close also fails the write.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        struct stat st {};
        // Keep the permissions of the file being replaced.
        if (::stat(path.c_str(), &st) == 0) ::chmod(tmp.c_str(), st.st_mode & 07777);
        // rename within one folder replaces the target in one step, so readers see either the old
        // file or the new one.
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; if the folder cannot be opened, the
    // write still counts as done.
    int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Passes the string's bytes unchanged, with no terminator.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace ridgeline
