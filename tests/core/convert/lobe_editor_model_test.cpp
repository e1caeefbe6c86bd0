// The lobe editor's data rules: entry boxes, OK (questions, apply, save, notes of the file) and Cancel.

#include <gtest/gtest.h>

#include "support/lbf_test_files.h"
#include "support/scripted_ui.h"
#include "convert/lobe_editor_model.h"
#include "lobe/cam_lobe.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using namespace ridgeline::testing;

// Fixture that writes a finished two-lobe LBF file (lobe numbers 1 and -1 on shaft 1) and loads it
// into the workspace in that order, so the tests reach lobe number 1 as Lobe(1) and lobe number -1
// as Lobe(2).
class LobeEditor : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.Path("cam.LBF");
        WriteFile(true);
        ASSERT_EQ(m_lobes.LoadLBFFile(m_path, 1, 1), kLbfOk);
        ASSERT_EQ(m_lobes.LoadLBFFile(m_path, 1, -1), kLbfOk);
    }
    // Metric display is global state; several tests switch it on, and without this reset later
    // tests would read and enter millimetres.
    void TearDown() override { SetMetricDisplay(false); }
    // Both lobes get the same settings; the negative follower radius is how a flat follower is
    // stored (ValveTrainBoxes sees FollowerIsFlat true for it), and Finished false marks the file
    // as one still being written.
    void WriteFile(bool finished) {
        TestFile f;
        f.Finished = finished;
        f.Notes = "SHOP NOTES";
        for (int lobe : {1, -1}) {
            testing::TestLobe l = MakeLobe(1, static_cast<std::int16_t>(lobe), 0);
            l.MeasuredCL = 53.5f;
            l.CamCenterLine = 110;
            l.RockerRatio = 1.5f;
            l.ValveTrain = ValveTrainAdj{};
            l.ValveTrain.MeasFollowerRadius = -0.375f;
            l.ValveTrain.BaseCircleRadius = 0.5f;
            l.Method = 0;
            f.Lobes.push_back(l);
        }
        testing::WriteBytes(m_path, BuildLbf(f));
    }
    // Starts from the editor's own entries so every box not set here keeps its loaded value.
    // Smoothing 3.9 comes back as 3 after Apply, so the fraction is dropped, not rounded; the
    // notes use a lone CR between lines, which the saved file turns into CR LF.
    LobeEditorEntries Changed(const LobeEditorModel& editor) const {
        LobeEditorEntries e = editor.Entries();
        e.Centerline = 104;
        e.Runout = 0.002f;
        e.RockerRatio = 1.7f;
        e.Smoothing = 3.9;
        e.Lash = 0.016f;
        e.Notes = "NEW NOTES\rSECOND LINE";
        return e;
    }

    ScratchDir m_dir;
    std::string m_path;
    Workspace m_lobes;
    // Records messages, questions and beeps, and answers each question from the front of its
    // answers list.
    ScriptedUi m_ui;
};

// Changes made outside the entry boxes (colour, adjust type, follower shape) and through Apply all
// reach the workspace lobe; Cancel must put back every one of them, including the derived
// centerline and the valve lift curve.
TEST_F(LobeEditor, CancelRestoresEveryValueAfterApplyAndClAsMeasured) {
    const CamLobe before = m_lobes.Lobe(1);
    LobeEditorModel editor(m_lobes, 1);
    EXPECT_EQ(editor.Caption(), m_path + "    I1");
    // The editor reports the centerline as measured: the loaded cam centerline of 107 plus twice
    // the lobe's centerline adjustment.
    EXPECT_NEAR(editor.CenterlineAsMeasured(), 107 + 2 * before.CenterlineAdjust, 1e-3);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).CamCenterLine, 107);
    editor.SetColour(0x123456);
    editor.WorkingValveTrain().AdjustType = 1;
    editor.SetFollowerFlat(false);
    editor.Apply(Changed(editor));
    // Turning the follower from flat to round flips the stored -0.375 to 0.375.
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).MeasurementFollowerRadius, 0.375f);
    EXPECT_EQ(m_lobes.Lobe(1).Smoothing, 3);

    editor.Cancel();
    const CamLobe& after = m_lobes.Lobe(1);
    EXPECT_FLOAT_EQ(after.CamCenterLine, before.CamCenterLine);
    EXPECT_FLOAT_EQ(after.Centerline(), before.Centerline());
    EXPECT_EQ(after.ValveTrain, before.ValveTrain);
    EXPECT_EQ(after.MeasurementFollowerRadius, before.MeasurementFollowerRadius);
    EXPECT_EQ(after.PlotColor, before.PlotColor);
    EXPECT_EQ(after.BCRunout, before.BCRunout);
    EXPECT_EQ(after.RockerRatio, before.RockerRatio);
    EXPECT_EQ(after.Smoothing, before.Smoothing);
    EXPECT_EQ(after.Lash, before.Lash);
    EXPECT_EQ(after.Header.Notes, before.Header.Notes);
    EXPECT_EQ(after.Curves[kVLift], before.Curves[kVLift]);
}

