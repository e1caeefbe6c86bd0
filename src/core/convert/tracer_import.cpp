/*
 * Turns a Tracer set into one lobe data file. ConvertTracerSet lists the set's lobe files in slot
 * order and reads the optional angle file into a re-kinded copy of shaft 1. It then parses each
 * lobe file with ReadTracerLobe, derives the centerline, runout and valve-train values from the
 * slot and the setup, and writes the lobe with WriteConvertedLobe. After the last lobe the file's
 * centerlines are revised as at a session's end, notes are written and the lobes may be opened.
 * Each file left out is reported in one warning.
 */
#include "convert/tracer_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "convert/text_lines.h"
#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/data_calc.h"
#include "lobe/lobe_timing.h"
#include "lobe/measurement_helpers.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// Finer sampling than this is not a lobe file we know; it also bounds the memory a file can ask for.
constexpr int kMaxSamplesPerDegree = 100;
// Angles are written with a few decimals, so 1/3 degree may read as 0.333.
constexpr double kStepTolerance = 0.01;

// Slot kinds as 16-bit values, so they compare directly with LobeSlot::Kind.
constexpr auto kIntake = static_cast<std::int16_t>(SlotKind::Intake);
constexpr auto kExhaust = static_cast<std::int16_t>(SlotKind::Exhaust);
constexpr auto kJournal = static_cast<std::int16_t>(SlotKind::Journal);
constexpr auto kFLobe = static_cast<std::int16_t>(SlotKind::FLobe);

// One data line of a lobe file: lift from the first column and angle from the second, 0 when the
// second is missing.
struct Sample {
    double Lift;
    double Angle;
};


// Factor that turns the file's lift unit into inches. When a header names both units, the later
// token wins; 0 means no unit was found. With METRIC the factor is 1/kMmPerInch.
double UnitFactor(const std::vector<std::string_view>& headerTokens) {
    double factor = 0;
    for (std::string_view t : headerTokens) {
        if (EqualsNoCase(t, "METRIC")) factor = 1.0 / kMmPerInch;
        else if (EqualsNoCase(t, "INCH")) factor = 1.0;
    }
    return factor;
}

// Samples per degree of a step, 0 when the step is not 1/n degree for a sensible n.
int SamplesPerDegree(double step) {
    // The negated test also rejects NaN, not just zero and negative steps.
    if (!(step > 0)) return 0;
    // Worked cases: step 0.333 gives 1/0.333 = 3.003, rounded to 3, and 3 * 0.333 = 0.999 lies
    // within the tolerance, so 3. Step 0.4 gives 2.5, rounded half-even to 2, but 2 * 0.4 = 0.8 is
    // 0.2 off, so 0.
    const double perDegree = RoundHalfEven(1.0 / step);
    if (perDegree < 1 || perDegree > kMaxSamplesPerDegree) return 0;
    if (std::abs(perDegree * step - 1.0) > kStepTolerance) return 0;
    return static_cast<int>(perDegree);
}

// Letters 1, 2, 3 in slot order for the slots of one cylinder and kind when there are several; a
// single slot keeps its letter.
void LetterValves(ShaftDef& shaft) {
    // Each kind is grouped by cylinder; std::map keeps cylinders sorted and each list keeps slot
    // order, so letters follow slot positions rather than the order of the file's lines.
    for (std::int16_t kind : {kIntake, kExhaust}) {
        std::map<int, std::vector<int>> byCylinder;
        for (int j = 1; j <= kSlotsPerShaft; ++j)
            if (shaft.Slot(j).Kind == kind) byCylinder[shaft.Slot(j).Cylinder].push_back(j);
        for (const auto& [cylinder, slots] : byCylinder) {
            if (slots.size() < 2) continue;
            for (std::size_t n = 0; n < slots.size(); ++n) {
                LobeSlot& s = shaft.Slot(slots[n]);
                // The first slot of a group gets letter 1, the second 2 and the third 3.
                if (n < 3) s.ValveLetter = static_cast<std::int16_t>(n + 1);
                else s.Kind = 0;  // no fourth valve letter exists
            }
        }
    }
}

// Journals are cylinder + 1000 and F lobes cylinder + 2000. Other kinds are cylinder + 100 *
// letter, negated for exhaust: exhaust cylinder 3 with letter 2 gives -203, and an intake of
// cylinder 3 with no letter gives 3.
std::int16_t LobeNumberOf(const LobeSlot& slot) {
    if (slot.Kind == kJournal) return static_cast<std::int16_t>(slot.Cylinder + 1000);
    if (slot.Kind == kFLobe) return static_cast<std::int16_t>(slot.Cylinder + 2000);
    const int number = slot.Cylinder + 100 * slot.ValveLetter;
    return static_cast<std::int16_t>(slot.Kind == kExhaust ? -number : number);
}

