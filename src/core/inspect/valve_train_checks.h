#pragma once
// Valve-train checks of one lobe from its lift curves and a few engine figures: does a flat tappet
// of the given face cover the contact point, does a roller undercut the profile, and does the
// spring keep the valve on the lobe at the given engine speed.
//
// Units: lengths inches, angles cam degrees, engine speed crank rpm; spring loads newtons, spring
// rate newtons per millimetre, moving mass grams (the mass seen at the valve). Derivatives are
// taken per radian of cam rotation, by central differences of the lobe's (smoothed) lift curves;
// the largest pressure angle from one-sided fits (see MaxPressureAngle in the source).
//
// Each check uses the lift its follower sees: a lobe measured with another follower (a roller lobe
// checked for a flat tappet, or another roller size) is converted with the program's follower
// geometry first, as the inspection converts a master.

#include <optional>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

// Added to twice the peak contact offset: the contact point must stay this far inside the face
// edge (half of it on each side), or the edge digs into the flank at the peak velocity.
inline constexpr double kFlatFaceMargin = 0.060;

struct ValveTrainInputs {
    double Rpm = 6000;
    double MovingMass = 0;      // g; 0: no spring check
    double SeatLoad = 0;        // N at the closed valve
    double SpringRate = 0;      // N/mm
    double LifterDiameter = 0;  // in; 0: not given
    double RollerRadius = 0;    // in; 0: the lobe's engine roller, else its measurement roller
};

struct FlatTappetCheck {
    double PeakVelocity = 0;           // in per radian: the largest distance of the contact from the axis
    double MinFaceDiameter = 0;        // 2 x PeakVelocity + kFlatFaceMargin
    std::optional<bool> DiameterFits;  // against ValveTrainInputs::LifterDiameter when given
    double MinRadiusOfCurvature = 0;   // of the cam surface a flat face touches: G + L + L''
    int MinRadiusDeg = 0;
};

struct RollerCheck {
    double RollerRadius = 0;
    double MaxPressureAngle = 0;  // degrees, the larger either way, with its sign
    int MaxPressureAngleDeg = 0;
    // Degrees where the pitch curve is convex with a radius smaller than the roller: the roller
    // cannot follow the profile there (it is undercut when ground).
    std::vector<int> Undercut;
};

struct SpringCheck {
    double MinMargin = 0;  // N: spring force less the valve's inertia force, the smallest one
    int MinMarginDeg = 0;
    double FloatRpm = 0;  // crank rpm at which the smallest margin reaches zero
};

struct ValveTrainChecks {
    FlatTappetCheck Flat;
    std::optional<RollerCheck> Roller;  // when the lobe or the inputs give a roller radius
    std::optional<SpringCheck>
        Spring;  // when a moving mass is given and some part of the lobe decelerates the valve
};

ValveTrainChecks CheckValveTrain(const CamLobe& lobe, const ValveTrainInputs& inputs,
                                 const AnalysisSettings& settings = AnalysisSettings{});

// A curve in double with its first and second derivative per radian, by central differences
// wrapping round the grid; index i stands for cam degree i - 180.
struct LiftDerivatives {
    double L[360], D1[360], D2[360];
};
LiftDerivatives DeriveLift(const CurveGrid& grid);

// The kinetostatic spring check on a valve lift given with its derivatives: nullopt when no part of
// the lift decelerates the valve or no moving mass is given.
std::optional<SpringCheck> CheckSpring(const LiftDerivatives& valve, const ValveTrainInputs& inputs);

}  // namespace ridgeline
