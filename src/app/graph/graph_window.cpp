/*
 * Pairs a lobe list (a title row plus one row per open lobe) and a curve-kind list (a title row
 * plus twelve kinds) with a read-only notes line and the graph control. Tags in the two lists
 * choose what is drawn: each tagged kind of each tagged lobe. The highlighted lobe's highlighted
 * kind blinks. Value, area and average columns are recomputed from the graph's value, reference
 * and bound lines whenever those lines, the highlighted rows or the reference lobe change. The
 * layout, column widths and orders, tags, lines and zoom live in the session's settings. A
 * refresh-hold counter keeps row-change work quiet while the lists are rebuilt.
 */
#include "app/graph/graph_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "program/app_session.h"
#include "app/reports/comments_dialog.h"
#include "app/frame/latin_text.h"
#include "app/frame/lobe_file_undo.h"
#include "app/reports/printing_notice.h"
#include "controls/color_ref.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/lobe_timing.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "storage/project_settings.h"
#include "util/error_trace.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "workspace/graph_strokes.h"

namespace ridgeline {

namespace {

// The module name given to the trackers and error reports of this window's procedures.
constexpr std::string_view kModule = "frmGraph";
// Curve kinds are numbered 1 to 12: row k of the curves list is kind k, and CurveTags and
// CurveColors hold it at index k - 1.
constexpr int kCurveKinds = 12;
// A twip is 1/1440 inch; TwipsToPx converts by the widget's logical DPI.
constexpr int kTestsTagWidth = 330;   // twips
constexpr int kCurvesTagWidth = 200;  // twips
constexpr int kNotesPaneTwips = 252;
// A click picks a curve that passes within this distance (twips, as the screen measured them).
constexpr double kPickRadiusTwips = 75;
// Runout is plotted up to this many inches; the lists still show the true value.
constexpr double kRunoutPlotLimit = 0.05;

// The graph's eight scales, scale k at index k - 1. The short names label the axes and the long
// names make their titles.
const std::array<const char*, 8> kScaleShort = {"LIFT", "R-Out", "VEL", "ACC", "JERK", "DEVI", "R CRV", "P ANG"};
const std::array<const char*, 8> kScaleLong = {"LIFT",         "RUNOUT", "VELOCITY",    "ACCELERATION",
                                               "JERK",         "DEVIATION", "RAD OF CURV", "PRESS ANG"};
// Indexed by logical test-list column 0 to 9; column 0 is the tag column and has no title.
const std::array<const char*, 10> kTestsTitles = {"",       "Lobe", "Value", "Area",  "Average",
                                                  "RUNOUT", "LASH", "ROCKER", "C/L", "SMOOTH"};
const std::array<const char*, 5> kCurvesTitles = {"", "Curve", "Value", "Area", "Average"};
const std::array<const char*, 5> kCurvesTips = {
    "Tag: tagged curves are drawn on the graph (click here to tag or untag all)",
    "Curve: the kind of curve (lift, velocity, acceleration, jerk of cam and valve, runout, deviation, ...)",
    "Value of the highlighted lobe's curve at the value line, in the curve's own unit (in or mm, per deg for rates)",
    "Area under the highlighted lobe's curve between the bound lines, in the curve's unit times deg",
    "Average of the highlighted lobe's curve between the bound lines, in the curve's own unit"};

// The unit of scale k's values (lengths in the display unit, their rates per degree) and of the
// area under its curves (value times degrees).
QString ScaleUnit(int k, bool area = false) {
    // The scale number k must be 1 to 8. Scale 4 in inches gives "in/deg²", and its area unit is
    // "in/deg". The angle scale 8 gives "deg" and "deg²" in either unit system.
    const QString len = IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in");
    static const std::array<const char*, 8> kUnits = {"%1", "%1", "%1/deg", "%1/deg\u00b2", "%1/deg\u00b3", "%1", "%1", "deg"};
    static const std::array<const char*, 8> kAreaUnits = {"%1\u00b7deg", "%1\u00b7deg", "%1", "%1/deg", "%1/deg\u00b2",
                                                          "%1\u00b7deg", "%1\u00b7deg", "deg\u00b2"};
    const auto& table = area ? kAreaUnits : kUnits;
    const QString pattern = QString::fromUtf8(table[static_cast<std::size_t>(k - 1)]);
    // Only patterns with a place for the length get arg(); "deg" and "deg²" are returned as they
    // stand.
    return pattern.contains(QStringLiteral("%1")) ? pattern.arg(len) : pattern;
}

// The axis title of scale k with its unit.
QString ScaleTitle(int k) {
    // Scale 3 with a metric display gives "VELOCITY (mm/deg)".
    return QString::fromLatin1(kScaleLong[static_cast<std::size_t>(k - 1)]) + QStringLiteral(" (") + ScaleUnit(k) + QLatin1Char(')');
}

QString WithUnit(const char* title, const QString& unit) { return QString::fromLatin1(title) + QStringLiteral(" (") + unit + QLatin1Char(')'); }

// The tooltip of a lobe list title: the column's full meaning and unit. The value columns take the
// units of the highlighted curve kind (empty before one is chosen).
QString TestsTip(int column, const QString& valueUnit, const QString& areaUnit, const QString& length) {
    // Before a curve kind is chosen, the value columns name their unit in words instead of a
    // symbol.
    const QString unit = valueUnit.isEmpty() ? QStringLiteral("the unit of the highlighted curve") : valueUnit;
    switch (column) {
        case GraphWindow::kTestTag: return QStringLiteral("Tag: tagged lobes are drawn on the graph (click here to tag or untag all)");
        case GraphWindow::kTestLobe: return QStringLiteral("Lobe: name of the open lobe (its file, shaft and lobe)");
        case GraphWindow::kTestValue: return QStringLiteral("Value of the highlighted curve at the value line (%1)").arg(unit);
        case GraphWindow::kTestArea:
            return QStringLiteral("Area under the highlighted curve between the bound lines (%1)")
                .arg(areaUnit.isEmpty() ? unit + QStringLiteral(" times deg") : areaUnit);
        case GraphWindow::kTestAverage:
            return QStringLiteral("Average of the highlighted curve between the bound lines (%1)").arg(unit);
        case GraphWindow::kTestRunout: return QStringLiteral("Base circle runout (%1)").arg(length);
        case GraphWindow::kTestLash: return QStringLiteral("Valve lash (%1)").arg(length);
        case GraphWindow::kTestRocker: return QStringLiteral("Rocker ratio: valve lift over cam lift (no unit)");
        case GraphWindow::kTestCenterline: return QStringLiteral("Lobe centerline by the centerline method in use (deg)");
        case GraphWindow::kTestSmooth: return QStringLiteral("Smoothing applied to the measured lift (steps, no unit)");
        default: return {};
    }
}

// px = twips × DPI / 1440, with 96 DPI when the widget reports none. For example, 75 twips at 96
// DPI is 5 px.
double TwipsToPx(double twips, const QWidget* w) { return twips * (w->logicalDpiY() > 0 ? w->logicalDpiY() : 96) / 1440.0; }
int PxToTwips(int px, const QWidget* w) {
    // The inverse of TwipsToPx, rounded: 5 px at 96 DPI gives 75 twips. Splitter sizes go through
    // it into the settings.
    return static_cast<int>(std::lround(px * 1440.0 / (w->logicalDpiY() > 0 ? w->logicalDpiY() : 96)));
}

// Lengths are converted to the display unit; pressure angle stays in degrees.
bool IsLengthCurve(int curve) { return curve != kPressAng; }

// A value column text: 6 decimals in inches (5 in mm), right-aligned in 9 characters.
QString NumberText(double value, int curve) {
    // Only pressure angle goes through FixedText with its value as it stands; every other kind is
    // a length and goes through DisplayText.
    return Latin(IsLengthCurve(curve) ? DisplayText(value, 2, 6) : FixedText(value, 2, 6));
}

// The physical column of `logical` in an order array.
template <std::size_t N>
int Physical(const std::array<std::int16_t, N>& order, int logical) {
    // order[logical] is the physical column the user dragged that column to. With order {0, 2, 1,
    // ...}, logical 1 gives physical 2. A logical index outside the array is returned unchanged.
    return (logical >= 0 && logical < static_cast<int>(N)) ? order[static_cast<std::size_t>(logical)] : logical;
}

template <std::size_t N>
int Logical(const std::array<std::int16_t, N>& order, int physical) {
    // The inverse of Physical, by linear search. It gives -1 when no logical column sits at that
    // physical column; in OnTestsDataChange a -1 falls to the default case and the edit is
    // dropped.
    for (std::size_t i = 0; i < N; ++i) {
        if (order[i] == physical) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

GraphWindow::GraphWindow(AppSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("Graph"));
    m_tests = new GridList(this);
    m_tests->setObjectName(QStringLiteral("lstTests"));
    m_curves = new GridList(this);
    m_curves->setObjectName(QStringLiteral("lstCurves"));
    m_notes = new QLineEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setReadOnly(true);
    m_notes->setFocusPolicy(Qt::ClickFocus);
    m_graph = new GraphControl(this);
    m_graph->setObjectName(QStringLiteral("grfGraph"));
    // Cursor numbers and a grid threshold are set here so the graph has them before LoadWindow
    // applies the stored settings.
    m_graph->SetCursorNumbers(true);
    m_graph->SetGridThreshold(3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // BuildLayout must run before m_outer is added, because it creates the splitters.
    BuildLayout();
    layout->addWidget(m_outer);

    connect(m_tests, &GridList::TagChange, this, &GraphWindow::OnTestsTagChange);
    connect(m_curves, &GridList::TagChange, this, &GraphWindow::OnCurvesTagChange);
    connect(m_tests, &GridList::DataChange, this, &GraphWindow::OnTestsDataChange);
    connect(m_tests, &GridList::RowChange, this, &GraphWindow::OnTestsRowChange);
    connect(m_curves, &GridList::RowChange, this, &GraphWindow::OnCurvesRowChange);
    connect(m_tests, &GridList::RightClick, this, &GraphWindow::OnTestsRightClick);
    connect(m_curves, &GridList::RightClick, this, &GraphWindow::OnCurvesRightClick);
    // Ctrl+click on a lobe row makes that lobe the reference lobe.
    connect(m_tests, &GridList::CtrlClick, this, &GraphWindow::SetRefLobe);
    // A dragged column rewrites the stored order array, so every later TestsCol and CurvesCol call
    // maps logical columns to the new places.
    connect(m_tests, &GridList::ColumnMove, this, [this](int from, int to) {
        GridList::ApplyColumnMove(from, to, std::span<std::int16_t>(GraphSet().TestListColumnOrder));
    });
    connect(m_curves, &GridList::ColumnMove, this, [this](int from, int to) {
        GridList::ApplyColumnMove(from, to, std::span<std::int16_t>(GraphSet().CurveListColumnOrder));
    });
    connect(m_tests, &GridList::Validater, this, [this](bool& cancel) {
        m_graph->SetListsAbove(WindowSet().ListsLocation == 1);
        // Neither list's validation ever cancels; each only tells the graph where the lists sit.
        cancel = false;
    });
    connect(m_curves, &GridList::Validater, this, [this](bool& cancel) {
        m_graph->SetListsAbove(WindowSet().ListsLocation != 1);
        cancel = false;
    });
    for (GridList* list : {m_tests, m_curves}) {
        // F1 in either list is swallowed by setting the key to 0, and asks for help topic 1; the
        // graph's help key asks for topic 2.
        connect(list, &GridList::KeyKeyDown, this, [this](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_F1) return;
            key = 0;
            emit HelpRequested(1);
        });
    }
    // m_focusMemory records which control last had focus (1 lobes, 2 curves, 3 graph); eventFilter
    // sends focus back there when the notes line is clicked.
    connect(m_tests, &GridList::GotFocus, this, [this] { m_focusMemory = 1; emit Activated(); });
    connect(m_curves, &GridList::GotFocus, this, [this] { m_focusMemory = 2; emit Activated(); });
    connect(m_graph, &GraphControl::GotFocus, this, [this] { m_focusMemory = 3; emit Activated(); });

    // A full repaint asks for every curve again. The key is refreshed first, and one stroke set is
    // shared by all tagged kinds of all tagged lobes.
    connect(m_graph, &GraphControl::DrawAllGraphs, this, [this] {
        UpdateKey();
        const GraphStrokes strokes = Strokes(GraphOutput::Screen);
        for (int lobe = 1; lobe <= LobeCount(); ++lobe) {
            if (!m_session.Lobes().Row(lobe).Tagged) continue;
            for (int curve = 1; curve <= kCurveKinds; ++curve) {
                if (CurveTagged(curve)) PlotLobeCurve(lobe, curve, PlotMode::Normal, strokes);
            }
        }
    });
    connect(m_graph, &GraphControl::LineChange, this, &GraphWindow::OnLineChange);
    // The line step is stored as float in the settings, so it is kept at float precision.
    connect(m_graph, &GraphControl::LineStepChange, this, [this](double step) { GraphSet().LineStep = static_cast<float>(step); });
    connect(m_graph, &GraphControl::ZoomChanged, this, &GraphWindow::OnZoomChanged);
    connect(m_graph, &GraphControl::PrintAllGraphs, this, &GraphWindow::OnPrintAllGraphs);
    connect(m_graph, &GraphControl::PrintLegend, this, &GraphWindow::OnPrintLegend);
    connect(m_graph, &GraphControl::PlotClick, this, &GraphWindow::PickCurve);
    connect(m_graph, &GraphControl::HelpKeyPress, this, [this] { emit HelpRequested(2); });

    // The window sees the line-command keys before its controls.
    for (QWidget* w : {static_cast<QWidget*>(m_tests), static_cast<QWidget*>(m_curves), static_cast<QWidget*>(m_graph)}) {
        w->installEventFilter(this);
    }
    m_notes->installEventFilter(this);
    // The tab order for the starting layout; AdjustLayout sets it again for the lists' place.
    setTabOrder(m_tests, m_curves);
    setTabOrder(m_curves, m_graph);
}

GraphSettings& GraphWindow::GraphSet() { return m_session.Settings().Graph; }
WindowSettings& GraphWindow::WindowSet() { return m_session.Settings().Window; }
int GraphWindow::LobeCount() const { return m_session.Lobes().Count(); }

// Takes a logical column index and gives its physical index through the user's stored column
// order.
int GraphWindow::TestsCol(int logical) const { return Physical(m_session.Settings().Graph.TestListColumnOrder, logical); }
int GraphWindow::CurvesCol(int logical) const { return Physical(m_session.Settings().Graph.CurveListColumnOrder, logical); }

bool GraphWindow::CurveTagged(int curve) const {
    // Out-of-range numbers, such as the title row 0, count as untagged, so callers can pass a list
    // row without checking it.
    return curve >= 1 && curve <= kCurveKinds && m_session.Settings().Graph.CurveTags[static_cast<std::size_t>(curve - 1)];
}

QColor GraphWindow::CurveColor(int curve) const {
    // A kind outside 1 to 12 draws in black instead of reading past the colour array.
    if (curve < 1 || curve > kCurveKinds) return Qt::black;
    return FromColorRef(m_session.Settings().Graph.CurveColors[static_cast<std::size_t>(curve - 1)]);
}

int GraphWindow::ScaleNoForCurve(int curve) {
    // Indexed by curve kind, so index 0 (no kind) and any number outside 0 to 12 give scale 1.
    // Kinds 2 and 6 go to VEL (3), kind 9 goes to R-Out (2), kind 10 to DEVI (6), kind 11 to P ANG
    // (8) and kind 12 to R CRV (7).
    static constexpr std::array<int, 13> kScales = {1, 1, 3, 4, 5, 1, 3, 4, 5, 2, 6, 8, 7};
    return (curve >= 0 && curve <= kCurveKinds) ? kScales[static_cast<std::size_t>(curve)] : 1;
}

bool GraphWindow::CurveAvailableFor(int lobe, int curve) const {
    // The title row and rows past the open lobes give false before any lobe is looked up.
    if (lobe < 1 || lobe > LobeCount()) return false;
    return CurveAvailable(&m_session.Lobes().Lobe(lobe), curve);
}

void GraphWindow::GraphRefreshHold(bool hold) {
    // A counter rather than a flag, so holds can nest; each GraphRefreshHold(true) must be paired
    // with one GraphRefreshHold(false).
    m_refreshHold += hold ? 1 : -1;
    // A row set while the hold was on (opening lobes, a new project) raised no row change: the
    // notes and the curves list would go on showing the lobe that was highlighted before.
    if (m_refreshHold == 0 && m_tests->Row() != m_currentLobe) OnTestsRowChange(m_tests->Row());
}

// ---- load and layout ----------------------------------------------------------------------------

void GraphWindow::LoadWindow() {
    // Each step runs under a tracker, and any exception is swallowed so the rest of the load still
    // runs.
    auto step = [](std::string_view proc, auto&& body) {
        ETracker t(kModule, proc);
        try {
            body();
        } catch (...) {
        }
    };
    step("Form_Load", [&] {
        for (GridList* list : {m_tests, m_curves}) {
            // A list font size that was never set (0 or below) becomes 9.
            list->SetFontSize(WindowSet().ListFontSize > 0 ? WindowSet().ListFontSize : 9);
            list->SetHighlightColor(FromColorRef(0xC0C000));
            list->SetFocusHighlightColor(FromColorRef(0xFFFF00));
            list->SetGridColor(FromColorRef(0x808080));
        }
    });
    // The curves list is built first: it gets a highlighted kind (row 1 when none), which the lobe
    // list's value columns then read.
    ReBindlstCurves();
    ReBindlstTests();
    m_graph->SetLineLocFormat(QStringLiteral("###.00"));
    QApplication::processEvents();
    SetGraphWindowSpecs();
    AdjustLayout();
}

void GraphWindow::BuildLayout() {
    // m_outer splits the lists from the plot side. m_lists holds the two lists. m_plotSide stacks
    // the notes line over the graph, and the graph takes any extra height.
    m_outer = new QSplitter(this);
    m_lists = new QSplitter(this);
    m_plotSide = new QSplitter(Qt::Vertical, this);
    m_lists->addWidget(m_tests);
    m_lists->addWidget(m_curves);
    m_plotSide->addWidget(m_notes);
    m_plotSide->addWidget(m_graph);
    m_plotSide->setStretchFactor(1, 1);
    m_outer->addWidget(m_lists);
    m_outer->addWidget(m_plotSide);
    m_outer->setStretchFactor(1, 1);
    for (QSplitter* s : {m_outer, m_lists, m_plotSide}) {
        // No pane may be collapsed to nothing, and each drag of a handle is written to the
        // settings.
        s->setChildrenCollapsible(false);
        connect(s, &QSplitter::splitterMoved, this, &GraphWindow::StoreSplitterSizes);
    }
}

void GraphWindow::AdjustLayout() {
    const int location = WindowSet().ListsLocation;
    // A location of 10 or more shows the graph alone. The curves list's column widths are recorded
    // once, on the switch to that layout.
    if (location >= 10) {
        if (m_layoutShown != location) RecordCurvesListColWidths();
        m_lists->hide();
        m_notes->hide();
        m_layoutShown = location;
        return;
    }
    m_lists->show();
    m_notes->show();
    // Location 1 puts the lists side by side above the graph; any other value below 10 stacks them
    // to the left of it.
    const bool above = location == 1;
    // The hold keeps the splitter changes from running row-change work; releasing it replays a row
    // that was set in the meantime.
    GraphRefreshHold(true);
    m_outer->setOrientation(above ? Qt::Vertical : Qt::Horizontal);
    m_lists->setOrientation(above ? Qt::Horizontal : Qt::Vertical);
    ApplyPaneSizes(size());
    // The tab order follows the controls' order on the screen in each layout.
    if (above) {
        setTabOrder(m_tests, m_curves);
        setTabOrder(m_curves, m_graph);
    } else {
        setTabOrder(m_tests, m_graph);
        setTabOrder(m_graph, m_curves);
    }
    m_layoutShown = location;
    GraphRefreshHold(false);
    WidenListsPane();
}

void GraphWindow::ApplyPaneSizes(QSize window) {
    const int location = WindowSet().ListsLocation;
    if (location >= 10) return;
    const bool above = location == 1;
    const WindowSettings& w = WindowSet();
    // The totals come from the window's size, not from the splitters: during a resize they still
    // have their old sizes, and before the first showing none at all.
    const int total = std::max((above ? window.height() : window.width()) - m_outer->handleWidth(), 200);
    // Example: a window 1000 px wide with a 5 px handle gives total 995. A stored 2880 twips is
    // 192 px at 96 DPI, which stays inside 50 to 945, so the graph gets 803.
    const int listsPane = std::clamp(static_cast<int>(TwipsToPx(above ? w.BPanel0Height : w.Panel0Width, this)), 50, total - 50);
    m_outer->setSizes({listsPane, total - listsPane});
    const int acrossTotal = std::max((above ? window.width() : window.height()) - m_lists->handleWidth(), 200);
    int testsPane = static_cast<int>(TwipsToPx(above ? w.BPanel0Width : w.Panel0Height, this));
    // Above the graph, the lobe list gets at least its full column width, but no more than two
    // thirds of the width.
    if (above) testsPane = std::max(testsPane, std::min(m_tests->FullWidthPx(), acrossTotal * 2 / 3));
    // A size kept from a larger window still leaves the curves list a third of the room.
    testsPane = std::clamp(testsPane, 50, std::max(50, acrossTotal - acrossTotal / 3));
    m_lists->setSizes({testsPane, acrossTotal - testsPane});
    // 252 twips is 16.8 px at 96 DPI, truncated to 16, plus 4 gives a 20 px notes pane.
    const int notes = static_cast<int>(TwipsToPx(kNotesPaneTwips, this)) + 4;
    // With the lists above, the plot side gets what the lists leave; with them to the left, it
    // spans the window's height.
    const int plotHeight = above ? total - listsPane : window.height();
    m_plotSide->setSizes({notes, std::max(plotHeight - notes, 50)});
}

void GraphWindow::WidenListsPane() {
    // Only the left-hand layout is widened, and only while the lists are shown.
    if (WindowSet().ListsLocation != 0 || !m_lists->isVisible()) return;
    const QList<int> sizes = m_outer->sizes();
    // The splitter's own width: in a resize of this window its panes still have their old sizes.
    const int total = m_outer->width() - m_outer->handleWidth();
    if (sizes.size() < 2 || total < 400) return;
    // Never more than half: a window made smaller keeps room for the graph.
    const int need = std::min(std::max(m_tests->FullWidthPx(), m_curves->FullWidthPx()), total / 2);
    // With total 1000 and lists needing 380, a 300 px pane grows to 380. A 600 px pane shrinks to
    // 500, half the total.
    const int pane = sizes[0] < need ? need : std::min(sizes[0], total / 2);
    if (pane == sizes[0]) return;
    m_outer->setSizes({pane, total - pane});
}

void GraphWindow::StoreSplitterSizes() {
    WindowSettings& w = WindowSet();
    const QList<int> outer = m_outer->sizes();
    const QList<int> lists = m_lists->sizes();
    // Each layout keeps its own sizes in twips. Location 10 and above stores nothing, because its
    // lists are hidden.
    if (outer.size() < 2 || lists.size() < 2) return;
    if (w.ListsLocation == 1) {
        w.BPanel0Height = static_cast<float>(PxToTwips(outer[0], this));
        w.BPanel0Width = static_cast<float>(PxToTwips(lists[0], this));
    } else if (w.ListsLocation == 0) {
        w.Panel0Width = static_cast<float>(PxToTwips(outer[0], this));
        w.Panel0Height = static_cast<float>(PxToTwips(lists[0], this));
    }
}

// ---- list building ------------------------------------------------------------------------------

void GraphWindow::ReBindlstTests() {
    ETracker t(kModule, "ReBindlstTests");
    try {
        // Redrawing is held off in both lists and the graph while rows and columns are rebuilt; it
        // is turned back on only after the content is complete.
        m_tests->SetRedraw(false);
        m_curves->SetRedraw(false);
        m_graph->SetHoldRedraw(true);
        GraphRefreshHold(true);
        Workspace& ws = m_session.Lobes();
        int r = m_tests->Row();
        // One title row plus one row per open lobe.
        m_tests->SetRows(ws.Count() + 1);
        m_tests->SetCols(10);
        // Keeps the highlighted row valid: with row 5 and 3 lobes left, Rows() is 4 and the row
        // becomes 3. With lobes open, row 0 becomes 1.
        if (r > m_tests->Rows() - 1) {
            r = m_tests->Rows() - 1;
        } else if (r < 1 && m_tests->Rows() > 0) {
            r = 1;
        }
        m_tests->SetColWidth(TestsCol(kTestTag), kTestsTagWidth);
        // The tag column has a fixed width; the nine others take their stored widths, indexed by
        // logical column.
        for (int c = 1; c <= 9; ++c) m_tests->SetColWidth(TestsCol(c), GraphSet().TestListWidths[static_cast<std::size_t>(c - 1)]);
        m_tests->SetColStyle(TestsCol(kTestLobe), 1);
        m_tests->SetTagColumn(TestsCol(kTestTag));
        m_tests->SetMarkDisplay(true);
        const bool mm = IsMetricDisplay();
        for (int c = 0; c < 10; ++c) m_tests->SetCellText(0, TestsCol(c), QString::fromLatin1(kTestsTitles[static_cast<std::size_t>(c)]));
        m_tests->SetColFormat(TestsCol(kTestRunout), mm ? QStringLiteral("##0.000") : QStringLiteral("#0.00000"));
        m_tests->SetColFormat(TestsCol(kTestLash), mm ? QStringLiteral("##0.00") : QStringLiteral("#0.0000"));
        m_tests->SetColFormat(TestsCol(kTestRocker), QStringLiteral("#0.00"));
        m_tests->SetColFormat(TestsCol(kTestCenterline), QStringLiteral("###0.00"));
        m_tests->SetColFormat(TestsCol(kTestSmooth), QStringLiteral("#0"));
        // New lobes get empty value texts here; FillTestsNumberList computes them below.
        m_testTexts.resize(static_cast<std::size_t>(ws.Count()));
        if (ws.Count() == 0) {
            // With no lobes, nothing is editable, so the title row cannot be edited.
            for (int c = 0; c < 10; ++c) m_tests->SetColEditable(c, false);
        } else {
            // Only the logical columns from RUNOUT onwards (RUNOUT, LASH, ROCKER, C/L, SMOOTH)
            // take typed values.
            for (int c = 0; c < 10; ++c) m_tests->SetColEditable(TestsCol(c), c >= kTestRunout);
            for (int i = 1; i <= ws.Count(); ++i) {
                const CamLobe& lobe = ws.Lobe(i);
                const ListTexts& texts = m_testTexts[static_cast<std::size_t>(i - 1)];
                m_tests->SetCellText(i, TestsCol(kTestLobe), Latin(ws.Row(i).DisplayName));
                m_tests->SetCellText(i, TestsCol(kTestValue), texts.value);
                m_tests->SetCellText(i, TestsCol(kTestArea), texts.area);
                m_tests->SetCellText(i, TestsCol(kTestAverage), texts.average);
                m_tests->SetRowColor(i, FromColorRef(lobe.PlotColor));
                m_tests->SetRowTagged(i, ws.Row(i).Tagged);
                // The reference lobe's row carries the mark; every other row is unmarked.
                m_tests->SetRowMarked(i, i == ws.Reference());
                m_tests->SetCellValue(i, TestsCol(kTestRunout), ToDisplay(lobe.BCRunout));
                m_tests->SetCellValue(i, TestsCol(kTestLash), ToDisplay(lobe.Lash));
                m_tests->SetCellValue(i, TestsCol(kTestRocker), lobe.RockerRatio);
                m_tests->SetCellValue(i, TestsCol(kTestCenterline), lobe.Centerline());
                m_tests->SetCellValue(i, TestsCol(kTestSmooth), lobe.Smoothing);
            }
        }
        m_tests->SetRow(r);
        // The hold keeps SetRow from raising a row change, so the current lobe is recorded here
        // directly.
        m_currentLobe = ws.IsValidRow(r) ? r : 0;
        FillTestsNumberList();
        FillCurveNumberList();
        // Names, lash and runout change with the lobes and the units, not only the value columns.
        if (m_tests->FitColumnsToContent()) WidenListsPane();
        // Releasing the hold replays a row change if the highlighted row now differs from the
        // recorded lobe.
        GraphRefreshHold(false);
        m_tests->SetRedraw(true);
        m_curves->SetRedraw(true);
        // The blinking curve is chosen only after both lists show their final rows.
        SetBlinkingCurve();
        m_graph->SetHoldRedraw(false);
        // The drawn curves follow the list: a lobe that arrived (from a measuring session, an
        // import) or went is drawn or taken away now, not at the next tag change.
        m_graph->Redraw();
        m_tests->Refresh();
        UpdateNotes();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "ReBindlstTests", m_session.Ui());
    }
    // Every road that opens or closes lobes ends here; the commands on the highlighted lobe follow.
    emit MenusChanged();
}

void GraphWindow::ReBindlstCurves() {
    ETracker t(kModule, "ReBindlstCurves");
    try {
        m_curves->SetRedraw(false);
        m_graph->SetHoldRedraw(true);
        GraphRefreshHold(true);
        // Twelve curve kinds plus the title row.
        m_curves->SetRows(kCurveKinds + 1);
        m_curves->SetCols(5);
        m_curves->SetColWidth(CurvesCol(kCurveTag), kCurvesTagWidth);
        for (int c = 1; c <= 4; ++c) m_curves->SetColWidth(CurvesCol(c), GraphSet().CurveListWidths[static_cast<std::size_t>(c - 1)]);
        m_curves->SetColStyle(CurvesCol(kCurveName), 1);
        m_curves->SetTagColumn(CurvesCol(kCurveTag));
        for (int c = 0; c < 5; ++c) {
            m_curves->SetCellText(0, CurvesCol(c), QString::fromLatin1(kCurvesTitles[static_cast<std::size_t>(c)]));
            m_curves->SetColToolTip(CurvesCol(c), QString::fromLatin1(kCurvesTips[static_cast<std::size_t>(c)]));
            // Every column of the curves list is read-only.
            m_curves->SetColEditable(c, false);
        }
        for (int curve = 1; curve <= kCurveKinds; ++curve) {
            const ListTexts& texts = m_curveTexts[static_cast<std::size_t>(curve - 1)];
            m_curves->SetRowTagged(curve, CurveTagged(curve));
            m_curves->SetRowColor(curve, CurveColor(curve));
            // kCurveNames is indexed by kind number, so kinds 1 to 12 read entries 1 to 12.
            m_curves->SetCellText(curve, CurvesCol(kCurveName), QString::fromLatin1(kCurveNames[static_cast<std::size_t>(curve)].data()));
            m_curves->SetCellText(curve, CurvesCol(kCurveValue), texts.value);
            m_curves->SetCellText(curve, CurvesCol(kCurveArea), texts.area);
            m_curves->SetCellText(curve, CurvesCol(kCurveAverage), texts.average);
        }
        // A kind is always highlighted, so the lobe list's value columns have a kind to show.
        if (m_curves->Row() == 0) m_curves->SetRow(1);
        GraphRefreshHold(false);
        m_curves->SetRedraw(true);
        SetBlinkingCurve();
        m_graph->SetHoldRedraw(false);
    } catch (...) {
        EStackTrace::Global().Report(kModule, "ReBindlstCurves", m_session.Ui());
    }
}

// ---- value columns ------------------------------------------------------------------------------

GraphWindow::ListTexts GraphWindow::ValueTexts(int lobe, int curve) const {
    // An unavailable kind, or a row that is not a lobe, gives three empty texts.
    if (!CurveAvailableFor(lobe, curve)) return {};
    const CamLobe& l = m_session.Lobes().Lobe(lobe);
    const GraphSettings& g = m_session.Settings().Graph;
    // The lines are in crank degrees, the graph's x axis, and are halved to the lobe's cam angle:
    // a value line at 100 reads the curve at 50.
    double v = l.CamDataSValue(curve, g.ValueLine / 2.0);
    // With the reference line in use, the value is the difference between the two lines' readings.
    if (g.ReferenceUsed) v -= l.CamDataSValue(curve, g.ReferenceLine / 2.0);
    const double a = AreaUnderCurve(l, g.LeftBoundLine / 2.0, g.RightBoundLine / 2.0, curve);
    // The span is in cam degrees. Bounds at -40 and 60 give a span of 50, so an area of 2.5 gives
    // an average of 0.05. When the bounds coincide, the area is shown in place of the average.
    const double span = (static_cast<double>(g.RightBoundLine) - g.LeftBoundLine) / 2.0;
    return {NumberText(v, curve), NumberText(a, curve), NumberText(span == 0 ? a : a / span, curve)};
}

void GraphWindow::FillTestsNumberList() {
    const int curve = m_curves->Row();
    // The titles say the units: the value columns those of the chosen curve kind.
    if (curve >= 1 && curve <= kCurveKinds) {
        const int scale = ScaleNoForCurve(curve);
        m_tests->SetCellText(0, TestsCol(kTestValue), WithUnit(kTestsTitles[kTestValue], ScaleUnit(scale)));
        m_tests->SetCellText(0, TestsCol(kTestArea), WithUnit(kTestsTitles[kTestArea], ScaleUnit(scale, true)));
        m_tests->SetCellText(0, TestsCol(kTestAverage), WithUnit(kTestsTitles[kTestAverage], ScaleUnit(scale)));
    }
    const QString length = IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in");
    const bool chosen = curve >= 1 && curve <= kCurveKinds;
    const QString valueUnit = chosen ? ScaleUnit(ScaleNoForCurve(curve)) : QString();
    const QString areaUnit = chosen ? ScaleUnit(ScaleNoForCurve(curve), true) : QString();
    // The tooltips follow the same units, so they are rebuilt on each call.
    for (int c = 0; c < kTestListColumns; ++c) m_tests->SetColToolTip(TestsCol(c), TestsTip(c, valueUnit, areaUnit, length));
    m_tests->SetCellText(0, TestsCol(kTestRunout), WithUnit(kTestsTitles[kTestRunout], length));
    m_tests->SetCellText(0, TestsCol(kTestLash), WithUnit(kTestsTitles[kTestLash], length));
    m_tests->SetCellText(0, TestsCol(kTestCenterline), WithUnit(kTestsTitles[kTestCenterline], QStringLiteral("deg")));
    const int n = LobeCount();
    m_testTexts.resize(static_cast<std::size_t>(n));
    // With no lobes, no highlighted kind or no highlighted lobe, every lobe's value cells are
    // cleared.
    const bool empty = n == 0 || curve == 0 || m_tests->Row() == 0;
    for (int i = 1; i <= n; ++i) {
        ListTexts& texts = m_testTexts[static_cast<std::size_t>(i - 1)];
        texts = empty ? ListTexts{} : ValueTexts(i, curve);
        m_tests->SetCellText(i, TestsCol(kTestValue), texts.value);
        m_tests->SetCellText(i, TestsCol(kTestArea), texts.area);
        m_tests->SetCellText(i, TestsCol(kTestAverage), texts.average);
    }
    // When fitting the columns returns true, the lists pane is widened to match.
    if (m_tests->FitColumnsToContent()) WidenListsPane();
    m_tests->Refresh();
}

void GraphWindow::FillCurveNumberList() {
    const int lobe = m_tests->Row();
    // Lists every kind's figures for the highlighted lobe. Nothing is shown without lobes, a
    // highlighted lobe or a highlighted kind.
    const bool empty = LobeCount() == 0 || lobe == 0 || m_curves->Row() == 0;
    for (int curve = 1; curve <= kCurveKinds; ++curve) {
        ListTexts& texts = m_curveTexts[static_cast<std::size_t>(curve - 1)];
        texts = empty ? ListTexts{} : ValueTexts(lobe, curve);
        m_curves->SetCellText(curve, CurvesCol(kCurveValue), texts.value);
        m_curves->SetCellText(curve, CurvesCol(kCurveArea), texts.area);
        m_curves->SetCellText(curve, CurvesCol(kCurveAverage), texts.average);
    }
    if (m_curves->FitColumnsToContent()) WidenListsPane();
    m_curves->Refresh();
}

// Reads the cell by logical column, so callers need not know where the user dragged it.
QString GraphWindow::TestValueText(int row, int logicalCol) const { return m_tests->CellText(row, TestsCol(logicalCol)); }

QString GraphWindow::CurveValueText(int curve, int logicalCol) const { return m_curves->CellText(curve, CurvesCol(logicalCol)); }

// ---- graph --------------------------------------------------------------------------------------

void GraphWindow::SetGraphWindowSpecs() {
    ETracker t(kModule, "SetGraphWindowSpecs");
    try {
        const GraphSettings& g = GraphSet();
        // One background colour is shared by both lists, the notes line and the graph.
        const QColor back = FromColorRef(g.BackgroundColor);
        m_tests->SetBackColor(back);
        m_curves->SetBackColor(back);
        QPalette pal = m_notes->palette();
        pal.setColor(QPalette::Base, back);
        m_notes->setPalette(pal);
        // Many graph properties change here; holding the redraw gives a single repaint at the end.
        m_graph->SetHoldRedraw(true);
        m_graph->SetLineStep(g.LineStep);
        m_graph->SetTwoScales(g.TwoScales);
        m_graph->SetBackColor(back);
        m_graph->SetLines(g.LeftBoundLine, g.RightBoundLine, g.ValueLine, g.ReferenceLine, g.ReferenceUsed);
        for (int k = 1; k <= 8; ++k) {
            // The pressure-angle scale stays in degrees; the others are stored in inches and shown
            // in the display unit.
            const bool angle = k == kPAngScale;
            const double top = angle ? g.ScaleTop(k) : ToDisplay(g.ScaleTop(k));
            const double bottom = angle ? g.ScaleBottom(k) : ToDisplay(g.ScaleBottom(k));
            m_graph->SetScale(k, QString::fromLatin1(kScaleShort[static_cast<std::size_t>(k - 1)]), ScaleTitle(k), top, bottom);
        }
        // Crank degrees from -360 to 360 match the plot points, which are twice the cam angle.
        m_graph->SetXScale(1, QStringLiteral("CRANK DEGREES"), -360, 360);
        m_graph->SetCursorLines(g.CursorLines);
        m_graph->SetGridLines(g.GridLines);
        m_graph->SetGridThreshold(g.GridThreshold);
        m_graph->SetZoom(g.X1Zoom, g.Y1Zoom, g.X2Zoom, g.Y2Zoom);
        // Runs after the scales exist, because the choice of axes picks among them.
        ChooseAxes();
        m_graph->SetThickLines(g.ThickLines);
        m_graph->SetHoldRedraw(false);
        m_graph->Redraw();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "SetGraphWindowSpecs", m_session.Ui());
    }
}

GraphStrokes GraphWindow::Strokes(GraphOutput output) const {
    return GraphStrokes(m_session.Lobes(), m_session.Settings().Graph, output);
}

void GraphWindow::PlotLobeCurve(int lobe, int curve, PlotMode mode, const GraphStrokes& strokes) {
    if (!CurveAvailableFor(lobe, curve)) return;
    const CamLobe& l = m_session.Lobes().Lobe(lobe);
    // Colour and line style come from the shared stroke set, so the screen, the key and the print
    // agree.
    const GraphStroke stroke = strokes.Curve(lobe, curve);
    const QColor color = FromColorRef(stroke.Color);
    QPolygonF points;
    points.reserve(361);
    // 361 points, one for each whole cam degree from -180 to 180.
    for (int a = -180; a <= 180; ++a) {
        double y = l.CamDataValue(curve, a);
        // Runout is clipped in inches before conversion, so the limit is the same in either
        // display unit.
        if (curve == kRunout) y = std::min(y, kRunoutPlotLimit);
        if (IsLengthCurve(curve)) y = ToDisplay(y);
        // x is crank degrees: cam angle 10 with a shift of 0.25 plots at 20.5.
        points.append(QPointF(2.0 * (a + l.FractionalAngShift), y));
    }
    const int scale = ScaleNoForCurve(curve);
    switch (mode) {
        case PlotMode::Normal: m_graph->DrawCurve(points, color, scale, stroke.LineStyle); break;
        case PlotMode::Blink: m_graph->BlinkCurve(points, color, scale, stroke.LineStyle); break;
        case PlotMode::Print: m_graph->DrawPrintCurve(points, color, scale, stroke.LineStyle); break;
    }
}

void GraphWindow::SetBlinkingCurve() {
    const int c = m_curves->Row();
    const int r = m_tests->Row();
    // A row beyond the open lobes can occur before the lobe list is rebuilt; nothing blinks then.
    if (r > LobeCount()) return;
    // Only the highlighted kind of the highlighted lobe blinks, and only when both are tagged and
    // the kind is available for that lobe.
    if (c > 0 && r > 0 && CurveTagged(c) && CurveAvailableFor(r, c) && m_session.Lobes().Row(r).Tagged) {
        PlotLobeCurve(r, c, PlotMode::Blink, Strokes(GraphOutput::Screen));
        return;
    }
    // An empty polygon stops any curve that was blinking.
    m_graph->BlinkCurve(QPolygonF(), Qt::black, 1);
}

void GraphWindow::SetRefLobe(int row) {
    Workspace& ws = m_session.Lobes();
    if (!ws.IsValidRow(row)) return;
    // Only one row carries the reference mark.
    for (int i = 1; i <= ws.Count(); ++i) m_tests->SetRowMarked(i, i == row);
    ws.SetRefLobe(row);
    // DEVIATION is measured from the reference: its figures change with it.
    FillTestsNumberList();
    FillCurveNumberList();
    m_tests->Refresh();
    // Every curve is cleared and drawn again, because the deviation curves change with the
    // reference.
    m_graph->ClearCurves();
    m_graph->Redraw();
    SetBlinkingCurve();
}

// ---- events -------------------------------------------------------------------------------------

void GraphWindow::OnTestsTagChange(int row, bool state) {
    Workspace& ws = m_session.Lobes();
    // Row 0 is the title cell: tagging or untagging it applies to every lobe.
    if (row == 0) {
        GraphRefreshHold(true);
        for (int i = 1; i <= ws.Count(); ++i) ws.Row(i).Tagged = state;
        // Untagging clears the drawn curves before the redraw, so the untagged lobes are not left
        // on the graph.
        if (!state) m_graph->ClearCurves();
        GraphRefreshHold(false);
        m_graph->Redraw();
        SetBlinkingCurve();
        return;
    }
    if (!ws.IsValidRow(row)) return;
    ws.Row(row).Tagged = state;
    // The key is updated before drawing, so it lists the newly tagged lobe.
    UpdateKey();
    if (state) {
        // A newly tagged lobe's curves are drawn on top of those shown; untagging one clears the
        // graph and redraws the rest.
        const GraphStrokes strokes = Strokes(GraphOutput::Screen);
        for (int curve = 1; curve <= kCurveKinds; ++curve) {
            if (CurveTagged(curve)) PlotLobeCurve(row, curve, PlotMode::Normal, strokes);
        }
        SetBlinkingCurve();
    } else {
        m_graph->ClearCurves();
        m_graph->Redraw();
        SetBlinkingCurve();
    }
}

void GraphWindow::OnCurvesTagChange(int row, bool state) {
    auto& tags = GraphSet().CurveTags;
    if (row == 0) {
        GraphRefreshHold(true);
        // Every kind takes the title cell's state.
        tags.fill(state);
        ChooseAxes();
        if (!state) m_graph->ClearCurves();
        GraphRefreshHold(false);
        m_graph->Redraw();
        SetBlinkingCurve();
        return;
    }
    if (row < 1 || row > kCurveKinds) return;
    tags[static_cast<std::size_t>(row - 1)] = state;
    // Showing or hiding a kind can change which scales the axes need.
    ChooseAxes();
    // The shown kinds share out the line styles among them: another kind shown or hidden can
    // change the style of every curve, so all are drawn again (the redraw updates the key).
    m_graph->Redraw();
    SetBlinkingCurve();
}

void GraphWindow::OnTestsDataChange(int row, int col) {
    ETracker t(kModule, "lstTests_DataChange");
    try {
        Workspace& ws = m_session.Lobes();
        if (!ws.IsValidRow(row)) return;
        CamLobe& lobe = ws.Lobe(row);
        // The cell is read as typed; the physical column is turned back into a logical one to
        // choose the lobe field.
        const float v = SafeSingle(m_tests->CellText(row, col).trimmed().toStdString());
        const int column = Logical(GraphSet().TestListColumnOrder, col);
        switch (column) {
            // Runout and lash are typed in the display unit and stored after FromDisplay.
            case kTestRunout: lobe.BCRunout = static_cast<float>(FromDisplay(v)); break;
            case kTestLash: lobe.Lash = static_cast<float>(FromDisplay(v)); break;
            case kTestRocker: lobe.RockerRatio = v; break;
            case kTestCenterline: lobe.SetCenterline(v); break;
            case kTestSmooth: lobe.Smoothing = static_cast<std::int16_t>(std::lround(v)); break;
            // Any other column is left alone, with nothing recalculated or saved.
            default: return;
        }
        // The lobe's data is recomputed first, then the deviations measured against the reference
        // (by row), because both may depend on the edited value.
        DataCalc(lobe, ws.Settings());
        ws.RecalcDeviations(row);
        // The edit is saved or marked before the lists are rebuilt.
        SaveListEdit(lobe, column);
        // Both lists are rebuilt, because any value, area or average may have changed.
        ReBindlstTests();
        ReBindlstCurves();
        m_graph->Redraw();
        SetBlinkingCurve();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "lstTests_DataChange", m_session.Ui());
    }
}

