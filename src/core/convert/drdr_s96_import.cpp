/*
 * Converts Doctor Doctor and S96 lift text into lobe data files. ReadLiftText walks the file's
 * lines from the end to fill one or two sample columns on a one-revolution ring and to mark each
 * column's peak. FiguresOf measures a column on that ring: a centerline from flank crossings, the
 * flank ends, the runout and the whole-degree lifts re-centred on the peak. LobeOf turns those
 * figures into a lobe entry. ConvertLiftTextFile chains these steps, writes the lobes and their
 * notes and may open them, and ConvertLiftTextFiles runs it over a list of sources.
 */
#include "convert/drdr_s96_import.h"

#include <algorithm>
#include <string_view>

#include "lobe/cam_lobe.h"
#include "lobe/measurement_helpers.h"
#include "storage/lobe_data_file.h"
#include "util/error_trace.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// Module name under which ConvertLiftTextFile reports a caught exception to the error trace.
constexpr std::string_view kModule = "ConvertDrS96";
// Drops below the peak, in the samples' inches, at which both flanks are crossed; FiguresOf
// averages the six crossings into the centerline.
constexpr std::array<double, 3> kCenterlineDrops{0.003, 0.006, 0.009};

// CR LF when the file holds one, else CR, else LF.
std::string_view LineSeparator(std::string_view text) {
    if (text.rfind("\r\n") != std::string_view::npos) return "\r\n";
    if (text.rfind('\r') != std::string_view::npos) return "\r";
    return "\n";
}

// Walks the complete lines of a text from the last one back to the first; text after the last
// separator is not a line.
class BackwardLines {
public:
    // m_end starts at the last separator, so text after it is never returned, and a text with no
    // separator yields no lines at all.
    explicit BackwardLines(std::string_view text) : m_text(text), m_sep(LineSeparator(text)) {
        m_end = text.rfind(m_sep);
    }
    // The next line towards the start of the file; false once the first line has been given.
    bool Next(std::string_view& line) {
        if (m_end == std::string_view::npos) return false;
        std::size_t prev = std::string_view::npos;
        // Searching from m_end minus the separator's size finds the separator that ends at or
        // before m_end. For "a\nb\n", m_end 3 gives prev 1 and line "b"; m_end 1 then gives prev
        // npos and line "a"; npos ends the walk. A text that begins with a separator yields an
        // empty first line.
        if (m_end >= m_sep.size()) prev = m_text.rfind(m_sep, m_end - m_sep.size());
        const std::size_t start = prev == std::string_view::npos ? 0 : prev + m_sep.size();
        line = m_text.substr(start, m_end - start);
        m_end = prev;
        return true;
    }

private:
    std::string_view m_text;
    std::string_view m_sep;
    std::size_t m_end;
};

// An empty line counts as blank.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Samples on a ring of 2H points indexed -H..+H (+H is -H again).
class SampleRing {
public:
    // Holds a reference, so the vector must outlive the ring; At never reads the last (+H) slot,
    // because it maps +H onto -H.
    SampleRing(const std::vector<float>& samples, int half) : m_samples(samples), m_half(half) {}
    float At(long i) const {
        const long ring = 2L * m_half;
        // Shifts by H and wraps into 0..2H-1, correcting C++'s negative remainder: with H 180,
        // indexes -180 and 180 both read slot 0, 200 reads slot 20 (index -160) and -200 reads
        // slot 340 (index 160).
        long r = (i + m_half) % ring;
        if (r < 0) r += ring;
        return m_samples[static_cast<std::size_t>(r)];
    }

private:
    const std::vector<float>& m_samples;
    int m_half;
};

// Where a walk from the peak first reaches `height`, interpolated between grid points; the end of
// the walk when it never does.
double Crossing(const SampleRing& ring, int peak, double peakLift, double height, int dir, int maxSteps) {
    // The result is a fractional grid index that is not wrapped, so it may lie outside -H..+H.
    double before = peakLift;
    long i = peak;
    for (int n = 0; n < maxSteps; ++n) {
        i += dir;
        const double lift = ring.At(i);
        // Linear interpolation between the last point above the height and the first at or below
        // it: before 0.5, lift 0.3 and height 0.4, walking +1, give i - 0.5. The equality test
        // keeps the division from being by zero.
        if (lift <= height) return before == lift ? i : i - dir * (height - lift) / (before - lift);
        before = lift;
    }
    return static_cast<double>(i);
}

