/*
 * Builds report text line by line. AddLine stores the text in Line, and AddStrCRLF appends it to
 * Text. On the printer each line gets a left margin and is counted in LineCount against
 * LinesPerPage. Full pages move into Pages, and each new page opens with a top margin and the
 * title block. The call order is Begin (which resets state and runs GetPrinterConfig), then
 * Heading, then body lines with PageBreak, then Finish, then Output. On other devices Text holds
 * the whole report and MaxLineLen tracks its widest line.
 */
#include "reports/report.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "lobe/cam_lobe.h"
#include "reports/report_defaults.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

constexpr std::string_view kLineEnd = "\n";
constexpr int kNotesChunk = 80;
// Wrap width when the 80-column limit is off on non-printer output, large enough that lines are
// effectively never wrapped.
constexpr int kWideWrap = 32000;
constexpr int kDefaultLinesPerPage = 58;
constexpr int kNarrowPageLimit = 103;  // characters; pages this narrow get the wide left margin

// VB's CInt: to the nearest whole number, halves to even.
int CInt(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string TimeText(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    // strftime returns 0 when the text does not fit in buf, which gives an empty string.
    std::size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

}  // namespace

ReportStamp ReportStamp::Now() { return {TimeText("%H:%M:%S"), TimeText("%m/%d/%Y")}; }

std::string ReportTitle(int reportNo, const ReportSettings& settings) {
    std::string name;
    auto defTitle = [](const auto& defs, int index) {
        // The range tests below keep the index within 0 and kCustomReportCount - 1.
        return DefinitionTitle(defs[static_cast<std::size_t>(index)].Title, index);
    };
    if (reportNo == kReportCamByLobe || reportNo == kReportCamByLift) name = "Cam Lift Report";
    else if (reportNo == kReportValveByLobe || reportNo == kReportValveByLift) name = "Valve Lift Report";
    else if (reportNo >= kReportCustomFirst && reportNo < kReportCustomFirst + kCustomReportCount)
        name = defTitle(settings.CustomDefs, reportNo - kReportCustomFirst);
    else if (reportNo >= kReportAnalysisFirst && reportNo < kReportAnalysisFirst + kCustomReportCount)
        name = defTitle(settings.AnalysisDefs, reportNo - kReportAnalysisFirst);
    else if (reportNo >= kReportDetailsFirst && reportNo < kReportDetailsFirst + kCustomReportCount)
        name = defTitle(settings.DetailsDefs, reportNo - kReportDetailsFirst);
    else if (reportNo == kReportOpenClose) name = "Open-Close Report";
    else if (reportNo == kReportNotes) name = "Notes Report";
    else if (reportNo == kReportCamCard) name = "Cam Card Report";
    else if (reportNo == kReportDeviation) name = "Deviation Report";
    else return "";
    return " RIDGELINE " + name;
}

bool IsBlankText(std::string_view line) {
    // True for an empty line, and true when every character is a blank.
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

// Keeps its own copy of the settings it needs, so the report does not depend on `settings` after
// the builder returns.
Report::Report(const ReportSettings& settings, ReportStamp stamp)
    : m_headingLines(settings.HeadingLines),
      m_includeDate(settings.IncludeDate),
      m_includeTime(settings.IncludeTime),
      m_limit80(settings.Limit80),
      m_stamp(std::move(stamp)) {}

void Report::Begin(int reportNo, std::string title, OutDevice device, const PageGeometry& page) {
    MaxLineLen = 0;
    Device = device;
    Text.clear();
    Line.clear();
    Pages.clear();
    PageNo = 0;
    GetPrinterConfig(page);
    ReportNo = reportNo;
    m_title = std::move(title);
}

void Report::AddStrCRLF() {
    // A printed page never takes more than LinesPerPage lines: a line that finds the page full
    // starts the next one (builders break earlier where a block or header must stay together).
    if (Printing() && !m_breaking && LineCount >= LinesPerPage) {
        // NewPage overwrites Line, so the pending line is saved and put back after the page break.
        std::string pending = std::move(Line);
        m_breaking = true;
        NewPage();
        m_breaking = false;
        Line = std::move(pending);
    }
    Line += kLineEnd;
    ++LineCount;
    if (Printing()) {
        // Left margin: 8 blanks on narrow pages and 2 on wide ones. The margin is not counted in
        // any width.
        Text.append(Narrow ? 8 : 2, ' ');
        Text += Line;
    } else {
        Text += Line;
        // The line end is counted, so an 80-character line gives 81.
        MaxLineLen = std::max(MaxLineLen, static_cast<int>(Line.size()));
    }
}

void Report::AddLine(std::string_view text) {
    Line = text;
    AddStrCRLF();
}

void Report::PrintTopMargin() {
    if (!Printing()) return;
    AddLine("");
    // Narrow pages get one blank top line, wide pages get two.
    if (!Narrow) AddLine("");
}

void Report::CustomerHeading() {
    PrintTopMargin();
    for (const auto& heading : m_headingLines) {
        if (!heading.empty()) AddLine(Center(heading, Width));
    }
}

void Report::MakeReportTitle() {
    AddLine(Rule(Width));
    // The title sits at column 1, the time at Width-37, the date at Width-18 and the page at
    // Width-5. With Width 80 these are columns 43, 62 and 75.
    std::string line(static_cast<std::size_t>(std::max(Width - 1, 0)), ' ');
    WriteAt(line, 1, m_title);
    if (m_includeTime) WriteAt(line, Width - 37, m_stamp.Time);
    if (m_includeDate) WriteAt(line, Width - 18, m_stamp.Date);
    if (Printing()) {
        ++PageNo;
        WriteAt(line, Width - 5, "Pg " + std::to_string(PageNo));
    }
    AddLine(line);
    AddLine(Rule(Width));
}

void Report::Heading() {
    CustomerHeading();
    MakeReportTitle();
}

void Report::GetPrinterConfig(const PageGeometry& page) {
    LineCount = 0;
    if (!Printing()) {
        WrapWidth = m_limit80 ? 80 : kWideWrap;
        Width = 80;
        return;
    }
    // For example, 62.4 measured lines and 96 columns give 61 lines, a narrow page and a WrapWidth
    // of 84. 66 lines and 136 columns give 65 lines, then 64 after the wide-page decrement, and a
    // WrapWidth of 132.
    LinesPerPage = page.Lines > 0 ? CInt(page.Lines - 1) : kDefaultLinesPerPage;
    int columns = CInt(page.Columns);
    Narrow = columns <= kNarrowPageLimit;
    WrapWidth = Narrow ? columns - 12 : columns - 4;
    if (LinesPerPage > 16 && !Narrow) --LinesPerPage;
    Width = WrapWidth;
}

bool Report::PageBreak(int lines) {
    // For example, with LinesPerPage 58 and LineCount 55, asking for 3 lines fits, but asking for
    // 4 starts a new page.
    if (!Printing() || LinesPerPage >= LineCount + lines) return false;
    NewPage();
    return true;
}

void Report::NewPage() {
    Pages.push_back(std::move(Text));
    // Text is cleared after the move so that it is empty for the next page.
    Text.clear();
    LineCount = 0;
    PrintTopMargin();
    MakeReportTitle();
}

void Report::Annotate() {
    std::string rest = Comment;
    std::replace(rest.begin(), rest.end(), '\t', ' ');
    if (IsBlankText(rest)) return;
    // Every line of the comment, the empty one before it included, keeps to the page.
    PageBreak(1);
    AddLine("");
    // Lines never pass WrapWidth: each ends after the last blank that fits (the blank stays), or at
    // WrapWidth inside a longer word; the blanks that open the next line are dropped.
    auto wrap = static_cast<std::size_t>(std::max(WrapWidth, 1));
    while (!rest.empty()) {
        std::size_t cut = rest.size();
        if (rest.size() > wrap) {
            // With a wrap of 10, "abcd efgh ijkl" finds the blank at index 9. This cuts "abcd efgh
            // " and leaves "ijkl" for the next line.
            std::size_t blank = rest.rfind(' ', wrap - 1);
            cut = blank == std::string::npos ? wrap : blank + 1;
        }
        PageBreak(1);
        AddLine(std::string_view(rest).substr(0, cut));
        rest.erase(0, cut);
        // When the rest is all blanks, find_first_not_of gives npos, and std::min turns that into
        // erasing everything.
        rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
    }
}

void Report::Finish() {
    if (!Printing()) return;
    Annotate();
    // The last page is stored only here, so Output shows nothing of a printed report before Finish
    // runs.
    Pages.push_back(Text);
}

std::vector<std::string> Report::NotesChunks(const CamLobe& lobe) {
    std::string notes = lobe.FullLineNotes();
    // Pads the notes with blanks, or cuts them, to exactly 12 chunks of 80 characters. Text beyond
    // 960 characters is dropped, and empty notes give no chunks.
    notes.resize(static_cast<std::size_t>(kNotesChunk * 12), ' ');
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < notes.size(); at += kNotesChunk) chunks.push_back(notes.substr(at, kNotesChunk));
    while (!chunks.empty() && IsBlankText(chunks.back())) chunks.pop_back();
    return chunks;
}

std::string Report::NotesIndent(int indent) const {
    // For example, with WrapWidth 84, an indent of 4 fits exactly and gives 4 blanks; an indent of
    // 5 gives none.
    return WrapWidth >= indent + kNotesChunk ? std::string(static_cast<std::size_t>(indent), ' ') : "";
}

void Report::AddNotes(const CamLobe& lobe, int indent) {
    const std::string pad = NotesIndent(indent);
    for (const auto& chunk : NotesChunks(lobe)) AddLine(pad + chunk);
}

std::string Report::Output() const {
    if (!Printing()) return Text;
    std::string out;
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        // A form feed separates pages, with none before the first page or after the last.
        if (i > 0) out += '\f';
        out += Pages[i];
    }
    return out;
}

}  // namespace ridgeline
