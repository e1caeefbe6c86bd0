// The program as a user meets it: what the lists show whole, values that follow every change that
// changes them, and the first start. Driven by real key and mouse events where a user would act.

#include <QAbstractButton>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QStatusBar>
#include <QGroupBox>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QTest>

#include "app/frame/file_name_dialog.h"
#include "app/frame/help_window.h"
#include "app/frame/main_window.h"
#include "app/frame/options_dialog.h"
#include "app/frame/splash_window.h"
#include "app/lobes/lobe_editor_dialog.h"
#include "app/measuring/setup_dialog.h"
#include "app/reports/report_setup_dialog.h"
#include "app/graph/graph_window.h"
#include "app/lobes/open_lobes_dialog.h"
#include "app/reports/report_window.h"
#include "gui_test_environment.h"
#include "lobe/cam_lobe.h"
#include "reports/report_runner.h"
#include "util/numbers.h"
#include "util/settings_store.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

// Each test drives the main window or a dialog the way a user would and checks what is shown. All
// tests share the display-unit setting and the file-name override, which init() and cleanup()
// reset.
class UserViewTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in inches. cleanup() switches back as well, so a test that turned on
    // millimetres does not leave them on for the next one.
    void init() { SetMetricDisplay(false); }
    void cleanup() {
        SetMetricDisplay(false);
        FileNameDialog::SetDialogOverride({});
    }
    void listsShowEveryNumberWhole();
    void narrowColumnNeverCutsTheLeadingDigits();
    void referenceChangeRefreshesDeviation();
    void openingLobesShowsTheNewHighlightedLobe();
    void firstStartIsMaximisedAndShowsSomething();
    void graphExplainsItselfInPictures();
    void secondCurveKindGetsTheRightAxis();
    void clickInTheGraphMovesTheValueLine();
    void tilingAndHelpLanguageMenus();
    void helpOpensInTheProgramsOwnWindow();
    void labelsAreSpelledAndTheVersionIsOne();
    void highlightKeepsLobeColoursReadable();
    void testsListHeadersCarryUnits();
    void setupDialogsFitTheScreen();
    void unzoomKeyAndAdvanceProposal();
    void savingTheGraphSaysWhereInTheStatusBar();
};

namespace {

// Clicks the centre of a cell's rectangle on the list's viewport. The modifiers let the same
// helper produce a Ctrl-click.
void Click(GridList* list, int row, int col, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->CellRect(row, col).center());
}

// Every cell of the list, its titles included, is shown whole: the text fits between the grid
// lines and the painted text is the cell's text.
void VerifyWhole(GridList* list, const char* name) {
    // The tag column is skipped: it holds check boxes, not text to measure.
    for (int c = 0; c < list->Cols(); ++c) {
        if (c == list->TagColumn()) continue;
        for (int r = 0; r < list->Rows(); ++r) {
            const QString text = list->CellText(r, c).trimmed();
            if (text.isEmpty()) continue;
            QFont f = list->font();
            // Row 0 holds the titles, and columns of style 1 are bold. Measuring with the bold
            // font gives the width those texts really need.
            f.setBold(r == 0 || list->ColStyle(c) == 1);
            // Six pixels are added for the space around the text. For example, a text 50 px wide
            // needs a cell at least 56 px wide.
            const int needed = QFontMetrics(f).horizontalAdvance(text) + 6;
            // Two things fail the check: a cell narrower than needed, or painted text that differs
            // from the cell's text, such as an elided value.
            if (needed > list->CellRect(r, c).width() || list->ShownText(r, c) != text) {
                QFAIL(qPrintable(QStringLiteral("%1 row %2 col %3: \"%4\" shown as \"%5\" in %6 px (needs %7)")
                                     .arg(QLatin1String(name)).arg(r).arg(c).arg(text, list->ShownText(r, c))
                                     .arg(list->CellRect(r, c).width()).arg(needed)));
            }
        }
    }
}

MainWindow& StartWithProject(Environment& env) {
    // The project is written before Start so that the window opens with its lobes loaded.
    env.WriteProject(QStringLiteral("LBF.PRJ"));
    MainWindow& w = env.Start();
    w.showNormal();  // a first start fills the screen; these tests want a known size
    w.resize(1280, 800);
    // The short wait lets the new size reach the layout before cells are measured.
    QTest::qWait(50);
    return w;
}

}  // namespace

