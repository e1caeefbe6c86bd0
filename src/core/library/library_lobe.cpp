/*
 * Converts lobe kinds and library figures to and from their text keys, and builds a library entry
 * from a measured lobe. The conversions index constant tables by enum value, so each table must
 * list its entries in enum order. LibraryLobeOf copies identity and plain figures from the lobe
 * and times its durations on cam lift, or on valve lift when the lobe was measured on the valve.
 * It leaves NaN for every figure it cannot derive.
 */
#include "library/library_lobe.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "reports/lobe_figures.h"

namespace ridgeline {
namespace {

// These keys follow LibraryFigure order and also name the figure columns of the library database,
// so renaming one changes the schema.
constexpr std::array<std::string_view, kLibraryFigureCount> kFigureKeys = {
    "max_cam_lift", "max_valve_lift", "duration_006", "duration_050", "duration_200",
    "centerline",   "lsa",            "lash",         "rocker_ratio"};
// Only the two lifts and lash are lengths: positions 0, 1 and 7 in LibraryFigure order.
constexpr std::array<bool, kLibraryFigureCount> kIsLength = {true, true, false, false, false,
                                                            false, false, true, false};
constexpr std::array<std::string_view, 3> kKindKeys = {"intake", "exhaust", "other"};

// NaN marks a figure the lobe does not have; search and storage both treat NaN as missing.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::string_view LobeKindKey(LobeKind kind) {
    return kKindKeys[static_cast<std::size_t>(kind)];
}

std::optional<LobeKind> LobeKindFromKey(std::string_view key) {
    for (std::size_t i = 0; i < kKindKeys.size(); ++i)
        if (kKindKeys[i] == key) return static_cast<LobeKind>(i);
    return std::nullopt;
}

// Numbers of magnitude 1000 or more give nothing unless they are above 2000. For example, 5 is
// Intake, -999 is Exhaust, 2001 is Other, and 1500 and -1500 both give nothing.
std::optional<LobeKind> LibraryKindOf(int lobeNumber) {
    if (lobeNumber == 0 || (std::abs(lobeNumber) >= 1000 && lobeNumber <= 2000)) return std::nullopt;
    if (lobeNumber > 2000) return LobeKind::Other;
    return lobeNumber > 0 ? LobeKind::Intake : LobeKind::Exhaust;
}

std::string_view LibraryFigureKey(LibraryFigure f) {
    return kFigureKeys[static_cast<std::size_t>(f)];
}

std::optional<LibraryFigure> LibraryFigureFromKey(std::string_view key) {
    for (std::size_t i = 0; i < kFigureKeys.size(); ++i)
        if (kFigureKeys[i] == key) return static_cast<LibraryFigure>(i);
    return std::nullopt;
}

bool LibraryFigureIsLength(LibraryFigure f) {
    return kIsLength[static_cast<std::size_t>(f)];
}

LibraryLobe LibraryLobeOf(const CamLobe& lobe) {
    LibraryLobe out;
    out.File = lobe.PathFile;
    out.Shaft = lobe.ShaftNumber;
    out.Lobe = lobe.LobeNumber;
    // A number without a kind falls back to Other here instead of being refused.
    out.Kind = LibraryKindOf(lobe.LobeNumber).value_or(LobeKind::Other);
    // A lobe measured on the valve has no cam lift, so its durations use valve lift and its cam
    // lift figure stays NaN.
    const int curve = lobe.MeasuredOnValve() ? kVLift : kCLift;
    out.Figure(LibraryFigure::MaxCamLift) = lobe.MeasuredOnValve() ? kMissing : MaxLift(lobe, kCLift);
    out.Figure(LibraryFigure::MaxValveLift) = MaxLift(lobe, kVLift);
    constexpr std::array<LibraryFigure, 3> durations = {LibraryFigure::Duration006, LibraryFigure::Duration050,
                                                        LibraryFigure::Duration200};
    for (std::size_t h = 0; h < durations.size(); ++h) {
        // A height the lift never reaches leaves that duration NaN, not zero.
        const HeightTiming t = TimingAt(lobe, kLibraryDurationHeights[h], curve);
        out.Figure(durations[h]) = t.Reached ? t.Duration() : kMissing;
    }
    out.Figure(LibraryFigure::Centerline) = lobe.Centerline();
    // LSA needs the mate lobe, which this function does not see.
    out.Figure(LibraryFigure::Lsa) = kMissing;
    out.Figure(LibraryFigure::Lash) = lobe.Lash;
    out.Figure(LibraryFigure::RockerRatio) = lobe.RockerRatio;
    out.Signature = SignatureOfLobe(lobe);
    return out;
}

}  // namespace ridgeline
