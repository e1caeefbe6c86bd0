// The desktop program's flows on the offscreen platform: start-up with and without a project, the
// graph window's lists, tagging, editing, the reference, closing lobes, the menu rules and exit.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUndoStack>
#include <cmath>
#include <deque>
#include <memory>

#include "app/frame/file_name_dialog.h"
#include "app/frame/lobe_file_undo.h"
#include "app/frame/main_window.h"
#include "app/frame/qt_settings_store.h"
#include "app/frame/help_window.h"
#include "app/frame/splash_window.h"
#include "app/inspection/batch_stats_window.h"
#include "app/inspection/end_view_window.h"
#include "app/inspection/tolerance_dialog.h"
#include "app/lobes/keyboard_entry_window.h"
#include "app/lobes/lobe_editor_dialog.h"
#include "entry/keyboard_entry_session.h"
#include "lobe/cam_lobe.h"
#include "lobe/lbf_error.h"
#include "workspace/workspace.h"
#include "app/graph/graph_window.h"
#include "app/measuring/upload_window.h"
#include "program/app_session.h"
#include "gui_test_environment.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/box_emulator.h"
#include "measure/sim/manual_clock.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "program/app_session.h"

using namespace ridgeline;

using namespace ridgeline::gui_test;

// Each private slot is one Qt Test case, run in declaration order with init called before each. A
// case builds its own Environment, usually writes a project and points the "ProjectFile" setting
// at it, then calls Start for the main window and drives it through its actions, synthetic mouse
// and key events and the session's workspace. Answers to the program's questions are queued in
// env.ui.answers before the call that asks, and its messages, questions and beeps are recorded
// there for the checks. Modal dialogs are handled by zero-delay single-shot timers queued before
// the action that opens them, because that action blocks in the dialog's own event loop. File
// dialogs are answered through FileNameDialog::SetDialogOverride, and each case that sets an
// override clears it again with an empty one.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Metric display is set through a free function rather than through one window, so a case that
    // turns it on, as the lash edit in millimetres does, would leave it on for later cases;
    // resetting it here gives every case inch formatting, such as the four-decimal lash text
    // "0.0123".
    void init() { SetMetricDisplay(false); }
    void versionText();
    void startUpWithAnEmptySettingsStore();
    void factoryResetProjectIsNeverOverwritten();
    void openProjectAsksFirstAndSwitchesOnlyOnARead();
    void startUpWithAProjectFillsTheLists();
    void tagAndUntagRowsAndTheTitleRow();
    void editLashInMetricMode();
    void undoAndRedoPutTheLobeFileBack();
    void undoIsRefusedWhenTheFileChangedOutside();
    void undoHistoryKeepsTheNewestSteps();
    void ctrlClickMakesTheReference();
    void closingTheHighlightedLastLobe();
    void hideShowListsNeedsTheGraphWindow();
    void menuRulesInRestrictedMode();
    void exitAsksAboutChangedLobes();
    void editCommandsFollowTheHighlightedLobe();
    void curvePickingWithinReach();
    void saveGraphAsPngAndSvg();
    void lineKeysGoToTheGraphFirst();
    void printedGraphHasALegendLinePerLobe();
    void uploadSendsTheHighlightedLobeToTheBox();
    void uploadNeedsTheUsbBoxAndALobe();
    void recentProjectEntryOpensTheProject();
    void toolbarButtonsAndListTitlesShowTooltips();
    void cancelledKeyboardEntryKeepsTheHighlight();
    void keyboardEntryDetailsKeepTheNotes();
    void inspectionFileDialogsStartInTheirFoldersAndAddTheExtension();
    void splitterSizesSurviveOptionsOkAndARestart();
    void restrictedModeIsCalledSoInTheEditMenu();
    void helpSearchListsTheTopicsThatMentionTheWords();
};

namespace {

// The USB box on the bench for the upload command: the box emulator behind its HID channel, on a
// virtual clock so that the one-second waits of a silent box pass at once.
struct BenchBox {
    static constexpr std::uint16_t kVendor = 0x2345, kProduct = 0x6789;  // not the defaults: the settings are read

    // The channel the command opens for one upload. It notes what the upload window showed when the
    // first report went out, and leaves the emulated channel open or closed as the command left it.
    class Channel : public HidChannel {
    public:
        // Every upload builds a fresh Channel through the factory, but all of them forward to the
        // bench's one emulated channel, so OpenCount and Sent add up over a command's retries.
        explicit Channel(BenchBox& bench) : m_bench(bench) {}
        bool Open(std::uint16_t vendorId, std::uint16_t productId) override { return m_bench.channel.Open(vendorId, productId); }
        bool IsOpen() const override { return m_bench.channel.IsOpen(); }
        bool Write(const HidReport& report) override {
            // Sent is empty only before the first report of the bench's life, so the window's
            // state is noted once, as sending begins and before the outcome replaces its text.
            if (m_bench.channel.Sent().empty()) m_bench.NoteWindow();
            return m_bench.channel.Write(report);
        }
        HidReadResult Read(HidReport& report, int timeoutMs) override { return m_bench.channel.Read(report, timeoutMs); }
        void Close() override { m_bench.channel.Close(); }

    private:
        // The channel holds only a reference, so the bench must outlive every channel the window
        // makes from the factory.
        BenchBox& m_bench;
    };

    explicit BenchBox(MainWindow& w) : window(w) {
        // The lambda captures this, so the window's factory points back at this bench and every
        // upload goes to its emulator, on the bench's manual clock.
        window.SetUploadChannel([this] { return std::make_unique<Channel>(*this); }, clock);
    }

    void NoteWindow() {
        // Looked up by type among the main window's children; if no upload window exists yet, the
        // two fields keep their defaults, and the plugged cases' checks reject them.
        if (auto* shown = window.findChild<UploadWindow*>()) {
            textWhileSending = shown->Text();
            okWhileSending = shown->OkButton()->isVisible();
        }
    }

    MainWindow& window;
    // Members are built in declaration order, so the clock comes before the stand and the box that
    // take it, and the box comes before the channel that wraps it; reordering these lines would
    // hand out unbuilt objects.
    ManualClock clock;
    SimulatedStand stand{VirtualCamshaft{}, StandOptions{}, clock};
    BoxEmulator box{stand, clock};
    EmulatedHidChannel channel{box, clock, kVendor, kProduct};
    QString textWhileSending;
    // Starts true so that a missed note fails the check that OK was hidden while sending.
    bool okWhileSending = true;
};

// Actions are found by their exact text, mnemonic ampersand included, so this string must match
// the menu entry character for character.
const QString kUploadCommand = QStringLiteral("&Upload Highlighted Lobe as the Standard Lobe");

}  // namespace

void MainWindowTest::versionText() {
    // From these three cases: the minor number always shows two digits, and a nonzero third part
    // becomes a letter, 1 giving "a" and 2 giving "b", while 0 adds nothing.
    QCOMPARE(SplashWindow::VersionText(2, 6, 0), QStringLiteral("version 2.06"));
    QCOMPARE(SplashWindow::VersionText(2, 6, 2), QStringLiteral("version 2.06b"));
    QCOMPARE(SplashWindow::VersionText(3, 12, 1), QStringLiteral("version 3.12a"));
}

