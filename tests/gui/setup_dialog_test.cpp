// The "Measurement Setup" dialog on the offscreen platform: filled from the current setup, the
// engine map and the reserved diagram spaces, OK saving and making the setup current, a failing
// check showing its page, and Cancel asking before changes are dropped.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/frame/file_name_dialog.h"
#include "app/measuring/setup_dialog.h"
#include "gui_test_environment.h"
#include "lobemap/lobe_map_control.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "workspace/file_name_request.h"

using namespace ridgeline;
using namespace ridgeline::gui_test;

namespace {

// Index of the engine-map page in the dialog's tab widget. Tests switch to it before reading the
// firing-order, crank-angle and cylinder-map widgets, and a failing cylinder-map check is expected
// to land on it.
constexpr int kEngineMapTab = 3;

// A V6 on an engine with two camshafts; valid as it stands.
MeasurementSetup VSix() {
    // Built on the defaults so that only the fields named here differ. Positions 0 to 5 map to
    // cylinders 1 to 6 in the same order, which is why the engine-map page later reads
    // "1-2-3-4-5-6".
    MeasurementSetup s = DefaultMeasurementSetup();
    s.Name = "Bench V6";
    s.TestLocation = 1;
    s.VBlock = true;
    s.CamCount = 2;
    s.CylinderCount = 6;
    for (int p = 0; p < 6; ++p) {
        s.CylinderMap[p] = static_cast<std::int16_t>(p + 1);
        s.FiringOrder[p] = static_cast<std::int16_t>(p + 1);
    }
    // After this call the opening test expects crank-angle box 4 to read 360 and the odd-fire box
    // to be unchecked, so the even-fire case is the starting state.
    SetEvenFireAngles(s);
    // The second shaft starts as a copy of the first, and then only lobes 1 and 2 are moved to
    // cylinder 2. The two shafts are therefore not identical, and a check that compares shaft
    // lobes can tell them apart.
    s.Shafts[1] = s.Shafts[0];
    s.Shafts[1].Lobes[1].Cylinder = 2;
    s.Shafts[1].Lobes[2].Cylinder = 2;
    return s;
}

// Answers the setup file question with `path`.
void SaveAs(const QString& path) {
    // From here on, every file-name question from the dialog answers `path`, until cleanup()
    // clears the override. The lambda captures `path` by value, so it keeps working after the
    // caller's string is gone.
    FileNameDialog::SetDialogOverride(
        [path](const FileNameKind&, const std::string&) -> std::optional<std::string> {
            return path.toStdString();
        });
}

// Types `text` key by key; QTest::keyClicks takes ASCII only.
void TypeText(QWidget* widget, const QString& text) {
    // Each character becomes one click whose key is Key_unknown and whose text is that character.
    // The line edit inserts the text as typed, so letters outside ASCII arrive the same way a
    // keyboard would send them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

// QTEST_MAIN runs each private slot as a separate test. Each test builds its own Environment and
// dialog, so the only state kept between tests is the file-name override, which cleanup() resets.
class SetupDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test. Several tests install overrides that capture locals such as `asked`
    // by reference; if one of them outlived its test, the next test's question would write through
    // a dead reference.
    void cleanup() { FileNameDialog::SetDialogOverride({}); }
    void openingFillsThePagesFromTheCurrentSetup();
    void vBlockLaysOutTwoRowsOfCircles();
    void camCountOneReservesTheOtherDiagrams();
    void okWhileTypingSavesTheFileAndMakesItCurrent();
    void enterInABoxMovesOnAndTheDialogStaysOpen();
    void enterOnARadioButtonMovesOnAndCtrlEnterAccepts();
    void failingCheckSwitchesToItsPage();
    void cancelAsksOnlyAfterAChange();
    void menuCommandUpdatesTheStatusBar();
    void savingWhileMeasuringWarns();
    void latinTextsStayTheSameBytesBothWays();
    void visitingTheCamshaftPagesChangesNothing();
    void diagramPropertiesAreRestoredAndSaved();
};

void SetupDialogTest::openingFillsThePagesFromTheCurrentSetup() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    // The second argument tells the dialog whether a measurement is running. With `false`, OK
    // saves without the in-use warning that savingWhileMeasuringWarns triggers by returning true.
    SetupDialog dialog(*env.session, [] { return false; });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Measurement Setup"));
    QCOMPARE(dialog.Tabs()->count(), 5);
    QCOMPARE(dialog.Tabs()->tabText(4), QStringLiteral("Valve Train Adjustment"));
    QCOMPARE(dialog.Box(SetupBox::Name)->text(), QStringLiteral("Bench V6"));
    QCOMPARE(dialog.Box(SetupBox::CylinderCount)->text(), QStringLiteral("6"));
    // The piston angle is shown with two decimals, so 90 appears as "90.00".
    QCOMPARE(dialog.Box(SetupBox::PistonAngle)->text(), QStringLiteral("90.00"));
    QCOMPARE(dialog.Box(SetupBox::RockerRatio, 0)->text(), QStringLiteral("1.5"));
    QVERIFY(dialog.VBlockButton()->isChecked());
    QVERIFY(dialog.Box(SetupBox::PistonAngle)->isEnabled());
    // An engine (not a stand): no bore angles; the cam-advance box is off on a plain engine.
    QVERIFY(!dialog.Box(SetupBox::BoreAngle, 0)->isEnabled());
    QVERIFY(!dialog.Box(SetupBox::CamAdvance)->isEnabled());
    // These boxes sit on the engine-map page and are read only after switching to it.
    dialog.Tabs()->setCurrentIndex(kEngineMapTab);
    QCOMPARE(dialog.Box(SetupBox::FiringOrder)->text(), QStringLiteral("1-2-3-4-5-6"));
    QCOMPARE(dialog.Box(SetupBox::CrankAngle, 4)->text(), QStringLiteral("360"));
    QVERIFY(!dialog.OddFireBox()->isChecked());
    QVERIFY(!dialog.Box(SetupBox::CrankAngle, 4)->isEnabled());
    // isVisibleTo(&dialog) checks visibility relative to the dialog. It works here because the
    // dialog is never shown: on the engine-map page the flip button is hidden, and on the first
    // camshaft page it appears.
    QVERIFY(!dialog.FlipButton()->isVisibleTo(&dialog));
    dialog.Tabs()->setCurrentIndex(1);
    QVERIFY(dialog.FlipButton()->isVisibleTo(&dialog));
    // The diagram holds the lobes of shaft 1 exactly as they are in the session setup. It also
    // allows lobe editing from the start.
    QCOMPARE(dialog.Diagram(1)->Shaft().Lobes, env.session->Setup().Shaft(1).Lobes);
    QVERIFY(dialog.Diagram(1)->EditLobes());
}

