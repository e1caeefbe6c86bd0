// The report windows and the dialogs of the main window on the offscreen platform: reports shown,
// printed to PDF and saved; the graph and measuring options; the report setup; help and about.

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QCheckBox>
#include <QButtonGroup>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/frame/about_box.h"
#include "app/frame/file_name_dialog.h"
#include "app/frame/options_dialog.h"
#include "app/graph/graph_window.h"
#include "app/lobes/advance_dialog.h"
#include "app/lobes/convert_files_dialog.h"
#include "app/lobes/curve_editor.h"
#include "app/lobes/early_export_dialog.h"
#include "app/lobes/base_circle_box.h"
#include "app/lobes/keyboard_entry_window.h"
#include "app/lobes/lobe_editor_dialog.h"
#include "app/lobes/lobe_picker.h"
#include "app/lobes/lobe_save_as_picker.h"
#include "app/lobes/mate_dialog.h"
#include "app/lobes/open_lobes_dialog.h"
#include "app/reports/comments_dialog.h"
#include "app/reports/report_setup_dialog.h"
#include "app/reports/report_window.h"
#include "controls/grid_list.h"
#include "gui_test_environment.h"
#include "lobe/curve_grid.h"
#include "reports/report_lists.h"
#include "reports/report_setup.h"
#include "support/comma_locale.h"
#include "util/numbers.h"
#include "convert/text_export.h"
#include "entry/keyboard_entry_session.h"
#include "gui_test_environment.h"
#include "lobe/cam_lobe.h"
#include "program/workspace_reports.h"
#include "reports/report_lists.h"
#include "reports/report_setup.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "util/numbers.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

namespace {

// Starts the program on the test project (four lobes, three tagged, lobe 2 the reference).
MainWindow& StartWithProject(Environment& env) {
    // The path of the written project is stored under ProjectFile in the settings store before
    // Start, so the program starts on that project.
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    return env.Start();
}

int PdfPageCount(const QString& path) {
    const QByteArray pdf = ReadAll(path);
    // Counts page objects by matching "/Type /Page" followed by anything but 's'. This leaves out
    // the "/Type /Pages" tree node, so each match is one page.
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The test project with a fifth lobe (I3 of the sample file) opened after it.
MainWindow& StartWithFiveLobes(Environment& env) {
    MainWindow& w = StartWithProject(env);
    // A nonzero return means the file did not load. The window then keeps four lobes, and the
    // callers' count checks fail.
    if (env.session->Lobes().LoadLBFFile(env.SampleFile().toStdString(), 1, 3) != 0) return w;
    // The tests list is rebound so that the graph's list shows the fifth lobe, which was loaded
    // behind its back.
    w.Graph()->ReBindlstTests();
    return w;
}

// Presses the default button of the next modal dialog, after typing `text` into its text box.
void AnswerCommentsDialog(const QString& text) {
    // A zero-delay timer runs once the event loop turns, which happens inside the modal dialog's
    // own loop. It must therefore be armed before the call that opens the dialog. If the active
    // modal widget is not a comments dialog, the lambda does nothing.
    QTimer::singleShot(0, [text] {
        auto* dialog = qobject_cast<CommentsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->TextBox()->setPlainText(text);
        dialog->accept();
    });
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in inch display, which the expected texts such as "33.000" assume; a test
    // that switches to metric cannot leak into the next.
    void init() { SetMetricDisplay(false); }
    // Clears any fake file dialog after each test, so one test's answers never reach another test.
    void cleanup() { FileNameDialog::SetDialogOverride({}); }
    void reportCommandsOpenReportWindows();
    void refusedReportOpensNoWindow();
    void reportPrintedToPdfHasItsPagesAndComment();
    void saveReportAsksBeforeOverwriting();
    void optionsClampSwitchUnitsAndValidate();
    void optionsInRestrictedMode();
    void enterInAnOptionsOrReportSetupBoxMovesOn();
    void enterWalksEveryHeightBoxAndCtrlEnterAccepts();
    void reportSetupHeightsSpacingAndLists();
    void reportSetupInsertAndDeleteAnalysisLines();
    void reportSetupInRestrictedMode();
    void helpAndAbout();
    void closeLobesTwoAndFourOfFive();
    void reorderFourToOneWithMates();
    void openCloseReportFromThePicker();
    void mateLettersRefusedAndApplied();
    void curveEditorChecksAndStoresTheScale();
    void s96ExportFromThePicker();
    void saveAsPickerCopiesChosenLobes();
    void openLobesFromAFolder();
    void advanceRetardMovesTheShaft();
    void retardIsAChoiceWithAnAmount();
    void advanceRetardRefusesAFileStillBeingMeasured();
    void lobeEditorCancelAndHeelToNose();
    void earlyVersionExport();
    void openSpintronColumns();
    void numbersUnderACommaLocale();
    void convertDoctorDoctorWithOverwriteNoAndYes();
    void keyboardEntryOfANewLobe();
    void newKeyedLobeAsksForItsBaseCircle();
    void keyboardEntryEscapeAsksWhenTheTableChanged();
    void loadMeasurementSetup();
    void saveGraphThroughTheFileNameDialog();
};

void DialogsTest::reportCommandsOpenReportWindows() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // Actions are looked up by their exact menu text, trailing space included.
    w.Action(QStringLiteral("&Cam Lift by Lobe "))->trigger();
    ReportWindow* report = w.ActiveReport();
    QVERIFY(report);
    QCOMPARE(w.Mdi()->currentSubWindow()->windowTitle(), QStringLiteral("Cam Lift by Lobe Report"));
    QVERIFY(report->Text().contains(QStringLiteral("RIDGELINE Cam Lift Report")));
    QCOMPARE(report->TextBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The columns line up only when every character of the report advances by the same width, on
    // screen and on paper; a font's fixed-pitch flag does not say that.
    for (const QFont& font : {report->TextBox()->font(), ReportWindow::PrinterFont()}) {
        const QFontMetricsF metrics(font);
        // The space's advance is the reference width. The check below compares every other
        // character with it exactly, not within a tolerance.
        const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
        QVERIFY(width > 0);
        QSet<QChar> seen;
        // Each distinct character is checked once. Newlines are skipped, since they are not drawn
        // with an advance.
        for (const QChar c : report->Text()) {
            if (c == QLatin1Char('\n') || seen.contains(c)) continue;
            seen.insert(c);
            QVERIFY2(metrics.horizontalAdvance(c) == width,
                     qPrintable(QStringLiteral("'%1' in %2").arg(c).arg(QFontInfo(font).family())));
        }
    }
    // Rule 7 and rule 2: a report window saves reports and prints.
    QCOMPARE(w.Action(QStringLiteral("&Save Report"))->text(), QStringLiteral("&Save Report"));
    QVERIFY(w.Action(QStringLiteral("&Save Report"))->isEnabled());
    QVERIFY(w.Action(QStringLiteral("&Print"))->isEnabled());
    // F9 with a report window active beeps and leaves the lists.
    const int beeps = env.ui.beeps;
    // Called directly, as the F9 key would be, while the report window is the active one.
    w.HideShowLists();
    QCOMPARE(env.ui.beeps, beeps + 1);
    // ListsLocation stays 0, which shows the lists were not moved while a report was active.
    QCOMPARE(env.session->Settings().Window.ListsLocation, std::int16_t{0});

    // The cam card is of the highlighted lobe; several report windows stay open side by side.
    w.Graph()->TestsList()->SetRow(2);
    ReportWindow* card = w.ShowOneLobeReport(kReportCamCard);
    QVERIFY(card);
    QCOMPARE(card->Request().LobeNo, 2);
    QVERIFY(card->Text().contains(QStringLiteral("Cam Card Report")));
    // Three windows: the graph, the lift report and the cam card. Opening the card did not replace
    // the first report.
    QCOMPARE(w.Mdi()->subWindowList().size(), 3);
    // Back on the graph the save command is "&Save Graph" again.
    w.Mdi()->setActiveSubWindow(w.Mdi()->subWindowList().first());
    QCOMPARE(w.Action(QStringLiteral("&Save Report"))->text(), QStringLiteral("&Save Graph"));
    // The custom submenus carry the definitions' titles and run them.
    QMenu* custom = nullptr;
    // The menus are found by their texts; if a title changes, custom stays null and the QVERIFY
    // below fails.
    for (QAction* a : w.menuBar()->actions()) {
        if (a->text() != QStringLiteral("&Report")) continue;
        for (QAction* sub : a->menu()->actions()) {
            if (sub->text() == QStringLiteral("C&ustom Reports")) custom = sub->menu();
        }
    }
    QVERIFY(custom);
    // The expected caption is built with the same function and the first definition's title, so
    // the check does not depend on the caption's format.
    const std::string caption = ReportMenuCaption(0, env.session->Settings().Reports.CustomDefs[0].Title);
    QCOMPARE(custom->actions().at(0)->text(), QString::fromStdString(caption));
    custom->actions().at(0)->trigger();
    QVERIFY(w.ActiveReport());
    QCOMPARE(w.ActiveReport()->Request().ReportNo, kReportCustomFirst);
}

void DialogsTest::refusedReportOpensNoWindow() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // Rows run from 1 to Count(); every lobe is untagged so that the deviation report has nothing
    // to list.
    for (int r = 1; r <= env.session->Lobes().Count(); ++r) env.session->Lobes().Row(r).Tagged = false;
    const int windows = static_cast<int>(w.Mdi()->subWindowList().size());
    QVERIFY(!w.ShowReport({kReportDeviation}));
    // A refused report must not leave an empty window behind: the number of windows is the same as
    // before.
    QCOMPARE(static_cast<int>(w.Mdi()->subWindowList().size()), windows);
    QVERIFY(!env.ui.messages.empty());
    QVERIFY(env.ui.messages.back().find("No Lobes Tagged!") != std::string::npos);
    // One-lobe reports need a highlighted lobe.
    w.Graph()->TestsList()->SetRow(0);
    const int beeps = env.ui.beeps;
    QVERIFY(!w.ShowOneLobeReport(kReportCamCard));
    QCOMPARE(env.ui.beeps, beeps + 1);
}

void DialogsTest::reportPrintedToPdfHasItsPagesAndComment() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportWindow* report = w.ShowReport({kReportCamByLobe});
    QVERIFY(report);
    // With comments switched on, Printout asks for the comment through the comments dialog, which
    // AnswerCommentsDialog answers.
    env.session->Settings().Reports.ReportComments = true;
    const QString pdfPath = env.dir.filePath(QStringLiteral("report.pdf"));
    int expectedPages = 0;
    {
        // Closing this block destroys the writer, so the PDF is finished before PdfPageCount reads
        // it.
        QPdfWriter pdf(pdfPath);
        // A small A6 page at 300 dpi keeps the lines per page low, so that the report runs onto
        // more than one page.
        pdf.setPageSize(QPageSize(QPageSize::A6));
        pdf.setResolution(300);
        // The pages the core lays out for this page size, comment included.
        ReportTarget target;
        target.device = OutDevice::Printer;
        target.page = ReportWindow::GeometryOf(pdf, ReportWindow::PrinterFont());
        target.comment = "checked by the night shift";
        QVERIFY(target.page.Lines > 20 && target.page.Columns > 40);
        // The expected count comes from the core's own layout for the same geometry and comment,
        // independent of the window's printout.
        expectedPages = static_cast<int>(RunReport(*env.session, {kReportCamByLobe}, target).Pages.size());
        AnswerCommentsDialog(QStringLiteral("checked by the night shift"));
        QVERIFY(report->Printout(pdf));
    }
    // At least two pages, so that the comparison covers page breaks and not just a single page.
    QVERIFY(expectedPages >= 2);
    QCOMPARE(PdfPageCount(pdfPath), expectedPages);
    QCOMPARE(env.session->Settings().Reports.ReportComment, std::string("checked by the night shift"));

