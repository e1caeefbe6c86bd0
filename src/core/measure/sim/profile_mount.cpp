/*
 * Walks every slot in use on every shaft and gives each the eccentricity. Intake, exhaust and F
 * slots get the profile with the same shaft and lobe number from the file, mounted on the virtual
 * shaft. A lobe that cannot be read is skipped. The result keeps the first failure's flag and
 * name, and counts the lobes that were mounted.
 */
#include "measure/sim/profile_mount.h"

#include "lobe/lobe_timing.h"
#include "measure/processing/test_data_processor.h"
#include "measure/session/measure_order.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

bool CarriesProfile(const LobeSlot& s) {
    const auto k = static_cast<SlotKind>(s.Kind);
    return k == SlotKind::Intake || k == SlotKind::Exhaust || k == SlotKind::FLobe;
}

}  // namespace

MountResult MountProfiles(VirtualCamshaft& shaft, const MeasurementSetup& setup, const std::string& profileFile,
                          double eccentricity) {
    MountResult result;
    for (int s = 1; s <= ShaftsInUse(setup); ++s) {
        const ShaftDef& def = setup.Shaft(s);
        for (int j = 1; j <= SlotsInUse(def); ++j) {
            const LobeSlot& slot = def.Slot(j);
            SimSlot& sim = shaft.Slot(s, j);
            // Set before the kind check, so slots that carry no profile are off the axis as well.
            sim.Eccentricity = eccentricity;
            if (!CarriesProfile(slot)) continue;
            MeasurementSetup fileSetup;
            std::array<ValveTrainAdj, 2> vt{};
            CurveGrid raw;
            ContentsEntry entry;
            entry.ShaftNumber = static_cast<std::int16_t>(s);
            entry.LobeNumber = static_cast<std::int16_t>(SlotLobeNumber(slot));
            // C2Read gets the wanted shaft and lobe numbers in the entry, and the entry's
            // MeasuredCL is used below.
            if (const int flag = C2Read(profileFile, fileSetup, vt, raw, entry); flag != kLbfOk) {
                // Only the first failure is recorded; any later one only leaves its slot without a
                // lobe.
                if (result.Flag == 0) {
                    result.Flag = flag;
                    result.Missing = "shaft " + std::to_string(s) + " lobe " + std::to_string(entry.LobeNumber);
                }
                continue;
            }
            shaft.SetLobe(s, j, raw, entry.MeasuredCL - MeasuredAdjForCL(setup, slot));
            shaft.Slot(s, j).Eccentricity = eccentricity;
            ++result.Mounted;
        }
    }
    return result;
}

}  // namespace ridgeline
