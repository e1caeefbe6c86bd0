/*
 * Turns the batch's masters into the per-lobe lift-error function. A lobe is checked only against
 * the master of its own kind. Journals, lobes whose master is missing, and lobes the inspection
 * cannot judge get no value.
 */
#include "inspect/batch_master.h"

#include <cmath>

#include "inspect/tolerance_band.h"

namespace ridgeline {

LiftErrorFunction MasterLiftError(BatchMasters masters) {
    // With neither master the function stays empty, and LobeStatValues then leaves every lift
    // error unset.
    if (masters.Empty()) return {};
    return [masters = std::move(masters)](const CamLobe& lobe) -> std::optional<double> {
        if (lobe.LobeNumber >= 1000 && lobe.LobeNumber <= 2000) return std::nullopt;  // journals
        // A negative lobe number takes the exhaust master; a positive number or zero takes the
        // intake master.
        const std::shared_ptr<InspectionMaster>& m = lobe.LobeNumber < 0 ? masters.Exhaust : masters.Intake;
        if (!m) return std::nullopt;
        const InspectionResult r = InspectLobe(lobe, m.get(), DefaultToleranceBand());
        if (!r.Judged()) return std::nullopt;  // no master, or lift that is not a number
        // Reports the worse side as a magnitude: a max error of 0.002 and a min of -0.003 give
        // 0.003.
        return std::max(std::fabs(r.LiftErrorMax), std::fabs(r.LiftErrorMin));
    };
}

}  // namespace ridgeline
