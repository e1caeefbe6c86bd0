#include "util/data_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace ridgeline {

DataFolders DataFolders::Under(std::string root) {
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
    f.FourStHead = root + "4stHEAD";
    return f;
}

std::string DataFolders::DefaultRoot() {
    if (const char* env = std::getenv("RIDGELINE_DATA"); env && *env) return env;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/RidgelineApp";
    return "./RidgelineApp";
}

bool DataFolders::CreateMissing() const {
    auto make = [](const std::string& dir) {
        // mkdir -p for the folder and its parents.
        for (std::size_t i = 1; i <= dir.size(); ++i) {
            if (i < dir.size() && dir[i] != '/') continue;
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        return true;
    };
    bool ok = true;
    for (const std::string* d : {&Root, &Lbf, &LbfOld, &Contour, &DrDr, &S96, &Tracer, &Spintron, &Quillon, &Prj})
        ok = make(*d) && ok;
    return ok;
}

}  // namespace ridgeline
