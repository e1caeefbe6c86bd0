#include "lobemap/lobe_map_version.h"

// The diagram control library's version, so the program can tell which library it loaded.
namespace ridgeline {

const char* LobeMapVersion() { return "0.1"; }

}  // namespace ridgeline