// Lash and rocker ratio of a slot under the setup; 0 and 1 for a measurement on the valve.
void ValveTrainOfSlot(const MeasurementSetup& setup, const LobeSlot& slot, float& lash, float& rocker) {
    if (setup.LinearOnValve) {
        lash = 0;
        rocker = 1;
        return;
    }
    // Letter 0 counts as 1. Entries alternate intake and exhaust per letter, so exhaust with
    // letter 2 uses index 2 * 1 + 1 = 3.
    const int letter = std::clamp<int>(slot.ValveLetter == 0 ? 1 : slot.ValveLetter, 1, 3);
    const auto e = static_cast<std::size_t>(2 * (letter - 1) + (slot.Kind == kExhaust ? 1 : 0));
    lash = setup.Lash[e];
    rocker = setup.RockerRatio[e];
}

// The slot number of a lobe file's extension ("S" and two digits, above 0), else 0.
int SlotOfExtension(std::string_view ext) {
    // "S07" and "s07" give 7. "S00" gives 0, the same as a name that is not a slot extension.
    if (ext.size() != 3 || (ext[0] != 'S' && ext[0] != 's')) return 0;
    if (!std::isdigit(static_cast<unsigned char>(ext[1])) || !std::isdigit(static_cast<unsigned char>(ext[2]))) return 0;
    return (ext[1] - '0') * 10 + (ext[2] - '0');
}

struct LobeFile {
    std::string Name;
    int Slot;
};

// Ties on the slot number are ordered by name, so the order does not depend on the directory
// listing.
std::vector<LobeFile> LobeFilesOf(const std::string& base) {
    std::vector<LobeFile> files;
    const std::string folder = SplitPathFromFileName(base).Folder;
    for (const std::string& name : dirLister(base + ".S*", false)) {
        const int slot = SlotOfExtension(SplitOffFileExt(name).Ext);
        if (slot > 0) files.push_back({JoinPath(folder, name), slot});
    }
    std::sort(files.begin(), files.end(), [](const LobeFile& a, const LobeFile& b) {
        return a.Slot != b.Slot ? a.Slot < b.Slot : a.Name < b.Name;
    });
    return files;
}

// The finished file's centerlines revised as a measuring session's end does (stand adjustment),
// and any open lobe of the file brought up to date.
int ReviseCenterlines(const std::string& dest, ConversionContext& ctx) {
    // kTableEndSession makes the contents-table call revise the stored centerlines; any failure
    // flag is returned before the open lobes are touched.
    std::vector<ContentsEntry> table;
    float standAdj = 0;
    if (const int flag = C2ContentsTableRW(dest, table, kTableEndSession, standAdj); flag != kLbfOk) return flag;
    if (!ctx.Lobes) return kLbfOk;
    for (CamLobe& lobe : ctx.Lobes->Lobes()) {
        // Paths are compared in native form, so differently written paths to the same file still
        // match.
        if (NativePath(lobe.PathFile) != NativePath(dest)) continue;
        for (const ContentsEntry& e : table) {
            if (e.ShaftNumber != lobe.ShaftNumber || e.LobeNumber != lobe.LobeNumber) continue;
            // The same doubling that ConvertTracerSet gives a new entry, applied to the revised
            // measured value, after which DataCalc recomputes the lobe's derived data.
            lobe.CamCenterLine = static_cast<float>(2 * WrapAngle180(e.MeasuredCL));
            lobe.MeasuredCL = e.MeasuredCL;
            DataCalc(lobe, ctx.Settings);
        }
    }
    return kLbfOk;
}

}  // namespace

