/*
 * Builds the main frame of the program: an MDI area whose fixed graph child lists the open lobes,
 * a menu bar, a toolbar, a status bar, and the commands behind them. Every menu command goes
 * through Add, which registers it by caption, refuses it while a measuring run turns the motor and
 * reports exceptions. ApplyMenuRules then sets enabled, visible and caption states from the active
 * child, the zoom and restricted mode. Most commands act on the highlighted row of the session's
 * workspace and then rebind and redraw the graph. Lobe file edits run inside LobeFileUndo::Record
 * so they become undo steps. LoadWindow must run once before the window is used.
 */
#include "app/frame/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>
#include <cmath>

#include "app/frame/about_box.h"
#include "app/frame/file_name_dialog.h"
#include "app/frame/latin_text.h"
#include "app/frame/lobe_file_undo.h"
#include "app/frame/options_dialog.h"
#include "app/frame/splash_window.h"
#include "app/graph/graph_window.h"
#include "app/inspection/batch_stats_window.h"
#include "app/inspection/end_view_window.h"
#include "app/inspection/inspection_commands.h"
#include "app/lobes/advance_dialog.h"
#include "app/lobes/convert_files_dialog.h"
#include "app/lobes/curve_editor.h"
#include "app/lobes/early_export_dialog.h"
#include "app/lobes/keyboard_entry_window.h"
#include "app/frame/help_window.h"
#include "app/frame/mdi_tiling.h"
#include "app/lobes/lobe_editor_dialog.h"
#include "app/lobes/lobe_picker.h"
#include "app/lobes/lobe_save_as_picker.h"
#include "app/lobes/mate_dialog.h"
#include "app/lobes/open_lobes_dialog.h"
#include "app/measuring/measuring_window.h"
#include "app/measuring/setup_dialog.h"
#include "app/measuring/upload_window.h"
#include "app/reports/quick_report_window.h"
#include "app/reports/report_setup_dialog.h"
#include "app/reports/report_window.h"
#include "program/app_session.h"
#include "controls/color_ref.h"
#include "setup/setup_file.h"
#include "measure/device/clock.h"
#include "measure/device/hid_channel.h"
#include "measure/device/usb_box_device.h"
#include "measure/output/lobe_upload.h"
#include "setup/setup_rules.h"
#include "lobe/lbf_error.h"
#include "storage/lobe_data_file.h"
#include "util/error_trace.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "workspace/file_lobes_reload.h"
#include "workspace/lobe_save_as.h"

// The frame's resources live in a static library: without this call the linker may drop them.
static void InitFrameResources() { Q_INIT_RESOURCE(frame); }

namespace ridgeline {

namespace {

// Module name under which ETracker and the error trace report this window's commands.
constexpr std::string_view kModule = "frmMain";
// Whether the main window was maximised when the program ended; missing before the first exit.
constexpr std::string_view kMaximizedKey = "MainMaximized";
// How long a message about a finished command stays in the status bar.
constexpr int kStatusMessageMs = 8000;

// A twip is 1/1440 inch, so at 96 logical dpi one pixel is 15 twips; a dpi of zero or less falls
// back to 96.
double TwipsPerPixel(const QWidget* w) { return 1440.0 / (w->logicalDpiX() > 0 ? w->logicalDpiX() : 96); }

}  // namespace

// The graph, the inspection commands and the undo history are created before BuildMenus, because
// the menu actions capture them and BuildMenus calls into the inspection commands and the undo
// stack.
MainWindow::MainWindow(AppSession& session, QWidget* parent) : QMainWindow(parent), m_session(session) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ridgeline"));
    InitFrameResources();
    setWindowIcon(QIcon(QStringLiteral(":/frame/ridgeline.svg")));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    m_graph = new GraphWindow(m_session);
    m_graphSub = m_mdi->addSubWindow(m_graph);
    m_graphSub->setWindowTitle(QStringLiteral("Graph"));
    // The graph's subwindow has no close button: it stays for the whole life of the window, and
    // GraphActive and the toolbar's Exit depend on m_graphSub.
    m_graphSub->setWindowFlags(m_graphSub->windowFlags() & ~Qt::WindowCloseButtonHint);
    // By default each upload opens a new HID channel through this factory and uses the steady
    // clock; SetUploadChannel can replace both.
    m_uploadChannel = [] { return MakeHostHidChannel(); };
    m_uploadClock = &SteadyClock::Instance();
    m_inspection = new InspectionCommands(m_session, m_mdi, this);
    m_undo = new LobeFileUndo(m_session.Ui(), this);
    m_graph->SetUndo(m_undo);
    connect(m_undo, &LobeFileUndo::FileRestored, this, &MainWindow::ShowRestoredFile);
    FileNameDialog::SetStartFolders(m_session.Folders(), m_session.ProgramFolder());

    BuildMenus();
    BuildToolBar();
    BuildStatusBar();

    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { ApplyMenuRules(); });
    connect(m_graph, &GraphWindow::MenusChanged, this, &MainWindow::ApplyMenuRules);
    // Before the context menu opens, its Save entry is enabled only for a valid highlighted lobe
    // that has unsaved changes and did not come from a CSV file, the same rule ApplyEditRules
    // applies to the Edit menu.
    connect(m_graph, &GraphWindow::LobeMenuRequested, this, [this](const QPoint& pos) {
        const int row = HighlightedRow();
        if (QAction* save = Action(QStringLiteral("&Save changes to file"))) {
            const bool valid = m_session.Lobes().IsValidRow(row);
            save->setEnabled(valid && m_session.Lobes().Lobe(row).Dirty != 0 && !m_session.Lobes().Lobe(row).IsCsvLobe());
        }
        m_popup->popup(pos);
    });
    connect(m_graph, &GraphWindow::CurveDetailsRequested, this, [this](int curve) {
        CurveEditor editor(m_session, m_graph, curve, this);
        connect(&editor, &CurveEditor::HelpRequested, this, &MainWindow::ShowHelp);
        editor.exec();
    });
    connect(m_graph, &GraphWindow::HelpRequested, this, &MainWindow::ShowHelp);
    // The session asks for a save-as path through this callback; when the file dialog gives no
    // path, it receives an empty optional.
    m_session.SetSaveAsChooser([this](const std::string& proposed) -> std::optional<std::string> {
        const std::optional<QString> path = FileNameDialog::GetFileName(this, kFileLobeSaveAs, PathText(proposed), m_session.Ui());
        if (!path) return std::nullopt;
        return path->toStdString();
    });
}

MainWindow::~MainWindow() {
    // Children go away one by one from here on; the menu rules must not run on half of them.
    m_mdi->disconnect(this);
    m_graph->disconnect(this);
}

// ---- menus --------------------------------------------------------------------------------------

QAction* MainWindow::Add(QMenu* menu, const QString& caption, std::function<void()> handler, const QKeySequence& key,
                         bool restrictedHidden) {
    // Action() finds actions by this caption, so callers must give exactly the same text,
    // ampersands and spaces included.
    QAction* a = menu->addAction(caption);
    if (!key.isEmpty()) a->setShortcut(key);
    // The motor check runs before the trace entry, and any exception from the handler is reported
    // here instead of passing into Qt's event loop.
    connect(a, &QAction::triggered, this, [this, handler = std::move(handler), caption] {
        if (RefuseWhileMotorTurns(caption)) return;
        ETracker t(kModule, caption.toStdString());
        try {
            handler();
        } catch (...) {
            EStackTrace::Global().Report(kModule, "mnu", m_session.Ui());
        }
    });
    m_actions.emplace(caption, a);
    // Actions marked here are hidden by ApplyMenuRules while restricted mode is on.
    if (restrictedHidden) m_restrictedHidden.push_back(a);
    return a;
}

// While a run turns the motor no command of this window runs: its dialogs would cover the
// measuring window (and its CLEAR) with the shaft turning, and what they change (lobes, setup,
// options) would land in the middle of the run. The samples themselves are safe on the device's
// thread; the command is refused with a beep, and works again once the run is over. "&Measure"
// only brings the measuring window to the front.
bool MainWindow::RefuseWhileMotorTurns(const QString& caption) {
    // The recent-file entries pass an empty caption, which never equals "&Measure", so during a
    // run they are refused like every other command.
    if (caption == QStringLiteral("&Measure") || !m_measuring || !m_measuring->RunUnderWay()) return false;
    m_session.Ui().Beep();
    return true;
}

// Placeholder commands still go through Add, so they can be found by caption and are refused
// during a run.
QAction* MainWindow::AddNotYet(QMenu* menu, const QString& caption, const QKeySequence& key, bool restrictedHidden) {
    return Add(menu, caption, [this] { NotAvailable(); }, key, restrictedHidden);
}