void UserViewTest::listsShowEveryNumberWhole() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    GridList* curves = g->CurvesList();
    // At least one lobe row must sit below the title row.
    QVERIFY(tests->Rows() > 1);
    // At the widths of a fresh settings store, with each curve kind chosen by a click in turn (the
    // acceleration and radius figures are the longest).
    for (int curve : {kCLift, kCAcc, kVJerk, kRadCurve}) {
        Click(curves, curve, g->CurvesCol(GraphWindow::kCurveName));
        // The click made that curve the current row.
        QCOMPARE(curves->Row(), curve);
        VerifyWhole(tests, "tests");
        VerifyWhole(curves, "curves");
    }
    // The lists' pane beside the graph shows the curves list whole and the tests list at least to
    // its value columns, not a sliver of them.
    QCOMPARE(curves->horizontalScrollBar()->maximum(), 0);
    for (int logical : {GraphWindow::kTestValue, GraphWindow::kTestArea, GraphWindow::kTestAverage}) {
        // The value, area and average cells of the first lobe row end inside the visible viewport.
        QVERIFY(tests->CellRect(1, g->TestsCol(logical)).right() <= tests->viewport()->width());
    }
    // Millimetres have more digits before the point.
    SetMetricDisplay(true);
    // Both lists are rebuilt so their numbers and widths follow the switch to millimetres.
    g->ReBindlstCurves();
    g->ReBindlstTests();
    Click(curves, kCAcc, g->CurvesCol(GraphWindow::kCurveName));
    VerifyWhole(tests, "tests in mm");
    VerifyWhole(curves, "curves in mm");
}

void UserViewTest::narrowColumnNeverCutsTheLeadingDigits() {
    GridList list;
    list.SetCols(2);
    list.SetRows(3);
    // Six decimals, so 0.164967 is shown in full.
    list.SetColFormat(1, QStringLiteral("#0.000000"));
    list.SetCellText(0, 1, QStringLiteral("Average"));
    list.SetCellValue(1, 1, 0.164967);
    // The leading spaces are left out of the width check and the comparison, because VerifyWhole
    // trims each text.
    list.SetCellText(2, 1, QStringLiteral("  0.011763"));
    list.resize(400, 200);
    list.show();
    list.FitColumnsToContent();
    VerifyWhole(&list, "fitted");
    // A user narrows the column: the value loses its end behind an ellipsis, never its front.
    list.SetColWidth(1, 500);
    for (int r : {0, 1, 2}) {
        const QString shown = list.ShownText(r, 1);
        const QString text = list.CellText(r, 1).trimmed();
        // The shown text ends in U+2026. Without that ellipsis it is a prefix of the full text:
        // for "0.164967", "0.16…" passes, but "…4967" would fail.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(text.startsWith(shown.chopped(1)), qPrintable(shown));
    }
}

void UserViewTest::referenceChangeRefreshesDeviation() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    GridList* curves = g->CurvesList();
    Click(curves, kDeviation, g->CurvesCol(GraphWindow::kCurveName));
    // Clicking the lobe cell of row 1 highlights lobe 1; at this point the reference is still lobe
    // 2.
    Click(tests, 1, g->TestsCol(GraphWindow::kTestLobe));
    QCOMPARE(tests->Row(), 1);
    QCOMPARE(env.session->Lobes().Reference(), 2);
    const QString before = g->CurveValueText(kDeviation, GraphWindow::kCurveArea).trimmed();
    // Lobe 1 against lobe 2 differs somewhere; against itself nowhere.
    QVERIFY2(before.toDouble() != 0, qPrintable(before));
    // Ctrl-clicking the same cell makes lobe 1 the reference.
    Click(tests, 1, g->TestsCol(GraphWindow::kTestLobe), Qt::ControlModifier);
    QCOMPARE(env.session->Lobes().Reference(), 1);
    // With lobe 1 compared against itself, both the curve row and lobe 1's test row read 0, while
    // lobe 2 still differs.
    QCOMPARE(g->CurveValueText(kDeviation, GraphWindow::kCurveArea).trimmed().toDouble(), 0.0);
    QCOMPARE(g->TestValueText(1, GraphWindow::kTestArea).trimmed().toDouble(), 0.0);
    QVERIFY(g->TestValueText(2, GraphWindow::kTestArea).trimmed().toDouble() != 0);
}