void MainWindowTest::startUpWithAnEmptySettingsStore() {
    Environment env;
    QFile::remove(env.Prj(QStringLiteral("LBF.PRJ")));  // make-samples leaves a sample project there
    MainWindow& w = env.Start();
    // Placement defaults 300, 300, 7000 x 5000 twips.
    const MainWindowPlacement p = w.PlacementTwips();
    // A tolerance of 15 twips is one pixel at 96 dpi (1440 twips per inch), which allows for
    // rounding when the placement passes through pixels.
    QVERIFY(std::abs(p.Left - 300) <= 15 && std::abs(p.Top - 300) <= 15);
    QVERIFY(std::abs(p.Width - 7000) <= 15 && std::abs(p.Height - 5000) <= 15);
    // No project: the default name, the "not found" message, defaults in force.
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), env.Prj(QStringLiteral("LBF.PRJ")));
    // Exactly one message: the notice about the missing project, with nothing else shown at
    // start-up.
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QVERIFY(env.ui.messages[0].find("project file not found.\nUsing default values") != std::string::npos);
    GridList* tests = w.Graph()->TestsList();
    // Only the title row is present, since no lobe is open, and with no lobes no column accepts
    // edits.
    QCOMPARE(tests->Rows(), 1);
    for (int c = 0; c < tests->Cols(); ++c) QVERIFY(!tests->ColEditable(c));
    // Thirteen rows are the title row plus twelve curves; row 12, the last curve, is RAD CURVE.
    QCOMPARE(w.Graph()->CurvesList()->Rows(), 13);
    QCOMPARE(w.Graph()->CurvesList()->CellText(12, w.Graph()->CurvesCol(GraphWindow::kCurveName)), QStringLiteral("RAD CURVE"));
    QVERIFY(w.GraphActive());
    // With the graph window active, the save command is relabelled from "&Save Report" to "&Save
    // Graph", yet it is still found under its report text.
    QCOMPARE(w.Action(QStringLiteral("&Save Report"))->text(), QStringLiteral("&Save Graph"));

    // Closing writes the settings and the project: the left edge as text "300", mode 0 for the
    // unrestricted mode, the default project name, and a new project file that carries the header
    // text.
    w.close();
    QCOMPARE(ReadRegistryText(*env.store, "MainLeft", ""), std::string("300"));
    QCOMPARE(ReadRegistryLong(*env.store, "Mode", -1), 0);
    QCOMPARE(QString::fromStdString(ReadRegistryText(*env.store, "ProjectFile", "")), env.Prj(QStringLiteral("LBF.PRJ")));
    QVERIFY(ReadAll(env.Prj(QStringLiteral("LBF.PRJ"))).contains("Ridgeline Project File"));
}

void MainWindowTest::factoryResetProjectIsNeverOverwritten() {
    Environment env;
    // Both projects exist before start-up, and the next lines show which one is read and what name
    // the session takes.
    env.WriteProject(QStringLiteral("FactoryReset.PRJ"));
    env.WriteProject(QStringLiteral("LBF.PRJ"));
    const QByteArray factory = ReadAll(env.Prj(QStringLiteral("FactoryReset.PRJ")));
    MainWindow& w = env.Start();
    // The session ends up on a new numbered name instead of LBF.PRJ or the factory file, while the
    // five rows show the factory project's lobes were loaded.
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), env.Prj(QStringLiteral("LBF00000.PRJ")));
    QVERIFY(QFileInfo::exists(env.Prj(QStringLiteral("LBF00000.PRJ"))));
    QCOMPARE(w.Graph()->TestsList()->Rows(), 5);  // the factory project's lobes were read
    w.close();
    // Byte for byte the same after the close, so nothing was written back into the factory-reset
    // project.
    QCOMPARE(ReadAll(env.Prj(QStringLiteral("FactoryReset.PRJ"))), factory);
}

void MainWindowTest::openProjectAsksFirstAndSwitchesOnlyOnARead() {
    Environment env;
    const QString prj = env.WriteProject();
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", prj.toStdString());
    MainWindow& w = env.Start();
    QVERIFY(env.ui.messages.empty());
    auto* projectLabel = w.findChild<QLabel*>(QStringLiteral("sbProject"));
    QAction* open = w.Action(QStringLiteral("&Open Project"));

    const QString bad = env.Prj(QStringLiteral("BAD.PRJ"));
    // The file has an identification section but a purpose that is not a project, so reading it
    // must fail without touching it, and later the close must not touch it either.
    const QByteArray badText = "[IDENTIFICATION]\r\nPurpose=Shopping List\r\n";
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(badText);
    }
    QString chosen;
    int dialogs = 0;
    // The override counts how often a file dialog would open and answers with whatever chosen
    // holds at that moment, so assigning chosen before each trigger selects the file.
    FileNameDialog::SetDialogOverride(
        [&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
            ++dialogs;
            return chosen.toStdString();
        });

    // Nothing changed since start-up: no question; the file is no project, so nothing moves.
    chosen = bad;
    open->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(env.ui.questions.empty());
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), prj);
    // The status-bar label still names the project in use, and its five rows stay, because a
    // failed read switches nothing.
    QVERIFY(projectLabel->text().endsWith(QStringLiteral("TEST.PRJ")));
    QCOMPARE(w.Graph()->TestsList()->Rows(), 5);
    QVERIFY(!env.ui.messages.empty() &&
            env.ui.messages.back().find("is not a Ridgeline project file.") != std::string::npos);

    // A change: the question comes before the file dialog, and Cancel stops there.
    env.session->Lobes().Row(4).Tagged = true;
    env.ui.answers = {Answer::Cancel};
    open->trigger();
    // Still one dialog: the save question comes before the file dialog, so Cancel ends the command
    // without showing a file dialog.
    QCOMPARE(dialogs, 1);
    QCOMPARE(env.ui.questions.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.questions[0]), QStringLiteral("Save changes to ") + prj);

    // Yes writes the project in use, then the factory-reset project is read: its lobes, a new name.
    env.WriteProject(QStringLiteral("FactoryReset.PRJ"));
    const QByteArray factory = ReadAll(env.Prj(QStringLiteral("FactoryReset.PRJ")));
    env.ui.answers = {Answer::Yes};
    chosen = env.Prj(QStringLiteral("FactoryReset.PRJ"));
    open->trigger();
    QCOMPARE(dialogs, 2);
    // Yes saved TEST.PRJ first, with the tag set above on lobe 4 written as -1.
    QVERIFY(ReadAll(prj).contains("Lobe 4 Tag = -1"));
    QCOMPARE(w.Graph()->TestsList()->Rows(), 5);
    // Opening the factory-reset file leaves the session on the new numbered name, as at start-up,
    // and the label follows.
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), env.Prj(QStringLiteral("LBF00000.PRJ")));
    QVERIFY(projectLabel->text().endsWith(QStringLiteral("LBF00000.PRJ")));

    // An empty override restores the normal file dialog for any later code in this process.
    FileNameDialog::SetDialogOverride({});
    w.close();
    QCOMPARE(ReadAll(bad), badText);
    QCOMPARE(ReadAll(env.Prj(QStringLiteral("FactoryReset.PRJ"))), factory);
    QVERIFY(ReadAll(env.Prj(QStringLiteral("LBF00000.PRJ"))).contains("Ridgeline Project File"));
}

void MainWindowTest::startUpWithAProjectFillsTheLists() {
    Environment env;
    const QString prj = env.WriteProject();
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", prj.toStdString());
    // The stored width is read at start-up, as the placement test reads the left edge.
    WriteRegistryText(*env.store, kSettingsKey, "MainWidth", "15000");
    MainWindow& w = env.Start();
    QVERIFY(env.ui.messages.empty());
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    QCOMPARE(tests->Rows(), 5);
    // Row 1 is the highlighted row after start-up; row 0 is the title row.
    QCOMPARE(tests->Row(), 1);
    QVERIFY(tests->CellText(1, g->TestsCol(GraphWindow::kTestLobe)).contains(QStringLiteral("I1")));
    QVERIFY(tests->CellText(2, g->TestsCol(GraphWindow::kTestLobe)).contains(QStringLiteral("E1")));
    // Tags come from the project: lobes 1 to 3 are tagged and lobe 4 is not, which gives the curve
    // counts below.
    QVERIFY(tests->RowTagged(1) && tests->RowTagged(3) && !tests->RowTagged(4));
    // The mark shows the reference lobe, lobe 2 in the test project.
    QVERIFY(tests->RowMarked(2) && !tests->RowMarked(1));
    // Value texts for every lobe (tagged or not), 9 characters, from the current curve C LIFT.
    for (int r = 1; r <= 4; ++r) QCOMPARE(g->TestValueText(r, GraphWindow::kTestValue).size(), 9);
    // Index 1 here is a curve row, whose value text is also nine characters.
    QCOMPARE(g->CurveValueText(1, GraphWindow::kCurveValue).size(), 9);
    QVERIFY(tests->ColEditable(g->TestsCol(GraphWindow::kTestLash)));
    QVERIFY(!tests->ColEditable(g->TestsCol(GraphWindow::kTestValue)));
    // Three tagged lobes with two tagged curves each.
    QCOMPARE(g->Graph()->CurveCount(), 6);
    QVERIFY(g->Graph()->IsBlinking());
    QVERIFY(w.statusBar()->isVisible());
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("sbProject"))->text().endsWith(QStringLiteral("TEST.PRJ")));
}

