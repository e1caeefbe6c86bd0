// Keyboard entry's OK, Cancel and the file it writes, for new and existing lobes.

#include <gtest/gtest.h>

#include <cmath>

#include "convert/lobe_editor_model.h"
#include "support/convert_test_support.h"
#include "entry/keyboard_entry_session.h"
#include "lobe/cam_lobe.h"
#include "setup/setup_rules.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

using convert_testing::ScratchFolder;
using convert_testing::ScriptedUi;

// Each test gets its own scratch folder, workspace, scripted dialogs and entry settings. TearDown
// turns the metric display back off because the fixture does not hold that setting, so a test that
// switches millimetres on would otherwise leave them on.
class KeyboardEntry : public ::testing::Test {
protected:
    void TearDown() override { SetMetricDisplay(false); }
    // Builds a file-name asker that records each name it is offered in m_proposed and answers
    // every time with `path`, as if the user picked that file in the dialog.
    FileNameAsker Choose(const std::string& path) {
        return [this, path](const std::string& proposed) {
            m_proposed.push_back(proposed);
            return std::optional<std::string>(path);
        };
    }

    ScratchFolder m_dir;
    Workspace m_lobes;
    ScriptedUi m_ui;
    KeyboardEntrySettings m_settings;
    std::vector<std::string> m_proposed;
};

// Opening a session for a new lobe appends a placeholder lobe (count 1 becomes 2) whose opening
// row sits at 0 degrees with zero lift. A cancelled file dialog keeps the window open and the
// placeholder in place; only Close removes it.
TEST_F(KeyboardEntry, NewLobeCancelledLeavesTheOpenLobesAsTheyWere) {
    m_lobes.AddLobe(CamLobe{});
    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    EXPECT_EQ(m_lobes.Count(), 2);
    EXPECT_TRUE(s.IsNewLobe());
    EXPECT_EQ(s.Table().Row(KeyboardEntrySession::kOpeningRow).Angle, 0);
    EXPECT_EQ(s.Table().Row(KeyboardEntrySession::kOpeningRow).Lift, 0);
    // An empty optional from the asker is how OK sees a cancelled file-name dialog.
    auto cancel = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_EQ(s.Ok(m_settings, cancel, m_ui), KeyboardOkResult::StayOpen);  // file-name dialog cancelled
    EXPECT_EQ(m_lobes.Count(), 2);
    s.Close();
    EXPECT_EQ(m_lobes.Count(), 1);
    // With one lobe left, index 2 is past the count, so ForLobe has no session to give.
    EXPECT_FALSE(KeyboardEntrySession::ForLobe(m_lobes, 2).has_value());
}

// The placeholder of a new lobe takes the highlight while the window is open; cancelling must give it
// back to the lobe the user had picked, not to the last lobe (the next Ctrl+E edits the highlighted).
TEST_F(KeyboardEntry, NewLobeCancelledGivesTheHighlightBack) {
    // Four lobes with the second highlighted; the placeholder then becomes lobe 5 and takes the
    // highlight.
    for (int i = 0; i < 4; ++i) m_lobes.AddLobe(CamLobe{});
    m_lobes.SetHighlighted(2);
    {
        KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
        EXPECT_EQ(m_lobes.Highlighted(), 5);
        // The table is untouched, so Cancel closes at once without asking, which is why no answer
        // is queued.
        EXPECT_TRUE(s.Cancel(m_ui));
    }
    // Leaving the scope has not re-added anything: Cancel already dropped the placeholder and
    // returned the highlight to lobe 2, not to lobe 4.
    EXPECT_EQ(m_lobes.Count(), 4);
    EXPECT_EQ(m_lobes.Highlighted(), 2);
}

