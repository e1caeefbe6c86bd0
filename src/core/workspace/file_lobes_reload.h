#pragma once
// Reading the open lobes of one lobe data file again after the file was put back by undo or redo.

#include <string>

namespace ridgeline {

class Workspace;

// Every open lobe of the file `path` takes the file's values, curves and colour again; its row,
// tag, mate and place in the list stay, and all deviations are recalculated. A lobe that can no
// longer be read keeps what it had. Returns how many lobes were read again.
int ReloadFileLobes(Workspace& lobes, const std::string& path);

}  // namespace ridgeline
