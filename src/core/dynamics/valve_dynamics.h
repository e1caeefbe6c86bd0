#pragma once
// Valve-train dynamics of one lobe: the figures that need no integration, the motion at one engine
// speed and a sweep over speeds. Two cam revolutions settle the model from rest; the third is
// recorded, from the middle of the base circle (half a turn from the nose) round to it again, so
// that the recorded turn holds the opening, the nose, the closing and whatever bounce follows.
//
// Units: lifts in inches, velocities in inches per second, accelerations in inches per second
// squared, forces in newtons at the valve, speeds in crank rpm, angles in cam degrees.

#include <optional>
#include <vector>

#include "dynamics/dynamics_inputs.h"
#include "dynamics/valve_drive.h"
#include "dynamics/valve_train_model.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

// A gap smaller than this between the valve and the lift the cam commands is not a separation.
inline constexpr double kSeparationTolerance = 1e-6;  // in
// The cam lifts the valve where it commands more than this; below it the valve is about its seat
// (where the spline through the whole degrees wavers by a little around the base circle) and a
// valve above the commanded lift is bouncing, not separated.
inline constexpr double kLiftingThreshold = 0.001;  // in

struct DynamicsFigures {
    double NaturalFrequency = 0;        // Hz, spring massless
    std::optional<double> SpringSurge;  // Hz, uniform spring held at both ends
    std::optional<double> CoilChainSurge;  // Hz, first mode of the model's coil chain held at both ends
    std::optional<double> KinetostaticFloatRpm;  // none when nothing on the lobe decelerates the valve
};

struct DynamicsSample {
    double StaticLift = 0, Lift = 0;
    double StaticVelocity = 0, Velocity = 0;
    double StaticAcceleration = 0, Acceleration = 0;
    double ContactForce = 0;
};

struct SpeedResult {
    double Rpm = 0;
    bool Separation = false;  // the valve rose above the commanded lift while the cam lifted it
    std::optional<double> SeparationDeg;  // cam degree where it first did, on the recorded turn
    double MaxSeparation = 0;     // in, the largest such gap
    double Loft = 0;              // in, valve above the commanded lift where that is above half the peak
    double Bounce = 0;            // in, largest re-opening after the valve first meets the seat past the nose
    // N, smallest cam force where the cam decelerates the lifted valve; none when it never does.
    std::optional<double> MinContactForce;
    std::optional<double> SurgeAmplitude;  // in, largest departure of a coil joint from a massless spring's
    std::vector<DynamicsSample> Samples;   // per cam degree -180..180 (entry 360 repeats entry 0); may be empty
    int StepsPerDegree = 0;
};

struct SweepResult {
    std::vector<SpeedResult> Speeds;  // without samples
    std::optional<double> FloatRpm;   // first speed with a separation
};

class ValveDynamics {
public:
    // `inputs` must have passed CheckDynamicsInputs.
    ValveDynamics(const CamLobe& lobe, const DynamicsInputs& inputs);

    DynamicsFigures Figures() const;
    SpeedResult Run(double rpm, bool withSamples = true) const;
    SweepResult Sweep(const std::vector<double>& speeds) const;

    const ValveDrive& Drive() const { return m_drive; }

private:
    DynamicsInputs m_inputs;
    ValveDrive m_drive;
    ValveTrainModel m_model;
};

}  // namespace ridgeline
