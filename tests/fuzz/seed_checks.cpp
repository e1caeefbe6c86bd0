/*
 * Checks that a seed file is a valid first input for one fuzz target by running the reader that
 * target opens with. Each check returns an empty string when the reader accepts the bytes, and
 * otherwise a short reason. Checks() builds the name-to-check map once, on first use.
 * FuzzTargetNames() and SeedProblem() both read that map, so a target added there is listed and
 * checked at the same time. The checks only look at the span they are given and return a fresh
 * string, so a seed can be checked any number of times in any order.
 */
#include "seed_checks.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "convert/contour_import.h"
#include "convert/drdr_s96_import.h"
#include "convert/quillon_import.h"
#include "convert/spintron_import.h"
#include "convert/tracer_import.h"
#include "inspect/tolerance_file.h"
#include "lobe/cam_lobe.h"
#include "measure/device/serial_board_protocol.h"
#include "measure/device/usb_reports.h"
#include "setup/setup_file.h"
#include "storage/ini_sections.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "storage/project_file.h"

namespace ridgeline::fuzzing {

namespace {

using Bytes = std::span<const std::uint8_t>;
using Check = std::function<std::string(Bytes)>;

// Views the seed's bytes as characters without copying, so the view is valid only while the
// caller's buffer lives; embedded zero bytes stay part of the text.
std::string_view TextOf(Bytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

std::string Contour(Bytes b) {
    // Both sides must read. The first side refused ends the check, so a file with one good side
    // still fails.
    for (ContourSide side : {ContourSide::Intake, ContourSide::Exhaust}) {
        ContourLobe lobe;
        if (!ReadContourLobe(b, side, lobe)) return "a lobe of the P file is refused";
    }
    return {};
}

std::string DrDr(Bytes b) {
    // The first kind whose reader returns kConvertOk accepts the seed; only when both kinds fail
    // is the reason returned.
    for (LiftTextKind kind : {LiftTextKind::DrDr, LiftTextKind::S96}) {
        LiftText text;
        if (ReadLiftText(b, kind, false, text) == kConvertOk) return {};
    }
    return "neither a Doctor Doctor nor an S96 file";
}

std::string Lbf(Bytes b) {
    LbfImage image;
    if (LbfImage::Parse(b, false, image) != kLbfOk) return "the lobe data file does not parse";
    // A file that parses but holds no entries is still refused: the fuzzer would never reach the
    // code that reads the lobes.
    if (image.Entries.empty()) return "the lobe data file holds no lobe";
    return {};
}

std::string Project(Bytes b) {
    ProjectFileOptions options;
    // A fixed data root is set so that the result depends only on the seed bytes and not on the
    // machine's folders.
    options.DataRoot = "/data/RidgelineApp/";
    ProjectSettings settings;
    ProjectLobeList lobes;
    // Both the INI parse and the settings reader run inside the try block, so an exception from
    // either becomes a reason instead of ending the replay.
    try {
        if (!ReadProjectSettings(IniFile(TextOf(b)), settings, lobes, options)) return "not a project file";
    } catch (...) {
        return "the project file throws";
    }
    // An empty list fails even when the settings read, because the check wants a project that
    // names at least one lobe.
    return lobes.empty() ? "the project file lists no lobe" : "";
}

std::string Quillon(Bytes b) {
    QuillonIdentity id;
    (void)ParseQuillonName("CAM-E3b.txt", id);
    MeasurementSetup setup;
    setup.TestLocation = 1;
    setup.CylinderCount = 4;
    const ConvertedLobe lobe = QuillonLobeOf(TextOf(b), id, setup, {});
    float top = 0;
    // The peak lift over the whole grid, from kGridMin to kGridMax, decides the result. Because
    // top starts at 0, a curve that is zero or negative everywhere gives "no lift".
    for (int d = kGridMin; d <= kGridMax; ++d) top = std::max(top, lobe.Lift[d]);
    return top > 0 ? "" : "the Quillon text gives no lift";
}

// A board session (the version reply first) or a bare stream (a first sample first), after the
// four bytes that choose the decoders' version, scale, chunk and encoders.
std::string SerialStream(Bytes b) {
    // Four settings bytes plus at least the three-byte version reply and its first letter. For
    // example, seven bytes leave rest only three long, and the later rest[0] and first(3) reads
    // would then be at the edge.
    if (b.size() < 8) return "too short for the settings and a reply";
    // Byte 0 picks the version from 0 to 4. For example, b[0] = 7 gives 7 % 5 = 2.
    const int version = b[0] % 5;
    const Bytes rest = b.subspan(4);
    const auto reply = board::ParseBoardVersion(TextOf(rest.first(3)));
    // The reply counts only when it names the version chosen by byte 0 and the stream starts with
    // a letter. Otherwise the bytes are tried as a bare sample stream.
    if (reply.Version == version && std::isalpha(rest[0]) != 0) return {};
    static const double kFactors[] = {0.4, 1, 4, 5};
    // The low two bits of byte 1 index the four factors, and bit 2 sets the flag. For example,
    // b[1] = 6 gives index 2 and a set flag.
    const auto scale = EncoderScale::Make(kFactors[b[1] & 3], (b[1] & 4) != 0, kLinScaleMicron);
    // An end marker as the first sample is refused, since the decoder would stop before any sample
    // is read.
    if (auto first = board::DecodeFirstSample(rest, version, scale); first && !first->EndMarker) return {};
    return "neither the board's version reply nor a first sample";
}

std::string Setup(Bytes b) {
    MeasurementSetup setup;
    ValveTrainPair vt{};
    // The setup decoder reads the raw bytes, not the text view, and both outputs are thrown away.
    // Only acceptance matters.
    return DecodeSetupFile(b, setup, vt) ? "" : "the setup file is refused";
}

std::string Spintron(Bytes b) {
    const SpintronCsv csv = ReadSpintronHeader(TextOf(b));
    // A header without columns is refused as well, because the next step needs Columns[0].
    if (!csv.HasHeader || csv.Columns.empty()) return "no Spintron header";
    CurveGrid lift;
    return ReadSpintronColumn(TextOf(b), csv.Columns[0], lift) ? "" : "the first column does not read";
}

std::string Tolerance(Bytes b) {
    ToleranceBand band;
    ToleranceParseError error;
    // The reason carries the parser's line number and text, so a broken seed points at its bad
    // line.
    return ParseToleranceText(TextOf(b), band, error) ? "" : "line " + std::to_string(error.Line) + ": " + error.Text;
}

std::string Tracer(Bytes b) {
    TracerLobe lobe;
    // A lobe file is tried first; only if it is refused is the text read as an angle file.
    if (ReadTracerLobe(TextOf(b), lobe) == TracerLobeStatus::Ok) return {};
    ShaftDef shaft;
    // Every slot of the shaft is marked as an intake from slot 1 to kSlotsPerShaft, so the angle
    // reader has a kind for whatever slot the file names.
    for (int slot = 1; slot <= kSlotsPerShaft; ++slot) shaft.Slot(slot).Kind = static_cast<std::int16_t>(SlotKind::Intake);
    const TracerAngles angles = ReadTracerAngleFile(TextOf(b), shaft);
    // The angle file counts as read when at least one base radius comes out positive.
    const bool named = std::any_of(angles.BaseRadius.begin(), angles.BaseRadius.end(), [](double r) { return r > 0; });
    return named ? "" : "neither a Tracer lobe file nor an angle file";
}

// Two bytes of settings, then whole reports, the first the box's status reply.
std::string UsbReports(Bytes b) {
    // The size must be two plus a whole number of reports, at least one. With report size R, 2 +
    // 3R passes, while 2 + R + 1 or plain 2 fails.
    if (b.size() < 2 + kHidReportSize || (b.size() - 2) % kHidReportSize != 0) return "not two bytes and whole reports";
    HidReport first{};
    // The first report starts after the two settings bytes. It is copied into a fixed-size report,
    // because the status decoder takes one.
    std::copy_n(b.begin() + 2, kHidReportSize, first.begin());
    return usb::DecodeStatusReply(first) ? "" : "the first report is no status reply";
}

const std::map<std::string, Check, std::less<>>& Checks() {
    // std::less<> lets find() take the string_view target directly, without building a
    // std::string. The function-local static is built once, on the first call.
    static const std::map<std::string, Check, std::less<>> checks = {
        {"contour", Contour},     {"drdr", DrDr},           {"lbf", Lbf},
        {"project_file", Project}, {"quillon", Quillon},    {"serial_stream", SerialStream},
        {"setup_file", Setup},    {"spintron", Spintron},   {"tolerance", Tolerance},
        {"tracer", Tracer},       {"usb_reports", UsbReports},
    };
    return checks;
}

}  // namespace

const std::vector<std::string>& FuzzTargetNames() {
    // The names come out in the map's key order, which is sorted, and the list is built once from
    // Checks().
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, check] : Checks()) out.push_back(name);
        return out;
    }();
    return names;
}

std::string SeedProblem(std::string_view target, std::span<const std::uint8_t> seed) {
    const auto it = Checks().find(target);
    // An unknown target name is reported as a problem instead of being treated as a valid seed.
    if (it == Checks().end()) return "no fuzz target " + std::string(target);
    // Runs the target's check on the seed; its empty or non-empty string is the result.
    return it->second(seed);
}

}  // namespace ridgeline::fuzzing
