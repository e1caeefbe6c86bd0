#pragma once
// The lumped valve train in SI units (kg, N/m, N s/m), made from the user's inputs.
//
// Degrees of freedom along the valve's line, positive opening: 0 is the valve with the moving
// mass; 1..n-1 are the joints between the n coils of the spring, counted from the valve end (the
// end coil at the head is fixed). Without a spring mass the spring is one massless coil.
// Forces on the valve: the cam through the link, k_link (s - x) + c_link (s' - x') where the lash
// is closed and the link pushes (it never pulls: the follower leaves the cam); the seat,
// -k_seat x - c_seat x' where the valve is below the seat and the seat pushes; the first coil,
// whose load is F0 + k_coil (x - u1) + c_coil (x' - u1').

#include <vector>

#include "dynamics/dynamics_inputs.h"

namespace ridgeline {

struct ValveTrainModel {
    double Mass = 0;  // kg
    double LinkStiffness = 0, LinkDamping = 0;
    double SeatStiffness = 0, SeatDamping = 0;
    double Preload = 0;  // N
    int Coils = 1;
    double CoilStiffness = 0, CoilDamping = 0;  // of each coil: n k
    double JointMass = 0;                       // kg at each joint between coils: m_spring / n

    static ValveTrainModel From(const DynamicsInputs& inputs);

    int DegreesOfFreedom() const { return Coils; }
    // The largest natural frequency the model can have (all contacts closed), rad/s, by Gershgorin's
    // bound on M^-1 K: the step is chosen from it.
    double HighestOmega() const;
};

// sqrt((k_link + k) / m) / 2 pi with the spring as a massless rate, Hz.
double ValveTrainNaturalFrequency(const DynamicsInputs& inputs);
// First surge of a uniform spring held at both ends, 0.5 sqrt(k / m_spring), Hz; 0 without spring mass.
double SpringSurgeFrequency(const DynamicsInputs& inputs);
// First mode of the model's coil chain held at both ends, Hz; 0 without spring mass.
double CoilChainSurgeFrequency(const DynamicsInputs& inputs);

}  // namespace ridgeline