void SetupDialogTest::vBlockLaysOutTwoRowsOfCircles() {
    Environment env;
    env.Start();
    MeasurementSetup s = VSix();
    // VBlock is turned off first so that the click below is what turns it on. The layout that is
    // checked is then produced by the change, not by the initial fill.
    s.VBlock = false;
    env.session->Setup() = s;
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    QTest::mouseClick(dialog.VBlockButton(), Qt::LeftButton);
    // The click changes the dialog's working copy (Form().Setup()). The session's setup is left
    // alone until OK.
    QVERIFY(dialog.Form().Setup().VBlock);
    dialog.Tabs()->setCurrentIndex(kEngineMapTab);
    // There are 16 map circles in all, and only the first six are shown for the six cylinders set
    // in VSix.
    for (int p = 1; p <= 16; ++p) QCOMPARE(dialog.MapCircle(p)->isVisibleTo(&dialog), p <= 6);
    // Odd cylinders 1, 3 and 5 share the top row and move right as the number grows. Even
    // cylinders 2 and 4 share a lower row, and 2 sits under 1 at the same x, so each V pair is
    // stacked.
    const int top = dialog.MapCircle(1)->y();
    QCOMPARE(dialog.MapCircle(3)->y(), top);
    QCOMPARE(dialog.MapCircle(5)->y(), top);
    QVERIFY(dialog.MapCircle(2)->y() > top);
    QCOMPARE(dialog.MapCircle(4)->y(), dialog.MapCircle(2)->y());
    QVERIFY(dialog.MapCircle(5)->x() > dialog.MapCircle(3)->x());
    QCOMPARE(dialog.MapCircle(2)->x(), dialog.MapCircle(1)->x());
}