void UserViewTest::openingLobesShowsTheNewHighlightedLobe() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    GridList* curves = g->CurvesList();
    Click(curves, kCLift, g->CurvesCol(GraphWindow::kCurveName));
    Click(tests, 1, g->TestsCol(GraphWindow::kTestLobe));
    // Kept to show later that the curves list changed to another lobe.
    const QString firstArea = g->CurveValueText(kCLift, GraphWindow::kCurveArea);

    OpenLobesDialog dialog(*env.session, g, &w);
    dialog.SetFolder(env.root + QStringLiteral("LBF"));
    QListWidget* list = dialog.List();
    int freeRow = -1;
    // The first row after row 0 whose text begins with a space and whose font is not bold is the
    // one opened.
    for (int r = 1; r < list->count() && freeRow < 0; ++r) {
        const QString text = list->item(r)->text();
        if (text.startsWith(QLatin1Char(' ')) && !list->item(r)->font().bold()) freeRow = r;
    }
    QVERIFY(freeRow > 0);
    list->item(freeRow)->setSelected(true);
    dialog.OpenSelected();
    const int row = tests->Row();
    // The opened lobe becomes the last lobe, the current row and the highlighted lobe.
    QCOMPARE(row, env.session->Lobes().Count());
    QCOMPARE(env.session->Lobes().Highlighted(), row);
    // The curves list shows the highlighted lobe: its C LIFT row agrees with that lobe's row of the
    // tests list (which shows every lobe's C LIFT), and the new lobe is not the first one.
    const QString shownArea = g->CurveValueText(kCLift, GraphWindow::kCurveArea);
    QCOMPARE(shownArea, g->TestValueText(row, GraphWindow::kTestArea));
    QVERIFY(shownArea != firstArea);
    // The notes box shows the new lobe's notes decoded as Latin-1, with runs of whitespace
    // collapsed.
    QCOMPARE(g->NotesBox()->text(), QString::fromLatin1(env.session->Lobes().Lobe(row).Notes().c_str()).simplified());
}

void UserViewTest::firstStartIsMaximisedAndShowsSomething() {
    Environment env;  // make-samples wrote the sample project; the settings store is empty
    {
        MainWindow& w = env.Start();
        QVERIFY(w.isMaximized());
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
        GraphWindow* g = w.Graph();
        for (int curve : {kCLift, kVLift}) {
            // Both lift curves start tagged, both in the list and in the graph.
            QVERIFY(g->CurvesList()->RowTagged(curve));
            QVERIFY(g->CurveTagged(curve));
        }
        QCOMPARE(env.session->Settings().Reports.CamCardHeights, (std::array<float, 3>{0.006f, 0.050f, 0.200f}));
        Click(g->TestsList(), 1, g->TestsCol(GraphWindow::kTestLobe));
        // The card for the highlighted lobe lists the default checking heights, one of which is
        // printed as ".050".
        ReportWindow* card = w.ShowOneLobeReport(kReportCamCard);
        QVERIFY(card);
        QVERIFY(!card->Text().contains(QStringLiteral("No Checking Heights Defined")));
        QVERIFY(card->Text().contains(QStringLiteral(".050")));
        // Closing the window and resetting it writes the maximised state to the store and lets the
        // next Start build a fresh window.
        w.close();
        env.window.reset();
    }
    // The default of -1 makes a missing entry fail the check; 1 means the window closed maximised.
    QCOMPARE(ReadRegistryLong(*env.store, "MainMaximized", -1), 1);
    {
        MainWindow& w = env.Start();  // maximised again, as left
        QVERIFY(w.isMaximized());
        w.showNormal();
        // A normal window 900 pixels wide is left behind, so the next start restores that width
        // instead of maximising.
        w.setGeometry(40, 50, 900, 700);
        QTest::qWait(10);
        w.close();
        env.window.reset();
    }
    QCOMPARE(ReadRegistryLong(*env.store, "MainMaximized", -1), 0);
    MainWindow& w = env.Start();
    QVERIFY(!w.isMaximized());
    QCOMPARE(w.width(), 900);
}

