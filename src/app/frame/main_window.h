#pragma once
// The main window: a multiple-document frame holding the graph window (its first child, never
// closed), report windows and the measuring window, with the menu bar, toolbar, status bar and the
// pop-up lobe menu. It owns no lobe data: commands act on the session's workspace through the graph
// window's highlighted row.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "convert/advance.h"
#include "reports/report_runner.h"
#include "convert/conversion_files.h"
#include "util/settings_store.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

namespace ridgeline {

class AppSession;
class BatchStatsWindow;
class RecentFiles;
class Clock;
class GraphWindow;
class HelpWindow;
class InspectionCommands;
class LobeFileUndo;
class MeasuringWindow;
class HidChannel;
class QuickReportWindow;
class ReportWindow;
class UploadWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's load: placement from the settings, the session's load (progress to `progress`),
    // then the project's activation with the graph window shown.
    void LoadWindow(const std::function<void(const QString&)>& progress = {});

    GraphWindow* Graph() const { return m_graph; }
    QMdiArea* Mdi() const { return m_mdi; }
    QToolBar* ToolBar() const { return m_toolBar; }
    AppSession& Session() { return m_session; }
    InspectionCommands& Inspection() { return *m_inspection; }
    LobeFileUndo& Undo() { return *m_undo; }

    // Placement in twips as the settings keep it.
    MainWindowPlacement PlacementTwips() const;
    void ApplyPlacement(const MainWindowPlacement& placement);

    // Commands (also reached from the menus; tests call them directly).
    void ActivateNewProjectFile(bool onStartUp);
    // Reads the project and activates it; false (nothing changed) when it could not be read.
    // OfferProjectSave asks first where the caller wants it.
    bool OpenProject(const QString& path);
    // The save question before another project becomes the one in use; false when cancelled.
    bool OfferProjectSave();
    // File > Recent Projects: opens the entry as Open Project does (save question first). A file that
    // is gone is said so and leaves the list. False when nothing was opened.
    bool OpenRecentProject(const QString& path);
    // File > Recent Lobe Files: opens every lobe of the file, as a file dropped on the window opens.
    bool OpenRecentLobeFile(const QString& path);
    QMenu* RecentProjectsMenu() const { return m_recentProjects; }
    QMenu* RecentLobeFilesMenu() const { return m_recentLobeFiles; }
    // A short note in the status bar after a command wrote something: what, and where.
    void ShowDone(const QString& text);
    void SaveProject();
    // The list column widths and pane sizes into the project settings (the lists keep them while
    // shown).
    void RecordListWidths();
    void CloseAllLobes();
    void CloseLobe();
    void MakeReference();
    void UnZoomGraph();
    void HideShowLists();
    void SetRestrictedMode(bool on);
    bool RestrictedMode() const { return m_restricted; }
    void ColorCommand();
    void SaveCommand();
    void PrintCommand();
    void SaveLobeChanges();
    void SetHelpLanguage(bool spanish);
    // Builds a report for the screen and shows it in a new report window (nullptr when the builder
    // refused). One-lobe reports take the highlighted row and beep without one.
    ReportWindow* ShowReport(const ReportRequest& request);
    ReportWindow* ShowOneLobeReport(int reportNo);
    // The active child window when it is a report window.
    ReportWindow* ActiveReport() const;
    // The quick report beside the measuring window.
    void ShowQuickReport(const QString& text);
    // The lobe picker in a LobePicker::Mode; OK of the open/close mode shows the report.
    void RunLobePicker(int mode);
    void MateLobes();
    // "&Load Measurement Setup": a setup file chosen, read and made current.
    void LoadMeasurementSetup();
    // The same for a setup file already chosen.
    void LoadMeasurementSetupFile(const QString& path);
    // "&Edit Measurement Setup": the setup dialog, modal; a saved setup is current afterwards.
    void EditMeasurementSetup();
    // Keyboard entry of a new lobe, or of the highlighted lobe.
    void KeyboardEntry(bool newLobe);
    // The lobe editor on the highlighted lobe.
    void EditLobe();
    // Advance / Retard on the highlighted lobe.
    void AdvanceRetard();
    AdvanceChoice& Advance() { return m_advance; }
    // The open-lobes dialog for lobe data files, or in an OpenLobesDialog::Mode.
    void OpenLobes(int mode = 0);
    // The open-lobes dialog in a conversion mode; afterwards the test list is rebuilt.
    // With `names`, the dialog starts in `folder` with those files chosen.
    void ConvertFiles(ConversionMode mode, const QString& folder = {}, const QStringList& names = {});
    // Save File As for the highlighted lobe: a Spintron lobe gets a lobe data file of its own; a
    // lobe of a lobe data file goes through the save-as picker.
    void SaveLobeAs();
    void ShowOptions();
    void ShowReportSetup();
    // Opens the end view of the highlighted lobe's camshaft (its file and shaft).
    void ShowEndView();
    // Asks for lobe data files and opens the batch statistics window over them.
    void ShowBatchStats();
    BatchStatsWindow* OpenBatchStats(const QStringList& files);
    // "&Upload Highlighted Lobe as the Standard Lobe": the highlighted lobe sent to the USB box while
    // the upload window shows; returns that window (it deletes itself when OK closes it), or nullptr
    // with no lobe open.
    UploadWindow* UploadStandardLobe();
    // Where the upload reaches the box: a fresh channel for every upload, and the clock of the pause
    // between the failure beeps. By default hidapi on the real clock; tests hand in an emulated box.
    using HidChannelFactory = std::function<std::unique_ptr<HidChannel>()>;
    void SetUploadChannel(HidChannelFactory factory, Clock& clock);
    // "&Measure": opens the measuring window maximised, or brings the open one to the front.
    MeasuringWindow* Measure();
    // Opens the manual at a help topic number in the program's help window.
    void ShowHelp(int topic);
    // The help window once help was asked for, else nullptr.
    HelpWindow* Help() const { return m_help; }
    // Where the manual opens for a topic.
    static QUrl HelpUrl(int topic);
    // Re-applies the rules that show, hide, enable and check commands.
    void ApplyMenuRules();
    void UpdateStatusBar();
    // Marks the exit so that the project file is not written, then closes.
    void ExitNoProjectWrite();