// With Auto-Save the list's change goes to the lobe's file at once, as a step that undo can take
// back ("Undo Lash change"); otherwise the lobe keeps it until it is saved.
void GraphWindow::SaveListEdit(CamLobe& lobe, int column) {
    // CSV lobes, and any lobe when auto-save is off, are only marked; max keeps a higher Dirty
    // level that is already set.
    if (lobe.IsCsvLobe() || !m_session.Settings().Measuring.AutoSave) {
        lobe.Dirty = std::max(lobe.Dirty, 2);
        return;
    }
    auto save = [this, &lobe] {
        // A successful write leaves the lobe as it is.
        if (C2UpdateFileW(lobe, 2) == kLbfOk) return;
        // The change is kept in memory and offered again at exit.
        lobe.Dirty = std::max(lobe.Dirty, 2);
        // The "\r" becomes a line break through the user interface's text conversion, so the path
        // shows on its own line.
        m_session.Ui().Message("An error occurred while saving file\r" + lobe.PathFile, "Warning",
                               MsgIcon::Warning);
    };
    // Without an undo store, the change is written at once and cannot be undone.
    if (!m_undo) return save();
    // The editable columns RUNOUT..SMOOTH as the Edit menu's Undo names their changes.
    static const std::array<const char*, 5> kNames = {"Runout", "Lash", "Rocker Ratio", "Centerline",
                                                      "Smoothing"};
    // The column is RUNOUT to SMOOTH here, so the index runs from 0 to 4: a LASH edit is recorded
    // as "Lash change".
    const QString what = QString::fromLatin1(kNames[static_cast<std::size_t>(column - kTestRunout)]) +
                         QStringLiteral(" change");
    // The undo store is given the label, the file and the save action.
    m_undo->Record(what, lobe.PathFile, save);
}

