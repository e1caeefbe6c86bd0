/*
 * Builds the four-cylinder engine setup the shaft-file tests use, then writes whole camshafts into
 * a lobe data file through the program's own writer. `WriteShaftFile` samples each lobe's `Lift`
 * function onto the raw grid and writes the lobes, then the keyway entries, then finishes the
 * file; the first failing write stops it.
 */
#include "support/shaft_test_files.h"

#include "lobe/cam_lobe.h"
#include "lobe/lbf_header.h"
#include "storage/lobe_data_file.h"

namespace ridgeline::testing {

MeasurementSetup FourCylinderEngine(std::array<float, 4> crankAngles) {
    MeasurementSetup s;
    s.Name = "Four";
    s.TestLocation = kEngine;
    s.RotaryOnCrank = 1;
    s.CamCount = 1;
    s.CylinderCount = 4;
    s.IntakeValves = 1;
    s.ExhaustValves = 1;
    s.Lash.fill(0);
    s.RockerRatio.fill(1);
    ShaftDef& shaft = s.Shaft(1);
    shaft.Name = "Shaft1";
    // Slots run keyway 1, journal 2, then intake, exhaust and journal per cylinder, so cylinder
    // 1's intake is slot 3 and the shaft ends at slot 14.
    int j = 1;
    shaft.Slot(j++) = MakeLobeSlot(SlotKind::Keyway, 1, 0);
    shaft.Slot(j++) = MakeLobeSlot(SlotKind::Journal, 1);
    for (int cyl = 1; cyl <= 4; ++cyl) {
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Intake, cyl);
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Exhaust, cyl);
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Journal, cyl + 1);
    }
    shaft.KeyRefLobe = 3;
    // The same order (1, 3, 4, 2) serves as both firing order and cylinder map, so
    // `crankAngles[i]` belongs to map position i+1.
    const std::array<std::int16_t, 4> map{1, 3, 4, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        s.FiringOrder[i] = map[i];
        s.CylinderMap[i] = map[i];
        s.CrankAngles[i] = crankAngles[i];
    }
    return s;
}

int WriteShaftFile(const std::string& path, const MeasurementSetup& setup,
                   const std::vector<ShaftFileLobe>& lobes,
                   const std::array<std::optional<float>, 4>& keyways) {
    const std::array<ValveTrainAdj, 2> valveTrains{};
    for (const ShaftFileLobe& l : lobes) {
        CamLobe lobe;
        CurveGrid raw{};
        // Both grid ends are included, so the lift is sampled at `kGridMax` as well.
        for (int k = kGridMin; k <= kGridMax; ++k) raw[k] = static_cast<float>(l.Lift(k));
        ContentsEntry e;
        e.ShaftNumber = static_cast<std::int16_t>(l.Shaft);
        e.LobeNumber = static_cast<std::int16_t>(l.Lobe);
        e.MeasuredCL = l.MeasuredCL;
        e.BCRunout = l.Runout;
        e.RockerRatio = 1;
        e.RawOpenDeg = -90;
        e.RawCloseDeg = 90;
        e.Smoothing = l.Smoothing;
        e.CamCenterLine = 2 * l.MeasuredCL;
        // Returns at the first non-OK flag; lobes already written stay in the file and the keyways
        // are not written.
        if (const int flag = C2DataWrite(lobe, path, setup, valveTrains, raw, e, kWriteCurrentVersion);
            flag != kLbfOk)
            return flag;
    }
    // Entry i is the keyway of shaft i+1; empty entries are skipped.
    for (std::size_t i = 0; i < keyways.size(); ++i) {
        if (!keyways[i]) continue;
        ContentsEntry e;
        e.ShaftNumber = static_cast<std::int16_t>(i + 1);
        e.MeasuredCL = *keyways[i];
        if (const int flag = C2DataWrite(CamLobe{}, path, setup, valveTrains, CurveGrid{}, e, kWriteKeyway);
            flag != kLbfOk)
            return flag;
    }
    return C2MakeChangable(path);
}

}  // namespace ridgeline::testing
