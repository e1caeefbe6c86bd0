/*
 * Checks ExportLobes, which asks the scripted file dialog for a destination for the chosen
 * workspace lobes, writes the export and returns how many files it wrote. The fixture holds an
 * intake lobe with centerline 106 and an exhaust with -110 from CAM.LBF; the dialog records each
 * title and start path and answers from its list, where nullopt plays Cancel. For Doctor Doctor
 * the chosen lobes decide between an exhaust-only file and a combined one; per-lobe kinds ask once
 * for each lobe.
 */
#include "convert/lobe_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/report_test_support.h"
#include "workspace/workspace.h"
#include "support/scratch_dir.h"
#include "support/scripted_file_dialog.h"

namespace ridgeline {
namespace {

using report_test::MakeLobe;
using report_test::SampleLobe;

// Binary read keeps CR LF pairs, so line counts and prefixes see the bytes as written.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LobeExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SampleLobe intake;
        intake.file = "CAM.LBF";
        intake.camCenterLine = 106;
        SampleLobe exhaust = intake;
        exhaust.lobeNumber = -1;
        exhaust.camCenterLine = -110;
        ws.AddLobe(MakeLobe(intake));
        ws.AddLobe(MakeLobe(exhaust));
    }

    testing::ScratchDir scratch;
    const std::filesystem::path root = scratch.Root();
    Workspace ws;
    ProjectSettings settings;
    report_test::RecordingUi ui;
    testing::ScriptedFileDialog dialog;
};

TEST_F(LobeExportsTest, DoctorDoctorKindFollowsTheChosenLobes) {
    settings.Paths.DrDrPath = root.string();
    const std::string exc = (root / "out.exc").string();
    // Only the exhaust (index 2) chosen gives an EXC file; the start path is DrDrPath joined with
    // "*.EXC".
    EXPECT_EQ(ExportLobes(LobeExportKind::DrDr, ws, {2}, settings, dialog.Answering({exc}), ui), 1);
    EXPECT_EQ(dialog.titles.back(), "Export Lobe as Doctor Doctor File|EXC");
    EXPECT_EQ(dialog.starts.back(), root.string() + "/*.EXC");
    EXPECT_EQ(ReadText(exc).substr(0, 7), "  \"EXC\"");

    const std::string c1 = (root / "both.c1").string();
    // Both lobes, in either order, give one C1 file, and DrDrPath becomes the chosen file's folder
    // with a trailing slash.
    EXPECT_EQ(ExportLobes(LobeExportKind::DrDr, ws, {2, 1}, settings, dialog.Answering({c1}), ui), 1);
    EXPECT_EQ(dialog.titles.back(), "Export Lobe as Doctor Doctor File|C1");
    EXPECT_EQ(ReadText(c1).substr(0, 6), "  \"C1\"");
    EXPECT_EQ(settings.Paths.DrDrPath, root.string() + "/");

    // Nothing tagged, or Cancel: nothing written.
    EXPECT_EQ(ExportLobes(LobeExportKind::DrDr, ws, {}, settings, dialog.Answering({}), ui), 0);
    EXPECT_EQ(ExportLobes(LobeExportKind::DrDr, ws, {1}, settings, dialog.Answering({std::nullopt}), ui), 0);
}

TEST_F(LobeExportsTest, PerLobeExportsAskOnceForEachLobe) {
    const std::string first = (root / "first.s96").string();
    // The second lobe's dialog is cancelled, so only the first S96 file is written, while two
    // titles show both lobes were asked.
    EXPECT_EQ(
        ExportLobes(LobeExportKind::S96, ws, {1, 2}, settings, dialog.Answering({first, std::nullopt}), ui),
        1);
    EXPECT_EQ(dialog.titles.size(), 2u);
    const std::string s96 = ReadText(first);
    // 396 lines: 360 lift lines plus 36 that repeat the first ones.
    EXPECT_EQ(std::count(s96.begin(), s96.end(), '\n'), 396);

    settings.Paths.FourStHeadPath = root.string();
    const std::string mvl = (root / "v.mvl").string();
    EXPECT_EQ(ExportLobes(LobeExportKind::ValveMotion, ws, {1}, settings, dialog.Answering({mvl}), ui), 1);
    // The proposed name starts from the lobe's file name, CAM.
    EXPECT_NE(dialog.starts.back().find("CAM-"), std::string::npos);
    EXPECT_EQ(dialog.titles.back(), "Export Lobe as 4stHEAD Valve Motion File|mvl");
    EXPECT_FALSE(ReadText(mvl).empty());
}

}  // namespace
}  // namespace ridgeline