void GraphWindow::OnTestsRowChange(int row) {
    // Ignored under a hold; GraphRefreshHold replays the row when the hold ends.
    if (m_refreshHold > 0) return;
    // The title row only clears the notes line.
    if (row == 0) {
        m_currentLobe = 0;
        UpdateNotes();
        return;
    }
    m_session.Lobes().SetHighlighted(row);
    m_currentLobe = row;
    UpdateNotes();
    FillCurveNumberList();
    SetBlinkingCurve();
    emit MenusChanged();
}

void GraphWindow::OnCurvesRowChange(int row) {
    // The title row and any row during a hold change nothing.
    if (m_refreshHold > 0 || row == 0) return;
    FillTestsNumberList();
    SetBlinkingCurve();
}

void GraphWindow::OnTestsRightClick(int row) {
    if (!m_session.Lobes().IsValidRow(row)) return;
    // The row is highlighted first, so the lobe menu acts on the lobe that was clicked.
    m_tests->SetRow(row);
    emit LobeMenuRequested(QCursor::pos());
}

void GraphWindow::OnCurvesRightClick(int row) {
    if (row < 1 || row > kCurveKinds) return;
    m_curves->SetRow(row);
    // The curves list and the graph are rebuilt after the signal's receivers have run, to show any
    // colour or tag they changed.
    emit CurveDetailsRequested(row);
    ReBindlstCurves();
    m_graph->Redraw();
}

