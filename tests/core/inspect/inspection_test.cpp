// Inspection of a lobe against a master, checked against lobes built from closed forms: a known
// wave added to the master, the master turned by a known angle, a known local bump, and one disc
// cam seen by two followers.

#include "inspect/lobe_inspection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "support/lobe_fixtures.h"
#include "inspect/master_follower.h"
#include "inspect/open_lobes_inspection.h"
#include "lobe/data_calc.h"

namespace ridgeline {
namespace {

using testing::kPiExact;
using testing::PlainLobe;
using testing::Rad;

constexpr float kIntakeCenterline = 216;  // crank degrees: the nose sits at cam grid angle 108

// A lobe smooth to its fifth derivative, so that the spline the fit slides is exact to float
// precision: peak * ((1 + cos) / 2)^3 over +-halfWidth about `centre`, and `floor` everywhere. The
// floor keeps the base circle off zero, where C LIFT is clipped and a wave would lose its troughs.
std::function<double(double)> SmoothLobe(double centre = 0, double peak = 0.4, double halfWidth = 80,
                                         double floor = 0.001) {
    return [=](double deg) {
        const double x = std::remainder(deg - centre, 360.0);
        if (std::abs(x) >= halfWidth) return floor;
        const double c = (1 + std::cos(kPiExact * x / halfWidth)) / 2;
        return floor + peak * c * c * c;
    };
}

CamLobe Derived(const std::function<double(double)>& lift, double followerRadius = -0.375) {
    CamLobe lobe = PlainLobe(lift, kIntakeCenterline);
    lobe.MeasurementFollowerRadius = followerRadius;
    DataCalc(lobe);
    return lobe;
}

double LargestAbs(const CurveGrid& c) {
    double m = 0;
    for (int k = kGridMin; k < kGridMax; ++k) m = std::max(m, std::abs(static_cast<double>(c[k])));
    return m;
}

// One zone over the whole lobe.
ToleranceBand FlatBand(double limit) {
    ToleranceBand band;
    band.Zones = {{ZoneKind::LiftPercent, 0, 100, limit, -limit}};
    return band;
}

TEST(InspectionHarmonics, WaveOfOrderTwelveStandsAlone) {
    // Raw angle k sits at cam grid angle k + 108, so the wave's phase on the grid is known too.
    const double amplitude = 0.0003, phase = 35;
    const auto master = SmoothLobe();
    const auto wavy = [&](double deg) { return master(deg) + amplitude * std::cos(Rad(12 * deg + phase)); };
    InspectionMaster m(Derived(master));
    const InspectionResult r = InspectLobe(Derived(wavy), &m, DefaultToleranceBand());
    ASSERT_EQ(r.Verdict, InspectionVerdict::Pass) << r.Failed;
    EXPECT_NEAR(r.PhaseError, 0, 1e-4);
    ASSERT_EQ(r.Harmonics.size(), 90u);
    for (const Harmonic& h : r.Harmonics) {
        if (h.Order == 12) {
            EXPECT_NEAR(h.Amplitude, amplitude, 0.02 * amplitude);
            // cos(12 (g - 108) + 35) = cos(12 g + 35 - 1296): phase 35 - 1296 + 1440 = 179.
            EXPECT_NEAR(h.Phase, 179, 0.5);
        } else {
            EXPECT_LT(h.Amplitude, 1e-6) << "order " << h.Order;
        }
    }
    EXPECT_EQ(DominantOrders(r.Harmonics, 10).front().Order, 12);
}

TEST(InspectionHarmonics, ClosedFormSpectrum) {
    // Three waves and an offset; the transform must give each back, the offset nowhere.
    CurveGrid c;
    for (int k = kGridMin; k <= kGridMax; ++k)
        c[k] = static_cast<float>(0.01 + 0.002 * std::cos(Rad(k + 40)) + 0.0005 * std::cos(Rad(3 * k - 120)) +
                                  0.0001 * std::cos(Rad(90 * k)));
    const auto s = HarmonicsOf(c);
    struct Expect {
        int order;
        double amplitude, phase;
    } expect[] = {{1, 0.002, 40}, {3, 0.0005, -120}, {90, 0.0001, 0}};
    for (const Expect& e : expect) {
        SCOPED_TRACE(e.order);
        EXPECT_NEAR(s[static_cast<std::size_t>(e.order - 1)].Amplitude, e.amplitude, 1e-8);
        EXPECT_NEAR(s[static_cast<std::size_t>(e.order - 1)].Phase, e.phase, 0.01);
    }
    EXPECT_LT(s[1].Amplitude, 1e-8);
    const auto top = DominantOrders(s, 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].Order, 1);
    EXPECT_EQ(top[1].Order, 3);
}

TEST(InspectionPhase, MasterTurnedHalfADegree) {
    InspectionMaster m(Derived(SmoothLobe(0)));
    ToleranceBand band = DefaultToleranceBand();
    band.PhaseLimit = 1;
    // The lobe's nose half a degree later than the master's.
    const InspectionResult late = InspectLobe(Derived(SmoothLobe(0.5)), &m, band);
    EXPECT_NEAR(late.PhaseError, 0.5, 1e-4);
    EXPECT_NEAR(late.PhaseErrorCrank(), 1.0, 2e-4);
    EXPECT_LT(LargestAbs(late.LiftError), 1e-6);
    EXPECT_EQ(late.Verdict, InspectionVerdict::Pass) << late.Failed;

    const InspectionResult early = InspectLobe(Derived(SmoothLobe(-0.5)), &m, band);
    EXPECT_NEAR(early.PhaseError, -0.5, 1e-4);
    EXPECT_LT(LargestAbs(early.LiftError), 1e-6);

    // Beyond the phase limit the phase is the item that fails, though the lift fits.
    ToleranceBand tight = DefaultToleranceBand();
    tight.PhaseLimit = 0.25;
    const InspectionResult r = InspectLobe(Derived(SmoothLobe(0.5)), &m, tight);
    EXPECT_EQ(r.Verdict, InspectionVerdict::Fail);
    EXPECT_EQ(r.Failed, kPhaseItem);
    EXPECT_TRUE(r.LiftOk);
}

TEST(InspectionPhase, CenterlineFractionsCount) {
    // The same lift recorded with a later centerline: the lobe sits later by half the crank-degree
    // difference, whether or not its grid turned by another whole degree.
    InspectionMaster m(Derived(SmoothLobe()));
    for (float crankLater : {0.5f, -0.5f, 1.5f, 2.5f}) {
        SCOPED_TRACE(crankLater);
        CamLobe lobe = PlainLobe(SmoothLobe(), kIntakeCenterline + crankLater);
        DataCalc(lobe);
        const InspectionResult r = InspectLobe(lobe, &m, DefaultToleranceBand());
        EXPECT_NEAR(r.PhaseError, crankLater / 2, 1e-4);
        EXPECT_NEAR(r.PhaseErrorCrank(), crankLater, 2e-4);
    }
}

TEST(InspectionBand, BumpOnAFlankFailsThereOnly) {
    // 0.0008 inch over three degrees, 40 degrees up the opening flank (raw angle -40 is grid 68).
    const auto master = SmoothLobe();
    const auto bumped = [&](double deg) {
        const double x = deg + 40;
        return master(deg) + (std::abs(x) < 1.5 ? 0.0008 * (1 + std::cos(kPiExact * x / 1.5)) / 2 : 0.0);
    };
    InspectionMaster m(Derived(master));
    ToleranceBand band = FlatBand(0.0005);
    band.VelocityLimit = 1;  // the bump's steep sides are not the point here
    const InspectionResult r = InspectLobe(Derived(bumped), &m, band);
    EXPECT_EQ(r.Verdict, InspectionVerdict::Fail);
    EXPECT_EQ(r.Failed, kLiftItem);
    EXPECT_EQ(r.OutOfBand, std::vector<int>{68});
    EXPECT_EQ(r.LiftErrorMaxDeg, 68);
    EXPECT_NEAR(r.LiftErrorMax, 0.0008, 2e-5);
    EXPECT_NEAR(r.PhaseError, 0, 0.01);
    EXPECT_FLOAT_EQ(r.UpperLimit[68], 0.0005f);
    EXPECT_FLOAT_EQ(r.LowerLimit[68], -0.0005f);

    // A wider band passes it; the result follows the band without a new fit.
    InspectionResult again = r;
    band = FlatBand(0.001);
    band.VelocityLimit = 1;
    ApplyBand(again, band);
    EXPECT_EQ(again.Verdict, InspectionVerdict::Pass);
    EXPECT_TRUE(again.OutOfBand.empty());
    EXPECT_EQ(again.PhaseError, r.PhaseError);
}

TEST(InspectionBand, ZonesByAngleAndLift) {
    ToleranceBand band;
    band.Zones = {{ZoneKind::Angle, -10, 10, 0.003, -0.001},
                  {ZoneKind::LiftPercent, 0, 100, 0.0005, -0.0005}};
    // The first zone that holds a point wins; a point in no zone is not checked.
    EXPECT_DOUBLE_EQ(ZoneAt(band, 0, 100)->Upper, 0.003);
    EXPECT_DOUBLE_EQ(ZoneAt(band, -11, 99)->Upper, 0.0005);
    EXPECT_FALSE(ZoneAt(ToleranceBand{}, 0, 50).has_value());

    // A nose 0.002 inch high (lobe above the master over the nose) passes the angle zone only.
    const auto master = SmoothLobe();
    const auto tall = [&](double deg) {
        return master(deg) + (std::abs(deg) < 20 ? 0.002 * std::pow(std::cos(Rad(deg * 4.5)), 2) : 0.0);
    };
    InspectionMaster m(Derived(master));
    band.VelocityLimit = 1;
    band.PhaseLimit = 1;
    const InspectionResult r = InspectLobe(Derived(tall), &m, band);
    for (int k : r.OutOfBand) EXPECT_GT(std::abs(r.ZoneAngle[k]), 10) << k;
    EXPECT_NEAR(r.ZoneAngle[108], 0, 0.01);
    EXPECT_NEAR(r.ZoneLiftPercent[108], 100, 0.01);
}

TEST(InspectionHarmonics, BaseCircleWavesAlone) {
    // Chatter of order 20 (0.0002 inch) left on the base circle only, that is where the master
    // lifts less than 0.0005 inch above its lowest point: the base circle's own spectrum shows it
    // at its full amplitude, though it runs over only part of the turn.
    const auto master = SmoothLobe();
    const auto chattered = [&](double deg) {
        return master(deg) + (master(deg) < 0.001 + 0.0004 ? 0.0002 * std::cos(Rad(20 * deg)) : 0.0);
    };
    InspectionMaster m(Derived(master));
    const InspectionResult r = InspectLobe(Derived(chattered), &m, DefaultToleranceBand());
    const Harmonic top = DominantOrders(r.BaseCircleHarmonics, 1).front();
    EXPECT_EQ(top.Order, 20);
    EXPECT_NEAR(top.Amplitude, 0.0002, 0.0002 * 0.05);
    EXPECT_NEAR(r.Runout, 0.0004, 1e-5);
    EXPECT_EQ(DominantOrders(r.Harmonics, 1).front().Order, 20);
}

TEST(InspectionFollower, DiscCamRollerAgainstFlatMaster) {
    // A disc of radius 0.75 turning 0.25 off its centre: the master holds what a flat follower saw,
    // the lobe what a roller of radius 0.5 saw. Different lifts, one cam.
    constexpr double R = 0.75, e = 0.25, roller = 0.5;
    CamLobe master = PlainLobe(testing::EccentricFlatLift(e), kIntakeCenterline);
    master.MeasurementFollowerRadius = -0.375;
    master.MeasurementBaseCircleRadius = R - e;
    DataCalc(master);
    CamLobe lobe = PlainLobe(testing::EccentricRollerLift(R, e, roller), kIntakeCenterline);
    lobe.MeasurementFollowerRadius = roller;
    lobe.MeasurementBaseCircleRadius = R - e;
    DataCalc(lobe);

    double unconverted = 0;
    for (int k = kGridMin; k < kGridMax; ++k)
        unconverted = std::max(
            unconverted, std::abs(static_cast<double>(lobe.Curves[kCLift][k] - master.Curves[kCLift][k])));
    ASSERT_GT(unconverted, 0.01);

    EXPECT_DOUBLE_EQ(CamLiftFollowerRadius(master), -1);
    EXPECT_DOUBLE_EQ(CamLiftFollowerRadius(lobe), roller);
    InspectionMaster m(master);
    const InspectionResult r = InspectLobe(lobe, &m, DefaultToleranceBand());
    EXPECT_LT(LargestAbs(r.LiftError), 2e-5);
    EXPECT_NEAR(r.PhaseError, 0, 1e-3);
    EXPECT_EQ(r.Verdict, InspectionVerdict::Pass) << r.Failed;
    // The same master against a flat-follower lobe is not converted at all.
    EXPECT_EQ(MasterForFollower(master, -0.2).Curves[kCLift], master.Curves[kCLift]);
}

TEST(InspectionVerdict, NoMasterAndRunout) {
    const CamLobe lobe = Derived(SmoothLobe());
    const InspectionResult none = InspectLobe(lobe, nullptr, DefaultToleranceBand());
    EXPECT_EQ(none.Verdict, InspectionVerdict::NoMaster);
    EXPECT_EQ(VerdictText(none.Verdict), "no master");
    EXPECT_TRUE(none.Harmonics.empty());

    // A base circle that rises 0.0015 inch once per turn away from the lobe: runout 0.0015 fails
    // the default 0.001 limit, and the base circle's own spectrum shows the wave.
    const auto master = SmoothLobe();
    const auto eccentric = [&](double deg) {
        const double x = std::remainder(deg - 180, 360.0);
        return master(deg) + (std::abs(x) < 60 ? 0.0015 * (1 + std::cos(kPiExact * x / 60)) / 2 : 0.0);
    };
    InspectionMaster m(Derived(master));
    ToleranceBand band = FlatBand(0.01);
    InspectionResult r = InspectLobe(Derived(eccentric), &m, band);
    EXPECT_NEAR(r.Runout, 0.0015, 2e-6);
    EXPECT_EQ(r.Failed, kRunoutItem);
    EXPECT_EQ(VerdictText(r.Verdict), "fail");
    EXPECT_GT(DominantOrders(r.BaseCircleHarmonics, 1).front().Amplitude, 0.0002);
    band.RunoutLimit = 0.002;
    ApplyBand(r, band);
    EXPECT_EQ(r.Verdict, InspectionVerdict::Pass);
}

// A base circle at the linear zero, where C LIFT is clipped: what lies below the zero must still
// count, measured from the lobe's own base circle.
double Largest(const std::vector<Harmonic>& spectrum, int except) {
    double m = 0;
    for (const Harmonic& h : spectrum)
        if (h.Order != except) m = std::max(m, h.Amplitude);
    return m;
}

TEST(InspectionUnclipped, SunkFlatAndRaisedBumpOnTheBaseCircleFail) {
    // 0.0008 inch over raw angles 150..170, into and out of a base circle sitting at the zero.
    const auto master = SmoothLobe(0, 0.4, 80, 0);
    InspectionMaster m(Derived(master));
    ToleranceBand band = FlatBand(0.0005);
    band.VelocityLimit = 1;
    band.RunoutLimit = 1;
    for (double depth : {-0.0008, 0.0008}) {
        SCOPED_TRACE(depth);
        const auto changed = [&](double deg) { return master(deg) + (deg >= 150 && deg <= 170 ? depth : 0.0); };
        const InspectionResult r = InspectLobe(Derived(changed), &m, band);
        EXPECT_EQ(r.Verdict, InspectionVerdict::Fail);
        EXPECT_EQ(r.Failed, kLiftItem);
        EXPECT_NEAR(depth < 0 ? r.LiftErrorMin : r.LiftErrorMax, depth, 2e-5);
        // Raw 150..170 lies at grid 258..278, that is -102..-82.
        EXPECT_EQ(r.OutOfBand.size(), 21u);
        EXPECT_EQ(r.OutOfBand.front(), -102);
        // The rest of the base circle is the level: no offset, no error elsewhere.
        EXPECT_NEAR(r.BaseCircleOffset, 0, 1e-6);
        EXPECT_NEAR(depth < 0 ? r.LiftErrorMax : r.LiftErrorMin, 0, 2e-5);
    }
}

TEST(InspectionUnclipped, SameLobeAtThreeLinearZeros) {
    // One lobe with a wave, a flat and a taller nose, its zero set 0.003 inch low, right and high.
    const auto master = SmoothLobe(0, 0.4, 80, 0);
    const auto lobe = [&](double deg) {
        return master(deg) + 0.0002 * std::cos(Rad(5 * deg)) + (deg >= -150 && deg <= -140 ? -0.0006 : 0.0) +
               (std::abs(deg) < 10 ? 0.001 * std::pow(std::cos(Rad(deg * 9)), 2) : 0.0);
    };
    InspectionMaster m(Derived(master));
    ToleranceBand band = FlatBand(0.0005);
    std::vector<InspectionResult> results;
    for (double zero : {-0.003, 0.0, 0.003})
        results.push_back(InspectLobe(Derived([&](double deg) { return lobe(deg) + zero; }), &m, band));
    const InspectionResult& atZero = results[1];
    EXPECT_EQ(atZero.Verdict, InspectionVerdict::Fail);
    // The flat (with the wave's crest over it) reads below the wave's troughs.
    EXPECT_LT(atZero.LiftErrorMin, -0.00035);
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        const InspectionResult& r = results[i];
        EXPECT_EQ(r.Verdict, atZero.Verdict);
        EXPECT_EQ(r.Failed, atZero.Failed);
        EXPECT_NEAR(r.PhaseError, atZero.PhaseError, 1e-4);
        EXPECT_NEAR(r.BaseCircleOffset, i == 0 ? -0.003 : 0.003, 1e-6);
        EXPECT_NEAR(r.LiftErrorMax, atZero.LiftErrorMax, 2e-5);
        EXPECT_NEAR(r.LiftErrorMin, atZero.LiftErrorMin, 2e-5);
        EXPECT_NEAR(r.Runout, atZero.Runout, 2e-5);
        for (int k = kGridMin; k < kGridMax; ++k) ASSERT_NEAR(r.LiftError[k], atZero.LiftError[k], 2e-5) << k;
        for (std::size_t n = 0; n < r.Harmonics.size(); ++n)
            ASSERT_NEAR(r.Harmonics[n].Amplitude, atZero.Harmonics[n].Amplitude, 2e-5) << n + 1;
        EXPECT_EQ(r.OutOfBand, atZero.OutOfBand);
    }
}