QAction* MainWindow::Action(const QString& caption) const {
    const auto it = m_actions.find(caption);
    return it == m_actions.end() ? nullptr : it->second;
}

void MainWindow::NotAvailable() {
    m_session.Ui().Message("This command is not available yet.", "Ridgeline", MsgIcon::Information);
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    Add(file, QStringLiteral("&Open"), [this] { OpenLobes(); }, QKeySequence(QStringLiteral("Ctrl+O")));
    // With the graph active, Close closes lobes through the picker; otherwise it closes the active
    // child window, if there is one.
    Add(file, QStringLiteral("&Close"), [this] {
        if (GraphActive()) {
            RunLobePicker(LobePicker::kClose);
        } else if (QMdiSubWindow* sub = m_mdi->currentSubWindow()) {
            sub->close();
        }
    });
    Add(file, QStringLiteral("Close All &Lobes"), [this] { CloseAllLobes(); }, QKeySequence(QStringLiteral("Ctrl+L")));
    Add(file, QStringLiteral("Open Spin&tron CSV file"), [this] { OpenLobes(OpenLobesDialog::kSpintron); },
        QKeySequence(QStringLiteral("Ctrl+T")));
    Add(file, QStringLiteral("O&rder Lobes"), [this] { RunLobePicker(LobePicker::kReorder); }, {}, true);
    Add(file, QStringLiteral("&Mate Lobes"), [this] { MateLobes(); }, {}, true);
    Add(file, QStringLiteral("Make Highlighted Lobe the Re&ference"), [this] { MakeReference(); },
        QKeySequence(QStringLiteral("Ctrl+R")));
    QMenu* import = file->addMenu(QStringLiteral("&Import"));
    // Hiding the Import submenu's own action in restricted mode hides all five conversions at
    // once; the same is done for Export, the project menu and the report submenus.
    m_restrictedHidden.push_back(import->menuAction());
    const std::pair<const char*, ConversionMode> imports[] = {
        {"Convert Contour &P1 files to LBF files", ConversionMode::Contour},
        {"Convert &DrDr files to LBF files", ConversionMode::DrDr},
        {"Convert &S96 files to LBF files", ConversionMode::S96},
        {"Convert &Tracer files", ConversionMode::Tracer},
        {"Convert &Quillon Files", ConversionMode::Quillon}};
    for (const auto& [caption, mode] : imports) {
        // mode is captured by value for each pass of the loop, so every action converts with its
        // own mode.
        Add(import, QString::fromLatin1(caption), [this, mode] { ConvertFiles(mode); });
    }
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    m_restrictedHidden.push_back(exportMenu->menuAction());
    Add(exportMenu, QStringLiteral("Convert to early version &LBF file"), [this] {
        EarlyExportDialog dialog(m_session, this);
        dialog.exec();
        // The status message appears only when at least one file was written.
        if (dialog.Exported() > 0)
            ShowDone(QStringLiteral("%1 lobe data file(s) written in the early version to %2")
                         .arg(dialog.Exported())
                         .arg(QDir::toNativeSeparators(PathText(m_session.Settings().Paths.ExportTarget))));
    });
    const std::pair<const char*, int> exports[] = {{"Convert to &Dr Dr file", LobePicker::kExportDrDr},
                                                   {"Convert to &S96 file", LobePicker::kExportS96},
                                                   {"Convert to 4st&HEAD Valve motion file", LobePicker::kExportValveMotion},
                                                   {"Convert to 4stHEAD &Follower motion file", LobePicker::kExportCamMotion}};
    for (const auto& [caption, mode] : exports) {
        Add(exportMenu, QString::fromLatin1(caption), [this, mode] { RunLobePicker(mode); });
    }
    file->addSeparator();
    m_recentProjects = file->addMenu(QStringLiteral("Rece&nt Projects"));
    m_restrictedHidden.push_back(m_recentProjects->menuAction());
    m_recentLobeFiles = file->addMenu(QStringLiteral("Recent Lo&be Files"));
    // Both recent menus are rebuilt every time they open, so they show the session's lists as they
    // are at that moment.
    connect(m_recentProjects, &QMenu::aboutToShow, this,
            [this] { FillRecentMenu(m_recentProjects, m_session.RecentProjects(), &MainWindow::OpenRecentProject); });
    connect(m_recentLobeFiles, &QMenu::aboutToShow, this,
            [this] { FillRecentMenu(m_recentLobeFiles, m_session.RecentLobeFiles(), &MainWindow::OpenRecentLobeFile); });
    // The separator is listed so that it disappears in restricted mode together with Recent
    // Projects.
    m_restrictedHidden.push_back(file->addSeparator());
    m_saveAction = Add(file, QStringLiteral("&Save Report"), [this] { SaveCommand(); }, QKeySequence(QStringLiteral("Ctrl+S")));
    m_printAction = Add(file, QStringLiteral("&Print"), [this] { PrintCommand(); }, QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    m_exitNoPrjAction = Add(file, QStringLiteral("Exit -- No PR&J write"), [this] { ExitNoProjectWrite(); },
                            QKeySequence(QStringLiteral("Ctrl+J")), true);
    Add(file, QStringLiteral("E&xit"), [this] { close(); });

    QMenu* project = menuBar()->addMenu(QStringLiteral(" &Project "));
    m_restrictedHidden.push_back(project->menuAction());
    Add(project, QStringLiteral("&Open Project"), [this] {
        // The save question comes before the file dialog, and declining it stops the command.
        if (!OfferProjectSave()) return;
        const std::optional<QString> path =
            FileNameDialog::GetFileName(this, kFileProjectOpen, PathText(m_session.Folders().Prj), m_session.Ui());
        if (path) OpenProject(*path);
    });
    Add(project, QStringLiteral("&Save Project"), [this] { SaveProject(); });
    Add(project, QStringLiteral("Save Project &As"), [this] {
        const std::optional<QString> path =
            FileNameDialog::GetFileName(this, kFileProjectSave, PathText(m_session.ProjectFile()), m_session.Ui());
        if (!path) return;
        // Column widths are recorded first so the project written under the new name carries the
        // lists' current widths.
        RecordListWidths();
        // When the save fails, the status bar keeps the old project name and no message is shown
        // here.
        if (!m_session.SaveProjectAs(path->toStdString())) return;
        UpdateStatusBar();
        ShowDone(QStringLiteral("Project saved as %1").arg(QDir::toNativeSeparators(*path)));
    });

    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The lobe commands are checked again every time the Edit menu opens, because the highlighted
    // lobe or its unsaved state may have changed since the rules last ran.
    connect(m_editMenu, &QMenu::aboutToShow, this, &MainWindow::ApplyEditRules);
    AddUndoActions();
    Add(m_editMenu, QStringLiteral("Edit Highlighted &Lobe"), [this] { EditLobe(); }, QKeySequence(QStringLiteral("Ctrl+E")));
    Add(m_editMenu, QStringLiteral("&Advance / Retard"), [this] { AdvanceRetard(); }, QKeySequence(QStringLiteral("Ctrl+A")));
    Add(m_editMenu, QStringLiteral("&Save Highlighted Lobe's changes to file"), [this] { SaveLobeChanges(); });
    QAction* saveAs = Add(m_editMenu, QStringLiteral("Sa&ve Highlighted Lobe As ..."), [this] { SaveLobeAs(); });
    // Save As stays registered and ApplyEditRules still sets its enabled state, but the Edit menu
    // does not show it; the context menu's "Save File As" runs the same command.
    saveAs->setVisible(false);
    m_editMenu->addSeparator();
    Add(m_editMenu, QStringLiteral("&Graph and Measuring Options"), [this] { ShowOptions(); }, QKeySequence(QStringLiteral("Ctrl+G")));
    // SetRestrictedMode sets the check mark itself afterwards, so the mark always matches
    // m_restricted.
    m_modeAction = Add(m_editMenu, QStringLiteral("&Restricted Mode"), [this] { SetRestrictedMode(!m_restricted); });
    m_modeAction->setCheckable(true);
    m_editMenu->addSeparator();
    Add(m_editMenu, QStringLiteral("&New Cam via Keyboard Data Entry"), [this] { KeyboardEntry(true); });
    Add(m_editMenu, QStringLiteral("Highlighted Cam via &Keyboard Data Entry"), [this] { KeyboardEntry(false); });

    QMenu* measure = menuBar()->addMenu(QStringLiteral("&Measure"));
    Add(measure, QStringLiteral("&Measure"), [this] { Measure(); });
    Add(measure, QStringLiteral("&Load Measurement Setup"), [this] { LoadMeasurementSetup(); }, {}, true);
    Add(measure, QStringLiteral("&Edit Measurement Setup"), [this] { EditMeasurementSetup(); }, {}, true);
    Add(measure, QStringLiteral("&Upload Highlighted Lobe as the Standard Lobe"), [this] { UploadStandardLobe(); });
    // Lobes come and go by many ways (pickers, keyboard entry, conversions); the menu looks again.
    connect(measure, &QMenu::aboutToShow, this, &MainWindow::ApplyUploadRule);

    QMenu* report = menuBar()->addMenu(QStringLiteral("&Report"));
    Add(report, QStringLiteral("Cam Ca&rd Report"), [this] { ShowOneLobeReport(kReportCamCard); });
    Add(report, QStringLiteral("&Cam Lift by Lobe "), [this] { ShowReport({kReportCamByLobe}); });
    Add(report, QStringLiteral("&Valve Lift by Lobe"), [this] { ShowReport({kReportValveByLobe}); }, {}, true);
    Add(report, QStringLiteral("Ca&m Lift by Lift"), [this] { ShowReport({kReportCamByLift}); }, {}, true);
    Add(report, QStringLiteral("Va&lve Lift by Lift"), [this] { ShowReport({kReportValveByLift}); }, {}, true);
    // Each submenu gets ten untitled actions, which RetitleReportMenus names from the report
    // setup. The report number is the kind's first number plus the slot; for example, the third
    // custom report is kReportCustomFirst + 2.
    const std::pair<const char*, int> kinds[] = {{"C&ustom Reports", kReportCustomFirst},
                                                 {"&Analysis Reports", kReportAnalysisFirst},
                                                 {"Lobe &Details Reports", kReportDetailsFirst}};
    for (const auto& [caption, first] : kinds) {
        QMenu* sub = report->addMenu(QString::fromLatin1(caption));
        m_restrictedHidden.push_back(sub->menuAction());
        for (int i = 0; i < 10; ++i) {
            QAction* a = sub->addAction(QString());
            const int reportNo = first + i;
            // These actions do not go through Add and are not in m_actions, so they carry their
            // own trace and catch.
            connect(a, &QAction::triggered, this, [this, reportNo] {
                ETracker t(kModule, "mnuReport");
                try {
                    ShowReport({reportNo});
                } catch (...) {
                    EStackTrace::Global().Report(kModule, "mnuReport", m_session.Ui());
                }
            });
        }
        m_reportMenus.push_back(sub);
    }
    Add(report, QStringLiteral("&Open/Close Report"), [this] { RunLobePicker(LobePicker::kOpenCloseReport); }, {}, true);
    Add(report, QStringLiteral("Devia&tion Report"), [this] { ShowReport({kReportDeviation}); }, {}, true);
    Add(report, QStringLiteral("&Notes"), [this] { ShowReport({kReportNotes}); }, {}, true);
    QMenu* inspection = menuBar()->addMenu(QStringLiteral("&Inspection"));
    // The inspection commands add their own menu and report entries and get the highlighted row
    // through this callback when they run.
    m_inspection->BuildMenus(inspection, report, [this] { return HighlightedRow(); });
    report->addSeparator();
    // Report setup is added after the inspection entries, so it ends the Report menu below a
    // separator.
    Add(report, QStringLiteral("Edit Report &Setup"), [this] { ShowReportSetup(); });

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    m_unzoomAction = Add(window, QStringLiteral("&UnZoom Graph"), [this] { UnZoomGraph(); }, QKeySequence(QStringLiteral("Ctrl+U")));
    Add(window, QStringLiteral("Hide/Show &Lists"), [this] { HideShowLists(); }, QKeySequence(Qt::Key_F9));
    m_toolbarAction = Add(window, QStringLiteral("&Toolbar"), [this] {
        // The choice is written into the window settings, from which ActivateNewProjectFile sets
        // the toolbar again when a project is activated.
        m_toolBar->setVisible(m_toolbarAction->isChecked());
        m_session.Settings().Window.Toolbar = m_toolbarAction->isChecked();
    }, {}, true);
    m_toolbarAction->setCheckable(true);
    m_statusAction = Add(window, QStringLiteral("&Status Window"), [this] {
        statusBar()->setVisible(m_statusAction->isChecked());
        m_session.Settings().Window.StatusBar = m_statusAction->isChecked();
    }, {}, true);
    m_statusAction->setCheckable(true);
    Add(window, QStringLiteral("&End View of Highlighted Camshaft"), [this] { ShowEndView(); });
    Add(window, QStringLiteral("&Batch Statistics..."), [this] { ShowBatchStats(); });
    window->addSeparator();
    Add(window, QStringLiteral("Tile &Horizontal"), [this] { TileHorizontal(*m_mdi); });
    Add(window, QStringLiteral("Tile &Vertical"), [this] { TileVertical(*m_mdi); });
    Add(window, QStringLiteral("&Cascade Windows"), [this] { m_mdi->cascadeSubWindows(); });
    window->addSeparator();
    // The list of child windows is rebuilt each time the menu opens. Only entries tagged
    // childWindow are removed first, so the fixed commands above them stay.
    connect(window, &QMenu::aboutToShow, this, [this, window] {
        // The open child windows, listed after the commands.
        for (QAction* a : window->actions()) {
            if (a->property("childWindow").toBool()) window->removeAction(a), a->deleteLater();
        }
        int n = 0;
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            // Entries are numbered from 1 as mnemonics, for example "&1 Graph", and the active
            // subwindow is checked.
            QAction* a = window->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
            a->setProperty("childWindow", true);
            a->setCheckable(true);
            a->setChecked(sub == m_mdi->currentSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] { m_mdi->setActiveSubWindow(sub); });
        }
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QMenu* language = help->addMenu(QStringLiteral("&Language for Help"));
    m_englishHelp = Add(language, QStringLiteral("&English"), [this] { SetHelpLanguage(false); });
    m_spanishHelp = Add(language, QStringLiteral("&Spanish"), [this] { SetHelpLanguage(true); });
    auto* languages = new QActionGroup(language);
    for (QAction* a : {m_englishHelp, m_spanishHelp}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    connect(language, &QMenu::aboutToShow, this, [this] {
        // The help file name is the only record of the language: any name other than the Spanish
        // file shows English as checked.
        const bool spanish = m_session.HelpFile() == "RdglES.hlp";
        m_spanishHelp->setChecked(spanish);
        m_englishHelp->setChecked(!spanish);
    });
    // Topic 0 opens the manual at its top.
    Add(help, QStringLiteral("&Contents"), [this] { ShowHelp(0); });
    Add(help, QStringLiteral("&Search For Help On..."), [this] {
        ShowHelp(0);
        // m_help stays null when ShowHelp found no manual, so the search is started only on a
        // window that exists.
        if (m_help) m_help->StartSearch();
    });
    help->addSeparator();
    Add(help, QStringLiteral("&About Ridgeline"), [this] { ShowAbout(); });

    // Context menu of the tests list. Its actions also go through Add, so Action("&Save changes to
    // file") finds this menu's Save entry for the LobeMenuRequested handler.
    m_popup = new QMenu(this);
    Add(m_popup, QStringLiteral("&Edit Lobe"), [this] { EditLobe(); });
    Add(m_popup, QStringLiteral("Ad&vance / Retard"), [this] { AdvanceRetard(); });
    Add(m_popup, QStringLiteral("Change &Color"), [this] { ColorCommand(); });
    Add(m_popup, QStringLiteral("Make this Lobe the &Reference"), [this] { MakeReference(); });
    Add(m_popup, QStringLiteral("Close &Lobe (remove from list)"), [this] { CloseLobe(); });
    Add(m_popup, QStringLiteral("&Save changes to file"), [this] { SaveLobeChanges(); });
    Add(m_popup, QStringLiteral("Save File &As ..."), [this] { SaveLobeAs(); });
}

// Undo and Redo of the edits that changed lobe data files, as the undo stack names them
// ("Undo Lash change").
void MainWindow::AddUndoActions() {
    // The undo stack keeps these actions' texts and enabled states current as steps are pushed,
    // undone and redone; only the shortcuts are set here.
    QAction* undo = m_undo->Stack()->createUndoAction(m_editMenu);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    QAction* redo = m_undo->Stack()->createRedoAction(m_editMenu);
    redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    m_editMenu->addActions({undo, redo});
    m_editMenu->addSeparator();
}

// An undo or redo put a lobe data file back: its open lobes are read again and shown.
void MainWindow::ShowRestoredFile(const QString& path) {
    // The lobes of the restored file are read again before the tests list is rebound, and the
    // widths are recorded in between so the list keeps its columns.
    ReloadFileLobes(m_session.Lobes(), LatinBytes(path));
    m_graph->RecordTestsListColWidths();
    m_graph->ReBindlstTests();
    m_graph->ReBindlstCurves();
}

void MainWindow::BuildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    // Toolbar buttons call their function and then run the menu rules. They are not in m_actions;
    // Close triggers the menu's Close action, so it goes through Add's wrapper.
    auto button = [this](const QString& text, const QString& tip, QStyle::StandardPixmap icon, std::function<void()> f) {
        QAction* a = m_toolBar->addAction(style()->standardIcon(icon), text);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
            f();
            ApplyMenuRules();
        });
        return a;
    };
    button(QStringLiteral("Open"), QStringLiteral("Open"), QStyle::SP_DialogOpenButton, [this] { OpenLobes(); });
    button(QStringLiteral("Close"), QStringLiteral("Close (Unload)"), QStyle::SP_DialogCloseButton,
           [this] { Action(QStringLiteral("&Close"))->trigger(); });
    m_saveButton = button(QStringLiteral("Save"), QStringLiteral("Save Report"), QStyle::SP_DialogSaveButton, [this] { SaveCommand(); });
    m_measureButton = button(QStringLiteral("Measure"), QStringLiteral("Measure"), QStyle::SP_MediaPlay, [this] { Measure(); });
    button(QStringLiteral("Graph"), QStringLiteral("Graph"), QStyle::SP_FileDialogDetailedView, [this] {
        m_mdi->setActiveSubWindow(m_graphSub);
        m_graph->setFocus();
    });
    m_colorButton = button(QStringLiteral("Color"), QStringLiteral("Change Color"), QStyle::SP_DesktopIcon, [this] { ColorCommand(); });
    m_unzoomButton = button(QStringLiteral("Unzoom"), QStringLiteral("UnZoom"), QStyle::SP_BrowserReload, [this] { UnZoomGraph(); });
    m_printButton = button(QStringLiteral("Print"), QStringLiteral("Print"), QStyle::SP_FileIcon, [this] { PrintCommand(); });
    // The Exit button closes only a child other than the graph, so it never closes the graph
    // window.
    m_exitButton = button(QStringLiteral("Exit"), QStringLiteral("Close Window"), QStyle::SP_TitleBarCloseButton, [this] {
        QMdiSubWindow* sub = m_mdi->currentSubWindow();
        if (sub && sub != m_graphSub) sub->close();
    });
}

