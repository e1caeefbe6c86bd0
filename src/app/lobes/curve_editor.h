#pragma once
// "EDIT  <curve>": a graph curve's colour and the bottom and top of its scale, and whether that scale
// is shown on the left or right side of the graph. Curves that share a scale share its limits.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ridgeline {

class AppSession;
class GraphWindow;

class CurveEditor : public QDialog {
    Q_OBJECT

public:
    CurveEditor(AppSession& session, GraphWindow* graph, int curve, QWidget* parent = nullptr);

    QLineEdit* BottomBox() const { return m_bottom; }
    QLineEdit* TopBox() const { return m_top; }
    QCheckBox* LeftSide() const { return m_left; }
    QCheckBox* RightSide() const { return m_right; }
    QLabel* Banner() const { return m_banner; }
    void accept() override;

signals:
    void HelpRequested(int topic);

private:
    void LeaveBox(QLineEdit* box);

    AppSession& m_session;
    GraphWindow* m_graph;
    int m_curve;
    int m_scale;
    bool m_metric;
    std::int32_t m_color = 0;
    QLineEdit* m_bottom = nullptr;
    QLineEdit* m_top = nullptr;
    QCheckBox* m_left = nullptr;
    QCheckBox* m_right = nullptr;
    QCheckBox* m_twoScales = nullptr;
    QLabel* m_banner = nullptr;
};

}  // namespace ridgeline
