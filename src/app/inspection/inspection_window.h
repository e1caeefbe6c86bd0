#pragma once
// The inspection window: every open lobe with its master and verdict (a coloured mark column), and
// for the selected lobe its lift error inside the tolerance band and its harmonic orders.

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace ridgeline {

class InspectionCommands;

class InspectionWindow : public QWidget {
    Q_OBJECT

  public:
    enum Column { kLobe = 0, kMaster, kVerdict, kPhase, kLiftMax, kLiftMin, kRunout, kColumns };

    explicit InspectionWindow(InspectionCommands& commands, QWidget* parent = nullptr);

    // Fills the table from the latest results.
    void Refresh();
    QTableWidget* Table() const { return m_table; }
    QWidget* Plot() const { return m_plot; }
    // 0-based row of the lobe shown in the plots, -1 none.
    int ShownRow() const;

  private:
    InspectionCommands& m_commands;
    QTableWidget* m_table = nullptr;
    QWidget* m_plot = nullptr;
};

}  // namespace ridgeline
