#include "inspect/valve_train_checks.h"

#include <cmath>
#include <limits>

#include "inspect/master_follower.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180;
constexpr double kMetresPerInch = 0.0254;

// The cubic through the lift at grid points first..first+3 (wrapping), as value and slope per
// degree at `x` degrees from `first`.
struct Cubic {
    double Value, Slope;
};
Cubic CubicThrough(const double (&l)[360], int first, double x) {
    double value = 0, slope = 0;
    for (int j = 0; j < 4; ++j) {
        const double y = l[((first + j) % 360 + 360) % 360];
        double basis = 1, basisSlope = 0;
        for (int m = 0; m < 4; ++m) {
            if (m == j) continue;
            const double factor = (x - m) / (j - m);
            basisSlope = basisSlope * factor + basis / (j - m);
            basis *= factor;
        }
        value += y * basis;
        slope += y * basisSlope;
    }
    return {value, slope};
}

// The largest pressure angle of a roller whose pitch circle sits `pitchBase` from the cam centre on
// the base circle. Where a flank meets the nose the curvature jumps, and a central difference
// across the join, or a spline through it, rounds the peak off. So between grid points k and k + 1
// the lift is fitted twice, by the cubic through the four points on its left (k-3..k) and the four
// on its right (k+1..k+4); each is exact on its own side of a join, and each overstates the angle
// on the far side, so the smaller of the two angles is the profile's. Its largest value over fine
// steps of every interval is the peak, to a hundredth of a degree.
void MaxPressureAngle(const double (&l)[360], double pitchBase, RollerCheck& roller) {
    constexpr int kSteps = 100;
    for (int k = 0; k < 360; ++k)
        for (int s = 0; s < kSteps; ++s) {
            const double t = static_cast<double>(s) / kSteps;
            const Cubic left = CubicThrough(l, k - 3, 3 + t), right = CubicThrough(l, k + 1, t - 1);
            const double a = std::atan2(left.Slope / kRadPerDeg, pitchBase + left.Value) / kRadPerDeg;
            const double b = std::atan2(right.Slope / kRadPerDeg, pitchBase + right.Value) / kRadPerDeg;
            // Opposite signs: the angle passes through zero here, far from any peak.
            const double angle = a * b <= 0 ? 0.0 : (std::abs(a) < std::abs(b) ? a : b);
            if (std::abs(angle) > std::abs(roller.MaxPressureAngle)) {
                roller.MaxPressureAngle = angle;
                roller.MaxPressureAngleDeg = static_cast<int>(std::lround(k + t)) - 180;
            }
        }
}

// The lobe as a follower of `radius` (below 0: flat) sees it: a lobe measured with another follower
// is converted with the program's follower geometry first.
CamLobe SeenBy(const CamLobe& lobe, double radius, const AnalysisSettings& settings) {
    const double own = CamLiftFollowerRadius(lobe);
    if ((radius <= 0 && own <= 0) || std::abs(radius - own) < 1e-9) return lobe;
    return MasterForFollower(lobe, radius, settings);
}

double RollerRadiusOf(const CamLobe& lobe, const ValveTrainInputs& in) {
    if (in.RollerRadius > 0) return in.RollerRadius;
    if (lobe.ValveTrain.VTRollerRadius > 0) return lobe.ValveTrain.VTRollerRadius;
    return lobe.MeasurementFollowerRadius > 0 ? lobe.MeasurementFollowerRadius : 0;
}

}  // namespace

LiftDerivatives DeriveLift(const CurveGrid& grid) {
    LiftDerivatives d{};
    for (int i = 0; i < 360; ++i) d.L[i] = grid[i - 180];
    for (int i = 0; i < 360; ++i) {
        const double prev = d.L[(i + 359) % 360], next = d.L[(i + 1) % 360];
        d.D1[i] = (next - prev) / (2 * kRadPerDeg);
        d.D2[i] = (next - 2 * d.L[i] + prev) / (kRadPerDeg * kRadPerDeg);
    }
    return d;
}

std::optional<SpringCheck> CheckSpring(const LiftDerivatives& valve, const ValveTrainInputs& in) {
    if (in.MovingMass <= 0 || in.Rpm <= 0) return std::nullopt;
    const double massKg = in.MovingMass / 1000;
    const double camOmega = in.Rpm / 2 * 2 * kPi / 60;  // rad/s
    SpringCheck spring;
    bool any = false;
    double floatOmega = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 360; ++i) {
        if (valve.D2[i] >= 0) continue;
        const double force = in.SeatLoad + in.SpringRate * valve.L[i] * kMmPerInch;
        const double perOmega2 = massKg * -valve.D2[i] * kMetresPerInch;  // inertia force / omega^2
        const double margin = force - perOmega2 * camOmega * camOmega;
        if (!any || margin < spring.MinMargin) {
            spring.MinMargin = margin;
            spring.MinMarginDeg = i - 180;
        }
        floatOmega = std::min(floatOmega, force > 0 ? std::sqrt(force / perOmega2) : 0.0);
        any = true;
    }
    if (!any) return std::nullopt;
    spring.FloatRpm = floatOmega * 60 / (2 * kPi) * 2;
    return spring;
}

ValveTrainChecks CheckValveTrain(const CamLobe& lobe, const ValveTrainInputs& in, const AnalysisSettings& settings) {
    ValveTrainChecks out;
    const LiftDerivatives cam = DeriveLift(SeenBy(lobe, -1, settings).Curves[kCLift]);
    const double baseCircle = lobe.MeasurementBaseCircleRadius;

    // A flat face touches the cam where its distance from the line of motion equals the lift's
    // slope per radian, and the surface there curves with radius G + L + L''.
    FlatTappetCheck& flat = out.Flat;
    flat.MinRadiusOfCurvature = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 360; ++i) {
        flat.PeakVelocity = std::max(flat.PeakVelocity, std::abs(cam.D1[i]));
        const double rho = baseCircle + cam.L[i] + cam.D2[i];
        if (rho < flat.MinRadiusOfCurvature) {
            flat.MinRadiusOfCurvature = rho;
            flat.MinRadiusDeg = i - 180;
        }
    }
    flat.MinFaceDiameter = 2 * flat.PeakVelocity + kFlatFaceMargin;
    if (in.LifterDiameter > 0) flat.DiameterFits = in.LifterDiameter >= flat.MinFaceDiameter;

    if (const double r = RollerRadiusOf(lobe, in); r > 0) {
        RollerCheck roller;
        roller.RollerRadius = r;
        const LiftDerivatives pitch = DeriveLift(SeenBy(lobe, r, settings).Curves[kCLift]);
        MaxPressureAngle(pitch.L, baseCircle + r, roller);
        for (int i = 0; i < 360; ++i) {
            const double R = baseCircle + r + pitch.L[i], R1 = pitch.D1[i], R2 = pitch.D2[i];
            // Radius of curvature of the pitch curve (the roller centre's path) in polar form.
            const double denominator = R * R + 2 * R1 * R1 - R * R2;
            if (denominator > 0) {
                const double rho = std::pow(R * R + R1 * R1, 1.5) / denominator;
                if (rho < r) roller.Undercut.push_back(i - 180);
            }
        }
        out.Roller = roller;
    }

    out.Spring = CheckSpring(DeriveLift(lobe.Curves[kVLift]), in);
    return out;
}

}  // namespace ridgeline
