/*
 * Converts Quillon lift text files into entries of one lobe data file. ParseQuillonName turns the
 * part of a file name after its last "-" into a slot and a lobe number. QuillonLobeOf reads the
 * last 360 lines as lift, re-centres them on their centerline and fills the contents entry with
 * the centerline, the flank ends, the runout, and the lash and rocker ratio from the setup.
 * ConvertQuillonFiles runs both steps for each file and writes every lobe into the destination
 * named by the first readable file. It then writes the notes and, when asked, opens the written
 * lobes.
 */
#include "convert/quillon_import.h"

#include <cctype>
#include <cmath>

#include "convert/text_lines.h"
#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/lobe_timing.h"
#include "lobe/measurement_helpers.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr const char* kNotProperFormat = "file name is not in proper format";

std::string BaseName(const std::string& path) { return SplitOffFileExt(SplitPathFromFileName(path).Name).Base; }

// Lash and rocker ratio of the slot under the setup; 0 and 1 for a measurement on the valve.
void LashAndRocker(const MeasurementSetup& setup, const LobeSlot& slot, float& lash, float& rocker) {
    if (setup.LinearOnValve) {
        lash = 0;
        rocker = 1;
        return;
    }
    // A slot without a valve letter uses the setup's entries for letter a.
    const int letter = slot.ValveLetter == 0 ? 1 : slot.ValveLetter;
    // The index is two per letter plus one for exhaust: letter b (2) exhaust gives 2 x 1 + 1 = 3.
    const auto e = static_cast<std::size_t>(2 * (letter - 1) + (slot.Kind == static_cast<std::int16_t>(SlotKind::Exhaust)));
    lash = setup.Lash[e];
    rocker = setup.RockerRatio[e];
}

}  // namespace

bool ParseQuillonName(const std::string& path, QuillonIdentity& out) {
    const std::string name = BaseName(path);
    // Only the last dash counts: "CAM-X-I3" yields "I3".
    const std::size_t dash = name.rfind('-');
    if (dash == std::string::npos) return false;
    const std::string id = name.substr(dash + 1);
    if (id.empty()) return false;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(id[0])));
    std::size_t i = 1;
    int cylinder = 0;
    while (i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])) && i < 4) cylinder = cylinder * 10 + (id[i++] - '0');
    int letter = 0;
    // At most one character may follow the digits, and it must be a valve letter a..c in either
    // case.
    if (i < id.size()) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(id[i++])));
        if (c < 'a' || c > 'c') return false;
        letter = c - 'a' + 1;
    }
    // "e4b" passes with cylinder 4 and letter 2; "I13", "I0" or "I3bb" are rejected here.
    if (i != id.size() || cylinder < 1 || cylinder > 12) return false;
    // `out` is overwritten only once the digits and the letter have passed.
    out = QuillonIdentity{};
    out.Slot.Cylinder = static_cast<std::int16_t>(cylinder);
    out.Slot.ValveLetter = static_cast<std::int16_t>(letter);
    switch (kind) {
        case 'I':
            out.Slot.Kind = static_cast<std::int16_t>(SlotKind::Intake);
            // "I3b" gives 3 + 200 = 203, and "E3b" gives -203; a journal ignores the letter, so
            // "J2" gives 1002.
            out.LobeNumber = static_cast<std::int16_t>(cylinder + 100 * letter);
            return true;
        case 'E':
            out.Slot.Kind = static_cast<std::int16_t>(SlotKind::Exhaust);
            out.LobeNumber = static_cast<std::int16_t>(-(cylinder + 100 * letter));
            return true;
        case 'J':
            out.Slot.Kind = static_cast<std::int16_t>(SlotKind::Journal);
            out.LobeNumber = static_cast<std::int16_t>(cylinder + 1000);
            return true;
        default: return false;
    }
}

std::string QuillonDestination(const std::string& path) {
    const std::string base = BaseName(path);
    const std::size_t dash = base.rfind('-');
    // A name that begins with the dash keeps its whole base, so the destination never becomes just
    // ".LBF"; "CAM-I3.txt" gives "CAM.LBF" in the same folder.
    const std::string stem = dash == std::string::npos || dash == 0 ? base : base.substr(0, dash);
    return SplitPathFromFileName(path).Folder + stem + ".LBF";
}

