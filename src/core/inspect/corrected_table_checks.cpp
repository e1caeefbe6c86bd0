/*
 * Measures a corrected lift table before grinding. One pass over the grid finds the largest
 * velocity either way, the extreme accelerations, and the largest change in acceleration from the
 * master at the same true angle. When a positive wheel radius is given, it also runs the
 * valve-train checks with the wheel as a roller follower and copies their results into a
 * WheelCheck.
 */
#include "inspect/corrected_table_checks.h"

#include <cmath>

#include "inspect/valve_train_checks.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

CorrectedTableChecks CheckCorrectedTable(const CamLobe& corrected, const CamLobe& master,
                                         std::optional<double> wheelRadius) {
    CorrectedTableChecks c;
    const CurveGrid& vel = corrected.Curves[kCVel];
    const CurveGrid& acc = corrected.Curves[kCAcc];
    // The acceleration extremes start from the first grid value rather than zero, so a table whose
    // acceleration never crosses zero still reports its true max and min; velocity starts at 0
    // because only its magnitude is compared.
    c.AccelerationMax = acc[kGridMin];
    c.AccelerationMin = acc[kGridMin];
    c.AccelerationMaxDeg = c.AccelerationMinDeg = kGridMin;
    for (int k = kGridMin; k < kGridMax; ++k) {
        // Strict comparisons keep the earliest degree when values tie.
        if (std::abs(vel[k]) > std::abs(c.VelocityMax)) c.VelocityMax = vel[k], c.VelocityMaxDeg = k;
        if (acc[k] > c.AccelerationMax) c.AccelerationMax = acc[k], c.AccelerationMaxDeg = k;
        if (acc[k] < c.AccelerationMin) c.AccelerationMin = acc[k], c.AccelerationMinDeg = k;
        // The corrected table's grid is offset from the master's by FractionalAngShift, so the
        // master is sampled at k plus that shift to compare the same physical point.
        const double trueAngle = k + static_cast<double>(corrected.FractionalAngShift);
        const double change = std::abs(acc[k] - master.CamDataSValue(kCAcc, trueAngle));
        if (change > c.AccelerationChangeMax) c.AccelerationChangeMax = change, c.AccelerationChangeDeg = k;
    }
    // An absent, zero or negative radius leaves Wheel empty.
    if (wheelRadius && *wheelRadius > 0) {
        ValveTrainInputs inputs;
        inputs.RollerRadius = *wheelRadius;
        const ValveTrainChecks checks = CheckValveTrain(corrected, inputs);
        WheelCheck w;
        w.Radius = *wheelRadius;
        w.MinRadiusOfCurvature = checks.Flat.MinRadiusOfCurvature;
        w.MinRadiusDeg = checks.Flat.MinRadiusDeg;
        // Without a roller result, the pressure angle stays 0 and Undercut stays empty; only the
        // flat-follower curvature is filled.
        if (checks.Roller) {
            w.MaxPressureAngle = checks.Roller->MaxPressureAngle;
            w.MaxPressureAngleDeg = checks.Roller->MaxPressureAngleDeg;
            w.Undercut = checks.Roller->Undercut;
        }
        c.Wheel = w;
    }
    return c;
}

}  // namespace ridgeline