// The header and the first two samples are checked before the rest is read. The step between the
// first two angles fixes how many samples make one revolution, and only those are read, so any
// lines after them are ignored. Later angles are not checked against the step.
TracerLobeStatus ReadTracerLobe(std::string_view text, TracerLobe& out) {
    out = TracerLobe{};
    const std::vector<std::string_view> lines = SplitTextLines(text);
    std::size_t i = 0;
    while (i < lines.size() && IsBlankLine(lines[i])) ++i;
    // An empty or all-blank text has no header, so it is reported as lacking a unit.
    if (i == lines.size()) return TracerLobeStatus::NoUnit;
    const std::vector<std::string_view> header = SplitTokens(lines[i++]);
    out.FollowerDiameter = header.empty() ? 0 : SafeDouble(header[0]);
    const double factor = UnitFactor(header);
    if (factor == 0) return TracerLobeStatus::NoUnit;

    std::vector<Sample> samples;
    // Step 0.5 gives 2 samples per degree, so wanted becomes 720 and the loop stops after the
    // 720th sample.
    std::size_t wanted = 2;  // until the step is known
    for (; i < lines.size() && samples.size() < wanted; ++i) {
        const std::vector<std::string_view> t = SplitTokens(lines[i]);
        if (t.empty()) continue;
        samples.push_back({SafeDouble(t[0]), t.size() > 1 ? SafeDouble(t[1]) : 0.0});
        if (samples.size() != 2) continue;
        out.AngleStep = samples[1].Angle - samples[0].Angle;
        if (out.AngleStep == 0) return TracerLobeStatus::EqualAngles;
        const int perDegree = SamplesPerDegree(out.AngleStep);
        if (perDegree == 0) return TracerLobeStatus::BadStep;
        wanted = static_cast<std::size_t>(360 * perDegree);
    }
    // A file with a single sample ends here and gets the same status as equal angles.
    if (samples.size() < 2) return TracerLobeStatus::EqualAngles;
    if (samples.size() < wanted) return TracerLobeStatus::ShortRevolution;

    const std::size_t n = samples.size();
    // The loop stopped at exactly `wanted` samples, so n / 360 gives back the samples per degree.
    const long perDegree = static_cast<long>(n / 360);
    std::size_t peak = 0;
    double base = samples[0].Lift;
    for (std::size_t k = 0; k < n; ++k) {
        // The strict comparison keeps the first of several equal highest samples as the peak.
        if (samples[k].Lift > samples[peak].Lift) peak = k;
        base = std::min(base, samples[k].Lift);
    }
    // No interpolation: every perDegree-th sample counted from the peak.
    for (int k = kGridMin; k < kGridMax; ++k) {
        // With 2 samples per degree, n = 720 and the peak at sample 100, grid degree -60 picks
        // sample 100 - 120 = -20, which wraps to 700.
        long idx = (static_cast<long>(peak) + perDegree * k) % static_cast<long>(n);
        if (idx < 0) idx += static_cast<long>(n);
        // Lift is measured above the lowest sample and converted to inches, so the base circle
        // reads about 0 and grid degree 0 is the peak.
        out.Lift[k] = static_cast<float>(ClampToSingle((samples[static_cast<std::size_t>(idx)].Lift - base) * factor));
    }
    out.Lift.CloseLoop();
    return TracerLobeStatus::Ok;
}

// Ok maps to an empty string. Only BadStep uses the lobe, to show the step it read.
std::string TracerLobeProblem(TracerLobeStatus status, const TracerLobe& lobe) {
    switch (status) {
        case TracerLobeStatus::EqualAngles: return "its first two angles are equal";
        case TracerLobeStatus::NoUnit: return "its header names neither METRIC nor INCH";
        case TracerLobeStatus::BadStep:
            return "its angle step of " + FixedText(lobe.AngleStep, 0, 4) + " degrees does not divide a degree";
        case TracerLobeStatus::ShortRevolution: return "it ends before a whole revolution";
        case TracerLobeStatus::Ok: break;
    }
    return {};
}

