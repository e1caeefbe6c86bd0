// The grinding correction against a simulated grinder with an error model of its own: a form error
// that follows the commanded profile (wheel deflection with the profile's curvature and a lift
// scale error), an error fixed to the spindle angle (a periodic angular error of the work spindle,
// which shows as lift error in proportion to the flank's velocity), an index error turning the whole
// lobe, and measurement noise. Each round grinds lobes from a table, measures them, corrects the
// table and grinds again; the result is judged by the inspection of a noise-free grind.

#include "inspect/grind_correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "inspect/lobe_inspection.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::kPiExact;
using testing::PlainLobe;
using testing::Rad;

constexpr float kIntakeCenterline = 216;

// Smooth to its fifth derivative, so that every flank has a continuous acceleration.
double MasterLift(double deg) {
    const double x = std::remainder(deg, 360.0);
    if (std::abs(x) >= 80) return 0;
    const double c = (1 + std::cos(kPiExact * x / 80)) / 2;
    return 0.4 * c * c * c;
}

CamLobe Derived(CamLobe lobe) {
    DataCalc(lobe);
    return lobe;
}

CamLobe Master() {
    return Derived(PlainLobe(MasterLift, kIntakeCenterline));
}

struct Grinder {
    double Scale = 0.004;         // lift scale error
    double Deflection = -2.5;     // lift error per unit of the commanded second difference
    double SpindleWave1 = 0.05;   // degrees of angular error, order 1 of the spindle
    double SpindleWave3 = 0.025;  // degrees, order 3
    double IndexError = 0.3;      // cam degrees the whole lobe is turned by
    double Noise = 0.00005;       // inches, standard deviation of the measurement

    static Grinder NoiseOnly() {
        Grinder g;
        g.Scale = g.Deflection = g.SpindleWave1 = g.SpindleWave3 = 0;
        return g;
    }

    // The commanded table's raw lift at any raw angle, and its first and second differences.
    static double Periodic(const CamLobe& table, double deg) {
        const double b = std::floor(deg);
        const double t = deg - b;
        auto at = [&](double d) { return static_cast<double>(table.Raw().At(static_cast<int>(d))); };
        const double p0 = at(b - 1), p1 = at(b), p2 = at(b + 1), p3 = at(b + 2);
        return p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
    }

    // The lobe ground from `table`, measured at whole raw degrees (noise from `rng` when given).
    CamLobe Grind(const CamLobe& table, std::mt19937* rng) const {
        std::normal_distribution<double> noise(0, Noise);
        CamLobe lobe = PlainLobe([](double) { return 0.0; }, kIntakeCenterline);
        for (int r = kGridMin; r < kGridMax; ++r) {
            const double theta = r - IndexError;  // the commanded angle that lands at spindle angle r
            const double lift = Periodic(table, theta);
            const double velocity = (Periodic(table, theta + 1) - Periodic(table, theta - 1)) / 2;
            const double second = Periodic(table, theta + 1) - 2 * lift + Periodic(table, theta - 1);
            const double angular = SpindleWave1 * std::sin(Rad(r + 40)) + SpindleWave3 * std::sin(Rad(3 * r));
            double ground = lift * (1 + Scale) + Deflection * second - velocity * angular;
            if (rng != nullptr) ground += noise(*rng);
            lobe.Raw()[r] = static_cast<float>(ground);
        }
        lobe.Raw().CloseLoop();
        return Derived(lobe);
    }

    std::vector<CamLobe> Batch(const CamLobe& table, int count, std::mt19937& rng) const {
        std::vector<CamLobe> lobes;
        for (int i = 0; i < count; ++i) lobes.push_back(Grind(table, &rng));
        return lobes;
    }
};

// The largest lift error after the best-fit phase, as the inspection finds it.
double InspectedError(const CamLobe& lobe, const CamLobe& master) {
    InspectionMaster m(master);
    const InspectionResult r = InspectLobe(lobe, &m, DefaultToleranceBand());
    return std::max(std::abs(r.LiftErrorMax), std::abs(r.LiftErrorMin));
}

double InspectedPhase(const CamLobe& lobe, const CamLobe& master) {
    InspectionMaster m(master);
    return InspectLobe(lobe, &m, DefaultToleranceBand()).PhaseError;
}

