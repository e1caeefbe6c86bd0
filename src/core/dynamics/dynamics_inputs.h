#pragma once
// What the user tells the valve-train model, in the units of the valve-train checks: masses in
// grams, loads in newtons, rates and stiffnesses in newtons per millimetre, all referred to the
// valve; engine speed in crank rpm (the cam turns at half).

#include <string>
#include <vector>

namespace ridgeline {

inline constexpr double kDefaultDampingRatio = 0.05;
inline constexpr double kDefaultSeatStiffness = 50000;  // N/mm
inline constexpr int kMaxSpringCoils = 200;
inline constexpr double kMaxDynamicsRpm = 30000;
inline constexpr int kMaxDynamicsSpeeds = 2000;

struct DynamicsInputs {
    double MovingMass = 0;     // g: follower, pushrod, rocker and valve referred to the valve
    double SeatLoad = 0;       // N: installed spring load at the closed valve
    double SpringRate = 0;     // N/mm
    double LinkStiffness = 0;  // N/mm: between the cam contact and the moving mass
    // Of critical, for the link (2 zeta sqrt(k_link m)), the seat (2 zeta sqrt(k_seat m)) and each
    // spring coil (2 zeta sqrt(k_coil m_coil)).
    double DampingRatio = kDefaultDampingRatio;
    double SpringMass = 0;  // g; 0: the spring is a massless rate
    int SpringCoils = 0;    // coils of the chain that models surge; 0 with no spring mass
    double SeatStiffness = kDefaultSeatStiffness;  // N/mm
};

// Empty when the inputs make a model; else what is wrong, for the user.
std::string CheckDynamicsInputs(const DynamicsInputs& inputs);

// Engine speeds FROM..TO in steps of STEP (a single speed has From == To).
struct RpmRange {
    double From = 0;
    double To = 0;
    double Step = 1;
};

// Empty when the range gives 1..kMaxDynamicsSpeeds speeds, each above 0 and at most kMaxDynamicsRpm.
std::string CheckRpmRange(const RpmRange& range);
// The speeds of a range that passed the check; the last one is To when the steps land on it.
std::vector<double> RpmSpeeds(const RpmRange& range);

}  // namespace ridgeline