// The lowest point of a flank: one step back from the first lift that is back on the base circle
// and no longer falling.
int FlankEnd(const SampleRing& ring, int peak, double peakLift, int dir, int maxSteps) {
    // Walks at most maxSteps points and returns an unwrapped index; when the stop is never met,
    // the result lies maxSteps - 1 steps from the peak.
    double before = peakLift;
    long i = peak;
    for (int n = 0; n < maxSteps; ++n) {
        i += dir;
        const double lift = ring.At(i);
        // A point at or below kEventEndLift that is still falling is still flank, so the walk
        // stops only where the lift has levelled or turned up.
        if (lift <= kEventEndLift && lift >= before) break;
        before = lift;
    }
    return static_cast<int>(i - dir);
}

// Converts grid steps to degrees before rounding: -735 tenths is -73.5 degrees, and 25 tenths is
// 2.5.
std::int16_t WholeDegrees(int tenthsOrDegrees, int stepsPerDegree) {
    return static_cast<std::int16_t>(RoundHalfEven(static_cast<double>(tenthsOrDegrees) / stepsPerDegree));
}

// Every lobe goes on shaft 1 with zero lash and smoothing and a rocker ratio of 1. Without
// trueAngle, MeasuredCL and OLFShift keep their defaults.
ConvertedLobe LobeOf(const ColumnFigures& f, int lobeNumber, bool trueAngle) {
    ConvertedLobe lobe;
    ContentsEntry& e = lobe.Entry;
    e.ShaftNumber = 1;
    e.LobeNumber = static_cast<std::int16_t>(lobeNumber);
    e.BCRunout = f.Runout;
    e.Lash = 0;
    e.RockerRatio = 1.0f;
    e.RawOpenDeg = f.RawOpenDeg;
    e.RawCloseDeg = f.RawCloseDeg;
    e.Smoothing = 0;
    if (trueAngle) {
        // The raw grid starts at the peak; its angle 0 must land on the peak's source angle, while
        // the lobe's centerline is the crossing centerline.
        const double centerline = WrapAngle180(f.Centerline);
        e.MeasuredCL = static_cast<float>(centerline);
        // A crossing centerline of 108.3 with the peak at 108.0 gives an OLFShift of -0.3 before
        // wrapping.
        lobe.OLFShift = static_cast<float>(WrapAngle180(f.PeakDeg - centerline));
    }
    // Follows MeasuredCL in both branches, doubled.
    e.CamCenterLine = 2 * e.MeasuredCL;
    lobe.Lift = f.Lift;
    return lobe;
}

}  // namespace

LiftTextKind LiftTextKindOf(const std::string& path) {
    return EndsWithNoCase(path, ".S96") ? LiftTextKind::S96 : LiftTextKind::DrDr;
}

int ReadLiftText(std::span<const std::uint8_t> bytes, LiftTextKind kind, bool metric, LiftText& out) {
    const bool drdr = kind == LiftTextKind::DrDr;
    // Rejected on size before anything is parsed; S96 has no such limit here.
    if (drdr && bytes.size() > kDrDrMaxBytes) return kConvertTooLarge;
    out = LiftText{};
    // The grid is chosen from the byte count alone, not from counting lines: a file above 12000
    // bytes is read as tenths of a degree.
    out.StepsPerDegree = bytes.size() > kOneDegreeGridMaxBytes ? 10 : 1;
    out.ColumnCount = drdr ? 2 : 1;
    const int half = 180 * out.StepsPerDegree;
    // One slot per index -H..+H, giving 361 or 3601 slots. Only the first ColumnCount columns are
    // sized, so an S96 result leaves Columns[1] empty.
    for (int c = 0; c < out.ColumnCount; ++c) out.Columns[c].Samples.assign(static_cast<std::size_t>(2 * half + 1), 0.0f);

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    BackwardLines lines(text);
    std::string_view line;
    // The last data line becomes index H-1, and the walk stops after -H, so exactly 2H lines are
    // taken (360 or 3600). Any lines above them, such as a heading, are never read.
    int index = half - 1;
    // Only blank lines at the very end are skipped, and only for Doctor Doctor. After the first
    // non-blank line every line is data, so a blank line inside Doctor Doctor data has no comma
    // and fails.
    bool inTrailingBlanks = drdr;
    while (index >= -half) {
        // Running out of lines before index -H is reached gives kConvertNotEnoughData.
        if (!lines.Next(line)) return kConvertNotEnoughData;
        if (inTrailingBlanks && IsBlank(line)) continue;
        inTrailingBlanks = false;
        std::array<std::string_view, 2> fields{line, {}};
        if (drdr) {
            // The last comma splits the line: the second column is the text after it, the first
            // column everything before it.
            const std::size_t comma = line.rfind(',');
            if (comma == std::string_view::npos) return kConvertNotEnoughData;
            fields = {line.substr(0, comma), line.substr(comma + 1)};
        }
        for (int c = 0; c < out.ColumnCount; ++c) {
            SampleColumn& col = out.Columns[c];
            const float lift = SafeSingle(fields[static_cast<std::size_t>(c)]);
            col.Samples[static_cast<std::size_t>(index + half)] = lift;
            // Read from the end, so among equal greatest samples the lowest angle wins.
            if (lift >= col.PeakLift) {
                col.PeakLift = lift;
                col.PeakIndex = index;
            }
        }
        --index;
    }
    for (int c = 0; c < out.ColumnCount; ++c) {
        SampleColumn& col = out.Columns[c];
        // Closes the ring: slot +H copies slot -H, the same value SampleRing reads for +H.
        col.Samples.back() = col.Samples.front();
        if (!metric) continue;
        // PeakLift is divided too, so it stays equal to the converted peak sample.
        for (float& s : col.Samples) s = static_cast<float>(s / kMmPerInch);
        col.PeakLift = static_cast<float>(col.PeakLift / kMmPerInch);
    }
    return kConvertOk;
}