void MainWindowTest::tagAndUntagRowsAndTheTitleRow() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    // The list is shown so that its cells get real geometry; CellRect and the clicks need laid-out
    // rows.
    tests->show();
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(4, g->TestsCol(GraphWindow::kTestTag)).center());
    QVERIFY(env.session->Lobes().Row(4).Tagged);
    // Tagging lobe 4 makes four tagged lobes, 4 × 2 = 8 curves.
    QCOMPARE(g->Graph()->CurveCount(), 8);  // the new lobe's two curves added
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(1, g->TestsCol(GraphWindow::kTestTag)).center());
    QVERIFY(!env.session->Lobes().Row(1).Tagged);
    // Untagging lobe 1 leaves lobes 2 to 4, back to 3 × 2 = 6.
    QCOMPARE(g->Graph()->CurveCount(), 6);  // erased and redrawn without it
    // Title row: everything tagged, then nothing.
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(0, g->TestsCol(GraphWindow::kTestTag)).center());
    // The first click on the title row's tag cell tags all four lobes; the second clears every
    // tag, the graph is empty and stops blinking.
    QCOMPARE(env.session->Lobes().TaggedRows().size(), std::size_t{4});
    QCOMPARE(g->Graph()->CurveCount(), 8);
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(0, g->TestsCol(GraphWindow::kTestTag)).center());
    QVERIFY(env.session->Lobes().TaggedRows().empty());
    QCOMPARE(g->Graph()->CurveCount(), 0);
    QVERIFY(!g->Graph()->IsBlinking());
    // The curves list's title row tags all twelve curves.
    GridList* curves = g->CurvesList();
    // Lobe 1 is tagged again first, so that exactly one lobe is drawn and the curve count equals
    // the tagged curves: 1 × 12 = 12.
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(1, g->TestsCol(GraphWindow::kTestTag)).center());
    QTest::mouseClick(curves->viewport(), Qt::LeftButton, {}, curves->CellRect(0, g->CurvesCol(GraphWindow::kCurveTag)).center());
    for (int c = 1; c <= 12; ++c) QVERIFY(g->CurveTagged(c));
    QCOMPARE(g->Graph()->CurveCount(), 12);
}

void MainWindowTest::editLashInMetricMode() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    env.session->Settings().Measuring.UseMM = true;
    // Auto-save is off here, so the edit must change only the lobe in memory, which the file
    // comparison below checks.
    env.session->Settings().Measuring.AutoSave = false;
    SetMetricDisplay(true);
    GraphWindow* g = w.Graph();
    // The list is bound again after the unit switch, so the lash column takes the metric format
    // checked next.
    g->ReBindlstTests();
    const QByteArray before = ReadAll(env.SampleFile());
    GridList* tests = g->TestsList();
    QCOMPARE(tests->ColFormat(g->TestsCol(GraphWindow::kTestLash)), QStringLiteral("##0.00"));
    tests->SetRow(2);
    tests->SetCol(g->TestsCol(GraphWindow::kTestLash));
    QVERIFY(tests->EditCurrentCell());
    // Millimetres are typed and inches are stored: 0.254 / 25.4 = 0.01, then shown back through
    // "##0.00" as "0.25".
    tests->Editor()->setText(QStringLiteral("0.254"));
    QVERIFY(tests->CommitEdit());
    const CamLobe& lobe = env.session->Lobes().Lobe(2);
    QVERIFY(std::abs(lobe.Lash - 0.01f) < 1e-6f);
    QCOMPARE(lobe.Dirty, 2);
    QCOMPARE(ReadAll(env.SampleFile()), before);  // without auto-save nothing is written
    QCOMPARE(tests->CellText(2, g->TestsCol(GraphWindow::kTestLash)), QStringLiteral("0.25"));
    // Text that is no number counts as 0.
    QVERIFY(tests->EditCurrentCell());
    tests->Editor()->setText(QStringLiteral("abc"));
    QVERIFY(tests->CommitEdit());
    QCOMPARE(env.session->Lobes().Lobe(2).Lash, 0.0f);
}

namespace {

// Types a lash into the tests list for lobe `row` as a user does (with Auto-Save on, the lobe's file
// is written at once).
void TypeLash(GraphWindow* g, int row, const QString& text) {
    GridList* tests = g->TestsList();
    // Focus first so that the key clicks reach the list; a typed character in the editable lash
    // cell opens the cell editor, and Return in that editor commits the value.
    tests->setFocus();
    tests->SetRow(row);
    tests->SetCol(g->TestsCol(GraphWindow::kTestLash));
    QTest::keyClicks(tests, text);
    QTest::keyClick(tests->Editor(), Qt::Key_Return);
}

// The program on the test project (lobes I1, E1, I2, E2 of the sample file) with "Auto-Save Changes
// to Lobes" on, its window active so that its shortcuts reach it.
MainWindow& StartWithAutoSave(Environment& env) {
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    env.session->Settings().Measuring.AutoSave = true;
    QApplication::setActiveWindow(&w);
    return w;
}

}  // namespace

void MainWindowTest::undoAndRedoPutTheLobeFileBack() {
    Environment env;
    MainWindow& w = StartWithAutoSave(env);
    GraphWindow* g = w.Graph();
    const QByteArray original = ReadAll(env.SampleFile());
    const QString lashShown = g->TestValueText(2, GraphWindow::kTestLash);
    const CamLobe opened = env.session->Lobes().Lobe(2);
    // No step exists before the first edit, so whatever the stack holds below comes from the typed
    // lash.
    QVERIFY(!w.Undo().Stack()->canUndo());

    TypeLash(g, 2, QStringLiteral("0.0123"));
    // With auto-save on, committing the lash rewrote the lobe's file at once.
    const QByteArray edited = ReadAll(env.SampleFile());
    QVERIFY(edited != original);
    QCOMPARE(g->TestValueText(2, GraphWindow::kTestLash), QStringLiteral("0.0123"));
    QCOMPARE(w.Undo().Stack()->undoText(), QStringLiteral("Lash change"));
    QStringList undoTexts;
    // Only the Edit menu is searched, and exactly one of its entries may carry Ctrl+Z, its text
    // being "Undo " followed by the step's name.
    for (QAction* menu : w.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("&Edit")) continue;
        for (QAction* a : menu->menu()->actions())
            if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z"))) undoTexts << a->text();
    }
    QCOMPARE(undoTexts, QStringList{QStringLiteral("Undo Lash change")});

    // Ctrl+Z reaches the undo command through the window's shortcut, and the file returns to the
    // bytes it had before the edit.
    QTest::keyClick(g->TestsList(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ReadAll(env.SampleFile()), original);
    QCOMPARE(g->TestValueText(2, GraphWindow::kTestLash), lashShown);
    QCOMPARE(env.session->Lobes().Lobe(2).Lash, opened.Lash);
    // The open lobes were read again in place: rows, reference and tags as they were.
    QCOMPARE(env.session->Lobes().Reference(), 2);
    QVERIFY(!env.session->Lobes().Row(4).Tagged);
    QCOMPARE(env.session->Lobes().Lobe(2).LobeNumber, opened.LobeNumber);
    QCOMPARE(env.session->Lobes().Lobe(2).PlotColor, opened.PlotColor);

    // Ctrl+Shift+Z redoes the step: the edited bytes are written again and the list shows the
    // typed lash.
    QTest::keyClick(g->TestsList(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ReadAll(env.SampleFile()), edited);
    QCOMPARE(g->TestValueText(2, GraphWindow::kTestLash), QStringLiteral("0.0123"));
    QVERIFY(env.ui.messages.empty());
}

void MainWindowTest::undoIsRefusedWhenTheFileChangedOutside() {
    Environment env;
    MainWindow& w = StartWithAutoSave(env);
    GraphWindow* g = w.Graph();
    TypeLash(g, 1, QStringLiteral("0.0042"));
    QByteArray outside = ReadAll(env.SampleFile());
    // One extra byte makes the file differ from what the edit wrote, as if another program had
    // saved it in between.
    outside.append('x');
    {
        QFile f(env.SampleFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(outside);
    }

    QTest::keyClick(g->TestsList(), Qt::Key_Z, Qt::ControlModifier);
    // The refused undo wrote nothing, so the outside bytes remain.
    QCOMPARE(ReadAll(env.SampleFile()), outside);
    QCOMPARE(int(env.ui.messages.size()), 1);
    const QString message = QString::fromStdString(env.ui.messages[0]);
    QVERIFY(message.contains(QStringLiteral("was changed since this edit")));
    // The refused step is gone; nothing is left to undo or redo, and the lobe keeps its value.
    QVERIFY(!w.Undo().Stack()->canUndo());
    QVERIFY(!w.Undo().Stack()->canRedo());
    QCOMPARE(g->TestValueText(1, GraphWindow::kTestLash), QStringLiteral("0.0042"));
}

void MainWindowTest::undoHistoryKeepsTheNewestSteps() {
    Environment env;
    MainWindow& w = StartWithAutoSave(env);
    // Two steps are kept; the second limit, 1 << 30, is set far above anything three lash edits
    // reach, so only the count trims the history.
    w.Undo().SetLimits({2, std::size_t{1} << 30});
    QUndoStack* stack = w.Undo().Stack();
    GraphWindow* g = w.Graph();
    // files[0] holds the bytes as opened and files[k] the bytes after the k-th edit, so files[3]
    // is the state after all three.
    std::vector<QByteArray> files{ReadAll(env.SampleFile())};
    for (const char* lash : {"0.001", "0.002", "0.003"}) {
        TypeLash(g, 1, QString::fromLatin1(lash));
        files.push_back(ReadAll(env.SampleFile()));
    }
    // The oldest step went; keeping the others wrote nothing.
    QCOMPARE(stack->count(), 2);
    QCOMPARE(ReadAll(env.SampleFile()), files[3]);
    stack->undo();
    QCOMPARE(ReadAll(env.SampleFile()), files[2]);
    stack->undo();
    // Two undos reach files[1], not files[0]: the first edit's step was dropped, so its bytes can
    // no longer be restored.
    QCOMPARE(ReadAll(env.SampleFile()), files[1]);
    QVERIFY(!stack->canUndo());
    // The shown lash is the first edit's value, 0.001 with four decimals.
    QCOMPARE(g->TestValueText(1, GraphWindow::kTestLash), QStringLiteral("0.0010"));
}

void MainWindowTest::ctrlClickMakesTheReference() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    GridList* tests = w.Graph()->TestsList();
    QCOMPARE(env.session->Lobes().Reference(), 2);
    // The Ctrl-click lands on row 3's lobe cell; with Ctrl held the click moves the reference from
    // lobe 2 to lobe 3.
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tests->CellRect(3, w.Graph()->TestsCol(GraphWindow::kTestLobe)).center());
    QCOMPARE(env.session->Lobes().Reference(), 3);
    QVERIFY(tests->RowMarked(3));
    QVERIFY(!tests->RowMarked(2));
    // The highlight stays on row 1, so a Ctrl-click does not also highlight the row.
    QCOMPARE(tests->Row(), 1);
}