    // Cancel in the comments dialog prints nothing.
    QTimer::singleShot(0, [] {
        if (auto* d = QApplication::activeModalWidget()) static_cast<QDialog*>(d)->reject();
    });
    QPdfWriter again(env.dir.filePath(QStringLiteral("again.pdf")));
    QVERIFY(!report->Printout(again));
}

void DialogsTest::saveReportAsksBeforeOverwriting() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportWindow* report = w.ShowReport({kReportCamByLobe});
    QVERIFY(report);
    const QString path = env.dir.filePath(QStringLiteral("lift.txt"));
    // An existing file at the chosen path makes saving ask whether to overwrite it.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();
    int shown = 0;
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string&) -> std::optional<std::string> {
        ++shown;
        // Any other dialog title gets no path, which acts as cancel. Only the report file dialog
        // is answered.
        if (kind.Title != "Designate a file for the report") return std::nullopt;
        return path.toStdString();
    });
    // The queued answers are taken in order: No to the first overwrite question, then Yes to the
    // second.
    env.ui.answers = {Answer::No, Answer::Yes};
    w.SaveCommand();
    QCOMPARE(shown, 2);  // No showed the dialog again
    QCOMPARE(env.ui.questions.size(), std::size_t{2});
    ReportTarget file;
    file.device = OutDevice::File;
    // The saved text must equal what the core writes for the file device, not what is shown on
    // screen.
    const std::string expected = RunReport(*env.session, {kReportCamByLobe}, file).Text;
    QCOMPARE(ReadAll(path).toStdString(), expected);
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.ReportFile), path);

    // A file that cannot be written: a beep and the warning.
    const int beeps = env.ui.beeps;
    // A path in a folder that does not exist cannot be opened, so the save fails with a beep and
    // the warning.
    QVERIFY(!report->SaveToFile(env.dir.filePath(QStringLiteral("no/such/folder/r.txt"))));
    QCOMPARE(env.ui.beeps, beeps + 1);
    QCOMPARE(env.ui.messages.back(), std::string("WARNING:  An error occured while writing the file"));
}

void DialogsTest::optionsClampSwitchUnitsAndValidate() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    {
        OptionsDialog dialog(*env.session, w.Graph(), false, &w);
        QLineEdit* liftTop = dialog.Box(OptionBox::LiftTop);
        const int beeps = env.ui.beeps;
        // 50 is above the highest lift top, so leaving the box clamps it to 33.000 and beeps.
        liftTop->setText(QStringLiteral("50"));
        emit liftTop->editingFinished();
        QCOMPARE(liftTop->text().trimmed(), QStringLiteral("33.000"));
        QCOMPARE(env.ui.beeps, beeps + 1);
        // 0 is below the least threshold, so the box is raised to 1, without a beep check.
        dialog.GridThresholdBox()->setText(QStringLiteral("0"));
        emit dialog.GridThresholdBox()->editingFinished();
        QCOMPARE(dialog.GridThresholdBox()->text(), QStringLiteral("1"));
        // Units switch on screen: every box rewritten, and back again unchanged.
        const QString velBefore = dialog.Box(OptionBox::VelTop)->text();
        dialog.MetricButton()->setChecked(true);
        // 33 inches times 25.4 gives 838.20 mm; switching back must give 33.000 again, with
        // nothing lost to rounding.
        QCOMPARE(liftTop->text().trimmed(), QStringLiteral("838.20"));
        dialog.InchButton()->setChecked(true);
        QCOMPARE(liftTop->text().trimmed(), QStringLiteral("33.000"));
        QCOMPARE(dialog.Box(OptionBox::VelTop)->text(), velBefore);
        // Bottom equal to top is refused on its page.
        dialog.Box(OptionBox::RCrvBottom)->setText(dialog.Box(OptionBox::RCrvTop)->text());
        QVERIFY(!dialog.Confirm());
        QCOMPARE(dialog.Tabs()->currentIndex(), 1);
        QCOMPARE(dialog.ScaleWarning(1)->text(), QStringLiteral("TOP MUST BE MORE THAN BOTTOM"));
        QVERIFY(dialog.result() != QDialog::Accepted);
    }
    {
        // In mm a lift top of 25.4 is stored as 1 inch, and the program's units follow.
        OptionsDialog dialog(*env.session, w.Graph(), false, &w);
        dialog.MetricButton()->setChecked(true);
        // In metric display 25.4 mm is stored as 1.0 inch. Confirming also makes the program's
        // units metric.
        dialog.Box(OptionBox::LiftTop)->setText(QStringLiteral("25.4"));
        QVERIFY(dialog.Confirm());
        QCOMPARE(env.session->Settings().Graph.LiftScaleTop, 1.0f);
        QVERIFY(env.session->Settings().Measuring.UseMM);
        QVERIFY(IsMetricDisplay());
    }
    {
        // "Custom from Max Lift" needs three distances above 0.
        OptionsDialog dialog(*env.session, w.Graph(), false, &w);
        // Choosing this method enables the distance boxes, Distance3 among them. A zero in one of
        // them is then refused on Confirm.
        dialog.CenterlineMethod()->setCurrentIndex(kCustomFromMaxLift);
        QVERIFY(dialog.Box(OptionBox::Distance3)->isEnabled());
        dialog.Box(OptionBox::Distance2)->setText(QStringLiteral("0"));
        const std::size_t messages = env.ui.messages.size();
        QVERIFY(!dialog.Confirm());
        QCOMPARE(env.ui.messages.size(), messages + 1);
        QCOMPARE(env.ui.messages.back(), std::string("Custom C/L distances must be > 0"));
        // The refusal switches to the tab that holds the bad box, which is the Measuring tab.
        QCOMPARE(dialog.Tabs()->tabText(dialog.Tabs()->currentIndex()), QStringLiteral("Measuring"));
        dialog.CenterlineMethod()->setCurrentIndex(0);
        QVERIFY(!dialog.Box(OptionBox::Distance1)->isEnabled());
        // The sensor list names the serial ports "COM 1".."COM 32" after "USB".
        QCOMPARE(dialog.SensorList()->count(), 33);
        QVERIFY(dialog.SensorList()->itemText(32).startsWith(QStringLiteral("COM 32")));
    }
}

