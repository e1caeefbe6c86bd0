/*
 * Finds lobe data files under the folders given, reads the new or changed ones and writes them
 * through LibraryStore in one transaction, then keeps an in-memory copy for lookup and similarity
 * search. Index lists each folder recursively and sorts what it finds by path. It compares each
 * file with the stamp the store recorded, then replaces or removes rows, and drops files that are
 * no longer present under an indexed root. Reload copies the stored lobes in id order and packs
 * their signatures into one flat float array that Similar reads alongside the lobe vector.
 */
#include "library/lobe_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <set>

#include "inspect/batch_stats.h"
#include "inspect/phasing.h"
#include "lobe/cam_lobe.h"
#include "setup/cam_def_conversion.h"
#include "storage/lobe_data_file.h"
#include "util/text.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// Size and MtimeNs are compared with the stored stamp; MtimeSeconds is kept only to format the
// local date text.
struct FoundFile {
    std::string Path;
    std::int64_t Size = 0;
    std::int64_t MtimeNs = 0;
    std::time_t MtimeSeconds = 0;
};

// Compares an upper-cased copy of the extension, so ".lbf" and ".Lbf" match as well.
bool IsLobeDataFile(const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".LBF";
}

// MtimeNs is seconds times 1e9 plus the nanosecond part, e.g. 12 s and 500 ns gives 12000000500. A
// file whose stat fails is left out of the listing without a report.
bool StatFile(FoundFile& f) {
    struct stat st {};
    if (::stat(f.Path.c_str(), &st) != 0) return false;
    f.Size = static_cast<std::int64_t>(st.st_size);
    f.MtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    f.MtimeSeconds = st.st_mtim.tv_sec;
    return true;
}

// Gives an empty string when the conversion or formatting fails, so the Measured column may be
// empty.
std::string LocalTimeText(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char buf[32];
    return std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm) ? buf : "";
}

// Whether `path` lies in or below one of the folders (each ending in "/").
bool UnderAny(const std::string& path, const std::vector<std::string>& folders) {
    // A plain prefix test; because each folder ends in "/", "/data/a/" does not match
    // "/data/ab/x.lbf".
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& f) { return path.compare(0, f.size(), f) == 0; });
}

// The lobe data files in and below `root`; a folder that cannot be listed is named in `skipped`.
void ListFolder(const std::string& root, std::vector<FoundFile>& found, std::vector<SkippedFile>& skipped) {
    std::error_code ec;
    // Unreadable subfolders are passed over; any other error ends the walk and reports the root,
    // but files found before the error stay in `found`.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        // An entry whose type cannot be read is passed over without ending the listing.
        if (!it->is_regular_file(fileEc) || !IsLobeDataFile(it->path())) continue;
        FoundFile f;
        // Normalised so the path matches the form LibraryPath gives and the store keys its files
        // by.
        f.Path = it->path().lexically_normal().string();
        if (StatFile(f)) found.push_back(std::move(f));
    }
    if (ec) skipped.push_back({root, "the folder cannot be listed: " + ec.message()});
}

}  // namespace

// When the absolute form cannot be made, the path as given is normalised instead; Find and Index
// both key on this result.
std::string LibraryPath(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(fs::path(path), ec);
    return (ec ? fs::path(path) : p).lexically_normal().string();
}

bool ReadLibraryFile(const std::string& path, std::vector<LibraryLobe>& lobes, std::string& setupName,
                     std::string& reason) {
    lobes.clear();
    struct stat st {};
    // A zero-size file is refused before any read.
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        reason = st.st_size == 0 ? "an empty file" : "the file cannot be opened";
        return false;
    }
    LbfImage head;
    // The contents table is read first; its entries decide which lobes are read, and lobe numbers
    // LibraryKindOf rejects are left out.
    if (const int flag = C2HeadRead(path, head); flag != kLbfOk) {
        reason = "error " + std::to_string(flag) + ": " + std::string(LbfErrorText(flag));
        return false;
    }
    setupName = TrimRight(GetMeasurementSetup(head.Header.Def).Name);
    std::vector<CamLobe> read;
    for (const ContentsEntry& e : head.Entries) {
        if (!LibraryKindOf(e.LobeNumber)) continue;
        CamLobe& lobe = read.emplace_back();
        // One failing lobe fails the whole file; since conversion happens only after this loop,
        // `lobes` is still empty then.
        if (const int flag = C2DataRead(lobe, path, e.ShaftNumber, e.LobeNumber); flag != kLbfOk) {
            reason = "error " + std::to_string(flag) + ": lobe " + std::to_string(e.ShaftNumber) + ":" +
                     std::to_string(e.LobeNumber) + ": " + std::string(LbfErrorText(flag));
            return false;
        }
    }
    for (const CamLobe& lobe : read) {
        LibraryLobe& l = lobes.emplace_back(LibraryLobeOf(lobe));
        l.File = path;
        l.SetupName = setupName;
        // A negative index means no partner. The partner must also be among the lobes read,
        // otherwise Lsa keeps what LibraryLobeOf gave it.
        const int k = SeparationPartner(head.Entries, lobe.ShaftNumber, lobe.LobeNumber);
        if (k < 0) continue;
        const ContentsEntry& partner = head.Entries[static_cast<std::size_t>(k)];
        const auto mate = std::find_if(read.begin(), read.end(), [&](const CamLobe& m) {
            return m.ShaftNumber == partner.ShaftNumber && m.LobeNumber == partner.LobeNumber;
        });
        if (mate != read.end()) l.Figure(LibraryFigure::Lsa) = LobeSeparation(lobe, *mate);
    }
    return true;
}

