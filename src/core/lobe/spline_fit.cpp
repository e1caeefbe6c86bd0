/*
 * Fits smooth curves through sampled points. A clamped cubic spline over eight whole-degree C LIFT
 * samples, with end slopes from C VEL, gives lift between grid degrees: SplineFitLift solves its
 * window on each call, while LiftSpline solves one window per degree in its constructor and At
 * only evaluates the stored piece. PolyFit is a least-squares polynomial fit by Householder QR;
 * ResampleToGrid uses it on neighbouring points to turn scattered angle/value pairs into a
 * -180..180 grid, and its lobe form stores that grid as cam lift, valve lift less lash, or
 * RadCurve.
 */
#include "lobe/spline_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "lobe/cam_lobe.h"
#include "lobe/grid_math.h"

namespace ridgeline {
namespace {

// Second derivatives of the clamped spline (tridiagonal system solved by back substitution).
// x must be strictly increasing and hold at least two points.
std::vector<double> SplineSecondDerivatives(std::span<const double> x, std::span<const double> y,
                                            double slopeFirst, double slopeLast) {
    const std::size_t n = x.size();
    std::vector<double> y2(n), u(n);
    // y2[0] = -0.5 with u[0] from slopeFirst fixes the first derivative at x[0]; qn and un below
    // do the same with slopeLast at the last point.
    y2[0] = -0.5;
    u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - slopeFirst);
    // Forward sweep of the tridiagonal elimination; the loop at the end substitutes back from the
    // last point.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        double d = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    const double qn = 0.5;
    const double un = (3.0 / (x[n - 1] - x[n - 2])) * (slopeLast - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    for (std::size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
    return y2;
}

double SplinePiece(double a, double b, double ylo, double yhi, double y2lo, double y2hi, double h) {
    // a and b weigh the lower and upper point (a + b = 1); a^3 - a and b^3 - b vanish at both
    // points, so the piece passes through ylo and yhi exactly.
    return a * ylo + b * yhi + ((a * a * a - a) * y2lo + (b * b * b - b) * y2hi) * (h * h) / 6.0;
}

constexpr int kWindowBefore = 3;  // SplineFitLift's window: floor(deg) - 3 .. floor(deg) + 4
constexpr int kWindowSize = 8;

bool AllFinite(std::span<const double> v) {
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

}  // namespace

bool ClampedSplineFit(std::span<const double> x, std::span<const double> y, double slopeFirst, double slopeLast,
                      double at, double& result) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n || !AllFinite(x) || !AllFinite(y) || !std::isfinite(slopeFirst) ||
        !std::isfinite(slopeLast) || !std::isfinite(at))
        return false;
    // Strictly increasing x keeps every interval width h above 0 for the divisions below.
    for (std::size_t i = 1; i < n; ++i)
        if (!(x[i] > x[i - 1])) return false;
    std::vector<double> y2 = SplineSecondDerivatives(x, y, slopeFirst, slopeLast);
    std::size_t lo = 0, hi = n - 1;
    // Bisection leaves x[lo] <= at < x[hi] inside the range; an `at` outside it is extrapolated
    // with the first or last piece.
    while (hi - lo > 1) {
        std::size_t k = (hi + lo) / 2;
        if (x[k] > at) hi = k;
        else lo = k;
    }
    double h = x[hi] - x[lo];
    double a = (x[hi] - at) / h;
    double b = (at - x[lo]) / h;
    double value = SplinePiece(a, b, y[lo], y[hi], y2[lo], y2[hi], h);
    if (!std::isfinite(value)) return false;
    // result is written only on success.
    result = value;
    return true;
}

double SplineFitLift(const CamLobe& lobe, double deg) {
    double result = 0;
    if (!std::isfinite(deg)) return result;
    // Example: deg 12.4 gives b = 12 and a window at 9..16, so deg lies in the piece between 12
    // and 13.
    const double b = std::floor(deg);
    const int bIndex = WrapGridIndex(static_cast<int>(std::fmod(b, 360.0)));
    std::array<double, kWindowSize> x{}, y{};
    for (int i = 0; i < kWindowSize; ++i) {
        x[static_cast<std::size_t>(i)] = b - kWindowBefore + i;
        y[static_cast<std::size_t>(i)] = lobe.Curves[kCLift].At(bIndex - kWindowBefore + i);
    }
    const CurveGrid& vel = lobe.Curves[kCVel];
    // End slopes are the C velocity at the window's first and last points. A failed fit leaves
    // result at 0, as does a non-finite deg.
    ClampedSplineFit(x, y, vel.At(bIndex - kWindowBefore), vel.At(bIndex - kWindowBefore + kWindowSize - 1), deg,
                     result);
    return result;
}

LiftSpline::LiftSpline(const CamLobe& lobe) : m_lift(lobe.Curves[kCLift]) {
    const CurveGrid& vel = lobe.Curves[kCVel];
    std::array<double, kWindowSize> x{}, y{};
    // The local abscissae 0..7 have the same unit spacing as whole degrees, so one window shape
    // fits any place on the grid.
    std::iota(x.begin(), x.end(), 0.0);
    // One entry per whole degree -180..179; each keeps the second derivatives at window positions
    // 3 and 4, that is at degrees b and b + 1.
    for (int b = kGridMin; b < kGridMax; ++b) {
        for (int i = 0; i < kWindowSize; ++i) y[static_cast<std::size_t>(i)] = m_lift.At(b - kWindowBefore + i);
        auto& second = m_second[static_cast<std::size_t>(b - kGridMin)];
        if (!AllFinite(y)) continue;  // hostile lift: the window falls back to straight lines
        std::vector<double> y2 = SplineSecondDerivatives(x, y, vel.At(b - kWindowBefore),
                                                         vel.At(b - kWindowBefore + kWindowSize - 1));
        second = {y2[kWindowBefore], y2[kWindowBefore + 1]};
    }
}

double LiftSpline::At(double deg) const {
    if (!std::isfinite(deg)) return 0;
    double frac = 0;
    int b = FloorToGridIndex(deg, frac);
    // Index 180 is the same angle as -180 and has no entry of its own.
    if (b == kGridMax) b = kGridMin;
    const auto& second = m_second[static_cast<std::size_t>(b - kGridMin)];
    // Example: deg 12.4 gives b = 12 and frac 0.4, weights 0.6 and 0.4, with h = 1.
    return SplinePiece(1.0 - frac, frac, m_lift[b], m_lift.At(b + 1), second[0], second[1], 1.0);
}

std::vector<double> PolyFit(std::span<const double> x, std::span<const double> y, int coefficientCount) {
    // Coefficients come lowest power first; a non-positive count gives an empty result, and no
    // points give all zeros.
    const std::size_t cols = coefficientCount > 0 ? static_cast<std::size_t>(coefficientCount) : 0;
    std::vector<double> coef(cols, 0.0);
    const std::size_t rows = std::min(x.size(), y.size());
    if (cols == 0 || rows == 0) return coef;

    std::vector<std::size_t> order(rows);
    std::iota(order.begin(), order.end(), 0);
    // Sorting by x only reorders the rows of the system.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });

    // Householder QR of the Vandermonde matrix, each column scaled to unit size first so that powers
    // of large angles do not swamp the small ones.
    std::vector<std::vector<double>> a(cols, std::vector<double>(rows));
    std::vector<double> rhs(rows), scale(cols, 1.0);
    for (std::size_t r = 0; r < rows; ++r) {
        double p = 1;
        for (std::size_t c = 0; c < cols; ++c) {
            a[c][r] = p;
            p *= x[order[r]];
        }
        rhs[r] = y[order[r]];
    }
    // Example: x up to 10 makes the x^4 column peak at 10000; it is divided by 10000 here and its
    // coefficient by the same at the end.
    for (std::size_t c = 0; c < cols; ++c) {
        double norm = 0;
        for (double v : a[c]) norm = std::max(norm, std::abs(v));
        if (norm > 0 && std::isfinite(norm)) {
            scale[c] = norm;
            for (double& v : a[c]) v /= norm;
        }
    }
    // With fewer points than coefficients, the columns past the point count are never reduced and
    // keep coefficient 0.
    const std::size_t steps = std::min(rows, cols);
    std::vector<bool> usable(cols, false);
    for (std::size_t k = 0; k < steps; ++k) {
        double norm = 0;
        for (std::size_t r = k; r < rows; ++r) norm += a[k][r] * a[k][r];
        norm = std::sqrt(norm);
        // A skipped column gets no reflection and keeps coefficient 0.
        if (!(norm > 1e-12)) continue;  // this power is not determined by the points
        usable[k] = true;
        // alpha takes the sign opposite the diagonal, so v[k] = a[k][k] - alpha adds magnitudes
        // instead of cancelling them.
        double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<double> v(rows, 0.0);
        for (std::size_t r = k; r < rows; ++r) v[r] = a[k][r];
        v[k] -= alpha;
        double vv = 0;
        for (std::size_t r = k; r < rows; ++r) vv += v[r] * v[r];
        if (vv == 0) continue;
        auto reflect = [&](std::vector<double>& col) {
            double d = 0;
            for (std::size_t r = k; r < rows; ++r) d += v[r] * col[r];
            double f = 2 * d / vv;
            for (std::size_t r = k; r < rows; ++r) col[r] -= f * v[r];
        };
        // Each reflection acts on the remaining columns and on the right-hand side, building R in
        // place.
        for (std::size_t c = k; c < cols; ++c) reflect(a[c]);
        reflect(rhs);
    }
    for (std::size_t k = steps; k-- > 0;) {
        if (!usable[k] || a[k][k] == 0) continue;
        double s = rhs[k];
        // a[c][k] is row k of column c, so this subtracts the already solved higher powers.
        for (std::size_t c = k + 1; c < steps; ++c) s -= a[c][k] * coef[c];
        coef[k] = s / a[k][k];
    }
    for (std::size_t c = 0; c < cols; ++c) coef[c] /= scale[c];
    return coef;
}

CurveGrid ResampleToGrid(std::span<const AnglePair> pairs) {
    CurveGrid out;
    // A grid-shaped input repeats its first point one turn on (entry 180 is entry -180): the copy
    // would bracket the first whole degree with itself and keep it from being interpolated.
    if (pairs.size() == kGridSize &&
        std::abs(pairs.back().Value - pairs.front().Value) <= 1e-9 * std::max(1.0, std::abs(pairs.front().Value)) &&
        std::abs(std::remainder(pairs.back().Angle - pairs.front().Angle, 360.0)) < 1e-9)
        pairs = pairs.first(kGridSize - 1);
    std::vector<AnglePair> p;
    p.reserve(pairs.size());
    // Points with non-finite angles are dropped; non-finite values are kept.
    for (const AnglePair& q : pairs)
        if (std::isfinite(q.Angle)) p.push_back(q);
    if (p.empty()) return out;
    // Sorting happens before folding into -180..180, so the folded list need not be in order;
    // start below marks its smallest angle and at() reads the list circularly.
    std::stable_sort(p.begin(), p.end(), [](const AnglePair& a, const AnglePair& b) { return a.Angle < b.Angle; });
    for (AnglePair& q : p) {
        q.Angle = std::fmod(q.Angle, 360.0);
        q.Angle = OneTurnInto180(q.Angle);
    }
    const std::size_t n = p.size();
    std::size_t start = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (p[i].Angle < p[start].Angle) start = i;
    auto at = [&](std::size_t pos) -> const AnglePair& { return p[pos % n]; };

    std::size_t cur = start;  // walks circularly; positions grow, taken modulo n
    const std::size_t fitCount = std::min<std::size_t>(7, n);
    std::vector<double> fx(fitCount), fy(fitCount);
    for (int i = kGridMin; i <= kGridMax; ++i) {
        // Advances to the first point whose angle is above i, at most n - 1 steps; lo is the point
        // before it.
        for (std::size_t steps = 0; at(cur).Angle <= i && steps + 1 < n; ++steps) ++cur;
        const AnglePair& hi = at(cur);
        const AnglePair& lo = at(cur + n - 1);
        double value;
        // Equal neighbour values are taken as they are, points at one angle are averaged, and
        // anything else is fitted.
        if (lo.Value == hi.Value) {
            value = hi.Value;
        } else if (lo.Angle == hi.Angle) {
            value = (lo.Value + hi.Value) / 2;
        } else {
            bool belowMinus90 = false, above90 = false;
            for (std::size_t j = 0; j < fitCount; ++j) {
                // Adding n * 4 keeps the unsigned position from going below 0; the window is
                // points cur - 3..cur + 3 when n is at least 7.
                double a = at(cur + n * 4 - fitCount / 2 + j).Angle;
                belowMinus90 |= a < -90;
                above90 |= a > 90;
            }
            // A window holding angles both below -90 and above 90 straddles ±180: negative angles
            // and the target move up by 360 so the window is continuous.
            const bool unwrap = belowMinus90 && above90;
            double target = (unwrap && i < 0) ? i + 360.0 : i;
            for (std::size_t j = 0; j < fitCount; ++j) {
                const AnglePair& q = at(cur + n * 4 - fitCount / 2 + j);
                double a = (unwrap && q.Angle < 0) ? q.Angle + 360 : q.Angle;
                fx[j] = a - target;  // centred on the target: the fit stays well conditioned
                fy[j] = q.Value;
            }
            int coefCount = static_cast<int>(std::min<std::size_t>(5, fitCount));
            // With angles centred on the target, the constant coefficient is the fitted value at
            // i: a quartic through seven points, or fewer coefficients when n is smaller.
            value = PolyFit(fx, fy, coefCount)[0];
        }
        out[i] = static_cast<float>(value);
    }
    out.CloseLoop();
    return out;
}

void ResampleToGrid(CamLobe& lobe, std::span<const AnglePair> pairs, ResampleTarget target) {
    CurveGrid grid = ResampleToGrid(pairs);
    switch (target) {
        case ResampleTarget::CamLift: lobe.Curves[kCLift] = grid; break;
        case ResampleTarget::ValveLift:
            for (int k = kGridMin; k <= kGridMax; ++k) {
                // Valve lift is the resampled value minus lash, with negative results set to 0.
                float v = grid[k] - lobe.Lash;
                lobe.Curves[kVLift][k] = v < 0 ? 0.0f : v;
            }
            break;
        case ResampleTarget::RadCurve: lobe.Curves[kRadCurve] = grid; break;
    }
}

}  // namespace ridgeline