void DialogsTest::optionsInRestrictedMode() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // A value differing from the dialog's start is set first; after Confirm in restricted mode it
    // must still be 2.
    env.session->Settings().Measuring.AfterMeasuring = 2;
    // The third argument true opens the dialog in restricted mode, which hides the Measuring and
    // loopback pages.
    OptionsDialog dialog(*env.session, w.Graph(), true, &w);
    QStringList tabs;
    for (int i = 0; i < dialog.Tabs()->count(); ++i) tabs << dialog.Tabs()->tabText(i);
    QVERIFY(!tabs.contains(QStringLiteral("Measuring")));
    QVERIFY(!tabs.contains(QStringLiteral("Loopback Test")));
    QVERIFY(!dialog.CenterlineMethod()->isEnabled());
    QVERIFY(dialog.Confirm());
    QCOMPARE(env.session->Settings().Measuring.AfterMeasuring, std::int16_t{2});  // not stored
}

// Enter stores the box, moves to the next one and leaves the dialog open; real key presses.
void DialogsTest::enterInAnOptionsOrReportSetupBoxMovesOn() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // True when the dialog stayed open and the focus moved to another of its widgets.
    const auto typeAndEnter = [](QDialog& dialog, QLineEdit* box, const QString& text, Qt::Key enter) {
        // The dialog is shown and made active so that the real key events from QTest reach the
        // box.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto* tabs = dialog.findChild<QTabWidget*>();
        // The box's tab is made current first, because a widget on a hidden page cannot take the
        // focus.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box)) tabs->setCurrentIndex(i);
        box->setFocus();
        // If the focus did not land on the box, the key presses would go elsewhere, so the lambda
        // reports failure at once.
        if (QApplication::focusWidget() != box) return false;
        // Selecting all makes the typed text replace the box's contents instead of being added to
        // them.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, enter);
        QWidget* focus = QApplication::focusWidget();
        // Still visible and Rejected means Enter did not accept the dialog. The focus must have
        // left the box but stayed inside the dialog.
        return dialog.isVisible() && dialog.result() == QDialog::Rejected && focus != box &&
               dialog.isAncestorOf(focus);
    };
    // The stored lift top is kept, to show later that Enter changed nothing in the settings.
    const float liftTop = env.session->Settings().Graph.LiftScaleTop;
    {
        OptionsDialog dialog(*env.session, w.Graph(), false, &w);
        QLineEdit* box = dialog.Box(OptionBox::LiftTop);
        QVERIFY(typeAndEnter(dialog, box, QStringLiteral("50"), Qt::Key_Return));
        // The clamp to 33.000 happens when the focus leaves the box, so Enter alone triggers it.
        QCOMPARE(box->text().trimmed(), QStringLiteral("33.000"));  // converted when left
        // Key_Enter is the keypad key; it must act like Return.
        QVERIFY(typeAndEnter(dialog, dialog.Box(OptionBox::VelTop), QStringLiteral("0.02"), Qt::Key_Enter));
        dialog.reject();
    }
    QCOMPARE(env.session->Settings().Graph.LiftScaleTop, liftTop);  // nothing was stored by Enter
    {
        ReportSetupDialog dialog(*env.session, false, &w);
        QLineEdit* height = dialog.HeightBox(5);
        // Text that is no number is read as zero and shown with five decimals.
        QVERIFY(typeAndEnter(dialog, height, QStringLiteral("abc"), Qt::Key_Return));
        QCOMPARE(height->text().trimmed(), QStringLiteral("0.00000"));
        QVERIFY(typeAndEnter(dialog, dialog.OpenCloseSpacing(), QStringLiteral("2"), Qt::Key_Enter));
        dialog.reject();
    }
}

// Enter in a height box of Report Setup goes to the very next height box (it used to skip one),
// and Ctrl+Enter accepts the dialog with what was typed last.
void DialogsTest::enterWalksEveryHeightBoxAndCtrlEnterAccepts() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportSetupDialog dialog(*env.session, false, &w);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Waits until the dialog is really active; before that, key clicks may not reach the focused
    // box.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Tabs()->setCurrentIndex(ReportSetupDialog::kByLobe);
    dialog.HeightBox(1)->setFocus();
    // From slot 1 to 5 each Return must move the focus to exactly the next slot, never one
    // further; the dialog must stay open at each step.
    for (int slot = 1; slot < 6; ++slot) {
        QCOMPARE(QApplication::focusWidget(), dialog.HeightBox(slot));
        QTest::keyClick(dialog.HeightBox(slot), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
    }
    QLineEdit* box = dialog.HeightBox(6);
    QCOMPARE(QApplication::focusWidget(), box);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0.321"));
    // Return with Ctrl accepts the dialog, and the 0.321 just typed must be stored for slot 6.
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(std::abs(env.session->Settings().Reports.CheckHeights[6] - 0.321f) < 1e-6f);
}

void DialogsTest::reportSetupHeightsSpacingAndLists() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportSetupDialog dialog(*env.session, false, &w);
    QLineEdit* height = dialog.HeightBox(5);
    height->setText(QStringLiteral("abc"));
    emit height->editingFinished();
    QCOMPARE(height->text().trimmed(), QStringLiteral("0.00000"));
    QLineEdit* spacing = dialog.OpenCloseSpacing();
    const int beeps = env.ui.beeps;
    spacing->setText(QStringLiteral("200"));
    emit spacing->editingFinished();
    // 200 is above the highest spacing, so it is clamped to 180 with one beep.
    QCOMPARE(spacing->text().trimmed(), QStringLiteral("180"));
    QCOMPARE(env.ui.beeps, beeps + 1);
    // A custom column set to "Variance" is stored as 103 and shown so again.
    dialog.Tabs()->setCurrentIndex(ReportSetupDialog::kCustom);
    // Finds the combo index of the variance item, or -1 if the list has none.
    const int variance = ListPosition(CustomContentList(), kCustomVariance, -1);
    dialog.CustomColumn(2)->setCurrentIndex(variance);
    dialog.accept();
    const ReportSettings& stored = env.session->Settings().Reports;
    // The column is stored as the list's code, 103, not as its position in the combo box.
    QCOMPARE(stored.CustomDefs[0].CustomColumns[2], std::int16_t{103});
    QCOMPARE(stored.CheckHeights[5], 0.0f);
    QCOMPARE(stored.OpenCloseStep, 180.0f);
    ReportSetupDialog again(*env.session, false, &w);
    QCOMPARE(again.CustomColumn(2)->currentText(), QStringLiteral("Variance"));
    // A retitled definition shows in the report menu after OK.
    env.session->Settings().Reports.AnalysisDefs[8].Title = "Ninth";
    // Accepts Report Setup from inside its own modal loop, which ShowReportSetup starts.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<ReportSetupDialog*>(QApplication::activeModalWidget())) d->accept();
    });
    w.ShowReportSetup();
    QAction* ninth = nullptr;
    for (QAction* a : w.menuBar()->actions()) {
        if (a->text() != QStringLiteral("&Report")) continue;
        for (QAction* sub : a->menu()->actions()) {
            // The ninth analysis action, index 8, is the one whose definition was retitled.
            if (sub->text() == QStringLiteral("&Analysis Reports")) ninth = sub->menu()->actions().at(8);
        }
    }
    QVERIFY(ninth);
    // The caption carries the menu letter for index 8 and the new title.
    QCOMPARE(ninth->text(), QStringLiteral("&I:    Ninth"));
}

