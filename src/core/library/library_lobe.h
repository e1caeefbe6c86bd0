#pragma once
// One lobe of the lobe library: where it is, what it is, its figures and its shape signature.
//
// Units: lifts and lash inches; durations (at 0.006, 0.050 and 0.200 inch of cam lift, or of
// valve lift for a lobe measured on the valve) and the centerline crank degrees; LSA cam degrees
// (the way it is quoted). A figure the lobe does not have (a height its lift never reaches, an LSA
// without a mate) is NaN.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/lobe_signature.h"

namespace ridgeline {

class CamLobe;

enum class LobeKind { Intake, Exhaust, Other };
// "intake", "exhaust", "other" (F lobes).
std::string_view LobeKindKey(LobeKind kind);
std::optional<LobeKind> LobeKindFromKey(std::string_view key);
// The kind a contents-table lobe number stands for; nothing for journals and lobe number 0, which
// the library does not keep.
std::optional<LobeKind> LibraryKindOf(int lobeNumber);

enum class LibraryFigure {
    MaxCamLift,
    MaxValveLift,
    Duration006,
    Duration050,
    Duration200,
    Centerline,
    Lsa,
    Lash,
    RockerRatio,
};
inline constexpr int kLibraryFigureCount = 9;
// The JSON and sort keys: "max_cam_lift", "max_valve_lift", "duration_006", "duration_050",
// "duration_200", "centerline", "lsa", "lash", "rocker_ratio".
std::string_view LibraryFigureKey(LibraryFigure f);
std::optional<LibraryFigure> LibraryFigureFromKey(std::string_view key);
// Lifts and lash are lengths (shown in the display unit).
bool LibraryFigureIsLength(LibraryFigure f);

// The checking heights of the three durations, inches.
inline constexpr std::array<double, 3> kLibraryDurationHeights = {0.006, 0.050, 0.200};

struct LibraryLobe {
    std::int64_t Id = 0;  // row of the library, 0 for a lobe not in it
    std::string File;
    int Shaft = 0;
    int Lobe = 0;
    LobeKind Kind = LobeKind::Intake;
    std::string SetupName;
    std::string Measured;  // the file's modification time, "YYYY-MM-DD HH:MM" local time
    std::array<double, kLibraryFigureCount> Figures{};
    LobeSignature Signature{};

    double Figure(LibraryFigure f) const { return Figures[static_cast<std::size_t>(f)]; }
    double& Figure(LibraryFigure f) { return Figures[static_cast<std::size_t>(f)]; }
};

// The figures and signature of a lobe read from its file (identity, kind, figures and signature;
// LSA left NaN, the caller knows the mate). `lobe` must carry derived curves.
LibraryLobe LibraryLobeOf(const CamLobe& lobe);

}  // namespace ridgeline
