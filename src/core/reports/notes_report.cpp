/*
 * Prints the notes of the tagged lobes' files, one block per file. The first tagged lobe of a file
 * prints the file line and its notes chunks. Every later tagged lobe with the same PathFile is
 * marked covered and skipped. A file with empty notes still gets its file line and rule.
 */
#include "reports/notes_report.h"

#include "lobe/cam_lobe.h"
#include "reports/report_text.h"

namespace ridgeline {

Report NotesReport(const ReportInputs& in, const ReportTarget& target) {
    Report r(in.settings, in.stamp);
    r.Begin(kReportNotes, ReportTitle(kReportNotes, in.settings), target.device, target.page);
    r.Caption = "Notes Report";
    r.Comment = target.comment;
    r.Heading();
    r.AddLine(" ");
    std::vector<int> rows = in.TaggedLobes();
    std::vector<bool> covered(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (covered[i]) continue;
        const CamLobe& lobe = in.Lobe(rows[i]);
        std::vector<std::string> chunks = Report::NotesChunks(lobe);
        // The file line, a blank, the notes, the rule and a blank all stay on one page.
        r.PageBreak(static_cast<int>(chunks.size()) + 4);
        r.AddLine("FILE:  " + lobe.PathFile);
        r.AddLine(" ");
        for (const auto& chunk : chunks) r.AddLine(chunk);
        // Marks this row and every later row that has the same file. For example, if rows 2, 5 and
        // 7 are tagged and lobes 2 and 7 share a file, two blocks are printed and the third row is
        // skipped.
        for (std::size_t j = i; j < rows.size(); ++j) {
            if (in.Lobe(rows[j]).PathFile == lobe.PathFile) covered[j] = true;
        }
        r.AddLine(Rule(80));
        r.AddLine(" ");
    }
    r.Finish();
    return r;
}

}  // namespace ridgeline
