// The camshaft diagram control: binding, clicks and HiliteChange, the scroll bar, the blink timer,
// and editing from the keyboard (designations, order numbers, Insert/Delete, the name, Tab).
// With RIDGELINE_SCREENSHOTS set to a folder, the picture of the control for the manual is written
// there as lobe_map.png.

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "lobemap/lobe_map_control.h"

using ridgeline::LobeMapControl;
using ridgeline::LobeSlot;
using ridgeline::ShaftDef;

namespace {

// Builds a slot from plain ints, narrowing each to int16. Fields it does not take keep their
// defaults, so Measured stays unset unless a test sets it afterwards.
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
    // Slot 1 is always kind 4. The tests treat that kind as the keyway, because typing "k" later
    // yields Kind 4.
    ShaftDef shaft;
    shaft.Name = "INLINE 4";
    shaft.Slot(1) = Slot(4);
    int order = 0;
    for (int p = 2; p <= n; ++p) {
        // k cycles 0, 1, 2 from position 2 onwards, giving journal, intake, exhaust.
        const int k = (p - 2) % 3;
        // The cylinder advances every three positions and wraps after four. For example, p = 14
        // gives (12 / 3) % 4 + 1 = 1, so long shafts such as the 40-position one repeat cylinders
        // 1 to 4.
        const int cylinder = (p - 2) / 3 % 4 + 1;
        // Only lobes draw a measuring order, so FourCylinderShaft(7) puts orders 1, 2, 3, 4 on
        // slots 3, 4, 6, 7 and leaves the journals at 0.
        shaft.Slot(p) = k == 0 ? Slot(1) : Slot(k == 1 ? 2 : 3, cylinder, 0, ++order);
    }
    return shaft;
}

// A control of `widthPx` bound to the shaft and shown.
void ShowBound(LobeMapControl& c, const ShaftDef& shaft, int widthPx = 600) {
    // Binding comes before show, and the wait for exposure makes the widget's real size known
    // before Refresh lays out the cells. Tests that read VisibleCount or cell rectangles depend on
    // that order.
    c.BindShaft(shaft);
    c.resize(widthPx, 200);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    c.Refresh();
}

void Click(LobeMapControl& c, int displayPos, bool onLabel = false) {
    // CellOf maps a display position to an on-screen cell. A negative result means the position is
    // scrolled out of view, and clicking there would test nothing.
    const int cell = c.Model().CellOf(displayPos);
    QVERIFY(cell >= 0);
    // The picture and the label are separate hit areas. Clicking the centre of either must select
    // the same position.
    const QRect r = onLabel ? c.LabelRect(cell) : c.PictureRect(cell);
    QTest::mouseClick(&c, Qt::LeftButton, Qt::NoModifier, r.center());
}

// A window of three tab stops: a text box, the control, a text box.
struct TabWindow {
    // Members are built in declaration order, so window exists before the three children parented
    // to it. The window owns them and deletes them. Qt's default tab chain follows creation order:
    // before, control, after.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    LobeMapControl* control = new LobeMapControl(&window);
    QLineEdit* after = new QLineEdit(&window);

    TabWindow(const ShaftDef& shaft, bool edit) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(control);
        layout->addWidget(after);
        control->BindShaft(shaft);
        control->SetEditLobes(edit);
        control->SetUseHighlight(true);
        window.resize(700, 320);
        window.show();
        window.activateWindow();
    }
    // The control's inner widgets are found by object name. Renaming lobeEdit, shaftName,
    // insertLobe or deleteLobe in the control breaks these lookups.
    QLineEdit* Edit() const { return control->findChild<QLineEdit*>(QStringLiteral("lobeEdit")); }
    QLineEdit* Name() const { return control->findChild<QLineEdit*>(QStringLiteral("shaftName")); }
    QPushButton* Button(const char* name) const { return control->findChild<QPushButton*>(QLatin1String(name)); }
};

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to whichever widget has focus right now, so each keystroke follows the focus moves
    // the control makes itself.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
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
    void typingADesignationAndTabbingOn();
    void typingOrderNumbers();
    void insertAndDeleteButtons();
    void tabThroughTheControlAndOut();
    void arrowsMoveTheHighlightInTheMeasuringWindow();
    void screenshot();
};

