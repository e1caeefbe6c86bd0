// The camshaft diagram control: binding, clicks and HiliteChange, the scroll bar and the blink timer.
// With RIDGELINE_SCREENSHOTS set to a folder, the picture of the control for the manual is written
// there as lobe_map.png.

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "lobemap/lobe_map_control.h"

using ridgeline::LobeMapControl;
using ridgeline::LobeSlot;
using ridgeline::ShaftDef;

namespace {

LobeSlot Slot(int kind, int cylinder = 0, int letter = 0, int order = 0) {
    LobeSlot s;
    s.Kind = static_cast<std::int16_t>(kind);
    s.Cylinder = static_cast<std::int16_t>(cylinder);
    s.ValveLetter = static_cast<std::int16_t>(letter);
    s.MeasureOrder = static_cast<std::int16_t>(order);
    return s;
}

// A four-cylinder shaft: J I1 E1 J I2 E2 J ... with measuring orders, `n` positions in all, the
// keyway first.
ShaftDef FourCylinderShaft(int n) {
    ShaftDef shaft;
    shaft.Name = "INLINE 4";
    shaft.Slot(1) = Slot(4);
    int order = 0;
    for (int p = 2; p <= n; ++p) {
        const int k = (p - 2) % 3;
        const int cylinder = (p - 2) / 3 % 4 + 1;
        shaft.Slot(p) = k == 0 ? Slot(1) : Slot(k == 1 ? 2 : 3, cylinder, 0, ++order);
    }
    return shaft;
}

// A control of `widthPx` bound to the shaft and shown.
void ShowBound(LobeMapControl& c, const ShaftDef& shaft, int widthPx = 600) {
    c.BindShaft(shaft);
    c.resize(widthPx, 200);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.Refresh();
}

void Click(LobeMapControl& c, int displayPos, bool onLabel = false) {
    const int cell = c.Model().CellOf(displayPos);
    QVERIFY(cell >= 0);
    const QRect r = onLabel ? c.LabelRect(cell) : c.PictureRect(cell);
    QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, r.center());
}

}  // namespace

class LobeMapControlTest : public QObject {
    Q_OBJECT

private slots:
    void bindingDrawsTheShaftAndHandsItBack();
    void clickRaisesHiliteChangeInCallerNumbering();
    void clickRaisesHiliteChangeInCallerNumbering_data();
    void scrollBarOnlyWhenTheShaftDoesNotFit();
    void blinkTimerRunsOnlyWithHighlightBlinkAndDelay();
    void blinkTimerRunsOnlyWithHighlightBlinkAndDelay_data();
    void editModeShowsInsertDeleteAndName();
    void screenshot();
};

void LobeMapControlTest::bindingDrawsTheShaftAndHandsItBack() {
    LobeMapControl c;
    const ShaftDef shaft = FourCylinderShaft(7);
    ShowBound(c, shaft);
    QCOMPARE(c.LobeUsedCount(), 7);
    QVERIFY(c.Shaft() == shaft);
    QCOMPARE(c.Model().VisibleCount(), (600 * 15 - 150) / (23 * 15));

    c.SetUseHighlight(true);
    c.SetHighlitedLobe(3);
    const QImage image = c.grab().toImage();
    const int cell = c.Model().CellOf(3);
    // The highlighted position: inverted picture and a label white on black.
    const QImage expected = c.LobePicture(c.Model().Cells()[static_cast<std::size_t>(cell)].Picture);
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(cell)].Picture, 0);  // intake, highlighted
    const QRect pic = c.PictureRect(cell);
    QCOMPARE(image.pixelColor(pic.left() + 1, pic.top() + 1), expected.pixelColor(1, 1));
    QCOMPARE(expected.pixelColor(1, 1), QColor(Qt::black));
    QCOMPARE(image.pixelColor(c.LabelRect(cell).topLeft()), QColor(Qt::black));
    // A neighbour is drawn normally, on white.
    QCOMPARE(image.pixelColor(c.PictureRect(cell + 1).topLeft() + QPoint(1, 1)), QColor(Qt::white));
}

void LobeMapControlTest::clickRaisesHiliteChangeInCallerNumbering_data() {
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<bool>("onLabel");
    QTest::newRow("front to back, picture") << false << false;
    QTest::newRow("front to back, label") << false << true;
    QTest::newRow("flipped, picture") << true << false;
    QTest::newRow("flipped, label") << true << true;
}

void LobeMapControlTest::clickRaisesHiliteChangeInCallerNumbering() {
    QFETCH(bool, flipped);
    QFETCH(bool, onLabel);
    LobeMapControl c;
    c.SetFlipped(flipped);
    ShowBound(c, FourCylinderShaft(7));
    c.SetUseHighlight(true);
    QSignalSpy spy(&c, &LobeMapControl::HiliteChange);

    // Display position 2 is slot 2, or slot 6 when the front of the engine is on the right.
    const int expected = flipped ? 6 : 2;
    Click(c, 2, onLabel);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), expected);
    QCOMPARE(c.HighlitedLobe(), expected);
    QCOMPARE(c.Model().HLLobe(), 2);

    Click(c, 2, onLabel);  // the same position again: no change, no event
    QCOMPARE(spy.count(), 1);

    c.SetEnabled(false);
    Click(c, 4, onLabel);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(c.HighlitedLobe(), expected);

    c.SetEnabled(true);
    // A cell beside the shaft shows no position.
    const int emptyCell = c.Model().CellOf(1) - 1;
    QVERIFY(emptyCell >= 0);
    QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, c.PictureRect(emptyCell).center());
    QCOMPARE(spy.count(), 1);
}

