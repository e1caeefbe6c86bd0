/*
 * Runs one open lobe's edit outside its window. The constructor snapshots every value the editor
 * can change and copies the valve-train record into a working copy; the valve-train page and the
 * colour change only that copy. Apply pushes the entries and the working record into the lobe and
 * derives its curves again through DataCalc. Ok asks the notes and valve-train questions, applies,
 * then saves or marks the lobe dirty and copies the notes to the file's other open lobes. Cancel
 * writes the snapshot back. The lobe is looked up by row on each access, so the row must keep
 * naming it throughout.
 */
#include "convert/lobe_editor_model.h"

#include <algorithm>
#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "setup/valve_train_check.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr const char* kTooManyNoteLines =
    "You have too many lines of\r\n notes to fit the data file format.\r\n\r\nIf you continue notes will be\r\n"
    "truncated.\r\n\r\nContinue?";
constexpr const char* kCannotAdjust = "\r\nValve Train adjustments can not be made.\r\n\r\nContinue editing this lobe?";
constexpr const char* kSaveFailed = "Your changes could not be saved to the file.";
// Dirty level for a changed description; std::max keeps any higher level already set.
constexpr int kDirtyDescription = 2;

// Taken once by the constructor, so heel-to-nose keeps this figure even after Apply derives the
// curves again.
double MaxCamLift(const CamLobe& lobe) {
    const CurveGrid& lift = lobe.Curves[kCLift];
    return *std::max_element(lift.data(), lift.data() + lift.size());
}

}  // namespace

// Types 2 to 5 are the rocker types: even types use the end-pivot diagram, odd ones the
// centre-pivot diagram. Type 1 enables only the roller radius, and any other value enables nothing
// and has no diagram.
ValveTrainPageState ValveTrainPageFor(int adjustType) {
    ValveTrainPageState page;
    if (adjustType >= 2 && adjustType <= 5) {
        page.RockerDimensions = page.CheckBoxes = page.PivotFrame = true;
        page.RadiusLabel = "Radius of measurement follower";
        page.Diagram = adjustType % 2 == 0 ? ValveTrainDiagram::EndPivot : ValveTrainDiagram::CenterPivot;
        return page;
    }
    page.RollerRadius = adjustType == 1;
    page.RadiusLabel = "J. Radius of measurement follower";
    page.Diagram = adjustType == 1 ? ValveTrainDiagram::DifferentFollower : ValveTrainDiagram::None;
    return page;
}

LobeEditorModel::LobeEditorModel(Workspace& lobes, int row) : m_lobes(lobes), m_row(row) {
    const CamLobe& lobe = Lobe();
    m_valveTrain = lobe.ValveTrain;
    m_maxCamLift = MaxCamLift(lobe);
    m_colour = lobe.PlotColor;
    // The braces follow the order of Saved's fields.
    m_saved = {lobe.ValveTrain,  lobe.MeasurementFollowerRadius, lobe.MeasurementBaseCircleRadius,
               lobe.PlotColor,   lobe.BCRunout,                  lobe.RockerRatio,
               lobe.Centerline(), lobe.Smoothing,                lobe.Lash,
               lobe.Header.Notes, lobe.CenterlineMethod};
}

CamLobe& LobeEditorModel::Lobe() { return m_lobes.Lobe(m_row); }
const CamLobe& LobeEditorModel::Lobe() const { return m_lobes.Lobe(m_row); }

std::string LobeEditorModel::Caption() const { return Lobe().PathFile + "    " + CNo2LobeIDString(Lobe().LobeNumber); }

LobeEditorEntries LobeEditorModel::Entries() const {
    const CamLobe& lobe = Lobe();
    // Runout and lash go out in the display unit, the unit Apply converts back with FromDisplay.
    return {lobe.Centerline(), static_cast<float>(ToDisplay(lobe.BCRunout)), lobe.RockerRatio,
            static_cast<double>(lobe.Smoothing), static_cast<float>(ToDisplay(lobe.Lash)), lobe.Notes()};
}

float LobeEditorModel::CenterlineAsMeasured() {
    CamLobe& lobe = Lobe();
    // Changes the lobe at once, outside the working state; Cancel undoes it through the saved
    // centerline and method.
    lobe.CamCenterLine = 2 * lobe.MeasuredCL;
    DataCalc(lobe, m_lobes.Settings());
    return lobe.Centerline();
}

void LobeEditorModel::SetFollowerFlat(bool flat) {
    const float radius = std::fabs(m_valveTrain.MeasFollowerRadius);
    // The sign carries the follower kind: 0.5 made flat becomes -0.5. A radius of 0 counts as flat
    // either way, since FollowerIsFlat tests <= 0.
    m_valveTrain.MeasFollowerRadius = flat ? -radius : radius;
}

void LobeEditorModel::SetDimension(ValveTrainDimension which, double displayValue) {
    // Rounded in the display unit before conversion: -1.23456 becomes 1.2346, and only then goes
    // to inches.
    const double rounded = std::round(std::fabs(displayValue) * 1e4) / 1e4;
    auto inches = static_cast<float>(FromDisplay(rounded));
    if (which == ValveTrainDimension::FollowerRadius && FollowerIsFlat()) inches = -inches;
    DimensionField(m_valveTrain, which) = inches;
}

double LobeEditorModel::DimensionShown(ValveTrainDimension which) const {
    const double inches = DimensionField(m_valveTrain, which);
    if (which == ValveTrainDimension::FollowerRadius) return ToDisplay(std::fabs(inches));
    if (which == ValveTrainDimension::RollerK && inches < 0) return 0;
    return ToDisplay(inches);
}

