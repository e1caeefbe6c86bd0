/*
 * Turns a run's lift into the text of a raw data file and writes it. The file has a header line
 * naming the lobe and how the offset was applied, then one line per entry, starting at the centred
 * or the zero entry. Each line holds either a plain fixed-point number or an
 * axis-letter/rotary-letter pair. RawDataBaseName and RawLobeName give the name stem and lobe part
 * of the path, which WriteRawData completes with ".TXT".
 */
#include "measure/output/raw_data_writer.h"

#include <cstdio>
#include <filesystem>

#include "lobe/measurement_helpers.h"
#include "util/file_names.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr const char* kEol = "\r\n";

// Raw linear readings take precedence over any offset. A metric offset is converted from inches
// before formatting, e.g. 0.01 in becomes 0.254 mm.
std::string OffsetClause(const RawOutputSettings& s, bool metric) {
    if (s.UseRawLinear) return "no adjustment to raw linear readings.";
    if (s.Offset == 0) return "no linear offset.";
    // Two integer digits, four decimals in inches, three in millimetres.
    if (metric) return ZeroPaddedText(s.Offset * kMmPerInch, 6, 3) + " mm linear offset.";
    return ZeroPaddedText(s.Offset, 7, 4) + " inch linear offset.";
}

// The axis letter and the rotary letter of formats 1..6.
char AxisLetter(int format) { return (format == 2 || format == 5) ? 'Z' : 'X'; }
char RotaryLetter(int format) { return (format == 3 || format == 6) ? 'C' : 'A'; }

}  // namespace

int EffectiveRawFormat(int format) { return format >= 0 && format <= 6 ? format : 0; }

std::string RawLobeName(bool exhaust, int cylinder, int valveLetter) {
    std::string name = exhaust ? "Exhaust" : "Intake";
    name += ' ' + std::to_string(cylinder);
    // Letters 1..3 append 'A'..'C', e.g. exhaust cylinder 2 with letter 2 gives "Exhaust 2B". Any
    // other value adds no letter.
    if (valveLetter >= 1 && valveLetter <= 3) name += static_cast<char>('A' + valveLetter - 1);
    return name;
}

std::string RawDataText(const RawOutputSettings& s, bool metric, std::string_view lobeName, const RawRun& run) {
    const int format = EffectiveRawFormat(s.Format);
    const FixedLift& lift = *run.Lift;
    const int n = lift.N();
    std::string text = "Ridgeline raw data file for " + std::string(lobeName) + ".  Data includes " +
                       OffsetClause(s, metric) + kEol;
    // A start entry of 0 stands for entry N (the index ring is 1..N).
    const int start = WrapIndex(s.CenterLobe ? run.CentredStart : run.ZeroIdx, n);
    // With raw readings the base reading is restored, so a reversed encoder gives BaseLift minus
    // lift, as ZeroToBaseCircle took it. Otherwise the user offset is the reference.
    const double a = s.UseRawLinear ? run.BaseLift : s.Offset;
    // Formats 4..6 double every lift before the offset is applied.
    const double doubling = format >= 4 ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        int e = start + i;
        // start lies in 1..N, so a single subtraction wraps, e.g. N=3600, start=3000, i=700 gives
        // entry 100.
        if (e > n) e -= n;
        const double l = lift[e] * doubling;
        double v = run.ReverseLinear ? a - l : a + l;
        if (metric) v *= kMmPerInch;
        if (format == 0) {
            // "%10.5f" and "%12.8f"
            text += metric ? FixedText(v, 4, 5) : FixedText(v, 3, 8);
        } else {
            // The angle counts from the first listed line, not from the rotary zero, e.g. N=3600,
            // i=900 gives 90 degrees.
            text += AxisLetter(format) + DecimalText(v, 5) + RotaryLetter(format) + DecimalText(i * 360.0 / n, 3);
        }
        text += kEol;
    }
    return text;
}

std::string RawDataBaseName(const RawOutputSettings& settings, const std::string& lobeFile) {
    if (settings.Folder.empty()) return SplitOffFileExt(lobeFile).Base;
    std::string folder = settings.Folder;
    // A separator is added only when missing, and either slash style is accepted.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + SplitOffFileExt(SplitPathFromFileName(lobeFile).Name).Base;
}

bool WriteRawData(const RawOutputSettings& settings, bool metric, const std::string& baseName,
                  std::string_view lobeName, const RawRun& run) {
    // Nothing is written for a missing or empty lift.
    if (run.Lift == nullptr || run.Lift->N() <= 0) return false;
    const std::string folder = SplitPathFromFileName(baseName).Folder;
    std::error_code ec;
    // Errors from create_directories go into ec and are not checked; the result comes from
    // WriteTextFile alone.
    if (!folder.empty()) std::filesystem::create_directories(NativePath(folder), ec);
    return WriteTextFile(baseName + std::string(lobeName) + ".TXT", RawDataText(settings, metric, lobeName, run));
}

}  // namespace ridgeline
