#pragma once
// The camshaft on the simulated measuring stand: up to four shafts of 70 slots. A lobe slot
// carries a lift profile (raw lift in inches at raw angle -180..180, linear between whole degrees)
// mounted at a cam angle; a journal is round; a keyway is a key standing proud of a round part.
// Any round part may run out: its centre sits `Eccentricity` off the axis, farthest out at
// `EccentricityPhase`, so the follower sees Eccentricity x cos(angle - phase) on top of the radius.
//
// Angles are cam degrees of the shaft's own position, which the encoder on the stand reads
// directly (rotary on the camshaft) or at twice the rate (rotary on the crankshaft).

#include <array>

#include "lobe/curve_grid.h"
#include "setup/measurement_setup.h"

namespace ridgeline {

enum class SimSlotKind { Empty, Lobe, Journal, Keyway };

struct SimSlot {
    SimSlotKind Kind = SimSlotKind::Empty;
    CurveGrid Lift;              // lobe: raw lift (inches) by raw angle
    double PlaceAngle = 0;       // lobe: cam angle of raw angle 0; keyway: cam angle of the key's centre
    double BaseRadius = 0.5;     // radius of the round part (base circle, journal), inches
    double Eccentricity = 0;     // inches
    double EccentricityPhase = 0;  // cam degrees
};

// The key of a keyway: 0.1 inch proud, flat over +-6 degrees, with 4-degree ramps.
inline constexpr double kKeyHeight = 0.1;
inline constexpr double kKeyFlatHalfWidth = 6;
inline constexpr double kKeyRamp = 4;

class VirtualCamshaft {
public:
    // Slots as the setup lays them out: journals round, keyways at cam angle 0, lobes on their base
    // circle (no profile yet).
    static VirtualCamshaft FromSetup(const MeasurementSetup& setup);

    SimSlot& Slot(int shaft, int slot);
    const SimSlot& Slot(int shaft, int slot) const;

    void SetLobe(int shaft, int slot, const CurveGrid& rawLift, double placeAngle);
    void SetJournal(int shaft, int slot, double eccentricity = 0, double phase = 0);
    void SetKeyway(int shaft, int slot, double angle = 0);

    // Distance (inches) from the axis to the surface under the follower at cam angle `camAngle`.
    double SurfaceRadius(int shaft, int slot, double camAngle) const;

    // The profile's lift at any raw angle, linear between whole degrees.
    static double ProfileLift(const CurveGrid& lift, double rawAngle);
    static double KeyLift(double offsetDegrees);

private:
    std::array<std::array<SimSlot, kSlotsPerShaft>, kShaftCount> m_slots{};
};

}  // namespace ridgeline