void UserViewTest::graphExplainsItselfInPictures() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphWindow* g = w.Graph();
    const GraphView& view = g->Graph()->View();
    // Scale 1 is the lift scale, labelled in inches.
    QCOMPARE(view.Scale(1).LongLabel, QStringLiteral("LIFT (in)"));
    QCOMPARE(view.XLabel, QStringLiteral("CRANK DEGREES"));
    // The key names what is shown: the tagged lobes when lobes have their own colours, then the
    // tagged curve kinds, each in its own line style (the first solid, the second dashed).
    Workspace& ws = env.session->Lobes();
    const bool byLobe = env.session->Settings().Graph.CamControlsColor;
    QStringList expected;
    if (byLobe) {
        for (int lobe = 1; lobe <= ws.Count(); ++lobe) {
            if (ws.Row(lobe).Tagged) expected << QString::fromLatin1(ws.Row(lobe).DisplayName.c_str());
        }
    }
    expected << QStringLiteral("C LIFT") << QStringLiteral("V LIFT");
    g->Graph()->Redraw();
    QStringList shown;
    for (const GraphKeyEntry& e : view.Key) shown << e.Text;
    QCOMPARE(shown, expected);
    // The last two key entries are the curve kinds. For example, with three tagged lobes listed
    // the key has five entries, and `kinds` is 3.
    const std::size_t kinds = view.Key.size() - 2;
    QCOMPARE(view.Key[kinds].LineStyle, 0);
    QCOMPARE(view.Key[kinds + 1].LineStyle, 1);
    // The curves carry the same styles: C LIFT solid, V LIFT dashed, for every lobe.
    QSet<int> styles;
    // The set keeps only distinct line styles, so it holds exactly {0, 1} when every curve is
    // either solid or dashed.
    for (const GraphCurve& c : g->Graph()->Curves()) styles << c.LineStyle;
    QCOMPARE(styles, (QSet<int>{0, 1}));
    // Untagging lobe 1 by a click in its tag box takes it out of the key.
    Click(g->TestsList(), 1, g->TestsCol(GraphWindow::kTestTag));
    QVERIFY(!ws.Row(1).Tagged);
    // Only when lobes are listed in the key does it lose an entry.
    if (byLobe) QCOMPARE(static_cast<int>(view.Key.size()), expected.size() - 1);

    QTemporaryDir out;
    const QString svg = out.filePath(QStringLiteral("graph.svg"));
    QVERIFY(g->SaveGraph(svg));
    const QByteArray text = ReadAll(svg);
    // Every key text appears in the saved SVG.
    for (const GraphKeyEntry& e : view.Key) QVERIFY2(text.contains(e.Text.toUtf8()), qPrintable(e.Text));
    QVERIFY(text.contains("stroke-dasharray"));  // the dashed curves and their key stroke
    QVERIFY(text.contains("LIFT (in)"));
    QVERIFY(text.contains("CRANK DEGREES"));
}

void UserViewTest::secondCurveKindGetsTheRightAxis() {
    Environment env;
    MainWindow& w = StartWithProject(env);  // C LIFT and V LIFT share the lift scale
    GraphWindow* g = w.Graph();
    const GraphView& view = g->Graph()->View();
    // Before the change, lift is on the left axis.
    QCOMPARE(view.LeftScale, 1);
    // Clicking the tag cell, not the name, adds C VEL as a second curve kind.
    Click(g->CurvesList(), kCVel, g->CurvesCol(GraphWindow::kCurveTag));
    QVERIFY(g->CurveTagged(kCVel));
    QVERIFY(view.TwoScales);
    QCOMPARE(view.LeftScale, 1);
    // Velocity takes scale 3 on the right.
    QCOMPARE(view.RightScale, 3);
    QCOMPARE(view.Scale(3).LongLabel, QStringLiteral("VELOCITY (in/deg)"));
    // Back to one kind of curve: the right axis goes as the settings have it.
    Click(g->CurvesList(), kCVel, g->CurvesCol(GraphWindow::kCurveTag));
    QCOMPARE(view.TwoScales, env.session->Settings().Graph.TwoScales);
}