void MainWindowTest::closingTheHighlightedLastLobe() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    GridList* tests = w.Graph()->TestsList();
    tests->SetRow(4);
    // Closing lobe 4 of 4 leaves three lobes, four rows with the title, and the highlight moves up
    // to row 3, the new last row.
    w.CloseLobe();
    QCOMPARE(env.session->Lobes().Count(), 3);
    QCOMPARE(tests->Rows(), 4);
    QCOMPARE(tests->Row(), 3);
    // The notes box follows the new highlighted lobe, lobe 3 of the sample file.
    QVERIFY(w.Graph()->NotesBox()->text().contains(QStringLiteral("Sample camshaft")));
    // Closing the reference (row 2) makes lobe 1 the reference.
    tests->SetRow(2);
    w.CloseLobe();
    QCOMPARE(env.session->Lobes().Reference(), 1);
    QVERIFY(tests->RowMarked(1));
    // Close All Lobes asks first.
    env.ui.answers = {Answer::No};
    // No keeps both remaining lobes; Yes then empties the list to the title row and clears the
    // graph.
    w.CloseAllLobes();
    QCOMPARE(env.session->Lobes().Count(), 2);
    env.ui.answers = {Answer::Yes};
    w.CloseAllLobes();
    QCOMPARE(tests->Rows(), 1);
    QCOMPARE(w.Graph()->Graph()->CurveCount(), 0);
    QCOMPARE(env.ui.questions.back(), std::string("Remove all lobes from list?"));
}

void MainWindowTest::hideShowListsNeedsTheGraphWindow() {
    Environment env;
    MainWindow& w = env.Start();
    GraphWindow* g = w.Graph();
    // Hiding stores 10 as the lists' location and showing stores 0, so the value kept in the
    // settings records which state the lists are in.
    w.HideShowLists();
    QCOMPARE(env.session->Settings().Window.ListsLocation, std::int16_t{10});
    QVERIFY(!g->TestsList()->isVisible());
    w.HideShowLists();
    QCOMPARE(env.session->Settings().Window.ListsLocation, std::int16_t{0});
    QVERIFY(g->TestsList()->isVisible());
    // Another child window active (a report window): a beep and nothing else.
    auto* report = new QWidget;
    report->setWindowTitle(QStringLiteral("Report"));
    // A plain widget in a new sub-window stands in for a report window and takes activation away
    // from the graph window.
    QMdiSubWindow* sub = w.Mdi()->addSubWindow(report);
    sub->show();
    w.Mdi()->setActiveSubWindow(sub);
    QVERIFY(!w.GraphActive());
    const int beeps = env.ui.beeps;
    w.HideShowLists();
    QCOMPARE(env.ui.beeps, beeps + 1);
    // The location is unchanged after the beep, and Print is disabled while the graph window is
    // not the active child.
    QCOMPARE(env.session->Settings().Window.ListsLocation, std::int16_t{0});
    QVERIFY(!w.Action(QStringLiteral("&Print"))->isEnabled());
}

void MainWindowTest::menuRulesInRestrictedMode() {
    Environment env;
    MainWindow& w = env.Start();
    const QStringList hidden{QStringLiteral("O&rder Lobes"), QStringLiteral("&Mate Lobes"),
                             QStringLiteral("&Load Measurement Setup"), QStringLiteral("Devia&tion Report"),
                             QStringLiteral("&Toolbar"), QStringLiteral("&Status Window")};
    // The toolbar is hidden first, so the check below proves that restricted mode shows it and
    // checks its menu entry.
    w.ToolBar()->hide();
    w.SetRestrictedMode(true);
    for (const QString& c : hidden) QVERIFY2(!w.Action(c)->isVisible(), qPrintable(c));
    QVERIFY(!w.Action(QStringLiteral("Exit -- No PR&J write"))->isEnabled());
    // The trailing space belongs to the action's text, as lookups are exact.
    QVERIFY(w.Action(QStringLiteral("&Cam Lift by Lobe "))->isVisible());
    QVERIFY(!w.statusBar()->isVisible());
    QVERIFY(w.ToolBar()->isVisible());
    QVERIFY(w.Action(QStringLiteral("&Toolbar"))->isChecked());
    bool projectMenuShown = false;
    // The Project menu's title carries spaces around it, and it must not be visible in restricted
    // mode.
    for (QAction* a : w.menuBar()->actions()) projectMenuShown |= a->text() == QStringLiteral(" &Project ") && a->isVisible();
    QVERIFY(!projectMenuShown);
    w.SetRestrictedMode(false);
    for (const QString& c : hidden) QVERIFY(w.Action(c)->isVisible());
    QVERIFY(w.statusBar()->isVisible());
    QVERIFY(w.Action(QStringLiteral("&Status Window"))->isChecked());
    // The mode is kept for the next start.
    w.SetRestrictedMode(true);
    w.close();
    QCOMPARE(ReadRegistryLong(*env.store, "Mode", 0), 1);
}

