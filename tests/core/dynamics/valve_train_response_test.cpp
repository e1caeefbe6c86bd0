// The integrated motion of the valve train against closed forms: steady response of a single mass
// to a harmonic lift, energy of the undamped chain, quasi-static following at low speed, and the
// swept float speed of a stiff valve train against the kinetostatic one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dynamics/valve_dynamics.h"
#include "dynamics/valve_train_integrator.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"

namespace ridgeline {
namespace {

using testing::kPiExact;

constexpr double kMetresPerInch = 0.0254;

CamLobe ValveLobe(const std::function<double(double)>& lift, float rockerRatio = 1, float lash = 0) {
    CamLobe lobe = testing::PlainLobe(lift);
    lobe.RockerRatio = rockerRatio;
    lobe.Lash = lash;
    DataCalc(lobe);
    return lobe;
}

// A lobe whose acceleration is continuous where it leaves the base circle: the cosine bump squared,
// h ((1 + cos(pi x / w)) / 2)^2, so opening and closing excite little vibration.
std::function<double(double)> SmoothBump(double h, double halfWidth) {
    const auto bump = testing::CosineBump(1, halfWidth);
    return [=](double deg) { return h * bump(deg) * bump(deg); };
}

double CamOmega(double engineRpm) { return engineRpm / 2 * 2 * kPiExact / 60; }

// Lift h0 + A cos(theta) keeps the valve off its seat and on the cam, so the model is linear:
// m x'' = k_l (s - x) + c (s' - x') - F0 - k x with c = 2 zeta sqrt(k_l m). Its steady response to
// A cos(W t) is A H(W) with H = (k_l + i c W) / (k_l + k - m W^2 + i c W) about the mean
// (k_l h0 - F0) / (k_l + k).
TEST(ValveTrainResponse, SingleMassFollowsAHarmonicLiftAsTheClosedForm) {
    const double h0 = 0.4, amp = 0.1;
    const CamLobe lobe = ValveLobe([=](double deg) { return h0 + amp * std::cos(testing::Rad(deg)); });
    for (double rpm : {2000.0, 3000.0, 4500.0}) {
        DynamicsInputs in{100, 10, 5, 10};
        in.DampingRatio = 0.3;
        const SpeedResult r = ValveDynamics(lobe, in).Run(rpm);
        ASSERT_EQ(r.Samples.size(), 361u);

        const double m = 0.1, kl = 1e4, k = 5e3, c = 2 * 0.3 * std::sqrt(kl * m), w = CamOmega(rpm);
        const std::complex<double> h = std::complex<double>(kl, c * w) / std::complex<double>(kl + k - m * w * w, c * w);
        const double mean = (kl * h0 * kMetresPerInch - 10) / (kl + k) / kMetresPerInch;

        std::complex<double> first = 0;
        double average = 0;
        for (int deg = -180; deg < 180; ++deg) {
            const double x = r.Samples[static_cast<std::size_t>(deg + 180)].Lift;
            average += x / 360;
            first += x * std::polar(2.0 / 360, -testing::Rad(deg));
        }
        const std::complex<double> expected = amp * h;
        EXPECT_NEAR(average, mean, 0.001 * mean) << rpm;
        EXPECT_LT(std::abs(first - expected), 0.01 * std::abs(expected)) << rpm << " rpm: " << first << " vs " << expected;
        EXPECT_FALSE(r.Separation);
    }
}

// With no damping the trapezoidal rule keeps the energy of a linear system: kinetic energy of the
// valve and the coil joints, the link's, each coil's, and the preload's work F0 x. The valve sits
// on a cam of constant lift, off its seat, so no contact changes; it is started moving.
TEST(ValveTrainResponse, UndampedChainKeepsItsEnergyOverARevolution) {
    const double lift = 0.3;
    const CamLobe lobe = ValveLobe([=](double) { return lift; });
    DynamicsInputs in{100, 250, 30, 200};
    in.DampingRatio = 0;
    in.SpringMass = 40;
    in.SpringCoils = 10;
    const ValveDrive drive(lobe);
    const ValveTrainModel model = ValveTrainModel::From(in);
    ValveTrainIntegrator integrator(model, drive);
    integrator.SetSpeed(3000);
    integrator.SetEquilibrium(0);
    integrator.Velocities()[0] = 0.5;
    integrator.Velocities()[4] = -0.8;
    integrator.Positions()[7] += 0.0002;
    integrator.Refresh();

    const double n = 10, kl = 200e3, kc = n * 30e3, mj = 0.040 / n, s = lift * kMetresPerInch;
    const auto energy = [&] {
        const auto q = integrator.Positions();
        const auto v = integrator.Velocities();
        double e = 0.5 * 0.1 * v[0] * v[0] + 0.5 * kl * (s - q[0]) * (s - q[0]) + 250 * q[0];
        for (std::size_t j = 1; j < q.size(); ++j) e += 0.5 * mj * v[j] * v[j];
        for (std::size_t j = 1; j <= q.size(); ++j) {
            const double d = q[j - 1] - (j < q.size() ? q[j] : 0);
            e += 0.5 * kc * d * d;
        }
        return e;
    };
    // Measured from the equilibrium, so that the figure is the vibration's energy alone.
    std::vector<double> rest(10);
    {
        ValveTrainIntegrator still(model, drive);
        still.SetEquilibrium(0);
        const auto q = still.Positions();
        double e = 0.5 * kl * (s - q[0]) * (s - q[0]) + 250 * q[0];
        for (std::size_t j = 1; j <= q.size(); ++j) {
            const double d = q[j - 1] - (j < q.size() ? q[j] : 0);
            e += 0.5 * kc * d * d;
        }
        rest[0] = e;
    }
    const double start = energy() - rest[0];
    ASSERT_GT(start, 0.01);
    double worst = 0;
    for (int deg = 0; deg < 360; ++deg) {
        integrator.AdvanceDegree(nullptr);
        worst = std::max(worst, std::abs(energy() - rest[0] - start));
        ASSERT_GT(integrator.State().CamForce, 0);
        ASSERT_GT(integrator.State().Lift, 0);
    }
    EXPECT_LT(worst, 0.005 * start);
}

// At low speed the valve follows the lobe less the link's deflection under the spring, inertia and
// damping loads: m y'' w^2 = k_l (y - x) + c (y' - x') - F0 - k x with x = y - d, so
// d = (F0 + k y + m (y'' - d'') w^2 - c d') / (k_l + k), where to first order
// d' ~ w (k dy/dtheta + m w^2 d3y/dtheta3) / (k_l + k) and d'' ~ (k y'' + m w^2 d4y/dtheta4) / (k_l + k).
// The lobe goes through a rocker of 1.5 and a lash of 0.012 inch at the valve, so the valve lift is
// 1.5 C - 0.012. Checked over the middle of the lobe, where the ring from the opening (the lash
// closing on the moving cam, the cosine bump's acceleration step) has died away.
TEST(ValveTrainResponse, LowSpeedFollowsTheLobeThroughRockerAndLash) {
    const double camPeak = 0.3, halfWidth = 70, lash = 0.012;
    const CamLobe lobe = ValveLobe(testing::CosineBump(camPeak, halfWidth), 1.5f, static_cast<float>(lash));
    DynamicsInputs in{120, 250, 40, 2000};
    in.DampingRatio = 0.2;
    const double rpm = 1500;
    const SpeedResult r = ValveDynamics(lobe, in).Run(rpm);
    const double kl = 2e6, k = 4e4, m = 0.12, c = 2 * 0.2 * std::sqrt(kl * m), w = CamOmega(rpm);
    const double p = kPiExact / (halfWidth * kPiExact / 180), a = 1.5 * camPeak * kMetresPerInch / 2;
    for (int deg = -180; deg <= 180; ++deg) {
        const double u = kPiExact * deg / halfWidth;
        const double y = (1.5 * testing::CosineBump(camPeak, halfWidth)(deg) - lash) * kMetresPerInch;
        const DynamicsSample& s = r.Samples[static_cast<std::size_t>(deg + 180)];
        EXPECT_NEAR(s.StaticLift, std::max(0.0, y / kMetresPerInch), 2e-6) << deg;
        if (std::abs(deg) > 25) continue;
        const double y1 = -a * p * std::sin(u), y2 = -a * p * p * std::cos(u), y3 = a * p * p * p * std::sin(u);
        const double y4 = a * p * p * p * p * std::cos(u);
        const double rate = w * (k * y1 + m * w * w * y3) / (kl + k);
        const double bend = (k * y2 + m * w * w * y4) / (kl + k);
        const double d = (250 + k * y + m * (y2 - bend) * w * w - c * rate) / (kl + k);
        EXPECT_NEAR(s.Lift, (y - d) / kMetresPerInch, 1e-5) << deg;
        EXPECT_NEAR(s.ContactForce, kl * d + c * rate, 2) << deg;
    }
    // Where the lobe does not lift it the valve sits on its seat, pressed in by the seat load
    // against the seat and the spring together.
    EXPECT_NEAR(r.Samples[0].Lift, -250 / (5e7 + k) / kMetresPerInch, 1e-9);
    EXPECT_EQ(r.Samples[0].ContactForce, 0);  // the lash is open
    EXPECT_FALSE(r.Separation);
    EXPECT_EQ(r.Bounce, 0);
}

// With a link of 1e5 N/mm and little damping the valve train is nearly rigid, and the first swept
// speed with a separation lands within 3 % of the kinetostatic float speed.
TEST(ValveTrainResponse, StiffValveTrainFloatsAtTheKinetostaticSpeed) {
    const CamLobe lobe = ValveLobe(testing::CosineBump(0.4, 60));
    DynamicsInputs in{150, 300, 40, 1e5};
    in.DampingRatio = 0.05;
    const ValveDynamics dynamics(lobe, in);
    const auto kinetostatic = dynamics.Figures().KinetostaticFloatRpm;
    ASSERT_TRUE(kinetostatic.has_value());
    std::vector<double> speeds;
    for (double rpm = 5000; rpm <= 7500; rpm += 100) speeds.push_back(rpm);
    const SweepResult sweep = dynamics.Sweep(speeds);
    ASSERT_TRUE(sweep.FloatRpm.has_value());
    EXPECT_NEAR(*sweep.FloatRpm, *kinetostatic, 0.03 * *kinetostatic);
    // At the float speed the valve leaves the lobe over the nose; faster, it flies further.
    const auto floating = std::find_if(sweep.Speeds.begin(), sweep.Speeds.end(),
                                       [](const SpeedResult& r) { return r.Separation; });
    ASSERT_TRUE(floating->SeparationDeg.has_value());
    EXPECT_LT(std::abs(*floating->SeparationDeg), 30);
    EXPECT_GT(floating->Loft, 0);
    EXPECT_GT(sweep.Speeds.back().MaxSeparation, floating->MaxSeparation);
    for (auto below = sweep.Speeds.begin(); below != floating; ++below) EXPECT_EQ(below->Loft, 0) << below->Rpm;
}

// Past float the valve lofts off the nose and, landing ahead of the cam, bounces on its seat; at
// half the float speed it does neither, the contact force keeps a margin and the coils barely surge.
TEST(ValveTrainResponse, OverspeedLoftsAndBounces) {
    const CamLobe lobe = ValveLobe(SmoothBump(0.4, 70));
    DynamicsInputs in{150, 250, 35, 6000};
    in.SpringMass = 45;
    in.SpringCoils = 8;
    const ValveDynamics dynamics(lobe, in);
    const double kinetostatic = dynamics.Figures().KinetostaticFloatRpm.value_or(0);
    ASSERT_GT(kinetostatic, 1000);
    const SpeedResult slow = dynamics.Run(0.5 * kinetostatic);
    EXPECT_FALSE(slow.Separation);
    EXPECT_EQ(slow.Loft, 0);
    EXPECT_EQ(slow.Bounce, 0);
    ASSERT_TRUE(slow.MinContactForce.has_value());
    EXPECT_GT(*slow.MinContactForce, 200);
    ASSERT_TRUE(slow.SurgeAmplitude.has_value());
    const SpeedResult fast = dynamics.Run(1.15 * kinetostatic);
    EXPECT_TRUE(fast.Separation);
    ASSERT_TRUE(fast.SeparationDeg.has_value());
    EXPECT_LT(std::abs(*fast.SeparationDeg), 30);
    EXPECT_GT(fast.Loft, 0.01);
    EXPECT_GE(fast.MaxSeparation, fast.Loft);
    EXPECT_GT(fast.Bounce, 0.005);
    EXPECT_EQ(fast.MinContactForce.value_or(-1), 0);
    EXPECT_GT(fast.SurgeAmplitude.value_or(0), 10 * *slow.SurgeAmplitude);
}

}  // namespace
}  // namespace ridgeline
