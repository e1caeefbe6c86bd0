#pragma once
// The tolerance band dialog: the zones as a table (kind, from, to, upper and lower limit of the lift
// error in display units), the phase, velocity and runout limits, and loading and saving the band
// as a .TOL file. Every change is checked at once; OK takes only a band that passes the checks.

#include <QDialog>
#include <functional>

#include "inspect/tolerance_band.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ridgeline {

class ToleranceDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ToleranceDialog(const ToleranceBand& band, QWidget* parent = nullptr);

    // The band as the dialog shows it; `why` gets the reason when it does not pass the checks.
    ToleranceBand Band(std::string* why = nullptr) const;
    void SetBand(const ToleranceBand& band);
    // Called with each valid band while the user edits, so the verdicts can follow.
    void OnBandChanged(std::function<void(const ToleranceBand&)> changed) { m_changed = std::move(changed); }

    QTableWidget* Zones() const { return m_zones; }
    QDoubleSpinBox* PhaseLimit() const { return m_phase; }
    QLabel* Problem() const { return m_problem; }
    QPushButton* OkButton() const { return m_ok; }

    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path);

  private:
    void AddZoneRow(const ToleranceZone& zone);
    void Check();

    QTableWidget* m_zones = nullptr;
    QDoubleSpinBox* m_phase = nullptr;
    QDoubleSpinBox* m_velocity = nullptr;
    QDoubleSpinBox* m_runout = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_ok = nullptr;
    std::function<void(const ToleranceBand&)> m_changed;
    bool m_filling = false;
};

}  // namespace ridgeline