// Ctrl+E and Ctrl+A reach their commands without the Edit menu being opened, so their enabling must
// follow the lobes, not the menu.
void MainWindowTest::editCommandsFollowTheHighlightedLobe() {
    Environment env;
    // Without the default project the start has no lobes, so both commands begin disabled.
    QFile::remove(env.Prj(QStringLiteral("LBF.PRJ")));
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    QAction* edit = w.Action(QStringLiteral("Edit Highlighted &Lobe"));
    QAction* advance = w.Action(QStringLiteral("&Advance / Retard"));
    // The edit action is not expected to own a submenu, so its parent is taken as the menu that
    // holds it.
    QMenu* editMenu = edit->menu() ? edit->menu() : qobject_cast<QMenu*>(edit->parent());
    QVERIFY(editMenu);
    // Emitting aboutToShow runs whatever the menu does on opening while no lobe is open; the menu
    // is never opened again, so the enabling seen after the project opens cannot come from that
    // signal.
    emit editMenu->aboutToShow();  // the menu looked while no lobe was open
    QVERIFY(!edit->isEnabled() && !advance->isEnabled());

    QVERIFY(w.OpenProject(env.WriteProject()));
    QVERIFY(edit->isEnabled() && advance->isEnabled());
    bool editorShown = false;
    // The timer fires inside the editor's modal event loop, notes that a dialog appeared and
    // rejects it so that the key click returns.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            editorShown = true;
            d->reject();
        }
    });
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(editorShown);

    // The queued Yes answers the question Close All Lobes asks before it empties the list.
    env.ui.answers = {Answer::Yes};  // "Remove all lobes from list?"
    w.CloseAllLobes();
    QVERIFY(!edit->isEnabled() && !advance->isEnabled());
}

void MainWindowTest::exitAsksAboutChangedLobes() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    // Dirty values 2 and 1 both count as changed lobes, so lobes 1 and 3 are listed.
    env.session->Lobes().Lobe(1).Dirty = 2;
    env.session->Lobes().Lobe(3).Dirty = 1;
    env.ui.answers = {Answer::Cancel};
    // With Cancel, close returns false and the window stays open.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    const std::string& q = env.ui.questions.back();
    // The question lists the changed lobes by file and id, SAMPLE I1 for lobe 1 and SAMPLE I2 for
    // lobe 3, each on a new line after a carriage return and three spaces.
    QVERIFY(q.rfind("Save changes to these lobes?\r   SAMPLE I1", 0) == 0);
    QVERIFY(q.find("\r   SAMPLE I2") != std::string::npos);
    env.ui.answers = {Answer::Yes};
    QVERIFY(w.close());
    // Yes saves every changed lobe before exit, so no dirty row is left.
    QCOMPARE(env.session->Lobes().DirtyRows().size(), std::size_t{0});
}

void MainWindowTest::curvePickingWithinReach() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    GraphWindow* g = w.Graph();
    // Both highlights start on row 1, so a pick that changes nothing leaves both there.
    g->CurvesList()->SetRow(1);
    g->TestsList()->SetRow(1);
    GraphControl* graph = g->Graph();
    // A point on V LIFT (curve 5) of lobe 2 (lobes 1 and 3 lie on each other), near its peak.
    const CamLobe& lobe = env.session->Lobes().Lobe(2);
    // Scans whole cam degrees from -180 to 180 for the largest V LIFT value; ties keep the first
    // angle found.
    int peak = -180;
    for (int a = -180; a <= 180; ++a) {
        if (lobe.CamDataValue(kVLift, a) > lobe.CamDataValue(kVLift, peak)) peak = a;
    }
    const double x = graph->AngleToX(2.0 * (peak + lobe.FractionalAngShift));
    const double y = graph->ValueToY(1, lobe.CamDataValue(kVLift, peak));
    // Far from every curve: nothing changes.
    g->PickCurve(x, graph->ValueToY(1, 0.99) - 40);
    QCOMPARE(g->CurvesList()->Row(), 1);
    QCOMPARE(g->TestsList()->Row(), 1);
    // One pixel off the curve is within reach, so the pick selects V LIFT, curve row 5, and lobe
    // 2, rather than lobes 1 and 3.
    g->PickCurve(x, y + 1);
    QCOMPARE(g->CurvesList()->Row(), 5);
    QCOMPARE(g->TestsList()->Row(), 2);
}

void MainWindowTest::saveGraphAsPngAndSvg() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    const QString png = env.dir.filePath(QStringLiteral("graph.png"));
    const QString svg = env.dir.filePath(QStringLiteral("graph.svg"));
    // The file's extension chooses the format, PNG for the first call and SVG for the second.
    QVERIFY(w.Graph()->SaveGraph(png));
    QVERIFY(w.Graph()->SaveGraph(svg));
    const QImage image(png);
    QVERIFY(!image.isNull());
    const QSize shown = w.Graph()->Graph()->size();
    // The image takes the control's size when it is at least 100 × 100, and 900 × 560 otherwise,
    // as when the control has not been laid out.
    QCOMPARE(image.size(), shown.width() >= 100 && shown.height() >= 100 ? shown : QSize(900, 560));
    // Each drawn curve is expected as a polyline in the SVG.
    QVERIFY(ReadAll(svg).count("<polyline") >= 6);  // the six curves at least
}

void MainWindowTest::lineKeysGoToTheGraphFirst() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    GraphWindow* g = w.Graph();
    const double step = g->Graph()->LineStep();
    const double before = g->Graph()->ValueLinePos();
    const QString valueBefore = g->TestValueText(1, GraphWindow::kTestValue);
    g->TestsList()->setFocus();
    // Each "r" moves the value line by one step, so ten presses move it by 10 × LineStep, and the
    // setting keeps the new position.
    QTest::keyClicks(g->TestsList(), QStringLiteral("rrrrrrrrrr"));
    QCOMPARE(g->Graph()->ValueLinePos(), before + 10 * step);
    QCOMPARE(double(env.session->Settings().Graph.ValueLine), before + 10 * step);
    QVERIFY(g->TestValueText(1, GraphWindow::kTestValue) != valueBefore);  // the value columns follow
    // The letters went to the graph, not into an edit.
    QVERIFY(!g->TestsList()->IsEditing());
    // Digits still start an edit in an editable cell.
    g->TestsList()->SetCol(g->TestsCol(GraphWindow::kTestRocker));
    QTest::keyClick(g->TestsList(), Qt::Key_1);
    QVERIFY(g->TestsList()->IsEditing());
}

void MainWindowTest::printedGraphHasALegendLinePerLobe() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    const CamLobe& lobe = env.session->Lobes().Lobe(1);
    // LegendLines builds one fixed-width line for the lobe plus further lines, as checked below.
    const QStringList lines = GraphWindow::LegendLines(lobe);
    // id in 5, file in 28, runout in 6, two blanks, lash without leading zero, rocker in 6,
    // centerline in 13, valve lift at TDC in 8.
    QVERIFY(lines[0].startsWith(QStringLiteral("I1   SAMPLE.LBF")));
    // Offsets follow from the widths: id 5 + file 28 = 33, so the runout fills characters 33 to 38
    // and the two blanks are 39 and 40.
    QCOMPARE(lines[0].mid(33, 6), QStringLiteral("0.0000"));
    QCOMPARE(lines[0].mid(39, 2), QStringLiteral("  "));
    // The lash begins at character 41 with its decimal point, since a value below 1 is printed
    // without the leading zero.
    QVERIFY(lines[0].mid(41).startsWith(QLatin1Char('.')));
    QVERIFY(lines[0].endsWith(QString::fromStdString(DisplayText(lobe.CamDataValue(kVLift, 0), 3, 4))));
    QVERIFY(lines.size() >= 2);  // the sample lobes carry notes
    QCOMPARE(GraphWindow::LegendLayout().size(), 28);

    int legendEntries = 0;
    // Counts PrintLegend signals during the printout; one printout emits it once.
    QObject::connect(w.Graph()->Graph(), &GraphControl::PrintLegend, [&](bool) { ++legendEntries; });
    const QString pdfName = env.dir.filePath(QStringLiteral("graph.pdf"));
    QPdfWriter pdf(pdfName);
    QVERIFY(w.Graph()->Printout(pdf, false));
    QCOMPARE(legendEntries, 1);
    // A PDF file begins with "%PDF", so this shows the writer produced output.
    QVERIFY(ReadAll(pdfName).startsWith("%PDF"));
}

