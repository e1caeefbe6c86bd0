// Ridgeline, the desktop program: the splash window, the main window's load, then the event loop.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>
#include <QOperatingSystemVersion>
#include <cstdio>
#include <cstring>

#include "app/frame/given_files_opener.h"
#include "app/frame/main_window.h"
#include "app/frame/options_dialog.h"
#include "app/frame/qt_settings_store.h"
#include "app/frame/qt_user_interface.h"
#include "app/frame/splash_window.h"
#include "app/lobes/keyboard_entry_window.h"
#include "app/lobes/lobe_editor_dialog.h"
#include "app/lobes/open_lobes_dialog.h"
#include "app/measuring/measuring_window.h"
#include "app/reports/report_setup_dialog.h"
#include "program/app_session.h"
#include "util/data_folders.h"
#include "util/error_trace.h"

namespace {

// Shows a dialog long enough to draw it and saves its picture.
bool Picture(QWidget& widget, const QString& file) {
    widget.show();
    QApplication::processEvents();
    const bool ok = widget.grab().save(file);
    widget.hide();
    return ok;
}

// The pictures of the manual: a report window, the options and the report setup on two pages.
bool SaveDialogPictures(ridgeline::MainWindow& window, const QString& folder) {
    using namespace ridgeline;
    bool ok = true;
    window.ShowReport({kReportCamByLobe});
    QApplication::processEvents();
    ok &= window.grab().save(folder + QStringLiteral("/report-window.png"));
    OptionsDialog options(window.Session(), window.Graph(), false, &window);
    ok &= Picture(options, folder + QStringLiteral("/options.png"));
    OpenLobesDialog open(window.Session(), window.Graph(), &window);
    ok &= Picture(open, folder + QStringLiteral("/open-lobes.png"));
    if (window.Session().Lobes().Count() > 0) {
        LobeEditorDialog editor(window.Session(), 1, &window);
        ok &= Picture(editor, folder + QStringLiteral("/lobe-editor.png"));
        editor.Tabs()->setCurrentIndex(1);
        ok &= Picture(editor, folder + QStringLiteral("/lobe-editor-valve-train.png"));
        editor.reject();
        if (auto keyboard = KeyboardEntryWindow::ForLobe(window.Session(), 1, &window)) {
            keyboard->resize(1200, 760);
            ok &= Picture(*keyboard, folder + QStringLiteral("/keyboard-entry.png"));
            keyboard->reject();
        }
    }
    ReportSetupDialog setup(window.Session(), false, &window);
    ok &= Picture(setup, folder + QStringLiteral("/report-setup.png"));
    setup.Tabs()->setCurrentIndex(ReportSetupDialog::kAnalysis);
    ok &= Picture(setup, folder + QStringLiteral("/report-setup-analysis.png"));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ridgeline;
    // Answered before the application object exists, so that it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ridgeline %s\n", RIDGELINE_VERSION);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RidgelineApp"));
    QApplication::setApplicationName(QStringLiteral("Ridgeline"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ridgeline"));
    QApplication::setApplicationVersion(QStringLiteral(RIDGELINE_VERSION));
    // The desktop entry and the icon of an installed program (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("ridgeline"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ridgeline")));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Ridgeline camshaft measuring and analysis workstation"));
    args.addHelpOption();
    args.addVersionOption();
    args.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("Lobe data files (.LBF: all their lobes open), a project (.PRJ), a "
                                              "measurement setup (.CDF) or lift files of other systems to convert."),
                               QStringLiteral("[FILE...]"));
    // For the documentation: shows the main window, saves a picture of it and ends without writing
    // the settings or the project.
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture of the main window and quit."),
                                        QStringLiteral("FILE.png"));
    args.addOption(screenshot);
    const QCommandLineOption dialogShots(QStringLiteral("dialog-screenshots"),
                                         QStringLiteral("Save pictures of a report window and the main dialogs into FOLDER and quit."),
                                         QStringLiteral("FOLDER"));
    args.addOption(dialogShots);
    // A demonstration without measuring hardware: the measuring window reads the counter card of a
    // simulated stand whose camshaft carries a lobe on every intake, exhaust and F slot.
    const QCommandLineOption simulateStand(QStringLiteral("simulate-stand"),
                                           QStringLiteral("Measure on a simulated stand instead of the hardware."));
    args.addOption(simulateStand);
    args.process(app);
    MeasuringWindow::SetSimulatedStand(args.isSet(simulateStand));
    EStackTrace::Global().Clear();
    ETracker t("Main", "Main");

    // The printing code asks for the system's version; it is probed once here.
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    app.setProperty("osMajor", os.majorVersion());
    app.setProperty("osMinor", os.minorVersion());

    SplashWindow splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    QtSettingsStore store;
    QtUserInterface ui(&splash);
    ui.SetProgressSink([&splash](const QString& text) { splash.SetStatus(text); });
    const std::string programFolder = QDir(QApplication::applicationDirPath()).absolutePath().toStdString() + "/";
    AppSession session(store, ui, programFolder, DataFolders::DefaultRoot());

    MainWindow window(session);
    window.LoadWindow([&splash](const QString& text) { splash.SetStatus(text); });
    ui.SetParent(&window);
    ui.SetProgressSink({});
    splash.close();
    window.show();
    // Each start is a program of its own: a second start opens another main window on the same
    // settings and data root rather than handing its files to the first.
    auto* opener = new GivenFilesOpener(window);
    if (!args.positionalArguments().isEmpty()) {
        const QStringList files = args.positionalArguments();
        QTimer::singleShot(0, opener, [opener, files] { opener->Open(files); });
    }
    if (args.isSet(screenshot)) {
        const QString file = args.value(screenshot);
        QTimer::singleShot(800, &app, [&window, file] {
            const bool ok = window.grab().save(file);
            QApplication::exit(ok ? 0 : 1);
        });
    }
    if (args.isSet(dialogShots)) {
        const QString folder = args.value(dialogShots);
        QTimer::singleShot(800, &app, [&window, folder] { QApplication::exit(SaveDialogPictures(window, folder) ? 0 : 1); });
    }
    return QApplication::exec();
}
