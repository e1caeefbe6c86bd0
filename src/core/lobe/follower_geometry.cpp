#include "lobe/follower_geometry.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/grid_math.h"
#include "lobe/smooth.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr int kContactSmoothing = 50;
constexpr int kPressureSmoothing = 20;
constexpr double kCollinearRadius = 999999;

// Arc sine and cosine that refuse arguments outside -1..1 (the geometry is impossible there).
std::optional<double> CheckedAsin(double x) {
    if (!(x >= -1 && x <= 1)) return std::nullopt;
    return std::asin(x);
}
std::optional<double> CheckedAcos(double x) {
    if (!(x >= -1 && x <= 1)) return std::nullopt;
    return std::acos(x);
}

double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Central difference per radian of a grid curve with wrap-around; entry 180 copies entry -180.
CurveGrid PerRadianSlope(const CurveGrid& w) {
    CurveGrid v;
    for (int k = kGridMin; k < kGridMax; ++k) v[k] = static_cast<float>((w.At(k + 1) - w.At(k - 1)) / 2.0 / kRadPerDeg);
    v.CloseLoop();
    return v;
}

// Raw grid turned onto the cam grid: entry k holds raw angle k + f.
CurveGrid TurnedByShift(const CurveGrid& raw, int f) {
    CurveGrid out;
    for (int k = kGridMin; k <= kGridMax; ++k) out[k] = raw.At(k + f);
    return out;
}

// One point of the cam surface in polar form.
struct SurfacePoint {
    double angle;  // radians
    double radius;
};

// The cam-surface points seen by the measurement follower, by raw angle (-180..180), or nothing
// when the geometry is impossible.
std::optional<std::array<SurfacePoint, kGridSize>> CamSurface(const CamLobe& lobe) {
    const double J = lobe.MeasurementFollowerRadius;
    const double G = lobe.MeasurementBaseCircleRadius;
    const CurveGrid& raw = lobe.Curves[kRawLift];
    CurveGrid w = PerRadianSlope(raw);
    std::array<SurfacePoint, kGridSize> pts{};
    if (J > 0 && !(G > 0)) return std::nullopt;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const double angle = k * kRadPerDeg;
        SurfacePoint& p = pts[static_cast<std::size_t>(k - kGridMin)];
        if (J <= 0) {
            double g = G + raw[k];
            p = {angle + (g == 0 ? 0.0 : std::atan(w[k] / g)), std::sqrt(g * g + double(w[k]) * w[k])};
            continue;
        }
        double d = G + J + raw[k];
        if (!(d > 0)) return std::nullopt;
        double a = std::atan(w[k] / d);
        double r2 = d * d + J * J - 2 * d * J * std::cos(a);
        if (!(r2 > 0)) return std::nullopt;
        double r = std::sqrt(r2);
        // The contact point lies off the roller's line by the angle the sine rule gives at the cam
        // centre, not by the pressure angle itself.
        auto off = CheckedAsin(J * std::sin(a) / r);
        if (!off) return std::nullopt;
        p = {angle + *off, r};
    }
    return pts;
}

}  // namespace

int AdjustTypeOf(const CamLobe& lobe) {
    int t = lobe.ValveTrain.AdjustType;
    return (t >= kAdjustNone && t <= kAdjustCenterPivotKnife) ? t : kAdjustNone;
}

bool ConvertsFollower(int adjustType) {
    return adjustType == kAdjustDifferentFollower || adjustType == kAdjustEndPivotKnife ||
           adjustType == kAdjustCenterPivotKnife;
}

CurveGrid ContactVelocity(const CamLobe& lobe) {
    CurveGrid smoothed = lobe.Curves[kRawLift];
    Smooth(smoothed, kContactSmoothing);
    return PerRadianSlope(TurnedByShift(smoothed, lobe.WholeAngShift));
}