void SetupDialogTest::camCountOneReservesTheOtherDiagrams() {
    Environment env;
    env.Start();
    // The defaults are used because they have a single camshaft. Diagram 1 is in use, and the
    // spaces for shafts 2 to 4 show reserved labels instead of diagrams.
    env.session->Setup() = DefaultMeasurementSetup();
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    // Page 1 holds the diagrams for shafts 1 and 2, and page 2 holds those for shafts 3 and 4.
    // isVisible is meaningful here only because the dialog was shown.
    dialog.Tabs()->setCurrentIndex(1);
    QVERIFY(dialog.Diagram(1)->isVisible());
    QVERIFY(!dialog.ReservedLabel(1)->isVisible());
    QVERIFY(!dialog.Diagram(2)->isVisible());
    QVERIFY(dialog.ReservedLabel(2)->isVisible());
    QCOMPARE(dialog.ReservedLabel(2)->text(),
             QStringLiteral("This space is reserved for the second camshaft ."));
    dialog.Tabs()->setCurrentIndex(2);
    for (int shaft = 3; shaft <= 4; ++shaft) {
        QVERIFY(!dialog.Diagram(shaft)->isVisible());
        QVERIFY(dialog.ReservedLabel(shaft)->isVisible());
    }
}

void SetupDialogTest::okWhileTypingSavesTheFileAndMakesItCurrent() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    // The file lives in the environment's own directory, so each run writes to its own place.
    const QString path = env.dir.filePath(QStringLiteral("edited.CDF"));
    SaveAs(path);
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    // Makes the dialog the active window; without it the setFocus calls below would not move
    // focus.
    QApplication::setActiveWindow(&dialog);
    // Flip the first diagram: only the display turns, the shaft saved keeps its order.
    dialog.Tabs()->setCurrentIndex(1);
    dialog.Diagram(1)->setFocus();
    QVERIFY(dialog.FlipButton()->isEnabled());  // the diagram took the focus (its edit box has it)
    QTest::mouseClick(dialog.FlipButton(), Qt::LeftButton);
    QVERIFY(dialog.Diagram(1)->Flipped());
    dialog.Tabs()->setCurrentIndex(0);
    // The name box is given text and then accept() is called while it still has focus. No
    // editingFinished is sent, so the typed name must be picked up from the box when OK comes.
    QLineEdit* name = dialog.Box(SetupBox::Name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Edited V6"));
    QCOMPARE(QApplication::focusWidget(), name);  // still typing when OK comes
    dialog.accept();
    QVERIFY(dialog.Saved());
    QVERIFY(!dialog.isVisible());
    MeasurementSetup back;
    ValveTrainPair vt{};
    // CdfRW returns false when the read succeeds, hence the negation. The file is read back into a
    // fresh setup and valve-train pair.
    QVERIFY(!CdfRW(path.toStdString(), kCdfRead, back, vt));
    QCOMPARE(QString::fromStdString(back.Name), QStringLiteral("Edited V6"));
    // The saved shaft 1 equals VSix's shaft 1, so the flip earlier changed only the display.
    QCOMPARE(back.Shaft(1).Lobes, VSix().Shaft(1).Lobes);
    // After a successful OK, the session's current setup carries the edited name, and the settings
    // point at the saved file.
    QCOMPARE(QString::fromStdString(env.session->Setup().Name), QStringLiteral("Edited V6"));
    QCOMPARE(QString::fromStdString(env.session->Settings().Paths.MeasurementSetup), path);
}

// Enter (either key) in a box keeps what was typed and moves to the next box; the dialog stays open
// and nothing is saved until OK.
void SetupDialogTest::enterInABoxMovesOnAndTheDialogStaysOpen() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    bool asked = false;
    // Records whether any file-name question came. Returning nullopt would cancel the save if one
    // did.
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
        asked = true;
        return std::nullopt;
    });
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The name box is confirmed with Return and the cylinder-count box with keypad Enter, so both
    // keys are covered.
    const std::pair<QLineEdit*, Qt::Key> boxes[] = {{dialog.Box(SetupBox::Name), Qt::Key_Return},
                                                    {dialog.Box(SetupBox::CylinderCount), Qt::Key_Enter}};
    const QString typed[] = {QStringLiteral("Bench V8"), QStringLiteral("8")};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = boxes[i].first;
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        box->selectAll();
        QTest::keyClicks(box, typed[i]);
        // Key_Enter is sent with KeypadModifier so that it arrives as the keypad key, not as a
        // bare key code.
        QTest::keyClick(box, boxes[i].second, boxes[i].second == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(dialog.isVisible());
        // result() is still Rejected, its starting value, because the dialog was never accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QWidget* focus = QApplication::focusWidget();
        // Focus moved to some other widget inside the dialog, not out of it.
        QVERIFY(focus != box && dialog.isAncestorOf(focus));
    }
    QCOMPARE(QString::fromStdString(dialog.Form().Setup().Name), QStringLiteral("Bench V8"));
    // The typed values already reached the form without OK; the session still holds "Bench V6".
    QCOMPARE(dialog.Form().Setup().CylinderCount, std::int16_t{8});
    QVERIFY(!asked);
    QVERIFY(!dialog.Saved());
    QCOMPARE(QString::fromStdString(env.session->Setup().Name), QStringLiteral("Bench V6"));
    env.ui.answers = {Answer::Yes};  // abandon the changes
    dialog.reject();
}

