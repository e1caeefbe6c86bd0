#pragma once
// The lobe picker: the open lobes as the test list shows them, for choosing lobes to close, the two
// lobes of the open/close report, or a new order of the list. OK carries out the mode's action on
// the workspace (through the core) and refreshes the graph window.

#include <QDialog>
#include <vector>

#include "reports/report_runner.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ridgeline {

class AppSession;
class GraphWindow;
class GridList;

class LobePicker : public QDialog {
    Q_OBJECT

public:
    enum Mode { kClose = 0, kOpenCloseReport = 1, kReorder = 2, kReorderTarget = 3, kExportDrDr = 4, kExportS96 = 5,
                kExportValveMotion = 6, kExportCamMotion = 7 };

    LobePicker(AppSession& session, GraphWindow* graph, Mode mode, QWidget* parent = nullptr);

    Mode CurrentMode() const { return m_mode; }
    GridList* List() const { return m_list; }
    QLabel* Instruction() const { return m_instruction; }
    QPushButton* OkButton() const { return m_ok; }
    QCheckBox* At198() const { return m_at198; }
    const std::vector<int>& Order() const { return m_order; }
    // After OK in the open/close report mode: the report to show.
    const ReportRequest& Report() const { return m_report; }
    // After an export: how many files were written and where; empty when none was.
    const QString& DoneText() const { return m_done; }

    // Tags a row as a click in the tag column does.
    void TagRow(int row, bool state);
    void accept() override;

private:
    void SetMode(Mode mode);
    void ShowOrder();
    std::vector<int> TaggedRows() const;
    QString ExportDoneText(int written) const;

    AppSession& m_session;
    GraphWindow* m_graph;
    Mode m_mode;
    GridList* m_list = nullptr;
    QLabel* m_instruction = nullptr;
    QPushButton* m_ok = nullptr;
    QCheckBox* m_at198 = nullptr;
    std::vector<int> m_order;
    std::vector<QStringList> m_rowTexts;  // the rows' texts at opening, index row - 1
    int m_moving = 0;                     // reorder: the row chosen to move
    ReportRequest m_report;
    QString m_done;
};

}  // namespace ridgeline
