// Deviation from the reference lobe, mates and the Mate Lobes letters.

#include "lobe/deviation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "support/lobe_fixtures.h"
#include "support/scripted_ui.h"

namespace ridgeline {
namespace {

using testing::CosineBump;
using testing::PlainLobe;

// Builds a lobe from a raw lift function and a centerline, then runs DataCalc so that its curves
// and shift exist before deviations compare them.
CamLobe Derived(const std::function<double(double)>& lift, float camCenterLine) {
    CamLobe lobe = PlainLobe(lift, camCenterLine);
    DataCalc(lobe);
    return lobe;
}

TEST(DeviationFit, SameLiftFourCrankDegreesLater) {
    // The fit starts at the two centerlines' difference: E(0) = 0, so the search stops at once.
    std::vector<CamLobe> lobes{Derived(CosineBump(0.4, 60), 216), Derived(CosineBump(0.4, 60), 220)};
    // Reference number 1 is the first lobe, and kAllLobes recalculates every lobe against it.
    // Centerlines 216 and 220 differ by 4 crank degrees, which is recorded as an angle error of 2.
    RecalcDeviations(lobes, 1, kAllLobes);
    EXPECT_FLOAT_EQ(lobes[1].DeviationAngleError, 2);
    EXPECT_FLOAT_EQ(lobes[0].DeviationAngleError, 0);
    // An exact slide leaves no lift difference at any grid point, and the reference never deviates
    // from itself.
    for (const CamLobe& lobe : lobes)
        for (int k = kGridMin; k <= kGridMax; ++k) ASSERT_EQ(lobe.Curves[kDeviation][k], 0) << k;
}

TEST(DeviationFit, FindsAFractionalSlide) {
    struct Case {
        const char* name;
        double centre;   // nose of the reference, raw degrees
        double offset;   // the lobe's nose lies this much later
        float camCenterLine;
    } cases[] = {{"intake", 0, 1.3, 216}, {"exhaust across 180", 0, -0.6, -232}, {"small", 0, 0.05, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CamLobe> lobes{Derived(CosineBump(0.4, 70, c.centre), c.camCenterLine),
                                   Derived(CosineBump(0.4, 70, c.centre + c.offset), c.camCenterLine)};
        RecalcDeviations(lobes, 1, kAllLobes);
        // The lobe's lift at k is the reference's at k - offset: the reference slides back.
        EXPECT_NEAR(lobes[1].DeviationAngleError, c.offset, 0.01);
        float largest = 0;
        for (int k = kGridMin; k <= kGridMax; ++k) largest = std::max(largest, std::abs(lobes[1].Curves[kDeviation][k]));
        // After the fit, only interpolation residue remains, below 0.002, and the recorded
        // subscript points at the largest of it.
        EXPECT_LT(largest, 2e-3);
        EXPECT_GE(std::abs(lobes[1].Curves[kDeviation][lobes[1].DeviationSubscriptOfMaxLiftError]), largest);
    }
}

TEST(DeviationFit, DifferentLiftShowsInTheCurve) {
    std::vector<CamLobe> lobes{Derived(CosineBump(0.4, 60), 216), Derived(CosineBump(0.42, 60), 216)};
    // Lobe numbers are 1-based, so target 2 is lobes[1]. The taller bump shows as 0.02 at the
    // nose, which is where the largest error is recorded, while the angle error stays near 0.
    RecalcDeviations(lobes, 1, 2);
    const int nose = WrapGridIndex(-lobes[1].WholeAngShift);
    EXPECT_NEAR(lobes[1].Curves[kDeviation][nose], 0.02, 1e-4);
    EXPECT_EQ(lobes[1].DeviationSubscriptOfMaxLiftError, nose);
    EXPECT_NEAR(lobes[1].DeviationAngleError, 0, 1e-3);
}

TEST(DeviationReference, IndexRules) {
    std::vector<CamLobe> lobes{Derived(CosineBump(0.4, 60), 216), Derived(CosineBump(0.4, 60), 220),
                               Derived(CosineBump(0.41, 60), 216)};
    for (CamLobe& lobe : lobes) {
        lobe.Curves[kDeviation].Fill(5);
        lobe.DeviationAngleError = 7;
    }
    // No reference: curves cleared, angle errors kept.
    RecalcDeviations(lobes, 0, kAllLobes);
    for (const CamLobe& lobe : lobes) {
        EXPECT_EQ(lobe.Curves[kDeviation][10], 0);
        EXPECT_EQ(lobe.DeviationAngleError, 7);
    }
    // Naming one lobe recalculates that one only.
    RecalcDeviations(lobes, 1, 2);
    EXPECT_FLOAT_EQ(lobes[1].DeviationAngleError, 2);
    EXPECT_EQ(lobes[2].DeviationAngleError, 7);
    // The reference index itself recalculates all.
    RecalcDeviations(lobes, 1, 1);
    // Lobe 3 has the reference's centerline and differs only in lift, so its angle error falls to
    // about 0.
    EXPECT_NEAR(lobes[2].DeviationAngleError, 0, 1e-3);

    // CheckReferenceIndex returns 0 when there are no lobes and keeps an index that lies within 1
    // to the lobe count. Both 0 and a number past the end become 1.
    EXPECT_EQ(CheckReferenceIndex(std::span<CamLobe>(), 3), 0);
    EXPECT_EQ(CheckReferenceIndex(lobes, 2), 2);
    lobes[1].DeviationAngleError = 9;
    // The out-of-range case also recalculates deviations against lobe 1, which overwrites the
    // planted 9.
    EXPECT_EQ(CheckReferenceIndex(lobes, 4), 1);
    EXPECT_FLOAT_EQ(lobes[1].DeviationAngleError, 2);  // recalculated against lobe 1
    EXPECT_EQ(CheckReferenceIndex(lobes, 0), 1);
}

// A bare lobe with only the file, shaft and lobe number set, which is all the mate cases vary.
CamLobe MateLobe(const char* file, int shaft, int number) {
    CamLobe lobe;
    lobe.PathFile = file;
    lobe.ShaftNumber = static_cast<std::int16_t>(shaft);
    lobe.LobeNumber = static_cast<std::int16_t>(number);
    return lobe;
}

// Mate values are 1-based lobe numbers, with 0 meaning no mate.
std::vector<int> MatesOf(const std::vector<CamLobe>& lobes) {
    std::vector<int> m;
    for (const CamLobe& lobe : lobes) m.push_back(lobe.Mate);
    return m;
}

TEST(DeviationMates, SetMates) {
    struct Case {
        const char* name;
        std::vector<CamLobe> lobes;
        // first and last are 1-based lobe numbers that bound the lobes taking part. When all is
        // set, every lobe of the first lobe's file takes part instead, as the case with first and
        // last 2 shows.
        int first, last;
        bool all;
        std::vector<int> mates;
    } cases[] = {
        {"exact opposites first", {MateLobe("a", 1, 3), MateLobe("a", 1, -103), MateLobe("a", 1, -3)}, 1, 3, false,
         {3, 0, 1}},
        {"by cylinder across valve letters", {MateLobe("a", 1, 103), MateLobe("a", 1, -203), MateLobe("a", 1, 3)},
         1, 3, false, {2, 1, 0}},
        {"exact opposites before letters", {MateLobe("a", 1, 103), MateLobe("a", 1, -203), MateLobe("a", 1, 203)},
         1, 3, false, {0, 3, 2}},
        {"intake with intake never", {MateLobe("a", 1, 3), MateLobe("a", 1, 103)}, 1, 2, false, {0, 0}},
        {"across files never", {MateLobe("a", 1, 3), MateLobe("b", 1, -3)}, 1, 2, false, {0, 0}},
        {"twin cam: across shafts by exact opposites", {MateLobe("a", 1, 3), MateLobe("a", 2, -3)}, 1, 2, false, {2, 1}},
        {"across shafts not by letters", {MateLobe("a", 1, 103), MateLobe("a", 2, -203)}, 1, 2, false, {0, 0}},
        {"the same shaft first", {MateLobe("a", 1, 3), MateLobe("a", 2, -3), MateLobe("a", 1, -3)}, 1, 3, false,
         {3, 0, 1}},
        {"across shafts and files never", {MateLobe("a", 1, 3), MateLobe("b", 2, -3)}, 1, 2, false, {0, 0}},
        {"all: the file of lobe first", {MateLobe("b", 1, 3), MateLobe("a", 1, 4), MateLobe("b", 1, -3),
                                         MateLobe("a", 1, -4)}, 2, 2, true, {0, 4, 0, 2}},
        {"range only", {MateLobe("a", 1, 3), MateLobe("a", 1, -3), MateLobe("a", 1, 4), MateLobe("a", 1, -4)}, 3, 4,
         false, {0, 0, 4, 3}},
    };
    // Traced for the second case: 103 and -203 share cylinder 3 under different letters and pair,
    // which leaves 3 without a partner. An exact opposite, such as -203 with 203, wins over such a
    // letter pair.
    for (auto& c : cases) {
        SetMates(c.lobes, c.first, c.last, c.all);
        EXPECT_EQ(MatesOf(c.lobes), c.mates) << c.name;
    }
}

TEST(DeviationMates, ClearingKeepsMatesSymmetric) {
    std::vector<CamLobe> lobes{MateLobe("a", 1, 3), MateLobe("a", 1, -3), MateLobe("a", 1, 5)};
    lobes[0].Mate = 2;
    lobes[1].Mate = 1;
    // Only lobe 2 takes part: its old partner must not keep pointing at it.
    SetMates(lobes, 2, 2, false);
    // Lobes outside the range are only unlinked, never paired again, so lobe 1 loses its mate
    // along with lobe 2.
    EXPECT_EQ(MatesOf(lobes), (std::vector<int>{0, 0, 0}));
}

using testing::ScriptedUi;

TEST(DeviationMates, LettersOfTheMateDialog) {
    std::vector<CamLobe> lobes(6);
    lobes[0].Mate = 2;
    lobes[1].Mate = 1;
    lobes[2].Mate = 5;
    lobes[4].Mate = 3;
    lobes[5].Mate = 9;  // out of range: no letter
    // Letters go to mutual pairs in lobe order: lobes 1 and 2 take A, and lobes 3 and 5 take B.
    // Lobe 4 has no mate, so it gets no letter.
    EXPECT_EQ(MateLetters(lobes), (std::vector<std::string>{"A", "A", "B", "", "B", ""}));

    std::vector<CamLobe> many(60);
    // Thirty pairs (1,2), (3,4) and so on are made. The 26th pair, lobes 51 and 52, takes Z, and
    // the 27th pair starts the lower-case letters.
    for (int i = 0; i < 60; i += 2) {
        many[static_cast<std::size_t>(i)].Mate = static_cast<std::int16_t>(i + 2);
        many[static_cast<std::size_t>(i + 1)].Mate = static_cast<std::int16_t>(i + 1);
    }
    auto letters = MateLetters(many);
    EXPECT_EQ(letters[50], "Z");
    EXPECT_EQ(letters[52], "a");
}

TEST(DeviationMates, PairingByLetters) {
    struct Case {
        std::vector<std::string> letters;
        std::vector<int> mates;
        bool refused;
    } cases[] = {
        {{"A", "A", "B"}, {2, 1, 0}, false},
        {{"A", "B", "A", "B"}, {3, 4, 1, 2}, false},
        {{"a", "A", "A", "a"}, {4, 3, 2, 1}, false},  // compared exactly
        {{"A", "", " ", "A"}, {4, 0, 0, 1}, false},
        {{"A", "A", "A"}, {7, 7, 7}, true},
    };
    for (const auto& c : cases) {
        std::vector<CamLobe> lobes(c.letters.size());
        // Every Mate starts at 7, so a refused letter list shows up as mates left untouched.
        for (CamLobe& lobe : lobes) lobe.Mate = 7;
        ScriptedUi ui;
        // A letter used by exactly two lobes pairs them, and an empty or blank letter means no
        // mate. A third use of one letter refuses the whole list, beeps once through the UI and
        // returns the warning text.
        std::string warning = ApplyMateLetters(lobes, c.letters, &ui);
        EXPECT_EQ(MatesOf(lobes), c.mates);
        EXPECT_EQ(warning, c.refused ? "DO NOT USE MATING LETTER MORE THAN TWICE" : "");
        EXPECT_EQ(ui.beeps, c.refused ? 1 : 0);
    }
}

}  // namespace
}  // namespace ridgeline
