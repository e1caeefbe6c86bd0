// The measuring session end to end on the simulated stand: zeroing, measuring slots, what is
// stored in the lobe data file and loaded into the workspace.
#include <gtest/gtest.h>

#include <fstream>

#include "measure/processing/lobe_run.h"
#include "measure/session/session_messages.h"
#include "support/session_test_support.h"
#include "storage/lobe_data_file.h"

namespace ridgeline {
namespace {

using test::Harness;

struct FrontCase {
    FrontEnd front;
    const char* name;
};

class SessionEndToEnd : public ::testing::TestWithParam<FrontCase> {};

TEST_P(SessionEndToEnd, MeasuresEverySlotOfAnEngineShaft) {
    const MeasurementSetup setup = test::EngineSetup();
    const auto mounts = test::EngineMounts();
    Harness h(setup, test::MountedCamshaft(setup, mounts, 12.5), GetParam().front);
    h.Zero();
    for (int slot : {1, 2, 3, 4, 5, 6, 7}) {
        const ProcessOutcome out = h.Measure(slot);
        ASSERT_TRUE(out.Good) << "slot " << slot << (h.ui.messages.empty() ? "" : ": " + h.ui.messages.back());
        EXPECT_TRUE(h.session->Setup().Shaft(1).Slot(slot).Measured);
    }
    EXPECT_TRUE(h.ui.messages.empty()) << h.ui.messages.front();
    // Every front end samples each count at its own angle, so the centerline found between the
    // counts comes within a hundredth of a degree.
    constexpr double kCenterlineTolerance = 0.01;
    const double resolution = 0.1 / h.rig.Device().State().Scale.F;
    for (const auto& m : mounts) {
        const int number = SlotLobeNumber(setup.Shaft(1).Slot(m.slot));
        const CamLobe* lobe = h.Loaded(number);
        ASSERT_NE(lobe, nullptr) << number;
        EXPECT_NEAR(lobe->MeasuredCL, m.measuredCl, kCenterlineTolerance) << number;
        EXPECT_LT(test::WorstLiftError(*lobe, test::Symmetric(m.peak, m.halfWidth)), 2e-4) << number;
        EXPECT_EQ(lobe->BCRunout, 0.0f);
    }
    EXPECT_NE(h.Loaded(203), nullptr);
    EXPECT_NE(h.Loaded(-203), nullptr);
    EXPECT_NE(h.Loaded(2001), nullptr);
    // Lash and rocker ratio of valve b: intake entry 2, exhaust entry 3.
    EXPECT_FLOAT_EQ(h.Loaded(203)->Lash, 0.014f);
    EXPECT_FLOAT_EQ(h.Loaded(-203)->RockerRatio, 1.8f);

    LbfImage head;
    ASSERT_EQ(C2HeadRead(h.file, head), kLbfOk);
    EXPECT_NEAR(head.Header.PerShaft[0], 12.5, resolution) << "the keyway angle";
    h.session->Close();
    EXPECT_TRUE(C2FileIsChangeable(h.file)) << "closing ends the file's measuring session";
}

// The card has no direction check: a shaft its motor turns backwards is measured as well, and
// must give the same centerlines (a sample taken half a count early would put the two runs a
// whole count apart).
TEST(SessionCard, EitherDirectionGivesTheSameCenterlines) {
    const MeasurementSetup setup = test::EngineSetup();
    const auto mounts = test::EngineMounts();
    for (bool reverse : {false, true}) {
        Harness h(setup, test::MountedCamshaft(setup, mounts), FrontEnd::CounterCard, {.Reverse = reverse});
        h.Zero();
        for (const auto& m : mounts) {
            ASSERT_TRUE(h.Measure(m.slot).Good) << m.slot;
            const CamLobe* lobe = h.Loaded(SlotLobeNumber(setup.Shaft(1).Slot(m.slot)));
            ASSERT_NE(lobe, nullptr);
            EXPECT_NEAR(lobe->MeasuredCL, m.measuredCl, 0.005) << "slot " << m.slot << (reverse ? " reversed" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fronts, SessionEndToEnd,
                         ::testing::Values(FrontCase{FrontEnd::CounterCard, "Card"},
                                           FrontCase{FrontEnd::SerialBoard, "Serial"},
                                           FrontCase{FrontEnd::UsbBox, "Usb"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(SessionJournals, RunoutOfTheJournalsIsTakenOffTheLobesBetweenThem) {
    // The whole shaft sits 0.002 inch off its axis: every round part runs out by 0.004 T.I.R.
    const MeasurementSetup setup = test::EngineSetup();
    VirtualCamshaft shaft = test::MountedCamshaft(setup, test::EngineMounts());
    for (int slot = 1; slot <= 7; ++slot) {
        shaft.Slot(1, slot).Eccentricity = 0.002;
        shaft.Slot(1, slot).EccentricityPhase = 30;
    }
    test::Harness h(setup, std::move(shaft), FrontEnd::CounterCard);
    h.Zero();
    ASSERT_TRUE(h.Measure(6).Good);  // F1 after journal 4, before journal 7: neither measured yet
    EXPECT_GT(h.Loaded(2001)->BCRunout, 0.0005) << "the base circle rises";
    for (int slot : {1, 4, 2}) ASSERT_TRUE(h.Measure(slot).Good);
    EXPECT_NEAR(h.Loaded(203)->BCRunout, 0, 0.0002) << "journals 1 and 4 measured: compensated";
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(SessionRawData, EveryStoredLobeWritesItsFile) {
    const MeasurementSetup setup = test::EngineSetup();
    SessionSettings settings;
    settings.Measure.Raw = RawOutputSettings{.Enabled = true, .CenterLobe = true, .Offset = 0, .Format = 1};
    test::Harness h(setup, test::MountedCamshaft(setup, test::EngineMounts()), FrontEnd::UsbBox, {}, {}, settings);
    h.Zero();
    ASSERT_TRUE(h.Measure(3).Good);
    const auto path = h.dir / "TESTExhaust 3B.TXT";
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3601u);
    EXPECT_EQ(lines[0], "Ridgeline raw data file for Exhaust 3B.  Data includes no linear offset.\r");
    EXPECT_EQ(lines[1].substr(0, 1), "X");
    EXPECT_NE(lines[1801].find("A180.000"), std::string::npos);
    EXPECT_NEAR(std::stod(lines[1801].substr(1)), 0.25, 2e-4) << "the nose in the middle line";
}

}  // namespace
}  // namespace ridgeline