double LargestSecondDifference(const CamLobe& lobe) {
    double m = 0;
    for (int k = kGridMin; k < kGridMax; ++k)
        m = std::max(m, std::abs(static_cast<double>(lobe.Raw().At(k + 1)) - 2.0 * lobe.Raw().At(k) +
                                 lobe.Raw().At(k - 1)));
    return m;
}

TEST(GrindCorrection, TwoRoundsTakeTheRepeatableErrorOut) {
    const CamLobe master = Master();
    const Grinder grinder;
    std::mt19937 rng(28);
    const double before = InspectedError(grinder.Grind(master, nullptr), master);
    ASSERT_GT(before, 0.0015) << "the simulated grinder should make a visible error";

    const GrindCorrection first = CorrectGrindingMaster(master, master, grinder.Batch(master, 8, rng));
    ASSERT_TRUE(first.Ok()) << first.Problem;
    EXPECT_TRUE(first.Refused.empty());
    EXPECT_EQ(first.Used, 8u);
    const double afterFirst = InspectedError(grinder.Grind(first.Corrected, nullptr), master);
    EXPECT_LE(afterFirst, before / 4) << "before " << before;
    // The prediction assumes the grinder repeats exactly; the form error moves with the table, so
    // the prediction is only near the outcome.
    EXPECT_LT(first.PredictedAfterMax, first.ErrorBeforeMax / 4);

    const GrindCorrection second =
        CorrectGrindingMaster(master, first.Corrected, grinder.Batch(first.Corrected, 8, rng));
    ASSERT_TRUE(second.Ok()) << second.Problem;
    const double afterSecond = InspectedError(grinder.Grind(second.Corrected, nullptr), master);
    EXPECT_LE(afterSecond, before / 10) << "before " << before << ", after one round " << afterFirst;

    // No spike in the acceleration the grinder is asked for.
    const double masterSecond = LargestSecondDifference(master);
    EXPECT_LE(LargestSecondDifference(first.Corrected), 1.15 * masterSecond);
    EXPECT_LE(LargestSecondDifference(second.Corrected), 1.15 * masterSecond);
    EXPECT_GT(first.Checks.AccelerationChangeMax, 0.0);
}

TEST(GrindCorrection, IndexErrorIsReportedAndNotBuiltIn) {
    const CamLobe master = Master();
    // An angular error of the spindle whose mean over the event is not zero turns the lobe just as
    // the index does, and no measurement tells the two apart; so the index is checked without it.
    for (double index : {0.3, -0.45}) {
        Grinder grinder;
        grinder.IndexError = index;
        grinder.SpindleWave1 = grinder.SpindleWave3 = 0;
        std::mt19937 rng(7);
        const GrindCorrection c = CorrectGrindingMaster(master, master, grinder.Batch(master, 8, rng));
        ASSERT_TRUE(c.Ok()) << c.Problem;
        // The grind lands `index` degrees after the commanded angle: the lobe lies after its master.
        EXPECT_NEAR(c.PhaseError, index, 0.02);
        EXPECT_NEAR(InspectedPhase(c.Corrected, master), 0, 0.005);
        EXPECT_EQ(c.Corrected.CamCenterLine, master.CamCenterLine);
    }
}

TEST(GrindCorrection, NoiseAloneGivesNoCorrectionToSpeakOf) {
    const CamLobe master = Master();
    const Grinder grinder = Grinder::NoiseOnly();
    for (int count : {4, 16}) {
        std::mt19937 rng(static_cast<unsigned>(count));
        const GrindCorrection c = CorrectGrindingMaster(master, master, grinder.Batch(master, count, rng));
        ASSERT_TRUE(c.Ok()) << c.Problem;
        const double standardError = grinder.Noise / std::sqrt(count);
        EXPECT_LT(c.CorrectionMax, 3 * standardError) << count << " lobes";
        EXPECT_NEAR(c.ScatterMax, 3.5 * grinder.Noise, 2.5 * grinder.Noise) << "scatter is the noise";
    }
}

TEST(GrindCorrection, BaseCircleAndRampFootAreLeftAlone) {
    const CamLobe master = Master();
    std::mt19937 rng(3);
    const GrindCorrection c = CorrectGrindingMaster(master, master, Grinder{}.Batch(master, 4, rng));
    ASSERT_TRUE(c.Ok()) << c.Problem;
    for (int k = kGridMin; k < kGridMax; ++k)
        if (MasterLift(k - 108) <= 0.0005) {  // raw angle 0 sits at grid angle 108
            EXPECT_EQ(c.Correction[static_cast<std::size_t>(k - kGridMin)], 0.0) << k;
            EXPECT_EQ(c.Corrected.Raw().At(k - 108), master.Raw().At(k - 108)) << k;
        }
}

