// Inspection in the desktop program, on the sample camshaft (lobes I1 E1 .. I4 E4; each cylinder's
// lobes 0.002 inch taller and a quarter cam degree further from their master than the last): the
// masters chosen from the highlighted lobe, the verdict column, the tolerance dialog changing the
// verdicts as it is edited, the lift error plot with its band, the inspection report, the
// certificate as a PDF, and the choice kept in the project.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

#include "app/graph/graph_window.h"
#include "app/inspection/inspection_certificate.h"
#include "app/inspection/inspection_commands.h"
#include "app/inspection/inspection_plots.h"
#include "app/inspection/inspection_window.h"
#include "app/inspection/tolerance_dialog.h"
#include "app/frame/main_window.h"
#include "controls/graph_printout.h"
#include "gui_test_environment.h"
#include "util/numbers.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

class InspectionTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { SetMetricDisplay(false); }
    void mastersBandVerdictsAndCertificate();
    void plotShowsBandAndMarks();
};

namespace {

// Rows of the sample project: I1 E1 I2 E2 I3 E3 I4 E4.
constexpr int kI1 = 1, kE1 = 2, kI2 = 3;

QString Verdict(InspectionWindow& w, int row) {
    return w.Table()->item(row - 1, InspectionWindow::kVerdict)->text();
}

QAction* MenuAction(MainWindow& w, const QString& menu, const QString& caption) {
    for (QAction* m : w.menuBar()->actions()) {
        if (m->text() != menu || !m->menu()) continue;
        for (QAction* a : m->menu()->actions())
            if (a->text() == caption) return a;
    }
    return nullptr;
}

int PdfPages(const QString& path) {
    const QByteArray pdf = ReadAll(path);
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

int PixelsOf(const QImage& image, const QColor& color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == color;
    return n;
}

}  // namespace

void InspectionTest::mastersBandVerdictsAndCertificate() {
    Environment env;
    MainWindow& w = env.Start();
    InspectionCommands& insp = w.Inspection();
    QCOMPARE(env.session->Lobes().Count(), 8);

    // Without masters every lobe says so.
    InspectionWindow* window = insp.ShowWindow();
    QVERIFY(window);
    QCOMPARE(window->Table()->rowCount(), 8);
    QCOMPARE(Verdict(*window, kI1), QStringLiteral("NO MASTER"));

    // Highlight I1 and make it the intake master through the menu, E1 the exhaust master.
    w.Graph()->TestsList()->SetRow(kI1);
    QAction* intake =
        MenuAction(w, QStringLiteral("&Inspection"), QStringLiteral("Highlighted Lobe is &Intake Master"));
    QVERIFY(intake);
    intake->trigger();
    QVERIFY(insp.Choice().Intake.has_value());
    QCOMPARE(insp.Choice().Intake->Lobe, 1);
    QVERIFY(insp.SetExhaustMaster(kE1));
    QCOMPARE(Verdict(*window, kI1), QStringLiteral("IN TOLERANCE"));
    QCOMPARE(Verdict(*window, kE1), QStringLiteral("IN TOLERANCE"));
    QCOMPARE(Verdict(*window, kI2), QStringLiteral("OUT: lift error"));
    QCOMPARE(window->Table()->item(kI2 - 1, InspectionWindow::kVerdict)->background().color(),
             QColor(0xff, 0x90, 0x90));
    QCOMPARE(window->Table()->item(kI1 - 1, InspectionWindow::kVerdict)->background().color(),
             QColor(0x90, 0xe0, 0x90));

    // With RIDGELINE_SCREENSHOTS set to a folder, the window's picture for the manual goes there.
    if (const QString folder = qEnvironmentVariable("RIDGELINE_SCREENSHOTS"); !folder.isEmpty()) {
        window->Table()->setCurrentCell(kI2 - 1, 0);
        window->resize(900, 700);
        QVERIFY(window->grab().save(folder + QStringLiteral("/inspection.png")));
    }

    // The tolerance dialog shows the band; widening the flank zone while it is open lets I2 pass at
    // once, and OK keeps it.
    QString seenWhileOpen;
    const bool accepted = insp.EditBand([&](ToleranceDialog& dialog) {
        QCOMPARE(dialog.Zones()->rowCount(), 3);
        QCOMPARE(dialog.Zones()->item(1, 3)->text(), QStringLiteral("0.001"));
        QTimer::singleShot(0, &dialog, [&] {
            for (int row = 0; row < 3; ++row) {
                dialog.Zones()->item(row, 3)->setText(QStringLiteral("0.01"));
                dialog.Zones()->item(row, 4)->setText(QStringLiteral("-0.01"));
            }
            seenWhileOpen = Verdict(*window, kI2);
            // A zone the checks refuse holds OK back and says why.
            dialog.Zones()->item(0, 2)->setText(QStringLiteral("150"));
            QVERIFY(!dialog.OkButton()->isEnabled());
            QVERIFY(!dialog.Problem()->text().isEmpty());
            dialog.Zones()->item(0, 2)->setText(QStringLiteral("5"));
            QVERIFY(dialog.OkButton()->isEnabled());
            dialog.accept();
        });
    });
    QVERIFY(accepted);
    QCOMPARE(seenWhileOpen, QStringLiteral("IN TOLERANCE"));
    QCOMPARE(insp.Band().Zones[1].Upper, 0.01);
    QCOMPARE(Verdict(*window, kI2), QStringLiteral("IN TOLERANCE"));
    // Cylinder 4 sits three quarters of a cam degree late: beyond the phase limit.
    QCOMPARE(Verdict(*window, 7), QStringLiteral("OUT: phase error"));

    // Cancel puts the band back.
    insp.EditBand([&](ToleranceDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            dialog.PhaseLimit()->setValue(2);
            QCOMPARE(Verdict(*window, 7), QStringLiteral("IN TOLERANCE"));
            dialog.reject();
        });
    });
    QCOMPARE(insp.Band().PhaseLimit, 0.5);
    QCOMPARE(Verdict(*window, 7), QStringLiteral("OUT: phase error"));

    // The inspection report, one block per lobe and the camshaft's summary.
    QPlainTextEdit* report = insp.ShowReport();
    QVERIFY(report->toPlainText().contains(QStringLiteral("RIDGELINE Inspection Report")));
    // Cylinder 3 sits right on the phase limit, so the counts come from the verdicts themselves.
    int passed = 0;
    for (const InspectionResult& r : insp.Results()) passed += r.Verdict == InspectionVerdict::Pass;
    QVERIFY(passed >= 4 && passed <= 6);
    QVERIFY(report->toPlainText().contains(
        QStringLiteral("SAMPLE shaft 1: 8 inspected, %1 in tolerance, %2 out of tolerance")
            .arg(passed)
            .arg(8 - passed)));

    // The certificate: one PDF for the one camshaft, a summary page and a page per lobe.
    QTemporaryDir out;
    const std::vector<QString> files = insp.PrintCertificates(out.path());
    QCOMPARE(files.size(), std::size_t{1});
    QVERIFY(files[0].endsWith(QStringLiteral("SAMPLE-SHAFT1-CERTIFICATE.pdf")));
    QCOMPARE(PdfPages(files[0]), 9);
    QCOMPARE(CertificatePageCount(insp.Inspected()), 9);

    // The choice and the band live in the project.
    w.SaveProject();
    insp.ClearMasters();
    QCOMPARE(Verdict(*window, kI1), QStringLiteral("NO MASTER"));
    QVERIFY(w.OpenProject(QString::fromStdString(env.session->ProjectFile())));
    QVERIFY(insp.Choice().Intake.has_value());
    QCOMPARE(insp.Band().Zones[1].Upper, 0.01);
    QCOMPARE(insp.Results()[kI2 - 1].Verdict, InspectionVerdict::Pass);
    w.close();
}

