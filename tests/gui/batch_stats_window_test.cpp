// The batch statistics window: a row per lobe position and parameter, the run chart of the chosen
// row, and CSV export; opened by the main window over chosen files.

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "app/inspection/batch_stats_window.h"
#include "gui_test_environment.h"
#include "storage/project_settings.h"
#include "util/settings_store.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

class BatchStatsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void tableChartAndCsv();
    void limitsMastersAndLeftOutFiles();
};

void BatchStatsWindowTest::tableChartAndCsv() {
    Environment env;
    const QString second = env.dir.filePath(QStringLiteral("SECOND.LBF"));
    QVERIFY(QFile::copy(env.SampleFile(), second));
    MainWindow& w = env.Start();
    BatchStatsWindow* window =
        w.OpenBatchStats({env.SampleFile(), second, env.root + QStringLiteral("LBF/SAMPLE-TWINCAM.LBF")});
    QVERIFY(window);
    QCOMPARE(window->windowTitle(),
             QStringLiteral("Batch Statistics - 2 files"));  // the twin cam is left out
    // Eight lobes, six parameters each with values (no master, so no lift error).
    QTableWidget* table = window->Table();
    QCOMPARE(table->rowCount(), 48);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("I1"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Max Lift (in)"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0"));  // two identical shafts: no spread
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Dur 1 (crank deg)"));
    // The twin cam is named with the reason.
    QVERIFY(window->LeftOut()->text().contains(QStringLiteral("SAMPLE-TWINCAM.LBF")));

    table->setCurrentCell(3, 0);
    QTest::qWait(10);
    QVERIFY(!window->Chart()->grab().toImage().isNull());

    const QString csv = env.dir.filePath(QStringLiteral("batch.csv"));
    QVERIFY(window->ExportCsv(csv));
    const QByteArray text = ReadAll(csv);
    QVERIFY(text.startsWith("id,parameter,n,mean,sd,min,max,range,cp,cpk\n"));
    QCOMPARE(text.count('\n'), 1 + 8 * kStatParameterCount);
}

// The limits and the masters the command line takes are in the window too: a limits file gives
// Cp and Cpk, an intake master fills the intakes' lift error and never the exhausts'.
void BatchStatsWindowTest::limitsMastersAndLeftOutFiles() {
    Environment env;
    const QString second = env.dir.filePath(QStringLiteral("SECOND.LBF"));
    QVERIFY(QFile::copy(env.SampleFile(), second));
    const QString limits = env.dir.filePath(QStringLiteral("limits.tol"));
    {
        QFile f(limits);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("max_lift 0.2 0.4\n");
    }
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    BatchStatsWindow* window = w.OpenBatchStats({env.SampleFile(), second});
    QVERIFY(window);
    QVERIFY(window->LeftOut()->isHidden());
    QVERIFY(window->LoadLimits(limits));
    // Identical shafts have no spread, so still no capability; the limits are drawn all the same.
    QVERIFY(!window->Stats().Positions[0].Stats[0].Cp);
    QVERIFY(!window->LoadLimits(env.dir.filePath(QStringLiteral("missing.tol"))));

    QComboBox* intake = window->IntakeMaster();
    QVERIFY(intake->count() > 1);  // the open intakes
    intake->setCurrentIndex(1);
    const auto liftError = [&](const char* id) {
        for (const BatchPosition& p : window->Stats().Positions)
            if (p.Id == id) return p.Stats[static_cast<std::size_t>(StatParameter::LiftError)].N;
        return -1;
    };
    QCOMPARE(liftError("I1"), 2);
    QCOMPARE(liftError("E1"), 0);
    QComboBox* exhaust = window->ExhaustMaster();
    QVERIFY(exhaust->count() > 1);
    exhaust->setCurrentIndex(1);
    QCOMPARE(liftError("E1"), 2);
}

QTEST_MAIN(BatchStatsWindowTest)
#include "batch_stats_window_test.moc"