// Checks that the control hands back exactly the shaft it was bound to, and that the visible cell
// count follows the width.
void LobeMapControlTest::bindingDrawsTheShaftAndHandsItBack() {
    LobeMapControl c;
    const ShaftDef shaft = FourCylinderShaft(7);
    ShowBound(c, shaft);
    QCOMPARE(c.LobeUsedCount(), 7);
    QVERIFY(c.Shaft() == shaft);
    // The formula works in units of 15 per pixel with 23-pixel cells. For 600 pixels, (9000 - 150)
    // / 345 = 25 cells.
    QCOMPARE(c.Model().VisibleCount(), (600 * 15 - 150) / (23 * 15));

    c.SetUseHighlight(true);
    c.SetHighlitedLobe(3);
    const QImage image = c.grab().toImage();
    const int cell = c.Model().CellOf(3);
    // The highlighted position: inverted picture and a label white on black.
    const QImage expected = c.LobePicture(c.Model().Cells()[static_cast<std::size_t>(cell)].Picture);
    // Picture index 0 is what the model picks for this intake position while highlighted.
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(cell)].Picture, 0);  // intake, highlighted
    const QRect pic = c.PictureRect(cell);
    // The grabbed widget pixel is compared with the control's own bitmap for that picture, so the
    // test does not depend on how the picture looks beyond its corner being black.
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

// Runs once per data row: plain or flipped numbering, clicking the picture or the label.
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

    // Clicking the highlighted position again must not raise HiliteChange.
    Click(c, 2, onLabel);  // the same position again: no change, no event
    QCOMPARE(spy.count(), 1);

    // While disabled, clicks neither move the highlight nor raise the event.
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
    // Twelve positions in 25 visible cells: the offset (25 - 12) / 2 = 6 centres the shaft, and no
    // bar is needed.
    QCOMPARE(c.Model().Offset(), (c.Model().VisibleCount() - 12) / 2);

    c.BindShaft(FourCylinderShaft(40));
    c.Refresh();
    const int visible = c.Model().VisibleCount();
    QVERIFY(bar->isVisible());
    // The bar ranges over positions that do not fit, and a page step keeps two cells of overlap.
    QCOMPARE(bar->maximum(), 40 - visible);
    QCOMPARE(bar->pageStep(), visible - 2);
    bar->setValue(bar->maximum());
    // The model offset is the negative of the bar value. At the far end, the last visible cell
    // shows position 40.
    QCOMPARE(c.Model().Offset(), visible - 40);
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(visible - 1)].Position, 40);

    // Highlighting a position out of view moves the bar with the row.
    c.SetHighlitedLobe(1);
    // Highlighting position 1 scrolls it back into view, which puts the bar at 0.
    QCOMPARE(bar->value(), 0);

    // At 940 pixels, (14100 - 150) / 345 = 40 cells hold all 40 positions, so the bar hides again.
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

// The timer should run only when highlighting is on, blinking is on and the delay is non-zero.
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
        // A delay of zero stops the timer even though highlight and blink stay on.
        c.SetBlinkDelay(0);
        QVERIFY(!c.BlinkTimerActive());
        c.SetBlinkDelay(50);
        QVERIFY(c.BlinkTimerActive());
        // Each tick shows the highlighted position the other way.
        const int cell = c.Model().CellOf(c.Model().HLLobe());
        const bool before = c.Model().Cells()[static_cast<std::size_t>(cell)].Inverted;
        // With a 50 ms delay, a flip of the Inverted flag should come well within the 2000 ms
        // polling limit.
        QTRY_VERIFY_WITH_TIMEOUT(c.Model().Cells()[static_cast<std::size_t>(cell)].Inverted != before, 2000);
        // Closing the control must stop its timer.
        c.close();
        QVERIFY(!c.BlinkTimerActive());
    }
}

// Edit mode shows the two hidden buttons and the name box, and switching it on turns test order
// off.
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
    auto* name = c.findChild<QLineEdit*>(QStringLiteral("shaftName"));
    QVERIFY(name && name->isVisible());
    QCOMPARE(name->text(), QStringLiteral("INLINE 4"));
    QPushButton* del = buttons[0]->text() == QStringLiteral("Delete Lobe") ? buttons[0] : buttons[1];
    // Placement in units of 15 per pixel: (700 * 15 / 2 - 2556 + 7) / 15 = 2701 / 15 = 180 pixels.
    QCOMPARE(del->x(), (700 * 15 / 2 - 2556 + 7) / 15);
    c.SetEnabled(false);
    for (QPushButton* b : buttons) QVERIFY(!b->isEnabled());
    c.SetEnabled(true);
    // An empty shaft still counts one used slot, and Delete is then disabled so that slot cannot
    // be removed.
    c.BindShaft(ShaftDef{});
    c.Refresh();
    QCOMPARE(c.LobeUsedCount(), 1);
    QVERIFY(!del->isEnabled());
}

