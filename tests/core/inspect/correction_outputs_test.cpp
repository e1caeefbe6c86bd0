// The corrected table's files: the lobe data file reads back as the same lobe, the CSV table holds
// the closed-form lift at every step, and a failed or refused write leaves no file.

#include "inspect/correction_outputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lobe/data_calc.h"
#include "storage/lobe_data_file.h"
#include "support/lobe_fixtures.h"
#include "support/scratch_dir.h"

namespace ridgeline {
namespace {

using testing::CosineBump;
using testing::PlainLobe;
using testing::ScratchDir;

// Reads the file back one line per entry; a path that cannot be opened gives an empty vector,
// because the first getline on an unopened stream fails.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lobe every output test writes: the fixtures' cosine bump with a centerline of 216, run
// through DataCalc like the other tests' lobes.
CamLobe Table() {
    CamLobe lobe = PlainLobe(CosineBump(0.3, 60), 216);
    DataCalc(lobe);
    return lobe;
}

TEST(CorrectionOutputs, KindsAndStepsAreNamedExactly) {
    // The kind comes from the extension and ignores its case, so ".lbf", ".S96" and ".Csv" all
    // match; an unknown extension, or a bare "csv" with no dot, gives a value that tests false.
    EXPECT_EQ(CorrectionOutputKindOf("/a/b/NEW.lbf"), CorrectionOutputKind::Lbf);
    EXPECT_EQ(CorrectionOutputKindOf("new.S96"), CorrectionOutputKind::S96);
    EXPECT_EQ(CorrectionOutputKindOf("new.Csv"), CorrectionOutputKind::Csv);
    EXPECT_FALSE(CorrectionOutputKindOf("new.txt"));
    EXPECT_FALSE(CorrectionOutputKindOf("csv"));
    // Only steps of 1, 0.5 and 0.1 degree are accepted; a step between them, a coarser one, zero
    // and a negative one are all refused.
    for (double step : {1.0, 0.5, 0.1}) EXPECT_TRUE(IsLiftTableStep(step)) << step;
    for (double step : {0.25, 2.0, 0.0, -1.0, 0.05}) EXPECT_FALSE(IsLiftTableStep(step)) << step;
}

TEST(CorrectionOutputs, CsvHoldsTheLiftAtEveryStep) {
    const CamLobe lobe = Table();
    struct Case {
        double Step;
        bool Metric;
        std::size_t Rows;
    };
    // Rows is 360 over the step, e.g. 360 / 0.1 = 3600; the metric case also checks the conversion
    // by dividing the lift by 25.4 before comparing.
    for (const Case& c : {Case{1, false, 360}, Case{0.5, false, 720}, Case{0.1, true, 3600}}) {
        std::istringstream text(LiftTableCsv(lobe, c.Step, c.Metric));
        std::string line;
        std::getline(text, line);
        EXPECT_EQ(line, c.Metric ? "cam_deg,lift_mm" : "cam_deg,lift_in");
        std::size_t rows = 0;
        double worst = 0;
        while (std::getline(text, line)) {
            // Each row splits at its first comma into the cam degree and the lift.
            const double deg = std::stod(line.substr(0, line.find(',')));
            const double lift = std::stod(line.substr(line.find(',') + 1));
            // Rows start at -180 and advance by one step, so at step 0.5 the last row, 719, sits
            // at 179.5.
            EXPECT_NEAR(deg, -180 + static_cast<double>(rows) * c.Step, 1e-9);
            // Between whole degrees the cubic follows the cosine within its curvature's reach.
            worst = std::max(worst, std::abs(lift / (c.Metric ? 25.4 : 1.0) - CosineBump(0.3, 60)(deg)));
            ++rows;
        }
        EXPECT_EQ(rows, c.Rows);
        EXPECT_LT(worst, 2e-5) << c.Step;
    }
}

TEST(CorrectionOutputs, LobeFileReadsBackAndReplacesTheOldOne) {
    ScratchDir dir;
    const std::string path = dir.Path("NEW.LBF");
    CamLobe lobe = Table();
    // An empty message means the write succeeded.
    ASSERT_EQ(WriteCorrectedTable(lobe, path, 1, false), "");
    lobe.Raw()[0] -= 0.001f;  // written again over the first file: the file holds the second lobe
    lobe.Raw().CloseLoop();
    // Writing to the same path a second time must replace the first file, so the read-back below
    // compares against the altered lobe.
    ASSERT_EQ(WriteCorrectedTable(lobe, path, 1, false), "");
    CamLobe back;
    ASSERT_EQ(C2DataRead(back, path, lobe.ShaftNumber, lobe.LobeNumber), kLbfOk);
    for (int k = kGridMin; k <= kGridMax; ++k) EXPECT_EQ(back.Raw()[k], lobe.Raw()[k]) << k;
    EXPECT_EQ(back.CamCenterLine, lobe.CamCenterLine);
    // After the writes, no ".part.LBF" file is left beside the target.
    EXPECT_FALSE(std::filesystem::exists(path + ".part.LBF"));

    EXPECT_EQ(WriteCorrectedTable(lobe, dir.Path("S.S96"), 1, false), "");
    EXPECT_EQ(Lines(dir.Path("S.S96")).size(), 396u);
}

TEST(CorrectionOutputs, UnwritableTargetsSayWhy) {
    ScratchDir dir;
    const CamLobe lobe = Table();
    // A refused extension names the accepted kinds in its message and creates no file.
    EXPECT_NE(WriteCorrectedTable(lobe, dir.Path("NEW.TXT"), 1, false).find(".LBF, .S96 or .CSV"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("NEW.TXT")));
    // A target in a directory that does not exist fails with a message and leaves nothing behind,
    // for both the lobe file and the CSV.
    for (const char* name : {"missing/NEW.LBF", "missing/NEW.CSV"}) {
        EXPECT_NE(WriteCorrectedTable(lobe, dir.Path(name), 1, false), "") << name;
        EXPECT_FALSE(std::filesystem::exists(dir.Path(name))) << name;
    }
}

}  // namespace
}  // namespace ridgeline
