#pragma once
// CamLobe: one cam lobe in memory: its identity, the settings it was measured and evaluated with,
// its raw lift over one revolution and the curves derived from it.
//
// Units: lift in inches, cam angles in camshaft degrees; CamCenterLine and Centerline are crank
// degrees (twice cam degrees).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lobe/curve_grid.h"
#include "lobe/lbf_header.h"
#include "setup/lobe_id.h"
#include "setup/shaft_def.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

// Curve numbers as CamDataValue, the graph and the reports use them.
enum Curve : int {
    kRawLift = 0,
    kCLift = 1,
    kCVel = 2,
    kCAcc = 3,
    kCJerk = 4,
    kVLift = 5,
    kVVel = 6,
    kVAcc = 7,
    kVJerk = 8,
    kRunout = 9,
    kDeviation = 10,
    kPressAng = 11,
    kRadCurve = 12,
};
inline constexpr int kCurveCount = 13;
// Names of curve kinds 1..12 (index 0 is the raw lift, which has no kind name).
inline constexpr std::array<std::string_view, kCurveCount> kCurveNames = {
    "RAW",   "C LIFT", "C VEL",  "C ACC",     "C JERK",    "V LIFT",   "V VEL",
    "V ACC", "V JERK", "RUNOUT", "DEVIATION", "PRESS ANG", "RAD CURVE"};

inline constexpr double kDefaultFollowerRadius = -0.375;
inline constexpr double kDefaultBaseCircleRadius = 0.5;

class CamLobe {
  public:
    CamLobe();

    // Identity and stored values (stored ones live in the lobe data file).
    std::string PathFile;
    std::int16_t ShaftNumber = 0;
    std::int16_t LobeNumber = 0;
    float MeasuredCL = 0;
    float BCRunout = 0;
    float Lash = 0;
    float RockerRatio = 0;
    std::int16_t RawOpenDeg = 0;
    std::int16_t RawCloseDeg = 0;
    std::int16_t Smoothing = 0;
    float CamCenterLine = 0;
    float FractionalAngShift = 0;  // 0 <= value < 1: grid index k stands for true angle k + value
    std::int16_t WholeAngShift = 0;
    float CenterlineAdjust = 0;  // cam degrees between the method's centerline and CamCenterLine / 2
    std::int16_t CenterlineMethod = 0;
    float ValveOpenDeg = 0;
    float ValveCloseDeg = 0;
    float OLFShift = 0;
    std::int16_t LinearLoc = 0;  // 0 follower, non-zero valve, 95 Spintron valve lift; see MeasuredOnValve
    ValveTrainAdj ValveTrain;
    double MeasurementFollowerRadius = kDefaultFollowerRadius;  // negative: flat follower
    double MeasurementBaseCircleRadius = kDefaultBaseCircleRadius;
    std::int16_t Mate = 0;  // 1-based position of the mated lobe among the open lobes, 0 none
    std::int32_t PlotColor = 0;
    std::int32_t Dirty = 0;  // 0 saved, 1 lift changed, 2 only description or notes changed
    std::int32_t Rpm = 0;
    float DeviationAngleError = 0;
    std::int16_t DeviationSubscriptOfMaxLiftError = 0;
    LbfHeader Header;         // copy of the lobe data file's header
    float PerShaftValue = 0;  // carried unchanged

    // The 13 curves; Curves[kRawLift] is indexed by raw angle, the rest by cam angle.
    std::array<CurveGrid, kCurveCount> Curves{};
    CurveGrid Work{};  // scratch grid of the smoothing filter

    CurveGrid& Raw() { return Curves[kRawLift]; }
    const CurveGrid& Raw() const { return Curves[kRawLift]; }

    // Crank-degree centerline including the method's adjustment.
    float Centerline() const { return CamCenterLine + 2 * CenterlineAdjust; }
    void SetCenterline(float value) { CamCenterLine = value - 2 * CenterlineAdjust; }

    // Curve `curve` (0..12) at whole degree `deg` (wrapped onto the grid). Pressure angle reads 0
    // for a flat measurement follower; unknown curves read 0.
    float CamDataValue(int curve, int deg) const;
    // The curve at true angle `deg`, interpolated linearly between grid points.
    float CamDataSValue(int curve, double deg) const;

    // The 12 note lines, trailing blanks removed, each followed by CR LF.
    std::string Notes() const;
    // Lays free text out as 12 lines of 80 characters and stores it.
    void SetNotes(std::string_view text);
    const std::string& FullLineNotes() const { return Header.Notes; }

    std::string LobeName() const;
    // File name without folder and extension, a blank, and the identity text.
    std::string DisplayName() const;
    bool IsCsvLobe() const;
    // Measured with the linear encoder on the valve, so without cam data. The header's flag is a
    // truth value written as -1 (any non-zero value counts); the Spintron marker 95 is not, since
    // such a lobe's cam lift is derived from its valve lift.
    bool MeasuredOnValve() const;
};

// Availability of a curve for a lobe (a null lobe means the index named no open lobe).
bool CurveAvailable(const CamLobe* lobe, int curve);

// Notes layout: free text with lines ended by CR (optionally CR LF) into 12 x 80 characters.
std::string FormatNotes(std::string_view text, bool* truncated = nullptr);
// True when formatting `text` would drop characters other than blanks, CR and LF.
bool TestNoteTruncation(std::string_view text);

// Default colour cycle for new lobes (0xBBGGRR). The counter is process-wide.
std::int32_t NextPlotColor();
void ResetPlotColorCycle();
std::int32_t PlotColorOfStep(int step);

}  // namespace ridgeline
