#pragma once
// The lift-error column of the batch statistics: each lobe against the master of its own kind,
// after the best-fit phase, as the inspection finds it.

#include <memory>

#include "inspect/batch_stats.h"
#include "inspect/lobe_inspection.h"

namespace ridgeline {

// The masters of a batch by kind: intakes (and F lobes) against `intake`, exhausts against
// `exhaust`. A lobe with no master of its kind has no lift error (it is never judged against a
// master of the other kind), nor has a journal.
struct BatchMasters {
    std::shared_ptr<InspectionMaster> Intake;
    std::shared_ptr<InspectionMaster> Exhaust;

    bool Empty() const { return !Intake && !Exhaust; }
};

// The largest absolute lift error of a lobe against its master, or nothing (see BatchMasters).
LiftErrorFunction MasterLiftError(BatchMasters masters);

}  // namespace ridgeline
