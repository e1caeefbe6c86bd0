/*
 * Reads one side of a Contour P file into a lift grid, centerline, runout and notes, and converts
 * whole files into lobe data files. ReadContourLobe finds the version Single after the notes (and
 * after the reserved bytes of the long form) and looks up in kVersions where that version keeps
 * its trailing values. It then walks to the side's lobe block, whose position depends on the
 * intake block's size. Depending on the version, the centerline comes from a stored value, a speed
 * centerline, or the block centerlines combined with the offset angle. ConvertContourFile reads
 * both sides from the same bytes and writes them as lobes +cylinder and -cylinder of one file.
 */
#include "convert/contour_import.h"

#include <array>
#include <cmath>
#include <optional>

#include "lobe/cam_lobe.h"
#include "lobe/measurement_helpers.h"
#include "storage/lobe_data_file.h"
#include "util/byte_cursor.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// A shorter file cannot reach the version Single of the short form at 960.
constexpr std::size_t kMinFileSize = 960;
constexpr std::size_t kNotesSize = 960;
constexpr std::size_t kBlockHeader = 16;        // count, centerline, 8 bytes
// This is 360 Singles; blocks of versions above 1.02 skip this many bytes instead of a counted
// amount.
constexpr std::size_t kFixedSkip = 1440;
constexpr float kContourRockerRatio = 1.5f;
constexpr const char* kReadError = "*** ERROR READING FILE ***";

// Where each version keeps its trailing values (offsets back from the end of the file).
struct ContourVersion {
    float Number;
    long OffsetBack;                    // d: A at L - 4 - d
    std::optional<long> RunoutBack;     // r: runout at L - 4 - r (intake 4 earlier)
    // Speed centerline at L - this. The old program counted this position from 1 ("L - 3" for
    // 100.1): a Single there would run past the end of the file, so every 100.1 file would be
    // refused. Counted from 0 it is the last four bytes (100.1) and the four after the runouts (100.22).
    std::optional<long> SpeedClBack;
    std::optional<std::array<long, 2>> StoredCl;  // intake, exhaust positions
};

// Versions without RunoutBack leave Runout at 0; without StoredCl or SpeedClBack, the centerline
// is computed from the block centerlines and the offset angle.
constexpr std::array<ContourVersion, 9> kVersions{{
    {1.01f, 0, std::nullopt, std::nullopt, std::nullopt},
    {1.02f, 8, 0, std::nullopt, std::nullopt},
    {1.20f, 0, std::nullopt, std::nullopt, std::nullopt},
    {1.21f, 8, 0, std::nullopt, std::nullopt},
    {1.22f, 24, 16, std::nullopt, std::nullopt},
    {1.23f, 28, 24, std::nullopt, std::array<long, 2>{6784, 6788}},
    {100.1f, 12, 4, 4, std::nullopt},
    {100.22f, 56, 48, 48, std::nullopt},
    {100.23f, 60, 52, std::nullopt, std::array<long, 2>{7252, 7300}},
}};

// Uses exact float equality: the Single read from the file must hold the same value as the
// literal, so 1.03 or any nearby value finds nothing and the file is refused.
const ContourVersion* FindVersion(float number) {
    for (const ContourVersion& v : kVersions)
        if (v.Number == number) return &v;
    return nullptr;
}

bool LongForm(std::span<const std::uint8_t> b) {
    // Tests for the four-byte mark of the long form, which moves the notes to offset 4 and the
    // version to 1444.
    return b.size() >= 4 && b[0] == 0x1E && b[1] == 0x1E && (b[2] == 0x41 || b[2] == 0x42) && b[3] == 0x1E;
}

// A Single at `pos` (which may come out below 0 for a short file); nullopt when it is not in the file.
std::optional<float> SingleAt(std::span<const std::uint8_t> bytes, long pos) {
    if (pos < 0) return std::nullopt;
    ByteReader r(bytes, static_cast<std::size_t>(pos));
    const float v = r.F32();
    if (r.Failed()) return std::nullopt;
    return v;
}

std::optional<float> FiniteSingleAt(std::span<const std::uint8_t> bytes, long pos) {
    auto v = SingleAt(bytes, pos);
    // NaN and infinity count as absent, so every caller refuses the file instead of carrying the
    // value on.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string NotesOf(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::string notes(kNotesSize, ' ');
    // A file that ends inside the notes leaves the rest as spaces; NUL bytes also become spaces.
    for (std::size_t i = 0; i < kNotesSize && at + i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[at + i]);
        notes[i] = c == '\0' ? ' ' : c;
    }
    return notes;
}