void GraphWindow::OnLineChange(double left, double right, double value, double reference, bool referenceUsed) {
    GraphSettings& g = GraphSet();
    // The lines are stored in crank degrees, as the graph gives them; ValueTexts halves them.
    g.LeftBoundLine = static_cast<float>(left);
    g.RightBoundLine = static_cast<float>(right);
    g.ValueLine = static_cast<float>(value);
    g.ReferenceLine = static_cast<float>(reference);
    g.ReferenceUsed = referenceUsed;
    FillTestsNumberList();
    // Under a hold the refresh is left to the rebuild that set the hold.
    if (m_refreshHold <= 0) m_tests->Refresh();
    FillCurveNumberList();
}

void GraphWindow::OnZoomChanged(double x1, double y1, double x2, double y2) {
    GraphSettings& g = GraphSet();
    g.X1Zoom = static_cast<float>(x1);
    g.Y1Zoom = static_cast<float>(y1);
    g.X2Zoom = static_cast<float>(x2);
    g.Y2Zoom = static_cast<float>(y2);
    // Menu commands that depend on the zoom follow it.
    emit MenusChanged();
}

void GraphWindow::ChooseAxes() {
    const GraphSettings& g = GraphSet();
    // Distinct scales of the tagged kinds, in kind order.
    std::vector<int> scales;
    for (int curve = 1; curve <= kCurveKinds; ++curve) {
        const int scale = ScaleNoForCurve(curve);
        if (CurveTagged(curve) && std::find(scales.begin(), scales.end(), scale) == scales.end()) scales.push_back(scale);
    }
    // Two or more distinct scales force a two-scale graph with the first two. Lift (scale 1) and
    // velocity (scale 3) give left 1 and right 3.
    if (scales.size() >= 2) {
        m_graph->SetScaleChoice(scales[0], scales[1]);
        m_graph->SetTwoScales(true);
    } else {
        // With one scale or none, the right scale and the two-scale setting come from the
        // settings; with none, the left scale does too.
        m_graph->SetScaleChoice(scales.empty() ? g.LeftScale : scales[0], g.RightScale);
        m_graph->SetTwoScales(g.TwoScales);
    }
}

