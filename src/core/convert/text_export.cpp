/*
 * Builds the text of the lobe exports and their file names: Doctor Doctor tables of cam lift for
 * one or two lobes, S96 raw-lift listings, and 4stHEAD valve and cam motion files. Numbers pass
 * through AsDecimal first, so rounding works on the shortest decimal form of the float, and they
 * are then printed to eight decimals. ExportLiftText also drops the leading zero and right-aligns
 * the value to 11 characters. WriteExportFile deletes any old file before writing the new text.
 */
#include "convert/text_export.h"

#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/lobe_timing.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kZeroMotion = "0.00000000";

// A single-precision value as its shortest decimal form: the text formats then round the number
// the user sees (0.4123), not its binary neighbour (0.41229999...).
double AsDecimal(float value) { return ParseNumberPrefix(SignificantText(value, 7)).value_or(0); }

// Non-finite values print as zero.
std::string Decimals8(double value) { return DecimalText(std::isfinite(value) ? value : 0.0, 8); }

// "0.00000000" format; a value that rounds to zero reads "0.00000000" whatever its sign.
std::string MotionText(float value) {
    std::string s = Decimals8(AsDecimal(value));
    if (s == "-0.00000000") s = kZeroMotion;
    return s;
}

// The lift event between two whole degrees (`last` may lie a revolution beyond `first`):
// leading zeros skipped, then every value up to the first zero.
std::string MotionEvent(const CamLobe& lobe, int curve, int first, int last) {
    // The event is framed by "0.0" lines at both ends, even when no lift is written.
    std::string out = std::string("0.0") + kEol;
    bool started = false;
    for (int d = first; d <= last; ++d) {
        // NormAngle lets d run past the grid end when `last` was moved a revolution on.
        const std::string value = MotionText(static_cast<float>(ToDisplay(lobe.CamDataValue(curve, NormAngle(d)))));
        // Zeros before the lift starts are skipped; the first zero after it ends the event, and
        // later values up to `last` are ignored.
        if (value == kZeroMotion) {
            if (started) break;
            continue;
        }
        started = true;
        out += value + kEol;
    }
    return out + "0.0" + kEol;
}

int NearestDegree(double angle) { return static_cast<int>(RoundHalfEven(angle)); }

std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "/";
}

std::string FileBase(const CamLobe& lobe) { return SplitOffFileExt(SplitPathFromFileName(lobe.PathFile).Name).Base; }

// Cam lift of a copy of the lobe derived without its runout: the exported lift is the measured
// lift, uncorrected.
CamLobe WithoutRunout(const CamLobe& lobe, const AnalysisSettings& settings) {
    // A copy, so the caller's lobe keeps its runout and its derived curves.
    CamLobe copy = lobe;
    copy.BCRunout = 0;
    DataCalc(copy, settings);
    return copy;
}

}  // namespace

std::string ExportLiftText(float value) {
    std::string s = Decimals8(AsDecimal(value));
    // 0.4123 becomes ".41230000" and -0.05 becomes "-.05000000"; "1.25000000" keeps its 1.
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    // ".41230000" (9 characters) gets two leading blanks.
    if (s.size() < 11) s.insert(0, 11 - s.size(), ' ');
    return s;
}

DrDrFileKind DrDrChoice::Kind() const {
    // Callers check Empty first; with neither side set, this reports Exhaust.
    if (Intake >= 0 && Exhaust >= 0) return DrDrFileKind::Both;
    return Intake >= 0 ? DrDrFileKind::Intake : DrDrFileKind::Exhaust;
}

DrDrChoice ChooseDrDrLobes(const std::vector<const CamLobe*>& tagged) {
    DrDrChoice choice;
    if (tagged.empty()) return choice;
    if (tagged.size() == 1) {
        (tagged[0]->Centerline() < 0 ? choice.Exhaust : choice.Intake) = 0;
        return choice;
    }
    // Of two lobes, the higher centerline is the intake; equal centerlines make the second lobe
    // the intake. Lobes after the second are ignored.
    const bool firstIsIntake = tagged[0]->Centerline() > tagged[1]->Centerline();
    choice.Intake = firstIsIntake ? 0 : 1;
    choice.Exhaust = firstIsIntake ? 1 : 0;
    return choice;
}

