#pragma once
// The report object: fixed-pitch text built line by line and sent to one output device. On the
// printer the text is cut into pages; each page opens with a top margin and the title block, the
// first page also with the printout heading, and a printed report ends with its comment.
//
// Lines end with "\n". MaxLineLen counts that line end.

#include <string>
#include <string_view>
#include <vector>

#include "reports/page_geometry.h"

namespace ridgeline {

class CamLobe;
struct ReportSettings;  // storage/project_settings.h

enum class OutDevice : int { Screen = 0, Printer = 1, File = 2, String = 3 };

// Report numbers (ReportNo).
inline constexpr int kReportCamByLobe = 1;
inline constexpr int kReportValveByLobe = 2;
inline constexpr int kReportCamByLift = 3;
inline constexpr int kReportValveByLift = 4;
inline constexpr int kReportCustomFirst = 5;     // custom 1..10 = 5..14
inline constexpr int kReportAnalysisFirst = 15;  // analysis 1..10 = 15..24
inline constexpr int kReportOpenClose = 30;
inline constexpr int kReportNotes = 31;
inline constexpr int kReportCamCard = 32;
inline constexpr int kReportDeviation = 33;
inline constexpr int kReportDetailsFirst = 40;   // details 1..10 = 40..49

// The time and date written into title lines (the system's current ones unless given).
struct ReportStamp {
    std::string Time;
    std::string Date;
    static ReportStamp Now();
};

// The title of a report number: " RIDGELINE " and the report's name; custom, analysis and details
// reports take their definition's title from `settings`. Unknown numbers give "".
std::string ReportTitle(int reportNo, const ReportSettings& settings);

// Whether `line` holds anything but blanks.
bool IsBlankText(std::string_view line);

class Report {
public:
    Report(const ReportSettings& settings, ReportStamp stamp = ReportStamp::Now());

    std::string Text;     // the report built so far (on the printer: the current page)
    std::string Line;     // the line being built; AddStrCRLF appends it
    std::string Comment;  // printout comment of this run
    int MaxLineLen = 0;   // longest line added on screen and file output, line end included
    OutDevice Device = OutDevice::Screen;
    bool Narrow = false;  // printer page of 103 characters or fewer
    int LinesPerPage = 58;
    int WrapWidth = 80;
    int Width = 80;
    int LineCount = 0;    // lines on the current page
    int PageNo = 0;
    int ReportNo = 0;
    int LobeNo = 0;       // the lobe of a one-lobe report
    int IntakeLobe = 0;   // rows of the open/close report, 0 = none
    int ExhaustLobe = 0;
    std::string Caption;  // report window caption
    bool Refused = false; // the builder refused (and told why); nothing was built
    std::vector<std::string> Pages;  // finished printer pages

    // Starts a report: clears the text and counters, sets the report number, the title of its title
    // block, the device and the page geometry (used on the printer only).
    void Begin(int reportNo, std::string title, OutDevice device, const PageGeometry& page = {});
    bool Printing() const { return Device == OutDevice::Printer; }

    void AddStrCRLF();
    // Line = text, then AddStrCRLF.
    void AddLine(std::string_view text);
    void PrintTopMargin();
    void CustomerHeading();
    void MakeReportTitle();
    // CustomerHeading and MakeReportTitle: the opening of every report.
    void Heading();
    void GetPrinterConfig(const PageGeometry& page);
    // On the printer, starts a new page when `lines` more do not fit on this one. True when it did.
    bool PageBreak(int lines);
    // Ends the current printer page and opens the next with margin and title block.
    void NewPage();
    void Annotate();
    // Ends the report: on the printer the comment and the last page.
    void Finish();

    // The notes of a lobe's file cut into 80-character chunks, up to and including the last chunk
    // that is not blank (all of the notes' lines are printed, the last one included).
    static std::vector<std::string> NotesChunks(const CamLobe& lobe);
    // Adds the lobe's notes chunks, indented by `indent` when WrapWidth leaves room for it.
    void AddNotes(const CamLobe& lobe, int indent);
    // The blanks that indent an 80-character notes chunk: `indent` of them when WrapWidth leaves
    // room for it, else none.
    std::string NotesIndent(int indent) const;

    const std::string& Title() const { return m_title; }
    // The printed pages joined by form feeds (printer), or Text (other devices).
    std::string Output() const;

private:
    // The shared settings a report object needs after its builder returned.
    std::vector<std::string> m_headingLines;
    bool m_includeDate = false;
    bool m_includeTime = false;
    bool m_limit80 = false;
    bool m_breaking = false;  // a page break is writing the next page's top lines
    ReportStamp m_stamp;
    std::string m_title;
};

}  // namespace ridgeline