std::vector<GraphKeyEntry> GraphWindow::KeyEntries(const GraphStrokes& strokes) {
    std::vector<GraphKeyEntry> key;
    for (const GraphKeyItem& item : strokes.Key()) {
        key.push_back({Latin(item.Text), FromColorRef(item.Stroke.Color), item.Stroke.LineStyle});
    }
    return key;
}

void GraphWindow::UpdateKey() { m_graph->SetKey(KeyEntries(Strokes(GraphOutput::Screen))); }

void GraphWindow::UpdateNotes() {
    Workspace& ws = m_session.Lobes();
    const int lobe = m_tests->Row();
    m_currentLobe = ws.IsValidRow(lobe) ? lobe : 0;
    // The notes are collapsed into a single line for the one-line field.
    m_notes->setText(m_currentLobe > 0 ? Latin(ws.Lobe(m_currentLobe).Notes()).simplified() : QString());
    // The cursor goes to position 0, so the start of long notes is the part shown.
    m_notes->setCursorPosition(0);
}

// ---- curve picking ------------------------------------------------------------------------------

namespace {

// t is where p projects onto a→b. Inside 0 to 1 the distance is measured to that point; otherwise
// to the nearer end. A zero-length segment also takes the end path. With a = (0, 0) and b = (10,
// 0), p = (5, 3) gives 3, and p = (13, 4) gives 5.
double SegmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    if (len2 > 0) {
        const double t = QPointF::dotProduct(p - a, ab) / len2;
        if (t >= 0 && t <= 1) return std::hypot(p.x() - (a.x() + t * ab.x()), p.y() - (a.y() + t * ab.y()));
    }
    return std::min(std::hypot(p.x() - a.x(), p.y() - a.y()), std::hypot(p.x() - b.x(), p.y() - b.y()));
}

}  // namespace

