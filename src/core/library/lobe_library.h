#pragma once
// The lobe library: every lobe of the lobe data files under the data root (or under folders the
// user names), with its figures and shape, kept in Library.sqlite and held in memory for search.
//
// Indexing is incremental: a file whose size and modification time are what the library recorded
// is not read again; a changed or new file is read whole and replaces what the library held for
// it; a file that is gone from a folder being indexed leaves the library. A file that cannot be
// read is named in the report and indexing goes on (its old lobes leave the library, so the library
// never offers what the file no longer gives).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/library_lobe.h"
#include "library/library_query.h"
#include "library/library_store.h"

namespace ridgeline {

struct SkippedFile {
    std::string Path;
    std::string Reason;
};

struct IndexReport {
    int FilesRead = 0;       // new or changed files read
    int FilesUnchanged = 0;  // size and time as recorded: not read
    int FilesRemoved = 0;    // gone from the folders indexed
    int LobesIndexed = 0;    // lobes of the files read
    std::vector<SkippedFile> Skipped;  // files (or folders) that could not be read, with the reason
};

// The library lobes of one lobe data file (LSA set between mates of the file), its setup's name,
// or false with the reason. Journals are left out.
bool ReadLibraryFile(const std::string& path, std::vector<LibraryLobe>& lobes, std::string& setupName,
                     std::string& reason);

class LobeLibrary {
public:
    // Opens (creating with `create`) the library file; nothing, with the reason in `error`, when the
    // store cannot be opened (lobe_library_store.h).
    static std::unique_ptr<LobeLibrary> Open(const std::string& path, bool create, std::string& error);
    explicit LobeLibrary(std::unique_ptr<LibraryStore> store);

    // Indexes every lobe data file (extension .LBF, any case) in and below the folders.
    IndexReport Index(const std::vector<std::string>& folders);

    const std::vector<LibraryLobe>& Lobes() const { return m_lobes; }
    // The lobe with this library id, or null.
    const LibraryLobe* FindId(std::int64_t id) const;
    // The library's lobe of that file, shaft and lobe number, or null.
    const LibraryLobe* Find(const std::string& path, int shaft, int lobe) const;

    std::vector<std::size_t> Search(const LibraryQuery& query) const { return SearchLibrary(m_lobes, query); }
    std::vector<SimilarLobe> Similar(const LibraryLobe& target, const SimilarOptions& options) const {
        return SimilarLobes(target, m_lobes, m_signatures, options);
    }

private:
    void Reload();

    std::unique_ptr<LibraryStore> m_store;
    std::vector<LibraryLobe> m_lobes;
    std::vector<float> m_signatures;  // kSignatureLength per lobe, in the order of m_lobes
};

// The absolute, normalised form of a path, as the library keys its files.
std::string LibraryPath(const std::string& path);

}  // namespace ridgeline