ColumnFigures FiguresOf(const SampleColumn& column, int stepsPerDegree) {
    const int half = 180 * stepsPerDegree;
    const int revolution = 2 * half;
    const SampleRing ring(column.Samples, half);
    const int peak = column.PeakIndex;
    const double peakLift = column.PeakLift;
    ColumnFigures f;

    // Each drop adds a sixth of both crossings, so the sum is the mean of three midpoints. With
    // crossings at 96.0 and 120.0 steps for every drop, it is 108.0 steps, then divided into
    // degrees; each walk runs at most H steps.
    double sum = 0;
    for (double drop : kCenterlineDrops)
        for (int dir : {+1, -1}) sum += Crossing(ring, peak, peakLift, peakLift - drop, dir, half) / 6;
    f.Centerline = sum / stepsPerDegree;
    f.PeakDeg = static_cast<double>(peak) / stepsPerDegree;

    // Both ends are unwrapped indexes: CloseEnd lies after the peak and OpenEnd before it.
    f.CloseEnd = FlankEnd(ring, peak, peakLift, +1, half);
    f.OpenEnd = FlankEnd(ring, peak, peakLift, -1, half);
    // The base circle runs forward from CloseEnd round to OpenEnd. With H 180, peak 0, CloseEnd 60
    // and OpenEnd -60, the scan covers 60..300, and SampleRing wraps that to include -60. When
    // OpenEnd is not below CloseEnd, OpenEnd is used unchanged.
    const int last = f.OpenEnd < f.CloseEnd ? f.OpenEnd + revolution : f.OpenEnd;
    double runout = 0;
    // Runout starts at 0, so a base circle lying wholly below zero gives 0.
    for (long i = f.CloseEnd; i <= last; ++i) runout = std::max<double>(runout, ring.At(i));
    f.Runout = static_cast<float>(RoundTo4Decimals(runout));
    // Ends are taken relative to the peak: an OpenEnd 655 tenths before the peak is -65.5 degrees
    // before rounding.
    f.RawOpenDeg = WholeDegrees(f.OpenEnd - peak, stepsPerDegree);
    f.RawCloseDeg = WholeDegrees(f.CloseEnd - peak, stepsPerDegree);

    // No interpolation: the tenths grid is thinned to every tenth sample counted from the peak.
    for (int j = kGridMin; j < kGridMax; ++j) f.Lift[j] = ring.At(static_cast<long>(peak) + static_cast<long>(stepsPerDegree) * j);
    f.Lift.CloseLoop();
    return f;
}

std::vector<ConvertedLobe> ConvertedLobesOf(const LiftText& text, LiftTextKind kind, bool swap) {
    std::vector<ConvertedLobe> lobes;
    if (kind == LiftTextKind::S96) {
        lobes.push_back(LobeOf(FiguresOf(text.Columns[0], text.StepsPerDegree), +1, false));
        return lobes;
    }
    // Column 0 is exhaust (-1) unless swapped, and column 1 always gets the opposite sign.
    const int first = swap ? +1 : -1;
    for (int c = 0; c < 2; ++c)
        lobes.push_back(LobeOf(FiguresOf(text.Columns[c], text.StepsPerDegree), c == 0 ? first : -first, true));
    return lobes;
}