void GraphWindow::PickCurve(double x, double y) {
    Workspace& ws = m_session.Lobes();
    // A click at crank 41 gives cam angle 20, and -41 gives -20.
    const int d = static_cast<int>(m_graph->XToAngle(x) / 2);  // integer part, towards zero
    const QPointF click(x, y);
    // The start value lies far beyond the pick radius, so only a real segment can replace it.
    double best = 500000;
    int bestLobe = 0;
    int bestCurve = 0;
    for (int lobe = 1; lobe <= ws.Count(); ++lobe) {
        if (!ws.Row(lobe).Tagged) continue;
        const CamLobe& l = ws.Lobe(lobe);
        for (int curve = 1; curve <= kCurveKinds; ++curve) {
            if (!CurveTagged(curve) || !CurveAvailableFor(lobe, curve)) continue;
            const int scale = ScaleNoForCurve(curve);
            std::array<QPointF, 4> pts;
            for (int i = 0; i < 4; ++i) {
                // Cam angles d - 1 to d + 2 give three segments around the click: angles 19 to 22
                // for d = 20.
                const int a = d - 1 + i;
                double v = l.CamDataValue(curve, a);
                if (IsLengthCurve(curve)) v = ToDisplay(v);
                // The comparison is in screen coordinates, so the pick radius is the same on every
                // scale.
                pts[static_cast<std::size_t>(i)] = QPointF(m_graph->AngleToX(2.0 * a), m_graph->ValueToY(scale, v));
            }
            for (std::size_t i = 0; i < 3; ++i) {
                const double dist = SegmentDistance(click, pts[i], pts[i + 1]);
                if (dist < best) {
                    best = dist;
                    bestLobe = lobe;
                    bestCurve = curve;
                }
            }
        }
    }
    // A miss is anything farther than 75 twips, which is 5 px at 96 DPI.
    if (bestLobe == 0 || best > TwipsToPx(kPickRadiusTwips, m_graph)) {
        // Nothing within reach: the click says where to read the values.
        m_graph->PlaceValueLine(x);
        return;
    }
    // A hit highlights the picked kind and lobe and scrolls both lists to them.
    m_curves->SetRow(bestCurve);
    m_curves->ShowCurrentRow();
    m_tests->SetRow(bestLobe);
    m_tests->ShowCurrentRow();
}

