#pragma once
// The motion the cam commands at the valve, as the integrator samples it: a periodic cubic spline
// through the lobe's lift at every cam degree, prepared once so that a sample costs a few
// multiplications.
//
// The commanded lift is referred to the valve and counted from the point where the lash closes:
// below 0 (down to -lash) the cam is taking up the lash, above 0 it lifts the valve. Over the lift
// it is the lobe's V LIFT; in the lash it is C LIFT times the rocker ratio less the lash. The lobe's
// smoothing is applied as it is before the lobe's own velocity and acceleration are taken. Units:
// inches, cam degrees.

#include <array>
#include <cmath>

#include "inspect/valve_train_checks.h"
#include "lobe/cam_lobe.h"
#include "lobe/curve_grid.h"

namespace ridgeline {

class ValveDrive {
public:
    explicit ValveDrive(const CamLobe& lobe);

    struct Sample {
        double Lift;          // in, commanded (negative inside the lash)
        double Velocity;      // in per cam degree
        double Acceleration;  // in per cam degree squared
    };
    // At any cam angle (wrapped onto one revolution).
    Sample At(double camDeg) const {
        double p = camDeg - kGridMin;
        p -= 360 * std::floor(p / 360);
        int i = static_cast<int>(p);
        if (i >= 360) i = 359;
        const double u = p - i;
        const Cubic& c = m_cubic[static_cast<std::size_t>(i)];
        return {c.A + u * (c.B + u * (c.C + u * c.D)), c.B + u * (2 * c.C + u * 3 * c.D), 2 * c.C + 6 * c.D * u};
    }

    double Lash() const { return m_lash; }
    double PeakLift() const { return m_peak; }
    int NoseDeg() const { return m_noseDeg; }
    // The valve lift the lobe commands at whole degrees (the commanded lift, never below 0).
    const CurveGrid& ValveLift() const { return m_valveLift; }
    // Its derivatives per radian, as the kinetostatic spring check takes them.
    const LiftDerivatives& Derivatives() const { return m_derivatives; }

private:
    struct Cubic {
        double A, B, C, D;  // in powers of the fraction of the degree
    };
    std::array<Cubic, 360> m_cubic{};
    CurveGrid m_valveLift{};
    LiftDerivatives m_derivatives{};
    double m_lash = 0;
    double m_peak = 0;
    int m_noseDeg = 0;
};

}  // namespace ridgeline
