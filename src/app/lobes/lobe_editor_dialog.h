#pragma once
// The lobe editor: the highlighted lobe's centerline, runout, rocker ratio, smoothing, lash, notes
// and colour on " General ", its valve-train geometry on " Valve Train Adjustment ". A view over the
// core's LobeEditorModel, which keeps the saved values for Cancel and does OK's checks and save.

#include <QDialog>
#include <map>

#include "convert/lobe_editor_model.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace ridgeline {

class AppSession;

class LobeEditorDialog : public QDialog {
    Q_OBJECT

public:
    LobeEditorDialog(AppSession& session, int row, QWidget* parent = nullptr);

    LobeEditorModel& Model() { return m_model; }
    QTabWidget* Tabs() const { return m_tabs; }
    QLineEdit* CenterlineBox() const { return m_centerline; }
    QLineEdit* LashBox() const { return m_lash; }
    QLineEdit* HeelToNoseBox() const { return m_heelToNose; }
    QLineEdit* DimensionBox(ValveTrainDimension d) const { return m_dimensions.at(d); }
    QComboBox* AdjustType() const { return m_adjustType; }
    // "C/L as Measured".
    void CenterlineAsMeasured();
    void accept() override;
    void reject() override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildValveTrainPage();
    QLineEdit* AddDimension(ValveTrainDimension d, const QString& label, QWidget* page, QFormLayout* form);
    LobeEditorEntries ReadEntries() const;
    void ShowEntries();
    void ShowValveTrain();
    void ApplyTypeEnables();
    void ApplyPage();

    AppSession& m_session;
    LobeEditorModel m_model;
    bool m_metric;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_centerline = nullptr;
    QLineEdit* m_runout = nullptr;
    QLineEdit* m_rocker = nullptr;
    QLineEdit* m_smoothing = nullptr;
    QLineEdit* m_lash = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QRadioButton* m_flat = nullptr;
    QRadioButton* m_roller = nullptr;
    QLabel* m_radiusLabel = nullptr;
    QLineEdit* m_heelToNose = nullptr;
    QComboBox* m_adjustType = nullptr;
    std::map<ValveTrainDimension, QLineEdit*> m_dimensions;
    QCheckBox* m_rotationsSame = nullptr;
    QCheckBox* m_intakeLeads = nullptr;
    QLineEdit* m_offsetAngle = nullptr;
    QWidget* m_pivotFrame = nullptr;
};

}  // namespace ridgeline