// Every slot is first emptied, so a slot that no line names ends up empty. The setup's intake and
// exhaust slots are remembered in slot order.
TracerAngles ReadTracerAngleFile(std::string_view text, const ShaftDef& setupShaft) {
    TracerAngles a;
    a.Shaft = setupShaft;
    std::vector<LobeSlot> remembered;
    for (LobeSlot& s : a.Shaft.Lobes) {
        if (s.Kind == kIntake || s.Kind == kExhaust) remembered.push_back(s);
        s.Kind = 0;
    }
    for (std::string_view line : SplitTextLines(text)) {
        const std::vector<std::string_view> t = SplitTokens(line);
        if (t.empty()) continue;
        const std::int32_t slotNo = SafeLong(t[0]);
        // Lines whose first token is not a slot number in range are skipped, and so are headers
        // and comments.
        if (slotNo < 1 || slotNo > kSlotsPerShaft) continue;
        const auto j = static_cast<std::size_t>(slotNo - 1);
        LobeSlot& slot = a.Shaft.Slot(slotNo);
        std::size_t mark = 0;
        // The search starts at the second token, and the cylinder is the token just before the
        // first "I" or "E".
        for (std::size_t k = 1; k < t.size() && mark == 0; ++k)
            if (EqualsNoCase(t[k], "I") || EqualsNoCase(t[k], "E")) mark = k;
        if (mark > 0) {
            const std::int32_t cylinder = SafeLong(t[mark - 1]);
            // A cylinder the slot code cannot hold would turn into another lobe's identity.
            if (cylinder >= 0 && cylinder <= 31) {
                slot.Kind = EqualsNoCase(t[mark], "I") ? kIntake : kExhaust;
                slot.Cylinder = static_cast<std::int16_t>(cylinder);
            }
        } else if (static_cast<std::size_t>(slotNo) <= remembered.size()) {
            slot = remembered[j];
        }
        // A column missing from the line reads as 0.
        auto number = [&](std::size_t k) { return k < t.size() ? SafeDouble(t[k]) : 0.0; };
        // With 40 and 5 in the third and fourth columns the offset is 360 - 45 = 315. The numeric
        // columns are stored even when the slot stayed empty.
        a.Offset[j] = 360.0 - (number(2) + number(3));
        a.BaseRadius[j] = number(6);
        a.Runout[j] = number(7);
    }
    // Lettering runs after all lines, so it sees the final kinds and cylinders of every slot.
    LetterValves(a.Shaft);
    return a;
}

// Rounds to 1/200 degree before wrapping: offset 12.3456 with no adjustment gives 2469.12, which
// rounds to 2469, so 12.345. With `reverse` the result is -12.345.
double TracerCenterline(double offset, double adjustForSlot, bool reverse) {
    double cl = offset - adjustForSlot;
    if (reverse) cl = -cl;
    return WrapAngle180(RoundHalfEven(cl * 200.0) / 200.0);
}