// Enter on a radio button used to press OK (and so bring up the save dialog and "Over-write existing
// file?"); it moves on as in a box. Only Ctrl+Enter (or the OK button) accepts.
void SetupDialogTest::enterOnARadioButtonMovesOnAndCtrlEnterAccepts() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    int asked = 0;
    // A counter is used instead of a flag so that a second, unexpected question would also be
    // caught.
    FileNameDialog::SetDialogOverride([&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    });
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QRadioButton* vBlock = dialog.VBlockButton();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        vBlock->setFocus();
        QWidget* before = QApplication::focusWidget();
        QCOMPARE(before, vBlock);
        // Return with no modifier and keypad Enter with KeypadModifier are both sent to the radio
        // button in turn.
        QTest::keyClick(before, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(asked, 0);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != before && dialog.isAncestorOf(focus));
    }
    // Ctrl+Enter is OK: the setup is checked and saved (here the save dialog is cancelled).
    vBlock->setFocus();
    // Ctrl+Return accepts. The check passes and the file-name question comes once; the override's
    // nullopt cancels the save, so the dialog is still open for the reject below.
    QTest::keyClick(vBlock, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    env.ui.answers = {Answer::Yes};
    dialog.reject();
}

void SetupDialogTest::failingCheckSwitchesToItsPage() {
    Environment env;
    env.Start();
    MeasurementSetup s = VSix();
    // Setting one cylinder-map entry to 0 makes the setup fail its check, with the message
    // expected at the end of this test.
    s.CylinderMap[3] = 0;
    env.session->Setup() = s;
    bool asked = false;
    FileNameDialog::SetDialogOverride(
        [&](const FileNameKind&, const std::string&) -> std::optional<std::string> {
            asked = true;
            return std::nullopt;
        });
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    // Earlier messages are cleared so that back() is the one produced by this accept().
    env.ui.messages.clear();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    // The check runs before the file-name question, so a failing setup never gets as far as asking
    // for a file.
    QVERIFY(!asked);
    QCOMPARE(dialog.Tabs()->currentIndex(), kEngineMapTab);
    QVERIFY(!env.ui.messages.empty());
    QCOMPARE(QString::fromStdString(env.ui.messages.back()),
             QStringLiteral("Cylinder Map has an invalid cylinder number 0."));
}

void SetupDialogTest::cancelAsksOnlyAfterAChange() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    {
        SetupDialog dialog(*env.session, [] { return false; });
        dialog.show();
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        QVERIFY(env.ui.questions.empty());
    }
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    dialog.Tabs()->setCurrentIndex(kEngineMapTab);
    // Ticking odd-fire makes the crank-angle boxes editable; with even firing they are disabled,
    // as the opening test shows.
    QTest::mouseClick(dialog.OddFireBox(), Qt::LeftButton);
    dialog.Box(SetupBox::CrankAngle, 2)->setText(QStringLiteral("150"));
    // setText alone does not emit editingFinished. The signal is emitted by hand so that the value
    // is committed to the form, as leaving the box would do.
    emit dialog.Box(SetupBox::CrankAngle, 2)->editingFinished();
    // The queued No is consumed by the "Abandon Changes?" question, so the dialog stays open. The
    // Yes queued later lets the second reject close it.
    env.ui.answers.push_back(Answer::No);
    dialog.reject();
    QVERIFY(dialog.isVisible());
    QCOMPARE(env.ui.questions.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.questions[0]), QStringLiteral("Abandon Changes?"));
    env.ui.answers.push_back(Answer::Yes);
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(env.session->Setup().CrankAngles[1], VSix().CrankAngles[1]);  // the current setup is untouched
}