void DialogsTest::reportSetupInsertAndDeleteAnalysisLines() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportSetupDialog dialog(*env.session, false, &w);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Tabs()->setCurrentIndex(ReportSetupDialog::kAnalysis);
    QVERIFY(dialog.InsertButton()->isVisible());
    const AnalysisReportDef before = env.session->Settings().Reports.AnalysisDefs[0];
    QVERIFY(before.Lines[3] != 0);
    const QString line4 = dialog.AnalysisContents(4)->currentText();
    dialog.AnalysisContents(3)->setFocus();
    QApplication::processEvents();
    QVERIFY(dialog.DeleteButton()->isEnabled());
    dialog.DeleteAtChoice();
    QCOMPARE(dialog.AnalysisContents(3)->currentText(), line4);
    QCOMPARE(dialog.AnalysisContents(20)->currentIndex(), 0);
    QCOMPARE(dialog.focusWidget(), dialog.AnalysisContents(3));
    // Insert opens line 3 again: empty contents and lift, the rest one line down.
    dialog.InsertAtChoice();
    QCOMPARE(dialog.AnalysisContents(3)->currentIndex(), 0);
    QVERIFY(dialog.AnalysisLift(3)->text().isEmpty());
    QCOMPARE(dialog.AnalysisContents(4)->currentText(), line4);
    dialog.accept();
    const AnalysisReportDef& after = env.session->Settings().Reports.AnalysisDefs[0];
    QCOMPARE(after.Lines[2], 0);
    QCOMPARE(after.Lines[3], before.Lines[3]);
    // Without a chosen line both beep.
    ReportSetupDialog fresh(*env.session, false, &w);
    const int beeps = env.ui.beeps;
    // A fresh dialog has no chosen line, so insert and delete each beep, two beeps in all.
    fresh.InsertAtChoice();
    fresh.DeleteAtChoice();
    QCOMPARE(env.ui.beeps, beeps + 2);
}

void DialogsTest::reportSetupInRestrictedMode() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    ReportSetupDialog dialog(*env.session, true, &w);
    // Restricted mode leaves three tabs, the last being the cam card report.
    QCOMPARE(dialog.Tabs()->count(), 3);
    QCOMPARE(dialog.Tabs()->tabText(2), QStringLiteral("Cam Card Report"));
    // Height box 20 must be hidden, whether by its own flag or through a hidden parent.
    QVERIFY(dialog.HeightBox(20)->isHidden() || !dialog.HeightBox(20)->isVisibleTo(&dialog));
}

void DialogsTest::helpAndAbout() {
    // The help URL for a topic is a local file with the fragment "topic-" and the topic number.
    const QUrl url = MainWindow::HelpUrl(24);
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.fragment(), QStringLiteral("topic-24"));
    const QByteArray manual = ReadAll(url.toLocalFile());
    for (int topic : {0, 1, 2, 9, 24, 26, 27, 29}) {
        // Each listed topic must have its anchor in the manual; the failure message names the
        // topic number.
        QVERIFY2(manual.contains(QStringLiteral("id=\"topic-%1\"").arg(topic).toLatin1()), qPrintable(QString::number(topic)));
    }
    AboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Ridgeline"));
    auto* version = about.findChild<QLabel*>(QStringLiteral("lblVersion"));
    QVERIFY(version && version->text().startsWith(QStringLiteral("version ")));
}

void DialogsTest::closeLobesTwoAndFourOfFive() {
    Environment env;
    MainWindow& w = StartWithFiveLobes(env);
    Workspace& ws = env.session->Lobes();
    QCOMPARE(ws.Count(), 5);
    // The comma operator pairs lobes 1 and 5 as mates in one statement.
    ws.Lobe(1).Mate = 5, ws.Lobe(5).Mate = 1;
    // The reference is set to lobe 4, which is about to be closed, so the reference must fall
    // back.
    w.Graph()->SetRefLobe(4);
    std::vector<int> kept;
    // The lobe numbers of rows 1, 3 and 5, which are to remain, in their order.
    for (int r : {1, 3, 5}) kept.push_back(ws.Lobe(r).LobeNumber);
    LobePicker picker(*env.session, w.Graph(), LobePicker::kClose, &w);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Close (Unload) Lobes"));
    QCOMPARE(picker.OkButton()->text(), QStringLiteral("REMOVE LOBES"));
    // Six rows: one row above the five lobes, which holds no lobe.
    QCOMPARE(picker.List()->Rows(), 6);
    QVERIFY(!picker.List()->RowTagged(1));  // the picker starts with nothing chosen
    picker.TagRow(2, true);
    picker.TagRow(4, true);
    picker.accept();
    // Closing rows 2 and 4 leaves three lobes, in the order of the old rows 1, 3 and 5.
    QCOMPARE(ws.Count(), 3);
    for (int r = 1; r <= 3; ++r) QCOMPARE(ws.Lobe(r).LobeNumber, kept[static_cast<std::size_t>(r - 1)]);
    // With the reference closed, the reference becomes lobe 1.
    QCOMPARE(ws.Reference(), 1);
    // The old row 5 is now row 3, so the pair 1 and 5 is renumbered as 1 and 3.
    QCOMPARE(ws.Lobe(1).Mate, std::int16_t{3});
    QCOMPARE(ws.Lobe(3).Mate, std::int16_t{1});
    // Four rows in the graph's list: the three lobes and the row above them.
    QCOMPARE(w.Graph()->TestsList()->Rows(), 4);
    QVERIFY(w.Graph()->TestsList()->RowMarked(1));

    // Cancel leaves the workspace as it was.
    LobePicker cancelled(*env.session, w.Graph(), LobePicker::kClose, &w);
    cancelled.TagRow(1, true);
    cancelled.reject();
    QCOMPARE(ws.Count(), 3);
}

void DialogsTest::reorderFourToOneWithMates() {
    Environment env;
    MainWindow& w = StartWithFiveLobes(env);
    Workspace& ws = env.session->Lobes();
    // Rows 1 and 2 are mates, to show that mate numbers follow rows that move.
    ws.Lobe(1).Mate = 2, ws.Lobe(2).Mate = 1;
    // TestsCol maps the lobe column to its index in the list, so the cell texts can be compared.
    const int lobeCol = w.Graph()->TestsCol(GraphWindow::kTestLobe);
    const QString row4 = w.Graph()->TestsList()->CellText(4, lobeCol);
    const std::int16_t number4 = ws.Lobe(4).LobeNumber;
    LobePicker picker(*env.session, w.Graph(), LobePicker::kReorder, &w);
    QCOMPARE(picker.Instruction()->text(), QStringLiteral("SELECT LOBE TO MOVE"));
    // The first tag picks the lobe to move and switches the picker to choosing a target.
    picker.TagRow(4, true);
    QCOMPARE(picker.CurrentMode(), LobePicker::kReorderTarget);
    QCOMPARE(picker.Instruction()->text(), QStringLiteral("SELECT NEW LOCATION FOR LOBE"));
    // The second tag, row 1, is the new place; the picker goes back to picking a lobe to move.
    picker.TagRow(1, true);
    QCOMPARE(picker.CurrentMode(), LobePicker::kReorder);
    // The old row 4 goes first, and rows 1 to 3 move down one place; row 5 stays.
    QCOMPARE(picker.Order(), (std::vector<int>{4, 1, 2, 3, 5}));
    QCOMPARE(picker.List()->CellText(1, lobeCol), row4);
    picker.accept();
    QCOMPARE(ws.Lobe(1).LobeNumber, number4);
    // The old rows 1 and 2 are now rows 2 and 3, so their mate numbers are 3 and 2.
    QCOMPARE(ws.Lobe(2).Mate, std::int16_t{3});  // old rows 1 and 2 are now rows 2 and 3
    QCOMPARE(ws.Lobe(3).Mate, std::int16_t{2});
    QCOMPARE(w.Graph()->TestsList()->CellText(1, lobeCol), row4);
}

void DialogsTest::openCloseReportFromThePicker() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    LobePicker picker(*env.session, w.Graph(), LobePicker::kOpenCloseReport, &w);
    QCOMPARE(picker.Instruction()->text(), QStringLiteral("SELECT 2 LOBES FOR THIS REPORT"));
    // Row 2 is tagged before row 1, so the roles are not taken from the tagging order.
    picker.TagRow(2, true);
    picker.TagRow(1, true);
    picker.accept();
    const ReportRequest r = picker.Report();
    QCOMPARE(r.ReportNo, kReportOpenClose);
    const Workspace& ws = env.session->Lobes();
    // The intake is the lobe with the larger centerline. 3 - intake gives the other of rows 1 and
    // 2.
    const int intake = ws.Lobe(1).Centerline() > ws.Lobe(2).Centerline() ? 1 : 2;
    QCOMPARE(r.IntakeLobe, intake);
    QCOMPARE(r.ExhaustLobe, 3 - intake);
    ReportWindow* report = w.ShowReport(r);
    QVERIFY(report);
    QVERIFY(report->Text().contains(QStringLiteral("Open-Close Report")));
}

