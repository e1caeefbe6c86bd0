#include "reports/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobe/cam_lobe.h"
#include "reports/report_defaults.h"
#include "reports/report_text.h"
#include "reports/report_trackers.h"
#include "support/report_test_support.h"

namespace ridgeline {
namespace {

using report_test::SplitLines;

const ReportStamp kStamp{"10:11:12", "03/04/2024"};

TEST(ReportText, CenterAndCenterLP) {
    struct Case {
        std::string text;
        int w;
        std::string center;
        std::string centerLP;
    } cases[] = {
        // A 10-character text in 80 columns starts in column 36 (35 blanks before it, 80 in all);
        // CenterLP puts 36 blanks before it and nothing after.
        {"0123456789", 80, std::string(35, ' ') + "0123456789" + std::string(35, ' '), std::string(36, ' ') + "0123456789"},
        {"abc", 10, "   abc    ", "    abc"},
        // w - 2 characters still centre (one blank before, one after).
        {"12345678", 10, " 12345678 ", "  12345678"},
        // Texts too long to centre come back unchanged.
        {"123456789", 10, "123456789", "123456789"},
        {"1234567890", 10, "1234567890", "1234567890"},
        {"1234567890AB", 10, "1234567890AB", "1234567890AB"},
        {"abc", 0, "abc", "abc"},
        {"abc", -5, "abc", "abc"},
        {"", 4, "    ", "   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Center(c.text, c.w), c.center) << c.text << " in " << c.w;
        EXPECT_EQ(CenterLP(c.text, c.w), c.centerLP) << c.text << " in " << c.w;
    }
    EXPECT_EQ(Center80("0123456789").find('0'), 35u);
    EXPECT_EQ(Center80LP("0123456789"), std::string(36, ' ') + "0123456789");
}

TEST(ReportText, CenterlineAndTimingTexts) {
    struct ClCase {
        double cl;
        bool full;
        const char* text;
    } cls[] = {
        {-12.5, true, "  12.50 BTDC"}, {108, false, " 108.00 AT"}, {0, true, "   0.00 ATDC"}, {-0.004, false, "   0.00 BT"},
    };
    for (const auto& c : cls) EXPECT_EQ(CLFormat(c.cl, c.full), c.text) << c.cl;

    struct DcCase {
        double cam;
        bool exhaust, opening;
        const char* text;
    } dcs[] = {
        {-10, false, true, "  20.00 BT"},   // intake opening before TDC
        {5, false, true, "  10.00 AT"},     // intake opening after TDC
        {120, false, false, "  60.00 AB"},  // intake closing: 2 x 120 - 180
        {80, false, false, "  20.00 BB"},
        {-120, true, true, "  60.00 BB"},   // exhaust opening: -(180 - 240)
        {-80, true, true, "  20.00 AB"},
        {10, true, false, "  20.00 AT"},    // exhaust closing
        {-3, true, false, "   6.00 BT"},
        {-1000, false, true, "2000.00 BT"},
    };
    for (const auto& c : dcs) EXPECT_EQ(DCFormat(c.cam, c.exhaust, c.opening), c.text) << c.cam;
}

TEST(ReportText, NumbersAndLengths) {
    struct Case {
        double value;
        int w, d;
        bool metric;
        const char* text;
    } cases[] = {
        {0.05, 1, 3, false, "0.050"},
        {0.05, 1, 3, true, " 1.27"},   // mm: one integer place more, one decimal fewer
        {0.5, 3, 4, false, "  0.5000"},
        {0.5, 3, 4, true, "  12.700"},
        {0.25, 0, 2, false, ".25"},    // integer width 0: no leading zero, no padding
        {1.5, 4, 0, false, "   2"},    // no decimals: right-aligned in the integer width
        {-1.25, 2, 2, false, "-1.25"},
        {123456.0, 2, 1, false, "123456.0"},
        {-0.0004, 1, 3, false, "0.000"},  // no "-0.000"
        {-0.0006, 1, 3, false, "-0.001"},
        {-0.00001, 1, 4, true, " 0.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LengthText(c.value, c.w, c.d, c.metric), c.text) << c.value << " " << c.w << " " << c.d;
    }
    EXPECT_EQ(NumberText(12.345, 5, 2), "   12.35");
    EXPECT_EQ(RightAlign("ab", 5), "   ab");
    EXPECT_EQ(RightAlign("abcdef", 5), "abcdef");
    EXPECT_EQ(LeftAlign("ab", 4), "ab  ");
    std::string line(10, ' ');
    WriteAt(line, 8, "Pg 12");
    EXPECT_EQ(line, "       Pg ");
    WriteAt(line, 0, "x");
    WriteAt(line, 11, "x");
    EXPECT_EQ(line, "       Pg ");
}

TEST(ReportFramework, PrinterGeometry) {
    struct Case {
        PageGeometry page;
        int linesPerPage, wrapWidth;
        bool narrow;
    } cases[] = {
        {{60, 80}, 59, 68, true},     // narrow page: 12 characters of margin and frame
        {{60, 103}, 59, 91, true},
        {{60, 104}, 58, 100, false},  // wide pages lose one more line
        {{60.5, 120.4}, 59, 116, false},
        {{0, 80}, 58, 68, true},      // font height unknown
        {{17, 130}, 16, 126, false},  // 16 lines or fewer keep every line
        {{18, 130}, 16, 126, false},
    };
    ReportSettings settings = DefaultReportSettings();
    for (const auto& c : cases) {
        Report r(settings, kStamp);
        r.Begin(kReportNotes, ReportTitle(kReportNotes, settings), OutDevice::Printer, c.page);
        EXPECT_EQ(r.LinesPerPage, c.linesPerPage) << c.page.Lines << "x" << c.page.Columns;
        EXPECT_EQ(r.WrapWidth, c.wrapWidth);
        EXPECT_EQ(r.Width, c.wrapWidth);
        EXPECT_EQ(r.Narrow, c.narrow);
    }
    for (bool limit80 : {false, true}) {
        settings.Limit80 = limit80;
        Report r(settings, kStamp);
        r.Begin(kReportNotes, "", OutDevice::File);
        EXPECT_EQ(r.WrapWidth, limit80 ? 80 : 32000);
        EXPECT_EQ(r.Width, 80);
    }
}

TEST(ReportFramework, TitleBlockOnScreenAndPaper) {
    ReportSettings settings = DefaultReportSettings();
    settings.IncludeTime = true;
    Report screen(settings, kStamp);
    screen.Begin(kReportCamCard, ReportTitle(kReportCamCard, settings), OutDevice::Screen);
    screen.Heading();
    // Without heading lines the report starts with the title rule.
    auto lines = SplitLines(screen.Text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(80, '-'));
    EXPECT_EQ(lines[1].size(), 79u);
    EXPECT_EQ(lines[1].substr(0, 26), " RIDGELINE Cam Card Report");
    EXPECT_EQ(lines[1].substr(42, 8), "10:11:12");  // from column Width - 37
    EXPECT_EQ(lines[1].substr(61, 10), "03/04/2024");  // from column Width - 18
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(screen.MaxLineLen, 81);  // line end included

    // A printed title line on a 100-character page has "Pg 1" from column 95 and a wide margin of 2.
    settings.HeadingLines = {"ACME CAMS", "", "Dyno Row 5"};
    Report paper(settings, kStamp);
    paper.Begin(kReportCamCard, ReportTitle(kReportCamCard, settings), OutDevice::Printer, {60, 104});
    paper.Heading();
    lines = SplitLines(paper.Text);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "  ");  // two lines of top margin on a wide page
    EXPECT_EQ(lines[1], "  ");
    EXPECT_EQ(lines[2], "  " + Center("ACME CAMS", 100));  // the empty heading line is left out
    EXPECT_EQ(lines[3], "  " + Center("Dyno Row 5", 100));
    EXPECT_EQ(lines[4], "  " + std::string(100, '-'));
    EXPECT_EQ(lines[5].size(), 2u + 99u);
    EXPECT_EQ(lines[5].substr(2 + 94, 4), "Pg 1");
    EXPECT_EQ(paper.LineCount, 7);
    EXPECT_EQ(paper.PageNo, 1);
}

TEST(ReportFramework, PageBreakRepeatsTitleAndNumbersPages) {
    ReportSettings settings = DefaultReportSettings();
    settings.HeadingLines = {"HEAD"};
    Report r(settings, kStamp);
    r.Begin(kReportNotes, ReportTitle(kReportNotes, settings), OutDevice::Printer, {11, 80});  // 10 lines, narrow
    r.Heading();  // margin 1, heading 1, title 3
    EXPECT_EQ(r.LineCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(r.PageBreak(1));
        r.AddLine("row");
    }
    EXPECT_EQ(r.LineCount, 10);
    EXPECT_TRUE(r.PageBreak(1));
    r.AddLine("next");
    r.Finish();
    ASSERT_EQ(r.Pages.size(), 2u);
    auto second = SplitLines(r.Pages[1]);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0], std::string(8, ' '));  // narrow: one line of top margin, 8 blanks of margin
    EXPECT_EQ(second[1], std::string(8, ' ') + std::string(68, '-'));  // no heading on page 2
    EXPECT_EQ(second[2].substr(8 + 62, 4), "Pg 2");
    EXPECT_EQ(second[4], std::string(8, ' ') + "next");
    for (const auto& page : r.Pages) EXPECT_LE(SplitLines(page).size(), 10u);
    EXPECT_EQ(r.Output(), r.Pages[0] + "\f" + r.Pages[1]);
}

TEST(ReportFramework, CommentWrapsAtWrapWidth) {
    ReportSettings settings = DefaultReportSettings();
    struct Case {
        std::string comment;
        std::vector<std::string> lines;  // after the empty line, margins removed
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"short one", {"short one"}},
        {"a\tb", {"a b"}},
        // Lines end after the last blank that fits (the blank stays on the line).
        {std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(20, 'c'),
         {std::string(30, 'a') + " " + std::string(30, 'b') + " ", std::string(20, 'c')}},
        // A word longer than WrapWidth is cut at WrapWidth, wherever it stands.
        {std::string(150, 'x'), {std::string(68, 'x'), std::string(68, 'x'), std::string(14, 'x')}},
        {"ab " + std::string(100, 'y'), {"ab ", std::string(68, 'y'), std::string(32, 'y')}},
        // Blanks that would open a line are dropped.
        {std::string(68, 'z') + "    tail", {std::string(68, 'z'), "tail"}},
    };
    for (const auto& c : cases) {
        Report r(settings, kStamp);
        r.Begin(kReportNotes, "", OutDevice::Printer, {60, 80});  // WrapWidth 68
        r.Comment = c.comment;
        r.Finish();
        auto lines = SplitLines(r.Pages.back());
        std::vector<std::string> got;
        for (std::size_t i = 1; i < lines.size(); ++i) got.push_back(lines[i].substr(8));
        if (c.lines.empty()) {
            EXPECT_TRUE(lines.empty()) << c.comment;
        } else {
            EXPECT_EQ(lines[0], std::string(8, ' ')) << c.comment;
            EXPECT_EQ(got, c.lines) << c.comment;
        }
    }
}