void InspectionTest::plotShowsBandAndMarks() {
    // A lobe out of band at two degrees: the limit lines and the two marks are drawn.
    InspectionResult r;
    r.Verdict = InspectionVerdict::Fail;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        r.LiftError[k] = static_cast<float>(0.0002 * std::sin(k * 3.14159265 / 90));
        r.UpperLimit[k] = 0.0005f;
        r.LowerLimit[k] = k > 100 ? std::numeric_limits<float>::quiet_NaN() : -0.0005f;
    }
    r.LiftError[40] = 0.0009f;
    r.LiftError[41] = 0.0007f;
    r.LiftErrorMax = 0.0009;
    r.LiftErrorMin = -0.0002;
    r.OutOfBand = {40, 41};
    for (int n = 1; n <= kHarmonicOrders; ++n) r.Harmonics.push_back({n, n == 2 ? 0.0002 : 0.0, 0});
    // A broken limit line is drawn as separate pieces.
    QCOMPARE(LiftErrorCurves(r).size(), std::size_t{1 + 1 + 1 + 4});
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintLiftErrorPlot(p, QRectF(0, 0, 800, 300), r, GraphPrintout::TextFont());
    PaintHarmonicsPlot(p, QRectF(0, 300, 800, 200), r, GraphPrintout::TextFont());
    p.end();
    QVERIFY(PixelsOf(image.copy(0, 0, 800, 300), kBandColor) > 500);
    QVERIFY(PixelsOf(image.copy(0, 0, 800, 300), kOutOfBandColor) > 10);
    QVERIFY(PixelsOf(image.copy(0, 300, 800, 200), kLiftErrorColor) > 20);
}

QTEST_MAIN(InspectionTest)
#include "inspection_test.moc"