void MainWindow::BuildStatusBar() {
    m_projectPanel = new QLabel(this);
    m_projectPanel->setObjectName(QStringLiteral("sbProject"));
    m_measurePanel = new QLabel(this);
    m_measurePanel->setObjectName(QStringLiteral("sbMeasure"));
    // Both panels get the same stretch, so each takes half of the status bar.
    statusBar()->addWidget(m_projectPanel, 1);
    statusBar()->addWidget(m_measurePanel, 1);
}

void MainWindow::UpdateStatusBar() {
    m_projectPanel->setText(QStringLiteral("Project = ") + PathText(m_session.ProjectFile()));
    m_measurePanel->setText(QStringLiteral("Measure = ") + PathText(m_session.Settings().Paths.MeasurementSetup));
}

void MainWindow::RetitleReportMenus() {
    const ReportSettings& r = m_session.Settings().Reports;
    // Kinds 0, 1 and 2 follow the order in which BuildMenus made the submenus: custom, analysis,
    // details.
    for (std::size_t kind = 0; kind < m_reportMenus.size(); ++kind) {
        const QList<QAction*> actions = m_reportMenus[kind]->actions();
        for (int i = 0; i < 10 && i < actions.size(); ++i) {
            const std::size_t slot = static_cast<std::size_t>(i);
            std::string name = kind == 0 ? r.CustomDefs[slot].Title : kind == 1 ? r.AnalysisDefs[slot].Title : r.DetailsDefs[slot].Title;
            name = QPTrim(name);
            // Slots get the mnemonics A to J; for example, slot 2 becomes "&C:  ", and an empty
            // title there falls back to "(Report 3)".
            QString title = QStringLiteral("&") + QChar(QLatin1Char('A').unicode() + i) + QStringLiteral(":  ");
            if (i == 8) title += QStringLiteral("  ");  // after the narrow I, so that the names line up
            title += name.empty() ? QStringLiteral("(Report %1)").arg(i + 1) : Latin(name);
            actions[i]->setText(title);
        }
    }
}

