/*
 * Computes statistics over a set of lobe files and shows them as a table with a run chart below
 * it. Recompute is the one path that recomputes: it builds the chosen intake and exhaust masters,
 * runs ComputeBatchStats, lists the files that were left out and refills the table. Each table row
 * is one lobe position and one parameter that has values. The row keeps the indices of both in its
 * items, so RowChosen can find the StatSummary and pass it to BatchRunChart. A limits file or a
 * change of master combo triggers Recompute again. Export writes the current statistics as CSV.
 */
#include "app/inspection/batch_stats_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "setup/lobe_id.h"
#include "util/file_io.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// Values as the user reads them: lengths in the display unit.
double Shown(StatParameter p, double v) { return StatParameterIsLength(p) ? ToDisplay(v) : v; }

// Six significant digits, so 12.3456789 shows as 12.3457.
QString Cell(double v) { return QString::number(v, 'g', 6); }
// An empty optional gives an empty cell. A length is converted to the display unit before
// formatting.
QString Cell(StatParameter p, const std::optional<double>& v) { return v ? Cell(Shown(p, *v)) : QString(); }

// The durations, centerline and LSA have fixed angle units. Every other parameter is treated as a
// length in the display unit.
QString UnitOf(StatParameter p) {
    switch (p) {
        case StatParameter::Duration1:
        case StatParameter::Duration2:
        case StatParameter::Centerline: return QStringLiteral("crank deg");
        case StatParameter::Lsa: return QStringLiteral("cam deg");
        default: return IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in");
    }
}

// About five round steps over lo..hi: 1, 2 or 5 times a power of ten.
double TickStep(double lo, double hi) {
    // Worked example for lo 0 and hi 0.37: raw is 0.074 and power is 0.01. The multipliers 1, 2
    // and 5 all stay below 0.074, so the step is 0.1. This needs hi > lo, which paintEvent makes
    // sure of before calling.
    const double raw = (hi - lo) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

}  // namespace

BatchRunChart::BatchRunChart(QWidget* parent) : QWidget(parent) {
    // Gives the axis, the points and the file names room to draw.
    setMinimumHeight(200);
}

// The summary is held as a pointer into the window's statistics, not as a copy. After each
// Recompute replaces them, FillTable calls RowChosen, which sets the pointer again.
void BatchRunChart::Show(const StatSummary* summary, StatLimits limits, QString caption, QStringList files) {
    m_summary = summary;
    m_limits = limits;
    m_caption = std::move(caption);
    m_files = std::move(files);
    update();
}

void BatchRunChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.drawText(QPointF(8, 16), m_caption);
    // With no summary or no values, only the caption is drawn.
    if (!m_summary || m_summary->N == 0) return;
    const std::vector<double>& v = m_summary->Values;
    double lo = m_summary->Min, hi = m_summary->Max;
    // The value range grows to take in any limits, so their lines stay inside the frame.
    for (const auto& l : {m_limits.Lower, m_limits.Upper})
        if (l) lo = std::min(lo, *l), hi = std::max(hi, *l);
    // When every value is the same, the range is widened by 0.1% of the value, and by at least
    // 1e-4. For example, all values at 2.0 give a range of 1.998 to 2.002. Without this, hi - lo
    // would be zero in the divisions below.
    if (hi - lo < 1e-12) lo -= std::max(1e-4, std::abs(lo) * 1e-3), hi += std::max(1e-4, std::abs(hi) * 1e-3);
    const double pad = (hi - lo) * 0.1;
    lo -= pad;
    hi += pad;
    const QFontMetrics fm(font());
    // The left margin fits a tick label as wide as "-0000.0000".
    const double left = fm.horizontalAdvance(QStringLiteral("-0000.0000")) + 8;
    // About 2.5 text lines are left below the frame for the file names.
    const QRectF area(left, 24, width() - left - 16, height() - 24 - 2.5 * fm.height());
    const auto y = [&](double value) { return area.bottom() - (value - lo) / (hi - lo) * area.height(); };
    // Points are spaced evenly by their index. A single point is centred, which also avoids
    // dividing by zero.
    const auto x = [&](std::size_t i) {
        return v.size() < 2 ? area.center().x()
                            : area.left() + area.width() * static_cast<double>(i) / static_cast<double>(v.size() - 1);
    };
    // The value scale: round ticks with their values and a light grid.
    const double step = TickStep(lo, hi);
    // Ticks start at the first multiple of step at or above lo.
    for (double t = std::ceil(lo / step) * step; t <= hi; t += step) {
        p.setPen(QColor(0xe0, 0xe0, 0xe0));
        p.drawLine(QPointF(area.left(), y(t)), QPointF(area.right(), y(t)));
        p.setPen(Qt::black);
        // Floating-point drift near zero is snapped to 0, so that tick reads "0" and not a tiny
        // exponent.
        const QString text = QString::number(std::abs(t) < step * 1e-6 ? 0.0 : t, 'g', 6);
        p.drawText(QRectF(0, y(t) - fm.height() / 2.0, left - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const auto level = [&](double value, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(QPointF(area.left(), y(value)), QPointF(area.right(), y(value)));
    };
    p.setPen(Qt::gray);
    p.drawRect(area);
    // The mean is drawn dashed green and the limits solid red.
    level(m_summary->Mean, QPen(Qt::darkGreen, 1, Qt::DashLine));
    for (const auto& l : {m_limits.Lower, m_limits.Upper})
        if (l) level(*l, QPen(Qt::red, 1));
    // Every point named by its file below the chart, and its value beside it, as long as the
    // names have room; with many files every n-th.
    const double slot = v.size() < 2 ? area.width() : area.width() / static_cast<double>(v.size() - 1);
    // This counts how many slots one typical file name needs. For example, a name 70 px wide with
    // 30 px slots gives ceil(2.33) = 3, so every third point is labelled.
    const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(
                                                           fm.horizontalAdvance(QStringLiteral("SHAFT00.LBF")) / slot)));
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            p.setPen(QPen(Qt::blue, 1.5));
            p.drawLine(QPointF(x(i - 1), y(v[i - 1])), QPointF(x(i), y(v[i])));
        }
        p.setPen(QPen(Qt::blue, 1.5));
        p.drawEllipse(QPointF(x(i), y(v[i])), 3, 3);
        if (i % every != 0) continue;
        p.setPen(Qt::black);
        // Values are written beside the points only when every point gets a label; otherwise they
        // would overlap.
        if (every == 1) p.drawText(QPointF(x(i) + 5, y(v[i]) - 5), QString::number(v[i], 'g', 6));
        // When there are fewer names than values, the 1-based point number is shown instead.
        const QString name = i < static_cast<std::size_t>(m_files.size()) ? m_files[static_cast<qsizetype>(i)]
                                                                         : QString::number(i + 1);
        // The name is shortened in the middle to fit the width of the slots it covers.
        const QString elided = fm.elidedText(name, Qt::ElideMiddle, static_cast<int>(slot * every) - 4);
        p.drawText(QRectF(x(i) - slot * every / 2, area.bottom() + 4, slot * every, fm.height()), Qt::AlignHCenter,
                   elided);
    }
}