TEST_F(KeyboardEntry, OneTypedLiftInMillimetresBecomesAnExhaustLobeAtZero) {
    SetMetricDisplay(true);
    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    // With the metric display on, the typed 45 is read as millimetres. Row 181 is 0 degrees here,
    // so row 221 is +40.
    s.Table().SetLift(181 + 40, 45);  // 45 mm at +40
    m_lobes.Lobe(1).CamCenterLine = -214;  // set through "Details"
    const std::string path = m_dir.Path("KEYED.LBF");
    m_settings.NewCamFile = "proposed.LBF";
    // OK offers the asker settings.NewCamFile as the proposed name, and after a good write it
    // stores the chosen path back into the settings.
    ASSERT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::Closed);
    EXPECT_EQ(m_proposed, std::vector<std::string>{"proposed.LBF"});
    EXPECT_EQ(m_settings.NewCamFile, path);
    EXPECT_TRUE(m_ui.messages.empty());

    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    EXPECT_TRUE(head.Header.Finished);
    EXPECT_EQ(head.Header.Def.TestLocation, kFromKeyboard);
    ASSERT_EQ(head.Entries.size(), 1u);
    const ContentsEntry& e = head.Entries[0];
    // Lift is non-zero at a single degree only, so after recentring the opening and closing points
    // fall one degree either side of 0.
    EXPECT_EQ(e.LobeNumber, -1);
    EXPECT_FLOAT_EQ(e.MeasuredCL, -107);
    EXPECT_EQ(e.RawOpenDeg, -1);
    EXPECT_EQ(e.RawCloseDeg, 1);
    EXPECT_FLOAT_EQ(e.RockerRatio, 1);

    // The placeholder gave way to the lobe read back from the file.
    ASSERT_EQ(m_lobes.Count(), 1);
    const CamLobe& lobe = m_lobes.Lobe(1);
    EXPECT_EQ(lobe.PathFile, path);
    EXPECT_EQ(lobe.LobeNumber, -1);
    // The peak at +40 has been recentred to 0 degrees, and the lift is stored in inches: 45 / 25.4
    // = 1.7717.
    EXPECT_FLOAT_EQ(lobe.Raw()[0], static_cast<float>(45 / 25.4));
    EXPECT_EQ(lobe.Raw()[1], 0);
    // After a good OK the session no longer counts as a new lobe, so the Close below does not
    // remove the lobe.
    EXPECT_FALSE(s.IsNewLobe());
    s.Close();  // closing after OK keeps the lobe
    EXPECT_EQ(m_lobes.Count(), 1);
}

TEST_F(KeyboardEntry, PeakAtMinus180AndFailedWriteRestoresEverything) {
    CurveGrid flat;
    // On a flat grid every degree ties, and the first one scanned, -180, wins. Giving -180 and
    // +180 the same 0.3 keeps -180 as the peak, and recentring moves its lift to index 0.
    KeyboardEntrySession::Stored st = KeyboardEntrySession::Recentre(flat, 0);
    EXPECT_EQ(st.Peak, -180);  // all equal: the first found
    flat[-180] = flat[180] = 0.3f;
    st = KeyboardEntrySession::Recentre(flat, 0);
    EXPECT_EQ(st.Peak, -180);
    EXPECT_FLOAT_EQ(st.Lift[0], 0.3f);

    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    s.Table().SetLift(181, 0.25f);
    m_settings.NewCamFile = "before.LBF";
    // The chosen folder does not exist, so the write fails. OK stays open, shows the write error
    // once, leaves NewCamFile as it was, and leaves the placeholder without the typed 0.25 and
    // without a path.
    ASSERT_EQ(s.Ok(m_settings, Choose(m_dir.Path("no/such/folder/X.LBF")), m_ui), KeyboardOkResult::StayOpen);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{kKeyboardWriteError});
    EXPECT_EQ(m_settings.NewCamFile, "before.LBF");
    ASSERT_EQ(m_lobes.Count(), 1);
    EXPECT_EQ(m_lobes.Lobe(1).Raw()[0], 0);
    EXPECT_EQ(m_lobes.Lobe(1).PathFile, "");
    EXPECT_TRUE(s.IsNewLobe());
}

