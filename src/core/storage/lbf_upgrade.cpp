#include "storage/lbf_upgrade.h"

#include "util/byte_cursor.h"

namespace ridgeline {

namespace {

// B -> C: the header gains the two radii; B files imply 0.375 and 0.5, which the header holds already.
void AddRadii(LbfImage& image) { image.Header.Version = 3; }

// C -> D: entries widen to 30 bytes; CamCenterLine was read as 2 x MeasuredCL.
void WidenEntries(LbfImage& image) { image.Header.Version = 4; }

// D -> E: the header gains the per-shaft floats, all "not set".
void AddPerShaftValues(LbfImage& image) {
    image.Header.PerShaft.fill(kPerShaftNotSet);
    image.Header.Version = 5;
}

// E -> F: the table grows to 280 slots and each record's smoothed half (never read) becomes a
// description block of version 1 with the header's radii and no valve-train adjustment.
void AddDescriptionBlocks(LbfImage& image) {
    image.Header.Version = 6;
    image.Header.Capacity = kLbfFullCapacity;
    ValveTrainAdj valveTrain;
    valveTrain.MeasFollowerRadius = static_cast<float>(image.Header.FollowerRadius);
    valveTrain.BaseCircleRadius = static_cast<float>(image.Header.BaseCircleRadius);
    for (RecordBytes& rec : image.Records) {
        ByteWriter w(rec, LbfRecord::kDescriptionOffset);
        w.I32(1);
        valveTrain.Pack(w);
        w.Zeros(LbfRecord::kPackedSize - w.Position());
    }
}

// F -> G -> H -> I: the new fields (description versions 2 and 3, OLFShift) read as absent or zero
// in the existing records, so only the letter changes.
void NextLetter(LbfImage& image) { ++image.Header.Version; }

}  // namespace

void UpgradeOneVersion(LbfImage& image) {
    switch (image.Header.Version) {
        case 2: AddRadii(image); break;
        case 3: WidenEntries(image); break;
        case 4: AddPerShaftValues(image); break;
        case 5: AddDescriptionBlocks(image); break;
        case 6:
        case 7:
        case 8: NextLetter(image); break;
        default: break;
    }
}

void UpgradeToCurrentVersion(LbfImage& image) {
    while (image.Header.Version < kLbfCurrentVersion) UpgradeOneVersion(image);
}

}  // namespace ridgeline