double CircleRadiusThrough(double a1, double r1, double a2, double r2, double a3, double r3) {
    // Turn the three points so that the middle one lies on the x axis.
    const double x1 = r1 * std::cos(a1 - a2), y1 = r1 * std::sin(a1 - a2);
    const double x2 = r2, y2 = 0;
    const double x3 = r3 * std::cos(a3 - a2), y3 = r3 * std::sin(a3 - a2);
    const double dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x3 - x2, dy2 = y3 - y2;
    if (dx1 == 0 && dx2 == 0) return 0;
    if (dx1 == 0 || dx2 == 0) return -1;
    if (dy1 / dx1 == dy2 / dx2) return kCollinearRadius;
    const double cross = dx1 * dy2 - dy1 * dx2;
    if (cross == 0) return kCollinearRadius;
    const double a = std::hypot(dx1, dy1), b = std::hypot(dx2, dy2), c = std::hypot(x3 - x1, y3 - y1);
    return a * b * c / (2 * std::abs(cross));
}

bool RadiusOfCurvatureCalc(CamLobe& lobe) {
    auto pts = CamSurface(lobe);
    if (!pts) return false;
    auto at = [&](int k) -> const SurfacePoint& { return (*pts)[static_cast<std::size_t>(k - kGridMin)]; };
    CurveGrid byRaw;
    for (int k = kGridMin + 1; k < kGridMax; ++k) {
        const SurfacePoint &p = at(k - 1), &q = at(k), &s = at(k + 1);
        byRaw[k] = static_cast<float>(CircleRadiusThrough(p.angle, p.radius, q.angle, q.radius, s.angle, s.radius));
    }
    const SurfacePoint &p = at(179), &q = at(180), &s = at(-179);
    // Point -179 stands one turn further on than 180.
    byRaw[kGridMax] = static_cast<float>(
        CircleRadiusThrough(p.angle, p.radius, q.angle, q.radius, s.angle + 2 * kLobePi, s.radius));
    byRaw[kGridMin] = byRaw[kGridMax];
    // Like every other curve of the lobe, RAD CURVE is read by cam angle.
    lobe.Curves[kRadCurve] = TurnedByShift(byRaw, lobe.WholeAngShift);
    return true;
}

void FollowerProfileCalc(CamLobe& lobe) {
    const double J = lobe.MeasurementFollowerRadius;
    const double G = lobe.MeasurementBaseCircleRadius;
    const double K = lobe.ValveTrain.VTRollerRadius;
    // A flat follower measured and a flat follower in the engine see the same lift.
    const bool convert = ConvertsFollower(AdjustTypeOf(lobe)) && J != K && !(J <= 0 && K < 0);
    CurveGrid& lift = lobe.Curves[kCLift];
    CurveGrid& press = lobe.Curves[kPressAng];
    const CurveGrid v = ContactVelocity(lobe);
    std::vector<AnglePair> pairs;
    pairs.reserve(kGridSize);

    auto addPair = [&](double angleDeg, double value) { pairs.push_back({WrapAngle180(angleDeg), value}); };
    bool complete = !(J > 0 && !(G > 0));
    for (int k = kGridMin; complete && k <= kGridMax; ++k) {
        if (J <= 0) {
            const double g = lift[k] + G, h = v[k];
            const double l = g == 0 ? 0.0 : std::atan(h / g);
            const double r = std::sqrt(g * g + h * h);
            press[k] = static_cast<float>(l * kDegPerRad);
            if (!convert) continue;
            // The engine roller's centre sits on the contact normal (the flat face's axis), K out
            // from the contact point at k + l.
            const double o = kLobePi - l;
            const double q = K * K + r * r - 2 * K * r * std::cos(o);
            if (!(q > 0)) complete = false;
            else {
                const double s = std::sqrt(q);
                auto w = CheckedAsin(std::sin(o) * K / s);
                if (!w) complete = false;
                else addPair(k + kDegPerRad * (l - *w), s - G - K);
            }
            continue;
        }
        const double g = lift[k] + G + J;  // cam centre to roller centre
        if (!(g > 0)) {
            complete = false;
            break;
        }
        const double a = std::atan(v[k] / g);
        press[k] = static_cast<float>(a * kDegPerRad);
        const double q = g * g + J * J - 2 * g * J * std::cos(a);
        if (!(q > 0)) {
            complete = false;
            break;
        }
        const double r = std::sqrt(q);
        auto o = CheckedAsin(std::sin(a) * J / r);
        if (!o) {
            complete = false;
            break;
        }
        if (!convert) continue;
        if (K < 0) {
            // A flat engine follower lies across the contact normal.
            addPair(k - a * kDegPerRad, std::sin(kLobePi / 2 - std::abs(a + *o)) * r - G);
            continue;
        }
        const double b = kLobePi - (a + *o);
        const double t = q + K * K - 2 * r * K * std::cos(b);
        if (!(t > 0)) {
            complete = false;
            break;
        }
        const double s = std::sqrt(t);
        auto u = CheckedAsin(std::sin(b) * K / s);
        if (!u) {
            complete = false;
            break;
        }
        addPair(k + kDegPerRad * (*o - *u), s - (G + K));
    }
    if (!complete) {
        if (convert) lift.Fill(0);
        return;
    }
    RadiusOfCurvatureCalc(lobe);
    if (convert) ResampleToGrid(lobe, pairs, ResampleTarget::CamLift);
}