TEST_F(KeyboardEntry, OkRefusesTablesWhoseAnglesDoNotAscend) {
    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    // Respacing to 10 degrees leaves 36 rows. InsertAngle repeats row 4's angle, so the angles
    // stop strictly ascending.
    ASSERT_TRUE(s.Table().Respace(10).Ok);
    ASSERT_TRUE(s.Table().InsertAngle(4));
    int asked = 0;
    // The comma operator counts the call and then returns the cancel answer. A count of 0 proves
    // OK refused the table before asking for a file name.
    auto dialog = [&](const std::string&) { return ++asked, std::optional<std::string>(); };
    EXPECT_EQ(s.Ok(m_settings, dialog, m_ui), KeyboardOkResult::StayOpen);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{kAnglesNotAscending});
    EXPECT_EQ(asked, 0);
}

TEST_F(KeyboardEntry, ExistingLobesAreSavedOrMarkedChanged) {
    const std::string path = m_dir.Path("CAM.LBF");
    {
        KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
        // This first block writes a new lobe with 0.3 at 0 degrees to CAM.LBF. That lobe becomes
        // lobe 1, which the edits below work on.
        s.Table().SetLift(181, 0.3f);
        ASSERT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::Closed);
    }
    m_settings.AutoSave = true;
    // The edit opens an existing lobe, checks that the table starts from the lobe's own lift at 0,
    // and types a taller lift at +20. Recentring moves that lift to 0 and the old peak to -20.
    // Existing lobes never reach the file-name dialog, so the asker always cancels.
    auto edit = [&](int row, float lift) {
        std::optional<KeyboardEntrySession> s = KeyboardEntrySession::ForLobe(m_lobes, row);
        EXPECT_FALSE(s->IsNewLobe());
        EXPECT_FLOAT_EQ(s->Table().At(0).Lift, m_lobes.Lobe(row).CamDataValue(kRawLift, 0));
        s->Table().SetLift(181 + 20, lift);  // a new peak at +20
        auto never = [](const std::string&) { return std::optional<std::string>(); };
        return s->Ok(m_settings, never, m_ui);
    };
    ASSERT_EQ(edit(1, 0.4f), KeyboardOkResult::Closed);
    CamLobe reread;
    // With auto-save on, OK wrote the edit straight into the file: 0.4 at 0 and the old 0.3 at
    // -20. The lobe is left not dirty.
    ASSERT_EQ(C2DataRead(reread, path, 1, 1), kLbfOk);
    EXPECT_FLOAT_EQ(reread.Raw()[0], 0.4f);
    EXPECT_FLOAT_EQ(reread.Raw()[-20], 0.3f);
    EXPECT_EQ(m_lobes.Lobe(1).Dirty, 0);

    // A lobe of a CSV file is only marked changed, whatever the auto-save setting says.
    for (const char* csv : {"/x/run.csv", "/x/RUN.CsV"}) {
        CamLobe lobe = m_lobes.Lobe(1);
        lobe.PathFile = csv;
        lobe.Dirty = 0;
        m_lobes.AddLobe(lobe);
        ASSERT_EQ(edit(m_lobes.Count(), 0.5f), KeyboardOkResult::Closed) << csv;
        EXPECT_EQ(m_lobes.Lobe(m_lobes.Count()).Dirty, 1) << csv;
        EXPECT_FLOAT_EQ(m_lobes.Lobe(m_lobes.Count()).Raw()[0], 0.5f);
    }
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(KeyboardEntry, CancelAsksOnlyWhenTheTableChanged) {
    // This gives ForLobe(1) below a lobe to open. The new-lobe session's placeholder is lobe 2.
    m_lobes.AddLobe(CamLobe{});
    {
        // Untouched: closes at once, the placeholder goes.
        KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
        EXPECT_FALSE(s.Changed());
        EXPECT_TRUE(s.Cancel(m_ui));
        EXPECT_TRUE(m_ui.questions.empty());
        EXPECT_EQ(m_lobes.Count(), 1);
    }
    // An existing lobe with a typed lift: No keeps the window (and the table), Yes drops it.
    std::optional<KeyboardEntrySession> s = KeyboardEntrySession::ForLobe(m_lobes, 1);
    ASSERT_TRUE(s.has_value());
    s->Table().SetLift(KeyboardEntrySession::kOpeningRow, 0.25f);
    EXPECT_TRUE(s->Changed());
    m_ui.answers.push_back(Answer::No);
    // No returns false and keeps the typed 0.25 in the table; Yes returns true. The lobe itself
    // still has lift 0 at 0 degrees, because cancelling never copies the table into it.
    EXPECT_FALSE(s->Cancel(m_ui));
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_EQ(m_ui.questions[0], "Abandon Changes?");
    EXPECT_FLOAT_EQ(s->Table().At(0).Lift, 0.25f);
    m_ui.answers.push_back(Answer::Yes);
    EXPECT_TRUE(s->Cancel(m_ui));
    EXPECT_EQ(m_lobes.Count(), 1);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).CamDataValue(kRawLift, 0), 0);  // the lobe is untouched
    // Typing the same value back is no change.
    s->Table().SetLift(KeyboardEntrySession::kOpeningRow, 0);
    EXPECT_FALSE(s->Changed());
}