TEST_F(LobeEditor, OkWithAutoSaveWritesTheFileAndSharesTheNotes) {
    LobeEditorModel editor(m_lobes, 1);
    // Entries are now read as millimetres and stored as inches: 0.0508 / 25.4 = 0.002 and 0.254 /
    // 25.4 = 0.01.
    SetMetricDisplay(true);
    LobeEditorEntries e = Changed(editor);
    e.Runout = 0.0508f;  // mm
    e.Lash = 0.254f;
    ASSERT_EQ(editor.Ok(e, true, m_ui), EditorOkResult::Closed);
    EXPECT_TRUE(m_ui.messages.empty());
    CamLobe reread;
    ASSERT_EQ(C2DataRead(reread, m_path, 1, 1), kLbfOk);
    EXPECT_NEAR(reread.BCRunout, 0.002, 1e-6);
    EXPECT_NEAR(reread.Lash, 0.01, 1e-6);
    EXPECT_FLOAT_EQ(reread.RockerRatio, 1.7f);
    EXPECT_EQ(reread.Smoothing, 3);
    EXPECT_NEAR(reread.Centerline(), 104, 1e-3);
    // "NEW NOTES" (9) + CR LF + "SECOND LINE" (11) + CR LF makes 24 characters: each line, the
    // last included, ends with CR LF.
    EXPECT_EQ(reread.Notes().substr(0, 24), "NEW NOTES\r\nSECOND LINE\r\n");
    // Notes belong to the file header, so lobe 2 from the same file shows the new notes too; Dirty
    // 0 means nothing is left to save.
    EXPECT_EQ(m_lobes.Lobe(2).Header.Notes, m_lobes.Lobe(1).Header.Notes);
    EXPECT_EQ(m_lobes.Lobe(1).Dirty, 0);
}

TEST_F(LobeEditor, OkThatCannotSaveSaysSoAndKeepsTheLobeChanged) {
    // Rewritten after SetUp has loaded it, so the workspace lobes are unchanged but the file on
    // disk is no longer one the editor may write.
    WriteFile(false);  // a measuring session is writing the file
    LobeEditorModel editor(m_lobes, 1);
    ASSERT_EQ(editor.Ok(Changed(editor), true, m_ui), EditorOkResult::Closed);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{kEditorNotSavedInSession});
    // The entries are still applied; Dirty 2 marks the lobe as changed but not on disk.
    EXPECT_EQ(m_lobes.Lobe(1).Dirty, 2);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).RockerRatio, 1.7f);

    LobeEditorModel offline(m_lobes, 2);
    // Without auto-save no write is tried, so no second message appears and the lobe is left
    // dirty.
    ASSERT_EQ(offline.Ok(Changed(offline), false, m_ui), EditorOkResult::Closed);
    EXPECT_EQ(m_lobes.Lobe(2).Dirty, 2);  // kept for "Save changes to file" and the exit question
    EXPECT_EQ(m_ui.messages.size(), 1u);
}

