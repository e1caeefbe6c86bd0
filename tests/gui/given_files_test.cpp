// Files handed to the program: on its command line (a lobe data file and a project, a lift file of
// another system through the conversion dialog) and dropped on the main window; the save question
// before another project, which the Project menu asks as well.

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/lobes/convert_files_dialog.h"
#include "app/frame/given_files_opener.h"
#include "app/graph/graph_window.h"
#include "controls/grid_list.h"
#include "gui_test_environment.h"
#include "util/numbers.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

class GivenFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { SetMetricDisplay(false); }
    void lobeFileAndProjectOnTheCommandLine();
    void droppedLobeFileAndSetup();
    void liftFileWaitsChosenInTheConversionDialog();
    void openProjectMenuAsksAboutTheProjectInUseFirst();
};

namespace {

// The lobe column of every row of the graph window's tests list.
QStringList ListedLobes(MainWindow& w) {
    GraphWindow* g = w.Graph();
    QStringList lobes;
    for (int row = 1; row < g->TestsList()->Rows(); ++row)
        lobes << g->TestsList()->CellText(row, g->TestsCol(GraphWindow::kTestLobe)).trimmed();
    return lobes;
}

}  // namespace

void GivenFilesTest::lobeFileAndProjectOnTheCommandLine() {
    Environment env;
    const QString prj = env.WriteProject(QStringLiteral("OTHER.PRJ"));  // I1 E1 I2 E2 of SAMPLE.LBF
    const QString twin = env.root + QStringLiteral("LBF/SAMPLE-TWINCAM.LBF");
    MainWindow& w = env.Start();  // on the sample project, eight lobes
    const std::string before = env.session->ProjectFile();
    auto* opener = new GivenFilesOpener(w);
    // A changed setting makes the save question due (an unchanged project is not asked about).
    env.session->Settings().Measuring.UseTestOrder = !env.session->Settings().Measuring.UseTestOrder;
    env.ui.answers = {Answer::No};
    // Given after the lobe file, the project still opens first, so the file's lobes join it.
    opener->Open({twin, prj});
    QCOMPARE(env.ui.questions, std::vector<std::string>{"Save changes to " + before});
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), prj);
    // The project's four lobes, then all eight of the twin-cam file.
    const QStringList expected{QStringLiteral("SAMPLE I1"),          QStringLiteral("SAMPLE E1"),
                               QStringLiteral("SAMPLE I2"),          QStringLiteral("SAMPLE E2"),
                               QStringLiteral("SAMPLE-TWINCAM I1a"), QStringLiteral("SAMPLE-TWINCAM I1b"),
                               QStringLiteral("SAMPLE-TWINCAM I2a"), QStringLiteral("SAMPLE-TWINCAM I2b"),
                               QStringLiteral("SAMPLE-TWINCAM E1a"), QStringLiteral("SAMPLE-TWINCAM E1b"),
                               QStringLiteral("SAMPLE-TWINCAM E2a"), QStringLiteral("SAMPLE-TWINCAM E2b")};
    QCOMPARE(ListedLobes(w), expected);
    // The last lobe opened is highlighted.
    QCOMPARE(w.Graph()->TestsList()->Row(), 12);
    QVERIFY(env.ui.messages.empty());

    // A file given again opens nothing twice; Cancel keeps the project in use.
    env.ui.answers = {Answer::Cancel};
    opener->Open({twin, env.Prj(QStringLiteral("LBF.PRJ"))});
    QCOMPARE(QString::fromStdString(env.session->ProjectFile()), prj);
    QCOMPARE(ListedLobes(w), expected);
    // A file the program does not know is named in a warning.
    const QString junk = env.dir.filePath(QStringLiteral("notes.doc"));
    QFile(junk).open(QIODevice::WriteOnly);
    opener->Open({junk});
    QCOMPARE(env.ui.messages.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(env.ui.messages[0]).endsWith(junk));
}

void GivenFilesTest::droppedLobeFileAndSetup() {
    Environment env;
    MainWindow& w = env.Start();
    new GivenFilesOpener(w);
    const int before = ListedLobes(w).size();
    const QString cdf = env.root + QStringLiteral("SAMPLE.CDF");
    QVERIFY(QFile::exists(cdf));
    env.session->Settings().Paths.MeasurementSetup.clear();

    // Dragged over the graph window's list, deep inside the main window.
    QWidget* target = w.Graph()->TestsList();
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &textEnter);
    QVERIFY(!textEnter.isAccepted());

    QMimeData files;
    files.setUrls(
        {QUrl::fromLocalFile(env.root + QStringLiteral("LBF/SAMPLE-TWINCAM.LBF")), QUrl::fromLocalFile(cdf)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // The files open once the drop has ended.
    QTRY_COMPARE(ListedLobes(w).size(), before + 8);
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.MeasurementSetup), cdf);
    QCOMPARE(QString::fromStdString(env.session->Setup().Name), QStringLiteral("Sample inline four"));
    QVERIFY(env.ui.messages.empty());
}

void GivenFilesTest::liftFileWaitsChosenInTheConversionDialog() {
    Environment env;
    const QString s96 = env.root + QStringLiteral("S96/ONE.S96");
    QProcess cli;
    cli.start(QStringLiteral(RIDGELINE_CLI),
              {QStringLiteral("export"), QStringLiteral("s96"), env.SampleFile() + QStringLiteral(":1:1"),
               QStringLiteral("--out"), s96});
    QVERIFY(cli.waitForFinished(60000) && cli.exitCode() == 0);
    QFile(env.root + QStringLiteral("S96/OTHER.S96")).open(QIODevice::WriteOnly);  // listed, not chosen
    MainWindow& w = env.Start();
    auto* opener = new GivenFilesOpener(w);
    const int before = ListedLobes(w).size();
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<ConvertFilesDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (int i = 0; i < dialog->Files()->count(); ++i)
            shown << dialog->Files()->item(i)->text() +
                         (dialog->Files()->item(i)->isSelected() ? QStringLiteral("*") : QString());
        dialog->Convert();
    });
    opener->Open({s96});
    QCOMPARE(shown, (QStringList{QStringLiteral("ONE.S96*"), QStringLiteral("OTHER.S96")}));
    // "Open after converting" is on: the converted lobe joins the list.
    QCOMPARE(ListedLobes(w).size(), before + 1);
    QVERIFY(QFile::exists(env.root + QStringLiteral("S96/ONE.LBF")));
}

void GivenFilesTest::openProjectMenuAsksAboutTheProjectInUseFirst() {
    Environment env;
    MainWindow& w = env.Start();
    const std::string current = env.session->ProjectFile();
    QFile::remove(QString::fromStdString(current));
    // A changed setting makes the save question due (an unchanged project is not asked about).
    env.session->Settings().Measuring.UseTestOrder = !env.session->Settings().Measuring.UseTestOrder;
    // Cancel stops before the file dialog; Yes would have written the project first.
    env.ui.answers = {Answer::Cancel};
    bool fileDialogShown = false;
    QTimer::singleShot(0, [&fileDialogShown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            fileDialogShown = true;
            dialog->reject();
        }
    });
    w.Action(QStringLiteral("&Open Project"))->trigger();
    QCOMPARE(env.ui.questions, std::vector<std::string>{"Save changes to " + current});
    QVERIFY(!fileDialogShown);
    QVERIFY(!QFile::exists(QString::fromStdString(current)));
    QCOMPARE(env.session->ProjectFile(), current);
}

QTEST_MAIN(GivenFilesTest)
#include "given_files_test.moc"