void DialogsTest::mateLettersRefusedAndApplied() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    ws.Lobe(1).Mate = 2, ws.Lobe(2).Mate = 1, ws.Lobe(3).Mate = 4, ws.Lobe(4).Mate = 3;
    {
        MateDialog dialog(*env.session, w.Graph(), &w);
        GridList* list = dialog.List();
        // The pairs 1–2 and 3–4 are shown as letters A and B, in row order.
        QCOMPARE(list->CellText(1, dialog.LetterCol()), QStringLiteral("A"));
        QCOMPARE(list->CellText(4, dialog.LetterCol()), QStringLiteral("B"));
        // Writing A into rows 1 to 3 uses one letter three times, which must be refused.
        for (int r = 1; r <= 3; ++r) list->SetCellText(r, dialog.LetterCol(), QStringLiteral("A"));
        const int beeps = env.ui.beeps;
        QVERIFY(!dialog.MateLobes());
        QCOMPARE(dialog.Warning()->text(), QStringLiteral("DO NOT USE MATING LETTER MORE THAN TWICE"));
        QCOMPARE(env.ui.beeps, beeps + 1);
        // The refused attempt leaves every mate number as it was.
        QCOMPARE(ws.Lobe(3).Mate, std::int16_t{4});  // nothing changed
    }
    {
        MateDialog dialog(*env.session, w.Graph(), &w);
        GridList* list = dialog.List();
        // Rows 1 and 2 share A. Row 3's B has no partner, and row 4 is blank, so neither row 3 nor
        // row 4 gets a mate.
        const QString letters[] = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QString()};
        for (int r = 1; r <= 4; ++r) list->SetCellText(r, dialog.LetterCol(), letters[r - 1]);
        QVERIFY(dialog.MateLobes());
        QCOMPARE(ws.Lobe(1).Mate, std::int16_t{2});
        QCOMPARE(ws.Lobe(2).Mate, std::int16_t{1});
        QCOMPARE(ws.Lobe(3).Mate, std::int16_t{0});
        QCOMPARE(ws.Lobe(4).Mate, std::int16_t{0});
    }
}

void DialogsTest::curveEditorChecksAndStoresTheScale() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    GraphSettings& g = env.session->Settings().Graph;
    // The left scale is lift and the right scale is runout; only the left scale should change.
    g.LeftScale = kLiftScale, g.RightScale = kRunoutScale;
    CurveEditor editor(*env.session, w.Graph(), 2, &w);  // C VEL on the velocity scale
    QCOMPARE(editor.windowTitle(), QStringLiteral("EDIT  C VEL"));
    QVERIFY(!editor.LeftSide()->isChecked());
    editor.BottomBox()->setText(QStringLiteral("0.5"));
    // Bottom equal to top is refused on accept: a banner, a beep, and the dialog not accepted.
    editor.TopBox()->setText(QStringLiteral("0.5"));
    const int beeps = env.ui.beeps;
    editor.accept();
    QCOMPARE(editor.Banner()->text(), QStringLiteral("TOP MUST BE MORE THAN BOTTOM"));
    QCOMPARE(env.ui.beeps, beeps + 1);
    QVERIFY(editor.result() != QDialog::Accepted);
    // 500 is above the velocity scale's top limit, so leaving the box clamps it to 99.9999.
    editor.TopBox()->setText(QStringLiteral("500"));
    emit editor.TopBox()->editingFinished();
    QCOMPARE(editor.TopBox()->text().trimmed(), QStringLiteral("99.9999"));
    editor.BottomBox()->setText(QStringLiteral("-0.02"));
    // Checking the left side moves the velocity scale to the left. The right scale keeps runout.
    editor.LeftSide()->setChecked(true);
    editor.accept();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(g.LeftScale, std::int16_t{kVelScale});
    QCOMPARE(g.RightScale, std::int16_t{kRunoutScale});
    // The scale values are float, so they are compared within a tolerance; the clamped top is
    // checked more loosely.
    QVERIFY(std::abs(g.VelScaleBottom + 0.02f) < 1e-6f);
    QVERIFY(std::abs(g.VelScaleTop - 99.9999f) < 1e-3f);
}

void DialogsTest::s96ExportFromThePicker() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    // The option starts off, so the checked box in the picker must be what turns it on.
    env.session->Settings().Conversion.S96At198 = false;
    std::vector<std::string> titles;
    int n = 0;
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string&) -> std::optional<std::string> {
        titles.push_back(kind.Title);
        // Each call gets the next file name, lobe1.s96, lobe2.s96 and so on, one per exported
        // lobe.
        return env.dir.filePath(QStringLiteral("lobe%1.s96").arg(++n)).toStdString();
    });
    LobePicker picker(*env.session, w.Graph(), LobePicker::kExportS96, &w);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Export Lobes to S96 Files"));
    QVERIFY(picker.At198() && !picker.At198()->isChecked());
    picker.At198()->setChecked(true);
    picker.TagRow(1, true);
    picker.TagRow(3, true);
    picker.accept();
    // Two tagged rows give two file dialogs; both have the same export title.
    QCOMPARE(titles.size(), std::size_t{2});
    QCOMPARE(titles[0], std::string("Export Lobe as S96 File"));
    QVERIFY(env.session->Settings().Conversion.S96At198);
    // lobe2.s96 is the second file written, which is row 3; its line count is checked.
    QCOMPARE(ReadAll(env.dir.filePath(QStringLiteral("lobe2.s96"))).count('\n'), 396);
    // The remembered folder ends with a slash.
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.S96Path), env.dir.path() + QLatin1Char('/'));
}

void DialogsTest::saveAsPickerCopiesChosenLobes() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    const QString newPath = env.dir.filePath(QStringLiteral("COPY.LBF"));
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string&) -> std::optional<std::string> {
        // Only the Save As dialog gets the path; any other file dialog is cancelled.
        if (kind.Title != "Save LBF Lobe Data File As") return std::nullopt;
        return newPath.toStdString();
    });
    w.Graph()->TestsList()->SetRow(1);  // I1 of the sample file
    int listed = 0;
    // The picker is modal, so its tags and copy are done from a timer that runs inside its loop.
    // QVERIFY there returns only from the lambda.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<LobeSaveAsPicker*>(QApplication::activeModalWidget());
        if (!picker) return;
        QVERIFY(picker->Info()->text().contains(newPath));
        // The row above the lobes holds none, so it is not counted.
        listed = picker->List()->Rows() - 1;
        picker->List()->SetRowTagged(1, true);
        picker->List()->SetRowTagged(2, true);
        picker->CopyLobes();
    });
    w.SaveLobeAs();
    // At least four lobes are listed. The picker shows the whole file, not just the lobes that are
    // open.
    QVERIFY(listed >= 4);
    std::vector<SaveAsLobe> copied;
    QVERIFY(ReadSaveAsLobes(newPath.toStdString(), copied));
    QCOMPARE(static_cast<int>(copied.size()), 2);
    const Workspace& ws = env.session->Lobes();
    // Whether row 1's lobe was among the two copied decides whether its path and list text now
    // name the copy.
    const bool firstCopied = ws.Lobe(1).LobeNumber == copied[0].Lobe || ws.Lobe(1).LobeNumber == copied[1].Lobe;
    QCOMPARE(QString::fromStdString(ws.Lobe(1).PathFile) == newPath, firstCopied);
    QVERIFY(w.Graph()->TestsList()->CellText(1, w.Graph()->TestsCol(GraphWindow::kTestLobe)).contains(QStringLiteral("COPY")) ==
            firstCopied);
}