TEST(ReportFramework, CommentBreaksPageWhenFull) {
    ReportSettings settings = DefaultReportSettings();
    Report r(settings, kStamp);
    r.Begin(kReportNotes, "", OutDevice::Printer, {9, 80});  // 8 lines a page
    r.Heading();                                          // 4 lines
    r.Comment = std::string(68 * 6, 'q');
    r.Finish();
    ASSERT_EQ(r.Pages.size(), 2u);
    EXPECT_EQ(SplitLines(r.Pages[0]).size(), 8u);  // heading 4, empty line, 3 comment lines
    EXPECT_EQ(SplitLines(r.Pages[1]).size(), 4u + 3u);
}

TEST(ReportFramework, NotesChunksUpToTheLastNonBlankLine) {
    CamLobe lobe;
    lobe.Header.Notes = std::string(960, ' ');
    EXPECT_TRUE(Report::NotesChunks(lobe).empty());
    // The twelfth line alone is printed with the eleven blank lines before it.
    lobe.Header.Notes.replace(11 * 80, 4, "LAST");
    auto chunks = Report::NotesChunks(lobe);
    ASSERT_EQ(chunks.size(), 12u);
    EXPECT_EQ(chunks[11], "LAST" + std::string(76, ' '));
    lobe.SetNotes("first\r\n\r\nthird");
    chunks = Report::NotesChunks(lobe);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1], std::string(80, ' '));

    ReportSettings settings = DefaultReportSettings();
    for (bool limit80 : {false, true}) {
        settings.Limit80 = limit80;
        Report r(settings, kStamp);
        r.Begin(kReportNotes, "", OutDevice::Screen);
        r.AddNotes(lobe, 5);  // the indent needs a wrap width of 85
        EXPECT_EQ(SplitLines(r.Text)[0], (limit80 ? "" : "     ") + chunks[0]);
    }
}

