// Batch statistics over files of lobes with known durations, lifts and runouts.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "inspect/batch_stats.h"
#include "storage/lobe_data_file.h"
#include "support/lbf_test_files.h"
#include "support/lobe_fixtures.h"
#include "support/shaft_test_files.h"

namespace ridgeline {
namespace {

using testing::ShaftFileLobe;

TEST(BatchStats, SummaryMatchesTheTextbookFigures) {
    StatLimits both{0.0, 8.0}, upper{std::nullopt, 4.0};
    // For the values 1 to 5: mean 3, squared deviations 10, sample SD sqrt(10 / 4) = 1.581. Cp =
    // (8 - 0) / (6 × 1.581) = 0.843.
    const StatSummary s = Summarize({1, 2, 3, 4, 5}, both);
    EXPECT_EQ(s.N, 5);
    EXPECT_DOUBLE_EQ(s.Mean, 3);
    ASSERT_TRUE(s.Sd);
    EXPECT_NEAR(*s.Sd, std::sqrt(2.5), 1e-12);
    EXPECT_DOUBLE_EQ(s.Min, 1);
    EXPECT_DOUBLE_EQ(s.Max, 5);
    EXPECT_DOUBLE_EQ(s.Range, 4);
    ASSERT_TRUE(s.Cp && s.Cpk);
    EXPECT_NEAR(*s.Cp, 8 / (6 * std::sqrt(2.5)), 1e-12);
    // Cpk takes the nearer limit: the mean is 3 from the lower limit and 5 from the upper, so the
    // result is 3 / (3 × 1.581) = 0.632.
    EXPECT_NEAR(*s.Cpk, 3 / (3 * std::sqrt(2.5)), 1e-12);  // the lower side is nearer

    // With only an upper limit there is no Cp, and Cpk uses that side alone: (4 - 3) / (3 ×
    // 1.581).
    const StatSummary one = Summarize({1, 2, 3, 4, 5}, upper);
    EXPECT_FALSE(one.Cp);
    ASSERT_TRUE(one.Cpk);
    EXPECT_NEAR(*one.Cpk, 1 / (3 * std::sqrt(2.5)), 1e-12);

    // No limits, a single value or no spread: no capability.
    EXPECT_FALSE(Summarize({1, 2}, {}).Cpk);
    EXPECT_FALSE(Summarize({2}, both).Cpk);
    // One value has no sample deviation at all (not a deviation of 0).
    EXPECT_FALSE(Summarize({2}, both).Sd);
    EXPECT_FALSE(Summarize({2}, both).Cp);
    // Two equal values do have a sample SD (0). Zero spread still gives no Cp, as the three 2s
    // show.
    EXPECT_TRUE(Summarize({2, 2}, both).Sd);
    EXPECT_FALSE(Summarize({2, 2, 2}, both).Cp);
    EXPECT_EQ(Summarize({}, both).N, 0);
}

// Five shafts whose intake 1 lobes are cosine lobes of known width, so their durations at a
// checking height are known in closed form; the exhausts are all alike.
struct Batch {
    testing::ScratchDir dir;
    std::vector<std::string> files;
    std::vector<double> widths{60, 62, 63, 65, 70};
    std::vector<double> peaks{0.40, 0.41, 0.39, 0.42, 0.40};
    static constexpr double kHeight = 0.050;