TEST_F(KeyboardEntry, NewLobeIntoAFileWithOtherLobesAsksAndKeepsItsCamshaftDefinition) {
    // A four-cylinder file holding intake 2.
    const std::string path = m_dir.Path("FOUR.LBF");
    // The file is written with intake shaft 1, lobe 2, and a lift of 0.3 at 0 degrees. It is then
    // made changable so that another entry can be added to it.
    MeasurementSetup four = DefaultMeasurementSetup();
    four.Name = "FOUR CYL";
    four.CylinderCount = 4;
    ContentsEntry intake2;
    intake2.ShaftNumber = 1;
    intake2.LobeNumber = 2;
    CurveGrid lift;
    lift[0] = 0.3f;
    ASSERT_EQ(C2DataWrite(CamLobe{}, path, four, {}, lift, intake2, kWriteCurrentVersion), kLbfOk);
    ASSERT_EQ(C2MakeChangable(path), kLbfOk);
    LbfImage before;
    ASSERT_EQ(C2HeadRead(path, before), kLbfOk);
    // The raw text is kept to prove that answering No leaves the file byte for byte as it was.
    const std::string bytes = convert_testing::ReadText(path);

    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    s.Table().SetLift(KeyboardEntrySession::kOpeningRow + 10, 0.25f);
    m_ui.answers.push_back(Answer::No);
    // The chosen file already holds a lobe, so OK asks before writing. No stays open with nothing
    // written, and the placeholder stays new and without a path.
    EXPECT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::StayOpen);
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_EQ(m_ui.questions[0], "Over-write existing file?");
    EXPECT_EQ(convert_testing::ReadText(path), bytes);
    EXPECT_TRUE(s.IsNewLobe());
    EXPECT_TRUE(m_lobes.Lobe(1).PathFile.empty());

    m_ui.answers.push_back(Answer::Yes);
    // Yes appends a second entry and keeps the file's header definition. The intake lobe is
    // unchanged, and the keyed lobe, moved from +10 to 0, becomes lobe number 1 of that file.
    ASSERT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::Closed);
    LbfImage after;
    ASSERT_EQ(C2HeadRead(path, after), kLbfOk);
    EXPECT_EQ(after.Header.Def, before.Header.Def);
    ASSERT_EQ(after.Entries.size(), 2u);
    CamLobe intake;
    ASSERT_EQ(C2DataRead(intake, path, 1, 2), kLbfOk);
    EXPECT_FLOAT_EQ(intake.Raw()[0], 0.3f);
    ASSERT_EQ(m_lobes.Count(), 1);
    EXPECT_EQ(m_lobes.Lobe(1).PathFile, path);
    EXPECT_EQ(m_lobes.Lobe(1).LobeNumber, 1);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).Raw()[0], 0.25f);
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(KeyboardEntry, DetailsOfANewLobeAreKeptAndStored) {
    KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
    s.Table().SetLift(KeyboardEntrySession::kOpeningRow, 0.3f);
    {
        // "Details" on the placeholder, auto-save on: nothing to save to yet, and no complaint.
        LobeEditorModel details(m_lobes, s.LobeIndex());
        LobeEditorEntries e = details.Entries();
        e.RockerRatio = 1.5f;
        e.Lash = 0.3f;
        e.Notes = "Regrind 1234\rcustomer copy";
        ASSERT_EQ(details.Ok(e, true, m_ui), EditorOkResult::Closed);
    }
    EXPECT_TRUE(m_ui.messages.empty());
    const std::string path = m_dir.Path("DETAILS.LBF");
    ASSERT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::Closed);
    LbfImage head;
    ASSERT_EQ(C2HeadRead(path, head), kLbfOk);
    ASSERT_EQ(head.Entries.size(), 1u);
    EXPECT_FLOAT_EQ(head.Entries[0].RockerRatio, 1.5f);
    EXPECT_FLOAT_EQ(head.Entries[0].Lash, 0.3f);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).RockerRatio, 1.5f);
    EXPECT_FLOAT_EQ(m_lobes.Lobe(1).Lash, 0.3f);
    // The lone carriage return in the notes becomes CR LF, and a CR LF is added at the end: 12 + 2
    // + 13 + 2 = 29 characters.
    EXPECT_EQ(m_lobes.Lobe(1).Notes().substr(0, 29), "Regrind 1234\r\ncustomer copy\r\n");
    // The file holds the notes: a fresh read shows them.
    Workspace again;
    // A fresh workspace reads the lobe from the file, so the notes shown come from the file and
    // not from memory.
    ASSERT_EQ(again.LoadLBFFile(path, 1, m_lobes.Lobe(1).LobeNumber), kLbfOk);
    EXPECT_EQ(again.Lobe(1).Notes().substr(0, 12), "Regrind 1234");
    EXPECT_TRUE(m_ui.messages.empty());
}