void DialogsTest::openLobesFromAFolder() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const int before = ws.Count();
    const std::string loadPathBefore = env.session->Settings().Paths.LoadPath;
    const QString folder = env.root + QStringLiteral("LBF");
    {
        // Setting a folder and then cancelling must not change the remembered load path.
        OpenLobesDialog cancelled(*env.session, w.Graph(), &w);
        cancelled.SetFolder(folder);
        cancelled.reject();
        QCOMPARE(env.session->Settings().Paths.LoadPath, loadPathBefore);
    }
    OpenLobesDialog dialog(*env.session, w.Graph(), &w);
    dialog.SetFolder(folder);
    QListWidget* list = dialog.List();
    int openRow = -1, freeRow = -1, marked = 0;
    // Rows that start with '*' are lobes already open. A free row starts with a space, is past row
    // 0 and is not bold.
    for (int r = 0; r < list->count(); ++r) {
        const QString text = list->item(r)->text();
        if (text.startsWith(QLatin1Char('*'))) {
            ++marked;
            if (openRow < 0) openRow = r;
        } else if (freeRow < 0 && text.startsWith(QLatin1Char(' ')) && r > 0 && list->item(r)->font().bold() == false) {
            freeRow = r;
        }
    }
    // Every open lobe comes from the sample file in this folder, so the '*' rows count as many as
    // the open lobes.
    QCOMPARE(marked, before);  // every open lobe of the sample file is marked
    QVERIFY(openRow >= 0 && freeRow >= 0);
    list->setCurrentRow(freeRow);
    // Making a free row current shows its notes.
    QVERIFY(!dialog.Notes()->text().isEmpty());
    list->item(openRow)->setSelected(true);
    list->item(freeRow)->setSelected(true);
    dialog.OpenSelected();
    // Both rows were selected, but only the free row adds a lobe.
    QCOMPARE(ws.Count(), before + 1);  // the "*" row was not opened again
    // The graph's list has a row above the lobes, and its current row is the new lobe.
    QCOMPARE(w.Graph()->TestsList()->Rows(), before + 2);
    QCOMPARE(w.Graph()->TestsList()->Row(), before + 1);
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.LoadPath), folder);
}

void DialogsTest::advanceRetardMovesTheShaft() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    std::vector<float> before;
    // The centerlines before the move, in workspace order, indexed from 0 for rows 1 to Count().
    for (const CamLobe& l : ws.Lobes()) before.push_back(l.Centerline());
    w.Graph()->TestsList()->SetRow(1);
    int beeps = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AdvanceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // QCOMPARE inside the lambda returns only from the lambda, so the beep count is saved in
        // beeps and checked after AdvanceRetard returns.
        const int start = env.ui.beeps;
        // 500 is above 360, so leaving the box clamps it to 360.00 with a beep.
        dialog->AmountBox()->setText(QStringLiteral("500"));
        emit dialog->AmountBox()->editingFinished();
        beeps = env.ui.beeps - start;
        QCOMPARE(dialog->AmountBox()->text(), QStringLiteral("360.00"));
        dialog->AmountBox()->setText(QStringLiteral("4"));
        dialog->Extents()->button(static_cast<int>(AdvanceExtent::ThisCamshaft))->setChecked(true);
        dialog->accept();
    });
    w.AdvanceRetard();
    QCOMPARE(beeps, 1);
    QCOMPARE(w.Advance().Amount, 4.0f);
    QCOMPARE(w.Advance().Extent, AdvanceExtent::ThisCamshaft);
    // Every open lobe of the sample file's shaft 1 moved 4 crank degrees earlier.
    for (int r = 1; r <= ws.Count(); ++r) {
        // An advance of 4 lowers each centerline by 4; each lobe is named by its row if this
        // fails.
        QVERIFY2(std::abs(ws.Lobe(r).Centerline() - (before[static_cast<std::size_t>(r - 1)] - 4)) < 1e-3f, qPrintable(QString::number(r)));
    }
}

// Retard is chosen with its button and a plain amount; the dialog opens again on that choice.
void DialogsTest::retardIsAChoiceWithAnAmount() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const float before = ws.Lobe(1).Centerline();
    w.Graph()->TestsList()->SetRow(1);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AdvanceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        QVERIFY(dialog->AdvanceButton()->isChecked());
        // The click lands 6 pixels from the left edge, at half height, so that it hits the
        // button's indicator like a user would.
        QTest::mouseClick(dialog->RetardButton(), Qt::LeftButton, {}, QPoint(6, dialog->RetardButton()->height() / 2));
        QVERIFY(dialog->RetardButton()->isChecked());
        dialog->Extents()->button(static_cast<int>(AdvanceExtent::ThisLobe))->setChecked(true);
        dialog->AmountBox()->setFocus();
        dialog->AmountBox()->selectAll();
        QTest::keyClicks(dialog->AmountBox(), QStringLiteral("2.5"));
        // OK is clicked with the mouse, so the dialog takes the amount as it does from a user.
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    w.AdvanceRetard();
    // Retard is stored as a negative amount, and the lobe's centerline rises by 2.5.
    QCOMPARE(w.Advance().Amount, -2.5f);
    QVERIFY(std::abs(ws.Lobe(1).Centerline() - (before + 2.5f)) < 1e-3f);
    bool retardShown = false;
    QString amountShown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<AdvanceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The second opening must show retard chosen and the amount positive, "2.50".
        retardShown = dialog->RetardButton()->isChecked();
        amountShown = dialog->AmountBox()->text();
        dialog->reject();
    });
    w.AdvanceRetard();
    QVERIFY(retardShown);
    QCOMPARE(amountShown, QStringLiteral("2.50"));
}

void DialogsTest::advanceRetardRefusesAFileStillBeingMeasured() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    w.Graph()->TestsList()->SetRow(1);
    const float before = ws.Lobe(1).Centerline();
    {
        // Byte 2 of the signature: 'd' while a measuring session is writing the file.
        QFile file(QString::fromStdString(ws.Lobe(1).PathFile));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(2));
        QVERIFY(file.write("d", 1) == 1);
    }
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<AdvanceDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    w.AdvanceRetard();
    // The dialog never opens: the refusal comes before it is shown. The message and the unchanged
    // centerline show this.
    QVERIFY(!asked);
    QVERIFY(!env.ui.messages.empty());
    QCOMPARE(QString::fromStdString(env.ui.messages.back()), QString::fromLatin1(kAdvanceNotFinished));
    QCOMPARE(ws.Lobe(1).Centerline(), before);
}

void DialogsTest::lobeEditorCancelAndHeelToNose() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    CamLobe& lobe = ws.Lobe(1);
    // Moving the stored centerline away from the measured one makes CenterlineAsMeasured change it
    // visibly.
    lobe.CamCenterLine += 6;  // away from the measured centerline
    const float camCenterLine = lobe.CamCenterLine;
    {
        LobeEditorDialog editor(*env.session, 1, &w);
        QVERIFY(editor.windowTitle().contains(QStringLiteral("    I1")));
        // The editor changes the lobe at once. Rejecting it must put back the value it had when
        // opened.
        editor.CenterlineAsMeasured();
        QVERIFY(std::abs(lobe.CamCenterLine - camCenterLine) > 1);
        editor.reject();
        QCOMPARE(lobe.CamCenterLine, camCenterLine);
    }
    {
        LobeEditorDialog editor(*env.session, 1, &w);
        editor.Tabs()->setCurrentIndex(1);
        // A heel-to-nose of 1.5 is applied when the box is left. The base circle box must then
        // show the model's new base circle radius.
        editor.HeelToNoseBox()->setText(QStringLiteral("1.500"));
        emit editor.HeelToNoseBox()->editingFinished();
        QVERIFY(std::abs(editor.Model().HeelToNose() - 1.5) < 1e-4);
        const double baseCircle = editor.Model().WorkingValveTrain().BaseCircleRadius;
        QVERIFY(std::abs(SafeDouble(editor.DimensionBox(ValveTrainDimension::BaseCircle)->text().toStdString()) - baseCircle) < 1e-4);
        // Types enable their fields: "No Adjustment" leaves the rocker dimensions off.
        editor.AdjustType()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to run the editor's handler.
        emit editor.AdjustType()->activated(0);
        QVERIFY(!editor.DimensionBox(ValveTrainDimension::PadA)->isEnabled());
        editor.AdjustType()->setCurrentIndex(2);
        emit editor.AdjustType()->activated(2);
        QVERIFY(editor.DimensionBox(ValveTrainDimension::PadA)->isEnabled());
        QVERIFY(!editor.DimensionBox(ValveTrainDimension::RollerK)->isEnabled());
        editor.reject();
    }
}

