/*
 * Prints the numbered list of tagged lobes with their files, with the reference lobe first for the
 * deviation form. For the summary form it then prints one line per lobe: runout, optional rocker
 * ratio and lash, centerline, and lobe separation against the mate. Notes appear once per file,
 * under the first listed lobe of that file. Every line reserves its space with PageBreak before it
 * is added.
 */
#include "reports/lobe_list_info.h"

#include <cmath>

#include "lobe/cam_lobe.h"
#include "reports/report_text.h"

namespace ridgeline {
namespace {

// Adds a line with the notes that belong to it, starting a new page first when they do not fit.
void AddWithNotes(Report& r, const ReportInputs& in, const std::string& line, const CamLobe* notesOf) {
    std::vector<std::string> chunks;
    // Asks for room for the line and all its note chunks, so the notes stay on the same page as
    // their line.
    if (notesOf && in.settings.IncludeNotes) chunks = Report::NotesChunks(*notesOf);
    r.PageBreak(1 + static_cast<int>(chunks.size()));
    r.AddLine(line);
    if (notesOf && in.settings.IncludeNotes) r.AddNotes(*notesOf, 5);
}

class LobeSummary {
public:
    LobeSummary(const ReportInputs& in, const std::vector<int>& rows, bool camCenterline)
        : m_in(in), m_rows(rows), m_camCenterline(camCenterline) {}

    std::string Line(std::size_t index, bool withRockerAndLash) const {
        const CamLobe& lobe = m_in.Lobe(m_rows[index]);
        // Row numbers match the lobe list above, so "#n" mate references point to those rows.
        std::string line = RightAlign(std::to_string(index + 1), 3) + LengthText(lobe.BCRunout, 3, 5, m_in.metric);
        if (withRockerAndLash) line += NumberText(lobe.RockerRatio, 3, 2) + LengthText(lobe.Lash, 3, 4, m_in.metric);
        // camCenterline selects the stored cam centerline instead of Centerline(), both here and
        // in the separation.
        line += " " + CLFormat(CenterlineOf(lobe), true) + "  ";
        // A mate that is not loaded gives fixed text, padded with blanks, in place of separation
        // and name.
        if (!m_in.IsLobe(lobe.Mate)) return line + "No mate designated             ";
        const CamLobe& mate = m_in.Lobe(lobe.Mate);
        // Lobe separation is half the centerline difference, e.g. 106 and 326 give 110.
        line += NumberText(std::fabs(CenterlineOf(lobe) - CenterlineOf(mate)) * 0.5, 3, 2) + ", Mate = ";
        return line + MateName(lobe, mate);
    }

private:
    double CenterlineOf(const CamLobe& lobe) const { return m_camCenterline ? lobe.CamCenterLine : lobe.Centerline(); }

    // The mate's name as short as it is unambiguous: its name within the same file, else the number
    // of a listed lobe with the same file and name, else name and file.
    std::string MateName(const CamLobe& lobe, const CamLobe& mate) const {
        if (mate.PathFile == lobe.PathFile) return mate.LobeName();
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const CamLobe& other = m_in.Lobe(m_rows[i]);
            if (other.PathFile == mate.PathFile && other.LobeName() == mate.LobeName()) return "#" + std::to_string(i + 1);
        }
        return mate.LobeName() + " " + mate.PathFile;
    }

    const ReportInputs& m_in;
    const std::vector<int>& m_rows;
    bool m_camCenterline;
};

}  // namespace

int ByLiftLobeInfo(Report& r, const ReportInputs& in, const std::vector<int>& rows, bool camCenterline,
                   LobeListForm form) {
    r.PageBreak(2);
    r.AddLine("  #   I/E  FILE");
    r.AddLine(" --  ----  -------------------------------------------------------------------");
    if (form == LobeListForm::Deviation && in.IsLobe(in.reference)) {
        const CamLobe& ref = in.Lobe(in.reference);
        AddWithNotes(r, in, "REF  " + ref.LobeName() + "  " + ref.PathFile, &ref);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CamLobe& lobe = in.Lobe(rows[i]);
        bool firstOfFile = true;
        // True only when no earlier listed lobe shares this file, so notes appear once per file;
        // each row rescans the rows before it.
        for (std::size_t j = 0; j < i; ++j) firstOfFile = firstOfFile && in.Lobe(rows[j]).PathFile != lobe.PathFile;
        AddWithNotes(r, in, RightAlign(std::to_string(i + 1), 3) + "  " + lobe.LobeName() + "  " + lobe.PathFile,
                     firstOfFile ? &lobe : nullptr);
    }
    r.PageBreak(1);
    r.AddLine("");
    if (form == LobeListForm::Summary) {
        // Rocker ratio and lash columns are left out only for the cam-by-lift report.
        const bool full = r.ReportNo != kReportCamByLift;
        r.PageBreak(2);
        if (full) {
            r.AddLine("  #   RUNOUT   RR    LASH    CENTERLINE  LOBE SEPARATION");
            r.AddLine(" --  -------  ----  ------  -----------  ----------------------------------------------------");
        } else {
            r.AddLine("  #   RUNOUT   CENTERLINE  LOBE SEPARATION");
            r.AddLine(" --  -------  -----------  ----------------------------------------------------");
        }
        LobeSummary summary(in, rows, camCenterline);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            r.PageBreak(1);
            r.AddLine(summary.Line(i, full));
        }
    }
    r.PageBreak(1);
    r.AddLine(Rule(r.Width));
    // Returns the number of tagged lobes listed, not the number of lines printed.
    return static_cast<int>(rows.size());
}

}  // namespace ridgeline
