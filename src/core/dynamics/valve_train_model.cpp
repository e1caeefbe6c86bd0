/*
 * Turns the user's inputs into the SI lumped valve train and derives its frequencies. From scales
 * the inputs by 1000 (grams to kg, N/mm to N/m) and gives every element the same damping ratio as
 * 2 ζ sqrt(k m). A spring with mass and at least two coils becomes a chain of Coils stiffer coils
 * with the spring's mass shared among them. HighestOmega bounds the model's top frequency, and the
 * free functions give reference frequencies in Hz.
 */
#include "dynamics/valve_train_model.h"

#include <algorithm>
#include <cmath>

#include "dynamics/lumped_chain.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNPerMPerNPerMm = 1000;

}  // namespace

ValveTrainModel ValveTrainModel::From(const DynamicsInputs& in) {
    ValveTrainModel m;
    // Grams to kilograms.
    m.Mass = in.MovingMass / 1000;
    m.LinkStiffness = in.LinkStiffness * kNPerMPerNPerMm;
    // Critical damping 2 sqrt(k m) scaled by the one damping ratio; the seat and coils use the
    // same ratio.
    m.LinkDamping = 2 * in.DampingRatio * std::sqrt(m.LinkStiffness * m.Mass);
    m.SeatStiffness = in.SeatStiffness * kNPerMPerNPerMm;
    m.SeatDamping = 2 * in.DampingRatio * std::sqrt(m.SeatStiffness * m.Mass);
    m.Preload = in.SeatLoad;
    const bool chain = in.SpringMass > 0 && in.SpringCoils > 1;
    m.Coils = chain ? in.SpringCoils : 1;
    // Coils in series, each n times stiffer, keep the whole spring's rate: 5 coils of a 20 N/mm
    // spring are 100000 N/m each, with 30 g giving 0.006 kg per joint.
    m.CoilStiffness = in.SpringRate * kNPerMPerNPerMm * m.Coils;
    m.JointMass = chain ? in.SpringMass / 1000 / m.Coils : 0;
    m.CoilDamping = chain ? 2 * in.DampingRatio * std::sqrt(m.CoilStiffness * m.JointMass) : 0;
    return m;
}

double ValveTrainModel::HighestOmega() const {
    double w2 = (LinkStiffness + SeatStiffness + CoilStiffness) / Mass;
    // A joint row has 2k on its diagonal and k to each neighbour, so its Gershgorin bound is 4k /
    // m_joint.
    if (Coils > 1) w2 = std::max(w2, 4 * CoilStiffness / JointMass);
    return std::sqrt(w2);
}

double ValveTrainNaturalFrequency(const DynamicsInputs& in) {
    return std::sqrt((in.LinkStiffness + in.SpringRate) * kNPerMPerNPerMm / (in.MovingMass / 1000)) / (2 * kPi);
}

double SpringSurgeFrequency(const DynamicsInputs& in) {
    if (!(in.SpringMass > 0)) return 0;
    return 0.5 * std::sqrt(in.SpringRate * kNPerMPerNPerMm / (in.SpringMass / 1000));
}

double CoilChainSurgeFrequency(const DynamicsInputs& in) {
    if (!(in.SpringMass > 0) || in.SpringCoils < 2) return 0;
    const ValveTrainModel m = ValveTrainModel::From(in);
    // Coils - 1 joint masses between Coils springs, with both chain ends held.
    const std::vector<double> masses(static_cast<std::size_t>(m.Coils - 1), m.JointMass);
    const std::vector<double> springs(static_cast<std::size_t>(m.Coils), m.CoilStiffness);
    const std::vector<double> hz = ChainNaturalFrequencies(masses, springs);
    return hz.empty() ? 0 : hz.front();
}

}  // namespace ridgeline
