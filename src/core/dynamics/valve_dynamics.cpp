/*
 * Runs the valve-train integrator on one lobe to measure its motion at one speed or over a list of
 * speeds, and gathers the figures that need no integration. Run builds a fresh integrator on each
 * call, settles it over two unobserved turns, then passes a TurnWatch through every step of the
 * third turn while a lambda copies each whole-degree state into a sample. TurnWatch keeps its
 * verdicts in its public Result, which Run returns; Sweep calls Run without samples for each
 * speed.
 */
#include "dynamics/valve_dynamics.h"

#include <algorithm>
#include <cmath>

#include "dynamics/valve_train_integrator.h"
#include "inspect/valve_train_checks.h"

namespace ridgeline {
namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kSettlingTurns = 2;

// Watches every step of the recorded turn for separation, loft, bounce, contact force and surge.
class TurnWatch final : public StepObserver {
public:
    // noseDeg is the nose on the recorded turn in unwrapped cam degrees; the half peak is
    // converted to metres like every integrator length.
    TurnWatch(const ValveDrive& drive, double noseDeg)
        : m_noseDeg(noseDeg), m_halfPeak(drive.PeakLift() * kMetresPerInch / 2) {}

    void OnStep(const StepState& s) override {
        const double gap = s.Lift - s.Commanded;
        if (s.Commanded > m_lifting && gap > kSeparationTolerance * kMetresPerInch) {
            // Only the first separating step sets the angle, wrapped into -180..180: 450 becomes
            // 90 and 180 becomes -180.
            if (!Result.Separation) Result.SeparationDeg = WrapAngle(s.CamDeg);
            Result.Separation = true;
            Result.MaxSeparation = std::max(Result.MaxSeparation, gap / kMetresPerInch);
        }
        if (s.Commanded >= m_halfPeak) Result.Loft = std::max(Result.Loft, gap / kMetresPerInch);
        // Once the valve dips below its seat after the nose the flag stays set, so every later
        // rise above the commanded lift counts as bounce.
        if (s.CamDeg >= m_noseDeg && s.Lift < 0) m_landed = true;
        if (m_landed) Result.Bounce = std::max(Result.Bounce, (s.Lift - std::max(0.0, s.Commanded)) / kMetresPerInch);
        if (s.Commanded > m_lifting && s.CommandedAccel < 0 && s.Lift > 0)
            Result.MinContactForce = std::min(Result.MinContactForce.value_or(s.CamForce), s.CamForce);
        if (!s.Joints.empty()) {
            const double coils = static_cast<double>(s.Joints.size() + 1);
            double surge = Result.SurgeAmplitude.value_or(0);
            for (std::size_t j = 0; j < s.Joints.size(); ++j)
                surge = std::max(surge, std::abs(s.Joints[j] - s.Lift * (coils - static_cast<double>(j + 1)) / coils) /
                                            kMetresPerInch);
            Result.SurgeAmplitude = surge;
        }
    }

    SpeedResult Result;

private:
    static double WrapAngle(double deg) { return deg - 360 * std::floor((deg + 180) / 360); }

    double m_noseDeg;
    double m_halfPeak;
    double m_lifting = kLiftingThreshold * kMetresPerInch;
    bool m_landed = false;
};

}  // namespace

ValveDynamics::ValveDynamics(const CamLobe& lobe, const DynamicsInputs& inputs)
    : m_inputs(inputs), m_drive(lobe), m_model(ValveTrainModel::From(inputs)) {}

DynamicsFigures ValveDynamics::Figures() const {
    DynamicsFigures f;
    f.NaturalFrequency = ValveTrainNaturalFrequency(m_inputs);
    if (m_inputs.SpringMass > 0) {
        f.SpringSurge = SpringSurgeFrequency(m_inputs);
        if (m_inputs.SpringCoils > 1) f.CoilChainSurge = CoilChainSurgeFrequency(m_inputs);
    }
    ValveTrainInputs spring;
    spring.Rpm = 1;
    spring.MovingMass = m_inputs.MovingMass;
    spring.SeatLoad = m_inputs.SeatLoad;
    spring.SpringRate = m_inputs.SpringRate;
    if (const auto check = CheckSpring(m_drive.Derivatives(), spring)) f.KinetostaticFloatRpm = check->FloatRpm;
    return f;
}

SpeedResult ValveDynamics::Run(double rpm, bool withSamples) const {
    ValveTrainIntegrator integrator(m_model, m_drive);
    integrator.SetSpeed(rpm);
    // Half a turn past the nose is the middle of the base circle; settling begins two turns
    // earlier so the watched turn starts there.
    const int start = m_drive.NoseDeg() + 180;
    integrator.SetEquilibrium(start - 360 * kSettlingTurns);
    for (int d = 0; d < 360 * kSettlingTurns; ++d) integrator.AdvanceDegree(nullptr);

    TurnWatch watch(m_drive, start + 180);
    SpeedResult& r = watch.Result;
    if (withSamples) r.Samples.resize(kGridSize);
    // Cam degrees per second at half crank speed: 6000 rpm gives 18000.
    const double degPerSecond = rpm / 2 * 360 / 60;
    const auto record = [&](const StepState& s) {
        if (!withSamples) return;
        // Recorded states sit on whole degrees; an angle at kGridMax is stored at kGridMin, and
        // the last entry is filled from the first after the turn.
        int deg = WrapGridIndex(static_cast<int>(std::lround(s.CamDeg)));
        if (deg == kGridMax) deg = kGridMin;
        const ValveDrive::Sample c = m_drive.At(deg);
        DynamicsSample& out = r.Samples[static_cast<std::size_t>(deg - kGridMin)];
        out.StaticLift = std::max(0.0, c.Lift);
        // Inside the lash the static velocity and acceleration are reported as 0, matching the
        // static lift clamped at 0.
        out.StaticVelocity = c.Lift > 0 ? c.Velocity * degPerSecond : 0;
        out.StaticAcceleration = c.Lift > 0 ? c.Acceleration * degPerSecond * degPerSecond : 0;
        out.Lift = s.Lift / kMetresPerInch;
        out.Velocity = s.Velocity / kMetresPerInch;
        out.Acceleration = s.Acceleration / kMetresPerInch;
        out.ContactForce = s.CamForce;
    };
    for (int d = 0; d < 360; ++d) {
        integrator.AdvanceDegree(&watch);
        record(integrator.State());
    }
    if (withSamples) {
        // Entry 180 is the same angle as entry -180.
        r.Samples[kGridSize - 1] = r.Samples[0];
    }
    r.Rpm = rpm;
    r.StepsPerDegree = integrator.StepsPerDegree();
    return r;
}

SweepResult ValveDynamics::Sweep(const std::vector<double>& speeds) const {
    SweepResult sweep;
    sweep.Speeds.reserve(speeds.size());
    for (double rpm : speeds) {
        sweep.Speeds.push_back(Run(rpm, false));
        // The first speed in the given order that separates, which is the lowest only when the
        // speeds ascend.
        if (!sweep.FloatRpm && sweep.Speeds.back().Separation) sweep.FloatRpm = rpm;
    }
    return sweep;
}

}  // namespace ridgeline
