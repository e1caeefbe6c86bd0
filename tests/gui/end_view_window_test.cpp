// The end view window: opened from the Window menu on the highlighted lobe's camshaft, drawn, and
// saved as PNG, SVG and PDF.

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include "app/inspection/end_view_window.h"
#include "gui_test_environment.h"
#include "storage/project_settings.h"
#include "util/settings_store.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

class EndViewWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheHighlightedCamshaftAndSavesPictures();
};

namespace {

// Pixels of a colour close to `rgb`.
int CountColour(const QImage& image, unsigned rgb) {
    const QColor want((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                    std::abs(c.blue() - want.blue()) <
                40)
                ++n;
        }
    return n;
}

}  // namespace

void EndViewWindowTest::opensOnTheHighlightedCamshaftAndSavesPictures() {
    Environment env;
    WriteRegistryText(*env.store, kSettingsKey, "ProjectFile", env.WriteProject().toStdString());
    MainWindow& w = env.Start();
    QAction* action = w.Action(QStringLiteral("&End View of Highlighted Camshaft"));
    QVERIFY(action);
    action->trigger();
    QMdiArea* mdi = w.findChild<QMdiArea*>();
    QVERIFY(mdi);
    auto* window =
        qobject_cast<EndViewWindow*>(mdi->activeSubWindow() ? mdi->activeSubWindow()->widget() : nullptr);
    QVERIFY(window);
    // The sample shaft: its eight lobes and three journals.
    QCOMPARE(window->View().Lobes.size(), std::size_t{8});
    QCOMPARE(window->View().Journals.size(), std::size_t{3});
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("End View - Shaft 1")));
    // The phasing beside it: a row per lobe, and the datum named (the sample has no keyway).
    auto* phasing = window->findChild<QTableWidget*>(QStringLiteral("phasingTable"));
    QVERIFY(phasing);
    QCOMPARE(phasing->rowCount(), 8);
    QCOMPARE(phasing->item(0, 0)->text(), QStringLiteral("I1"));
    QCOMPARE(phasing->item(0, 1)->text(), QStringLiteral("0.00"));  // lobe 1 is the datum
    QVERIFY(window->View().Datum.find("I1") != std::string::npos);

    // Every lobe outline shows in its colour on screen and in the PNG.
    const QImage screen = window->grab().toImage();
    QVERIFY(CountColour(screen, EndViewColour(0)) > 50);
    const QString png = env.dir.filePath(QStringLiteral("end.png"));
    QVERIFY(window->SavePicture(png));
    const QImage saved(png);
    QCOMPARE(saved.size(), QSize(600, 600));
    for (std::size_t i = 0; i < 8; ++i)
        QVERIFY2(CountColour(saved, EndViewColour(i)) > 50, qPrintable(QString::number(i)));
    // The centre lies inside the base circle: nothing is drawn there.
    QCOMPARE(saved.pixelColor(300, 300), QColor(Qt::white));

    const QString svg = env.dir.filePath(QStringLiteral("end.svg"));
    QVERIFY(window->SavePicture(svg));
    QVERIFY(ReadAll(svg).startsWith("<?xml"));
    QVERIFY(ReadAll(svg).contains(">I1<"));
    // The degree scale and the datum line are in the picture.
    QVERIFY(ReadAll(svg).contains(">90<"));
    QVERIFY(ReadAll(svg).contains("Datum: I1"));
    const QString pdf = env.dir.filePath(QStringLiteral("end.pdf"));
    QVERIFY(window->SavePicture(pdf));
    QVERIFY(ReadAll(pdf).startsWith("%PDF"));
    QVERIFY(!window->SavePicture(env.dir.filePath(QStringLiteral("missing/folder/end.png"))));
}

QTEST_MAIN(EndViewWindowTest)
#include "end_view_window_test.moc"