TEST(InspectionUnclipped, RippleOnABaseCircleAtTheZero) {
    // Chatter of order 12 over the whole turn; its troughs on the base circle lie below the zero.
    const double amplitude = 0.0003;
    const auto master = SmoothLobe(0, 0.4, 80, 0);
    const auto wavy = [&](double deg) { return master(deg) + amplitude * std::cos(Rad(12 * deg + 35)); };
    InspectionMaster m(Derived(master));
    const InspectionResult r = InspectLobe(Derived(wavy), &m, DefaultToleranceBand());
    const Harmonic& twelve = r.Harmonics[11];
    EXPECT_NEAR(twelve.Amplitude, amplitude, 0.02 * amplitude);
    EXPECT_NEAR(twelve.Phase, 179, 1);
    EXPECT_LT(Largest(r.Harmonics, 12), 0.05 * twelve.Amplitude);
    // The whole wave, troughs included (the level, a median over part of a wave, may sit off zero).
    EXPECT_NEAR(r.LiftErrorMax - r.LiftErrorMin, 2 * amplitude, 2e-5);
}

TEST(InspectionHarmonics, BaseCircleRippleAmongOtherOrders) {
    // On the base circle (about 230 of the 360 degrees) a ripple of order 12 with a runout of order
    // 1, a lobing of order 3 and a fine wave of order 30: each reads its own amplitude, nothing else
    // shows.
    struct Wave {
        int order;
        double amplitude, phase;
    } waves[] = {{12, 0.0003, 35}, {1, 0.0005, -20}, {3, 0.0002, 10}, {30, 0.0001, 0}};
    const auto master = SmoothLobe();
    const auto wavy = [&](double deg) {
        double x = master(deg);
        for (const Wave& w : waves) x += w.amplitude * std::cos(Rad(w.order * deg + w.phase));
        return x;
    };
    InspectionMaster m(Derived(master));
    const InspectionResult r = InspectLobe(Derived(wavy), &m, DefaultToleranceBand());
    ASSERT_EQ(r.BaseCircleHarmonics.size(), 90u);
    for (const Wave& w : waves) {
        SCOPED_TRACE(w.order);
        const Harmonic& h = r.BaseCircleHarmonics[static_cast<std::size_t>(w.order - 1)];
        EXPECT_NEAR(h.Amplitude, w.amplitude, 0.02 * w.amplitude);
        // Raw angle a lies at grid angle a + 108.
        EXPECT_NEAR(std::remainder(h.Phase - (w.phase - w.order * 108.0), 360.0), 0, 1) << h.Amplitude;
    }
    for (const Harmonic& h : r.BaseCircleHarmonics) {
        if (h.Order != 1 && h.Order != 3 && h.Order != 12 && h.Order != 30) {
            EXPECT_LT(h.Amplitude, 0.05 * 0.0003) << h.Order;
        }
    }
}

