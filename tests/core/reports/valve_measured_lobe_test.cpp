// A lobe measured with the linear encoder on the valve, as a measuring session writes it (the
// header's flag stored as -1) and as it reads back: no cam data anywhere.

#include <gtest/gtest.h>

#include <array>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "reports/by_lobe_report.h"
#include "reports/cam_card_report.h"
#include "reports/lobe_figures.h"
#include "support/lobe_fixtures.h"
#include "support/report_test_support.h"
#include "support/scratch_dir.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

class ValveMeasuredLobe : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = m_dir.Path("VALVE.LBF");
        MeasurementSetup setup;
        setup.LinearOnValve = true;
        std::array<ValveTrainAdj, 2> valveTrains{};
        const CurveGrid raw = testing::GridOf(testing::CosineBump(0.45, 70));
        ContentsEntry entry;
        entry.ShaftNumber = 1;
        entry.LobeNumber = 1;
        entry.MeasuredCL = 54;
        entry.CamCenterLine = 108;
        entry.RockerRatio = 1;
        entry.RawOpenDeg = -70;
        entry.RawCloseDeg = 70;
        ASSERT_EQ(C2DataWrite(CamLobe{}, path, setup, valveTrains, raw, entry, kWriteCurrentVersion), 0);
        m_lobes.resize(1);
        ASSERT_EQ(C2DataRead(m_lobes[0], path, 1, 1, {}), 0);
    }

    std::string Build(int reportNo) const {
        const ReportSettings settings = DefaultReportSettings();
        const std::vector<bool> tagged{true};
        ReportInputs in{m_lobes, tagged, 1, settings, nullptr, false, report_test::kTestStamp};
        return ByLobeReport(in, reportNo, 1, {OutDevice::File, {}, ""}).Text;
    }

    testing::ScratchDir m_dir;
    std::vector<CamLobe> m_lobes;
};

TEST_F(ValveMeasuredLobe, HasNoCamData) {
    const CamLobe& lobe = m_lobes[0];
    ASSERT_NE(lobe.LinearLoc, 0);  // the flag as stored, whatever non-zero value that is
    EXPECT_TRUE(lobe.MeasuredOnValve());
    EXPECT_FALSE(CurveAvailable(&lobe, kCLift));
    EXPECT_TRUE(CurveAvailable(&lobe, kVLift));
    EXPECT_EQ(TimingCurveOf(lobe), kVLift);

    const std::string cam = Build(kReportCamByLobe);
    EXPECT_NE(cam.find("Valve Measurement -- No Cam Data"), std::string::npos) << cam;
    EXPECT_EQ(cam.find("PEAK CAM LIFT"), std::string::npos) << cam;
    EXPECT_NE(Build(kReportValveByLobe).find("--- PEAK VALVE LIFT ---"), std::string::npos);

    // Runout, lash and rocker ratio are blank in the lobe's description.
    const std::string line = Description(lobe, 4);
    std::string words;  // the line with every run of blanks made one blank
    for (char c : line)
        if (c != ' ' || words.empty() || words.back() != ' ') words += c;
    EXPECT_NE(words.find("RUNOUT LASH ROCKER RATIO C/L"), std::string::npos) << line;
}

TEST_F(ValveMeasuredLobe, CamCardLeavesCamLiftAndRockerRatioEmpty) {
    ReportSettings settings = DefaultReportSettings();
    settings.CamCardHeights[0] = 0.050f;
    const std::vector<bool> tagged{true};
    ReportInputs in{m_lobes, tagged, 1, settings, nullptr, false, report_test::kTestStamp};
    const std::string card = CamCardReport(in, 1, {OutDevice::Screen, {60, 80}, ""}).Output();
    // The intake's column of a row (the lobe is an intake).
    auto field = [&](const std::string& label) {
        for (const auto& line : report_test::SplitLines(card))
            if (line.starts_with(label)) return line.substr(26, 17);
        return std::string("(no row)");
    };
    EXPECT_EQ(field("          Rocker Ratio    "), std::string(17, ' ')) << card;
    EXPECT_EQ(field("         Peak Cam Lift    "), std::string(17, ' '));
    EXPECT_EQ(field("       Peak Valve Lift    ").substr(0, 7), "0.45000");
}

}  // namespace
}  // namespace ridgeline