std::unique_ptr<LobeLibrary> LobeLibrary::Open(const std::string& path, bool create, std::string& error) {
    auto store = LibraryStore::Open(path, create, error);
    if (!store) return nullptr;
    return std::make_unique<LobeLibrary>(std::move(store));
}

// Loads at once, so Lobes and the searches are usable right after Open.
LobeLibrary::LobeLibrary(std::unique_ptr<LibraryStore> store) : m_store(std::move(store)) {
    Reload();
}

void LobeLibrary::Reload() {
    m_lobes = m_store->LoadLobes();
    // Lobe i's signature occupies floats i × kSignatureLength onward, e.g. the third lobe starts
    // at 360.
    m_signatures.resize(m_lobes.size() * kSignatureLength);
    for (std::size_t i = 0; i < m_lobes.size(); ++i)
        std::copy(m_lobes[i].Signature.begin(), m_lobes[i].Signature.end(),
                  m_signatures.begin() + static_cast<std::ptrdiff_t>(i * kSignatureLength));
}

const LibraryLobe* LobeLibrary::FindId(std::int64_t id) const {
    // Binary search relies on LoadLobes returning lobes ordered by id.
    const auto it = std::lower_bound(m_lobes.begin(), m_lobes.end(), id,
                                     [](const LibraryLobe& l, std::int64_t v) { return l.Id < v; });
    return it != m_lobes.end() && it->Id == id ? &*it : nullptr;
}

const LibraryLobe* LobeLibrary::Find(const std::string& path, int shaft, int lobe) const {
    // Normalised first, so a relative path matches the stored absolute one; the search is a linear
    // scan.
    const std::string key = LibraryPath(path);
    for (const LibraryLobe& l : m_lobes)
        if (l.Shaft == shaft && l.Lobe == lobe && l.File == key) return &l;
    return nullptr;
}

IndexReport LobeLibrary::Index(const std::vector<std::string>& folders) {
    IndexReport report;
    std::vector<std::string> roots;
    std::vector<FoundFile> found;
    for (const std::string& folder : folders) {
        std::string root = LibraryPath(folder);
        std::error_code ec;
        // A folder that does not exist is reported under the name as given.
        if (!fs::is_directory(root, ec)) {
            report.Skipped.push_back({folder, "not a folder"});
            continue;
        }
        ListFolder(root, found, report.Skipped);
        // The trailing "/" lets UnderAny match whole folder names only.
        roots.push_back(root.back() == '/' ? root : root + "/");
    }

    // In path order, so that the library's order (and so ties among equal distances) is repeatable.
    std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) { return a.Path < b.Path; });
    // Stamps are read before the transaction; a file counts as unchanged only when both size and
    // nanosecond time match exactly.
    const std::map<std::string, LibraryFileStamp> stamps = m_store->FileStamps();
    std::set<std::string> seen;
    if (!m_store->Begin()) {
        report.Skipped.push_back({"", "the library cannot be written: " + m_store->LastError()});
        return report;
    }
    bool ok = true;
    for (const FoundFile& f : found) {
        // `seen` also decides removal below: a stored path found again is never removed.
        if (!seen.insert(f.Path).second) continue;  // a folder given twice, or nested in another
        const auto stamp = stamps.find(f.Path);
        if (stamp != stamps.end() && stamp->second.Size == f.Size && stamp->second.MtimeNs == f.MtimeNs) {
            ++report.FilesUnchanged;
            continue;
        }
        ++report.FilesRead;
        LibraryFileRecord record{f.Path, f.Size, f.MtimeNs, "", LocalTimeText(f.MtimeSeconds)};
        std::vector<LibraryLobe> lobes;
        std::string reason;
        if (ReadLibraryFile(f.Path, lobes, record.SetupName, reason)) {
            // After the first failed write no further writes are tried, though counting goes on.
            ok = ok && m_store->ReplaceFile(record, lobes);
            report.LobesIndexed += static_cast<int>(lobes.size());
        } else {
            report.Skipped.push_back({f.Path, reason});
            // A file that was indexed before but now fails to read loses its lobes; a new
            // unreadable file has no row to remove.
            if (stamp != stamps.end()) ok = ok && m_store->RemoveFile(stamp->second.Id);
        }
    }
    // Only stored files under an indexed root are removed; indexing /data/a alone keeps
    // /data/b/x.lbf.
    for (const auto& [path, stamp] : stamps)
        if (!seen.count(path) && UnderAny(path, roots)) {
            ok = ok && m_store->RemoveFile(stamp.Id);
            ++report.FilesRemoved;
        }
    // Nothing read and nothing gone: no write to commit and nothing new to load.
    if (ok && report.FilesRead == 0 && report.FilesRemoved == 0) {
        // Ends the empty transaction opened by Begin.
        m_store->Rollback();
        return report;
    }
    // After a rollback the store is as it was before Begin, and the counts in the report still
    // describe the attempted work.
    if (!ok || !m_store->Commit()) {
        report.Skipped.push_back({"", "the library cannot be written: " + m_store->LastError()});
        m_store->Rollback();
    }
    // Reloads so m_lobes and m_signatures match whatever the store now holds.
    Reload();
    return report;
}

}  // namespace ridgeline