namespace {

// The rocker's fixed geometry, found from the base circle.
struct RockerBase {
    double p0;      // pivot angle with the pad on the base circle
    double w0;      // the same position seen from the cam centre
    double t0;      // tip angle
    double offset;  // degrees added to every pair's angle
};

std::optional<RockerBase> RockerBaseOf(const CamLobe& lobe) {
    const ValveTrainAdj& vt = lobe.ValveTrain;
    const double G = lobe.MeasurementBaseCircleRadius;
    const double A = vt.PadRadius, B = vt.PivotToFollower, C = vt.PivotToCam;
    const double D = vt.PivotToTip, E = vt.PivotToStem, F = vt.TipRadius;
    auto p0 = CheckedAcos((C * C + B * B - (G + A) * (G + A)) / (2 * C * B));
    if (!p0) return std::nullopt;
    const double wArg = std::sin(*p0) * B / (G + A);
    auto w0 = CheckedAsin(wArg);
    auto t0 = CheckedAcos((D * D + F * F - E * E) / (2 * D * F));
    if (!w0 || !t0 || !(wArg > 0)) return std::nullopt;
    const bool intake = lobe.LobeNumber > 0;
    const double h = vt.PivotOffsetAngle * (vt.IntakeLeadsExhaust != intake ? -0.5 : 0.5);
    const double offset = vt.RotationsSame ? h + *w0 * kDegPerRad : h - *w0 * kDegPerRad;
    return RockerBase{*p0, *w0, *t0, offset};
}

// The valve lift and the cam angle it belongs to, for lift L and contact velocity v at index k;
// nothing when the geometry is impossible at that point.
std::optional<AnglePair> RockerPoint(const CamLobe& lobe, const RockerBase& base, int k, double L, double v) {
    const ValveTrainAdj& vt = lobe.ValveTrain;
    const double G = lobe.MeasurementBaseCircleRadius, J = lobe.MeasurementFollowerRadius;
    const double A = vt.PadRadius, B = vt.PivotToFollower, C = vt.PivotToCam, D = vt.PivotToTip;
    const double e = J >= 0 ? L + G + J : L + G;
    if (!(e > 0)) return std::nullopt;
    const double a = std::atan(v / e);
    double r, q, contact;
    if (J <= 0) {
        // A flat face at distance e touches where the contact has slid v (lift per radian) along it.
        r = std::sqrt(e * e + v * v);
        q = kLobePi - std::abs(a);
        contact = a;
    } else {
        const double r2 = e * e + J * J - 2 * e * J * std::cos(a);
        if (!(r2 > 0)) return std::nullopt;
        r = std::sqrt(r2);
        auto s = CheckedAsin(std::sin(a) * J / r);
        if (!s) return std::nullopt;
        q = kLobePi - std::abs(a + *s);
        contact = *s;
    }
    const double m2 = A * A + r * r - 2 * A * r * std::cos(q);
    if (!(m2 > 0)) return std::nullopt;
    const double m = std::sqrt(m2);
    auto n = CheckedAsin(std::sin(q) * A / m);
    auto turn = CheckedAcos((m2 + C * C - B * B) / (2 * m * C));
    auto p = CheckedAcos((C * C + B * B - m2) / (2 * C * B));
    if (!n || !turn || !p) return std::nullopt;
    double c = contact - Sign(contact) * *n;
    c += vt.RotationsSame ? *turn - base.w0 : -(*turn - base.w0);
    const double d = *p - base.p0;
    const double Q = (kLobePi - d) / 2;
    double lift = std::sin(Q) == 0 ? 0.0 : std::cos(base.t0 - Q) * D * std::sin(d) / std::sin(Q);
    if (!(lift >= 0)) lift = 0;
    return AnglePair{k + c * kDegPerRad + base.offset, lift};
}

}  // namespace

