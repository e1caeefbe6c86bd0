#include "app/inspection/batch_stats_window.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/frame/file_name_dialog.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

QString Cell(double v) {
    return QString::number(v, 'g', 6);
}
QString Cell(const std::optional<double>& v) {
    return v ? Cell(*v) : QString();
}

}  // namespace

BatchRunChart::BatchRunChart(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(160);
}

void BatchRunChart::Show(const StatSummary* summary, StatLimits limits, QString caption) {
    m_summary = summary;
    m_limits = limits;
    m_caption = std::move(caption);
    update();
}

void BatchRunChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawText(QPointF(8, 16), m_caption);
    if (!m_summary || m_summary->N == 0) return;
    const std::vector<double>& v = m_summary->Values;
    double lo = m_summary->Min, hi = m_summary->Max;
    for (const auto& l : {m_limits.Lower, m_limits.Upper})
        if (l) lo = std::min(lo, *l), hi = std::max(hi, *l);
    if (hi - lo < 1e-12) lo -= 1, hi += 1;
    const double pad = (hi - lo) * 0.1;
    lo -= pad;
    hi += pad;
    const QRectF area(40, 24, width() - 56, height() - 40);
    const auto y = [&](double value) { return area.bottom() - (value - lo) / (hi - lo) * area.height(); };
    const auto x = [&](std::size_t i) {
        return v.size() < 2 ? area.center().x()
                            : area.left() + area.width() * static_cast<double>(i) / (v.size() - 1);
    };
    const auto level = [&](double value, const QPen& pen) {
        p.setPen(pen);
        p.drawLine(QPointF(area.left(), y(value)), QPointF(area.right(), y(value)));
    };
    p.setPen(Qt::gray);
    p.drawRect(area);
    level(m_summary->Mean, QPen(Qt::darkGreen, 1, Qt::DashLine));
    for (const auto& l : {m_limits.Lower, m_limits.Upper})
        if (l) level(*l, QPen(Qt::red, 1));
    p.setPen(QPen(Qt::blue, 1.5));
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) p.drawLine(QPointF(x(i - 1), y(v[i - 1])), QPointF(x(i), y(v[i])));
        p.drawEllipse(QPointF(x(i), y(v[i])), 3, 3);
    }
}

BatchStatsWindow::BatchStatsWindow(BatchStats stats, StatLimitSet limits, QWidget* parent)
    : QWidget(parent), m_stats(std::move(stats)), m_limits(limits) {
    setWindowTitle(QStringLiteral("Batch Statistics - %1 files").arg(m_stats.Files.size()));
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_table = new QTableWidget(this);
    const QStringList headers{QStringLiteral("Lobe"), QStringLiteral("Parameter"), QStringLiteral("Unit"),
                              QStringLiteral("N"),    QStringLiteral("Mean"),      QStringLiteral("Std Dev"),
                              QStringLiteral("Min"),  QStringLiteral("Max"),       QStringLiteral("Range"),
                              QStringLiteral("Cp"),   QStringLiteral("Cpk")};
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const BatchPosition& pos : m_stats.Positions)
        for (int k = 0; k < kStatParameterCount; ++k) {
            const StatSummary& s = pos.Stats[static_cast<std::size_t>(k)];
            if (s.N == 0) continue;
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            const QStringList cells{
                QString::fromStdString(pos.Id),
                QString::fromUtf8(
                    StatParameterCaption(static_cast<StatParameter>(k)).data(),
                    static_cast<int>(StatParameterCaption(static_cast<StatParameter>(k)).size())),
                // The statistics are kept as the files hold them: lengths in inches, angles in degrees.
                StatParameterIsLength(static_cast<StatParameter>(k)) ? QStringLiteral("in") : QStringLiteral("deg"),
                QString::number(s.N),
                Cell(s.Mean),
                Cell(s.Sd),
                Cell(s.Min),
                Cell(s.Max),
                Cell(s.Range),
                Cell(s.Cp),
                Cell(s.Cpk)};
            for (int c = 0; c < cells.size(); ++c) m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
            m_table->item(row, 0)->setData(Qt::UserRole, static_cast<int>(&pos - m_stats.Positions.data()));
            m_table->item(row, 1)->setData(Qt::UserRole, k);
        }
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    splitter->addWidget(m_table);
    m_chart = new BatchRunChart(this);
    splitter->addWidget(m_chart);
    layout->addWidget(splitter);
    auto* exportButton = new QPushButton(QStringLiteral("Export &CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    layout->addWidget(exportButton, 0, Qt::AlignRight);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> name = FileNameDialog::GetFileName(this, kFileBatchStats)) ExportCsv(*name);
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { RowChosen(row); });
    if (m_table->rowCount() > 0) m_table->setCurrentCell(0, 0);
}

void BatchStatsWindow::RowChosen(int row) {
    if (row < 0 || row >= m_table->rowCount()) return m_chart->Show(nullptr, {}, {});
    const auto position = static_cast<std::size_t>(m_table->item(row, 0)->data(Qt::UserRole).toInt());
    const auto k = static_cast<std::size_t>(m_table->item(row, 1)->data(Qt::UserRole).toInt());
    m_chart->Show(&m_stats.Positions[position].Stats[k], m_limits[k],
                  m_table->item(row, 0)->text() + QLatin1Char(' ') + m_table->item(row, 1)->text());
}

bool BatchStatsWindow::ExportCsv(const QString& fileName) const {
    return WriteFileAtomically(fileName.toStdString(), BatchStatsCsv(m_stats));
}

}  // namespace ridgeline