// ---- printing and pictures ----------------------------------------------------------------------

QStringList GraphWindow::LegendLayout() {
    return {QStringLiteral("1"),  QStringLiteral("-1"), QString(),           QString(),
            QStringLiteral("1"),  QStringLiteral("8"),  QStringLiteral("I/E"),
            QStringLiteral("1"),  QStringLiteral("13"), QStringLiteral("FILE                      "),
            QStringLiteral("1"),  QStringLiteral("41"), QStringLiteral("RUNOUT"),
            QStringLiteral("1"),  QStringLiteral("49"), QStringLiteral("LASH"),
            QStringLiteral("1"),  QStringLiteral("55"), QStringLiteral(" RR "),
            QStringLiteral("1"),  QStringLiteral("61"), QStringLiteral(" CENTERLINE"),
            QStringLiteral("1"),  QStringLiteral("74"), QStringLiteral("VALVE LIFT @ TDC"),
            QStringLiteral("-2"), QString(),            QString()};
}

QStringList GraphWindow::LegendLines(const CamLobe& lobe) {
    const bool mm = IsMetricDisplay();
    // One line per lobe: the lobe ID padded to 5 characters, then the file name padded to 28, then
    // runout, lash, rocker ratio, centerline and valve lift.
    std::string line = PadRight(CNo2LobeIDString(lobe.LobeNumber), 5);
    line += PadRight(SplitPathFromFileName(lobe.PathFile).Name, 28);
    line += DisplayText(lobe.BCRunout, 1, 4);
    line += "  ";
    line += FixedText(ToDisplay(lobe.Lash), 0, mm ? 2 : 3);
    line += FixedText(lobe.RockerRatio, 3, 2);
    const std::string cl = CenterlineStr(lobe, 2);
    // The centerline text is right-aligned in 13 characters; longer text is kept whole.
    line += std::string(cl.size() < 13 ? 13 - cl.size() : 0, ' ') + cl;
    // The last column is the valve lift at cam angle 0.
    line += DisplayText(lobe.CamDataValue(kVLift, 0), 3, 4);
    QStringList lines{Latin(line)};
    const std::string& notes = lobe.FullLineNotes();
    // The notes follow in up to two 80-character pieces: 100 characters give pieces 0–79 and
    // 80–99, and characters past 160 are not printed. Blank pieces are skipped.
    for (std::size_t start : {std::size_t{0}, std::size_t{80}}) {
        if (start >= notes.size()) break;
        const std::string part = notes.substr(start, 80);
        if (!QPTrim(part).empty()) lines << Latin(TrimRight(part));
    }
    return lines;
}