void MainWindowTest::uploadSendsTheHighlightedLobeToTheBox() {
    struct Case {
        const char* name;
        // With no reply, every wait runs out on the manual clock, which is why that case expects
        // at least 2500 ms of virtual time.
        bool answering;       // false: the box never replies, every wait times out
        bool plugged;
        bool refusesBlocks;
        QString text;
        int beeps;
        int opens;            // a time-out closes the box; the retry opens it again
        Clock::Duration atLeast;
    } cases[] = {
        {"completed", true, true, false, QStringLiteral("Upload Completed"), 1, 1, Clock::Duration{}},
        {"silent box, sent twice", false, true, false, QStringLiteral("Upload Failed"), 2, 2, 2500ms},
        {"blocks refused, no retry", true, true, true, QStringLiteral("Upload Failed"), 2, 1, 500ms},
        {"no box", true, false, false, QStringLiteral("Upload Failed"), 2, 0, 500ms},
    };
    for (const Case& c : cases) {
        // Each case gets its own Environment, so beeps, settings and lobes do not carry over
        // between cases.
        Environment env;
        WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
        WriteRegistryLong(*env.store, kSettingsKey, kUsbVendorIdSetting, BenchBox::kVendor);
        WriteRegistryLong(*env.store, kSettingsKey, kUsbProductIdSetting, BenchBox::kProduct);
        MainWindow& w = env.Start();
        // Port 0 selects the USB box; ApplyMenuRules must run again after the change, or the
        // upload command stays disabled.
        env.session->Settings().Measuring.SensorPort = 0;
        w.ApplyMenuRules();
        // The bench is made after Start, since it installs its channel factory on the window.
        BenchBox bench(w);
        bench.box.Options().RejectLobeBlocks = c.refusesBlocks;
        bench.channel.SetAnswering(c.answering);
        if (!c.plugged) bench.channel.Unplug();
        // Row 2 is highlighted so the upload must send lobe 2, not lobe 1.
        w.Graph()->TestsList()->SetRow(2);
        // Beeps are counted from here: one beep for a completed upload, two for a failed one.
        const int beeps = env.ui.beeps;

        w.Action(kUploadCommand)->trigger();
        // QPointer turns null when the upload window is deleted, which is how the end of each case
        // sees it close.
        QPointer<UploadWindow> shown = w.findChild<UploadWindow*>();
        QVERIFY2(shown, c.name);
        QCOMPARE(shown->Text(), c.text);
        QVERIFY2(shown->OkButton()->isVisible(), c.name);
        // The result window is frameless, and its OK button is visible once the command returns.
        QVERIFY2(shown->windowFlags() & Qt::FramelessWindowHint, c.name);
        QCOMPARE(env.ui.beeps - beeps, c.beeps);
        QCOMPARE(bench.channel.OpenCount(), c.opens);
        // Whatever the outcome, the box channel is left closed when the command returns.
        QVERIFY2(!bench.channel.IsOpen(), c.name);  // closed after the command
        QVERIFY2(bench.clock.Now() >= c.atLeast, c.name);
        if (c.plugged) {
            // While the first report went out, the window showed the waiting text with OK hidden;
            // with no box plugged in nothing is sent, so the unplugged case skips this check.
            QCOMPARE(bench.textWhileSending, QStringLiteral("Uploading.  Please Wait."));
            QVERIFY2(!bench.okWhileSending, c.name);
        }
        if (c.text == QStringLiteral("Upload Completed")) {
            // The highlighted lobe's C LIFT at whole cam degrees in micrometres, not the first lobe's.
            auto micrometres = [&](int row, int d) {
                const float lift = env.session->Lobes().Lobe(row).CamDataValue(kCLift, d);
                // 25400 micrometres per inch, rounded and clamped to 0..65535 so each value fits
                // an unsigned 16-bit number; 0.3 in gives 7620.
                return std::clamp(std::nearbyint(lift * 25400.0), 0.0, 65535.0);
            };
            bool differsFromFirst = false;
            for (int d = -180; d < 180; ++d) {
                // The box's table is indexed by degree + 180, so -180 is entry 0 and 179 is entry
                // 359.
                QCOMPARE(double(bench.box.StandardLobe()[static_cast<std::size_t>(d + 180)]), micrometres(2, d));
                differsFromFirst |= micrometres(1, d) != micrometres(2, d);
            }
            // At least one degree differs between lobes 1 and 2, so the match above cannot come
            // from sending lobe 1.
            QVERIFY(differsFromFirst);
        }
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);
        // QTRY_VERIFY2 keeps processing events until the window is gone, as its deletion may come
        // after the click returns.
        QTRY_VERIFY2(shown.isNull(), c.name);
    }
}

void MainWindowTest::uploadNeedsTheUsbBoxAndALobe() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    QAction* upload = w.Action(kUploadCommand);
    QCOMPARE(env.session->Settings().Measuring.SensorPort, std::int16_t{1});  // a COM port unless chosen
    QVERIFY(!upload->isEnabled());
    env.session->Settings().Measuring.SensorPort = 0;
    w.ApplyMenuRules();
    // Switching to port 0 and applying the menu rules enables upload while a lobe is open.
    QVERIFY(upload->isEnabled());
    env.ui.answers = {Answer::Yes};
    w.CloseAllLobes();
    // With every lobe closed the command is disabled again.
    QVERIFY(!upload->isEnabled());
    // Reached anyway (a stale menu): the box is not even opened and no window shows.
    BenchBox bench(w);
    // Called directly, the upload returns null before opening the channel and shows no window.
    QVERIFY(w.UploadStandardLobe() == nullptr);
    QCOMPARE(bench.channel.OpenCount(), 0);
    QVERIFY(!w.findChild<UploadWindow*>());
}

// File > Recent Projects, chosen with the keyboard: the entry opens as Open Project opens a file; an
// entry whose file has gone is said so and leaves the list.
void MainWindowTest::recentProjectEntryOpensTheProject() {
    Environment env;
    const QString first = env.WriteProject();
    const QString second = env.WriteProject(QStringLiteral("SECOND.PRJ"));
    const QString gone = env.Prj(QStringLiteral("GONE.PRJ"));
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", first.toStdString());
    MainWindow& w = env.Start();
    // Added in this order, the second project becomes entry 1 and the missing file entry 2.
    env.session->RecentProjects().Add(gone.toStdString());
    env.session->RecentProjects().Add(second.toStdString());
    QMenu* menu = w.RecentProjectsMenu();
    const auto choose = [&](char key) {
        // The menu is popped up at a fixed point, the digit key picks the entry by its mnemonic,
        // and the wait lasts until the menu has closed.
        menu->popup(w.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, key);
        QTRY_VERIFY(!menu->isVisible());
    };

    // The window was shown and its lists' pane widened to its columns: that is no change of the
    // project, so no save question comes before the other project opens.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The short wait lets the pane widening after the window is shown take place before the entry
    // is chosen.
    QTest::qWait(100);
    choose('1');
    // No question at all: widening the pane is not a project change.
    QCOMPARE(env.ui.questions, std::vector<std::string>{});
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), second);
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("sbProject"))->text().endsWith(QStringLiteral("SECOND.PRJ")));
    QCOMPARE(w.Graph()->TestsList()->Rows(), 5);
    // The list then holds the opened project first and the missing file second, under mnemonic 2.
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[1]->text(), QStringLiteral("&2 ") + gone);

    choose('2');
    // The project in use does not change when the chosen entry's file is missing, and the entry is
    // removed from the list.
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), second);
    QVERIFY(!env.ui.messages.empty() && env.ui.messages.back().find("no longer there") != std::string::npos);
    QCOMPARE(env.session->RecentProjects().Entries(), std::vector<std::string>{second.toStdString()});
}

// Resting the pointer on a toolbar button shows what it does; on a title of the lobe list, what the
// column holds and its unit.
void MainWindowTest::toolbarButtonsAndListTitlesShowTooltips() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    const auto tipOver = [](QWidget* widget, const QPoint& pos) {
        // Any tip still shown is hidden first, so QToolTip::text reflects only this event.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
        QApplication::sendEvent(widget, &help);
        return QToolTip::text();
    };
    QVERIFY(!w.ToolBar()->actions().isEmpty());
    // Every toolbar button needs a non-empty tooltip, and the tip shown over the button is the
    // action's own.
    for (QAction* action : w.ToolBar()->actions()) {
        QWidget* button = w.ToolBar()->widgetForAction(action);
        QVERIFY(button);
        QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->text()));
        QCOMPARE(tipOver(button, button->rect().center()), action->toolTip());
    }
    GraphWindow* g = w.Graph();
    GridList* tests = g->TestsList();
    const QRect runout = tests->CellRect(0, g->TestsCol(GraphWindow::kTestRunout));
    // Title-row cells explain their column; the runout title names its unit in inches.
    QCOMPARE(tipOver(tests->viewport(), runout.center()), QStringLiteral("Base circle runout (in)"));
    const QRect value = tests->CellRect(0, g->TestsCol(GraphWindow::kTestValue));
    QVERIFY(tipOver(tests->viewport(), value.center()).startsWith(QStringLiteral("Value of the highlighted curve")));
    // A data row has no tooltip: the event is left to others.
    const QPoint row = tests->CellRect(1, g->TestsCol(GraphWindow::kTestRunout)).center();
    QHelpEvent help(QEvent::ToolTip, row, tests->viewport()->mapToGlobal(row));
    QApplication::sendEvent(tests->viewport(), &help);
    // A tooltip event over a data row is left unaccepted, so another widget may handle it.
    QVERIFY(!help.isAccepted());
    QToolTip::hideText();
}