// A maximum lift of 0.4 and a base circle radius of 0.6 give 1.6; SetHeelToNose(1.6) gives back
// (1.6 - 0.4) / 2 = 0.6.
double LobeEditorModel::HeelToNose() const { return m_maxCamLift + 2 * static_cast<double>(m_valveTrain.BaseCircleRadius); }

void LobeEditorModel::SetHeelToNose(double inches) {
    m_valveTrain.BaseCircleRadius = static_cast<float>((inches - m_maxCamLift) / 2);
}

void LobeEditorModel::Apply(const LobeEditorEntries& entries) {
    CamLobe& lobe = Lobe();
    lobe.BCRunout = static_cast<float>(FromDisplay(entries.Runout));
    lobe.Lash = static_cast<float>(FromDisplay(entries.Lash));
    lobe.RockerRatio = entries.RockerRatio;
    lobe.SetCenterline(entries.Centerline);
    lobe.PlotColor = m_colour;
    // Only the whole part is kept, clamped to the int16 range: 12.9 gives 12, -3.7 gives -3 and
    // 40000 gives 32767.
    lobe.Smoothing = static_cast<std::int16_t>(std::clamp(std::trunc(entries.Smoothing), -32768.0, 32767.0));
    lobe.SetNotes(entries.Notes);
    lobe.ValveTrain = m_valveTrain;
    // The curves are derived with the measurement follower of the record in force.
    lobe.MeasurementFollowerRadius = m_valveTrain.MeasFollowerRadius;
    lobe.MeasurementBaseCircleRadius = m_valveTrain.BaseCircleRadius;
    // Runs last, so the curves see every value set above.
    DataCalc(lobe, m_lobes.Settings());
}

bool LobeEditorModel::ValveTrainUsable(UserInterface& ui) const {
    const int type = m_valveTrain.AdjustType;
    std::string problem;
    if (type == 1 && m_valveTrain.BaseCircleRadius <= 0)
        problem = "You have a bad entry for base circle radius.";
    else if (type >= 2 && type <= 5)
        problem = ValveTrainCheck(m_valveTrain);
    // True means go on: either no problem was found, or the user answered anything but Yes to
    // continue editing. Types outside 1 to 5 are never checked.
    if (problem.empty()) return true;
    return ui.Ask(problem + kCannotAdjust, "Warning", MsgIcon::Warning, false) != Answer::Yes;
}

void LobeEditorModel::Save(UserInterface& ui) {
    CamLobe& lobe = Lobe();
    // A lobe being keyed in has no file yet: it keeps the changes until keyboard entry writes it.
    if (lobe.PathFile.empty()) return;
    // A CSV lobe is only marked as changed; nothing is written to a file.
    if (lobe.IsCsvLobe()) {
        lobe.Dirty = kDirtyDescription;
        return;
    }
    const int flag = C2UpdateFileW(lobe, kDirtyDescription);
    if (flag == kLbfOk) return;
    // Not saved: the lobe keeps its changes in memory, marked so that closing asks about them.
    lobe.Dirty = std::max(lobe.Dirty, kDirtyDescription);
    ui.Message(flag == kLbfInSession ? kEditorNotSavedInSession : kSaveFailed, "Warning", MsgIcon::Warning);
}

EditorOkResult LobeEditorModel::Ok(const LobeEditorEntries& entries, bool autoSave, UserInterface& ui) {
    if (TestNoteTruncation(entries.Notes)) {
        ui.Beep();
        // Declining truncation returns before anything is applied.
        if (ui.Ask(kTooManyNoteLines, "", MsgIcon::Question, false) != Answer::Yes) return EditorOkResult::KeepEditing;
    }
    if (!ValveTrainUsable(ui)) return EditorOkResult::KeepEditing;
    Apply(entries);
    CamLobe& lobe = Lobe();
    // Without AutoSave the lobe is only marked dirty, and an existing higher level stays.
    if (autoSave)
        Save(ui);
    else
        lobe.Dirty = std::max(lobe.Dirty, kDirtyDescription);
    // Notes belong to the file: every open lobe of it shows the same.
    for (CamLobe& other : m_lobes.Lobes())
        if (&other != &lobe && other.PathFile == lobe.PathFile) other.Header.Notes = lobe.Header.Notes;
    return EditorOkResult::Closed;
}

void LobeEditorModel::Cancel() {
    CamLobe& lobe = Lobe();
    // Restores the lobe only; m_valveTrain and m_colour keep their edits.
    lobe.ValveTrain = m_saved.ValveTrain;
    lobe.MeasurementFollowerRadius = m_saved.FollowerRadius;
    lobe.MeasurementBaseCircleRadius = m_saved.BaseCircleRadius;
    lobe.PlotColor = m_saved.Colour;
    lobe.BCRunout = m_saved.Runout;
    lobe.RockerRatio = m_saved.RockerRatio;
    lobe.SetCenterline(m_saved.Centerline);
    lobe.Smoothing = m_saved.Smoothing;
    lobe.Lash = m_saved.Lash;
    lobe.Header.Notes = m_saved.Notes;
    lobe.CenterlineMethod = m_saved.CenterlineMethod;
    // Derived from the restored values before the centerline check below.
    DataCalc(lobe, m_lobes.Settings());
    // Centerline includes the method's adjustment, which the derivation has just recomputed.
    if (lobe.Centerline() != m_saved.Centerline) {
        lobe.SetCenterline(m_saved.Centerline);
        DataCalc(lobe, m_lobes.Settings());
    }
}

}  // namespace ridgeline
