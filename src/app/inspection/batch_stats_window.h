#pragma once
// The batch statistics window: a table of every lobe position and parameter of a batch, a run
// chart of the chosen row (its values in file order against the mean and the limits), and CSV
// export of the table.

#include <QWidget>

#include "inspect/batch_stats.h"

class QTableWidget;

namespace ridgeline {

class BatchRunChart : public QWidget {
    Q_OBJECT
  public:
    explicit BatchRunChart(QWidget* parent = nullptr);
    void Show(const StatSummary* summary, StatLimits limits, QString caption);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const StatSummary* m_summary = nullptr;
    StatLimits m_limits;
    QString m_caption;
};

class BatchStatsWindow : public QWidget {
    Q_OBJECT
  public:
    BatchStatsWindow(BatchStats stats, StatLimitSet limits, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    BatchRunChart* Chart() const { return m_chart; }
    // Writes the table as CSV (the same text as ridgeline-cli stats --csv). False on failure.
    bool ExportCsv(const QString& fileName) const;

  private:
    void RowChosen(int row);
    BatchStats m_stats;
    StatLimitSet m_limits;
    QTableWidget* m_table = nullptr;
    BatchRunChart* m_chart = nullptr;
};

}  // namespace ridgeline