int ConvertLiftTextFile(const std::string& source, const std::string& dest, const LiftTextOptions& options,
                        ConversionContext& ctx) {
    try {
        const LiftTextKind kind = LiftTextKindOf(source);
        const std::string native = NativePath(source);
        // A missing size means not found. The Doctor Doctor size test is also made here, so an
        // oversize file is never read into memory.
        const auto size = FileSize(native);
        if (!size) return kConvertNotFound;
        if (kind == LiftTextKind::DrDr && *size > kDrDrMaxBytes) return kConvertTooLarge;
        const auto bytes = ReadWholeFile(native);
        // This throw and the write failures below are caught at the end and reported there.
        if (!bytes) throw RidgelineError(kLbfFailed, "Can not read " + source);
        LiftText text;
        if (const int result = ReadLiftText(*bytes, kind, options.Metric, text); result != kConvertOk) return result;

        std::vector<ConvertedLobe> lobes = ConvertedLobesOf(text, kind, options.Swap);
        const bool drdr = kind == LiftTextKind::DrDr;
        // 2 when the first lobe's number is positive (S96, or Doctor Doctor with swap), 3
        // otherwise.
        const int firstKind = lobes[0].Entry.LobeNumber > 0 ? 2 : 3;
        const MeasurementSetup setup =
            ConverterSetup(drdr ? "Converted from Dr.Dr." : "Converted from S96", kFromDrDr, firstKind);
        const std::array<ValveTrainAdj, 2> valveTrains = ConverterValveTrains(ctx.BaseCircleRadius);

        // Any existing destination is removed before the first lobe is written; each lobe is then
        // followed by C2MakeChangable.
        DeleteFile(dest);
        for (ConvertedLobe& lobe : lobes) {
            lobe.PlotColor = NextPlotColor();
            if (const int flag = WriteConvertedLobe(dest, setup, valveTrains, lobe); flag != kLbfOk)
                throw RidgelineError(flag, "Error writing " + dest);
            C2MakeChangable(dest);
        }
        // The notes are written once, after all lobes, against the last lobe's shaft and lobe
        // number.
        const ContentsEntry& last = lobes.back().Entry;
        if (const int flag = WriteFileNotes(dest, last.ShaftNumber, last.LobeNumber, FormatNotes("Converted from " + source), ctx.Settings);
            flag != kLbfOk)
            throw RidgelineError(flag, "Error writing the notes of " + dest);

        if (options.OpenAfter && ctx.Lobes) {
            // Exhaust before intake, as the two columns are listed.
            std::vector<int> order;
            for (const ConvertedLobe& lobe : lobes) order.push_back(lobe.Entry.LobeNumber);
            // Sorting puts -1 before +1, so the exhaust lobe opens first whichever column it came
            // from; every lobe is on shaft 1.
            std::sort(order.begin(), order.end());
            for (int lobeNumber : order) ctx.Lobes->LoadLBFFile(dest, 1, lobeNumber);
        }
        return kConvertOk;
    } catch (...) {
        EStackTrace::Global().Report(kModule, "ConvertDrFile", ctx.Ui);
        return kConvertReported;
    }
}

std::string LiftTextMessage(int result, const std::string& source) {
    const std::string name = FileNameOf(source);
    switch (result) {
        case kConvertTooLarge: return name + " is too large to be a valid file.";
        case kConvertNotEnoughData: return name + " does not have enough data.\r\nIt needs 360 lines of lift data.";
        case kConvertNotFound: return name + " not found";
        default: return {};
    }
}

int ConvertLiftTextFiles(const std::vector<std::string>& sources, const LiftTextOptions& options,
                         ConversionContext& ctx) {
    int converted = 0;
    for (const std::string& source : sources) {
        const std::string dest = LbfBesideSource(source);
        // Skipped without a message, as are destinations the user declines to overwrite.
        if (dest.empty()) continue;
        if (!MayOverwrite(dest, ctx.Ui)) continue;
        const int result = ConvertLiftTextFile(source, dest, options, ctx);
        // Reported failures and codes without text show nothing here.
        if (result == kConvertOk) ++converted;
        else if (const std::string msg = LiftTextMessage(result, source); !msg.empty())
            ctx.Ui.Message(msg, "", MsgIcon::Warning);
    }
    return converted;
}

}  // namespace ridgeline