// The base circle the window asks for reaches the file, so the keyed lobe has a pressure angle.
TEST_F(KeyboardEntry, NewLobeKeepsTheBaseCircleGiven) {
    // Each pass keys a new lobe and saves it, first with a base circle radius of 0.625 and then
    // with none.
    for (double radius : {0.625, 0.0}) {
        KeyboardEntrySession s = KeyboardEntrySession::ForNewLobe(m_lobes);
        s.SetBaseCircleRadius(radius);
        EXPECT_DOUBLE_EQ(s.BaseCircleRadius(), radius);
        // Rows 121 to 241 cover -60 to +60 degrees. The lift 0.3 cos²(x pi / 2) is 0.3 at 0 and
        // falls to 0 at ±60.
        for (int r = 121; r <= 241; ++r) {
            const double x = (r - 181) / 60.0;
            s.Table().SetLift(r, static_cast<float>(0.3 * std::pow(std::cos(x * M_PI / 2), 2)));
        }
        const std::string path = m_dir.Path(radius > 0 ? "BASE.LBF" : "NOBASE.LBF");
        ASSERT_EQ(s.Ok(m_settings, Choose(path), m_ui), KeyboardOkResult::Closed);
        Workspace again;
        // Each pass adds a lobe, so the last lobe in the workspace is the one just saved.
        ASSERT_EQ(again.LoadLBFFile(path, 1, m_lobes.Lobe(m_lobes.Count()).LobeNumber), kLbfOk);
        EXPECT_NEAR(again.Lobe(1).MeasurementBaseCircleRadius, radius, 1e-6);
        // The pressure-angle curve can only be computed when a positive base circle radius was
        // stored.
        EXPECT_EQ(CurveAvailable(&again.Lobe(1), kPressAng), radius > 0);
    }
}

TEST_F(KeyboardEntry, ProposedNameStepsPastTakenFiles) {
    convert_testing::WriteText(m_dir.Path("CAM0002.LBF"), "x");
    convert_testing::WriteText(m_dir.Path("CAM0003.LBF"), "x");
    KeyboardEntrySettings settings;
    settings.NewCamFile = m_dir.Path("CAM0001.LBF");
    // With IncrementName off, the stored name is proposed as it is.
    EXPECT_EQ(ProposedNewCamFile(settings), settings.NewCamFile);
    settings.IncrementName = true;
    // With it on, the proposal steps from 0001 to the next free number. 0002 and 0003 are taken,
    // so the result is 0004.
    EXPECT_EQ(ProposedNewCamFile(settings), m_dir.Path("CAM0004.LBF"));
}

}  // namespace
}  // namespace ridgeline
