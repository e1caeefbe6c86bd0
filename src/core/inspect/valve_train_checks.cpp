#include "inspect/valve_train_checks.h"

#include <cmath>
#include <limits>

#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180;
constexpr double kMetresPerInch = 0.0254;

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

ValveTrainChecks CheckValveTrain(const CamLobe& lobe, const ValveTrainInputs& in) {
    ValveTrainChecks out;
    const LiftDerivatives cam = DeriveLift(lobe.Curves[kCLift]);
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
        for (int i = 0; i < 360; ++i) {
            const double R = baseCircle + r + cam.L[i], R1 = cam.D1[i], R2 = cam.D2[i];
            const double angle = std::atan2(R1, R) / kRadPerDeg;
            if (std::abs(angle) > std::abs(roller.MaxPressureAngle)) {
                roller.MaxPressureAngle = angle;
                roller.MaxPressureAngleDeg = i - 180;
            }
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