TEST(ReportFramework, Trackers) {
    MinMaxTracker mm;
    EXPECT_FALSE(mm.IsSet());
    for (double v : {3.0, -1.0, 7.0, 7.0}) mm.Add(v);
    EXPECT_EQ(mm.Min(), -1);
    EXPECT_EQ(mm.Max(), 7);
    EXPECT_EQ(mm.Spread(), 8);
    MinMaxTracker single;
    single.Add(-5);
    EXPECT_EQ(single.Min(), -5);  // the first value sets both, even below zero
    EXPECT_EQ(single.Max(), -5);

    StatsTracker st;
    st.Add(-2, 10);
    st.Add(4, 20);
    st.Add(4, 30);
    st.Add(-2, 40);
    EXPECT_EQ(st.Count(), 4);
    EXPECT_EQ(st.Min(), -2);
    EXPECT_EQ(st.MinTag(), 10);  // ties keep the first
    EXPECT_EQ(st.MaxTag(), 20);
    EXPECT_EQ(st.Sum(), 4);
    EXPECT_EQ(st.Average(), 1);
}

TEST(ReportFramework, Titles) {
    ReportSettings settings = DefaultReportSettings();
    settings.CustomDefs[3].Title = "  Spread  ";
    struct Case {
        int no;
        const char* title;
    } cases[] = {
        {1, " RIDGELINE Cam Lift Report"},    {2, " RIDGELINE Valve Lift Report"},
        {3, " RIDGELINE Cam Lift Report"},    {4, " RIDGELINE Valve Lift Report"},
        {5, " RIDGELINE Cam Lift"},           {8, " RIDGELINE Spread"},
        {9, " RIDGELINE (Report 5)"},         {14, " RIDGELINE (Report 10)"},
        {15, " RIDGELINE Important Specs"},   {17, " RIDGELINE (Report 3)"},
        {30, " RIDGELINE Open-Close Report"}, {31, " RIDGELINE Notes Report"},
        {32, " RIDGELINE Cam Card Report"},   {33, " RIDGELINE Deviation Report"},
        {40, " RIDGELINE Quality Report"},    {49, " RIDGELINE (Report 10)"},
        {0, ""},                              {25, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportTitle(c.no, settings), c.title) << c.no;
    // A title longer than the line is cut to Width - 1.
    settings.IncludeDate = false;
    Report r(settings, kStamp);
    r.Begin(5, std::string(100, 'T'), OutDevice::Screen);
    r.MakeReportTitle();
    EXPECT_EQ(SplitLines(r.Text)[1], std::string(79, 'T'));
}

}  // namespace
}  // namespace ridgeline