void LobeMapControlTest::typingADesignationAndTabbingOn() {
    TabWindow w(FourCylinderShaft(7), true);  // Key J I1 E1 J I2 E2
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    LobeMapControl& c = *w.control;
    // Position 3 is I1. The editor opens there with its text padded to four characters and all of
    // it selected, so the first typed key replaces it.
    Click(c, 3);
    QLineEdit* edit = w.Edit();
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("I1  "));
    QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(edit->geometry().left(), c.PictureRect(c.Model().CellOf(3)).left());

    // "e3b" is read as exhaust, cylinder 3, valve letter 2. The measuring order 1 of the slot
    // survives, giving Slot(3, 3, 2, 1), shown as the two-line label "E\n3b".
    QTest::keyClicks(edit, QStringLiteral("e3b"));
    // Tab commits the edit, moves the highlight to position 4 and reopens the editor there.
    Key(Qt::Key_Tab);
    QCOMPARE(c.Shaft().Slot(3), Slot(3, 3, 2, 1));
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(c.Model().CellOf(3))].Label, std::string("E\n3b"));
    QCOMPARE(c.HighlitedLobe(), 4);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("E1  "));

    // Enter acts as Tab; "k" makes a keyway keeping the cylinder.
    QTest::keyClicks(edit, QStringLiteral("k"));
    Key(Qt::Key_Return);
    QCOMPARE(c.Shaft().Slot(4).Kind, std::int16_t{4});
    QCOMPARE(c.HighlitedLobe(), 5);
    // Typed and not committed: reading the shaft commits it.
    QTest::keyClicks(edit, QStringLiteral("F2"));
    // Nothing commits "F2", but reading Shaft() does, so slot 5 becomes kind 6 with cylinder 2.
    QCOMPARE(c.Shaft().Slot(5), Slot(6, 2));
}

void LobeMapControlTest::typingOrderNumbers() {
    TabWindow w(FourCylinderShaft(7), false);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    LobeMapControl& c = *w.control;
    // Outside edit mode, with test order on, the editor edits measuring orders instead of
    // designations.
    c.SetUseTestOrder(true);
    Click(c, 3);
    QLineEdit* edit = w.Edit();
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(edit->maxLength(), 2);
    // Non-digits are dropped and the length stops at two, so "x1-2y3" leaves "12".
    QTest::keyClicks(edit, QStringLiteral("x1-2y3"));  // only digits are taken, two at most
    QCOMPARE(edit->text(), QStringLiteral("12"));
    Key(Qt::Key_Tab);
    QCOMPARE(c.Shaft().Slot(3).MeasureOrder, std::int16_t{12});
    QTest::keyClicks(edit, QStringLiteral("0"));
    Key(Qt::Key_Enter);
    // An order of 0 is stored as 0 and shown as no order text.
    QCOMPARE(c.Shaft().Slot(4).MeasureOrder, std::int16_t{0});
    QCOMPARE(c.Model().Cells()[static_cast<std::size_t>(c.Model().CellOf(4))].OrderText, std::string());
}