// The lift of a block placed so that the block's centerline c lies near 0.
bool PlaceLift(std::span<const std::uint8_t> bytes, std::size_t liftAt, double c, CurveGrid& lift) {
    ByteReader r(bytes, liftAt);
    // The start offset rounds -c down: with c = 10.4, o is -11, so the Single at i = 11 (the 191st
    // of the block) lands on degree 0.
    const long o = static_cast<long>(std::floor(-c));
    bool seenLow = false, seenHigh = false;
    for (int i = -179; i <= 180; ++i) {
        float v = r.F32();
        // A lift value that is not a number is stored as 0 rather than refusing the block.
        if (!std::isfinite(v)) v = 0;
        const int deg = NormAngle(static_cast<int>(o + i));
        lift[deg] = v;
        seenLow = seenLow || deg == kGridMin;
        seenHigh = seenHigh || deg == kGridMax;
    }
    // The 360 reads are checked once, at the end; a block that runs past the file refuses the
    // side.
    if (r.Failed()) return false;
    // The 360 values fill 360 grid degrees, so one end of the grid may not be reached; it takes
    // the other end's value, which keeps both ends equal.
    if (!seenLow) lift[kGridMin] = lift[kGridMax];
    if (!seenHigh) lift[kGridMax] = lift[kGridMin];
    return true;
}

}  // namespace

bool ReadContourLobe(std::span<const std::uint8_t> bytes, ContourSide side, ContourLobe& out) {
    // Reset first so that a refused file leaves no values from an earlier call.
    out = ContourLobe{};
    if (bytes.size() < kMinFileSize) return false;
    const bool longForm = LongForm(bytes);
    // 1444 is the 4-byte mark, 960 bytes of notes and 480 reserved bytes.
    const std::size_t c0 = longForm ? 1444 : 960;
    const auto versionNumber = SingleAt(bytes, static_cast<long>(c0));
    const ContourVersion* version = versionNumber ? FindVersion(*versionNumber) : nullptr;
    if (!version) return false;
    // Versions 1.01 and 1.02 use counted blocks; every later version in the table uses fixed ones.
    const bool fixedBlocks = version->Number > 1.02f;
    const long length = static_cast<long>(bytes.size());

    const std::size_t intakeAt = c0 + 4;
    const auto intakeCount = FiniteSingleAt(bytes, static_cast<long>(intakeAt));
    if (!intakeCount) return false;
    std::size_t countedSkip = 0;
    if (!fixedBlocks) {
        // The count says how many bytes follow; it cannot exceed what the file holds.
        if (*intakeCount < 0 || *intakeCount > static_cast<float>(bytes.size()) / 4) return false;
        countedSkip = 4 * static_cast<std::size_t>(*intakeCount) + 4;
    }
    const std::size_t intakeBlockSize = kBlockHeader + (fixedBlocks ? kFixedSkip : countedSkip) + 4 * 360;
    // This equals intakeAt + intakeBlockSize, so the exhaust block follows the intake block
    // directly; for the short form of 1.20, the intake block is at 964 and 2896 bytes long, and
    // the exhaust block is at 3860.
    const std::size_t exhaustAt = c0 + 1460 + (fixedBlocks ? 4 * 360 : countedSkip);

    const bool intake = side == ContourSide::Intake;
    const std::size_t blockAt = intake ? intakeAt : exhaustAt;
    const auto blockCount = FiniteSingleAt(bytes, static_cast<long>(blockAt));
    const auto rawCl = FiniteSingleAt(bytes, static_cast<long>(blockAt + 4));
    if (!blockCount || !rawCl) return false;
    std::size_t skip = kFixedSkip;
    if (!fixedBlocks) {
        if (*blockCount < 0 || *blockCount > static_cast<float>(bytes.size()) / 4) return false;
        skip = 4 * static_cast<std::size_t>(*blockCount) + 4;
    }
    const double c = WrapAngle180(*rawCl);
    if (!PlaceLift(bytes, blockAt + kBlockHeader + skip, c, out.Lift)) return false;

    // Centerline.
    double centerline = 0;
    if (version->StoredCl) {
        // Taken as stored, without the halving that the computed centerlines get below.
        const auto stored = FiniteSingleAt(bytes, (*version->StoredCl)[intake ? 0 : 1]);
        if (!stored) return false;
        centerline = *stored;
    } else {
        double s = 0;
        if (version->SpeedClBack) {
            const auto speed = FiniteSingleAt(bytes, length - *version->SpeedClBack);
            if (!speed) return false;
            // Doubled here and halved below, so the result is the speed centerline with its sign
            // set by side: 53 gives 53 for intake and -53 for exhaust.
            s = *speed * (intake ? 2.0 : -2.0);
        } else {
            const auto a = FiniteSingleAt(bytes, length - 4 - version->OffsetBack);
            // intakeAt + intakeBlockSize + 4 is the exhaust block's centerline, so each side's E
            // is the other block's centerline.
            const auto e = intake ? FiniteSingleAt(bytes, static_cast<long>(intakeAt + intakeBlockSize + 4))
                                  : FiniteSingleAt(bytes, static_cast<long>(intakeAt + 4));
            if (!a || !e) return false;
            // For an intake with c = 50, E = -60 and A = 4 this gives 106, which halves to a
            // centerline of 53.
            s = WrapAngle180(c - *e + (intake ? -*a : *a));
        }
        // The sign comes from the side, not from the file: intake positive, exhaust negative.
        s = intake ? std::abs(s) : -std::abs(s);
        centerline = s / 2;
    }
    out.Centerline = static_cast<float>(centerline);

    if (version->RunoutBack) {
        // The intake runout lies 4 bytes before the exhaust runout.
        const auto runout = FiniteSingleAt(bytes, length - 4 - *version->RunoutBack - (intake ? 4 : 0));
        if (!runout) return false;
        out.Runout = *runout;
    }
    out.RawOpenDeg = static_cast<std::int16_t>(EventExtent(out.Lift, kGridMin, -1));
    out.RawCloseDeg = static_cast<std::int16_t>(EventExtent(out.Lift, 179, +1));
    // Both sides read the same notes.
    out.Notes = NotesOf(bytes, longForm ? 4 : 0);
    return true;
}

