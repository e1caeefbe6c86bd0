/*
 * Simulates the stand's motion and readings, with the cam angle brought up to date from the
 * injected clock only when it is read or changed. Every public call that touches the angle
 * therefore runs Advance first, so motor time since the last call is counted before anything else
 * happens. Switching the motor on records the encoder reading that gap windows are measured from.
 * Linear readings come from the virtual camshaft's surface radius at the follower's slot, plus
 * optional noise drawn from a seeded generator.
 */
#include "measure/sim/simulated_stand.h"

#include <cmath>

namespace ridgeline {

SimulatedStand::SimulatedStand(VirtualCamshaft shaft, StandOptions options, const Clock& clock)
    : m_shaft(std::move(shaft)), m_options(options), m_clock(clock), m_last(clock.Now()), m_rng(options.Seed) {}

// Only time with the motor on turns the shaft, but the reference time always moves to now, so time
// spent with the motor off is never counted later.
void SimulatedStand::Advance() {
    const auto now = m_clock.Now();
    if (m_motorOn) {
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_camAngle += seconds * m_options.CamDegPerSecond * (m_options.Reverse ? -1.0 : 1.0);
    }
    m_last = now;
}

void SimulatedStand::PlaceFollower(int shaft, int slot) {
    // Slot throws std::out_of_range for a bad pair before the follower moves, so a failed call
    // keeps the old placement.
    m_shaft.Slot(shaft, slot);  // range check
    m_followerShaft = shaft;
    m_followerSlot = slot;
}

void SimulatedStand::SetMotor(bool on) {
    Advance();
    // Only a switch from off to on resets the gap origin; calling SetMotor(true) while the motor
    // runs keeps it.
    if (on && !m_motorOn) {
        m_motorStartEncoder = EncoderOfCamAngle(m_camAngle);
        m_motorEverOn = true;
    }
    m_motorOn = on;
}

void SimulatedStand::TurnTo(double camAngle) {
    Advance();
    m_camAngle = camAngle;
}

void SimulatedStand::TurnBy(double camDegrees) {
    Advance();
    m_camAngle += camDegrees;
}

double SimulatedStand::CamAngle() {
    Advance();
    return m_camAngle;
}

double SimulatedStand::EncoderDegrees() { return EncoderOfCamAngle(CamAngle()); }

double SimulatedStand::GapWindowStart(double encoderDegrees) const {
    // Example: range 360, GapsStartAfter 60 and GapCount 3 give a span of 100, so windows begin at
    // travel 110, 210 and 310, each GapDegrees wide. Travel is taken as an absolute value, so
    // reverse rotation meets the same windows, and `sign` mirrors the window start below the
    // origin.
    if (!m_motorEverOn || m_options.GapCount <= 0 || m_options.GapDegrees <= 0) return NAN;
    const double travelled = std::fabs(encoderDegrees - m_motorStartEncoder);
    const double range = m_options.RotaryOnCrank ? 720.0 : 360.0;
    const double span = (range - m_options.GapsStartAfter) / m_options.GapCount;
    for (int k = 0; k < m_options.GapCount; ++k) {
        const double start = m_options.GapsStartAfter + (k + 0.5) * span;
        if (travelled >= start && travelled < start + m_options.GapDegrees) {
            const double sign = encoderDegrees >= m_motorStartEncoder ? 1.0 : -1.0;
            return m_motorStartEncoder + sign * start;
        }
    }
    return NAN;
}

bool SimulatedStand::InGap(double encoderDegrees) const { return !std::isnan(GapWindowStart(encoderDegrees)); }

double SimulatedStand::SampledEncoderDegrees() {
    const double e = EncoderDegrees();
    const double start = GapWindowStart(e);
    return std::isnan(start) ? e : start;
}

double SimulatedStand::LinearPosition(double encoderDegrees) {
    double r = m_shaft.SurfaceRadius(m_followerShaft, m_followerSlot, CamAngleOfEncoder(encoderDegrees));
    if (m_options.NoiseInches > 0) {
        std::uniform_real_distribution<double> noise(-m_options.NoiseInches, m_options.NoiseInches);
        r += noise(m_rng);
    }
    return m_options.LinearReversed ? -r : r;
}

}  // namespace ridgeline
