/*
 * Checks the notes and deviation report builders against golden text files, plus structural checks
 * on the lines they print. Each test starts from a fresh sample project and a recording UI that
 * captures message-box texts and icons. Tests change the project's settings, tagged flags,
 * reference lobe or lobe list between builds, and each build reads the state at that moment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lobe/deviation.h"
#include "reports/deviation_report.h"
#include "reports/notes_report.h"
#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::ExpectGolden;
using report_test::SplitLines;

class ReportNotesAndDeviation : public ::testing::Test {
protected:
    // Built anew on every call, so edits made to p before a build take effect; the recorder is
    // attached so refusals show up in ui.messages.
    ReportInputs Inputs() {
        ReportInputs in = p.Inputs();
        in.ui = &ui;
        return in;
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
    report_test::RecordingUi ui;
};

TEST_F(ReportNotesAndDeviation, GoldenTexts) {
    ExpectGolden("notes.txt", NotesReport(Inputs(), {}).Output());
    // The notes golden uses the default settings; only the deviation goldens see step 15, and the
    // third also has lifts turned off.
    p.settings.DeviationStep = 15;
    ExpectGolden("deviation.txt", DeviationReport(Inputs(), {}).Output());
    p.settings.DeviationLifts = false;
    ExpectGolden("deviation_no_lifts.txt", DeviationReport(Inputs(), {}).Output());
    // None of the three golden builds may raise a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReportNotesAndDeviation, NotesOncePerFile) {
    auto lines = SplitLines(NotesReport(Inputs(), {}).Output());
    int files = 0;
    // With the sample's tagged lobes, exactly two "FILE:  " lines must appear, one per source file
    // rather than one per lobe.
    for (const auto& line : lines) files += line.starts_with("FILE:  ");
    EXPECT_EQ(files, 2);
    // Without tagged lobes only the heading and title remain.
    p.tagged.assign(p.tagged.size(), false);
    EXPECT_EQ(SplitLines(NotesReport(Inputs(), {}).Output()).size(), 4u);
}

TEST_F(ReportNotesAndDeviation, DeviationRefusals) {
    struct Case {
        bool tagged;
        int reference;
        const char* message;
    } cases[] = {
        {false, 1, "No Lobes Tagged!\nCan Not Create Report."},
        {true, 0, "No Reference Lobe Selected!\nCan Not Create Report."},
        {true, 7, "No Reference Lobe Selected!\nCan Not Create Report."},
    };
    for (const auto& c : cases) {
        // Reference 7 lies past the six sample lobes, so it is refused just like reference 0.
        p.tagged.assign(p.lobes.size(), c.tagged);
        p.reference = c.reference;
        // Cleared per case, so the size check counts only this build's message.
        ui.messages.clear();
        Report r = DeviationReport(Inputs(), {});
        EXPECT_TRUE(r.Refused);
        EXPECT_EQ(r.Text, "");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.message);
        // The last recorded icon belongs to the message just checked.
        EXPECT_EQ(ui.icons.back(), MsgIcon::Warning);
    }
}

TEST_F(ReportNotesAndDeviation, ReferenceLobeHasNoAngleError) {
    p.reference = 3;
    // Deviations are recomputed against lobe 3 before the build, so that lobe's own angle error
    // must print as 0.000.
    RecalcDeviations(p.lobes, p.reference, kAllLobes);
    auto lines = SplitLines(DeviationReport(Inputs(), {}).Output());
    auto header = std::find(lines.begin(), lines.end(), "  #  Angle Error  Max Lift Error");
    ASSERT_NE(header, lines.end());
    // The fourth line after the column header is lobe 3's row.
    EXPECT_EQ((header + 4)->substr(0, 16), "  3        0.000");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "REF  I2    /shop/LBF/SBC350.LBF"), lines.end());
}

TEST_F(ReportNotesAndDeviation, DeviationBands) {
    // 80 columns hold 6 lobes a band ((80 - 8) \ 11); 8 lobes take two bands.
    p.settings.Limit80 = true;
    p.settings.DeviationStep = 90;
    // Copies of lobes 1 and 2 become lobes 7 and 8.
    for (int i = 0; i < 2; ++i) p.lobes.push_back(p.lobes[static_cast<std::size_t>(i)]);
    p.tagged.assign(p.lobes.size(), true);
    auto lines = SplitLines(DeviationReport(Inputs(), {}).Output());
    std::vector<std::string> headers;
    for (const auto& line : lines) {
        if (line.starts_with("Cam Deg ")) headers.push_back(line);
    }
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[1], "Cam Deg       No. 7      No. 8");
    // The -180 row opens each band, so two bands print it twice.
    auto rows = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("   -180 "); });
    EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace ridgeline