BatchStatsWindow::BatchStatsWindow(std::vector<std::string> files, BatchStatsOptions options,
                                   std::vector<CamLobe> masters, QWidget* parent)
    : QWidget(parent), m_files(std::move(files)), m_options(std::move(options)), m_masters(std::move(masters)) {
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    auto* limitsButton = new QPushButton(QStringLiteral("&Limits..."), this);
    limitsButton->setObjectName(QStringLiteral("limits"));
    limitsButton->setToolTip(QStringLiteral("Read limits per parameter (PARAMETER LOWER UPPER lines) for Cp and Cpk"));
    m_limitsName = new QLabel(QStringLiteral("No limits"), this);
    choices->addWidget(limitsButton);
    choices->addWidget(m_limitsName, 1);
    // The intake box lists masters with a non-negative lobe number; the exhaust box lists those
    // with a negative one.
    m_intakeMaster = MasterBox(QStringLiteral("intakeMaster"), false);
    m_exhaustMaster = MasterBox(QStringLiteral("exhaustMaster"), true);
    choices->addWidget(new QLabel(QStringLiteral("Intake master:"), this));
    choices->addWidget(m_intakeMaster);
    choices->addWidget(new QLabel(QStringLiteral("Exhaust master:"), this));
    choices->addWidget(m_exhaustMaster);
    layout->addLayout(choices);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_table = new QTableWidget(this);
    const QStringList headers{QStringLiteral("Lobe"), QStringLiteral("Parameter (unit)"), QStringLiteral("N"),
                              QStringLiteral("Mean"), QStringLiteral("Std Dev"),          QStringLiteral("Min"),
                              QStringLiteral("Max"),  QStringLiteral("Range"),            QStringLiteral("Cp"),
                              QStringLiteral("Cpk")};
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    splitter->addWidget(m_table);
    m_chart = new BatchRunChart(this);
    splitter->addWidget(m_chart);
    layout->addWidget(splitter, 1);
    m_leftOut = new QLabel(this);
    m_leftOut->setObjectName(QStringLiteral("leftOut"));
    m_leftOut->setWordWrap(true);
    m_leftOut->setStyleSheet(QStringLiteral("color: #a00000"));
    layout->addWidget(m_leftOut);
    auto* exportButton = new QPushButton(QStringLiteral("Export &CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    layout->addWidget(exportButton, 0, Qt::AlignRight);
    // A cancelled file dialog returns no name, and then nothing is written.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name = FileNameDialog::GetFileName(this, kFileBatchStats)) ExportCsv(*name);
    });
    connect(limitsButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name = FileNameDialog::GetFileName(this, kFileToleranceOpen)) LoadLimits(*name);
    });
    // currentCellChanged passes the new row first, and that is the only argument used here.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { RowChosen(row); });
    // This runs last because Recompute reads the master combos and writes to the table and the
    // left-out label.
    Recompute();
}

QComboBox* BatchStatsWindow::MasterBox(const QString& name, bool exhaust) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    // The data value -1 tells Recompute to use no master from this box.
    box->addItem(QStringLiteral("(none)"), -1);
    for (std::size_t i = 0; i < m_masters.size(); ++i) {
        const CamLobe& l = m_masters[i];
        // A box keeps only lobes whose sign matches it. Lobe numbers 1000 to 2000 appear in
        // neither box.
        if ((l.LobeNumber < 0) != exhaust || (l.LobeNumber >= 1000 && l.LobeNumber <= 2000)) continue;
        const QString text = QStringLiteral("%1 %2").arg(QFileInfo(PathText(l.PathFile)).fileName(),
                                                         QString::fromStdString(CNo2LobeIDString(l.LobeNumber)));
        // The item data is the index into m_masters that Recompute reads back.
        box->addItem(text, static_cast<int>(i));
    }
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    return box;
}

void BatchStatsWindow::Recompute() {
    BatchMasters masters;
    for (QComboBox* box : {m_intakeMaster, m_exhaustMaster}) {
        const int i = box->currentData().toInt();
        if (i < 0) continue;
        auto master = std::make_shared<InspectionMaster>(m_masters[static_cast<std::size_t>(i)], m_options.Settings);
        (box == m_exhaustMaster ? masters.Exhaust : masters.Intake) = std::move(master);
    }
    // The masters are moved into the lift-error setting before the statistics are recomputed with
    // it.
    m_options.LiftError = MasterLiftError(std::move(masters));
    m_stats = ComputeBatchStats(m_files, m_options);
    setWindowTitle(QStringLiteral("Batch Statistics - %1 files").arg(m_stats.Files.size()));
    QStringList leftOut;
    for (const LeftOutFile& f : m_stats.LeftOut)
        leftOut << QStringLiteral("%1: %2").arg(QFileInfo(PathText(f.Path)).fileName(), MessageText(f.Reason));
    m_leftOut->setText(leftOut.isEmpty() ? QString() : QStringLiteral("Left out: ") + leftOut.join(QStringLiteral("; ")));
    // The label is hidden when no file was left out.
    m_leftOut->setVisible(!leftOut.isEmpty());
    FillTable();
}