void UserViewTest::clickInTheGraphMovesTheValueLine() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphControl* graph = w.Graph()->Graph();
    graph->setFocus();
    // High in the plot at 300 crank degrees no lift curve passes: the value line goes there.
    const double target = 300;
    // The x position is where 300 degrees falls. The y position is half the graph's height above
    // the zero line of scale 1, well clear of the lift curves.
    const QPoint far(static_cast<int>(graph->AngleToX(target)), static_cast<int>(graph->ValueToY(1, 0)) - graph->height() / 2);
    const int pickedBefore = w.Graph()->CurvesList()->Row();
    QTest::mouseClick(graph, Qt::LeftButton, {}, far);
    // Up to 2 degrees of difference is allowed for rounding between pixels and degrees.
    QVERIFY2(std::abs(graph->ValueLinePos() - target) <= 2.0, qPrintable(QString::number(graph->ValueLinePos())));
    // The settings keep the value line as a float.
    QCOMPARE(env.session->Settings().Graph.ValueLine, static_cast<float>(graph->ValueLinePos()));
    // A click on empty plot area does not change which curve is picked.
    QCOMPARE(w.Graph()->CurvesList()->Row(), pickedBefore);
}

void UserViewTest::tilingAndHelpLanguageMenus() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Click(w.Graph()->TestsList(), 1, w.Graph()->TestsCol(GraphWindow::kTestLobe));
    QVERIFY(w.ShowOneLobeReport(kReportCamCard));
    // The graph window and the cam card are the two sub-windows tiled below.
    QCOMPARE(w.Mdi()->subWindowList().size(), 2);
    const QRect area = w.Mdi()->viewport()->rect();
    // Horizontal: bands the full width, one above the other.
    w.Action(QStringLiteral("Tile &Horizontal"))->trigger();
    QList<QMdiSubWindow*> subs = w.Mdi()->subWindowList();
    for (QMdiSubWindow* sub : subs) QCOMPARE(sub->width(), area.width());
    QVERIFY(subs[0]->y() != subs[1]->y());
    // The two bands together fill the whole viewport height.
    QCOMPARE(subs[0]->height() + subs[1]->height(), area.height());
    // Vertical: columns the full height, side by side.
    w.Action(QStringLiteral("Tile &Vertical"))->trigger();
    for (QMdiSubWindow* sub : subs) QCOMPARE(sub->height(), area.height());
    QVERIFY(subs[0]->x() != subs[1]->x());
    QCOMPARE(subs[0]->width() + subs[1]->width(), area.width());

    QAction* english = w.Action(QStringLiteral("&English"));
    QAction* spanish = w.Action(QStringLiteral("&Spanish"));
    QVERIFY(english->isCheckable() && spanish->isCheckable());
    // The language actions are checkable and exclusive: choosing Spanish unchecks English and
    // selects the Spanish help file.
    spanish->trigger();
    QVERIFY(spanish->isChecked() && !english->isChecked());
    QCOMPARE(env.session->HelpFile(), std::string("RdglES.hlp"));
    english->trigger();
    QVERIFY(english->isChecked() && !spanish->isChecked());
    // The toolbar's last action is the close-window button.
    QCOMPARE(w.ToolBar()->actions().last()->toolTip(), QStringLiteral("Close Window"));
}

void UserViewTest::helpOpensInTheProgramsOwnWindow() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GridList* tests = w.Graph()->TestsList();
    tests->setFocus();
    QVERIFY(!w.Help());
    // F1 on the tests list opens the program's own help window showing index.html.
    QTest::keyClick(tests, Qt::Key_F1);
    HelpWindow* help = w.Help();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->Browser()->source().toLocalFile().endsWith(QStringLiteral("index.html")));
    QVERIFY(!help->Browser()->toPlainText().trimmed().isEmpty());
    QCOMPARE(help->BrowserButton()->text(), QStringLiteral("Open in browser"));
    // No beep means nothing failed while opening the help.
    QCOMPARE(env.ui.beeps, 0);
    // A second request reuses the window.
    w.ShowHelp(2);
    // After the second request there is still only one help window among the main window's
    // children.
    QCOMPARE(w.findChildren<HelpWindow*>().size(), 1);
}

