// ridgeline-cli figures: the timing, centerlines and peaks of one lobe as JSON.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "lobe/centerline.h"
#include "lobe/lobe_peaks.h"
#include "lobe/lobe_timing.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Lengths below are printed in the display unit; angles stay degrees.
void DisplayLength(JsonWriter& json, double inches) {
    // Values are held in inches and printed in the display unit.
    json.Value(ToDisplay(inches));
}

// The peak functions give floats, so the list takes float and each value widens for DisplayLength.
void WriteDisplayLengths(JsonWriter& json, std::initializer_list<float> values) {
    json.BeginArray();
    for (float v : values) DisplayLength(json, v);
    json.EndArray();
}

// One centerline per method, 0 up to kCenterlineMethodCount - 1, written in method order from the
// cam lift curve.
void WriteCenterlineMethods(JsonWriter& json, const CamLobe& lobe, const AnalysisSettings& settings) {
    const CurveGrid& lift = lobe.Curves[kCLift];
    json.BeginArray();
    for (int method = 0; method < kCenterlineMethodCount; ++method)
        json.Value(CenterlineByMethod(std::span<const float>(lift.data(), lift.size()), method, 360,
                                      settings.CustomValues, kGridMin));
    json.EndArray();
}

// Each peak function on the cam curve and on its valve counterpart (4 curve numbers later).
template <typename Peaks>
void WritePeaks(JsonWriter& json, int camCurve, Peaks peaks) {
    json.BeginObject();
    // Each lambda writes exactly one JSON value after its key, giving {"cam": [...], "valve":
    // [...]}.
    json.Key("cam");
    peaks(camCurve);
    json.Key("valve");
    peaks(camCurve + 4);
    json.EndObject();
}

void WritePeakFigures(JsonWriter& json, const CamLobe& lobe) {
    json.Key("vel_peaks");
    // The velocity peaks are an open and a close value; the acceleration peaks below have three
    // (open, nose, close), and the jerk peaks two.
    WritePeaks(json, kCVel, [&](int curve) {
        float open = 0, close = 0;
        VelPeaks(lobe, open, close, curve);
        WriteDisplayLengths(json, {open, close});
    });
    json.Key("acc_peaks");
    WritePeaks(json, kCAcc, [&](int curve) {
        float open = 0, nose = 0, close = 0;
        AccPeaks(lobe, open, nose, close, curve);
        WriteDisplayLengths(json, {open, nose, close});
    });
    json.Key("jerk_peaks");
    WritePeaks(json, kCJerk, [&](int curve) {
        float open = 0, close = 0;
        JerkPeaks(lobe, open, close, curve);
        WriteDisplayLengths(json, {open, close});
    });
}

// The timing at one checking height; a height the curve never reaches gives nulls.
void WriteHeight(JsonWriter& json, const CamLobe& lobe, double displayHeight, int curve) {
    // The height is typed in the display unit and converted for DurationTiming; "h" echoes the
    // typed value.
    const auto height = static_cast<float>(FromDisplay(displayHeight));
    float open = 0, close = 0;
    DurationTiming(lobe, height, height, true, false, open, close, curve);
    json.BeginObject();
    json.Key("h").Value(displayHeight);
    json.Key("curve").Value(curve);
    // A close equal to kHeightNotReached means the curve never reaches the height, so all four
    // figures are null.
    if (close == kHeightNotReached) {
        for (const char* key : {"open", "close", "duration", "area"}) {
            json.Key(key);
            json.Null();
        }
    } else {
        json.Key("open").Value(open);
        json.Key("close").Value(close);
        // The cam-degree span doubled: an open of -50 and a close of 60 give 2 × 110 = 220.
        json.Key("duration").Value(2.0 * (static_cast<double>(close) - open));
        json.Key("area");
        DisplayLength(json, AreaUnderCurve(lobe, open, close, curve));
    }
    json.EndObject();
}

// Each text must parse as a whole number with nothing left over; the first bad one returns false,
// and the values parsed so far stay appended.
bool ParseHeights(const std::vector<std::string>& texts, std::vector<double>& heights) {
    for (const auto& text : texts) {
        std::size_t used = 0;
        const std::optional<double> h = ParseNumberPrefix(text, &used);
        if (!h || used != text.size()) return false;
        heights.push_back(*h);
    }
    return true;
}

void WriteFigures(JsonWriter& json, const CamLobe& lobe, const AnalysisSettings& settings,
                  const std::vector<double>& heights) {
    json.BeginObject();
    // The id string is built from the lobe number.
    json.Key("id").Value(CNo2LobeIDString(lobe.LobeNumber));
    json.Key("display_name").Value(lobe.DisplayName());
    json.Key("whole_shift").Value(lobe.WholeAngShift);
    json.Key("frac_shift").Value(lobe.FractionalAngShift);
    json.Key("raw_open").Value(lobe.RawOpenDeg);
    json.Key("raw_close").Value(lobe.RawCloseDeg);
    json.Key("valve_open").Value(lobe.ValveOpenDeg);
    json.Key("valve_close").Value(lobe.ValveCloseDeg);
    json.Key("open_deg").Value(OpenDeg(lobe));
    json.Key("close_deg").Value(CloseDeg(lobe));
    json.Key("centerline").Value(lobe.Centerline());
    json.Key("cam_centerline").Value(lobe.CamCenterLine);
    json.Key("cl_adjust").Value(lobe.CenterlineAdjust);
    json.Key("max_cam_lift");
    DisplayLength(json, MaxLift(lobe, kCLift));
    json.Key("max_valve_lift");
    DisplayLength(json, MaxLift(lobe, kVLift));
    json.Key("centerline_methods");
    WriteCenterlineMethods(json, lobe, settings);
    WritePeakFigures(json, lobe);
    json.Key("heights").BeginArray();
    // Each height gives two entries, cam lift first and then valve lift, so two heights give four
    // entries.
    for (double h : heights)
        for (int curve : {kCLift, kVLift}) WriteHeight(json, lobe, h, curve);
    json.EndArray();
    json.EndObject();
    json.Finish();
}

int RunFigures(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "figures takes one lobe, FILE.LBF:SHAFT:LOBE");
    std::vector<double> heights;
    // The heights are checked before the lobe is read; with no --height the "heights" array is
    // empty.
    if (!ParseHeights(ctx.Args.Values("--height"), heights))
        return UsageError(ctx, "--height takes a lift in inches (millimetres with --metric)");
    CamLobe lobe;
    if (int rc = LoadLobeArgument(ctx, pos[0], lobe); rc != kExitOk) return rc;
    JsonWriter json(ctx.Out);
    WriteFigures(json, lobe, ctx.Settings, heights);
    return kExitOk;
}

const CommandRegistrar kFigures{
    {"figures",
     "FILE.LBF:SHAFT:LOBE [--height H]...",
     "the lobe's shifts, opening and closing points, centerlines (also by all nine methods), peak lifts, "
     "velocity, acceleration and jerk peaks, and its timing and area at each checking height H, as JSON",
     {},
     RunFigures}};

}  // namespace
}  // namespace ridgeline::cli
