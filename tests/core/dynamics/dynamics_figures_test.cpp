// Figures of the valve-train model that need no integration, against hand derivations and a
// published worked example; and the inputs the model refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/dynamics_inputs.h"
#include "dynamics/lumped_chain.h"
#include "dynamics/valve_dynamics.h"
#include "dynamics/valve_train_model.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::kPiExact;

constexpr double kMetresPerInch = 0.0254;

CamLobe ValveLobe(const std::function<double(double)>& lift) {
    CamLobe lobe = testing::PlainLobe(lift);
    lobe.RockerRatio = 1;
    DataCalc(lobe);
    return lobe;
}

// Cosine bump y = h (1 + cos(pi x / w)) / 2: y'' = -(h / 2) (pi / w)^2 cos(pi x / w) per radian^2.
// The speed at which m y'' w^2 + k y + F0 reaches 0 is sqrt((F0 + k y) / (m |y''|)); with c the
// cosine it is (F0 + k h / 2) / c + k h / 2 over a constant, smallest at c = 1, the nose:
// w_cam^2 = 2 (F0 + k h) w^2 / (m h pi^2).
TEST(DynamicsFigures, KinetostaticFloatSpeedOfACosineBumpIsAtTheNose) {
    const double h = 0.4, halfWidthDeg = 60;
    const CamLobe lobe = ValveLobe(testing::CosineBump(h, halfWidthDeg));
    for (const auto& [mass, load, rate] : {std::tuple{150.0, 300.0, 40.0}, std::tuple{90.0, 450.0, 70.0}}) {
        DynamicsInputs in;
        in.MovingMass = mass;
        in.SeatLoad = load;
        in.SpringRate = rate;
        in.LinkStiffness = 5000;
        const double hM = h * kMetresPerInch, w = halfWidthDeg * kPiExact / 180;
        const double camOmega2 = 2 * (load + rate * 1000 * hM) * w * w / (mass / 1000 * hM * kPiExact * kPiExact);
        const double engineRpm = std::sqrt(camOmega2) * 60 / (2 * kPiExact) * 2;
        const auto got = ValveDynamics(lobe, in).Figures().KinetostaticFloatRpm;
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(*got, engineRpm, 0.003 * engineRpm) << mass << " g";
    }
}

TEST(DynamicsFigures, FlatLobeHasNoKinetostaticFloat) {
    DynamicsInputs in{100, 300, 40, 5000};
    EXPECT_FALSE(ValveDynamics(ValveLobe([](double) { return 0.2; }), in).Figures().KinetostaticFloatRpm);
}

TEST(DynamicsFigures, NaturalFrequencyAndSurgeOfTheUniformSpring) {
    DynamicsInputs in{120, 300, 50, 3000};
    in.SpringMass = 60;
    in.SpringCoils = 10;
    const DynamicsFigures f = ValveDynamics(ValveLobe(testing::CosineBump(0.4, 60)), in).Figures();
    EXPECT_NEAR(f.NaturalFrequency, std::sqrt(3050e3 / 0.120) / (2 * kPiExact), 1e-6);
    ASSERT_TRUE(f.SpringSurge && f.CoilChainSurge);
    EXPECT_NEAR(*f.SpringSurge, 0.5 * std::sqrt(50e3 / 0.060), 1e-6);
    in.SpringMass = in.SpringCoils = 0;
    const DynamicsFigures massless = ValveDynamics(ValveLobe(testing::CosineBump(0.4, 60)), in).Figures();
    EXPECT_FALSE(massless.SpringSurge || massless.CoilChainSurge);
}

// A uniform spring held at both ends surges first at half a cycle per travel time of a wave along
// it: f = 0.5 sqrt(k / m). Ten lumped coils come within a few per cent.
TEST(DynamicsFigures, TenCoilChainSurgesNearTheUniformSpring) {
    for (const auto& [rate, springMass] : {std::pair{50.0, 50.0}, std::pair{120.0, 35.0}}) {
        DynamicsInputs in{100, 300, rate, 4000};
        in.SpringMass = springMass;
        in.SpringCoils = 10;
        const double uniform = 0.5 * std::sqrt(rate * 1000 / (springMass / 1000));
        EXPECT_NEAR(CoilChainSurgeFrequency(in), uniform, 0.03 * uniform);
    }
}

// Cam-design textbook example: pushrod valve gear reduced to 0.327 lbm on the follower side and
// 1.10 lbm on the valve side joined by 3.0e5 lb/in, spring 660 lb/in to the head, follower side
// free: 67 Hz and 3,400 Hz. In inch-pound-second units a pound of mass is 1/386.09 lbf s^2/in.
TEST(DynamicsFigures, TwoMassTextbookExample) {
    const double g = 386.088;
    const std::vector<double> masses{0.327 / g, 1.10 / g};
    const std::vector<double> springs{0, 3.0e5, 660};
    const std::vector<double> hz = ChainNaturalFrequencies(masses, springs);
    ASSERT_EQ(hz.size(), 2u);
    EXPECT_NEAR(hz[0], 67, 1);
    EXPECT_NEAR(hz[1], 3400, 0.01 * 3400);
}