void DialogsTest::earlyVersionExport() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    const QString source = env.root + QStringLiteral("LBF");
    const QString dest = env.dir.filePath(QStringLiteral("old"));
    QVERIFY(QDir().mkpath(dest));
    EarlyExportDialog dialog(*env.session, &w);
    dialog.SetSourceFolder(source);
    // A destination equal to the source keeps the convert button disabled.
    dialog.SetDestFolder(source);
    QVERIFY(!dialog.ConvertButton()->isEnabled());
    dialog.SetDestFolder(dest);
    QVERIFY(dialog.ConvertButton()->isEnabled());
    const QList<QListWidgetItem*> sample = dialog.Files()->findItems(QStringLiteral("SAMPLE.LBF"), Qt::MatchExactly);
    QCOMPARE(sample.size(), 1);
    sample.first()->setSelected(true);
    // Convert returns how many files it converted, here the one selected.
    QCOMPARE(dialog.Convert(), 1);
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("/SAMPLE.LBF")));
    dialog.accept();
    // The destination and source folders are stored only when the dialog is accepted.
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.ExportTarget), dest);
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.ExportSource), source);
}

void DialogsTest::openSpintronColumns() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const int before = ws.Count();
    const QString folder = env.dir.filePath(QStringLiteral("spintron"));
    QVERIFY(QDir().mkpath(folder));
    {
        // Valve lift against crank degrees 0..719 for two speeds, a smooth event around 360.
        QFile csv(folder + QStringLiteral("/RUN.CSV"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        QByteArray text = "Test run on the bench\r\nDegree,4000 RPM,6000 RPM\r\n";
        for (int d = 0; d < 720; ++d) {
            // x runs from -3 to 3 over the 720 degrees. Lift is 0.5·cos²(x·π/2) inside 120 degrees
            // of 360, peaking at 0.5, and zero elsewhere. The second column is 98 % of the first.
            const double x = (d - 360) / 120.0;
            const double lift = std::abs(x) < 1 ? 0.5 * std::pow(std::cos(x * M_PI / 2), 2) : 0;
            text += QByteArray::number(d) + ',' + QByteArray::number(lift, 'f', 5) + ',' + QByteArray::number(lift * 0.98, 'f', 5) + "\r\n";
        }
        csv.write(text);
    }
    OpenLobesDialog dialog(*env.session, w.Graph(), &w, OpenLobesDialog::kSpintron);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Spintron CSV Files"));
    dialog.SetFolder(folder);
    QListWidget* list = dialog.List();
    // Three rows: row 0 and one row for each of the two RPM columns.
    QCOMPARE(list->count(), 3);
    list->setCurrentRow(1);
    // Making the first column current shows the file's first line as its notes.
    QVERIFY(dialog.Notes()->text().contains(QStringLiteral("Test run on the bench")));
    list->item(1)->setSelected(true);
    dialog.OpenSelected();
    QCOMPARE(ws.Count(), before + 1);
    QVERIFY(ws.Lobe(ws.Count()).IsCsvLobe());
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.SpintronPath), folder);
    OpenLobesDialog again(*env.session, w.Graph(), &w, OpenLobesDialog::kSpintron);
    again.SetFolder(folder);
    // The opened column is marked with '*', and choosing it again adds no lobe.
    QVERIFY(again.List()->item(1)->text().startsWith(QLatin1Char('*')));
    again.List()->item(1)->setSelected(true);
    again.OpenSelected();
    QCOMPARE(ws.Count(), before + 1);  // an open column is not opened twice

    // Save Lobe As proposes a lobe data file of the column's name in the LBF folder; accepting the
    // CSV file itself (after "Over-write existing file?") writes nothing over it.
    const QString csvPath = folder + QStringLiteral("/RUN.CSV");
    const QByteArray csvBytes = ReadAll(csvPath);
    std::vector<std::string> proposals;
    // The override records each proposed start path. The first call returns the CSV file itself;
    // any later call cancels.
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string& start) -> std::optional<std::string> {
        proposals.push_back(start);
        if (proposals.size() > 1) return std::nullopt;
        return csvPath.toStdString();
    });
    // Yes answers the overwrite question for the CSV file, which must still not be written.
    env.ui.answers.push_back(Answer::Yes);
    w.Graph()->TestsList()->SetRow(ws.Count());
    w.SaveLobeAs();
    QVERIFY(!proposals.empty());
    // The proposal is the LBF folder, then the column lobe's display name, then ".LBF".
    QCOMPARE(QString::fromStdString(proposals[0]),
             env.root + QStringLiteral("LBF/") + QString::fromStdString(ws.Row(ws.Count()).DisplayName) + QStringLiteral(".LBF"));
    QVERIFY(proposals[0].find("RUN - 4000") != std::string::npos);
    // The CSV file stays byte for byte the same, and the lobe still comes from the CSV.
    QCOMPARE(ReadAll(csvPath), csvBytes);
    QVERIFY(ws.Lobe(ws.Count()).IsCsvLobe());
    QCOMPARE(QString::fromStdString(env.ui.messages.back()), QStringLiteral("Lobe data are not written over the CSV file ") + csvPath + QLatin1Char('.'));
}

// On a German desktop the toolkit puts a comma-decimal locale in place at start-up; files and
// reports still read and write ".".
void DialogsTest::numbersUnderACommaLocale() {
    std::string why;
    const locale_t comma = test_support::CommaDecimalLocale(&why);
    // Without a comma-decimal locale on the machine, the test is skipped with the reason given.
    if (!comma) QSKIP(why.c_str());
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const QString folder = env.dir.filePath(QStringLiteral("spintron"));
    QVERIFY(QDir().mkpath(folder));
    {
        // A triangle of valve lift peaking at 0.5 in at crank 360, written by hand with a point.
        QFile csv(folder + QStringLiteral("/RUN.CSV"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        QByteArray text = "Bench run\r\nDegree,4000 RPM\r\n";
        for (int d = 0; d < 720; ++d) {
            // The lift in millionths of an inch. For example, d = 300 gives 500000 − 60·5000 =
            // 200000, and the lift is zero beyond 100 degrees from 360.
            const int micro = std::max(0, 500000 - std::abs(d - 360) * 5000);
            // Padding to six digits keeps small values right. For example, 5000 becomes
            // "0.005000", not "0.5000".
            text += QByteArray::number(d) + ",0." + QByteArray::number(micro).rightJustified(6, '0') + "\r\n";
        }
        csv.write(text);
    }
    // From here the thread's locale uses a comma decimal; the scope restores the old locale when
    // the test ends.
    test_support::ScopedThreadLocale scope(comma);
    OpenLobesDialog dialog(*env.session, w.Graph(), &w, OpenLobesDialog::kSpintron);
    dialog.SetFolder(folder);
    QCOMPARE(dialog.List()->count(), 2);
    dialog.List()->item(1)->setSelected(true);
    dialog.OpenSelected();
    const CurveGrid& raw = ws.Lobe(ws.Count()).Raw();
    // A peak of exactly 0.5 shows the point in the file was read as a decimal point despite the
    // comma locale.
    QCOMPARE(*std::max_element(raw.data(), raw.data() + raw.size()), 0.5f);

    w.Action(QStringLiteral("&Cam Lift by Lobe "))->trigger();
    ReportWindow* report = w.ActiveReport();
    QVERIFY(report);
    const QString text = report->Text();
    // The report must have digits around a point and never digits around a comma.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))));
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d,\\d"))), qPrintable(text));
}

void DialogsTest::convertDoctorDoctorWithOverwriteNoAndYes() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const QString folder = env.dir.filePath(QStringLiteral("drdr"));
    QVERIFY(QDir().mkpath(folder));
    const std::string c1 = (folder + QStringLiteral("/RUN.C1")).toStdString();
    // Lobes 1 and 2 are written as one converter file, so converting it gives two lobes back.
    QVERIFY(WriteExportFile(c1, DrDrExportText(&ws.Lobe(1), &ws.Lobe(2), ws.Settings())));
    auto convert = [&] {
        ConvertFilesDialog dialog(*env.session, ConversionMode::DrDr, &w);
        dialog.SetFolder(folder);
        const QList<QListWidgetItem*> items = dialog.Files()->findItems(QStringLiteral("RUN.C1"), Qt::MatchExactly);
        // -1 means the file was not listed, which fails the comparisons below.
        if (items.size() != 1) return -1;
        items.first()->setSelected(true);
        return dialog.Convert();
    };
    const int before = ws.Count();
    QCOMPARE(convert(), 1);
    // Converting also opens the results: two new lobes.
    QCOMPARE(ws.Count(), before + 2);  // opened after converting
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.DrDrPath), folder);
    const std::size_t asked = env.ui.questions.size();
    // The lobe data file now exists. No to the overwrite question converts nothing and opens
    // nothing.
    env.ui.answers = {Answer::No};
    QCOMPARE(convert(), 0);
    QCOMPARE(env.ui.questions.size(), asked + 1);  // the existing lobe data file is not replaced
    QCOMPARE(ws.Count(), before + 2);
    env.ui.answers = {Answer::Yes};
    QCOMPARE(convert(), 1);
    // Yes replaces the file and opens its two lobes again, four more than at the start.
    QCOMPARE(ws.Count(), before + 4);
}

