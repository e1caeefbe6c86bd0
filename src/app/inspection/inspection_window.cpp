/*
 * Shows a table of the open lobes with their master, verdict and figures, and under it a panel
 * that paints the selected lobe's lift error and harmonics plots. Both read straight from
 * InspectionCommands. Refresh rebuilds the rows whenever ResultsChanged fires. The panel asks the
 * window for the current row and indexes Results with it, so table row i and result i must stay
 * aligned. The buttons only call back into the commands, and their effects return through
 * ResultsChanged.
 */
#include "app/inspection/inspection_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/inspection/inspection_commands.h"
#include "app/inspection/inspection_plots.h"
#include "app/frame/latin_text.h"
#include "controls/graph_printout.h"
#include "inspect/open_lobes_inspection.h"
#include "reports/report_text.h"
#include "util/numbers.h"
#include "program/app_session.h"

namespace ridgeline {
namespace {

// The selected lobe's two plots, one above the other.
class PlotPanel : public QWidget {
  public:
    PlotPanel(InspectionWindow& window, InspectionCommands& commands)
        : m_window(window), m_commands(commands) {
        setMinimumSize(400, 300);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int row = m_window.ShownRow();
        const auto& results = m_commands.Results();
        // Falls back to a message when no row is selected, the row has no result, or its result
        // was not judged. An Unreadable result shows its refusal text; every other case,
        // out-of-range rows included, shows the no-master message.
        if (row < 0 || row >= static_cast<int>(results.size()) || !results[static_cast<std::size_t>(row)].Judged()) {
            const bool unreadable = row >= 0 && row < static_cast<int>(results.size()) &&
                                    results[static_cast<std::size_t>(row)].Verdict == InspectionVerdict::Unreadable;
            p.drawText(rect(), Qt::AlignCenter,
                       unreadable ? Latin(results[static_cast<std::size_t>(row)].Refusal)
                                  : QStringLiteral("No master chosen for this lobe"));
            return;
        }
        const InspectionResult& r = results[static_cast<std::size_t>(row)];
        const QFont font = GraphPrintout::TextFont();
        // Lift error takes the top 60% of the panel and harmonics the bottom 38%, leaving a 2% gap
        // between them.
        PaintLiftErrorPlot(p, QRectF(0, 0, width(), height() * 0.6), r, font);
        PaintHarmonicsPlot(p, QRectF(0, height() * 0.62, width(), height() * 0.38), r, font);
    }

  private:
    InspectionWindow& m_window;
    InspectionCommands& m_commands;
};

QString Length(double inches, int d) {
    // The text follows the display unit in force at the call, so a refresh after a unit change
    // shows the new unit.
    return Latin(LengthText(inches, 1, d, IsMetricDisplay()));
}

}  // namespace

InspectionWindow::InspectionWindow(InspectionCommands& commands, QWidget* parent)
    : QWidget(parent), m_commands(commands) {
    setWindowTitle(QStringLiteral("Inspection"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* band = new QPushButton(QStringLiteral("&Tolerance Band..."), this);
    auto* certificate = new QPushButton(QStringLiteral("Print &Certificates..."), this);
    auto* again = new QPushButton(QStringLiteral("&Inspect Again"), this);
    buttons->addWidget(again);
    buttons->addWidget(band);
    buttons->addWidget(certificate);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* split = new QSplitter(Qt::Vertical, this);
    m_table = new QTableWidget(0, kColumns, split);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_plot = new PlotPanel(*this, commands);
    split->addWidget(m_table);
    split->addWidget(m_plot);
    layout->addWidget(split);
    // Lobes edited, opened or closed since: the verdicts are taken again.
    connect(again, &QPushButton::clicked, this, [this] { m_commands.Recompute(); });
    connect(band, &QPushButton::clicked, this, [this] { m_commands.EditBand(); });
    connect(certificate, &QPushButton::clicked, this, [this] { m_commands.PrintCertificates(); });
    // Selecting another row repaints the plots, which fetch that row through ShownRow.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { m_plot->update(); });
    // Every Recompute or ApplyBand refills the table, including those started by this window's own
    // buttons.
    connect(&commands, &InspectionCommands::ResultsChanged, this, &InspectionWindow::Refresh);
    // Filled once here, so a new window shows the current results before any signal arrives.
    Refresh();
}

int InspectionWindow::ShownRow() const {
    return m_table->currentRow();
}

void InspectionWindow::Refresh() {
    const Workspace& ws = m_commands.Session().Lobes();
    const auto& results = m_commands.Results();
    // The row selected before the rebuild, restored after it.
    const int keep = m_table->currentRow();
    // The unit of every figure in its title; the display unit can change between refreshes.
    const QString length = IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in");
    m_table->setHorizontalHeaderLabels({QStringLiteral("Lobe"), QStringLiteral("Master"), QStringLiteral("Verdict"),
                                        QStringLiteral("Phase (cam deg)"), QStringLiteral("Lift Err Max (%1)").arg(length),
                                        QStringLiteral("Lift Err Min (%1)").arg(length), QStringLiteral("Runout (%1)").arg(length)});
    // The row count follows the lobe count, but the loop below fills only as many rows as there
    // are results.
    m_table->setRowCount(ws.Count());
    for (int i = 1; i <= ws.Count() && static_cast<std::size_t>(i) <= results.size(); ++i) {
        const CamLobe& lobe = ws.Lobe(i);
        const InspectionResult& r = results[static_cast<std::size_t>(i - 1)];
        const auto master = m_commands.Choice().MasterOf(KeyOf(lobe));
        QString masterText;
        if (master) {
            // FindOpenLobe gives a 0-based index, or a negative value when the master is not open.
            // Lobe takes a 1-based row, hence at + 1.
            const int at = FindOpenLobe(ws.Lobes(), *master);
            masterText = at >= 0 ? Latin(ws.Lobe(at + 1).DisplayName()) : QStringLiteral("(not open)");
        }
        // A result that is not judged still shows its name, master and verdict label, but the
        // figures are left blank.
        const bool inspected = r.Judged();
        const QStringList texts{Latin(lobe.DisplayName()),
                                masterText,
                                Latin(VerdictLabel(r)),
                                inspected ? Latin(NumberText(r.PhaseError, 1, 3)) : QString(),
                                inspected ? Length(r.LiftErrorMax, 5) : QString(),
                                inspected ? Length(r.LiftErrorMin, 5) : QString(),
                                inspected ? Length(r.Runout, 5) : QString()};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == kVerdict) {
                // The mark: green in tolerance, red out, grey without a master or unreadable.
                const QColor mark = r.Verdict == InspectionVerdict::Pass   ? QColor(0x90, 0xe0, 0x90)
                                    : r.Verdict == InspectionVerdict::Fail ? QColor(0xff, 0x90, 0x90)
                                                                           : QColor(0xd8, 0xd8, 0xd8);
                item->setBackground(mark);
            }
            m_table->setItem(i - 1, c, item);
        }
    }
    // Clamping keeps the previous selection where possible. With no selection (-1) the first row
    // becomes current, and after lobes were closed the last row does. Example: row 4 selected and
    // now 3 lobes gives row 2.
    if (ws.Count() > 0) m_table->setCurrentCell(std::clamp(keep, 0, ws.Count() - 1), 0);
    m_table->resizeColumnsToContents();
    // Repaints the plots even when the current cell stayed the same and currentCellChanged did not
    // fire.
    m_plot->update();
}

}  // namespace ridgeline
