// Lobe phasing against shafts whose lobes are ground at known angles, written as lobe data files.

#include <gtest/gtest.h>

#include <cmath>

#include "inspect/phasing.h"
#include "storage/lobe_data_file.h"
#include "support/lbf_test_files.h"
#include "support/lobe_fixtures.h"
#include "support/shaft_test_files.h"

namespace ridgeline {
namespace {

using testing::ShaftFileLobe;

double Wrap(double a) {
    return a - 360 * std::floor((a + 180) / 360);
}

// Where each lobe of a four-cylinder shaft is ground, from the keyway, and the engine centerline
// the stand would store for it: the position plus half the crank throw ahead of cylinder 1 it
// fires behind, negated (map 1, 3, 4, 2 over the throws).
struct GroundLobe {
    int Lobe;
    double Ground;  // cam degrees from the keyway
};

struct Shaft {
    testing::ScratchDir dir;
    std::string path = dir.Path("SHAFT.LBF");
    LbfImage Read() {
        LbfImage image;
        EXPECT_EQ(C2HeadRead(path, image), kLbfOk);
        return image;
    }
};

std::vector<ShaftFileLobe> Lobes(const std::vector<GroundLobe>& ground, double keyway,
                                 std::array<float, 4> throws) {
    const std::array<int, 4> map{1, 3, 4, 2};
    std::vector<ShaftFileLobe> lobes;
    for (const GroundLobe& g : ground) {
        const int cylinder = std::abs(g.Lobe) % 100;
        double adj = 0;
        for (std::size_t pos = 0; pos < 4; ++pos)
            if (map[pos] == cylinder) adj = -throws[pos] / 2.0;
        lobes.push_back(
            {1, g.Lobe, static_cast<float>(Wrap(g.Ground + keyway + adj)), testing::CosineBump(0.4, 70)});
    }
    return lobes;
}

// Intakes 53 and exhausts -57 engine degrees (a 110 degree separation), each cylinder's pair half
// its throw further round; I3 ground 0.4 degree late.
std::vector<GroundLobe> EvenFireShaft(double keyway) {
    std::vector<GroundLobe> g;
    const std::array<double, 5> throwOf{0, 0, 540, 180, 360};  // by cylinder
    for (int cyl = 1; cyl <= 4; ++cyl) {
        const double late = cyl == 3 ? 0.4 : 0;
        g.push_back({cyl, Wrap(53 + throwOf[static_cast<std::size_t>(cyl)] / 2 + late - keyway)});
        g.push_back({-cyl, Wrap(-57 + throwOf[static_cast<std::size_t>(cyl)] / 2 - keyway)});
    }
    return g;
}

TEST(Phasing, KeywayDatumGivesTheGroundAnglesAndTheMisplacedLobe) {
    Shaft shaft;
    const double keyway = 12.5;
    const auto ground = EvenFireShaft(keyway);
    ASSERT_EQ(testing::WriteShaftFile(shaft.path, testing::FourCylinderEngine(),
                                      Lobes(ground, keyway, {0, 180, 360, 540}), {keyway}),
              kLbfOk);

    const auto phasing = LobePhasing(shaft.Read());
    ASSERT_EQ(phasing.size(), 1u);
    const ShaftPhasing& s = phasing[0];
    EXPECT_TRUE(s.KeywayDatum);
    EXPECT_EQ(PhasingDatumText(s), "keyway");
    ASSERT_EQ(s.Lobes.size(), ground.size());
    for (std::size_t i = 0; i < ground.size(); ++i) {
        SCOPED_TRACE(ground[i].Lobe);
        EXPECT_EQ(s.Lobes[i].LobeNumber, ground[i].Lobe);
        EXPECT_NEAR(s.Lobes[i].Angle, ground[i].Ground, 0.01);
        EXPECT_NEAR(s.Lobes[i].Error, ground[i].Lobe == 3 ? 0.4 : 0.0, 0.01);
        EXPECT_NEAR(Wrap(s.Lobes[i].Angle - s.Lobes[i].Nominal), s.Lobes[i].Error, 1e-9);
    }
    EXPECT_NEAR(s.Spread, 0.4, 0.01);
    ASSERT_EQ(s.Separations.size(), 4u);
    for (const PhasingSeparation& sep : s.Separations)
        EXPECT_NEAR(sep.Lsa, sep.Cylinder == 3 ? 110.4 : 110.0, 0.01) << sep.Cylinder;
}

TEST(Phasing, WithoutKeywayTheDatumIsLobeOne) {
    Shaft shaft;
    const auto ground = EvenFireShaft(0);
    ASSERT_EQ(testing::WriteShaftFile(shaft.path, testing::FourCylinderEngine(),
                                      Lobes(ground, 0, {0, 180, 360, 540})),
              kLbfOk);
    const auto phasing = LobePhasing(shaft.Read());
    ASSERT_EQ(phasing.size(), 1u);
    EXPECT_FALSE(phasing[0].KeywayDatum);
    EXPECT_EQ(PhasingDatumText(phasing[0]), "lobe 1");
    const double lobe1 = ground[0].Ground;
    for (std::size_t i = 0; i < ground.size(); ++i)
        EXPECT_NEAR(phasing[0].Lobes[i].Angle, Wrap(ground[i].Ground - lobe1), 0.01) << ground[i].Lobe;
    EXPECT_NEAR(phasing[0].Lobes[4].Error, 0.4, 0.01);  // I3
}

// A plain test stand turns the lobe centerlines at the end of the session but not the keyway, so
// its files are phased from lobe 1 even with a keyway measured.
TEST(Phasing, StandFilesArePhasedFromLobeOne) {
    Shaft shaft;
    MeasurementSetup stand = testing::FourCylinderEngine();
    stand.TestLocation = kTestStand;
    ASSERT_EQ(
        testing::WriteShaftFile(shaft.path, stand, Lobes(EvenFireShaft(7), 7, {0, 180, 360, 540}), {7.0f}),
        kLbfOk);
    const auto phasing = LobePhasing(shaft.Read());
    EXPECT_FALSE(phasing[0].KeywayDatum);
    EXPECT_EQ(phasing[0].DatumLobe, 1);
    EXPECT_NEAR(phasing[0].Lobes[0].Angle, 0, 1e-9);
}

// An odd-fire crank: the nominal angles follow the throws, so a shaft ground to them shows no error,
// and given design centerlines move every error by the same amount.
TEST(Phasing, OddFireThrowsAndGivenCenterlines) {
    Shaft shaft;
    const std::array<float, 4> throws{0, 270, 360, 630};  // positions 1..4: cylinders 1, 3, 4, 2
    std::vector<GroundLobe> ground;
    const std::array<double, 5> throwOf{0, 0, 630, 270, 360};
    for (int cyl = 1; cyl <= 4; ++cyl) {
        ground.push_back({cyl, Wrap(53 + throwOf[static_cast<std::size_t>(cyl)] / 2)});
        ground.push_back({-cyl, Wrap(-57 + throwOf[static_cast<std::size_t>(cyl)] / 2)});
    }
    ASSERT_EQ(testing::WriteShaftFile(shaft.path, testing::FourCylinderEngine(throws),
                                      Lobes(ground, 0, throws), {0.0f}),
              kLbfOk);
    const LbfImage image = shaft.Read();
    const auto plain = LobePhasing(image);
    for (const PhasingLobe& l : plain[0].Lobes) EXPECT_NEAR(l.Error, 0, 0.01) << l.LobeNumber;

    PhasingNominal nominal;
    nominal.IntakeCenterline = 52;
    nominal.Lsa = 109;  // exhaust at -57: on the design
    const auto designed = LobePhasing(image, nominal);
    for (const PhasingLobe& l : designed[0].Lobes)
        EXPECT_NEAR(l.Error, l.LobeNumber > 0 ? 1.0 : 0.0, 0.01) << l.LobeNumber;
}

// A lobe whose lift curve peaks 0.4 degree away from its stored centerline: the stored value alone
// hides the error, the lift curve's centerline (as `figures` gives it) shows it.
TEST(Phasing, LobesArePlacedByTheirLiftCurve) {
    Shaft shaft;
    auto lobes = Lobes(EvenFireShaft(0), 0, {0, 180, 360, 540});
    for (ShaftFileLobe& l : lobes)
        if (l.Lobe == 2) l.Lift = testing::CosineBump(0.4, 70, 0.4);
    ASSERT_EQ(testing::WriteShaftFile(shaft.path, testing::FourCylinderEngine(), lobes), kLbfOk);
    const LbfImage image = shaft.Read();
    const auto errorOf = [](const std::vector<ShaftPhasing>& p, int lobe) {
        for (const PhasingLobe& l : p[0].Lobes)
            if (l.LobeNumber == lobe) return l.Error;
        return 1e9;
    };
    PhasingNominal nominal;
    nominal.IntakeCenterline = 53;
    nominal.ExhaustCenterline = -57;
    EXPECT_NEAR(errorOf(LobePhasing(image, nominal), 2), 0, 0.01);  // the stored centerline

    std::string error;
    int flag = kLbfOk;
    const PhasingCenterlines fromLift = PhasingCenterlinesFromLift(shaft.path, AnalysisSettings{}, error, flag);
    ASSERT_TRUE(error.empty()) << error;
    const auto phased = LobePhasing(image, nominal, 0, fromLift);
    EXPECT_NEAR(std::abs(errorOf(phased, 2)), 0.4, 0.02);
    EXPECT_NEAR(errorOf(phased, 1), 0, 0.02);
    EXPECT_NEAR(errorOf(phased, -2), 0, 0.02);
}

// A lobe whose lift is not a number somewhere is named with the degree, never phased silently.
TEST(Phasing, NonFiniteLiftIsNamed) {
    Shaft shaft;
    auto lobes = Lobes(EvenFireShaft(0), 0, {0, 180, 360, 540});
    for (ShaftFileLobe& l : lobes)
        if (l.Lobe == -3)
            l.Lift = [](double a) { return std::abs(a - 20) < 0.5 ? std::nan("") : testing::CosineBump(0.4, 70)(a); };
    ASSERT_EQ(testing::WriteShaftFile(shaft.path, testing::FourCylinderEngine(), lobes), kLbfOk);
    std::string error;
    int flag = kLbfOk;
    PhasingCenterlinesFromLift(shaft.path, AnalysisSettings{}, error, flag);
    EXPECT_NE(flag, kLbfOk);
    EXPECT_NE(error.find("E3: the raw lift is not a number at raw degree"), std::string::npos) << error;
}

TEST(Phasing, LobeNumbersNameTheirSlots) {
    struct Case {
        int Lobe;
        SlotKind Kind;
        int Cylinder, Letter;
    };
    for (const Case& c : {Case{3, SlotKind::Intake, 3, 0}, Case{-203, SlotKind::Exhaust, 3, 2},
                          Case{112, SlotKind::Intake, 12, 1}, Case{2004, SlotKind::FLobe, 4, 0},
                          Case{1002, SlotKind::Empty, 0, 0}, Case{0, SlotKind::Empty, 0, 0}}) {
        const LobeSlot s = SlotOfLobeNumber(c.Lobe);
        EXPECT_EQ(s.Kind, static_cast<int>(c.Kind)) << c.Lobe;
        EXPECT_EQ(s.Cylinder, c.Cylinder) << c.Lobe;
        EXPECT_EQ(s.ValveLetter, c.Letter) << c.Lobe;
    }
}

}  // namespace
}  // namespace ridgeline
