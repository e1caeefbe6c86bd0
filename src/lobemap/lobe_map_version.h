#pragma once
// liblobemap: the camshaft diagram control library.

namespace ridgeline {

// The library's version text.
const char* LobeMapVersion();

}  // namespace ridgeline