void SetupDialogTest::menuCommandUpdatesTheStatusBar() {
    Environment env;
    MainWindow& w = env.Start();
    const QString path = env.dir.filePath(QStringLiteral("menu.CDF"));
    SaveAs(path);
    bool seen = false;
    // trigger() below blocks inside the dialog's own event loop. This zero-delay timer fires once
    // that loop runs, finds the dialog as the active modal widget, edits it and accepts it. If no
    // dialog is found, `seen` stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SetupDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        dialog->Box(SetupBox::Name)->setText(QStringLiteral("From the menu"));
        emit dialog->Box(SetupBox::Name)->editingFinished();
        dialog->accept();
    });
    QAction* action = w.Action(QStringLiteral("&Edit Measurement Setup"));
    QVERIFY(action);
    action->trigger();
    QVERIFY(seen);
    QCOMPARE(QString::fromStdString(env.session->Setup().Name), QStringLiteral("From the menu"));
    // The status-bar panel named "sbMeasure" shows "Measure = " followed by the path just saved.
    auto* panel = w.statusBar()->findChild<QLabel*>(QStringLiteral("sbMeasure"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("Measure = ") + path);
}

void SetupDialogTest::savingWhileMeasuringWarns() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    SaveAs(env.dir.filePath(QStringLiteral("while.CDF")));
    // Returning true means a measurement is running. OK still saves, but it shows exactly one
    // warning message and beeps.
    SetupDialog dialog(*env.session, [] { return true; });
    dialog.show();
    // Clearing the messages first makes the count of one refer only to this accept().
    env.ui.messages.clear();
    dialog.accept();
    QVERIFY(dialog.Saved());
    QCOMPARE(env.ui.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(env.ui.messages[0]), QString::fromLatin1(kSetupInUseWarning.data()));
    QVERIFY(env.ui.beeps > 0);
}

