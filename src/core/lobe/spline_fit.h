#pragma once
// Interpolation on lobe curves: the clamped cubic spline used by the deviation fit, the
// least-squares polynomial, and the resampling of scattered angle/value pairs onto the grid.

#include <array>
#include <span>
#include <vector>

#include "lobe/curve_grid.h"

namespace ridgeline {

class CamLobe;

// The clamped cubic spline through the points (x strictly increasing) with first derivatives
// `slopeFirst` and `slopeLast` at the two ends, evaluated at `at`. Returns false, leaving `result`
// unchanged, when the points cannot carry a spline (fewer than two, x not increasing, a value that
// is not finite).
bool ClampedSplineFit(std::span<const double> x, std::span<const double> y, double slopeFirst, double slopeLast,
                      double at, double& result);

// Cam lift at a fractional grid index: the clamped spline through C LIFT at the eight whole indexes
// floor(deg) - 3 .. floor(deg) + 4, with C VEL at the two ends as slopes. At a whole index it
// returns C LIFT there.
double SplineFitLift(const CamLobe& lobe, double deg);

// SplineFitLift of one lobe, prepared once: the spline's second derivatives for every window, so
// that each evaluation costs a few multiplications. The deviation fit evaluates thousands of points
// per lobe against the same reference.
class LiftSpline {
public:
    explicit LiftSpline(const CamLobe& lobe);
    // Same value as SplineFitLift(lobe, deg).
    double At(double deg) const;

private:
    CurveGrid m_lift;
    // For the window whose interval [b, b + 1] holds the point: second derivatives at b and b + 1.
    std::array<std::array<double, 2>, 360> m_second{};
};

// Least-squares polynomial through the points, coefficients of x^0, x^1, ... (`coefficientCount`
// of them). The points are put in order of x first. Directions the points do not determine (too few
// distinct x) get coefficient 0.
std::vector<double> PolyFit(std::span<const double> x, std::span<const double> y, int coefficientCount);

struct AnglePair {
    double Angle;  // degrees, any range
    double Value;
};

// Targets of the lobe form of ResampleToGrid.
enum class ResampleTarget { CamLift = 0, ValveLift = 1, RadCurve = 2 };

// Angle/value pairs whose angles are not whole degrees, turned into a grid curve: between two
// pairs bracketing a whole degree, a degree-4 least-squares polynomial through the seven pairs around
// it is evaluated there (equal values are taken as they are; equal angles give the mean).
CurveGrid ResampleToGrid(std::span<const AnglePair> pairs);
// Writes C LIFT, V LIFT less the lobe's lash (never below 0) or RAD CURVE of the lobe.
void ResampleToGrid(CamLobe& lobe, std::span<const AnglePair> pairs, ResampleTarget target);

}  // namespace ridgeline
