/*
 * Builds the set of data folder paths below one root, chooses that root from the environment, and
 * creates the folders on disk. Under turns a root into a struct of paths by appending a fixed
 * folder name to the root, which is first made to end in "/". DefaultRoot returns only a root
 * string, which callers pass to Under. CreateMissing then makes every folder of the struct and
 * each shared subfolder, one path level at a time.
 */
#include "util/data_folders.h"

#include "util/data_subfolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace ridgeline {

DataFolders DataFolders::Under(std::string root) {
    // An empty root becomes "./", so the check below always has a last character to read; "/data"
    // becomes "/data/", so Lbf is "/data/LBF/".
    if (root.empty()) root = "./";
    if (root.back() != '/') root += '/';
    DataFolders f;
    f.Root = root;
    f.Lbf = root + "LBF/";
    f.LbfOld = root + "LBF-OLD/";
    f.Contour = root + "CT/";
    f.DrDr = root + "DrDr/";
    f.S96 = root + "S96/";
    f.Tracer = root + "Tracer/";
    f.Spintron = root + "Spintron/";
    f.Quillon = root + "Quillon/";
    f.Prj = root + "PRJ/";
    f.Cdf = root + "CDF/";
    f.Reports = root + "Reports/";
    f.GraphCaptures = root + "Graph Captures/";
    // A file-name stem, not a folder, so it has no trailing "/" and CreateMissing does not make
    // it.
    f.FourStHead = root + "4stHEAD";
    return f;
}

std::string DataFolders::DefaultRoot() {
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    // A set, non-empty variable wins outright and is returned as it stands; Under adds the
    // trailing "/".
    if (std::string root = value("RIDGELINE_DATA"); !root.empty()) return root;
    const std::string home = value("HOME");
    if (home.empty()) return "./RidgelineApp";
    // Users who started before the desktop's data folder was the default keep their data root.
    const std::string legacy = home + "/RidgelineApp";
    struct stat st {};
    // Only an existing directory counts; a plain file of that name is passed over.
    if (::stat(legacy.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return legacy;
    // A relative XDG_DATA_HOME is ignored, as desktops do, so data never lands beside the working folder.
    std::string dataHome = value("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') dataHome = home + "/.local/share";
    return dataHome + "/ridgeline";
}

bool DataFolders::CreateMissing() const {
    auto make = [](const std::string& dir) {
        // mkdir -p for the folder and its parents.
        for (std::size_t i = 1; i <= dir.size(); ++i) {
            // Calls mkdir at each "/" after the first character and once at the full length, so
            // "/d/LBF/" tries "/d", "/d/LBF" and "/d/LBF/".
            if (i < dir.size() && dir[i] != '/') continue;
            std::string part = dir.substr(0, i);
            // EEXIST counts as success, so later runs pass over folders already made.
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        return true;
    };
    bool ok = true;
    for (const std::string* d : {&Root, &Lbf, &LbfOld, &Contour, &DrDr, &S96, &Tracer, &Spintron, &Quillon, &Prj, &Cdf, &Reports,
                                   &GraphCaptures})
        ok = make(*d) && ok;
    for (std::string_view sub : kDataSubfolders) ok = make(DataSubfolder(*this, sub)) && ok;
    return ok;
}

}  // namespace ridgeline
