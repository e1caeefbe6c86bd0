#pragma once
// Upgrading a lobe data file image to the current version (I), one version per step. The layout
// changes (radii, per-shaft floats, wider entries, the table's position) follow from the header's
// version when the image is serialized; the steps change what the older layout did not hold.

#include "storage/lbf_image.h"

namespace ridgeline {

// Moves the image one version up (B -> C, ..., H -> I). Does nothing at I.
void UpgradeOneVersion(LbfImage& image);
// Upgrades step by step to version I.
void UpgradeToCurrentVersion(LbfImage& image);

}  // namespace ridgeline
