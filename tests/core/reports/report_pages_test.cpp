// Printed reports on a narrow and a wide page: every page keeps to LinesPerPage, carries the title
// block with its page number, the printout heading only on page one, and repeats the table header
// where a table runs on.

#include <gtest/gtest.h>

#include <functional>

#include "support/report_test_support.h"
#include "reports/analysis_report.h"
#include "reports/by_lift_report.h"
#include "reports/by_lobe_report.h"
#include "reports/cam_card_report.h"
#include "reports/custom_report.h"
#include "reports/deviation_report.h"
#include "reports/details_report.h"
#include "reports/notes_report.h"
#include "reports/open_close_report.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

using report_test::SplitLines;

struct PrintedKind {
    const char* name;
    std::function<Report(const ReportInputs&, const ReportTarget&)> build;
    const char* row;     // a line start that marks a table row ("" when the report has no table)
    const char* header;  // a line start of the header that must precede rows on every page
};

class ReportPages : public ::testing::TestWithParam<PageGeometry> {
protected:
    void SetUp() override {
        // Twelve lobes, the heading, notes and every option: long enough for several pages.
        for (int i = 0; i < 6; ++i) p.lobes.push_back(p.lobes[static_cast<std::size_t>(i)]);
        for (std::size_t i = 6; i < p.lobes.size(); ++i) {
            if (p.lobes[i].Mate) p.lobes[i].Mate = static_cast<std::int16_t>(p.lobes[i].Mate + 6);
        }
        p.tagged.assign(p.lobes.size(), true);
        p.settings.HeadingLines = {"ACME CAMS"};
        p.settings.CamCardHeights = {0.05f, 0.1f, 0.2f};
        p.settings.CustomDefs[0].DegStep = 5;
        p.settings.DeviationStep = 5;
        p.settings.OpenCloseStep = 1;
    }
    report_test::SampleProject p = report_test::MakeSampleProject();
};

TEST_P(ReportPages, EveryPageKeepsItsShape) {
    const PageGeometry page = GetParam();
    const PrintedKind kinds[] = {
        {"cam card", [](auto& in, auto& t) { return CamCardReport(in, 1, t); }, "", ""},
        {"by lobe", [](auto& in, auto& t) { return ByLobeReport(in, 1, 0, t); }, "", ""},
        {"by lift", [](auto& in, auto& t) { return ByLiftReport(in, 3, t); }, " DUR.  ", "         --------"},
        {"custom", [](auto& in, auto& t) { return CustomReport(in, 0, t); }, "  -1", "   Deg"},
        {"analysis", [](auto& in, auto& t) { return AnalysisReport(in, 0, t); }, "", ""},
        {"details", [](auto& in, auto& t) { return DetailsReport(in, 0, t); }, "", ""},
        {"deviation", [](auto& in, auto& t) { return DeviationReport(in, t); }, "   -1", "Cam Deg "},
        {"open/close", [](auto& in, auto& t) { return ViviReport(in, 1, 2, t); }, "   -", "  Angle     Lift"},
        {"notes", [](auto& in, auto& t) { return NotesReport(in, t); }, "", ""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Report r = kind.build(p.Inputs(), {OutDevice::Printer, page, "Checked by the night shift"});
        ASSERT_FALSE(r.Pages.empty());
        const std::string margin(r.Narrow ? 8 : 2, ' ');
        for (std::size_t n = 0; n < r.Pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            auto lines = SplitLines(r.Pages[n]);
            EXPECT_LE(static_cast<int>(lines.size()), r.LinesPerPage);
            std::vector<std::string> body;
            for (const auto& line : lines) {
                ASSERT_TRUE(line.starts_with(margin)) << line;
                body.push_back(line.substr(margin.size()));
            }
            const std::size_t top = r.Narrow ? 1 : 2;
            const bool heading = n == 0;
            ASSERT_GT(body.size(), top + 3);
            EXPECT_EQ(body[top] == Center("ACME CAMS", r.Width), heading);
            const std::string& title = body[top + (heading ? 2 : 1)];
            EXPECT_EQ(title.substr(static_cast<std::size_t>(r.Width - 6), 4 + (n + 1 >= 10)), "Pg " + std::to_string(n + 1));
            if (*kind.row) {
                bool headerSeen = false;
                for (const auto& line : body) {
                    headerSeen = headerSeen || line.starts_with(kind.header);
                    if (line.starts_with(kind.row)) {
                        EXPECT_TRUE(headerSeen) << line;
                    }
                }
            }
        }
        EXPECT_EQ(SplitLines(r.Pages.back()).back(), margin + "Checked by the night shift");
    }
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, ReportPages,
                         ::testing::Values(PageGeometry{41, 80}, PageGeometry{51, 136}));

}  // namespace
}  // namespace ridgeline