// Returns 0 without touching anything when the user declines to replace the file. Only the first
// angle file found is read. When it is missing or unreadable, the setup's shaft 1 supplies the
// slot kinds and every offset is 0.
int ConvertTracerSet(const std::string& base, const TracerOptions& options, const MeasurementSetup& setup,
                     std::array<ValveTrainAdj, 2>& valveTrains, ConversionContext& ctx) {
    const std::string dest = base + ".LBF";
    if (!MayOverwrite(dest, ctx.Ui)) return 0;

    bool haveAngles = false;
    TracerAngles angles;
    const std::string folder = SplitPathFromFileName(base).Folder;
    if (const auto found = dirLister(base + ".ANG", false); !found.empty()) {
        if (const auto bytes = ReadWholeFile(NativePath(JoinPath(folder, found.front())))) {
            angles = ReadTracerAngleFile({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, setup.Shaft(1));
            haveAngles = true;
        }
    }
    const ShaftDef& shaft = haveAngles ? angles.Shaft : setup.Shaft(1);

    std::vector<std::string> problems;
    std::vector<std::int16_t> written;
    for (const LobeFile& file : LobeFilesOf(base)) {
        // Extensions can name slots up to 99, but a shaft has only kSlotsPerShaft slots.
        if (file.Slot > kSlotsPerShaft) continue;
        const LobeSlot& slot = shaft.Slot(file.Slot);
        // Empty slots and keyways hold no lobe.
        if (slot.Kind == 0 || slot.Kind == static_cast<std::int16_t>(SlotKind::Keyway) ||
            slot.Kind == static_cast<std::int16_t>(SlotKind::KeywayExhaust))
            continue;
        const std::string name = FileNameOf(file.Name);
        const auto bytes = ReadWholeFile(NativePath(file.Name));
        // A lobe that cannot be read or parsed is listed and skipped, so the remaining lobes are
        // still converted.
        if (!bytes) {
            problems.push_back(name + ": it could not be read");
            continue;
        }
        TracerLobe lobe;
        const TracerLobeStatus status = ReadTracerLobe({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, lobe);
        if (status != TracerLobeStatus::Ok) {
            problems.push_back(name + ": " + TracerLobeProblem(status, lobe));
            continue;
        }
        const auto j = static_cast<std::size_t>(file.Slot - 1);
        const int open = EventExtent(lobe.Lift, kGridMin, -1);
        const int close = EventExtent(lobe.Lift, 179, +1);
        const double centerline =
            TracerCenterline(haveAngles ? angles.Offset[j] : 0.0, MeasuredAdjForCL(setup, slot), options.Reverse);
        float runout = 0;
        // Runout stays 0 when the measurement is taken on the valve. Method 2 reads the lift at
        // -180 - centerline: centerline 10 gives -190, which wraps to 170. Otherwise the angle
        // file's runout is used, or it is computed from the lobe.
        if (!setup.LinearOnValve) {
            if (ctx.Settings.RunoutMethod == 2)
                runout = static_cast<float>(RoundTo4Decimals(lobe.Lift[NormAngle(static_cast<int>(RoundHalfEven(WrapAngle180(-180.0 - centerline))))]));
            else if (haveAngles) runout = static_cast<float>(angles.Runout[j]);
            else runout = BaseCircleRunout(lobe.Lift, open, close, ctx.Settings.RunoutMethod);
        }
        // Record 0 is used only for intake slots, and every other kind goes to record 1. Each lobe
        // overwrites the radii, so the last lobe of each record decides what the dialog's record
        // holds.
        ValveTrainAdj& vt = valveTrains[slot.Kind == kIntake ? 0 : 1];
        vt.MeasFollowerRadius = static_cast<float>(lobe.FollowerDiameter / 2);
        // Without an angle file the dialog's base-circle radius is left as it was.
        if (haveAngles) vt.BaseCircleRadius = static_cast<float>(angles.BaseRadius[j]);

        ConvertedLobe out;
        ContentsEntry& e = out.Entry;
        e.ShaftNumber = 1;
        e.LobeNumber = LobeNumberOf(slot);
        e.MeasuredCL = static_cast<float>(centerline);
        e.CamCenterLine = 2 * e.MeasuredCL;
        e.BCRunout = runout;
        ValveTrainOfSlot(setup, slot, e.Lash, e.RockerRatio);
        e.RawOpenDeg = static_cast<std::int16_t>(open);
        e.RawCloseDeg = static_cast<std::int16_t>(close);
        out.Lift = lobe.Lift;
        out.CenterlineMethod = kClHighestPoint;
        out.PlotColor = NextPlotColor();
        // The old file is deleted only while no lobe of this run has been written, so a later lobe
        // never removes the lobes already written.
        if (written.empty()) DeleteFile(dest);
        if (WriteConvertedLobe(dest, setup, valveTrains, out) != kLbfOk) {
            problems.push_back(name + ": it could not be written to the lobe data file");
            continue;
        }
        written.push_back(e.LobeNumber);
    }

    if (!written.empty()) {
        // Notes are attached to the last lobe written. A failure here is reported, but the written
        // lobes still count and may still be opened.
        if (ReviseCenterlines(dest, ctx) != kLbfOk ||
            WriteFileNotes(dest, 1, written.back(), FormatNotes("Converted from " + base), ctx.Settings) != kLbfOk)
            problems.push_back(FileNameOf(dest) + ": it could not be finished");
        if (options.OpenAfter && ctx.Lobes)
            for (std::int16_t lobeNumber : written) ctx.Lobes->LoadLBFFile(dest, 1, lobeNumber);
    }
    if (!problems.empty()) {
        std::string text = "Some files of " + FileNameOf(base) + " were not converted:";
        // Each problem goes on its own line after the heading, separated by CR LF.
        for (const std::string& p : problems) text += "\r\n" + p;
        ctx.Ui.Message(text, "", MsgIcon::Warning);
    }
    return static_cast<int>(written.size());
}

std::vector<std::string> TracerSetNames(const std::string& folder) {
    // Keying on the upper-cased name merges sets that differ only in case, and emplace keeps the
    // first spelling met. The map's key order gives the case-blind sorting.
    std::map<std::string, std::string> sets;  // upper-cased base name -> as spelled
    for (const std::string& name : dirLister(JoinPath(folder, "*"), false)) {
        const NameParts parts = SplitOffFileExt(name);
        // This test is looser than the one that picks the files to convert: "S1" or "S7x" lists a
        // set, but conversion keeps only an "S" with two digits.
        if (parts.Ext.size() >= 2 && (parts.Ext[0] == 'S' || parts.Ext[0] == 's') &&
            std::isdigit(static_cast<unsigned char>(parts.Ext[1])))
            sets.emplace(ToUpper(parts.Base), parts.Base);
    }
    std::vector<std::string> names;
    for (const auto& [key, name] : sets) names.push_back(name);
    return names;
}

}  // namespace ridgeline
