#pragma once
// Where the program's file-name dialogs start. Each kind of file has its folder under the data root;
// a dialog starts at the file last used for its kind, unless that file's folder is gone or is the
// program's own folder (the factory default of a few settings), where nobody keeps data; then it
// starts with the same name in the kind's folder of the data root.

#include <string>
#include <string_view>

#include "util/data_folders.h"

namespace ridgeline {

// The data root's folder for a file-name dialog kind (FileNameKindNo); ends in "/".
std::string KindFolder(int kind, const DataFolders& folders);

// The name a dialog of `kind` starts with, given the file (or folder, ending in a separator) last
// used for that kind. A folder that is not there falls back to the data root itself.
std::string DialogStartPath(int kind, std::string_view remembered, const DataFolders& folders,
                            std::string_view programFolder);

// The lobe data file Measure proposes for its results: a file no one has yet, stepped from the
// last one by the "Increment name" rule and started where DialogStartPath starts; a bare folder
// gets "LBF00001.LBF". So Enter in the dialog never adds measured lobes to an unrelated file.
std::string ProposedMeasureFile(std::string_view lastFile, const DataFolders& folders, std::string_view programFolder);

}  // namespace ridgeline