// ---- load and exit ------------------------------------------------------------------------------

MainWindowPlacement MainWindow::PlacementTwips() const {
    // Placement is kept in twips; for example, x = 100 pixels at 96 dpi becomes 1500 twips,
    // rounded to the nearest whole twip.
    const double tpp = TwipsPerPixel(this);
    // A maximised window keeps the place it goes back to when it is restored.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    MainWindowPlacement p;
    p.Left = static_cast<std::int32_t>(std::lround(g.x() * tpp));
    p.Top = static_cast<std::int32_t>(std::lround(g.y() * tpp));
    p.Width = static_cast<std::int32_t>(std::lround(g.width() * tpp));
    p.Height = static_cast<std::int32_t>(std::lround(g.height() * tpp));
    return p;
}

void MainWindow::ApplyPlacement(const MainWindowPlacement& p) {
    const double tpp = TwipsPerPixel(this);
    // Twips are divided back into pixels. A width below 200 or a height below 150 pixels is raised
    // to that size, so a saved size of zero still gives a window that can be used.
    setGeometry(static_cast<int>(std::lround(p.Left / tpp)), static_cast<int>(std::lround(p.Top / tpp)),
                std::max(static_cast<int>(std::lround(p.Width / tpp)), 200), std::max(static_cast<int>(std::lround(p.Height / tpp)), 150));
}

void MainWindow::LoadWindow(const std::function<void(const QString&)>& progress) {
    // The saved placement is applied before maximising, so a maximised window has a normal
    // geometry to go back to.
    ApplyPlacement(ReadMainWindowPlacement(m_session.Store()));
    // The first start (no placement kept yet) uses the whole screen; later starts as the user left it.
    const bool firstStart = ReadRegistryText(m_session.Store(), "MainLeft", "").empty();
    // The maximised flag defaults to 1 only on a first start; on later starts a missing key means
    // a normal window.
    if (ReadRegistryLong(m_session.Store(), kMaximizedKey, firstStart ? 1 : 0) != 0) setWindowState(windowState() | Qt::WindowMaximized);
    if (progress) progress(QStringLiteral("READING PROJECT FILE"));
    m_session.Load();
    // The saved advance extent is clamped to 0..3 before the cast; for example, 7 becomes 3.
    m_advance.Extent = static_cast<AdvanceExtent>(std::clamp(m_session.AdvanceExtent(), 0, 3));
    // The session must be loaded before its project data are activated and the inspection project
    // is read.
    ActivateNewProjectFile(true);
    m_inspection->ReadProject();
    // Restricted mode is switched on last, after the bars were set from the settings, so that it
    // can override them.
    if (m_session.StartInRestrictedMode()) SetRestrictedMode(true);
}

void MainWindow::ActivateNewProjectFile(bool onStartUp) {
    ETracker t(kModule, "ActivateNewProjectFile");
    try {
        const WindowSettings& w = m_session.Settings().Window;
        // In restricted mode the toolbar is forced on and the status bar off, whatever the
        // settings say.
        m_toolbarAction->setChecked(w.Toolbar || m_restricted);
        m_toolBar->setVisible(m_toolbarAction->isChecked());
        m_statusAction->setChecked(w.StatusBar && !m_restricted);
        statusBar()->setVisible(m_statusAction->isChecked());
        UpdateStatusBar();
        RetitleReportMenus();
        m_session.ActivateNewProjectFileData();
        // Refresh is held while the row is set and the lists are rebuilt or rebound, and it is
        // released before the menu rules run.
        m_graph->GraphRefreshHold(true);
        // Row 1 highlights the first lobe; 0 means no lobe is highlighted.
        m_graph->TestsList()->SetRow(m_session.Lobes().Count() > 0 ? 1 : 0);
        // The first activation builds the graph window and maximises its subwindow; a later
        // project only rebinds the lists and lays the graph out again.
        if (onStartUp) {
            m_graph->LoadWindow();
        } else {
            m_graph->ReBindlstCurves();
            m_graph->ReBindlstTests();
            m_graph->SetGraphWindowSpecs();
            m_graph->AdjustLayout();
        }
        m_graph->GraphRefreshHold(false);
        if (onStartUp) m_graphSub->showMaximized();
        ApplyMenuRules();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "ActivateNewProjectFile", m_session.Ui());
    }
}