void UserViewTest::labelsAreSpelledAndTheVersionIsOne() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // Any label, button, group title or tab that contains one of these strings fails the test. The
    // check is case-sensitive, so "Cancel" passes while "CANCEL" does not.
    const QStringList typos = {QStringLiteral("fernece"), QStringLiteral("Senor"), QStringLiteral("Adjusment"),
                               QStringLiteral("CANCEL")};
    auto verifySpelling = [&](QWidget& top) {
        QStringList texts;
        for (QAction* a : top.findChildren<QAction*>()) texts << a->text();
        for (QAbstractButton* b : top.findChildren<QAbstractButton*>()) texts << b->text();
        for (QGroupBox* b : top.findChildren<QGroupBox*>()) texts << b->title();
        for (QTabWidget* t : top.findChildren<QTabWidget*>()) {
            QStringList tabs;
            for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
            // The number of distinct tab texts must equal the tab count.
            QCOMPARE(QSet<QString>(tabs.begin(), tabs.end()).size(), tabs.size());  // no two tabs alike
            texts << tabs;
        }
        for (const QString& text : texts) {
            for (const QString& typo : typos) QVERIFY2(!text.contains(typo), qPrintable(text));
        }
    };
    verifySpelling(w);
    // These dialogs are only constructed, not shown; findChildren still finds their widgets.
    OptionsDialog options(*env.session, w.Graph(), false, &w);
    verifySpelling(options);
    SetupDialog setup(*env.session, [] { return false; }, &w);
    verifySpelling(setup);
    LobeEditorDialog editor(*env.session, 1, &w);
    verifySpelling(editor);
    QVERIFY(w.Action(QStringLiteral("Make Highlighted Lobe the Re&ference")));

    // About and the command-line tool print the same version.
    QProcess cli;
    // The command-line tool is run with no arguments, and the test waits up to 30 seconds for it
    // to finish.
    cli.start(QStringLiteral(RIDGELINE_CLI), {});
    cli.waitForFinished(30000);
    // Both output streams are joined, so the check does not depend on which one receives the usage
    // text.
    const QString usage = QString::fromLatin1(cli.readAllStandardOutput() + cli.readAllStandardError());
    const QString version = SplashWindow::ProgramVersionText();
    QVERIFY2(version.startsWith(QStringLiteral("version ")), qPrintable(version));
    // mid(8) drops the eight characters of "version ". The usage must contain "ridgeline-cli "
    // followed by the same version and a space.
    QVERIFY2(usage.contains(QStringLiteral("ridgeline-cli ") + version.mid(8) + QLatin1Char(' ')), qPrintable(usage + version));
}

void UserViewTest::highlightKeepsLobeColoursReadable() {
    GridList list;
    list.SetCols(2);
    // Bright, dark, grey and saturated colours are each used as a lobe's row colour.
    const std::vector<QColor> colours = {QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 200, 0), QColor(200, 200, 200),
                                         QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255)};
    list.SetRows(static_cast<int>(colours.size()) + 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        list.SetRowColor(static_cast<int>(i) + 1, colours[i]);
        list.SetCellText(static_cast<int>(i) + 1, 1, QStringLiteral("I1 SAMPLE.LBF"));
    }
    list.resize(300, 300);
    list.show();
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Each row is checked against both a white and a silver background.
    for (const QColor& back : {QColor(Qt::white), QColor(0xC0, 0xC0, 0xC0)}) {
        list.SetBackColor(back);
        for (int row = 1; row < list.Rows(); ++row) {
            // Each row in turn is made the current row by a real click.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.CellRect(row, 1).center());
            QCOMPARE(list.Row(), row);
            for (int r = 1; r < list.Rows(); ++r) {
                // Every row, current or not, must keep a contrast of at least 3.0 between its text
                // and its background.
                const double contrast = GridList::Contrast(list.RowTextColor(r), list.RowBackground(r));
                QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("row %1 (current %2): %3").arg(r).arg(row).arg(contrast)));
            }
            // The colour stays the lobe's: same hue, where the colour has one.
            if (colours[static_cast<std::size_t>(row - 1)].hue() >= 0) {
                QCOMPARE(list.RowTextColor(row).hue(), colours[static_cast<std::size_t>(row - 1)].hue());
            }
        }
    }
}

