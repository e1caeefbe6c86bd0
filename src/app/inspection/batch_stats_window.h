#pragma once
// The batch statistics window: a table of every lobe position and parameter of a batch, a run
// chart of the chosen row (its values in file order against the mean and the limits, with the
// values, their scale and the files named), the files left out and why, limits from a limits file
// and masters for the lift error chosen among the open lobes, and CSV export of the table.

#include <QWidget>
#include <vector>

#include "inspect/batch_master.h"
#include "inspect/batch_stats.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace ridgeline {

class BatchRunChart : public QWidget {
    Q_OBJECT
  public:
    explicit BatchRunChart(QWidget* parent = nullptr);
    // `files` are the names under the points, in the order of the summary's FileIndex.
    void Show(const StatSummary* summary, StatLimits limits, QString caption, QStringList files = {});

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const StatSummary* m_summary = nullptr;
    StatLimits m_limits;
    QString m_caption;
    QStringList m_files;
};

class BatchStatsWindow : public QWidget {
    Q_OBJECT
  public:
    // `masters` are the lobes the user may choose as masters (the open lobes).
    BatchStatsWindow(std::vector<std::string> files, BatchStatsOptions options, std::vector<CamLobe> masters,
                     QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    BatchRunChart* Chart() const { return m_chart; }
    QLabel* LeftOut() const { return m_leftOut; }
    QComboBox* IntakeMaster() const { return m_intakeMaster; }
    QComboBox* ExhaustMaster() const { return m_exhaustMaster; }
    const BatchStats& Stats() const { return m_stats; }
    // Reads limits as `stats --tolerance` does; false, with the reason shown, when they are refused.
    bool LoadLimits(const QString& fileName);
    // Writes the table as CSV (the same text as ridgeline-cli stats --csv). False on failure.
    bool ExportCsv(const QString& fileName) const;

  private:
    QComboBox* MasterBox(const QString& name, bool exhaust);
    void Recompute();
    void FillTable();
    void RowChosen(int row);
    std::vector<std::string> m_files;
    BatchStatsOptions m_options;
    std::vector<CamLobe> m_masters;
    BatchStats m_stats;
    QTableWidget* m_table = nullptr;
    BatchRunChart* m_chart = nullptr;
    QLabel* m_leftOut = nullptr;
    QLabel* m_limitsName = nullptr;
    QComboBox* m_intakeMaster = nullptr;
    QComboBox* m_exhaustMaster = nullptr;
};

}  // namespace ridgeline