std::string DrDrExportText(const CamLobe* intake, const CamLobe* exhaust, const AnalysisSettings& settings) {
    // C1 is both lobes, INC the intake alone and EXC the exhaust alone; with no lobe, only this
    // title line is returned.
    const char* kind = intake && exhaust ? "C1" : (intake ? "INC" : "EXC");
    std::string out = std::string("  \"") + kind + "\" FILE CREATED BY  RIDGELINE" + kEol;
    if (!intake && !exhaust) return out;
    std::vector<CamLobe> lobes;
    // The intake column comes first.
    for (const CamLobe* l : {intake, exhaust})
        if (l) lobes.push_back(WithoutRunout(*l, settings));
    // One line per degree from kGridMin to the degree before kGridMax.
    for (int d = kGridMin; d < kGridMax; ++d) {
        for (std::size_t i = 0; i < lobes.size(); ++i) {
            if (i > 0) out += ",";
            out += ExportLiftText(lobes[i].CamDataSValue(kCLift, d));
        }
        out += kEol;
    }
    return out;
}

std::string S96ExportText(const CamLobe& lobe, bool at198) {
    int peak = kGridMin;
    for (int d = kGridMin + 1; d < kGridMax; ++d)
        if (lobe.CamDataValue(kRawLift, d) > lobe.CamDataValue(kRawLift, peak)) peak = d;
    // With at198, the listing starts 18 degrees before the peak.
    const int reference = at198 ? peak - 18 : peak;
    std::string out;
    auto line = [&](int k) {
        out += ExportLiftText(static_cast<float>(ToDisplay(lobe.CamDataValue(kRawLift, NormAngle(reference + k))))) + kEol;
    };
    // A full revolution of 360 lines, then the first 36 lines again, making 396 in all.
    for (int k = -179; k <= 180; ++k) line(k);
    for (int k = -179; k <= -144; ++k) line(k);
    return out;
}

std::string ValveMotionText(const CamLobe& lobe) {
    std::string out;
    const std::string q = "\"xx\"";
    for (const std::string& h : {q, q, q, std::string("\"CAMANGLE\""), q, q, std::string("\"INCH\""), q,
                                 std::string("\"1\""), q, q, q})
        out += h + kEol;
    const int open = NearestDegree(lobe.ValveOpenDeg);
    int close = NearestDegree(lobe.ValveCloseDeg);
    // An event across the grid end moves close a revolution on: open 170 and close -150 give close
    // 210.
    if (close < open) close += 360;
    return out + MotionEvent(lobe, kVLift, open, close);
}

std::string CamMotionText(const CamLobe& lobe) {
    const int open = NearestDegree(OpenDeg(lobe));
    int close = NearestDegree(CloseDeg(lobe));
    if (close < open) close += 360;
    return MotionEvent(lobe, kCLift, open, close);
}

std::string ValveMotionFileName(const CamLobe& lobe, const std::string& folder) {
    // A PathFile base "TEST" and lobe name "I1 " give "TEST-I1.measured valve lift data.mvl"; the
    // cam-motion name below does not trim the lobe name.
    return WithSeparator(folder) + FileBase(lobe) + "-" + QPTrim(lobe.LobeName()) + ".measured valve lift data.mvl";
}

std::string CamMotionFileName(const CamLobe& lobe, const std::string& folder) {
    const std::string unit = IsMetricDisplay() ? ".metric cam profile." : ".imperial cam profile.";
    // A negative follower radius, as the Spintron import sets for a flat follower, gives "cmf";
    // otherwise the suffix is "cmr".
    const std::string follower = lobe.MeasurementFollowerRadius < 0 ? "cmf" : "cmr";
    return WithSeparator(folder) + FileBase(lobe) + "-" + lobe.LobeName() + unit + follower;
}

bool WriteExportFile(const std::string& path, const std::string& text) {
    // The old file is deleted first, so a failed write does not leave the earlier export at the
    // path.
    DeleteFile(path);
    return WriteTextFile(path, text);
}

}  // namespace ridgeline