void UserViewTest::testsListHeadersCarryUnits() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    Click(g->CurvesList(), kCLift, g->CurvesCol(GraphWindow::kCurveName));
    // Each title carries the unit of the selected curve kind in parentheses: inches for lift,
    // inches per degree for velocity, degrees for pressure angle.
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestValue)), QStringLiteral("Value (in)"));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestRunout)), QStringLiteral("RUNOUT (in)"));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestCenterline)), QStringLiteral("C/L (deg)"));
    Click(g->CurvesList(), kCVel, g->CurvesCol(GraphWindow::kCurveName));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestValue)), QStringLiteral("Value (in/deg)"));
    Click(g->CurvesList(), kPressAng, g->CurvesCol(GraphWindow::kCurveName));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestValue)), QStringLiteral("Value (deg)"));
    SetMetricDisplay(true);
    // The lists are rebuilt so the titles follow the switch to millimetres.
    g->ReBindlstCurves();
    g->ReBindlstTests();
    Click(g->CurvesList(), kCLift, g->CurvesCol(GraphWindow::kCurveName));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestLash)), QStringLiteral("LASH (mm)"));
    QCOMPARE(tests->CellText(0, g->TestsCol(GraphWindow::kTestAverage)), QStringLiteral("Average (mm)"));
    VerifyWhole(tests, "tests with units");
}

void UserViewTest::setupDialogsFitTheScreen() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    SetupDialog setup(*env.session, [] { return false; }, &w);
    const QRect fullHd(0, 0, 1920, 1040);  // 1920 x 1080 less a panel
    // SizeFor gives the dialog size used on that screen area.
    setup.resize(setup.SizeFor(fullHd));
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    // Pages 0 and 4 are each a QScrollArea; at this size, neither may show a scroll bar.
    for (int page : {0, 4}) {
        setup.Tabs()->setCurrentIndex(page);
        QTest::qWait(20);
        auto* area = qobject_cast<QScrollArea*>(setup.Tabs()->widget(page));
        QVERIFY(area);
        QVERIFY2(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("page %1 scrolls at %2 x %3").arg(page).arg(setup.width()).arg(setup.height())));
    }
    const QRect small(0, 0, 1024, 740);
    const QSize onSmall = setup.SizeFor(small);
    // On a 1024 x 740 area the proposed size stays within the screen.
    QVERIFY(onSmall.width() <= small.width() && onSmall.height() <= small.height());

    ReportSetupDialog reports(*env.session, false, &w);
    QVERIFY2(reports.minimumWidth() <= 1024, qPrintable(QString::number(reports.minimumWidth())));
}

void UserViewTest::unzoomKeyAndAdvanceProposal() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // The advance proposal starts with its extent set to the current lobe.
    QCOMPARE(w.Advance().Extent, AdvanceExtent::ThisLobe);
    GraphControl* graph = w.Graph()->Graph();
    // A rubber band zooms; Ctrl+U undoes it.
    const QPoint from(graph->width() / 3, graph->height() / 3);
    const QPoint to(graph->width() / 2, graph->height() / 2);
    // A press, two moves and a release make a rubber-band drag; the midway move makes the drag
    // visible before the release.
    QTest::mousePress(graph, Qt::LeftButton, {}, from);
    QTest::mouseMove(graph, (from + to) / 2);
    QTest::mouseMove(graph, to);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, to);
    QVERIFY(!graph->Zoom().IsNone());
    // The window is activated and the graph given focus, so the key click reaches the graph.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    graph->setFocus();
    QTest::keyClick(graph, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(graph->Zoom().IsNone());
}

void UserViewTest::savingTheGraphSaysWhereInTheStatusBar() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("graph.png"));
    // The save question is answered with a PNG path in a temporary directory.
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> { return png.toStdString(); });
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Graph()->TestsList()->setFocus();
    // Ctrl+S on the tests list saves the graph as a picture and reports the file name in the
    // status bar.
    QTest::keyClick(w.Graph()->TestsList(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(png));
    QVERIFY2(w.statusBar()->currentMessage().contains(QStringLiteral("graph.png")), qPrintable(w.statusBar()->currentMessage()));
    // The picture carries the key: its corner differs from the same graph drawn without one.
    const QImage withKey(png);
    QVERIFY(!withKey.isNull());
    // The key is cleared, and the same graph is saved again for comparison.
    w.Graph()->Graph()->SetKey({});
    QVERIFY(w.Graph()->SaveGraph(out.filePath(QStringLiteral("bare.png"))));
    const QImage bare(out.filePath(QStringLiteral("bare.png")));
    // With equal sizes, any difference between the two images comes from their content, that is,
    // from the key.
    QCOMPARE(bare.size(), withKey.size());
    QVERIFY(bare != withKey);
}

// QTEST_MAIN creates the application and runs every slot; init() and cleanup() run around each
// one.
QTEST_MAIN(UserViewTest)
#include "user_view_test.moc"
