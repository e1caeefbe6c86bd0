/*
 * Validates the valve-train model's inputs and an engine-speed range, returning a message for the
 * user on the first rule broken or an empty string when all hold, and expands a checked range into
 * its speeds. RpmSpeeds relies on CheckRpmRange having passed, since it divides by Step and sizes
 * its vector from the count the check bounded.
 */
#include "dynamics/dynamics_inputs.h"

#include <algorithm>
#include <cmath>

#include "util/numbers.h"

namespace ridgeline {
namespace {

// Steps that land on TO within rounding count it in.
constexpr double kStepSlack = 1e-9;

// Finite and strictly above 0, so NaN and infinity fail as well as 0 and negatives.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

std::string CheckDynamicsInputs(const DynamicsInputs& in) {
    if (!Positive(in.MovingMass)) return "the moving mass must be above 0 g";
    if (!std::isfinite(in.SeatLoad) || in.SeatLoad < 0) return "the seat load must be 0 N or more";
    if (!Positive(in.SpringRate)) return "the spring rate must be above 0 N/mm";
    if (!Positive(in.LinkStiffness)) return "the valve-train stiffness must be above 0 N/mm";
    if (!Positive(in.SeatStiffness)) return "the seat stiffness must be above 0 N/mm";
    if (!std::isfinite(in.DampingRatio) || in.DampingRatio < 0 || in.DampingRatio > 1)
        return "the damping ratio must lie from 0 to 1";
    // Spring mass and coil count go together: once either is nonzero both must be valid, so 5 g
    // with 0 coils fails on the coils and 0 g with 10 coils fails on the mass.
    if (in.SpringMass != 0 || in.SpringCoils != 0) {
        if (!Positive(in.SpringMass)) return "the spring mass must be above 0 g";
        if (in.SpringCoils < 1 || in.SpringCoils > kMaxSpringCoils)
            return "the spring coil count must lie from 1 to " + std::to_string(kMaxSpringCoils);
    }
    return {};
}

std::string CheckRpmRange(const RpmRange& r) {
    const std::string limit = SignificantText(kMaxDynamicsRpm, 9);
    for (double v : {r.From, r.To})
        if (!Positive(v) || v > kMaxDynamicsRpm) return "engine speeds must lie above 0 and at most " + limit + " rpm";
    if (r.From > r.To) return "the speed range is empty: FROM is above TO";
    // A single speed ignores Step, so any Step passes here.
    if (r.From == r.To) return {};
    if (!Positive(r.Step)) return "the speed step must be above 0 rpm";
    if ((r.To - r.From) / r.Step + 1 > kMaxDynamicsSpeeds + kStepSlack)
        return "the speed range holds more than " + std::to_string(kMaxDynamicsSpeeds) + " speeds";
    return {};
}

std::vector<double> RpmSpeeds(const RpmRange& r) {
    if (r.From == r.To) return {r.From};
    // The slack lets a step that lands on To within rounding count it: From 1000, To 2000, Step
    // 300 gives floor(3.33) + 1 = 4 speeds ending at 1900, Step 250 gives 5 ending on 2000.
    const int count = static_cast<int>(std::floor((r.To - r.From) / r.Step + kStepSlack)) + 1;
    std::vector<double> speeds;
    speeds.reserve(static_cast<std::size_t>(count));
    // min holds a last speed that rounding pushes past To at To.
    for (int i = 0; i < count; ++i) speeds.push_back(std::min(r.To, r.From + i * r.Step));
    return speeds;
}

}  // namespace ridgeline