namespace {

QPushButton* ButtonNamed(QWidget* parent, const QString& text) {
    // Compares the button's full text, mnemonic ampersands included, and returns the first match,
    // or nullptr if none matches.
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Any action of the window by its text (the inspection commands build their own menus).
QAction* AnyAction(QWidget& w, const QString& text) {
    // Searches every QAction below the window, not just the menu bar's, and returns the first
    // whose text matches, or nullptr.
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

void ClickRow(GraphWindow* g, int row) {
    GridList* tests = g->TestsList();
    // A plain click on the lobe cell highlights the row; a Ctrl-click there would move the
    // reference instead.
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->CellRect(row, g->TestsCol(GraphWindow::kTestLobe)).center());
}

const QString kNewKeyedLobe = QStringLiteral("&New Cam via Keyboard Data Entry");

}  // namespace

// Cancelling a new keyed lobe used to leave the highlight on the last lobe, so the next Ctrl+E
// edited a lobe the user had not picked.
void MainWindowTest::cancelledKeyboardEntryKeepsTheHighlight() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    GraphWindow* g = w.Graph();
    // Lobe 2 is highlighted by clicking, so the check after the cancel proves the highlight stayed
    // there.
    ClickRow(g, 2);
    QCOMPARE(g->TestsList()->Row(), 2);
    bool cancelled = false;
    // Runs inside the keyboard entry window's modal loop and presses its Cancel button; if another
    // dialog is on top, nothing is clicked and cancelled stays false.
    QTimer::singleShot(0, [&] {
        auto* entry = qobject_cast<KeyboardEntryWindow*>(QApplication::activeModalWidget());
        if (!entry) return;
        QTest::mouseClick(ButtonNamed(entry, QStringLiteral("Cancel")), Qt::LeftButton);
        cancelled = !entry->isVisible();
    });
    w.Action(kNewKeyedLobe)->trigger();
    QVERIFY(cancelled);
    Workspace& ws = env.session->Lobes();
    // Cancelling added no lobe, and both the list row and the workspace's highlight stay on 2.
    QCOMPARE(ws.Count(), 4);
    QCOMPARE(g->TestsList()->Row(), 2);
    QCOMPARE(ws.Highlighted(), 2);
    QString caption;
    // This timer catches the lobe editor that Ctrl+E opens, keeps its title and rejects it.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            d->reject();
        }
    });
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    // The editor's title ends with lobe 2's id string, so Ctrl+E edited the highlighted lobe.
    QVERIFY2(caption.endsWith(QString::fromStdString(CNo2LobeIDString(ws.Lobe(2).LobeNumber))), qPrintable(caption));
}

// Notes typed in "Details" of a new keyed lobe reach its file, as its rocker ratio and lash do.
void MainWindowTest::keyboardEntryDetailsKeepTheNotes() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    const QString path = env.dir.filePath(QStringLiteral("KEYED.LBF"));
    // Every file dialog answers with KEYED.LBF, so the new lobe is saved there without a dialog
    // being shown.
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
        return path.toStdString();
    });
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        auto* entry = qobject_cast<KeyboardEntryWindow*>(QApplication::activeModalWidget());
        if (!entry) return;
        // Queued before Details is clicked, because that click blocks in the details dialog; this
        // inner timer then types two note lines and presses OK in that dialog.
        QTimer::singleShot(0, [&] {
            auto* details = qobject_cast<LobeEditorDialog*>(QApplication::activeModalWidget());
            if (!details) return;
            auto* notes = details->findChild<QPlainTextEdit*>();
            notes->setFocus();
            QTest::keyClicks(notes, QStringLiteral("Regrind 1234"));
            QTest::keyClick(notes, Qt::Key_Return);
            QTest::keyClicks(notes, QStringLiteral("customer copy"));
            QTest::mouseClick(details->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(ButtonNamed(entry, QStringLiteral("Details")), Qt::LeftButton);
        // Rows 121 to 241 get a cos² bump: x runs from -1 to 1, so the lift is 0 at both ends and
        // 0.3 at row 181; row 151 gives x = -0.5 and 0.3 × 0.5 = 0.15.
        for (int r = 121; r <= 241; ++r) {
            const double x = (r - 181) / 60.0;
            entry->SetLift(r, 0.3 * std::pow(std::cos(x * M_PI / 2), 2));
        }
        QTest::mouseClick(ButtonNamed(entry, QStringLiteral("OK")), Qt::LeftButton);
        accepted = entry->result() == QDialog::Accepted;
    });
    w.Action(kNewKeyedLobe)->trigger();
    FileNameDialog::SetDialogOverride({});
    QVERIFY(accepted);
    Workspace& ws = env.session->Lobes();
    QCOMPARE(QString::fromStdString(ws.Lobe(ws.Count()).PathFile), path);
    // The new lobe is the last in the workspace; its notes keep the typed lines joined by CRLF.
    QVERIFY(QString::fromStdString(ws.Lobe(ws.Count()).Notes()).startsWith(QStringLiteral("Regrind 1234\r\ncustomer copy\r\n")));
    // A separate workspace reads the file again, so the notes must have been written to the file
    // as well as kept in memory.
    Workspace again;
    QCOMPARE(again.LoadLBFFile(path.toStdString(), 1, ws.Lobe(ws.Count()).LobeNumber), kLbfOk);
    QVERIFY(QString::fromStdString(again.Lobe(1).Notes()).startsWith(QStringLiteral("Regrind 1234\r\ncustomer copy")));
}

// The tolerance band, end view, batch statistics and certificate dialogs start in their own folders
// of the data root (not wherever the last dialog was), and a bare name gets the extension the
// matching open dialog lists.
void MainWindowTest::inspectionFileDialogsStartInTheirFoldersAndAddTheExtension() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    std::vector<std::pair<QString, QString>> shown;  // title, start
    QString answer;
    // Records each dialog's title and starting place; an empty answer returns nullopt, which
    // cancels that dialog.
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string& start) -> std::optional<std::string> {
        shown.emplace_back(QString::fromStdString(kind.Title), QString::fromStdString(start));
        if (answer.isEmpty()) return std::nullopt;
        return answer.toStdString();
    });
    const auto startedIn = [&](const QString& folder) {
        // Looks only at the most recent dialog, and fails when no dialog has opened yet.
        return !shown.empty() && shown.back().second.startsWith(env.root + folder);
    };

    // Tolerance band: Save with a bare name, then Load (cancelled).
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ToleranceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // A bare name without extension; the save adds .TOL, as the file check below shows.
        answer = env.root + QStringLiteral("Tolerances/SHOP");
        QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("&Save .TOL...")), Qt::LeftButton);
        // Cleared so that the Load dialog that follows is cancelled.
        answer.clear();
        QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("&Load .TOL...")), Qt::LeftButton);
        dialog->reject();
    });
    AnyAction(w, QStringLiteral("T&olerance Band..."))->trigger();
    QCOMPARE(shown.size(), std::size_t{2});
    QCOMPARE(shown[0].first, QStringLiteral("Save Tolerance Band"));
    // Both the Save and Load dialogs started in the tolerance folder.
    QVERIFY2(startedIn(QStringLiteral("Tolerances/")), qPrintable(shown.back().second));
    QVERIFY(shown[0].second.startsWith(env.root + QStringLiteral("Tolerances/")));
    QVERIFY(QFileInfo::exists(env.root + QStringLiteral("Tolerances/SHOP.TOL")));

    // End view of the highlighted camshaft: Save Picture.
    ClickRow(w.Graph(), 1);
    w.Action(QStringLiteral("&End View of Highlighted Camshaft"))->trigger();
    auto* endView = w.findChild<EndViewWindow*>();
    QVERIFY(endView);
    answer = env.root + QStringLiteral("End Views/front");
    QTest::mouseClick(endView->findChild<QPushButton*>(QStringLiteral("savePicture")), Qt::LeftButton);
    QVERIFY2(startedIn(QStringLiteral("End Views/")), qPrintable(shown.back().second));
    // The saved picture got .png and begins with the PNG file signature.
    QVERIFY(ReadAll(env.root + QStringLiteral("End Views/front.png")).startsWith("\x89PNG"));

    // Batch statistics: Export CSV.
    BatchStatsWindow* batch = w.OpenBatchStats({env.SampleFile()});
    answer = env.root + QStringLiteral("Statistics/batch");
    QTest::mouseClick(batch->findChild<QPushButton*>(QStringLiteral("exportCsv")), Qt::LeftButton);
    QVERIFY2(startedIn(QStringLiteral("Statistics/")), qPrintable(shown.back().second));
    QVERIFY(QFileInfo::exists(env.root + QStringLiteral("Statistics/batch.csv")));

    // Certificates: a folder, offered in the data root's certificates folder (cancelled here).
    answer.clear();
    AnyAction(w, QStringLiteral("&Print Inspection Certificates..."))->trigger();
    // The certificate dialog asks for a folder and starts exactly at the data root's certificate
    // folder.
    QCOMPARE(shown.back().second, env.root + QStringLiteral("Certificates/"));
    FileNameDialog::SetDialogOverride({});
}

