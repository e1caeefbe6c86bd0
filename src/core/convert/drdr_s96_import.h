#pragma once
// Doctor Doctor and S96 import: a text file of lifts, one line a sample, one revolution on a 1-degree
// grid (360 lines) or a 0.1-degree grid (3600 lines, files above 12000 bytes). Doctor Doctor lines
// hold two columns separated by a comma (exhaust, intake); S96 lines one. The lobes are re-centred
// on their peak and written into a lobe data file beside the source.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "convert/converted_lobe.h"
#include "lobe/curve_grid.h"

namespace ridgeline {

inline constexpr std::uint64_t kOneDegreeGridMaxBytes = 12000;  // larger files hold tenths
inline constexpr std::uint64_t kDrDrMaxBytes = 150000;

enum class LiftTextKind { DrDr, S96 };

// The kind of a source by its last four characters: ".S96" (any case) is S96, anything else Doctor Doctor.
LiftTextKind LiftTextKindOf(const std::string& path);

// The samples of one column on the file's grid. Index i (-H..+H, H = 180 x steps per degree) is
// Samples[i + H]; the +H sample repeats the -H one.
struct SampleColumn {
    std::vector<float> Samples;
    float PeakLift = 0;  // greatest sample (0 when every sample is below 0), inches
    int PeakIndex = 0;   // its grid index, the lowest angle among equal ones
};

struct LiftText {
    int StepsPerDegree = 1;  // 1 or 10
    int ColumnCount = 0;     // 2 for Doctor Doctor, 1 for S96
    std::array<SampleColumn, 2> Columns;
};

// Reads the samples of a file's bytes: the last 360 (3600) lines, lifts in inches (millimetres
// divided by 25.4 when `metric`). Returns kConvertOk, kConvertTooLarge (a Doctor Doctor file above
// 150000 bytes) or kConvertNotEnoughData (too few lines, or a Doctor Doctor data line without a comma;
// blank lines at the end of a Doctor Doctor file are not data and are passed over).
int ReadLiftText(std::span<const std::uint8_t> bytes, LiftTextKind kind, bool metric, LiftText& out);

// The figures of one column, found on the file's grid.
struct ColumnFigures {
    double Centerline = 0;  // degrees of the source's angle axis, from the crossings 0.003, 0.006 and 0.009 below the peak
    double PeakDeg = 0;     // the peak's angle, degrees
    int OpenEnd = 0;        // grid indexes (not wrapped) where the flanks meet the base circle
    int CloseEnd = 0;
    float Runout = 0;        // greatest lift on the base circle, at least 0, to 0.0001 inch
    std::int16_t RawOpenDeg = 0;   // the ends relative to the peak, whole degrees
    std::int16_t RawCloseDeg = 0;
    CurveGrid Lift;          // the lift at whole degrees from the peak (peak at 0), no interpolation
};
ColumnFigures FiguresOf(const SampleColumn& column, int stepsPerDegree);

// Options of the two conversion modes.
struct LiftTextOptions {
    bool OpenAfter = true;  // "Open after converting"
    bool Metric = false;    // "Source file is metric" (DrMM)
    bool Swap = false;      // "Swap Intake/Exhaust" (DDSwap)
};

// The lobes a file gives, as written: Doctor Doctor column 1 exhaust (-1) and column 2 intake (+1),
// the other way round with `swap`; S96 one intake lobe. A Doctor Doctor lobe is placed at its true
// angle: MeasuredCL is the crossing centerline and OLFShift turns the raw grid (re-centred on the
// peak) so that every lift sits at its source angle. An S96 file has no angle reference: its lobe
// gets MeasuredCL 0 and its peak sits at 0.
std::vector<ConvertedLobe> ConvertedLobesOf(const LiftText& text, LiftTextKind kind, bool swap);

// Converts one file into `dest` (deleted first): returns a result code. An unexpected failure (the
// source cannot be read, a write fails) is reported through the error trace and gives
// kConvertReported. Opens the written lobes into ctx.Lobes when options.OpenAfter.
int ConvertLiftTextFile(const std::string& source, const std::string& dest, const LiftTextOptions& options,
                        ConversionContext& ctx);

// The "Convert" button of the Doctor Doctor and S96 modes: every path in turn, with its overwrite
// question and its message on failure; a name without "." is skipped. Returns how many converted.
int ConvertLiftTextFiles(const std::vector<std::string>& sources, const LiftTextOptions& options,
                         ConversionContext& ctx);

// The message shown for a result code (empty for codes that have none).
std::string LiftTextMessage(int result, const std::string& source);

}  // namespace ridgeline
