#pragma once
// The data root and its folders. The root is $RIDGELINE_DATA when set, else ~/RidgelineApp when it exists,
// else $XDG_DATA_HOME/ridgeline. The project file may replace each folder; these are the start-up defaults.

#include <string>

namespace ridgeline {

struct DataFolders {
    std::string Root;      // ends in "/"
    std::string Lbf;       // lobe data files
    std::string LbfOld;    // early-version exports
    std::string Contour;   // CT
    std::string DrDr;
    std::string S96;
    std::string Tracer;
    std::string Spintron;
    std::string Quillon;
    std::string Prj;
    std::string Cdf;            // measurement setup files
    std::string Reports;        // reports saved as text
    std::string GraphCaptures;  // graph pictures
    std::string FourStHead;  // file-name stem of the 4stHEAD export: root + "4stHEAD"

    // The folders below `root` (a trailing "/" is added when missing).
    static DataFolders Under(std::string root);
    // $RIDGELINE_DATA, else $HOME/RidgelineApp if a folder, else $XDG_DATA_HOME/ridgeline (~/.local/share).
    static std::string DefaultRoot();
    // Creates every missing folder; false when one cannot be made.
    bool CreateMissing() const;
};

}  // namespace ridgeline