TEST(DynamicsFigures, ChainFrequenciesOfSmallClosedForms) {
    // One mass between two springs; two equal masses between three equal springs: sqrt(k/m) and
    // sqrt(3k/m); a free pair has a rigid-body mode of 0.
    const auto w = [](double x) { return x / (2 * kPiExact); };
    std::vector<double> one = ChainNaturalFrequencies(std::vector{2.0}, std::vector{3.0, 5.0});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], w(2.0), 1e-12);
    std::vector<double> two = ChainNaturalFrequencies(std::vector{1.0, 1.0}, std::vector{4.0, 4.0, 4.0});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], w(2.0), 1e-12);
    EXPECT_NEAR(two[1], w(std::sqrt(12.0)), 1e-12);
    std::vector<double> free = ChainNaturalFrequencies(std::vector{1.0, 3.0}, std::vector{0.0, 6.0, 0.0});
    ASSERT_EQ(free.size(), 2u);
    EXPECT_NEAR(free[0], 0, 1e-6);
    EXPECT_NEAR(free[1], w(std::sqrt(6.0 * (1 + 1.0 / 3))), 1e-9);
    EXPECT_TRUE(ChainNaturalFrequencies(std::vector{1.0, 0.0}, std::vector{1.0, 1.0, 1.0}).empty());
    EXPECT_TRUE(ChainNaturalFrequencies(std::vector{1.0}, std::vector{1.0}).empty());
}

struct InputCase {
    const char* What;
    DynamicsInputs Inputs;
    const char* Message;  // part of the message; empty: accepted
};

TEST(DynamicsInputs, BadInputsAreRefusedWithAMessage) {
    const DynamicsInputs good{120, 300, 50, 3000};
    const auto with = [&](auto change) {
        DynamicsInputs in = good;
        change(in);
        return in;
    };
    const std::vector<InputCase> cases = {
        {"good", good, ""},
        {"spring chain", with([](DynamicsInputs& i) { i.SpringMass = 50, i.SpringCoils = 200; }), ""},
        {"one coil", with([](DynamicsInputs& i) { i.SpringMass = 50, i.SpringCoils = 1; }), ""},
        {"no damping", with([](DynamicsInputs& i) { i.DampingRatio = 0; }), ""},
        {"zero mass", with([](DynamicsInputs& i) { i.MovingMass = 0; }), "moving mass"},
        {"negative mass", with([](DynamicsInputs& i) { i.MovingMass = -5; }), "moving mass"},
        {"zero rate", with([](DynamicsInputs& i) { i.SpringRate = 0; }), "spring rate"},
        {"negative stiffness", with([](DynamicsInputs& i) { i.LinkStiffness = -1; }), "stiffness"},
        {"zero seat stiffness", with([](DynamicsInputs& i) { i.SeatStiffness = 0; }), "seat stiffness"},
        {"negative seat load", with([](DynamicsInputs& i) { i.SeatLoad = -1; }), "seat load"},
        {"not a number", with([](DynamicsInputs& i) { i.MovingMass = std::nan(""); }), "moving mass"},
        {"damping above 1", with([](DynamicsInputs& i) { i.DampingRatio = 1.5; }), "damping"},
        {"zero coils", with([](DynamicsInputs& i) { i.SpringMass = 50, i.SpringCoils = 0; }), "coil count"},
        {"201 coils", with([](DynamicsInputs& i) { i.SpringMass = 50, i.SpringCoils = 201; }), "coil count"},
        {"coils, no mass", with([](DynamicsInputs& i) { i.SpringCoils = 10; }), "spring mass"},
        {"negative spring mass", with([](DynamicsInputs& i) { i.SpringMass = -3, i.SpringCoils = 10; }), "spring mass"},
    };
    for (const InputCase& c : cases) {
        const std::string message = CheckDynamicsInputs(c.Inputs);
        if (*c.Message == 0)
            EXPECT_EQ(message, "") << c.What;
        else
            EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
    }
}

TEST(DynamicsInputs, RpmRanges) {
    struct Case {
        RpmRange Range;
        std::vector<double> Speeds;  // empty: refused
    };
    const std::vector<Case> cases = {
        {{6000, 6000, 1}, {6000}},
        {{3000, 3300, 100}, {3000, 3100, 3200, 3300}},
        {{3000, 3250, 100}, {3000, 3100, 3200}},
        {{0.1, 0.3, 0.1}, {0.1, 0.2, 0.3}},
        {{30000, 30000, 1}, {30000}},
        {{0, 0, 1}, {}},
        {{-100, 100, 10}, {}},
        {{9000, 3000, 100}, {}},
        {{3000, 9000, 0}, {}},
        {{3000, 9000, -100}, {}},
        {{3000, 30001, 100}, {}},
        {{1, 30000, 1}, {}},  // 30,000 speeds
        {{std::nan(""), 3000, 1}, {}},
    };
    for (const Case& c : cases) {
        const std::string message = CheckRpmRange(c.Range);
        if (c.Speeds.empty()) {
            EXPECT_NE(message, "") << c.Range.From << ":" << c.Range.To << ":" << c.Range.Step;
            continue;
        }
        ASSERT_EQ(message, "") << c.Range.From;
        const std::vector<double> got = RpmSpeeds(c.Range);
        ASSERT_EQ(got.size(), c.Speeds.size()) << c.Range.From << ":" << c.Range.To;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.Speeds[i], 1e-9);
    }
}

}  // namespace
}  // namespace ridgeline