void LobeMapControlTest::scrollBarOnlyWhenTheShaftDoesNotFit() {
    LobeMapControl c;
    ShowBound(c, FourCylinderShaft(12));
    auto* bar = c.findChild<QScrollBar*>();
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());
    QCOMPARE(c.Model().Offset(), (c.Model().VisibleCount() - 12) / 2);

    c.BindShaft(FourCylinderShaft(40));
    c.Refresh();
    const int visible = c.Model().VisibleCount();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 40 - visible);
    QCOMPARE(bar->pageStep(), visible - 2);
    bar->setValue(bar->maximum());
    QCOMPARE(c.Model().Offset(), visible - 40);
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(visible - 1)].Position, 40);

    // Highlighting a position out of view moves the bar with the row.
    c.SetHighlitedLobe(1);
    QCOMPARE(bar->value(), 0);

    c.resize(40 * 23 + 20, 200);
    QVERIFY(!bar->isVisible());
}

void LobeMapControlTest::blinkTimerRunsOnlyWithHighlightBlinkAndDelay_data() {
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("blink");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("runs");
    QTest::newRow("blinking") << true << true << 430 << true;
    QTest::newRow("no delay") << true << true << 0 << false;
    QTest::newRow("no highlight") << false << true << 430 << false;
    QTest::newRow("steady") << true << false << 430 << false;
}

void LobeMapControlTest::blinkTimerRunsOnlyWithHighlightBlinkAndDelay() {
    QFETCH(bool, highlight);
    QFETCH(bool, blink);
    QFETCH(int, delay);
    QFETCH(bool, runs);
    LobeMapControl c;
    ShowBound(c, FourCylinderShaft(7));
    c.SetBlinkDelay(delay);
    c.SetUseHighlight(highlight);
    c.SetBlinkHighlight(blink);
    QCOMPARE(c.BlinkTimerActive(), runs);
    // Any order of setting gives the same answer.
    c.SetBlinkHighlight(!blink);
    c.SetBlinkHighlight(blink);
    c.SetUseHighlight(!highlight);
    c.SetUseHighlight(highlight);
    QCOMPARE(c.BlinkTimerActive(), runs);
    if (runs) {
        c.SetBlinkDelay(0);
        QVERIFY(!c.BlinkTimerActive());
        c.SetBlinkDelay(50);
        QVERIFY(c.BlinkTimerActive());
        // Each tick shows the highlighted position the other way.
        const int cell = c.Model().CellOf(c.Model().HLLobe());
        const bool before = c.Model().Cells()[static_cast<std::size_t>(cell)].Inverted;
        QTRY_VERIFY_WITH_TIMEOUT(c.Model().Cells()[static_cast<std::size_t>(cell)].Inverted != before, 2000);
        c.close();
        QVERIFY(!c.BlinkTimerActive());
    }
}

void LobeMapControlTest::editModeShowsInsertDeleteAndName() {
    LobeMapControl c;
    ShowBound(c, FourCylinderShaft(7), 700);
    auto buttons = c.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    for (QPushButton* b : buttons) QVERIFY(!b->isVisible());
    c.SetUseTestOrder(true);
    c.SetEditLobes(true);
    QVERIFY(!c.UseTestOrder());
    for (QPushButton* b : buttons) QVERIFY(b->isVisible());
    auto* name = c.findChild<QLineEdit*>();
    QVERIFY(name && name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("INLINE 4"));
    QPushButton* del = buttons[0]->text() == QStringLiteral("Delete Lobe") ? buttons[0] : buttons[1];
    QCOMPARE(del->x(), (700 * 15 / 2 - 2556 + 7) / 15);
    c.SetEnabled(false);
    for (QPushButton* b : buttons) QVERIFY(!b->isEnabled());
    c.SetEnabled(true);
    c.BindShaft(ShaftDef{});
    c.Refresh();
    QCOMPARE(c.LobeUsedCount(), 1);
    QVERIFY(!del->isEnabled());
}

void LobeMapControlTest::screenshot() {
    const QString folder = qEnvironmentVariable("RIDGELINE_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("RIDGELINE_SCREENSHOTS is not set");
    LobeMapControl c;
    ShaftDef shaft = FourCylinderShaft(14);
    shaft.Slot(2).Measured = true;
    shaft.Slot(3).Measured = true;
    shaft.Slot(9) = Slot(6, 3);
    ShowBound(c, shaft, 420);
    c.SetUseHighlight(true);
    c.SetUseTestOrder(true);
    c.SetHighlitedLobe(6);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(c.grab().save(QDir(folder).filePath(QStringLiteral("lobe_map.png"))));
}

QTEST_MAIN(LobeMapControlTest)
#include "lobe_map_control_test.moc"