ConvertedLobe QuillonLobeOf(std::string_view text, const QuillonIdentity& id, const MeasurementSetup& setup,
                            const AnalysisSettings& settings) {
    std::vector<std::string_view> lines = SplitTextLines(text);
    // Blank lines after the last value are not samples.
    while (!lines.empty() && IsBlankLine(lines.back())) lines.pop_back();
    const long count = static_cast<long>(lines.size());

    // Line t (from 0 at the first line of the file) is the lift at degree t, for the last 360 lines.
    CurveGrid read;
    // Line index t is reduced modulo 720 and normalised onto the grid, so where the last 360 lines
    // land depends on the file's length; trueCl below undoes this offset.
    for (long t = count > 360 ? count - 360 : 0; t < count; ++t)
        read[NormAngle(static_cast<int>(t % 720))] = SafeSingle(lines[static_cast<std::size_t>(t)]);
    // Closes the grid by making its first degree equal its last.
    read[kGridMin] = read[kGridMax];

    ConvertedLobe lobe;
    lobe.CenterlineMethod = settings.DefaultCenterlineMethod;
    // A curve without a usable event (noise, huge values) can give any centerline; only its angle
    // on the revolution counts.
    double x = CenterlineByMethod({read.data(), read.size()}, lobe.CenterlineMethod, 360, settings.CustomValues,
                                  kGridMin);
    x = std::isfinite(x) ? WrapAngle180(x) : 0.0;
    // The lift is re-read shifted by the centerline rounded to a whole degree, so the event
    // centres on grid degree 0.
    const int shift = static_cast<int>(RoundHalfEven(x));
    for (int j = kGridMin; j <= kGridMax; ++j) lobe.Lift[j] = read.At(j + shift);
    // Adds count - 361 to map the grid angle back to the file's line numbering: 360 lines give an
    // offset of -1, and 400 lines give +39.
    const double trueCl = WrapAngle180(x + static_cast<double>(count - 361));
    // Keeps the part below a degree: trueCl 10.3 gives 10 - 10.3 = -0.3.
    lobe.OLFShift = static_cast<float>(RoundHalfEven(trueCl) - trueCl);

    ContentsEntry& e = lobe.Entry;
    e.ShaftNumber = 1;
    e.LobeNumber = id.LobeNumber;
    // Removes the setup's adjustment for the slot and rounds to 1/200 degree: 12.3427 x 200 =
    // 2468.54, which rounds to 2469, giving 12.345.
    e.MeasuredCL = static_cast<float>(
        WrapAngle180(RoundHalfEven(200.0 * (trueCl - MeasuredAdjForCL(setup, id.Slot))) / 200.0));
    e.CamCenterLine = 2 * e.MeasuredCL;
    const int open = EventExtent(lobe.Lift, kGridMin, -1);
    const int close = EventExtent(lobe.Lift, 179, +1);
    e.RawOpenDeg = static_cast<std::int16_t>(open);
    e.RawCloseDeg = static_cast<std::int16_t>(close);
    // With the encoder on the valve, the runout is not set here.
    if (!setup.LinearOnValve) {
        // Method 2 reads the lift opposite the centerline: a MeasuredCL of 50 gives -230, which
        // wraps to 130, and the lift at 130 rounded to four decimals is the runout.
        if (settings.RunoutMethod == 2)
            e.BCRunout = static_cast<float>(RoundTo4Decimals(
                lobe.Lift[NormAngle(static_cast<int>(RoundHalfEven(WrapAngle180(-180.0 - e.MeasuredCL))))]));
        else
            e.BCRunout = BaseCircleRunout(lobe.Lift, open, close, settings.RunoutMethod);
    }
    LashAndRocker(setup, id.Slot, e.Lash, e.RockerRatio);
    return lobe;
}

int ConvertQuillonFiles(const std::vector<std::string>& paths, bool openAfter, const MeasurementSetup& setup,
                        const std::array<ValveTrainAdj, 2>& valveTrains, ConversionContext& ctx) {
    std::string dest;
    std::vector<std::int16_t> written;
    for (const std::string& path : paths) {
        QuillonIdentity id;
        if (!ParseQuillonName(path, id)) {
            ctx.Ui.Message(path + "\r" + kNotProperFormat, "", MsgIcon::Warning);
            continue;
        }
        const auto bytes = ReadWholeFile(NativePath(path));
        if (!bytes) {
            ctx.Ui.Message(path + "\rfile could not be read", "", MsgIcon::Warning);
            continue;
        }
        // The destination comes from the first file that parses and reads, even if writing that
        // file fails below.
        if (dest.empty()) dest = QuillonDestination(path);
        ConvertedLobe lobe =
            QuillonLobeOf({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, id, setup, ctx.Settings);
        lobe.PlotColor = NextPlotColor();
        if (WriteConvertedLobe(dest, setup, valveTrains, lobe) != kLbfOk) {
            // The program has only the one message for a Quillon file it cannot take.
            ctx.Ui.Message(path + "\r" + kNotProperFormat, "", MsgIcon::Warning);
            continue;
        }
        // Lobe numbers are kept in conversion order for the notes and for opening.
        written.push_back(id.LobeNumber);
    }
    if (written.empty()) return 0;
    C2MakeChangable(dest);
    // The notes go under shaft 1 and the last lobe number written.
    if (WriteFileNotes(dest, 1, written.back(), FormatNotes("Converted from Quillon files."), ctx.Settings) != kLbfOk)
        ctx.Ui.Message(dest + "\rcould not be finished", "", MsgIcon::Warning);
    if (openAfter && ctx.Lobes)
        for (std::int16_t lobeNumber : written) ctx.Lobes->LoadLBFFile(dest, 1, lobeNumber);
    return static_cast<int>(written.size());
}

}  // namespace ridgeline