void RockerValveLift(CamLobe& lobe) {
    const ValveTrainAdj& vt = lobe.ValveTrain;
    const int type = AdjustTypeOf(lobe);
    const bool fromRaw = type == kAdjustEndPivotKnife || type == kAdjustCenterPivotKnife;
    const double G = lobe.MeasurementBaseCircleRadius;
    CurveGrid& valve = lobe.Curves[kVLift];
    if (!(G > 0) || !(vt.PadRadius > 0) || !(vt.PivotToFollower > 0) || !(vt.PivotToCam > 0) ||
        !(vt.PivotToTip > 0) || !(vt.PivotToStem > 0)) {
        // No rocker to compute with. The valve lift goes too, so that no earlier result stays.
        if (fromRaw) lobe.Curves[kCLift].Fill(0);
        valve.Fill(0);
        return;
    }
    auto base = RockerBaseOf(lobe);
    if (!base) {
        valve.Fill(0);
        return;
    }
    const CurveGrid v = ContactVelocity(lobe);
    const CurveGrid& raw = lobe.Curves[kRawLift];
    std::vector<AnglePair> pairs;
    pairs.reserve(kGridSize);
    for (int k = kGridMin; k <= kGridMax; ++k) {
        double L = lobe.Curves[kCLift][k];
        if (fromRaw) {
            L = raw.At(k + lobe.WholeAngShift) - lobe.BCRunout;
            if (L < 0) L = 0;
        }
        auto pair = RockerPoint(lobe, *base, k, L, v[k]);
        pairs.push_back(pair ? *pair : AnglePair{k + base->offset, 0.0});
    }
    ResampleToGrid(lobe, pairs, ResampleTarget::ValveLift);
}

void PressureAngleCalc(CamLobe& lobe) {
    CurveGrid& press = lobe.Curves[kPressAng];
    press.Fill(0);
    const double G = lobe.MeasurementBaseCircleRadius;
    const double a = AdjustTypeOf(lobe) == kAdjustDifferentFollower ? lobe.ValveTrain.VTRollerRadius
                                                                    : lobe.MeasurementFollowerRadius;
    if (!(G > 0) || !(a >= 0)) return;
    const CurveGrid& lift = lobe.Curves[kCLift];
    CurveGrid w = lift;
    Smooth(w, kPressureSmoothing);
    CurveGrid v = PerRadianSlope(w);
    for (int k = kGridMin; k <= kGridMax; ++k) {
        const double g = lift[k] + G + a;
        if (!(g > 0)) break;
        press[k] = static_cast<float>(std::atan(v[k] / g) * kDegPerRad);
    }
}

}  // namespace ridgeline
