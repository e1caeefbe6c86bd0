// Processing of a measuring run: the angle grid with its gap filling and bad-data checks, the lobe
// built from it, journal runout compensation, runout by method, and the raw data file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "lobe/measurement_helpers.h"
#include "measure/output/raw_data_writer.h"
#include "measure/processing/lobe_run.h"
#include "measure/processing/run_scan.h"
#include "support/session_test_support.h"

namespace ridgeline {
namespace {

struct Samples {
    std::vector<std::int32_t> idx;
    std::vector<double> lift;
    void Add(int i, double l) {
        idx.push_back(i);
        lift.push_back(l);
    }
};

ScanInput Input(const Samples& s, int n, bool card = false) {
    ScanInput in;
    in.AngleIdx = s.idx;
    in.Lift = s.lift;
    in.N = n;
    in.CountsPerRev = n;
    in.CounterCard = card;
    return in;
}

// One revolution forward from index `start`, lift = f(index).
template <class F>
Samples Revolution(int n, int start, F f, int step = 1) {
    Samples s;
    for (int k = 0; k <= n; k += step) s.Add((start + k) % n, f((start + k) % n));
    return s;
}

TEST(RunScan, GapOfTwoIsInterpolatedInThirds) {
    Samples s;
    for (int i : {0, 1, 2}) s.Add(i, 0.01);
    s.Add(5, 0.31);  // indexes 3 and 4 missing
    for (int i = 6; i < 400; ++i) s.Add(i, 0.01);
    const ScanResult r = ScanForMissing(Input(s, 400));
    EXPECT_EQ(r.BadData, 0);
    EXPECT_NEAR(r.BaseLift, 0.01, 1e-9);
    EXPECT_NEAR(r.Lift[4], 0.1, 1e-6) << "index 3, a third of the way";
    EXPECT_NEAR(r.Lift[5], 0.2, 1e-6) << "index 4, two thirds";
    EXPECT_NEAR(r.Lift[6], 0.3, 1e-6);
    EXPECT_EQ(r.ZeroIdx, 1);
}

TEST(RunScan, RepeatedIndexIsSkipped) {
    Samples s;
    for (int i = 0; i < 400; ++i) {
        s.Add(i, i * 1e-4);
        if (i == 10) s.Add(10, 0.5);  // a repeat with a wild lift
    }
    const ScanResult r = ScanForMissing(Input(s, 400));
    EXPECT_EQ(r.BadData, 0);
    EXPECT_NEAR(r.Lift[11], 10e-4, 1e-7);
    EXPECT_NEAR(r.Lift[12], 11e-4, 1e-7);
}

TEST(RunScan, BadDataBitsByFrontEnd) {
    struct Row {
        const char* what;
        Samples samples;
        bool card;
        bool usb;
        int bits;
    };
    auto flat = [](int) { return 0.0; };
    Samples short_ = Revolution(400, 0, flat);
    short_.idx.resize(300);
    short_.lift.resize(300);
    Samples gap60;
    for (int i = 0; i < 460; ++i)
        if (i < 100 || i > 160) gap60.Add(i % 400, 0);
    Samples manyGaps = Revolution(400, 0, flat, 3);  // every third index: gaps of 2 add up past 100
    // Repeats count toward the gap total; the next real gap finds it full.
    Samples repeats;
    for (int i = 0; i < 400; ++i) {
        if (i == 150) continue;
        repeats.Add(i, 0);
        if (i < 100) repeats.Add(i, 0);
    }
    const Row rows[] = {
        {"samples end early", short_, false, false, kBadInsufficientData},
        {"card goes on over a large gap", gap60, true, false, kBadLargeGap},
        {"board stops at a large gap", gap60, false, false, kBadLargeGap},
        {"box stops at a large gap", gap60, false, true, kBadLargeGap},
        {"numerous small gaps", manyGaps, false, false, kBadNumerousGaps},
        {"card: numerous small gaps", manyGaps, true, false, kBadNumerousGaps},
        {"a hundred repeats", repeats, false, false, kBadNumerousGaps},
    };
    for (const auto& r : rows) {
        ScanInput in = Input(r.samples, 400, r.card);
        const ScanResult res = r.usb ? ScanForMissingG(in) : ScanForMissing(in);
        EXPECT_EQ(res.BadData, r.bits) << r.what;
    }
}

TEST(RunScan, BadDataReasons) {
    EXPECT_EQ(BadDataReason(kBadLargeGap), "Large Gap in Data");
    EXPECT_EQ(BadDataReason(kBadNumerousGaps), "Numerous Gaps in Data");
    EXPECT_EQ(BadDataReason(kBadLargeGap | kBadNumerousGaps), "Large Gap and Numerous Gaps in Data");
    EXPECT_EQ(BadDataReason(0), "");
}

TEST(RunScan, ReverseRotationFillsFromTheTopAndWrapsTheIndex) {
    const int n = 400;
    Samples s;
    for (int k = 0; k <= n; ++k) {
        const int i = ((100 - k) % n + n) % n;
        s.Add(i, i * 1e-4);
    }
    const ScanResult r = ScanForMissing(Input(s, n));
    EXPECT_TRUE(r.Reverse);
    EXPECT_EQ(r.BadData, 0);
    EXPECT_EQ(r.ZeroIdx, 300);
    // Entries stand for increasing rotary indexes whatever the direction.
    for (int e = 1; e <= n; ++e) {
        const int index = ((e - r.ZeroIdx) % n + n) % n;
        ASSERT_NEAR(r.Lift[e], index * 1e-4, 1e-6) << e;
    }
}

// A gap that spans rotary index 0 is a gap like any other: filled by interpolation, in either
// direction. (It used to be taken for a step back, and every sample after it was passed over
// until the run ran out: "Insufficient Data".)
TEST(RunScan, AGapAcrossIndexZeroIsFilledLikeAnyOther) {
    const int n = 400;
    const auto lift = [n](int i) { return 0.1 + 0.01 * std::sin(2 * std::numbers::pi * i / n); };
    struct Case {
        int start, gapFrom, gapTo;  // indexes gapFrom..gapTo (wrapped) are missing
        bool reverse;
    };
    for (const Case c : {Case{300, 393, 7, false}, Case{300, 120, 134, false}, Case{100, 393, 7, true},
                         Case{100, 40, 54, true}}) {
        Samples s;
        for (int k = 0; k <= n + 1; ++k) {
            const int i = ((c.reverse ? c.start - k : c.start + k) % n + n) % n;
            const bool missing =
                c.gapFrom <= c.gapTo ? (i >= c.gapFrom && i <= c.gapTo) : (i >= c.gapFrom || i <= c.gapTo);
            if (!missing) s.Add(i, lift(i));
        }
        const ScanResult r = ScanForMissing(Input(s, n, true));
        EXPECT_EQ(r.BadData & kBadInsufficientData, 0) << "gap from " << c.gapFrom;
        EXPECT_EQ(r.Reverse, c.reverse);
        // The lift is a slow sine: a straight line over 15 missing indexes stays within 1e-4.
        for (int e = 1; e <= n; ++e) {
            const int index = ((e - r.ZeroIdx) % n + n) % n;
            ASSERT_NEAR(r.Lift[e] + r.BaseLift, lift(index), 1e-4) << "gap from " << c.gapFrom << ", entry " << e;
        }
    }
}

TEST(RunScan, ReverseLinearMotionTakesTheHighestReadingAsZeroLift) {
    Samples s = Revolution(400, 0, [](int i) { return -0.3 * std::sin(i * std::numbers::pi / 400); });
    ScanInput in = Input(s, 400);
    in.ReverseLinear = true;
    const ScanResult r = ScanForMissing(in);
    EXPECT_NEAR(r.BaseLift, 0, 1e-9);
    EXPECT_NEAR(r.Lift[201], 0.3, 1e-6);
}

TEST(RunScan, BoxWalkWrapsAcrossTheZero) {
    Samples s = Revolution(400, 350, [](int) { return 0.0; });
    const ScanResult r = ScanForMissingG(Input(s, 400));
    EXPECT_EQ(r.BadData, 0);
    EXPECT_EQ(r.ZeroIdx, 51);
}

// A FixedLift with a symmetric lobe centred at entry `centre` (fractional) and k samples a degree.
ScanResult LobeScan(int n, double centre, double peak = 0.3, double halfWidthDeg = 100) {
    ScanResult r;
    r.Lift = FixedLift(n);
    const int k = n / 360;
    const auto lift = testing::CosineBump(peak, halfWidthDeg);
    for (int e = 1; e <= n; ++e) r.Lift[e] = static_cast<float>(lift((e - centre) / k));
    r.ZeroIdx = 1;
    return r;
}

LobeRunInput LobeInput(const MeasurementSetup& setup, int slot) {
    LobeRunInput in;
    in.Setup = &setup;
    in.Slot = slot;
    return in;
}

TEST(LobeRun, CentreTableAndStartCheck) {
    const MeasurementSetup setup = test::EngineSetup();
    struct Row {
        double centre;  // entry
        double measuredCl;
        bool warning;
    } rows[] = {
        {1801, 180, false},   // nose half a turn from the start
        {1401, 140, false},
        {1802.5, -179.85, false},
        {601, 60, true},       // the opening flank began before the first sample
    };
    for (const auto& row : rows) {
        ScanResult scan = LobeScan(3600, row.centre);
        const LobeRunResult r = BuildLobeRun(scan, LobeInput(setup, 6));  // F1: no angle to add
        EXPECT_NEAR(r.Centre, row.centre, 0.02) << row.centre;
        EXPECT_NEAR(std::remainder(r.MeasuredCL - row.measuredCl, 360.0), 0, 0.006) << row.centre;
        EXPECT_EQ(r.StartWarning, row.warning) << row.centre;
        EXPECT_NEAR(r.OLFShift, (r.CentreEntry - r.Centre) / 10, 1e-6);
        EXPECT_NEAR(r.LiftTable[0], 0.3, 1e-3);
        EXPECT_NEAR(r.RawOpenDeg, -100, 1);
        EXPECT_NEAR(r.RawCloseDeg, 100, 1);
    }
}

TEST(LobeRun, RunoutByMethod) {
    const MeasurementSetup setup = test::EngineSetup();
    struct Row {
        int method;
        float expected;
    } rows[] = {{0, 0.0012f}, {1, 0.0024f}};
    for (const auto& row : rows) {
        ScanResult scan = LobeScan(3600, 1801);
        for (int e = 1; e <= 100; ++e) scan.Lift[e] = 0.0024f * static_cast<float>(std::sin(e * std::numbers::pi / 100));
        LobeRunInput in = LobeInput(setup, 2);
        in.RunoutMethod = row.method;
        EXPECT_FLOAT_EQ(BuildLobeRun(scan, in).BCRunout, row.expected) << row.method;
    }
    // Method 2 takes the lift at compression TDC: cam angle 180 from the rotary zero, here 40
    // degrees after a centerline at 140.
    ScanResult scan = LobeScan(3600, 1401, 0.3, 30);
    scan.Lift[1801] = 0.0007f;
    LobeRunInput in = LobeInput(setup, 6);
    in.RunoutMethod = 2;
    EXPECT_FLOAT_EQ(BuildLobeRun(scan, in).BCRunout, 0.0007f);
}

TEST(LobeRun, JournalRunoutWeightedByDistance) {
    // Journal slots 1 and 9 around the lobe in slot 3: d = 2 / 8, so 0.75 of the first journal's
    // runout and 0.25 of the second's.
    ShaftDef shaft;
    shaft.Slot(1) = MakeLobeSlot(SlotKind::Journal, 1);
    for (int j = 2; j <= 8; ++j) shaft.Slot(j) = MakeLobeSlot(SlotKind::Intake, 1);
    shaft.Slot(9) = MakeLobeSlot(SlotKind::Journal, 2);
    const int n = 360;
    auto wave = [&](double amp, double phase) {
        ScanResult j;
        j.Lift = FixedLift(n);
        for (int e = 1; e <= n; ++e) j.Lift[e] = static_cast<float>(amp * (1 + std::cos((e - phase) * std::numbers::pi / 180)));
        j.ZeroIdx = 1;
        return j;
    };
    JournalRunout journals;
    journals.Reset(2);
    journals.Store(1, wave(0.001, 0).Lift, 0);
    ScanResult lobe = wave(0.004, 90);
    const ScanResult before = lobe;
    CompensateJournalRunout(lobe, shaft, 3, journals);
    EXPECT_EQ(lobe.Lift[10], before.Lift[10]) << "the later journal is not measured yet";
    journals.Store(2, wave(0.002, 180).Lift, 0);
    CompensateJournalRunout(lobe, shaft, 3, journals);
    std::vector<double> expected(n + 1);
    double lowest = 1e9;
    for (int e = 1; e <= n; ++e) {
        const int f = WrapIndex(e - lobe.ZeroIdx, n);
        expected[e] = before.Lift[e] - (0.75 * journals.Profile(1)[f - 1] + 0.25 * journals.Profile(2)[f - 1]);
        lowest = std::min(lowest, expected[e]);
    }
    for (int e = 1; e <= n; ++e) ASSERT_NEAR(lobe.Lift[e], expected[e] - lowest, 1e-7) << e;
}

// A journal turning eccentric by e reads 2 e total indicator reading; the read-out names the
// journals measured so far, in the unit of the display.
TEST(LobeRun, JournalTirReadOut) {
    const int n = 360;
    auto eccentric = [&](double e) {
        FixedLift lift(n);
        for (int k = 1; k <= n; ++k) lift[k] = static_cast<float>(0.5 + e * std::cos(k * std::numbers::pi / 180));
        return lift;
    };
    JournalRunout journals;
    journals.Reset(3);
    EXPECT_EQ(JournalTirText(journals, false), "");
    journals.Store(1, eccentric(0.0006), 0);
    journals.Store(3, eccentric(0.0025), 0);
    EXPECT_NEAR(*journals.Tir(1), 0.0012, 1e-6);
    EXPECT_FALSE(journals.Tir(2));
    EXPECT_EQ(JournalTirText(journals, false), "Journal runout (TIR, in): J1 0.0012  J3 0.0050");
    EXPECT_EQ(JournalTirText(journals, true), "Journal runout (TIR, mm): J1 0.030  J3 0.127");
}

TEST(LobeRun, KeywayAngleToTheNearest200th) {
    ScanResult scan = LobeScan(3600, 1001.03, 0.1, 10);
    EXPECT_FLOAT_EQ(KeywayAngle(scan, 3, kDefaultCustomCenterlineValues), 100.005f);
}

// The program gives raw data files a folder of their own; without one they lie beside the lobe file.
TEST(RawData, FilesGoToTheirOwnFolderWhenGivenOne) {
    RawOutputSettings s;
    EXPECT_EQ(RawDataBaseName(s, "/data/LBF/MEASURED.LBF"), "/data/LBF/MEASURED");
    s.Folder = "/data/Raw/";
    EXPECT_EQ(RawDataBaseName(s, "/data/LBF/MEASURED.LBF"), "/data/Raw/MEASURED");
    s.Folder = "/data/Raw";
    EXPECT_EQ(RawDataBaseName(s, "C:\\SHOP\\CAM.LBF"), "/data/Raw/CAM");
}

TEST(RawData, FormatsAndStart) {
    FixedLift lift(360);
    for (int e = 1; e <= 360; ++e) lift[e] = static_cast<float>(e) / 1024;
    lift[1] = 0.25f;
    RawRun run{&lift, 181, 1, 0.5, false};
    RawOutputSettings s;
    s.CenterLobe = false;
    s.Format = 5;
    std::string text = RawDataText(s, false, "Intake 1", run);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "Ridgeline raw data file for Intake 1.  Data includes no linear offset.");
    EXPECT_NE(text.find("\r\nZ0.50000A0.000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nZ0.00391A1.000\r\n"), std::string::npos);

    s.Format = 9;  // unknown: the plain column
    s.CenterLobe = true;
    text = RawDataText(s, false, "Intake 1", run);
    EXPECT_NE(text.find("\r\n  0.17675781\r\n"), std::string::npos) << "the listing starts at the centred entry";
    EXPECT_EQ(EffectiveRawFormat(9), 0);

    s.UseRawLinear = true;
    run.ReverseLinear = true;
    text = RawDataText(s, true, "Exhaust 2B", run);
    EXPECT_NE(text.find("no adjustment to raw linear readings."), std::string::npos);
    EXPECT_NE(text.find("\r\n   8.21035\r\n"), std::string::npos) << "(0.5 - 181 / 1024) x 25.4 in mm";

    s.UseRawLinear = false;
    s.Offset = 0.125;
    EXPECT_NE(RawDataText(s, false, "I", run).find("Data includes 00.1250 inch linear offset."), std::string::npos);
    EXPECT_EQ(RawLobeName(true, 2, 2), "Exhaust 2B");
    EXPECT_EQ(RawLobeName(false, 1, 0), "Intake 1");
}

}  // namespace
}  // namespace ridgeline