    // Writes five shaft files. In each, intake 1 is a cosine lobe with that file's width and peak
    // and a base circle runout of 0.001 × i; the exhaust lobe is the same in every file.
    Batch() {
        for (std::size_t i = 0; i < widths.size(); ++i) {
            files.push_back(dir.Path("SHAFT" + std::to_string(i) + ".LBF"));
            const std::vector<ShaftFileLobe> lobes{
                {1, 1, 53, testing::CosineBump(peaks[i], widths[i]), static_cast<float>(0.001 * i)},
                {1, -1, -57, testing::CosineBump(0.38, 64)}};
            EXPECT_EQ(testing::WriteShaftFile(files.back(), testing::FourCylinderEngine(), lobes), kLbfOk);
        }
    }
    // Crank degrees between the crossings of `h` on a cosine lobe of half width w and peak p.
    static double Duration(double w, double p, double h) {
        // Inverts h = p(1 + cos(pi t / w)) / 2 for t. The first 2 covers both sides of the peak
        // and the second converts to crank degrees. For w = 60, p = 0.4, h = 0.05: acos(-0.75) =
        // 2.419 rad, giving 184.8.
        return 2 * 2 * w / testing::kPiExact * std::acos(2 * h / p - 1);
    }
};

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}
// This is the sample SD (n - 1), as Summarize uses; it needs at least two values.
double Sd(const std::vector<double>& v) {
    const double m = Mean(v);
    double s = 0;
    for (double x : v) s += (x - m) * (x - m);
    return std::sqrt(s / static_cast<double>(v.size() - 1));
}

TEST(BatchStats, KnownDurationsGiveTheirMeanAndDeviation) {
    Batch batch;
    BatchStatsOptions options;
    // The first height gives Duration1 and 0.2 gives Duration2. Limits 200 to 280 are 80 wide, so
    // Cp is 80 / (6 SD).
    options.Heights = {Batch::kHeight, 0.2};
    options.Limits[static_cast<int>(StatParameter::Duration1)] = {200.0, 280.0};
    const BatchStats stats = ComputeBatchStats(batch.files, options);
    EXPECT_EQ(stats.Files, batch.files);
    EXPECT_TRUE(stats.LeftOut.empty());
    // Each file has one intake and one exhaust, so the batch has two positions, with the intake
    // first.
    ASSERT_EQ(stats.Positions.size(), 2u);
    const BatchPosition& intake = stats.Positions[0];
    EXPECT_EQ(intake.Id, "I1");

    // The lift is taken above the base circle's runout, which file i has as 0.001 i.
    std::vector<double> durations, durations2, lifts;
    for (std::size_t i = 0; i < batch.widths.size(); ++i) {
        const double runout = 0.001 * static_cast<double>(i);
        durations.push_back(Batch::Duration(batch.widths[i], batch.peaks[i], Batch::kHeight + runout));
        durations2.push_back(Batch::Duration(batch.widths[i], batch.peaks[i], 0.2 + runout));
        // Lifts from 0.400 - 0 up to 0.400 - 0.004: the highest is 0.417 (file 3) and the lowest
        // 0.388 (file 2), a range of 0.029.
        lifts.push_back(batch.peaks[i] - runout);
    }
    const StatSummary& d1 = intake.Stats[static_cast<int>(StatParameter::Duration1)];
    EXPECT_EQ(d1.N, 5);
    EXPECT_NEAR(d1.Mean, Mean(durations), 0.05);
    EXPECT_NEAR(d1.Sd.value_or(-1), Sd(durations), 0.02);
    ASSERT_TRUE(d1.Cp && d1.Cpk);
    EXPECT_NEAR(*d1.Cp, 80 / (6 * Sd(durations)), 0.02 * *d1.Cp);
    const StatSummary& d2 = intake.Stats[static_cast<int>(StatParameter::Duration2)];
    EXPECT_NEAR(d2.Mean, Mean(durations2), 0.05);
    EXPECT_NEAR(d2.Sd.value_or(-1), Sd(durations2), 0.02);

    const StatSummary& lift = intake.Stats[static_cast<int>(StatParameter::MaxLift)];
    EXPECT_NEAR(lift.Mean, Mean(lifts), 1e-5);
    EXPECT_NEAR(lift.Sd.value_or(-1), Sd(lifts), 1e-5);
    EXPECT_NEAR(lift.Range, 0.029, 1e-5);
    const StatSummary& runout = intake.Stats[static_cast<int>(StatParameter::Runout)];
    EXPECT_NEAR(runout.Max, 0.004, 1e-6);
    EXPECT_EQ(runout.Values.size(), 5u);  // the run chart, in file order
    EXPECT_NEAR(runout.Values[2], 0.002, 1e-6);

    const StatSummary& lsa = intake.Stats[static_cast<int>(StatParameter::Lsa)];
    EXPECT_NEAR(lsa.Mean, 110, 0.01);
    EXPECT_EQ(stats.Positions[1].Stats[static_cast<int>(StatParameter::Lsa)].N, 5);
    // Without a master there is no lift error.
    EXPECT_EQ(intake.Stats[static_cast<int>(StatParameter::LiftError)].N, 0);
}

TEST(BatchStats, OtherSetupsAndUnreadableFilesAreLeftOutByName) {
    Batch batch;
    const std::string odd = batch.dir.Path("ODD.LBF");
    // This file's engine setup differs from the batch, and its lobe peaks at 0.5.
    ASSERT_EQ(testing::WriteShaftFile(odd, testing::FourCylinderEngine({0, 90, 360, 450}),
                                      {{1, 1, 53, testing::CosineBump(0.5, 60)}}),
              kLbfOk);
    const std::string missing = batch.dir.Path("MISSING.LBF");
    std::vector<std::string> files = batch.files;
    files.insert(files.begin() + 2, odd);
    files.push_back(missing);

    BatchStatsOptions options;
    options.LiftError = [](const CamLobe& lobe) -> std::optional<double> { return lobe.BCRunout * 2; };
    const BatchStats stats = ComputeBatchStats(files, options);
    // Only the five matching files are used. The left-out files are listed in the order they were
    // given, each with a reason.
    EXPECT_EQ(stats.Files, batch.files);
    ASSERT_EQ(stats.LeftOut.size(), 2u);
    EXPECT_EQ(stats.LeftOut[0].Path, odd);
    EXPECT_NE(stats.LeftOut[0].Reason.find("setup differs"), std::string::npos);
    EXPECT_EQ(stats.LeftOut[1].Path, missing);
    // The odd file's much taller lobe did not get mixed in.
    EXPECT_LT(stats.Positions[0].Stats[0].Max, 0.45);
    // The callback returns twice the runout, and the largest runout is 0.004, so the maximum is
    // 0.008.
    EXPECT_NEAR(stats.Positions[0].Stats[static_cast<int>(StatParameter::LiftError)].Max, 0.008, 1e-6);
}

TEST(BatchStats, LimitsText) {
    StatLimitSet limits;
    std::string error;
    ASSERT_TRUE(
        ParseStatLimitsText("# batch limits\n"
                            "duration1 250 260\n"
                            "UNITS MM\n"
                            "max_lift 10.16 -   # inches below\r\n"
                            "\n"
                            "Runout - 0.0254\n",
                            limits, error))
        << error;
    EXPECT_EQ(limits[1], (StatLimits{250.0, 260.0}));
    EXPECT_NEAR(*limits[0].Lower, 0.4, 1e-12);
    EXPECT_FALSE(limits[0].Upper);
    EXPECT_NEAR(*limits[5].Upper, 0.001, 1e-12);
    // A parameter the text never names is left without limits.
    EXPECT_FALSE(limits[3].Lower || limits[3].Upper);

    struct Bad {
        const char* Text;
        const char* Error;
    };
    // Each text fails at the reported line: an unknown name, one value, lower above upper, a
    // non-number, three values, an unknown unit, and a NaN.
    for (const Bad& b :
         {Bad{"duration3 1 2\n", "line 1"}, Bad{"\nmax_lift 1\n", "line 2"}, Bad{"lsa 110 100\n", "line 1"},
          Bad{"lsa x 100\n", "line 1"}, Bad{"lsa 1 2 3\n", "line 1"}, Bad{"UNITS FEET\n", "line 1"},
          Bad{"lsa nan 1\n", "line 1"}}) {
        StatLimitSet kept{};
        kept[4] = {1.0, 2.0};
        EXPECT_FALSE(ParseStatLimitsText(b.Text, kept, error)) << b.Text;
        EXPECT_EQ(error.rfind(b.Error, 0), 0u) << error;
        // The parser only changes the set when the whole text parses, so the earlier limits
        // survive a failure.
        EXPECT_EQ(kept[4], (StatLimits{1.0, 2.0}));  // untouched on failure
    }
}

TEST(BatchStats, CsvHasARowPerPositionAndParameter) {
    BatchStats stats;
    BatchPosition p;
    p.Id = "E2";
    p.Stats[0] = Summarize({0.25, 0.75}, {0.0, 1.0});
    stats.Positions.push_back(p);
    const std::string csv = BatchStatsCsv(stats);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "id,parameter,n,mean,sd,min,max,range,cp,cpk");
    // For {0.25, 0.75} with limits 0 to 1: mean 0.5, SD sqrt(0.125) = 0.353553391, and Cp = Cpk =
    // 1 / (6 × 0.3536) = 0.471404521.
    EXPECT_NE(csv.find("\nE2,max_lift,2,0.5,0.353553391,0.25,0.75,0.5,0.471404521,0.471404521\n"),
              std::string::npos)
        << csv;
    // A parameter with no values prints n as 0 and leaves every other field blank.
    EXPECT_NE(csv.find("\nE2,lift_error,0,,,,,,,\n"), std::string::npos);
    // One header line plus one line per parameter for the single position, each ending in a
    // newline.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + kStatParameterCount);
}

}  // namespace
}  // namespace ridgeline
