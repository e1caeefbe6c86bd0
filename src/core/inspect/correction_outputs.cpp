/*
 * Writes a corrected lobe for the grinder in the form its file extension names. LBF files go
 * through a temporary file that is renamed over the target. S96 and CSV files are built as text
 * and written directly. The CSV table samples the raw grid above the runout offset at a fixed
 * angle step.
 */
#include "inspect/correction_outputs.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "convert/text_export.h"
#include "inspect/lift_from_base_circle.h"
#include "lobe/cam_lobe.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// The lobe data file is built beside its target and renamed over it, so a failed write leaves the
// old file whole.
std::string WriteLobeFile(const CamLobe& lobe, const std::string& path) {
    // A temporary name in the same folder, so the rename stays on one file system; any leftover
    // from an earlier run is removed first.
    const std::string temporary = path + ".part.LBF";
    DeleteFile(temporary);
    // The writer is given a copy with PathFile set to the temporary name, so the caller's lobe
    // keeps its own path.
    CamLobe copy = lobe;
    copy.PathFile = temporary;
    // On a failed write, the partial temporary file is removed and the target is untouched.
    if (const int flag = C2DataWrite(copy, temporary); flag != kLbfOk) {
        DeleteFile(temporary);
        return std::string(LbfErrorText(flag)) + ": " + path;
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing; on success the target is replaced.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        DeleteFile(temporary);
        return "cannot write " + path + ": " + ec.message();
    }
    return {};
}

}  // namespace

std::optional<CorrectionOutputKind> CorrectionOutputKindOf(const std::string& path) {
    // Upper-casing the extension makes ".lbf" and ".Lbf" match too.
    const std::string ext = ToUpper(std::filesystem::path(path).extension().string());
    if (ext == ".LBF") return CorrectionOutputKind::Lbf;
    if (ext == ".S96") return CorrectionOutputKind::S96;
    if (ext == ".CSV") return CorrectionOutputKind::Csv;
    return std::nullopt;
}

bool IsLiftTableStep(double step) {
    for (double allowed : {1.0, 0.5, 0.1})
        if (std::abs(step - allowed) < 1e-9) return true;
    return false;
}

std::string LiftTableCsv(const CamLobe& lobe, double step, bool metric) {
    TurnValues raw{};
    // Subtracting BCRunout puts the lift on the level the grinder's base circle is set to; grid
    // index j is raw angle kGridMin + j.
    for (int j = 0; j < 360; ++j) raw[static_cast<std::size_t>(j)] = lobe.Raw()[kGridMin + j] - lobe.BCRunout;
    std::string out = metric ? "cam_deg,lift_mm\n" : "cam_deg,lift_in\n";
    // Rounded rather than truncated, so 360 / 0.1 gives 3600 rows; a step of 0.5 gives 720 rows,
    // the last at -180 + 719 * 0.5 = 179.5.
    const auto rows = static_cast<int>(std::lround(360 / step));
    for (int i = 0; i < rows; ++i) {
        const double deg = kGridMin + i * step;
        const double lift = TurnValueAt(raw, deg) * (metric ? kMmPerInch : 1.0);
        out += SignificantText(deg, 9) + "," + SignificantText(lift, 9) + "\n";
    }
    return out;
}

std::string WriteCorrectedTable(const CamLobe& lobe, const std::string& path, double step, bool metric) {
    const auto kind = CorrectionOutputKindOf(path);
    if (!kind) return "the corrected table is written as a .LBF, .S96 or .CSV file, not " + path;
    // The step and metric arguments are used only for the CSV table.
    if (*kind == CorrectionOutputKind::Lbf) return WriteLobeFile(lobe, path);
    const std::string text =
        *kind == CorrectionOutputKind::S96 ? S96ExportText(lobe, false) : LiftTableCsv(lobe, step, metric);
    // An empty return means success; any text is the error to show.
    if (!WriteTextFile(path, text)) return "cannot write " + path;
    return {};
}

}  // namespace ridgeline