// These three records together hold what the project keeps of the graph's list and splitter
// layout.
void MainWindow::RecordListWidths() {
    m_graph->RecordTestsListColWidths();
    m_graph->RecordCurvesListColWidths();
    m_graph->StoreSplitterSizes();
}

bool MainWindow::OpenProject(const QString& path) {
    // A project that was not read leaves everything on screen as it was.
    if (!m_session.OpenProject(path.toStdString())) return false;
    ActivateNewProjectFile(false);
    // The inspection data are read only after the session has switched projects, and the warning
    // follows because the project's setup is now current.
    m_inspection->ReadProject();
    WarnSetupChangedWhileMeasuring();
    return true;
}

bool MainWindow::OfferProjectSave() {
    // A Yes writes the project with the lists' column widths as they are now; the widths alone
    // (the lists fit their columns to their content) are no change to ask about.
    return m_session.OfferToSaveProject([this] { RecordListWidths(); });
}

void MainWindow::SaveProject() {
    RecordListWidths();
    if (!m_session.SaveProject()) return;
    // Inspection data are written only after the session saved the project. A failure there is
    // reported against the project file, and no success message is shown.
    if (!m_inspection->WriteProject()) {
        m_session.Ui().Message("An error occurred while writing to file\r" + m_session.ProjectFile(), "Warning", MsgIcon::Warning);
        return;
    }
    ShowDone(QStringLiteral("Project saved to %1").arg(QDir::toNativeSeparators(PathText(m_session.ProjectFile()))));
}

bool MainWindow::OpenRecentProject(const QString& path) {
    // CheckChosen may speak to the user about an unusable entry; false stops the command before
    // the save question.
    if (!m_session.RecentProjects().CheckChosen(path.toStdString(), "project", m_session.Ui())) return false;
    return OfferProjectSave() && OpenProject(path);
}

bool MainWindow::OpenRecentLobeFile(const QString& path) {
    const std::string file = path.toStdString();
    if (!m_session.RecentLobeFiles().CheckChosen(file, "lobe data file", m_session.Ui())) return false;
    // OpenLobeFile gives the number of lobes it opened, and only a positive count shows the
    // open-lobes dialog.
    const int opened = m_session.OpenLobeFile(file);
    if (opened > 0) OpenLobesDialog::ShowOpenedLobes(*m_graph, m_session.Lobes());
    ApplyMenuRules();
    return opened > 0;
}

// open is a pointer to a member function, so one filler serves both projects and lobe files.
void MainWindow::FillRecentMenu(QMenu* menu, RecentFiles& list, bool (MainWindow::*open)(const QString&)) {
    menu->clear();
    const std::vector<std::string> entries = list.Entries();
    int n = 0;
    for (const std::string& entry : entries) {
        const QString path = QString::fromStdString(entry);
        // The menu shows the path with native separators, but the unchanged stored path is what
        // gets opened.
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(path)));
        connect(a, &QAction::triggered, this, [this, path, open] {
            if (RefuseWhileMotorTurns(QString())) return;
            ETracker t(kModule, "mnuRecent");
            try {
                (this->*open)(path);
            } catch (...) {
                EStackTrace::Global().Report(kModule, "mnuRecent", m_session.Ui());
            }
        });
    }
    // An empty list gets one disabled placeholder, so the submenu never opens blank.
    if (entries.empty()) menu->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
}

void MainWindow::ShowDone(const QString& text) { statusBar()->showMessage(text, kStatusMessageMs); }

void MainWindow::closeEvent(QCloseEvent* event) {
    ETracker t(kModule, "Form_Unload");
    try {
        // A measuring session ends first, so its file is finished and the lobe data file name and
        // measuring order it hands back are among the settings written below.
        if (m_measuring) {
            // If the measuring subwindow refuses to close, the whole exit is cancelled before
            // anything is written.
            for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
                if (sub->widget() == m_measuring && !sub->close()) {
                    event->ignore();
                    return;
                }
            }
        }
        // QueryExit may cancel the exit. m_noProjectWrite is reset so that a later ordinary Exit
        // writes the project again.
        if (!m_session.QueryExit()) {
            event->ignore();
            m_noProjectWrite = false;
            return;
        }
        RecordListWidths();
        std::optional<MainWindowPlacement> placement;
        // A minimised window's geometry is not kept; an empty placement is passed to Unload in
        // that case.
        if (!(windowState() & Qt::WindowMinimized)) placement = PlacementTwips();
        WriteRegistryLong(m_session.Store(), kSettingsKey, kMaximizedKey, isMaximized() ? 1 : 0);
        // The project is written unless "Exit -- No PRJ write" started this close, and the
        // inspection project follows the same choice.
        m_session.Unload(placement, m_restricted, !m_noProjectWrite);
        if (!m_noProjectWrite) m_inspection->WriteProject();
    } catch (...) {
        EStackTrace::Global().Report(kModule, "Form_Unload", m_session.Ui());
    }
    // The close is accepted even after an exception was reported, so a failure while writing
    // cannot keep the program open.
    event->accept();
}

void MainWindow::ExitNoProjectWrite() {
    // The flag must be set before close(), because closeEvent reads it.
    m_noProjectWrite = true;
    close();
}

// ---- menu rules ---------------------------------------------------------------------------------

bool MainWindow::HasActiveChild() const { return m_mdi->currentSubWindow() != nullptr; }

bool MainWindow::GraphActive() const { return m_mdi->currentSubWindow() == m_graphSub; }

// Row 0 means that no lobe is highlighted, so each command checks the row with IsValidRow before
// it uses it.
int MainWindow::HighlightedRow() const { return m_graph->TestsList()->Row(); }

void MainWindow::ApplyMenuRules() {
    const bool graph = GraphActive();
    const bool report = ActiveReport() != nullptr;
    m_colorButton->setEnabled(graph);
    m_exitButton->setEnabled(!graph);
    // Save and Print work for the graph or a report window, and the toolbar's Save and Print
    // buttons copy the actions' enabled state.
    m_saveAction->setEnabled(graph || report);
    m_printAction->setEnabled(graph || report);
    m_saveButton->setEnabled(m_saveAction->isEnabled());
    m_printButton->setEnabled(m_printAction->isEnabled());
    const bool zoomed = !m_graph->Graph()->Zoom().IsNone();
    m_unzoomAction->setEnabled(zoomed);
    m_unzoomButton->setEnabled(zoomed);
    QMdiSubWindow* active = m_mdi->currentSubWindow();
    const bool measuringActive = m_measuring && active && active->widget() == m_measuring;
    m_exitButton->setToolTip(measuringActive ? QStringLiteral("Save Data && Exit") : QStringLiteral("Close Window"));
    // The Measure button shows that a measuring window is open.
    m_measureButton->setIcon(style()->standardIcon(m_measuring ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaPlay));
    // With neither a report nor the graph active, the Save caption keeps its last text; the action
    // is disabled then.
    if (report) {
        m_saveAction->setText(QStringLiteral("&Save Report"));
    } else if (graph) {
        m_saveAction->setText(QStringLiteral("&Save Graph"));
    }
    // Restricted mode hides everything collected in m_restrictedHidden, including submenus and a
    // separator.
    for (QAction* a : m_restrictedHidden) a->setVisible(!m_restricted);
    m_exitNoPrjAction->setEnabled(!m_restricted);
    ApplyEditRules();
    ApplyUploadRule();
}

void MainWindow::ApplyUploadRule() {
    // Only the USB box takes a standard lobe. While a measuring window is open the box belongs to
    // it (its device thread talks to the box), so no second handle may open it for an upload.
    const bool usbBox = m_session.Settings().Measuring.SensorPort == 0;
    // SensorPort 0 is the USB box, as the comment above says; the upload also needs at least one
    // open lobe and no measuring window.
    Action(QStringLiteral("&Upload Highlighted Lobe as the Standard Lobe"))
        ->setEnabled(usbBox && m_session.Lobes().Count() > 0 && !m_measuring);
}