void LobeMapControlTest::insertAndDeleteButtons() {
    const ShaftDef shaft = FourCylinderShaft(7);
    TabWindow w(shaft, true);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    LobeMapControl& c = *w.control;
    QSignalSpy spy(&c, &LobeMapControl::HiliteChange);
    Click(c, 3);
    QPushButton* insert = w.Button("insertLobe");
    QPushButton* del = w.Button("deleteLobe");
    QVERIFY(insert->isEnabled() && del->isEnabled());
    spy.clear();
    // Insert puts a journal at the highlighted slot 3 and shifts the old slot 3 to 4. It raises
    // one HiliteChange and returns focus to the editor.
    QTest::mouseClick(insert, Qt::LeftButton);
    QCOMPARE(c.LobeUsedCount(), 8);
    QCOMPARE(c.Shaft().Slot(3), Slot(1));
    QCOMPARE(c.Shaft().Slot(4), shaft.Slot(3));
    QCOMPARE(spy.count(), 1);
    QVERIFY(w.Edit()->hasFocus());
    QCOMPARE(w.Edit()->text(), QStringLiteral("J   "));

    // Delete at the same slot removes the inserted journal, restoring the original shaft exactly.
    QTest::mouseClick(del, Qt::LeftButton);
    QVERIFY(c.Shaft() == shaft);
    QCOMPARE(spy.count(), 2);

    // Leaving the control disables both; coming back enables them again.
    QSignalSpy left(&c, &LobeMapControl::FocusLeft);
    QSignalSpy entered(&c, &LobeMapControl::FocusEntered);
    // Moving focus outside raises FocusLeft and disables both buttons. Clicking back in re-enables
    // them and raises FocusEntered.
    w.after->setFocus(Qt::OtherFocusReason);
    QVERIFY(!insert->isEnabled() && !del->isEnabled());
    QCOMPARE(left.count(), 1);
    Click(c, 2);
    QVERIFY(insert->isEnabled() && del->isEnabled());
    QCOMPARE(entered.count(), 1);
}

void LobeMapControlTest::tabThroughTheControlAndOut() {
    TabWindow w(FourCylinderShaft(4), true);  // Key J I1 E1
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    LobeMapControl& c = *w.control;
    w.before->setFocus(Qt::OtherFocusReason);
    // Inside the control, Tab visits Delete, Insert, the name box and then each position in turn.
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Button("deleteLobe")));
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Button("insertLobe")));
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Name()));
    // Tab focus selects all of a QLineEdit's text, so typing replaces "INLINE 4". Committing trims
    // the leading spaces.
    QTest::keyClicks(w.Name(), QStringLiteral("  NEW NAME"));
    Key(Qt::Key_Tab);
    QCOMPARE(c.Shaft().Name, std::string("NEW NAME"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit()));
    // Each Tab advances one position. Tab at the last position leaves the control for the next
    // widget.
    for (int p = 1; p <= 4; ++p) {
        QCOMPARE(c.HighlitedLobe(), p);
        Key(Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.after));

    // Shift+Tab back into the control starts at the last position; Home goes to the first.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit()));
    QCOMPARE(c.HighlitedLobe(), 4);
    Key(Qt::Key_Home);
    QCOMPARE(c.HighlitedLobe(), 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Name()));
}

void LobeMapControlTest::arrowsMoveTheHighlightInTheMeasuringWindow() {
    // Without edit mode, Tab enters the control at the highlighted position. Arrows and End move
    // the highlight, raising one event per move.
    TabWindow w(FourCylinderShaft(7), false);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    LobeMapControl& c = *w.control;
    c.SetHighlitedLobe(3);
    QSignalSpy spy(&c, &LobeMapControl::HiliteChange);
    w.before->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Tab);
    QVERIFY(c.isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(c.HighlitedLobe(), 3);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    QCOMPARE(c.HighlitedLobe(), 5);
    QCOMPARE(spy.count(), 2);
    Key(Qt::Key_End);
    QCOMPARE(c.HighlitedLobe(), 7);
    // Typing does nothing to the shaft outside the edit modes.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QVERIFY(c.Shaft() == FourCylinderShaft(7));
    // Disabled while measuring: Tab passes over the control.
    c.SetEnabled(false);
    w.before->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.after));
}

// Runs only when the environment names a folder, creating it if needed.
void LobeMapControlTest::screenshot() {
    const QString folder = qEnvironmentVariable("RIDGELINE_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("RIDGELINE_SCREENSHOTS is not set");
    LobeMapControl c;
    ShaftDef shaft = FourCylinderShaft(14);
    shaft.Slot(2).Measured = true;
    shaft.Slot(3).Measured = true;
    // Two positions marked measured and slot 9 set to kind 6 put more kinds of cell in the
    // picture. At 420 pixels, (6300 - 150) / 345 = 17 cells hold all 14 positions.
    shaft.Slot(9) = Slot(6, 3);
    ShowBound(c, shaft, 420);
    c.SetUseHighlight(true);
    c.SetUseTestOrder(true);
    c.SetHighlitedLobe(6);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(c.grab().save(QDir(folder).filePath(QStringLiteral("lobe_map.png"))));
}

// The Q_OBJECT class is declared in this .cpp, so the moc output included below it is required for
// the slots to run.
QTEST_MAIN(LobeMapControlTest)
#include "lobe_map_control_test.moc"
