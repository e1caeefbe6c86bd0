/*
 * Packs and unpacks one 2880-byte lobe record whose second half depends on the file version.
 * Before F it holds the smoothed-lift copy; from F on it holds the description block, with
 * OLFShift at the fixed offset 2876. DescriptionVersionFor maps a file version to the block
 * version Pack writes, and SmoothRawLift builds the smoothed half for older files.
 */
#include "storage/lbf_record.h"

#include <algorithm>

#include "lobe/smooth.h"
#include "util/byte_cursor.h"

namespace ridgeline {

int LbfRecord::DescriptionVersionFor(int version) {
    // Example: 5 gives 0, 6 gives 1, 7 and 8 give 2, and 9 gives 3.
    if (version < 6) return 0;
    if (version == 6) return 1;
    return version < 9 ? 2 : 3;
}

void LbfRecord::Pack(ByteWriter& w, int version) const {
    const std::size_t start = w.Position();
    for (float v : RawLift) w.F32(v);
    const int descriptionVersion = DescriptionVersionFor(version);
    if (descriptionVersion == 0) {
        for (float v : SmoothedLift) w.F32(v);
        return;
    }
    w.I32(descriptionVersion);
    ValveTrain.Pack(w);
    w.I16(descriptionVersion >= 2 ? CenterlineMethod : 0);
    w.I32(descriptionVersion >= 3 ? PlotColor : 0);
    // Padding runs to offset 2876 from the record's start, so OLFShift always lands there.
    w.Zeros(start + kOlfShiftOffset - w.Position());
    w.F32(version >= 8 ? OLFShift : 0.0f);
}

LbfRecord LbfRecord::Unpack(ByteReader& r, int version) {
    LbfRecord rec;
    const std::size_t start = r.Position();
    for (float& v : rec.RawLift) v = r.F32();
    if (version < 6) {
        // Seeking past the whole record leaves the reader at the next record even though the
        // smoothed half is not read.
        r.Seek(start + kPackedSize);
        return rec;
    }
    rec.DescriptionVersion = r.I32();
    if (rec.DescriptionVersion >= 1) {
        rec.ValveTrain = ValveTrainAdj::Unpack(r);
        // Both fields are read for every block version from 1 on so the reader moves past them,
        // but each is kept only when the block version includes it.
        const std::int16_t method = r.I16();
        const std::int32_t color = r.I32();
        if (rec.DescriptionVersion >= 2) rec.CenterlineMethod = method;
        if (rec.DescriptionVersion >= 3) rec.PlotColor = color;
    }
    r.Seek(start + kOlfShiftOffset);
    const float olfShift = r.F32();
    if (version >= 8) rec.OLFShift = olfShift;
    return rec;
}

RawLiftArray SmoothRawLift(const RawLiftArray& raw, int passes) {
    // The filter works on the closed circle: one more point, equal to the first.
    std::array<float, kRawLiftPoints + 1> circle{};
    std::copy(raw.begin(), raw.end(), circle.begin());
    circle.back() = raw.front();
    Smooth(circle, passes);
    RawLiftArray out{};
    // Dropping the repeated closing point gives back exactly 360 values.
    std::copy(circle.begin(), circle.end() - 1, out.begin());
    return out;
}

}  // namespace ridgeline