void GraphWindow::OnPrintAllGraphs(bool colour) {
    const Workspace& ws = m_session.Lobes();
    // Colour or monochrome printing chooses its own stroke set, so printed line styles can differ
    // from the screen's.
    const GraphStrokes strokes = Strokes(colour ? GraphOutput::ColourPrint : GraphOutput::MonochromePrint);
    for (int lobe = 1; lobe <= ws.Count(); ++lobe) {
        if (!ws.Row(lobe).Tagged) continue;
        for (int curve = 1; curve <= kCurveKinds; ++curve) {
            if (CurveTagged(curve)) PlotLobeCurve(lobe, curve, PlotMode::Print, strokes);
        }
    }
}

void GraphWindow::OnPrintLegend(bool colour) {
    const Workspace& ws = m_session.Lobes();
    const GraphStrokes strokes = Strokes(colour ? GraphOutput::ColourPrint : GraphOutput::MonochromePrint);
    for (int lobe = 1; lobe <= ws.Count(); ++lobe) {
        if (!ws.Row(lobe).Tagged) continue;
        // Each tagged lobe's legend uses that lobe's stroke, in the lobes' order.
        const GraphStroke stroke = strokes.Lobe(lobe);
        m_graph->AddLegend(LegendLines(ws.Lobe(lobe)), FromColorRef(stroke.Color), stroke.LineStyle);
    }
    m_graph->SetPrintKey(KeyEntries(strokes));
}

bool GraphWindow::Printout(QPagedPaintDevice& device, bool colour) {
    ETracker t(kModule, "Printout");
    try {
        GraphSettings& g = GraphSet();
        QString comment;
        if (g.GraphComments) {
            // Cancelling the comment dialog cancels the printout. A typed comment is kept in the
            // settings as the next default.
            const std::optional<QString> typed = CommentsDialog::GetAnnotation(this, Latin(g.GraphComment));
            if (!typed) return false;
            comment = *typed;
            g.GraphComment = comment.toStdString();
        }
        // The notice stays until the function returns.
        PrintingNotice notice(this);
        QStringList headings;
        for (const std::string& h : m_session.Settings().Reports.HeadingLines) headings << Latin(h);
        return m_graph->PrintGraph(device, headings, LegendLayout(), QStringLiteral("Ridgeline Graph"), comment, colour);
    } catch (...) {
        EStackTrace::Global().Report(kModule, "Printout", m_session.Ui());
        return false;
    }
}

bool GraphWindow::SaveGraph(const QString& fileName) {
    // An empty name saves nothing and returns false.
    if (fileName.isEmpty()) return false;
    return m_graph->SaveToFile(fileName, m_graph->y(), m_graph->x());
}

// ---- window -------------------------------------------------------------------------------------

void GraphWindow::RecordTestsListColWidths() {
    for (int c = 1; c <= 9; ++c) {
        // Widths are capped at 32767 so they fit the settings' 16-bit fields.
        GraphSet().TestListWidths[static_cast<std::size_t>(c - 1)] = static_cast<std::int16_t>(std::min(m_tests->ColWidth(TestsCol(c)), 32767));
    }
}

void GraphWindow::RecordCurvesListColWidths() {
    for (int c = 1; c <= 4; ++c) {
        GraphSet().CurveListWidths[static_cast<std::size_t>(c - 1)] = static_cast<std::int16_t>(std::min(m_curves->ColWidth(CurvesCol(c)), 32767));
    }
}

void GraphWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The outer splitter is sized to the event's new size, which the layout may not have applied
    // yet.
    m_outer->resize(event->size());
    // The panes keep the sizes the user gave them (the settings hold them); left to itself the
    // splitter would share out the change, and a window that starts small and is then maximised
    // would squeeze the curves list to a few rows.
    ApplyPaneSizes(event->size());
    // A window grown from a small start (or maximised) gives the lists the room they lacked.
    WidenListsPane();
}

void GraphWindow::closeEvent(QCloseEvent* event) {
    // The graph window lives as long as the program.
    event->ignore();
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
    // The notes line is read-only. Clicking it hands focus back to the control last used; the
    // change is queued so it happens after Qt finishes the current focus change.
    if (watched == m_notes && event->type() == QEvent::FocusIn) {
        QWidget* back = m_focusMemory == 2 ? static_cast<QWidget*>(m_curves)
                        : m_focusMemory == 3 ? static_cast<QWidget*>(m_graph)
                                             : static_cast<QWidget*>(m_tests);
        QMetaObject::invokeMethod(back, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched != m_notes) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Unmodified keys in the lists or the graph go first to the graph's line commands, and a
        // key they take goes no further. Ctrl and Alt combinations pass on untouched.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_graph->HandleLineKey(key->text())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ridgeline