// The user's pane sizes stay: after Options OK, after the window grows (as a maximised start does),
// and in the next start.
void MainWindowTest::splitterSizesSurviveOptionsOkAndARestart() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    // Resizing small and then large, with events processed in between, grows the window after it
    // is first laid out, as a maximised start does.
    const auto start = [&env]() -> MainWindow& {
        MainWindow& w = env.Start();
        w.resize(900, 600);
        QApplication::processEvents();
        w.resize(1500, 1050);
        QApplication::processEvents();
        return w;
    };
    // The tests list sits directly in the splitter that divides the two lists, and that splitter's
    // parent is the outer splitter.
    const auto listsSplitter = [](MainWindow& w) { return qobject_cast<QSplitter*>(w.Graph()->TestsList()->parentWidget()); };
    MainWindow& w = start();
    QSplitter* lists = listsSplitter(w);
    QVERIFY(lists);
    // The user drags the handle between the lists 60 pixels down.
    QSplitterHandle* handle = lists->handle(1);
    const QPoint grip = handle->rect().center();
    const QList<int> before = lists->sizes();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Positions are the handle's own, and the handle follows the mouse: two moves of 30.
    QTest::mouseMove(handle, grip + QPoint(0, 30));
    QTest::mouseMove(handle, grip + QPoint(0, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    const QList<int> dragged = lists->sizes();
    // The first pane grew by 60 pixels, give or take 2 for rounding.
    QVERIFY2(std::abs(dragged[0] - before[0] - 60) <= 2, qPrintable(QStringLiteral("%1 -> %2").arg(before[0]).arg(dragged[0])));
    // The window shrinks and grows back, then Options OK.
    w.resize(1100, 800);
    QApplication::processEvents();
    w.resize(1500, 1050);
    QApplication::processEvents();
    // A shrink and regrow of the window keep the dragged sizes.
    QCOMPARE(lists->sizes(), dragged);
    // Presses OK in whatever modal dialog the options command opens, so its OK handling runs over
    // the splitters.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            QTest::mouseClick(ButtonNamed(d, QStringLiteral("OK")), Qt::LeftButton);
    });
    w.Action(QStringLiteral("&Graph and Measuring Options"))->trigger();
    QApplication::processEvents();
    QCOMPARE(lists->sizes(), dragged);
    // The outer splitter's sizes are read before the close, so the restart can be compared with
    // them.
    const QList<int> outer = qobject_cast<QSplitter*>(lists->parentWidget())->sizes();
    w.close();
    // Resetting the window destroys it, so the next Start builds a new one that reads the stored
    // sizes.
    env.window.reset();

    MainWindow& again = start();
    QSplitter* listsAgain = listsSplitter(again);
    const QList<int> restarted = listsAgain->sizes();
    // After the restart both list panes are within 2 pixels of the dragged sizes.
    QVERIFY2(std::abs(restarted[0] - dragged[0]) <= 2 && std::abs(restarted[1] - dragged[1]) <= 2,
             qPrintable(QStringLiteral("%1/%2 after the restart, %3/%4 before")
                            .arg(restarted[0]).arg(restarted[1]).arg(dragged[0]).arg(dragged[1])));
    const QList<int> outerAgain = qobject_cast<QSplitter*>(listsAgain->parentWidget())->sizes();
    QVERIFY(std::abs(outerAgain[0] - outer[0]) <= 2);
}

// The Edit menu's command says what it does; its mnemonic reaches it and the mode is kept under the
// settings key it always had.
void MainWindowTest::restrictedModeIsCalledSoInTheEditMenu() {
    Environment env;
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    QAction* mode = w.Action(QStringLiteral("&Restricted Mode"));
    QVERIFY(mode);
    QMenu* edit = nullptr;
    for (QAction* a : w.menuBar()->actions())
        if (a->text() == QStringLiteral("&Edit")) edit = a->menu();
    // The mode command must sit in the Edit menu itself, not elsewhere.
    QVERIFY(edit && edit->actions().contains(mode));
    // No Edit menu entry may contain "Rure".
    for (QAction* a : edit->actions()) QVERIFY2(!a->text().contains(QStringLiteral("Rure")), qPrintable(a->text()));
    edit->popup(w.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    // R is the command's mnemonic in the open Edit menu, and pressing it turns restricted mode on.
    QTest::keyClick(edit, Qt::Key_R);
    QVERIFY(w.RestrictedMode());
    QVERIFY(mode->isChecked());
    w.close();
    // Restricted mode is stored as Mode 1 at close, the same key the menu-rules case reads.
    QCOMPARE(ReadRegistryLong(*env.store, "Mode", 0), 1);
}

// "Search For Help On..." searches: the words typed go through the manual's text and the topics
// that hold them are listed; choosing one shows it.
void MainWindowTest::helpSearchListsTheTopicsThatMentionTheWords() {
    Environment env;
    MainWindow& w = env.Start();
    QApplication::setActiveWindow(&w);
    w.Action(QStringLiteral("&Search For Help On..."))->trigger();
    auto* help = w.findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QApplication::setActiveWindow(help);
    // The search box has focus when the help window opens, so typing goes straight into it.
    QCOMPARE(help->focusWidget(), help->SearchBox());
    QTest::keyClicks(help->SearchBox(), QStringLiteral("tolerance file"));
    QTest::keyClick(help->SearchBox(), Qt::Key_Return);
    QListWidget* results = help->Results();
    QVERIFY(results->isVisible());
    QStringList anchors;
    // Each result carries its topic's anchor as user-role data, so the checks below use anchors,
    // not the shown text.
    for (int i = 0; i < results->count(); ++i) anchors << results->item(i)->data(Qt::UserRole).toString();
    QVERIFY2(anchors.contains(QStringLiteral("tol-file")), qPrintable(anchors.join(QLatin1Char(' '))));
    QVERIFY(!anchors.contains(QStringLiteral("topic-29")));  // keyboard entry says nothing of tolerances
    const int row = static_cast<int>(anchors.indexOf(QStringLiteral("tol-file")));
    // The browser is scrolled to the top first, so a positive value afterwards proves that
    // choosing the result moved it.
    help->Browser()->verticalScrollBar()->setValue(0);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(row)).center());
    QVERIFY(help->Browser()->verticalScrollBar()->value() > 0);
    // Words no topic holds: one line that says so.
    help->SearchBox()->selectAll();
    QTest::keyClicks(help->SearchBox(), QStringLiteral("zebra"));
    QTest::keyClick(help->SearchBox(), Qt::Key_Return);
    QCOMPARE(results->count(), 1);
    QVERIFY(results->item(0)->text().contains(QStringLiteral("zebra")));
    // The single line that says no topic holds the word has no item flags, so it cannot be
    // selected or chosen.
    QCOMPARE(results->item(0)->flags(), Qt::NoItemFlags);
}

// QTEST_MAIN builds the application object and runs every private slot of the class.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