TEST_F(LobeEditor, OkQuestionsCanSendTheUserBack) {
    LobeEditorModel editor(m_lobes, 1);
    LobeEditorEntries e = Changed(editor);
    std::string longNotes;
    // Fourteen notes lines make Ok ask first about the notes; answering No stops before anything
    // is applied, with one beep.
    for (int i = 0; i < 14; ++i) longNotes += "LINE " + std::to_string(i) + "\r";
    e.Notes = longNotes;
    m_ui.answers = {Answer::No};
    EXPECT_EQ(editor.Ok(e, true, m_ui), EditorOkResult::KeepEditing);
    EXPECT_EQ(m_ui.beeps, 1);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).RockerRatio, 1.5f);  // nothing applied

    // Adjust type 1 with a zero base circle radius is a bad entry; the second Yes answers
    // "Continue editing", so the editor stays open.
    editor.WorkingValveTrain().AdjustType = 1;
    editor.WorkingValveTrain().BaseCircleRadius = 0;
    m_ui.answers = {Answer::Yes, Answer::Yes};  // truncate the notes; keep editing
    EXPECT_EQ(editor.Ok(e, true, m_ui), EditorOkResult::KeepEditing);
    EXPECT_EQ(m_ui.questions.back(),
              "You have a bad entry for base circle radius.\r\nValve Train adjustments can not be made.\r\n\r\n"
              "Continue editing this lobe?");

    editor.WorkingValveTrain().AdjustType = 2;  // rocker dimensions all 0
    m_ui.answers = {Answer::Yes, Answer::No};  // truncate; do not keep editing
    // With rocker dimensions all zero Ok asks about the base circle radius; answering No to keep
    // editing closes the editor and still applies the entries, as the rocker ratio of 1.7 shows.
    EXPECT_EQ(editor.Ok(e, true, m_ui), EditorOkResult::Closed);
    EXPECT_EQ(m_ui.questions.back().substr(0, 41), "Base Circle Radius must be greater than 0");
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).RockerRatio, 1.7f);
}

TEST_F(LobeEditor, ValveTrainBoxes) {
    LobeEditorModel editor(m_lobes, 1);
    double maxLift = 0;
    for (int d = kGridMin; d <= kGridMax; ++d) maxLift = std::max(maxLift, static_cast<double>(m_lobes.Lobe(1).Curves[kCLift][d]));
    // Heel to nose is the highest cam lift plus twice the base circle radius of 0.5; setting it
    // solves back for the radius: (1.5 - maxLift) / 2.
    EXPECT_NEAR(editor.HeelToNose(), maxLift + 1.0, 1e-6);
    editor.SetHeelToNose(1.5);
    EXPECT_NEAR(editor.WorkingValveTrain().BaseCircleRadius, (1.5 - maxLift) / 2, 1e-6);

    EXPECT_TRUE(editor.FollowerIsFlat());
    editor.SetDimension(ValveTrainDimension::FollowerRadius, 0.5);
    EXPECT_FLOAT_EQ(editor.WorkingValveTrain().MeasFollowerRadius, -0.5f);  // flat keeps its sign
    // The box shows the magnitude, 0.5, whatever sign is stored.
    EXPECT_DOUBLE_EQ(editor.DimensionShown(ValveTrainDimension::FollowerRadius), 0.5);
    editor.SetFollowerFlat(false);
    EXPECT_FLOAT_EQ(editor.WorkingValveTrain().MeasFollowerRadius, 0.5f);

    SetMetricDisplay(true);
    // 12.70004 mm is made positive, rounded to 12.7000 and divided by 25.4, giving exactly 0.5
    // inch for the pad radius.
    editor.SetDimension(ValveTrainDimension::PadA, -12.70004);  // positive, 4 decimals of mm
    EXPECT_FLOAT_EQ(editor.WorkingValveTrain().PadRadius, 0.5f);
    editor.WorkingValveTrain().VTRollerRadius = -0.2f;
    // A negative roller radius is shown as 0.
    EXPECT_EQ(editor.DimensionShown(ValveTrainDimension::RollerK), 0);

    // Expected page state per valve train adjust type: only type 1 shows the roller radius box;
    // types 2 and 5 show the rocker dimensions and pivot frame, each with its own diagram, and
    // drop the "J. " prefix of the follower radius label.
    const struct {
        int type;
        bool k, dims;
        const char* label;
        ValveTrainDiagram diagram;
    } pages[] = {{0, false, false, "J. Radius of measurement follower", ValveTrainDiagram::None},
                 {1, true, false, "J. Radius of measurement follower", ValveTrainDiagram::DifferentFollower},
                 {2, false, true, "Radius of measurement follower", ValveTrainDiagram::EndPivot},
                 {5, false, true, "Radius of measurement follower", ValveTrainDiagram::CenterPivot}};
    for (const auto& p : pages) {
        const ValveTrainPageState s = ValveTrainPageFor(p.type);
        EXPECT_EQ(s.RollerRadius, p.k) << p.type;
        EXPECT_EQ(s.RockerDimensions, p.dims) << p.type;
        EXPECT_EQ(s.PivotFrame, p.dims) << p.type;
        EXPECT_EQ(s.RadiusLabel, p.label) << p.type;
        EXPECT_EQ(s.Diagram, p.diagram) << p.type;
    }
}

}  // namespace
}  // namespace ridgeline
