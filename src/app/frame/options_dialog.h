#pragma once
// "Graph & Measuring Options": the graph scales and details, the measuring options, the centerline
// methods and the serial loopback test. A view over OptionsForm (the unit boxes and their rules);
// OK stores into the session's settings and refreshes the graph window.

#include <functional>
#include <QDialog>
#include <array>
#include <map>

#include "workspace/options_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ridgeline {

class AppSession;
class GraphWindow;

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(AppSession& session, GraphWindow* graph, bool restricted, QWidget* parent = nullptr);
    // The loopback test on a port that a measuring window holds: `release` frees port n for the
    // test (false when nobody holds it or it cannot be freed now), `reclaim` gives it back.
    void SetHeldPort(std::function<bool(int)> release, std::function<void()> reclaim) {
        m_releasePort = std::move(release);
        m_reclaimPort = std::move(reclaim);
    }

    QLineEdit* Box(OptionBox box) const { return m_boxes.at(box); }
    QLineEdit* GridThresholdBox() const { return m_gridThreshold; }
    QRadioButton* MetricButton() const { return m_metric; }
    QRadioButton* InchButton() const { return m_inch; }
    QComboBox* CenterlineMethod() const { return m_clMethod; }
    QComboBox* SensorList() const { return m_sensor; }
    QTabWidget* Tabs() const { return m_tabs; }
    QLabel* ScaleWarning(int page) const { return m_warnings[static_cast<std::size_t>(page)]; }
    const OptionsForm& Form() const { return m_form; }

    // OK: true when the values were stored and the dialog closed.
    bool Confirm();
    void accept() override;

signals:
    void HelpRequested(int topic);

private:
    QWidget* BuildScalesPage();
    QWidget* BuildScalesPage2();
    QWidget* BuildDetailsPage();
    QWidget* BuildMeasuringPage();
    QWidget* BuildLoopbackPage();
    QWidget* BuildSpintronPage();
    QLineEdit* AddBox(OptionBox box);
    void LeaveBox(OptionBox box);
    void ReadBoxes();
    void ShowBoxes();
    void ApplyUnitChoice();
    void ApplyDistanceEnables();
    void ApplyTracerEnable();
    void RunLoopbackTest();
    std::function<bool(int)> m_releasePort;
    std::function<void()> m_reclaimPort;
    void Load();
    void Store();
    void Beep();

    AppSession& m_session;
    GraphWindow* m_graph;
    bool m_restricted;
    OptionsForm m_form;
    std::int32_t m_background = 0;

    QTabWidget* m_tabs = nullptr;
    std::map<OptionBox, QLineEdit*> m_boxes;
    std::array<QLabel*, 2> m_warnings{};
    QCheckBox* m_twoScales = nullptr;
    QComboBox* m_leftScale = nullptr;
    QComboBox* m_rightScale = nullptr;
    QCheckBox* m_gridLines = nullptr;
    QCheckBox* m_cursorLines = nullptr;
    QCheckBox* m_thickLines = nullptr;
    QCheckBox* m_graphComments = nullptr;
    QLineEdit* m_gridThreshold = nullptr;
    QLineEdit* m_fontSize = nullptr;
    QRadioButton* m_colorCam = nullptr;
    QRadioButton* m_colorCurve = nullptr;
    QRadioButton* m_listsLeft = nullptr;
    QRadioButton* m_listsAbove = nullptr;
    QPushButton* m_backChange = nullptr;
    QPushButton* m_backReset = nullptr;
    QRadioButton* m_inch = nullptr;
    QRadioButton* m_metric = nullptr;
    QCheckBox* m_nameAdvance = nullptr;
    QLineEdit* m_smoothing = nullptr;
    QCheckBox* m_autoSave = nullptr;
    QComboBox* m_afterMeasuring = nullptr;
    QComboBox* m_runout = nullptr;
    QComboBox* m_clMethod = nullptr;
    QLabel* m_distanceCaption = nullptr;
    QComboBox* m_spintronMethod = nullptr;
    QLabel* m_spintronCaption = nullptr;
    QCheckBox* m_tracerHardware = nullptr;
    QLabel* m_sensorLabel = nullptr;
    QComboBox* m_sensor = nullptr;
    QComboBox* m_loopPort = nullptr;
    QPushButton* m_loopStart = nullptr;
    QLabel* m_loopResult = nullptr;
    QWidget* m_measuringPage = nullptr;
    QWidget* m_loopbackPage = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

}  // namespace ridgeline
