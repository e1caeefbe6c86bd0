/*
 * Models each slot's surface so the stand can ask for the radius under the follower at any cam
 * angle. The radius is built from the base radius, a cosine runout term, and either the lobe
 * profile interpolated between whole raw degrees or a trapezoidal key bump. Slot indices are
 * 1-based and range-checked. FromSetup maps the setup's slot kinds onto the three simulated kinds.
 */
#include "measure/sim/virtual_camshaft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ridgeline {
namespace {

// Maps any angle into -180..180, with 180 itself becoming -180; fmod keeps the sign, so -190 stays
// -190 and then +360 gives 170.
double Wrap180(double deg) {
    deg = std::fmod(deg, 360.0);
    if (deg >= 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

}  // namespace

VirtualCamshaft VirtualCamshaft::FromSetup(const MeasurementSetup& setup) {
    VirtualCamshaft v;
    for (int s = 1; s <= kShaftCount; ++s) {
        for (int j = 1; j <= kSlotsPerShaft; ++j) {
            const auto kind = static_cast<SlotKind>(setup.Shaft(s).Slot(j).Kind);
            // A shaft's slots after its first Empty one are not copied, so they stay Empty.
            if (kind == SlotKind::Empty) break;
            SimSlot& slot = v.Slot(s, j);
            switch (kind) {
                case SlotKind::Journal: slot.Kind = SimSlotKind::Journal; break;
                case SlotKind::Keyway:
                case SlotKind::KeywayExhaust: slot.Kind = SimSlotKind::Keyway; break;
                default: slot.Kind = SimSlotKind::Lobe; break;
            }
        }
    }
    return v;
}

SimSlot& VirtualCamshaft::Slot(int shaft, int slot) {
    if (shaft < 1 || shaft > kShaftCount || slot < 1 || slot > kSlotsPerShaft) throw std::out_of_range("slot");
    return m_slots[static_cast<std::size_t>(shaft - 1)][static_cast<std::size_t>(slot - 1)];
}

const SimSlot& VirtualCamshaft::Slot(int shaft, int slot) const {
    // Shares the range check of the non-const overload; nothing is modified through the cast.
    return const_cast<VirtualCamshaft*>(this)->Slot(shaft, slot);
}

void VirtualCamshaft::SetLobe(int shaft, int slot, const CurveGrid& rawLift, double placeAngle) {
    SimSlot& s = Slot(shaft, slot);
    s.Kind = SimSlotKind::Lobe;
    s.Lift = rawLift;
    s.PlaceAngle = placeAngle;
}

void VirtualCamshaft::SetJournal(int shaft, int slot, double eccentricity, double phase) {
    SimSlot& s = Slot(shaft, slot);
    s.Kind = SimSlotKind::Journal;
    s.Eccentricity = eccentricity;
    s.EccentricityPhase = phase;
}

void VirtualCamshaft::SetKeyway(int shaft, int slot, double angle) {
    SimSlot& s = Slot(shaft, slot);
    s.Kind = SimSlotKind::Keyway;
    s.PlaceAngle = angle;
}

double VirtualCamshaft::ProfileLift(const CurveGrid& lift, double rawAngle) {
    const double a = Wrap180(rawAngle);
    // Example: 12.25 gives i 12 and frac 0.25, so the lift is At(12) plus a quarter of the step to
    // At(13); -3.5 floors to -4 with frac 0.5, halfway between At(-4) and At(-3).
    const double lo = std::floor(a);
    const double frac = a - lo;
    const int i = static_cast<int>(lo);
    const double l0 = lift.At(i);
    const double l1 = lift.At(i + 1);
    return l0 + frac * (l1 - l0);
}

double VirtualCamshaft::KeyLift(double offsetDegrees) {
    const double d = std::fabs(Wrap180(offsetDegrees));
    // With the constants, offsets up to 6 degrees give the full 0.1 inch, 6 to 10 degrees ramp
    // down linearly (8 degrees gives 0.05), and beyond 10 degrees gives zero.
    if (d <= kKeyFlatHalfWidth) return kKeyHeight;
    if (d >= kKeyFlatHalfWidth + kKeyRamp) return 0;
    return kKeyHeight * (kKeyFlatHalfWidth + kKeyRamp - d) / kKeyRamp;
}

double VirtualCamshaft::SurfaceRadius(int shaft, int slot, double camAngle) const {
    const SimSlot& s = Slot(shaft, slot);
    double r = s.BaseRadius;
    // Runout applies to every kind before the kind-specific lift is added; journals and empty
    // slots get only the base radius and runout.
    if (s.Eccentricity != 0)
        r += s.Eccentricity * std::cos((camAngle - s.EccentricityPhase) * std::numbers::pi / 180.0);
    switch (s.Kind) {
        case SimSlotKind::Lobe: r += ProfileLift(s.Lift, camAngle - s.PlaceAngle); break;
        case SimSlotKind::Keyway: r += KeyLift(camAngle - s.PlaceAngle); break;
        default: break;
    }
    return r;
}

}  // namespace ridgeline
