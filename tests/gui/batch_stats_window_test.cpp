// The batch statistics window: a row per lobe position and parameter, the run chart of the chosen
// row, and CSV export; opened by the main window over chosen files.

#include <QFile>
#include <QTableWidget>
#include <QTest>

#include "app/inspection/batch_stats_window.h"
#include "gui_test_environment.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

class BatchStatsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void tableChartAndCsv();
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
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Max Lift"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0"));  // two identical shafts: no spread

    table->setCurrentCell(3, 0);
    QTest::qWait(10);
    QVERIFY(!window->Chart()->grab().toImage().isNull());

    const QString csv = env.dir.filePath(QStringLiteral("batch.csv"));
    QVERIFY(window->ExportCsv(csv));
    const QByteArray text = ReadAll(csv);
    QVERIFY(text.startsWith("id,parameter,n,mean,sd,min,max,range,cp,cpk\n"));
    QCOMPARE(text.count('\n'), 1 + 8 * kStatParameterCount);
}

QTEST_MAIN(BatchStatsWindowTest)
#include "batch_stats_window_test.moc"