std::string ContourNotesText(const std::string& path) {
    const auto bytes = ReadWholeFile(NativePath(path));
    ContourLobe lobe;
    // The intake side is read only to check the file; the notes are the same for either side.
    if (!bytes || !ReadContourLobe(*bytes, ContourSide::Intake, lobe)) return kReadError;
    return lobe.Notes;
}

bool ConvertContourFile(const std::string& path, bool openAfter, ConversionContext& ctx) {
    const PathParts parts = SplitPathFromFileName(path);
    // A name without "." has no extension and so no cylinder number.
    if (parts.Name.find('.') == std::string::npos) return false;
    const NameParts name = SplitOffFileExt(parts.Name);
    // The extension without its first character is read as the number; an extension of one
    // character gives 0, which is refused below.
    const double number = name.Ext.size() > 1 ? SafeDouble(name.Ext.substr(1)) : 0.0;
    const int cylinder = static_cast<int>(std::floor(number));
    // Only cylinders 1 to 12 are accepted; a number of 12.7 floors to 12.
    if (cylinder < 1 || cylinder > 12) return false;
    const auto bytes = ReadWholeFile(NativePath(path));
    if (!bytes) return false;

    const std::string dest = parts.Folder + name.Base + ".LBF";
    MeasurementSetup setup = ConverterSetup("from Contour ", kFromContour, static_cast<int>(SlotKind::Intake));
    // Both valves of the setup get Contour's 1.5 rocker ratio, matching each entry's RockerRatio
    // below.
    setup.RockerRatio[0] = setup.RockerRatio[1] = kContourRockerRatio;
    const std::array<ValveTrainAdj, 2> valveTrains = ConverterValveTrains(ctx.BaseCircleRadius);
    for (ContourSide side : {ContourSide::Intake, ContourSide::Exhaust}) {
        ContourLobe lobe;
        // A failure on the exhaust side returns after the intake lobe has already been written to
        // dest.
        if (!ReadContourLobe(*bytes, side, lobe)) return false;
        ConvertedLobe out;
        ContentsEntry& e = out.Entry;
        e.ShaftNumber = 1;
        // Intake is +cylinder and exhaust -cylinder, both on shaft 1.
        e.LobeNumber = static_cast<std::int16_t>(side == ContourSide::Intake ? cylinder : -cylinder);
        e.MeasuredCL = lobe.Centerline;
        // Stored as twice the file's centerline.
        e.CamCenterLine = 2 * lobe.Centerline;
        e.BCRunout = lobe.Runout;
        e.RawOpenDeg = lobe.RawOpenDeg;
        e.RawCloseDeg = lobe.RawCloseDeg;
        e.RockerRatio = kContourRockerRatio;
        out.Lift = lobe.Lift;
        out.PlotColor = NextPlotColor();
        if (WriteConvertedLobe(dest, setup, valveTrains, out) != kLbfOk) return false;
        if (C2MakeChangable(dest) != kLbfOk) return false;
        // The notes go in after the lobe is written, since WriteFileNotes reads that lobe back
        // from the finished file.
        if (WriteFileNotes(dest, 1, e.LobeNumber, lobe.Notes, ctx.Settings) != kLbfOk) return false;
        // Opening happens only when a workspace was given, and its result is not checked.
        if (openAfter && ctx.Lobes) ctx.Lobes->LoadLBFFile(dest, 1, e.LobeNumber);
    }
    return true;
}

}  // namespace ridgeline