TEST(GrindCorrection, GainScalesTheCorrection) {
    const CamLobe master = Master();
    std::mt19937 rng(11);
    const std::vector<CamLobe> batch = Grinder{}.Batch(master, 4, rng);
    GrindCorrectionOptions half;
    half.Gain = 0.5;
    const GrindCorrection full = CorrectGrindingMaster(master, master, batch);
    const GrindCorrection halved = CorrectGrindingMaster(master, master, batch, half);
    ASSERT_TRUE(full.Ok() && halved.Ok());
    for (std::size_t j = 0; j < full.Correction.size(); ++j)
        EXPECT_NEAR(halved.Correction[j], full.Correction[j] / 2, 1e-12);
}

// Lobes refused one by one: the rest still make the table.
TEST(GrindCorrection, UnfitLobesAreRefusedWithTheirReason) {
    const CamLobe master = Master();
    std::mt19937 rng(5);
    std::vector<CamLobe> batch = Grinder{}.Batch(master, 3, rng);
    CamLobe exhaust = batch[0];
    exhaust.LobeNumber = -1;
    CamLobe dented = batch[0];
    for (int r = -20; r <= -10; ++r) dented.Raw()[r] += 0.02f;
    dented = Derived(dented);
    CamLobe flat = Derived(PlainLobe([](double) { return 0.0; }, kIntakeCenterline));
    batch.push_back(exhaust);
    batch.push_back(dented);
    batch.push_back(flat);
    const GrindCorrection c = CorrectGrindingMaster(master, master, batch);
    ASSERT_TRUE(c.Ok()) << c.Problem;
    EXPECT_EQ(c.Used, 3u);
    ASSERT_EQ(c.Refused.size(), 3u);
    EXPECT_EQ(c.Refused[0].Index, 3u);
    EXPECT_NE(c.Refused[0].Reason.find("an exhaust lobe"), std::string::npos) << c.Refused[0].Reason;
    EXPECT_NE(c.Refused[1].Reason.find("above the sanity limit 0.0100 in"), std::string::npos)
        << c.Refused[1].Reason;
    EXPECT_NE(c.Refused[2].Reason.find("phase fit failed"), std::string::npos) << c.Refused[2].Reason;
}

TEST(GrindCorrection, RequestsThatMakeNoTable) {
    const CamLobe master = Master();
    std::mt19937 rng(9);
    const std::vector<CamLobe> batch = Grinder{}.Batch(master, 2, rng);
    CamLobe exhaust = batch[0];
    exhaust.LobeNumber = -3;
    CamLobe onValve = master;
    onValve.LinearLoc = -1;
    struct Case {
        const char* Name;
        std::vector<CamLobe> Measured;
        CamLobe Sent;
        double Gain;
        int MaxOrder;
        const char* Says;
    };
    const std::vector<Case> cases = {
        {"empty list", {}, master, 1.0, 30, "no measured lobes"},
        {"only another kind", {exhaust}, master, 1.0, 30, "every measured lobe was refused"},
        {"sent of another kind", batch, onValve, 1.0, 30, "measured on the valve"},
        {"gain zero", batch, master, 0.0, 30, "gain must lie above 0 and at most 1"},
        {"gain above one", batch, master, 1.5, 30, "gain must lie above 0 and at most 1"},
        {"gain negative", batch, master, -0.5, 30, "gain"},
        {"gain not a number", batch, master, std::nan(""), 30, "gain"},
        {"no orders", batch, master, 1.0, 0, "highest order"},
        {"orders beyond the analysis", batch, master, 1.0, 91, "highest order"},
    };
    for (const Case& c : cases) {
        GrindCorrectionOptions options;
        options.Gain = c.Gain;
        options.MaxOrder = c.MaxOrder;
        const GrindCorrection r = CorrectGrindingMaster(master, c.Sent, c.Measured, options);
        EXPECT_FALSE(r.Ok()) << c.Name;
        EXPECT_NE(r.Problem.find(c.Says), std::string::npos) << c.Name << ": " << r.Problem;
    }
}

}  // namespace
}  // namespace ridgeline