void DialogsTest::keyboardEntryOfANewLobe() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    const int before = ws.Count();
    {
        // Cancel leaves the list as it was: the placeholder goes again.
        auto window = KeyboardEntryWindow::ForNewLobe(*env.session, &w);
        // Opening the window adds a placeholder lobe at once. Rejecting the window removes it
        // again.
        QCOMPARE(ws.Count(), before + 1);
        // The table starts on row 181, the row of 0 degrees.
        QCOMPARE(window->Sheet()->Row(), 181);
        window->reject();
        QCOMPARE(ws.Count(), before);
    }
    const QString path = env.dir.filePath(QStringLiteral("TYPED.LBF"));
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
        return path.toStdString();
    });
    auto window = KeyboardEntryWindow::ForNewLobe(*env.session, &w);
    // A smooth event of 0.3 inch around row 181 (0 degrees), typed row by row.
    for (int r = 121; r <= 241; ++r) {
        const double x = (r - 181) / 60.0;
        window->SetLift(r, 0.3 * std::pow(std::cos(x * M_PI / 2), 2));
    }
    window->accept();
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // Destroying the window finishes the entry before the workspace is checked.
    window.reset();
    QCOMPARE(ws.Count(), before + 1);
    QCOMPARE(QString::fromStdString(ws.Lobe(ws.Count()).PathFile), path);
    QVERIFY(QFileInfo::exists(path));
    // The lobe's value at 0 degrees is the typed peak of 0.3.
    QVERIFY(std::abs(ws.Lobe(ws.Count()).CamDataValue(0, 0) - 0.3) < 1e-3);
}

// A lift table carries no base circle: keyboard entry asks for it, starting from the current
// setup's, and without one the lobe's pressure angle and radius of curvature are not shown.
void DialogsTest::newKeyedLobeAsksForItsBaseCircle() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    // The setup's base circle is 0.625, which the window must offer as "0.6250" before anything is
    // typed.
    env.session->SetupValveTrain()[0].BaseCircleRadius = 0.625f;
    QString path;
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
        return path.toStdString();
    });
    for (const QString& typed : {QStringLiteral("0.7"), QStringLiteral("0")}) {
        // The file name tells the two passes apart: TYPED1.LBF for 0.7 and TYPED0.LBF for 0.
        path = env.dir.filePath(QStringLiteral("TYPED%1.LBF").arg(typed == QStringLiteral("0") ? 0 : 1));
        auto window = KeyboardEntryWindow::ForNewLobe(*env.session, &w);
        QCOMPARE(window->BaseCircle()->text().trimmed(), QStringLiteral("0.6250"));
        window->show();
        QApplication::setActiveWindow(window.get());
        window->BaseCircle()->setFocus();
        window->BaseCircle()->selectAll();
        QTest::keyClicks(window->BaseCircle(), typed);
        // Tab leaves the box, so the typed base circle is taken before the lift is set.
        QTest::keyClick(window->BaseCircle(), Qt::Key_Tab);
        for (int r = 121; r <= 241; ++r) window->SetLift(r, 0.3 * std::pow(std::cos((r - 181) / 60.0 * M_PI / 2), 2));
        window->accept();
        QCOMPARE(window->result(), int(QDialog::Accepted));
        window.reset();
        const CamLobe& keyed = ws.Lobe(ws.Count());
        QVERIFY(std::abs(keyed.MeasurementBaseCircleRadius - typed.toDouble()) < 1e-6);
        // The pressure angle and radius of curvature are available only when the base circle is
        // not zero.
        QCOMPARE(CurveAvailable(&keyed, kPressAng), typed != QStringLiteral("0"));
        QCOMPARE(CurveAvailable(&keyed, kRadCurve), typed != QStringLiteral("0"));
    }
    // In the lists the curves of the lobe without a base circle are blank.
    GraphWindow* g = w.Graph();
    // The list is rebound and the lobe made current, so that the value column shows its curves:
    // pressure angle blank, lift filled in.
    g->ReBindlstTests();
    g->TestsList()->SetRow(ws.Count());
    g->CurvesList()->SetRow(kPressAng);
    QVERIFY(g->CurveValueText(kPressAng, GraphWindow::kCurveValue).trimmed().isEmpty());
    QVERIFY(!g->CurveValueText(kCLift, GraphWindow::kCurveValue).trimmed().isEmpty());
    FileNameDialog::SetDialogOverride({});
}

void DialogsTest::keyboardEntryEscapeAsksWhenTheTableChanged() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    Workspace& ws = env.session->Lobes();
    // The raw lift at 0 degrees, to show later that abandoning the changes left the lobe alone.
    const float before = ws.Lobe(1).CamDataValue(kRawLift, 0);
    {
        // Nothing typed: Escape closes at once.
        auto window = KeyboardEntryWindow::ForLobe(*env.session, 1, &w);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->Sheet()->setFocus();
        // With nothing typed, Escape closes the window without asking.
        QTest::keyClick(window->Sheet(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(env.ui.questions.empty());
    }
    auto window = KeyboardEntryWindow::ForLobe(*env.session, 1, &w);
    window->show();
    QApplication::setActiveWindow(window.get());
    window->Sheet()->setFocus();
    // Changing the opening row makes the table differ from the lobe, so Escape must now ask.
    window->SetLift(KeyboardEntrySession::kOpeningRow, before + 0.1);
    // No keeps the window open, with one question asked, "Abandon Changes?".
    env.ui.answers = {Answer::No};
    QTest::keyClick(window->Sheet(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(env.ui.questions.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.questions[0]), QStringLiteral("Abandon Changes?"));
    // Yes closes the window, and the lobe's lift is as it was.
    env.ui.answers = {Answer::Yes};
    QTest::keyClick(window->Sheet(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(ws.Lobe(1).CamDataValue(kRawLift, 0), before);  // the lobe is untouched
}

void DialogsTest::loadMeasurementSetup() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    MeasurementSetup setup = DefaultMeasurementSetup();
    setup.Name = "Bench two";
    ValveTrainPair valveTrain{};
    const QString good = env.dir.filePath(QStringLiteral("BENCH.CDF"));
    // CdfRW returns zero on success, hence the negated check; it writes a setup named "Bench two".
    QVERIFY(!CdfRW(good.toStdString(), kCdfWrite, setup, valveTrain));
    const QString bad = env.dir.filePath(QStringLiteral("BAD.CDF"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a setup");
    }
    QString chosen = bad;
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string&) -> std::optional<std::string> {
        // Only the setup file dialog is answered; any other title cancels.
        if (kind.Title != "Select the Measurement Setup File") return std::nullopt;
        return chosen.toStdString();
    });
    const std::string before = env.session->Settings().Paths.MeasurementSetup;
    w.LoadMeasurementSetup();
    // The bad file leaves the stored path unchanged, and the message names the file.
    QCOMPARE(env.session->Settings().Paths.MeasurementSetup, before);  // a bad file changes nothing
    QVERIFY(env.ui.messages.back().find("BAD.CDF") != std::string::npos);
    chosen = good;
    w.LoadMeasurementSetup();
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.MeasurementSetup), good);
    QVERIFY(env.session->Setup().Name.find("Bench two") != std::string::npos);
    // The status label sbMeasure ends with the path of the loaded setup.
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("sbMeasure"))->text().endsWith(good));
}

void DialogsTest::saveGraphThroughTheFileNameDialog() {
    Environment env;
    MainWindow& w = StartWithProject(env);
    const QString png = env.dir.filePath(QStringLiteral("graph.png"));
    std::string title;
    FileNameDialog::SetDialogOverride([&](const FileNameKind& kind, const std::string&) -> std::optional<std::string> {
        title = kind.Title;
        return png.toStdString();
    });
    // With the graph active, Save saves the graph, so the graph image dialog is expected.
    QVERIFY(w.GraphActive());
    w.SaveCommand();
    QCOMPARE(title, std::string("Designate a file for the graph image"));
    // The file must begin with the PNG signature, so an image was really written.
    QVERIFY(ReadAll(png).startsWith("\x89PNG"));
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.GraphCapture), png);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