TEST(InspectionHarmonics, ArcFitOfAPureRipple) {
    // The fit alone on a 200 degree arc: one order with its level, and one next to a runout.
    std::array<double, 360> x{};
    std::array<bool, 360> seen{};
    for (int j = 0; j < 360; ++j) {
        const double a = j - 180;
        seen[static_cast<std::size_t>(j)] = j >= 100 && j < 300;
        x[static_cast<std::size_t>(j)] = 0.002 + 0.0003 * std::cos(Rad(12 * a - 60));
    }
    auto s = HarmonicsOfArc(std::span<const double, 360>(x), seen);
    EXPECT_NEAR(s[11].Amplitude, 0.0003, 1e-8);
    EXPECT_NEAR(s[11].Phase, -60, 0.01);
    EXPECT_LT(Largest(s, 12), 1e-8);
    for (int j = 0; j < 360; ++j) x[static_cast<std::size_t>(j)] += 0.001 * std::cos(Rad(j - 180 + 70));
    s = HarmonicsOfArc(std::span<const double, 360>(x), seen);
    EXPECT_NEAR(s[11].Amplitude, 0.0003, 0.02 * 0.0003);
    EXPECT_NEAR(s[0].Amplitude, 0.001, 0.02 * 0.001);
    // Too few points carry no wave.
    std::array<bool, 360> two{};
    two[0] = two[1] = true;
    EXPECT_EQ(HarmonicsOfArc(std::span<const double, 360>(x), two)[0].Amplitude, 0);
}

