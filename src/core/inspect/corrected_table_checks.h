#pragma once
// The checks of a corrected lift table before it goes to the grinder: its velocity and acceleration
// by the program's own derivation, how far its acceleration moved from the master's, and with a
// wheel radius, the table as the wheel's centre sees it (the wheel taken as a roller follower).
//
// Lengths inches, velocity inches per cam degree, acceleration inches per cam degree squared, as
// the C VEL and C ACC curves hold them; angles cam degrees.

#include <optional>
#include <vector>

namespace ridgeline {

class CamLobe;

struct WheelCheck {
    double Radius = 0;
    double MaxPressureAngle = 0;  // degrees, with its sign
    int MaxPressureAngleDeg = 0;
    double MinRadiusOfCurvature = 0;  // of the cam surface
    int MinRadiusDeg = 0;
    std::vector<int> Undercut;  // degrees where the wheel cannot follow the table
};

struct CorrectedTableChecks {
    double VelocityMax = 0;  // largest either way, with its sign
    int VelocityMaxDeg = 0;
    double AccelerationMax = 0;
    int AccelerationMaxDeg = 0;
    double AccelerationMin = 0;
    int AccelerationMinDeg = 0;
    double AccelerationChangeMax = 0;  // largest |C ACC - master's C ACC| at the same true angle
    int AccelerationChangeDeg = 0;
    std::optional<WheelCheck> Wheel;
};

CorrectedTableChecks CheckCorrectedTable(const CamLobe& corrected, const CamLobe& master,
                                         std::optional<double> wheelRadius);

}  // namespace ridgeline
