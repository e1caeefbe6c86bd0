#include "measure/sim/demo_camshaft.h"

#include <cmath>
#include <numbers>

#include "lobe/lobe_timing.h"
#include "measure/session/measure_order.h"

namespace ridgeline {
namespace {

struct DemoLobe {
    double MeasuredCL;
    double Peak;       // inches
    double HalfWidth;  // cam degrees
};

// Intakes a little taller and wider than exhausts, so the two are told apart on the graph.
bool DemoLobeOf(SlotKind kind, DemoLobe& lobe) {
    switch (kind) {
        case SlotKind::Intake:
            lobe = {kDemoIntakeCL, 0.32, 105};
            return true;
        case SlotKind::Exhaust:
            lobe = {kDemoExhaustCL, 0.30, 100};
            return true;
        case SlotKind::FLobe:
            lobe = {kDemoFLobeCL, 0.20, 80};
            return true;
        default:
            return false;
    }
}

}  // namespace

CurveGrid SymmetricLift(double peak, double halfWidth) {
    CurveGrid g;
    for (int d = kGridMin; d <= kGridMax; ++d) {
        const double x = std::fabs(d) / halfWidth;
        g[d] = x >= 1 ? 0.0f : static_cast<float>(peak * (1 + std::cos(std::numbers::pi * x)) / 2);
    }
    return g;
}

VirtualCamshaft DemoCamshaft(const MeasurementSetup& setup) {
    VirtualCamshaft shaft = VirtualCamshaft::FromSetup(setup);
    for (int s = 1; s <= ShaftsInUse(setup); ++s) {
        const ShaftDef& def = setup.Shaft(s);
        for (int j = 1; j <= SlotsInUse(def); ++j) {
            const LobeSlot& slot = def.Slot(j);
            DemoLobe lobe{};
            if (!DemoLobeOf(static_cast<SlotKind>(slot.Kind), lobe)) continue;
            // Raw angle 0 sits where a lobe of this centerline sits on this setup.
            shaft.SetLobe(s, j, SymmetricLift(lobe.Peak, lobe.HalfWidth),
                          lobe.MeasuredCL - MeasuredAdjForCL(setup, slot));
        }
    }
    return shaft;
}

}  // namespace ridgeline