void MainWindow::SetRestrictedMode(bool on) {
    // The setup is swapped only when the mode really changes, so calling with the current mode
    // just refreshes the bars and menus.
    const bool changed = m_restricted != on;
    m_restricted = on;
    if (changed) {
        // The inspection station measures with the default setup; leaving it goes back to the file.
        if (on) {
            m_session.Setup() = DefaultMeasurementSetup();
        } else {
            // Leaving restricted mode reads the setup file named in the settings back into the
            // session's setup and valve train.
            CdfRW(m_session.Settings().Paths.MeasurementSetup, kCdfRead, m_session.Setup(), m_session.SetupValveTrain());
        }
        WarnSetupChangedWhileMeasuring();
    }
    m_modeAction->setChecked(on);
    // Turning the mode off shows the status bar again but leaves the toolbar as it is.
    if (on) {
        m_statusAction->setChecked(false);
        statusBar()->hide();
        m_toolbarAction->setChecked(true);
        m_toolBar->show();
    } else {
        m_statusAction->setChecked(true);
        statusBar()->show();
    }
    ApplyMenuRules();
}

void MainWindow::ApplyEditRules() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    const bool valid = ws.IsValidRow(row);
    // Edit, Advance/Retard and Save As need only a valid row; saving changes also needs a lobe
    // with unsaved changes that did not come from a CSV file.
    for (const char* c : {"Edit Highlighted &Lobe", "&Advance / Retard", "Sa&ve Highlighted Lobe As ..."}) {
        Action(QString::fromLatin1(c))->setEnabled(valid);
    }
    Action(QStringLiteral("&Save Highlighted Lobe's changes to file"))
        ->setEnabled(valid && ws.Lobe(row).Dirty != 0 && !ws.Lobe(row).IsCsvLobe());
}

// ---- commands -----------------------------------------------------------------------------------

void MainWindow::CloseAllLobes() {
    // CloseAllAsk asks the user; when it gives false, nothing on screen changes.
    if (!m_session.Lobes().CloseAllAsk(m_session.Ui())) return;
    m_graph->RecordTestsListColWidths();
    // With every lobe closed, row 0 means no highlight.
    m_graph->TestsList()->SetRow(0);
    m_graph->ReBindlstTests();
    m_graph->Graph()->Redraw();
    ApplyMenuRules();
}

void MainWindow::CloseLobe() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    if (!ws.IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    m_graph->RecordTestsListColWidths();
    ws.CloseLobe(row);
    m_graph->GraphRefreshHold(true);
    // After the close, the workspace's highlighted row becomes current, or 0 when no lobe is left.
    m_graph->TestsList()->SetRow(ws.Count() > 0 ? ws.Highlighted() : 0);
    m_graph->GraphRefreshHold(false);
    m_graph->ReBindlstTests();
    // The closed lobe may have been the reference. When no valid reference remains, the graph is
    // only redrawn.
    if (ws.IsValidRow(ws.Reference())) {
        m_graph->SetRefLobe(ws.Reference());
    } else {
        m_graph->Graph()->Redraw();
    }
    ApplyMenuRules();
}