    // The graph window is the active child.
    bool GraphActive() const;
    // A child window is active at all.
    bool HasActiveChild() const;
    // The menu action with this caption (as written in the menu, with "&"), or nullptr.
    QAction* Action(const QString& caption) const;
    QMenu* LobePopup() const { return m_popup; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* Add(QMenu* menu, const QString& caption, std::function<void()> handler, const QKeySequence& key = {},
                 bool restrictedHidden = false);
    QAction* AddNotYet(QMenu* menu, const QString& caption, const QKeySequence& key = {}, bool restrictedHidden = false);
    void BuildMenus();
    void AddUndoActions();
    void ShowRestoredFile(const QString& path);
    void BuildToolBar();
    void BuildStatusBar();
    void RetitleReportMenus();
    // Lists the entries of a recent list in its menu; `open` opens a chosen one.
    void FillRecentMenu(QMenu* menu, RecentFiles& list, bool (MainWindow::*open)(const QString&));
    // The Edit menu's commands on the highlighted lobe (Ctrl+E, Ctrl+A reach them without the menu):
    // run whenever the open lobes, the highlighted lobe or its changes do.
    void ApplyEditRules();
    void ApplyUploadRule();
    void WarnSetupChangedWhileMeasuring();
    bool RefuseWhileMotorTurns(const QString& caption);
    void NotAvailable();
    void ShowAbout();
    int HighlightedRow() const;

    AppSession& m_session;
    QMdiArea* m_mdi = nullptr;
    QMdiSubWindow* m_graphSub = nullptr;
    GraphWindow* m_graph = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_projectPanel = nullptr;
    QLabel* m_measurePanel = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_recentProjects = nullptr;
    QMenu* m_recentLobeFiles = nullptr;
    QuickReportWindow* m_quickReport = nullptr;
    std::vector<QMenu*> m_reportMenus;  // custom, analysis, details
    std::map<QString, QAction*> m_actions;
    std::vector<QAction*> m_restrictedHidden;  // hidden in restricted mode

    QAction* m_saveAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_unzoomAction = nullptr;
    QAction* m_exitNoPrjAction = nullptr;
    QAction* m_toolbarAction = nullptr;
    QAction* m_statusAction = nullptr;
    QAction* m_modeAction = nullptr;
    QAction* m_colorButton = nullptr;
    QAction* m_exitButton = nullptr;
    QAction* m_saveButton = nullptr;
    QAction* m_printButton = nullptr;
    QAction* m_unzoomButton = nullptr;

    AdvanceChoice m_advance;  // kept between uses
    std::unique_ptr<QPrinter> m_printer;
    bool m_restricted = false;
    bool m_noProjectWrite = false;
    HidChannelFactory m_uploadChannel;
    Clock* m_uploadClock = nullptr;
    QPointer<MeasuringWindow> m_measuring;
    InspectionCommands* m_inspection = nullptr;  // child object
    LobeFileUndo* m_undo = nullptr;              // child object: the undo history of lobe data file edits
    HelpWindow* m_help = nullptr;
    QAction* m_measureButton = nullptr;
    QAction* m_englishHelp = nullptr;
    QAction* m_spanishHelp = nullptr;
};

}  // namespace ridgeline