void BatchStatsWindow::FillTable() {
    // Signals are blocked, so clearing and inserting rows does not call RowChosen for each change.
    // It is called once at the end instead.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(0);
    for (const BatchPosition& pos : m_stats.Positions)
        for (int k = 0; k < kStatParameterCount; ++k) {
            const StatSummary& s = pos.Stats[static_cast<std::size_t>(k)];
            // A parameter with no values in any file gets no row.
            if (s.N == 0) continue;
            const auto p = static_cast<StatParameter>(k);
            const std::string_view caption = StatParameterCaption(p);
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            // Mean, deviation, min, max and range are shown in the display unit. Cp and Cpk have
            // no unit and are left unconverted.
            const QStringList cells{QString::fromStdString(pos.Id),
                                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())) +
                                        QStringLiteral(" (") + UnitOf(p) + QLatin1Char(')'),
                                    QString::number(s.N),
                                    Cell(Shown(p, s.Mean)),
                                    Cell(p, s.Sd),
                                    Cell(Shown(p, s.Min)),
                                    Cell(Shown(p, s.Max)),
                                    Cell(Shown(p, s.Range)),
                                    s.Cp ? Cell(*s.Cp) : QString(),
                                    s.Cpk ? Cell(*s.Cpk) : QString()};
            for (int c = 0; c < cells.size(); ++c) m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
            // The position index is found by pointer difference within m_stats.Positions. Column 1
            // holds the parameter index, and RowChosen reads both back.
            m_table->item(row, 0)->setData(Qt::UserRole, static_cast<int>(&pos - m_stats.Positions.data()));
            m_table->item(row, 1)->setData(Qt::UserRole, k);
        }
    if (m_table->rowCount() > 0) m_table->setCurrentCell(0, 0);
    // This call is explicit because the signal is blocked. With no rows, currentRow is -1 and the
    // chart is cleared.
    RowChosen(m_table->currentRow());
}

void BatchStatsWindow::RowChosen(int row) {
    // An out-of-range row clears the chart.
    if (row < 0 || row >= m_table->rowCount()) return m_chart->Show(nullptr, {}, {});
    const auto position = static_cast<std::size_t>(m_table->item(row, 0)->data(Qt::UserRole).toInt());
    const auto k = static_cast<std::size_t>(m_table->item(row, 1)->data(Qt::UserRole).toInt());
    const StatSummary& s = m_stats.Positions[position].Stats[k];
    QStringList files;
    // FileIndex maps each value to its file, so the names line up with the chart's points in
    // order.
    for (int index : s.FileIndex)
        files << QFileInfo(PathText(m_stats.Files[static_cast<std::size_t>(index)])).fileName();
    // Limits are indexed by parameter, in the same order as the table's k.
    m_chart->Show(&s, m_options.Limits[k], m_table->item(row, 0)->text() + QLatin1Char(' ') + m_table->item(row, 1)->text(),
                  files);
}

bool BatchStatsWindow::LoadLimits(const QString& fileName) {
    const auto bytes = ReadWholeFile(PathBytes(fileName));
    // This message is kept when the file cannot be read at all. The parser may overwrite it with
    // its own.
    std::string error = "the file cannot be read";
    StatLimitSet limits{};
    // A file larger than kMaxStatLimitsBytes is refused before parsing. On any refusal, the limits
    // already in use stay unchanged.
    if (!bytes || bytes->size() > kMaxStatLimitsBytes ||
        !ParseStatLimitsText(std::string(bytes->begin(), bytes->end()), limits, error)) {
        m_limitsName->setText(QStringLiteral("Limits refused: %1: %2").arg(QFileInfo(fileName).fileName(), MessageText(error)));
        return false;
    }
    // The new set replaces the old one whole. Recompute then works out Cp and Cpk against it.
    m_options.Limits = limits;
    m_limitsName->setText(QStringLiteral("Limits: %1").arg(QFileInfo(fileName).fileName()));
    Recompute();
    return true;
}

bool BatchStatsWindow::ExportCsv(const QString& fileName) const {
    // The CSV uses the current display unit and is written through WriteFileAtomically.
    return WriteFileAtomically(PathBytes(fileName), BatchStatsCsv(m_stats, IsMetricDisplay()));
}

}  // namespace ridgeline