void MainWindow::MakeReference() {
    const int row = HighlightedRow();
    if (!m_session.Lobes().IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    m_graph->SetRefLobe(row);
}

void MainWindow::UnZoomGraph() {
    if (m_graph->Graph()->Zoom().IsNone()) {
        m_session.Ui().Beep();
        return;
    }
    GraphSettings& g = m_session.Settings().Graph;
    // Zoom fractions from 0 to 1 on both axes give the whole graph again.
    g.X1Zoom = 0, g.X2Zoom = 1, g.Y1Zoom = 0, g.Y2Zoom = 1;
    m_graph->Graph()->UnZoom();
    ApplyMenuRules();
}

void MainWindow::HideShowLists() {
    if (!HasActiveChild() || !GraphActive()) {
        m_session.Ui().Beep();
        return;
    }
    std::int16_t& v = m_session.Settings().Window.ListsLocation;
    // The value toggles between v and v + 10 (for example, 2 becomes 12 and 12 becomes 2);
    // AdjustLayout reads it.
    v = static_cast<std::int16_t>(v < 10 ? v + 10 : v - 10);
    m_graph->AdjustLayout();
    m_graph->update();
}

void MainWindow::ColorCommand() {
    if (!GraphActive()) {
        m_session.Ui().Beep();
        return;
    }
    Workspace& ws = m_session.Lobes();
    GraphSettings& g = m_session.Settings().Graph;
    // CamControlsColor decides what is coloured: the highlighted lobe, or the highlighted curve of
    // the curves list.
    if (g.CamControlsColor) {
        const int row = HighlightedRow();
        if (!ws.IsValidRow(row)) {
            m_session.Ui().Beep();
            return;
        }
        m_graph->RecordTestsListColWidths();
        CamLobe& lobe = ws.Lobe(row);
        const QColor start = FromColorRef(lobe.PlotColor);
        const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Graphing Color"));
        // A cancelled colour dialog gives an invalid colour, which keeps the starting colour.
        lobe.PlotColor = ToColorRef(chosen.isValid() ? chosen : start);
        // With AutoSave the colour is written to the lobe's file at once as an undo step. If that
        // write fails, or without AutoSave, the lobe's Dirty level is raised to at least 2 so it
        // can be saved later.
        if (m_session.Settings().Measuring.AutoSave && !lobe.IsCsvLobe()) {
            m_undo->Record(QStringLiteral("Color change"), lobe.PathFile, [&lobe] {
                if (C2UpdateFileW(lobe, 2) != kLbfOk) lobe.Dirty = std::max(lobe.Dirty, 2);
            });
        } else {
            lobe.Dirty = std::max(lobe.Dirty, 2);
        }
        m_graph->ReBindlstTests();
    } else {
        const int curve = m_graph->CurvesList()->Row();
        // Curves are numbered 1 to 12 and use CurveColors[0] to CurveColors[11].
        if (curve < 1 || curve > 12) {
            m_session.Ui().Beep();
            return;
        }
        auto& color = g.CurveColors[static_cast<std::size_t>(curve - 1)];
        const QColor start = FromColorRef(color);
        const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Graphing Color"));
        color = ToColorRef(chosen.isValid() ? chosen : start);
        m_graph->ReBindlstCurves();
    }
    m_graph->Graph()->Redraw();
    m_graph->SetBlinkingCurve();
}

void MainWindow::SaveCommand() {
    if (ReportWindow* report = ActiveReport()) {
        // A report window saves itself. The message names the report path from the settings and
        // appears only if the save succeeded.
        if (report->SaveToFile())
            ShowDone(QStringLiteral("Report saved to %1").arg(QDir::toNativeSeparators(PathText(m_session.Settings().Paths.ReportFile))));
        return;
    }
    if (!GraphActive()) {
        m_session.Ui().Beep();
        return;
    }
    PathSettings& paths = m_session.Settings().Paths;
    // A BMP by default; a name ending in .png, .svg or .pdf gives that kind of picture.
    const std::optional<QString> chosen = FileNameDialog::GetFileName(this, kFileGraphImage, PathText(paths.GraphCapture), m_session.Ui());
    if (!chosen) return;
    const QString name = *chosen;
    // The chosen name is remembered before the save, so the next dialog starts from it even if
    // writing fails.
    paths.GraphCapture = name.toStdString();
    if (!m_graph->SaveGraph(name)) {
        m_session.Ui().Message("An error occurred while writing to file\r" + name.toStdString(), "Warning", MsgIcon::Warning);
        return;
    }
    ShowDone(QStringLiteral("Graph saved to %1").arg(QDir::toNativeSeparators(name)));
}

void MainWindow::ShowEndView() {
    const int row = HighlightedRow();
    // An invalid row or a lobe that came from a CSV file is refused with a beep.
    if (!m_session.Lobes().IsValidRow(row) || m_session.Lobes().Lobe(row).IsCsvLobe()) {
        m_session.Ui().Beep();
        return;
    }
    const CamLobe& lobe = m_session.Lobes().Lobe(row);
    EndView view;
    // The end view is read from the lobe's file by its shaft number; a read error opens no window.
    if (LoadEndView(lobe.PathFile, lobe.ShaftNumber, m_session.Lobes().Settings(), view) != kLbfOk) {
        m_session.Ui().Message("Unable to read the camshaft of\r" + lobe.PathFile, "End View", MsgIcon::Warning);
        return;
    }
    auto* window = new EndViewWindow(std::move(view));
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(900, 600);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void MainWindow::ShowBatchStats() {
    // The file dialog starts at the name that FileNameDialog proposes for lobe result files.
    const QString start = QString::fromStdString(FileNameDialog::StartName(kFileLobeResults, std::string()));
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Batch Statistics: Lobe Data Files"),
                                                            start, QStringLiteral("Lobe data files (*.LBF *.lbf)"));
    if (!files.isEmpty()) OpenBatchStats(files);
}

BatchStatsWindow* MainWindow::OpenBatchStats(const QStringList& files) {
    BatchStatsOptions options;
    options.Settings = m_session.Lobes().Settings();
    std::vector<std::string> paths;
    // The paths are converted with PathBytes, the UTF-8 form used for file names.
    for (const QString& f : files) paths.push_back(PathBytes(f));
    // The open lobes are the masters to choose from.
    std::vector<CamLobe> masters;
    const Workspace& ws = m_session.Lobes();
    // Rows are 1-based, so the loop runs from 1 to Count. The masters are copied into the vector,
    // so the window keeps them as they are now.
    for (int row = 1; row <= ws.Count(); ++row) masters.push_back(ws.Lobe(row));
    auto* window = new BatchStatsWindow(std::move(paths), options, std::move(masters));
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(760, 560);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return window;
}

void MainWindow::PrintCommand() {
    ReportWindow* report = ActiveReport();
    if (!GraphActive() && !report) {
        m_session.Ui().Beep();
        return;
    }
    // One printer for the window's life, so the choices of the last print dialog stay.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // A graph prints in colour only when the printer is set to colour mode.
    const bool printed = report ? report->Printout(*m_printer) : m_graph->Printout(*m_printer, m_printer->colorMode() == QPrinter::Color);
    if (printed) {
        // A print to a file names that file; otherwise the message names the printer.
        const QString where = m_printer->outputFileName().isEmpty() ? m_printer->printerName() : QDir::toNativeSeparators(m_printer->outputFileName());
        ShowDone(QStringLiteral("%1 printed on %2").arg(report ? QStringLiteral("Report") : QStringLiteral("Graph"), where));
    }
}

void MainWindow::SaveLobeChanges() {
    const int row = HighlightedRow();
    if (!m_session.Lobes().IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    bool saved = false;
    // Saving runs inside Record, so the file's state before the save becomes the "Save changes"
    // undo step; saved records whether the result was kLbfOk.
    m_undo->Record(QStringLiteral("Save changes"), m_session.Lobes().Lobe(row).PathFile,
                   [this, row, &saved] { saved = m_session.Lobes().SaveChangesToFile(row, m_session.Ui()) == kLbfOk; });
    if (saved)
        ShowDone(QStringLiteral("Changes saved to %1").arg(QDir::toNativeSeparators(Latin(m_session.Lobes().Lobe(row).PathFile))));
}

void MainWindow::SetHelpLanguage(bool spanish) {
    // The help file name is kept in the session, and the Language menu reads it again when it
    // opens.
    m_session.SetHelpFile(spanish ? "RdglES.hlp" : "RdglEN.hlp");
    m_spanishHelp->setChecked(spanish);
    m_englishHelp->setChecked(!spanish);
}

QUrl MainWindow::HelpUrl(int topic) {
    // The manual sits where the package installs it, beside the program, or in the source tree it
    // was built from.
    QString file;
    const QString appDir = QCoreApplication::applicationDirPath();
    // The candidates are tried in order and the first file that exists is used; the two macros are
    // strings fixed when the program is built.
    for (const QString& candidate : {appDir + QStringLiteral("/" RIDGELINE_HELP_FROM_BIN "/index.html"),
                                     appDir + QStringLiteral("/docs/help/index.html"),
                                     appDir + QStringLiteral("/../docs/help/index.html"),
                                     QStringLiteral(RIDGELINE_HELP_DIR "/index.html")}) {
        if (QFileInfo::exists(candidate)) {
            file = QDir::cleanPath(candidate);
            break;
        }
    }
    // When no manual is found, the URL is empty, and ShowHelp turns that into a beep.
    if (file.isEmpty()) return {};
    QUrl url = QUrl::fromLocalFile(file);
    // Topic 12 gives the fragment topic-12, the anchor that HelpWindow scrolls to.
    if (topic > 0) url.setFragment(QStringLiteral("topic-%1").arg(topic));
    return url;
}

void MainWindow::ShowHelp(int topic) {
    const QUrl url = HelpUrl(topic);
    if (url.isEmpty()) {
        m_session.Ui().Beep();
        return;
    }
    // One help window is created on first use and then reused; show, raise and activateWindow
    // bring it in front of the main window.
    if (!m_help) m_help = new HelpWindow(this);
    m_help->ShowTopic(url, topic);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void MainWindow::ShowAbout() {
    AboutBox box(this);
    box.exec();
}

// ---- reports ------------------------------------------------------------------------------------

ReportWindow* MainWindow::ActiveReport() const {
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    // Only a ReportWindow counts, so the graph, the measuring window and other children give null.
    return sub ? qobject_cast<ReportWindow*>(sub->widget()) : nullptr;
}

ReportWindow* MainWindow::ShowReport(const ReportRequest& request) {
    auto* report = new ReportWindow(m_session, request);
    // A report that fails to build is deleted before it gets a subwindow, and the caller receives
    // null.
    if (!report->Build()) {
        delete report;
        return nullptr;
    }
    QMdiSubWindow* sub = m_mdi->addSubWindow(report);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A new report opens at 80% of the MDI area's size.
    sub->resize(m_mdi->size() * 0.8);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    report->setFocus();
    ApplyMenuRules();
    return report;
}

ReportWindow* MainWindow::ShowOneLobeReport(int reportNo) {
    const int row = HighlightedRow();
    if (!m_session.Lobes().IsValidRow(row)) {
        m_session.Ui().Beep();
        return nullptr;
    }
    ReportRequest request;
    request.ReportNo = reportNo;
    // The highlighted row becomes the report's lobe number.
    request.LobeNo = row;
    return ShowReport(request);
}

void MainWindow::ShowQuickReport(const QString& text) {
    // The quick report window is created once and kept. Setting the Qt::Tool flag on every call
    // keeps it a tool window of the main window.
    if (!m_quickReport) m_quickReport = new QuickReportWindow(this);
    m_quickReport->setWindowFlags(Qt::Tool);
    m_quickReport->ShowQuikReport(text);
}

void MainWindow::LoadMeasurementSetup() {
    PathSettings& paths = m_session.Settings().Paths;
    // The file dialog starts from the current setup path, converted as Latin-1.
    const std::optional<QString> path =
        FileNameDialog::GetFileName(this, kFileSetupOpen, Latin(paths.MeasurementSetup), m_session.Ui());
    if (path) LoadMeasurementSetupFile(*path);
}

void MainWindow::LoadMeasurementSetupFile(const QString& path) {
    PathSettings& paths = m_session.Settings().Paths;
    MeasurementSetup setup;
    ValveTrainPair valveTrain{};
    // Fresh records become current only when the whole file read; otherwise the setup in use stays.
    if (CdfRW(path.toStdString(), kCdfRead, setup, valveTrain)) {
        m_session.Ui().Message("Can not read the measurement setup file\r" + path.toStdString(), "Warning", MsgIcon::Warning);
        return;
    }
    // The setup and valve train replace the current ones only after a complete read, together with
    // the path shown in the status bar.
    m_session.Setup() = setup;
    m_session.SetupValveTrain() = valveTrain;
    paths.MeasurementSetup = path.toStdString();
    UpdateStatusBar();
    WarnSetupChangedWhileMeasuring();
}

// A setup that becomes current while a measuring window is open is not the one its session
// measures with: the same warning as the setup dialog's OK.
void MainWindow::WarnSetupChangedWhileMeasuring() {
    if (!m_measuring) return;
    m_session.Ui().Beep();
    m_session.Ui().Message(kSetupInUseWarning, kSetupInUseTitle, MsgIcon::Warning);
}

void MainWindow::EditMeasurementSetup() {
    // The dialog gets a callback that tells, when it is called, whether a measuring window is
    // open.
    SetupDialog dialog(m_session, [this] { return !m_measuring.isNull(); }, this);
    connect(&dialog, &SetupDialog::HelpRequested, this, &MainWindow::ShowHelp);
    dialog.exec();
    // Only a saved setup changes the path shown in the status bar.
    if (dialog.Saved()) UpdateStatusBar();
}

void MainWindow::KeyboardEntry(bool newLobe) {
    Workspace& ws = m_session.Lobes();
    std::unique_ptr<KeyboardEntryWindow> window;
    if (newLobe) {
        window = KeyboardEntryWindow::ForNewLobe(m_session, this);
    } else {
        window = KeyboardEntryWindow::ForLobe(m_session, HighlightedRow(), this);
    }
    if (!window) {
        m_session.Ui().Beep();
        return;
    }
    connect(window.get(), &KeyboardEntryWindow::HelpRequested, this, &MainWindow::ShowHelp);
    connect(window.get(), &KeyboardEntryWindow::DetailsRequested, this, [this](int row) {
        if (!m_session.Lobes().IsValidRow(row)) {
            m_session.Ui().Beep();
            return;
        }
        LobeEditorDialog editor(m_session, row, this);
        editor.exec();
    });
    // The lobe index is taken before the dialog runs, because the window is destroyed right after
    // it.
    const int row = window->LobeIndex();
    window->showMaximized();
    // A new lobe's file is chosen only at OK: a file it creates has nothing to undo.
    const std::string path = newLobe ? std::string() : ws.Lobe(row).PathFile;
    // Record takes the file's state before exec and again after it, so whatever the keyboard entry
    // wrote to an existing lobe's file becomes one undo step.
    m_undo->Record(QStringLiteral("Keyboard entry"), path, [&window] { window->exec(); });
    window.reset();
    // Deviations are recalculated only if the row still holds a lobe after the entry.
    if (ws.IsValidRow(row)) ws.RecalcDeviations(row);
    m_graph->RecordTestsListColWidths();
    m_graph->ReBindlstTests();
    // The highlight is clamped to 1..Count; for example, Highlighted 0 with 3 lobes gives 1, and
    // no lobes give 0.
    m_graph->TestsList()->SetRow(ws.Count() > 0 ? std::min(std::max(ws.Highlighted(), 1), ws.Count()) : 0);
    m_graph->Graph()->Redraw();
}

void MainWindow::EditLobe() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    if (!ws.IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    // Column widths are recorded only when the graph is the active child.
    if (GraphActive()) m_graph->RecordTestsListColWidths();
    LobeEditorDialog editor(m_session, row, this);
    // The editor runs inside Record, so any write it makes to the lobe's file becomes the "Lobe
    // edit" undo step.
    m_undo->Record(QStringLiteral("Lobe edit"), ws.Lobe(row).PathFile, [&editor] { editor.exec(); });
    ws.RecalcDeviations(row);
    m_graph->ReBindlstTests();
    m_graph->Graph()->Redraw();
}

void MainWindow::AdvanceRetard() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    if (!ws.IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    const QString name = Latin(ws.Row(row).DisplayName);
    // The question is passed in as a callback. AdvanceRetardCommand runs with m_advance, a member,
    // so the choices carry over from one use to the next.
    auto ask = [this, name](AdvanceChoice& choice) { return AdvanceDialog::GetAdvance(choice, name, m_session.Ui(), this); };
    bool moved = false;
    m_undo->Record(QStringLiteral("Advance / Retard"), ws.Lobe(row).PathFile,
                   [&] { moved = AdvanceRetardCommand(ws, row, m_advance, ask, m_session.Ui()); });
    // When the lobe was not moved, the lists are not rebound and the graph is not redrawn.
    if (!moved) return;
    m_graph->RecordTestsListColWidths();
    m_graph->ReBindlstTests();
    m_graph->Graph()->Redraw();
}

void MainWindow::ConvertFiles(ConversionMode mode, const QString& folder, const QStringList& names) {
    ConvertFilesDialog dialog(m_session, mode, this);
    // Files that were dropped or given on the command line are chosen in the dialog beforehand;
    // from the menus, names is empty.
    if (!names.isEmpty()) dialog.ChooseFiles(folder, names);
    dialog.exec();
    if (dialog.Converted() > 0) ShowDone(dialog.DoneText());
    m_graph->RecordTestsListColWidths();
    if (mode == ConversionMode::Tracer) m_session.Lobes().RecalcDeviations(-2);
    m_graph->ReBindlstTests();
    // A reference lobe that is still valid is applied to the graph again after the lists were
    // rebound.
    if (m_session.Lobes().IsValidRow(m_session.Lobes().Reference())) m_graph->SetRefLobe(m_session.Lobes().Reference());
    m_graph->Graph()->Redraw();
    ApplyMenuRules();
}

void MainWindow::OpenLobes(int mode) {
    OpenLobesDialog dialog(m_session, m_graph, this, static_cast<OpenLobesDialog::Mode>(mode));
    dialog.exec();
    ApplyMenuRules();
}

void MainWindow::SaveLobeAs() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    if (!ws.IsValidRow(row)) {
        m_session.Ui().Beep();
        return;
    }
    CamLobe& lobe = ws.Lobe(row);
    const std::optional<std::string> proposed = SaveLobeAsProposal(ws, row, m_session.Folders().Lbf, m_session.Ui());
    if (!proposed) return;
    const std::optional<QString> path = FileNameDialog::GetFileName(this, kFileLobeSaveAs, Latin(*proposed), m_session.Ui());
    if (!path) return;
    // A CSV lobe is written directly, and only its display name in the list is refreshed; other
    // lobes go through the save-as picker.
    if (lobe.IsCsvLobe()) {
        std::string message;
        if (DoSaveAsCsvLobe(lobe, path->toStdString(), message) != kLbfOk) {
            if (!message.empty()) m_session.Ui().Message(message, "Warning", MsgIcon::Warning);
            return;
        }
        ws.Row(row).DisplayName = lobe.DisplayName();
        m_graph->ReBindlstTests();
        return;
    }
    LobeSaveAsPicker picker(m_session, m_graph, Latin(lobe.PathFile), *path, this);
    // The picker is shown only if it could load the lobe's source file.
    if (picker.Loaded()) picker.exec();
}

void MainWindow::RunLobePicker(int mode) {
    LobePicker picker(m_session, m_graph, static_cast<LobePicker::Mode>(mode), this);
    if (picker.exec() != QDialog::Accepted) return;
    // Only the open/close report mode produces a report to show.
    if (mode == LobePicker::kOpenCloseReport) ShowReport(picker.Report());
    if (!picker.DoneText().isEmpty()) ShowDone(picker.DoneText());
    ApplyMenuRules();
}

void MainWindow::MateLobes() {
    MateDialog dialog(m_session, m_graph, this);
    dialog.exec();
}

void MainWindow::ShowOptions() {
    OptionsDialog dialog(m_session, m_graph, m_restricted, this);
    // The options dialog may need the port that the measuring window holds. The first callback
    // asks that window to release the port and tells whether it did; the second gives the port
    // back.
    dialog.SetHeldPort([this](int port) { return m_measuring && m_measuring->ReleasePort(port); },
                       [this] {
                           if (m_measuring) m_measuring->ReclaimPort();
                       });
    connect(&dialog, &OptionsDialog::HelpRequested, this, &MainWindow::ShowHelp);
    dialog.exec();
    ApplyMenuRules();
}

void MainWindow::ShowReportSetup() {
    ReportSetupDialog dialog(m_session, m_restricted, this);
    connect(&dialog, &ReportSetupDialog::HelpRequested, this, &MainWindow::ShowHelp);
    if (dialog.exec() == QDialog::Accepted) RetitleReportMenus();
}

// ---- measuring ----------------------------------------------------------------------------------

MeasuringWindow* MainWindow::Measure() {
    // Only one measuring window is kept: Measure brings an open one to the front instead of making
    // a second.
    if (m_measuring) {
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (sub->widget() == m_measuring) m_mdi->setActiveSubWindow(sub);
        return m_measuring;
    }
    auto* window = new MeasuringWindow(*this);
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    // m_measuring is set before Start, so the menu rules and the motor check already see the
    // window.
    m_measuring = window;
    window->Start();
    ApplyMenuRules();
    return window;
}

// ---- upload -------------------------------------------------------------------------------------

void MainWindow::SetUploadChannel(HidChannelFactory factory, Clock& clock) {
    // Replaces the way uploads reach the box, and the clock they use.
    m_uploadChannel = std::move(factory);
    m_uploadClock = &clock;
}

UploadWindow* MainWindow::UploadStandardLobe() {
    Workspace& ws = m_session.Lobes();
    const int row = HighlightedRow();
    // An invalid row returns null without a beep.
    if (!ws.IsValidRow(row)) return nullptr;
    if (m_measuring) {
        // The shortcut or a stale menu: the measuring window holds the box.
        m_session.Ui().Beep();
        return nullptr;
    }
    const CamLobe& lobe = ws.Lobe(row);
    auto* window = new UploadWindow(this);
    window->Run([&] {
        // The box is opened for this upload only and closed after it, so nothing holds the device
        // while no upload runs.
        std::unique_ptr<HidChannel> channel = m_uploadChannel();
        // The box is set up with the USB ids kept in the settings store and the session's
        // encoders.
        UsbBoxDevice box(*channel, ReadUsbBoxIds(m_session.Store()), m_session.Encoders());
        std::string text = ridgeline::UploadHighlightedLobe(box, lobe, m_session.Ui(), *m_uploadClock);
        box.Close();
        return text;
    });
    return window;
}

}  // namespace ridgeline
