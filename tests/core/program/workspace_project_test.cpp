/*
 * Round-trips a Workspace through a project file. WorkspaceProjectLobes adapts a workspace for
 * ProjectFileRw, which writes the project when its second argument is false and reads it into a
 * fresh workspace when true. The fixture writes four lobes of shaft 1 into one CAM.LBF. The tests
 * compare the lobe lists the writer and reader report, then check mates, the reference lobe, tags
 * and a Spintron CSV column.
 */
#include "program/workspace_project.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/spintron_import.h"
#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"
#include "storage/project_settings.h"
#include "support/scratch_dir.h"
#include "support/scripted_ui.h"
#include "util/file_io.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

using QuietUi = testing::ScriptedUi;

class WorkspaceProject : public ::testing::Test {
protected:
    void SetUp() override {
        lbf = (dir / "CAM.LBF").string();
        for (int number : {1, -1, 2, -2}) {
            CamLobe l;
            l.ShaftNumber = 1;
            l.LobeNumber = static_cast<std::int16_t>(number);
            l.MeasuredCL = number > 0 ? 53.0f : -57.0f;
            l.CamCenterLine = 2 * l.MeasuredCL;
            l.RockerRatio = 1.5f;
            // Colours differ per lobe: number + 3 gives 4, 2, 5 and 1 for lobes 1, -1, 2 and -2.
            l.PlotColor = 0x102030 * (number + 3);
            // Lift falls as 0.3 - 0.0001k² and is clamped at zero, e.g. 0.05 at k = 50 and 0 from
            // |k| = 55 outward.
            for (int k = -180; k <= 180; ++k) l.Raw()[k] = std::max(0.0f, 0.3f - 0.0001f * k * k);
            ASSERT_EQ(C2DataWrite(l, lbf), 0);
        }
    }

    testing::ScratchDir scratch;
    const std::filesystem::path dir = scratch.Root();
    std::string lbf;
};

TEST_F(WorkspaceProject, WrittenAndReadBackGivesTheSameWorkspace) {
    Workspace ws;
    for (int number : {1, -1, 2, -2}) ASSERT_EQ(ws.LoadLBFFile(lbf, 1, number), 0);
    // Rows end up paired 1-2 and 3-4, as the mate check shows.
    ws.SetMates(1, 4, true);
    ws.Row(3).Tagged = false;
    ws.SetRefLobe(2);
    std::vector<int> mates;
    for (const auto& l : ws.Lobes()) mates.push_back(l.Mate);
    EXPECT_EQ(mates, (std::vector<int>{2, 1, 4, 3}));

    ProjectSettings settings;
    ProjectFileOptions options;
    options.DataRoot = dir.string() + "/";
    QuietUi ui;
    std::string prj = (dir / "TEST.PRJ").string();
    WorkspaceProjectLobes writer(ws);
    ASSERT_TRUE(ProjectFileRw(prj, false, false, settings, writer, ui, options));

    Workspace back;
    WorkspaceProjectLobes reader(back);
    ProjectSettings read;
    ASSERT_TRUE(ProjectFileRw(prj, true, false, read, reader, ui, options));
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(writer.ProjectLobes(), reader.ProjectLobes());
    EXPECT_EQ(back.Reference(), 2);
    EXPECT_FALSE(back.Row(3).Tagged);

    // A lobe that no longer opens drops out; its mate loses the pairing, later mates move down.
    ASSERT_EQ(C2DeleteLobe(lbf, 1, -1), 0);
    Workspace again;
    WorkspaceProjectLobes reader2(again);
    ASSERT_TRUE(ProjectFileRw(prj, true, false, read, reader2, ui, options));
    ASSERT_EQ(again.Count(), 3);
    mates.clear();
    for (const auto& l : again.Lobes()) mates.push_back(l.Mate);
    EXPECT_EQ(mates, (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(again.Reference(), 1);  // the reference lobe itself failed: the first lobe takes over
}

// A Spintron column in a project (the reference, between two lobe data file lobes) reopens as
// the same lobe, still the reference, and is written back.
TEST_F(WorkspaceProject, ASpintronColumnReopensAsTheReference) {
    const std::string csv = (dir / "RUN.CSV").string();
    {
        std::string text = "Bench run\r\nDegree,4000,6500,\r\n";
        for (int crank = 0; crank <= 720; crank += 2) {
            // The 4000 column peaks at 400000 at crank 220 and falls 8000 per step of crank/2, so
            // crank 200 gives 320000, written zero-padded as 0.320000; the 6500 column stays 0.1.
            const int micro = std::max(0, 400000 - std::abs(crank / 2 - 110) * 8000);
            text += std::to_string(crank) + ",0." + std::string(6 - std::to_string(micro).size(), '0') +
                    std::to_string(micro) + ",0.1,\r\n";
        }
        ASSERT_TRUE(WriteFileAtomically(csv, text));
    }
    Workspace ws;
    ASSERT_EQ(ws.LoadLBFFile(lbf, 1, 1), 0);
    // The column lands in row 2, between the two lobe file lobes, and is named from the file stem
    // and column, RUN - 4000 RPM.
    ASSERT_TRUE(AddSpintronColumn(ws, csv, "4000 RPM", ws.Settings()));
    ASSERT_EQ(ws.LoadLBFFile(lbf, 1, -1), 0);
    ws.SetRefLobe(2);

    ProjectSettings settings;
    ProjectFileOptions options;
    options.DataRoot = dir.string() + "/";
    QuietUi ui;
    const std::string prj = (dir / "CSV.PRJ").string();
    WorkspaceProjectLobes writer(ws);
    ASSERT_TRUE(ProjectFileRw(prj, false, false, settings, writer, ui, options));

    Workspace back;
    WorkspaceProjectLobes reader(back);
    ASSERT_TRUE(ProjectFileRw(prj, true, false, settings, reader, ui, options));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_TRUE(back.Lobe(2).IsCsvLobe());
    EXPECT_EQ(back.Lobe(2).Rpm, 4000);
    EXPECT_EQ(back.Row(2).DisplayName, "RUN - 4000 RPM");
    EXPECT_EQ(back.Lobe(2).Raw(), ws.Lobe(2).Raw());
    EXPECT_EQ(back.Reference(), 2);
    // The same entries, plot colours aside (a reopened column takes the next colour of the cycle).
    ProjectLobeList read = reader.ProjectLobes(), written = writer.ProjectLobes();
    for (auto* list : {&read, &written})
        for (auto& e : *list) e.Color = 0;
    EXPECT_EQ(read, written);
}

}  // namespace
}  // namespace ridgeline