TEST(InspectionUnreadable, LiftThatIsNotANumberIsNeverJudged) {
    const auto master = SmoothLobe();
    InspectionMaster m(Derived(master));
    CamLobe lobe = PlainLobe(master, kIntakeCenterline);
    lobe.Raw()[12] = std::numeric_limits<float>::quiet_NaN();
    DataCalc(lobe);
    InspectionResult r = InspectLobe(lobe, &m, DefaultToleranceBand());
    EXPECT_EQ(r.Verdict, InspectionVerdict::Unreadable);
    EXPECT_EQ(VerdictText(r.Verdict), "unreadable");
    EXPECT_EQ(r.Refusal, "TEST I1: the raw lift is not a number at raw degree 12");
    EXPECT_FALSE(r.Judged());
    // A wide band does not make it pass.
    ApplyBand(r, FlatBand(1));
    EXPECT_EQ(r.Verdict, InspectionVerdict::Unreadable);

    // A master with infinite lift: every lobe against it is unreadable, the master named.
    CamLobe badMaster = Derived(master);
    badMaster.Raw()[-40] = std::numeric_limits<float>::infinity();
    InspectionMaster bad(badMaster);
    const InspectionResult b = InspectLobe(Derived(master), &bad, DefaultToleranceBand());
    EXPECT_EQ(b.Verdict, InspectionVerdict::Unreadable);
    EXPECT_EQ(b.Refusal, "master TEST I1: the raw lift is infinite at raw degree -40");
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(InspectionOpenLobes, EachLobeMeetsItsChosenMaster) {
    // Intake master, a taller intake, an exhaust with no exhaust master, and a lobe whose own
    // master (the taller intake) wins over the intake master.
    std::vector<CamLobe> lobes{Derived(SmoothLobe()), Derived(SmoothLobe(0, 0.41)), Derived(SmoothLobe()),
                               Derived(SmoothLobe(0, 0.41))};
    lobes[1].LobeNumber = 2;
    lobes[2].LobeNumber = -1;
    lobes[3].LobeNumber = 3;
    MasterChoice choice;
    choice.Intake = KeyOf(lobes[0]);
    choice.SetForLobe(KeyOf(lobes[3]), KeyOf(lobes[1]));
    const auto results = InspectOpenLobes(lobes, choice, DefaultToleranceBand());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Verdict, InspectionVerdict::Pass);
    EXPECT_EQ(results[1].Verdict, InspectionVerdict::Fail);
    EXPECT_NEAR(results[1].LiftErrorMax, 0.01, 1e-4);
    EXPECT_EQ(results[2].Verdict, InspectionVerdict::NoMaster);
    EXPECT_EQ(results[3].Verdict, InspectionVerdict::Pass);
    // A master that is not open gives no verdict either.
    choice.Intake = LobeKey{"/elsewhere/M.LBF", 1, 1, 0};
    EXPECT_EQ(InspectOpenLobes(lobes, choice, DefaultToleranceBand())[0].Verdict,
              InspectionVerdict::NoMaster);
    EXPECT_EQ(FindOpenLobe(lobes, KeyOf(lobes[2])), 2);
}

}  // namespace
}  // namespace ridgeline
