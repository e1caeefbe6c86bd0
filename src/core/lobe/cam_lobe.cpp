#include "lobe/cam_lobe.h"

#include <cmath>

#include "setup/measurement_setup.h"
#include "util/file_names.h"
#include "util/text.h"

namespace ridgeline {
namespace {

constexpr std::size_t kNoteLines = 12;
constexpr std::size_t kNoteWidth = 80;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// One note line starting at `pos`; advances `pos` past what the line consumed.
std::string NextNoteLine(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return {};
    std::size_t end = pos;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    bool hasLineEnd = end < text.size();
    if (end - pos <= kNoteWidth) {
        // The rest of the line fits: it is the note line (a short last line is not wrapped).
        std::string line(text.substr(pos, end - pos));
        pos = end;
        if (hasLineEnd) {
            // CR, CR LF, or (text from this system's editors) a lone LF ends the line.
            if (text[pos] == '\r') ++pos;
            else if (text[pos] == '\n') {
                ++pos;
                return line;
            }
            if (pos < text.size() && text[pos] == '\n') ++pos;
        }
        return line;
    }
    std::string_view chunk = text.substr(pos, kNoteWidth);
    if (text[pos + kNoteWidth] == ' ') {
        pos += kNoteWidth + 1;  // the blank at the break is dropped
        return std::string(chunk);
    }
    auto blank = chunk.rfind(' ');
    if (blank == std::string_view::npos || blank == 0) {
        pos += kNoteWidth;
        return std::string(chunk);
    }
    pos += blank + 1;  // the blank stays at the end of the line
    return std::string(chunk.substr(0, blank + 1));
}

}  // namespace

CamLobe::CamLobe() { PlotColor = -1; }

float CamLobe::CamDataValue(int curve, int deg) const {
    if (curve < 0 || curve >= kCurveCount) return 0;
    if (curve == kPressAng && MeasurementFollowerRadius < 0) return 0;
    return Curves[static_cast<std::size_t>(curve)].At(deg);
}

float CamLobe::CamDataSValue(int curve, double deg) const {
    double x = deg - FractionalAngShift;
    if (!std::isfinite(x)) return 0;
    double b = std::floor(x);
    int k = WrapGridIndex(static_cast<int>(std::fmod(b, 360.0)));
    float v0 = CamDataValue(curve, k);
    float v1 = CamDataValue(curve, k + 1);
    return static_cast<float>(v0 + (x - b) * (v1 - v0));
}

std::string CamLobe::Notes() const {
    std::string out;
    for (std::size_t i = 0; i < kNoteLines; ++i) {
        std::size_t at = i * kNoteWidth;
        out += TrimRight(at < Header.Notes.size() ? std::string_view(Header.Notes).substr(at, kNoteWidth) : "");
        out += "\r\n";
    }
    return out;
}

void CamLobe::SetNotes(std::string_view text) { Header.Notes = FormatNotes(text); }

std::string CamLobe::LobeName() const { return ridgeline::LobeName(LobeNumber); }

std::string CamLobe::DisplayName() const {
    auto name = SplitPathFromFileName(PathFile).Name;
    return SplitOffFileExt(name).Base + " " + CNo2LobeIDString(LobeNumber);
}

bool CamLobe::IsCsvLobe() const { return EndsWithNoCase(PathFile, ".CSV"); }

bool CamLobe::MeasuredOnValve() const { return LinearLoc != 0 && LinearLoc != kFromSpintron; }

bool CurveAvailable(const CamLobe* lobe, int curve) {
    if (!lobe || curve <= 0 || curve > 12) return false;
    // A lobe measured at the valve has no cam-lift curves.
    if (lobe->MeasuredOnValve() && ((curve >= kCLift && curve <= kCJerk) || curve == kDeviation)) return false;
    // Both come from the cam's radius; without a base circle they would be numbers of no meaning.
    if ((curve == kPressAng || curve == kRadCurve) && !(lobe->MeasurementBaseCircleRadius > 0)) return false;
    return true;
}

std::string FormatNotes(std::string_view text, bool* truncated) {
    std::string out;
    out.reserve(kNoteLines * kNoteWidth);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kNoteLines; ++i) out += PadRight(NextNoteLine(text, pos), kNoteWidth);
    if (truncated) {
        *truncated = false;
        for (std::size_t i = pos; i < text.size(); ++i)
            if (text[i] != ' ' && !IsLineEnd(text[i])) *truncated = true;
    }
    return out;
}

bool TestNoteTruncation(std::string_view text) {
    bool truncated = false;
    FormatNotes(text, &truncated);
    return truncated;
}

namespace {
int g_colorStep = 0;
}

std::int32_t PlotColorOfStep(int step) {
    static constexpr std::int32_t kColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                 0x606060, 0xC0C0C0, 0x808080, 0xFF0000, 0x0080FF, 0xC080FF,
                                                 0xA346FF, 0x55975B, 0xAA6CA6, 0xC86624};
    return kColors[((step % 16) + 16) % 16];
}

std::int32_t NextPlotColor() {
    g_colorStep = (g_colorStep + 1) % 16;
    if (g_colorStep == 7) g_colorStep = 8;
    return PlotColorOfStep(g_colorStep);
}

void ResetPlotColorCycle() { g_colorStep = 0; }

}  // namespace ridgeline
