/*
 * Both axes are derived from the stand's sampled encoder angle: axis 1 counts rotary periods and
 * axis 0 counts follower periods from the linear position. Reset stores the present raw count as a
 * reference, and Read48 returns the raw count less that reference. Parameter 4 flips an axis's
 * sign. The fault flags make calls fail.
 */
#include "measure/sim/simulated_counter_card.h"

namespace ridgeline {
namespace {

constexpr double kRotaryPeriodsPerDegree = 10;     // 0.1 degree per period
constexpr double kLinearPeriodsPerInch = 2540;     // 10 micrometres per period

}  // namespace

bool SimulatedCounterCard::Find(std::array<std::int32_t, 8>& addresses) {
    addresses.fill(0);
    if (!Present) return false;
    // Only the first two addresses are set, and the other six stay 0.
    addresses[0] = 0xD000;
    addresses[1] = 0xD020;
    return true;
}

bool SimulatedCounterCard::Init(int axis) {
    if (!Present || FailInit || axis < 0 || axis > 1) return false;
    ++m_initCount;
    return true;
}

bool SimulatedCounterCard::WritePar(int axis, int par, std::int32_t value) {
    if (!Present || axis < 0 || axis > 1) return false;
    if (par == 4) m_reversed[static_cast<std::size_t>(axis)] = value != 0;
    return true;
}

double SimulatedCounterCard::RawOf(int axis) {
    const double enc = m_stand.SampledEncoderDegrees();
    double raw = axis == 1 ? enc * kRotaryPeriodsPerDegree : m_stand.LinearPosition(enc) * kLinearPeriodsPerInch;
    // The sign flips before the reference is taken or subtracted. A reversal set after a reset
    // therefore shifts the reading: at raw 100 with reference 100, a reversed axis reads -200.
    if (m_reversed[static_cast<std::size_t>(axis)]) raw = -raw;
    return raw;
}

bool SimulatedCounterCard::Reset(int axis) {
    if (!Present || FailReset || axis < 0 || axis > 1) return false;
    m_reference[static_cast<std::size_t>(axis)] = RawOf(axis);
    return true;
}

bool SimulatedCounterCard::Read48(int axis, int, double& value) {
    if (!Present || FailReads || axis < 0 || axis > 1) return false;
    value = RawOf(axis) - m_reference[static_cast<std::size_t>(axis)];
    return true;
}

}  // namespace ridgeline
