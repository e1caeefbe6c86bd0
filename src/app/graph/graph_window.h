#pragma once
// The graph window: the workspace's main view. A tests list (one row per open lobe), a curves list
// (the twelve curve kinds), a one-line notes box and the graph of every tagged curve of every tagged
// lobe. The tests list's current row is the program-wide highlighted lobe; its tags choose the lobes
// of every multi-lobe report and of the printed graph.
//
// The lists address their columns through the column orders kept in the graph settings (logical
// column -> physical column), which the grid rewrites when the user drags a column.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

#include "controls/graph_control.h"
#include "controls/grid_list.h"
#include "workspace/graph_strokes.h"

class QLineEdit;
class QSplitter;
class QPagedPaintDevice;

namespace ridgeline {

class AppSession;
class CamLobe;
class LobeFileUndo;
struct GraphSettings;
struct WindowSettings;

class GraphWindow : public QWidget {
    Q_OBJECT

public:
    // Logical columns of the tests list.
    enum TestsColumn { kTestTag = 0, kTestLobe, kTestValue, kTestArea, kTestAverage, kTestRunout, kTestLash,
                       kTestRocker, kTestCenterline, kTestSmooth };
    // Logical columns of the curves list.
    enum CurvesColumn { kCurveTag = 0, kCurveName, kCurveValue, kCurveArea, kCurveAverage };
    enum class PlotMode { Normal, Print, Blink };

    explicit GraphWindow(AppSession& session, QWidget* parent = nullptr);

    // Where list edits that reach a lobe data file (Auto-Save) are kept for undo; none by default.
    void SetUndo(LobeFileUndo* undo) { m_undo = undo; }

    GridList* TestsList() const { return m_tests; }
    GridList* CurvesList() const { return m_curves; }
    GraphControl* Graph() const { return m_graph; }
    QLineEdit* NotesBox() const { return m_notes; }

    // The window's load: list fonts and colours, both lists, the line format, the graph settings.
    void LoadWindow();

    void ReBindlstTests();
    void ReBindlstCurves();
    void FillTestsNumberList();
    void FillCurveNumberList();
    void SetGraphWindowSpecs();
    void SetRefLobe(int row);
    void SetBlinkingCurve();
    void GraphRefreshHold(bool hold);
    int RefreshHold() const { return m_refreshHold; }
    void RecordTestsListColWidths();
    void RecordCurvesListColWidths();
    // The panes' sizes into the window settings: when the user moves a splitter and before the
    // project is written. The automatic widening of the lists' pane is not a change of the project.
    void StoreSplitterSizes();
    static int ScaleNoForCurve(int curve);
    // Places lists, notes and graph for the "Lists Location" setting.
    void AdjustLayout();
    // Prints the graph page on `device` (a printer or a PDF writer). Asks for a comment first when
    // "Comments on Printouts" is on; false when that was cancelled or printing failed.
    bool Printout(QPagedPaintDevice& device, bool colour);
    // Writes a picture of the graph to `fileName` (BMP, or PNG, SVG or PDF by the extension).
    bool SaveGraph(const QString& fileName);

    // Curve picking at a plot position (widget pixels of the graph control).
    void PickCurve(double x, double y);
    // The physical column of a logical one.
    int TestsCol(int logical) const;
    int CurvesCol(int logical) const;
    // The list texts of a row (1-based), as the lists show them.
    QString TestValueText(int row, int logicalCol) const;
    QString CurveValueText(int curve, int logicalCol) const;
    // The legend lines of one lobe for the printed graph.
    static QStringList LegendLines(const CamLobe& lobe);
    // The legend layout handed to the graph control.
    static QStringList LegendLayout();

    // The graph's curve colours and tags (curves 1..12).
    bool CurveTagged(int curve) const;
    QColor CurveColor(int curve) const;

signals:
    // The pop-up lobe menu over the tests list (the main window owns it).
    void LobeMenuRequested(const QPoint& globalPos);
    // The curve-details dialog for a curve.
    void CurveDetailsRequested(int curve);
    // Something the main window's menu rules look at changed (zoom, the open lobes, the
    // highlighted lobe, a lobe's values).
    void MenusChanged();
    void HelpRequested(int topic);
    // The window got the focus or was activated.
    void Activated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ListTexts {
        QString value, area, average;
    };

    GraphSettings& GraphSet();
    WindowSettings& WindowSet();
    int LobeCount() const;
    bool CurveAvailableFor(int lobe, int curve) const;
    GraphStrokes Strokes(GraphOutput output) const;
    void PlotLobeCurve(int lobe, int curve, PlotMode mode, const GraphStrokes& strokes);
    ListTexts ValueTexts(int lobe, int curve) const;
    void UpdateNotes();
    // The graph's key: the shown lobes by their colours (when colour tells them apart) and the
    // shown curve kinds by their line styles.
    void UpdateKey();
    static std::vector<GraphKeyEntry> KeyEntries(const GraphStrokes& strokes);
    // The axes: the scales of the first two shown curve kinds that differ, left and right, so
    // that every curve on the graph can be read; the settings' choice when one scale serves all.
    void ChooseAxes();
    // Beside the graph, the lists' pane widens (up to half the window) to show their columns whole.
    void WidenListsPane();
    // Sets the panes' sizes from the window settings for a window of `window` size.
    void ApplyPaneSizes(QSize window);
    void BuildLayout();

    void OnTestsTagChange(int row, bool state);
    void OnCurvesTagChange(int row, bool state);
    void OnTestsDataChange(int row, int col);
    void SaveListEdit(CamLobe& lobe, int column);
    void OnTestsRowChange(int row);
    void OnCurvesRowChange(int row);
    void OnTestsRightClick(int row);
    void OnCurvesRightClick(int row);
    void OnLineChange(double left, double right, double value, double reference, bool referenceUsed);
    void OnZoomChanged(double x1, double y1, double x2, double y2);
    void OnPrintAllGraphs(bool colour);
    void OnPrintLegend(bool colour);

    AppSession& m_session;
    LobeFileUndo* m_undo = nullptr;
    GridList* m_tests = nullptr;
    GridList* m_curves = nullptr;
    QLineEdit* m_notes = nullptr;
    GraphControl* m_graph = nullptr;
    QSplitter* m_outer = nullptr;
    QSplitter* m_lists = nullptr;
    QSplitter* m_plotSide = nullptr;
    int m_layoutShown = -1;

    std::vector<ListTexts> m_testTexts;            // per lobe, index lobe - 1
    std::array<ListTexts, 12> m_curveTexts;        // per curve, index curve - 1
    int m_currentLobe = 0;
    int m_refreshHold = 0;
    int m_focusMemory = 1;  // 1 tests list, 2 curves list, 3 graph
};

}  // namespace ridgeline