void SetupDialogTest::latinTextsStayTheSameBytesBothWays() {
    Environment env;
    env.Start();
    MeasurementSetup s = VSix();
    s.Name = "M\xfchle \xd8 V6";  // Latin-1, as the setup file holds it
    env.session->Setup() = s;
    {
        SetupDialog dialog(*env.session, [] { return false; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QLineEdit* name = dialog.Box(SetupBox::Name);
        // The box decodes the stored bytes as Latin-1 for display.
        QCOMPARE(name->text(), QString::fromUtf8("Mühle Ø V6"));
        // Entering and leaving the box stores what it shows; the text must not grow.
        for (int i = 0; i < 3; ++i) {
            name->setFocus();
            dialog.Box(SetupBox::CylinderCount)->setFocus();
            QCOMPARE(name->text(), QString::fromUtf8("Mühle Ø V6"));
        }
        // The form's name is still byte for byte the original, so repeated focus changes neither
        // re-encoded nor changed it.
        QCOMPARE(dialog.Form().Setup().Name, s.Name);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        // No question was asked, because entering and leaving a box without editing does not count
        // as a change.
        QVERIFY(env.ui.questions.empty());
    }

    // Typed texts reach the file as Latin-1; the shaft name keeps 12 whole characters.
    const QString path = env.dir.filePath(QStringLiteral("latin.CDF"));
    SaveAs(path);
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QLineEdit* name = dialog.Box(SetupBox::Name);
    name->setFocus();
    name->selectAll();
    // TypeText is used instead of keyClicks because the text holds non-ASCII letters.
    TypeText(name, QString::fromUtf8("Größe Ä1"));
    // Moving focus away commits the typed name to the form.
    dialog.Box(SetupBox::CylinderCount)->setFocus();
    dialog.Tabs()->setCurrentIndex(1);
    auto* shaftName = dialog.Diagram(1)->findChild<QLineEdit*>(QStringLiteral("shaftName"));
    QVERIFY(shaftName);
    // A real click gives the shaft-name box focus, the way a user would enter it.
    QTest::mouseClick(shaftName, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), shaftName);
    shaftName->selectAll();
    // Thirteen characters are typed. The box keeps the first twelve and drops the final one, as
    // the check below shows.
    TypeText(shaftName, QString::fromUtf8("AÄÖÜäöüßéèêëç"));
    // Moving focus to the tab bar commits the shaft name before OK.
    dialog.Tabs()->tabBar()->setFocus();
    QCOMPARE(shaftName->text(), QString::fromUtf8("AÄÖÜäöüßéèêë"));
    dialog.accept();
    QVERIFY(dialog.Saved());
    MeasurementSetup back;
    ValveTrainPair vt{};
    QVERIFY(!CdfRW(path.toStdString(), kCdfRead, back, vt));
    // Each typed letter is stored as a single Latin-1 byte. The literal is split into adjacent
    // pieces so that a hex escape does not swallow the character after it, since "\xc4" followed
    // directly by "1" would parse as one escape.
    QCOMPARE(QByteArray::fromStdString(back.Name), QByteArray("Gr\xf6\xdf"
                                                              "e \xc4"
                                                              "1"));
    // trimmed() is applied so that any padding around the read-back name does not affect the
    // comparison.
    QCOMPARE(QByteArray::fromStdString(back.Shaft(1).Name).trimmed(),
             QByteArray("A\xc4\xd6\xdc\xe4\xf6\xfc\xdf\xe9\xe8\xea\xeb"));
}

void SetupDialogTest::visitingTheCamshaftPagesChangesNothing() {
    Environment env;
    env.Start();
    const MeasurementSetup s = VSix();  // two camshafts: shafts 3 and 4 are out of use and empty
    QCOMPARE(s.Shaft(3).Slot(1).Kind, std::int16_t{0});
    env.session->Setup() = s;
    // Pages 1 and 2 hold the four diagrams. Going 1, 2, 1, 0 shows and hides every diagram at
    // least once and ends on the first page.
    const auto visitAll = [](SetupDialog& dialog) {
        for (int page : {1, 2, 1, 0}) dialog.Tabs()->setCurrentIndex(page);
    };
    {
        SetupDialog dialog(*env.session, [] { return false; });
        dialog.show();
        visitAll(dialog);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        // Just showing the camshaft pages does not mark the setup as changed, so Cancel asks
        // nothing.
        QVERIFY(env.ui.questions.empty());
    }
    const QString path = env.dir.filePath(QStringLiteral("visited.CDF"));
    SaveAs(path);
    SetupDialog dialog(*env.session, [] { return false; });
    dialog.show();
    visitAll(dialog);
    dialog.accept();
    QVERIFY(dialog.Saved());
    MeasurementSetup back;
    ValveTrainPair vt{};
    QVERIFY(!CdfRW(path.toStdString(), kCdfRead, back, vt));
    // All four shafts are compared, including the unused and empty shafts 3 and 4, so any write
    // made while showing their pages would appear in the file.
    for (int shaft = 1; shaft <= 4; ++shaft) QCOMPARE(back.Shaft(shaft).Lobes, s.Shaft(shaft).Lobes);
}

void SetupDialogTest::diagramPropertiesAreRestoredAndSaved() {
    Environment env;
    env.Start();
    env.session->Setup() = VSix();
    SettingsStore& store = env.session->Store();
    // Reads an int32 from the store, defaulting to 0; any value that is not an int32 also reads as
    // 0.
    const auto stored = [&store](const std::string& key, const char* name) {
        const RegistryValue v = ReadRegistry(store, key, name, std::int32_t{0});
        return std::holds_alternative<std::int32_t>(v) ? std::get<std::int32_t>(v) : 0;
    };
    // Each diagram has its own key for its kept properties. Only diagram 2's key is filled in
    // beforehand, so diagram 1 starts from the defaults.
    const std::string key2 = SetupDialog::DiagramPropertiesKey(2);
    WriteRegistryLong(store, key2, "BlinkDelay", 250);
    // -1 reads back as true: the dialog then shows diagram 2 flipped.
    WriteRegistryLong(store, key2, "Flipped", -1);
    {
        SetupDialog dialog(*env.session, [] { return false; });
        QCOMPARE(dialog.Diagram(1)->BlinkDelay(), 430);  // nothing kept yet: the default
        QCOMPARE(dialog.Diagram(2)->BlinkDelay(), 250);
        QVERIFY(dialog.Diagram(2)->Flipped());
        QVERIFY(dialog.Diagram(2)->EditLobes());  // the dialog's own rule comes after the restore
        dialog.show();
        // The delay is changed and then the dialog is cancelled. The checks below show that
        // diagram properties are written when the dialog closes, even without OK.
        dialog.Diagram(1)->SetBlinkDelay(600);
        dialog.reject();
    }
    QCOMPARE(stored(SetupDialog::DiagramPropertiesKey(1), "BlinkDelay"), 600);
    QCOMPARE(stored(key2, "BlinkDelay"), 250);
    // blnEditLobes was never written before this point. The dialog itself stored diagram 2's
    // lobe-edit flag as -1, in the same true convention used for Flipped.
    QCOMPARE(stored(key2, "blnEditLobes"), -1);
    // A new dialog on the same store restores the delay kept from the cancelled one.
    SetupDialog again(*env.session, [] { return false; });
    QCOMPARE(again.Diagram(1)->BlinkDelay(), 600);
}

// QTEST_MAIN creates the QApplication and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SetupDialogTest)
#include "setup_dialog_test.moc"
