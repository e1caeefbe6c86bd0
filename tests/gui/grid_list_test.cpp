// The grid list control: what the graph window and the dialogs rely on.

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <numeric>

#include "controls/grid_list.h"
#include "controls/number_format.h"

using ridgeline::GridList;

namespace {

// A tests-list-like grid: tag column 0, a name column and two number columns, `rows` data rows.
void Fill(GridList& g, int rows) {
    g.SetRows(rows + 1);
    g.SetCols(4);
    g.SetTagColumn(0);
    g.SetColWidth(0, 330);
    const std::array<const char*, 4> titles{"", "Lobe", "LASH", "ROCKER"};
    for (int c = 0; c < 4; ++c) g.SetCellText(0, c, QString::fromLatin1(titles[static_cast<std::size_t>(c)]));
    g.SetColFormat(2, QStringLiteral("#0.0000"));
    g.SetColEditable(2, true);
    for (int r = 1; r <= rows; ++r) {
        g.SetCellText(r, 1, QStringLiteral("LOBE%1").arg(r));
        g.SetCellValue(r, 2, 0.01 * r);
        g.SetCellValue(r, 3, 1.5);
    }
    g.resize(400, 300);
}

}  // namespace

class GridListTest : public QObject {
    Q_OBJECT

private slots:
    void numberFormats();
    void columnOrderFollowsMoves();
    void movingAColumnMovesItsCellsAndTagColumn();
    void tagClicksAndTitleRow();
    void ctrlAndRightClickLeaveTheHighlight();
    void editingStoresTextAndRaisesDataChange();
    void validaterCanRefuseAnEdit();
    void consumedKeyDoesNothing();
    void rowWritesAndClamping();
    void widthsRoundTripInTwips();
};

void GridListTest::numberFormats() {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {0.012345, "#0.00000", "0.01235"}, {-1.5, "#0.00", "-1.50"},     {1.25, "#0", "1"},
        {12.3456, "###0.00", "12.35"},     {0.5, "###.00", ".50"},       {-0.0001, "#0.00", "0.00"},
        {7, "####00", "07"},               {123.4, "##0.000", "123.400"}, {2.5, "#0.0#", "2.5"},
    };
    for (const Case& c : cases) {
        QCOMPARE(ridgeline::FormatNumber(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.expected));
    }
}

void GridListTest::columnOrderFollowsMoves() {
    // A logical -> physical order; after any sequence of moves it stays a permutation and each
    // logical column still finds the cells it had.
    GridList g;
    g.SetRows(2);
    g.SetCols(6);
    std::array<std::int16_t, 6> order{};
    std::iota(order.begin(), order.end(), std::int16_t{0});
    for (int c = 0; c < 6; ++c) g.SetCellText(1, c, QStringLiteral("L%1").arg(c));
    QObject::connect(&g, &GridList::ColumnMove,
                     [&](int from, int to) { GridList::ApplyColumnMove(from, to, std::span<std::int16_t>(order)); });
    const std::array<std::pair<int, int>, 5> moves{{{1, 4}, {5, 0}, {2, 3}, {3, 2}, {0, 5}}};
    for (auto [from, to] : moves) g.MoveColumn(from, to);
    std::array<std::int16_t, 6> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 6; ++i) QCOMPARE(sorted[static_cast<std::size_t>(i)], static_cast<std::int16_t>(i));
    for (int logical = 0; logical < 6; ++logical) {
        QCOMPARE(g.CellText(1, order[static_cast<std::size_t>(logical)]), QStringLiteral("L%1").arg(logical));
    }
}

void GridListTest::movingAColumnMovesItsCellsAndTagColumn() {
    GridList g;
    Fill(g, 3);
    g.SetColWidth(2, 1234);
    QSignalSpy moved(&g, &GridList::ColumnMove);
    g.MoveColumn(2, 0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 2);
    QCOMPARE(moved.at(0).at(1).toInt(), 0);
    QCOMPARE(g.CellText(0, 0), QStringLiteral("LASH"));
    QCOMPARE(g.ColWidth(0), 1234);
    QVERIFY(g.ColEditable(0));
    QCOMPARE(g.ColFormat(0), QStringLiteral("#0.0000"));
    QCOMPARE(g.TagColumn(), 1);  // the tag column shifted right with its cells
}

void GridListTest::tagClicksAndTitleRow() {
    GridList g;
    Fill(g, 3);
    g.show();
    QSignalSpy tags(&g, &GridList::TagChange);
    QSignalSpy rows(&g, &GridList::RowChange);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(2, 0).center());
    QCOMPARE(tags.count(), 1);
    QCOMPARE(tags.at(0).at(0).toInt(), 2);
    QCOMPARE(tags.at(0).at(1).toBool(), true);
    QVERIFY(g.RowTagged(2));
    QCOMPARE(rows.count(), 0);  // tagging does not move the highlight

    // Title row with not every row tagged: tag all, then untag all.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
    QCOMPARE(tags.last().at(0).toInt(), 0);
    QCOMPARE(tags.last().at(1).toBool(), true);
    for (int r = 1; r <= 3; ++r) QVERIFY(g.RowTagged(r));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
    QCOMPARE(tags.last().at(1).toBool(), false);
    for (int r = 1; r <= 3; ++r) QVERIFY(!g.RowTagged(r));

    // Space tags the current row.
    g.SetRow(3);
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Space);
    QVERIFY(g.RowTagged(3));
    QCOMPARE(tags.last().at(0).toInt(), 3);
}

void GridListTest::ctrlAndRightClickLeaveTheHighlight() {
    GridList g;
    Fill(g, 3);
    g.show();
    g.SetRow(1);
    QSignalSpy ctrl(&g, &GridList::CtrlClick);
    QSignalSpy right(&g, &GridList::RightClick);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, g.CellRect(3, 1).center());
    QCOMPARE(ctrl.count(), 1);
    QCOMPARE(ctrl.at(0).at(0).toInt(), 3);
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, g.CellRect(2, 1).center());
    QCOMPARE(right.count(), 1);
    QCOMPARE(right.at(0).at(0).toInt(), 2);
    QCOMPARE(g.Row(), 1);
    QVERIFY(!g.RowTagged(3));
    // A plain click moves the highlight.
    QSignalSpy rows(&g, &GridList::RowChange);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(2, 1).center());
    QCOMPARE(g.Row(), 2);
    QCOMPARE(rows.count(), 1);
}

void GridListTest::editingStoresTextAndRaisesDataChange() {
    GridList g;
    Fill(g, 3);
    g.show();
    g.SetRow(2);
    g.SetCol(2);
    g.setFocus();
    QSignalSpy changed(&g, &GridList::DataChange);
    QTest::keyClicks(&g, QStringLiteral("0.25"));  // typing starts the edit with the first key
    QVERIFY(g.IsEditing());
    QTest::keyClick(g.Editor(), Qt::Key_Return);
    QVERIFY(!g.IsEditing());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(changed.at(0).at(1).toInt(), 2);
    QCOMPARE(g.CellText(2, 2), QStringLiteral("0.25"));

    // F2 edits the current text with everything selected; Escape abandons.
    QTest::keyClick(&g, Qt::Key_F2);
    QVERIFY(g.IsEditing());
    QCOMPARE(g.Editor()->selectedText(), QStringLiteral("0.25"));
    QTest::keyClicks(g.Editor(), QStringLiteral("9"));
    QTest::keyClick(g.Editor(), Qt::Key_Escape);
    QCOMPARE(g.CellText(2, 2), QStringLiteral("0.25"));
    QCOMPARE(changed.count(), 1);

    // Read-only columns do not edit.
    g.SetCol(3);
    QVERIFY(!g.EditCurrentCell());
}

void GridListTest::validaterCanRefuseAnEdit() {
    GridList g;
    Fill(g, 2);
    g.show();
    g.SetRow(1);
    g.SetCol(2);
    QObject::connect(&g, &GridList::Validater, [](bool& cancel) { cancel = true; });
    QSignalSpy changed(&g, &GridList::DataChange);
    QVERIFY(g.EditCurrentCell());
    g.Editor()->setText(QStringLiteral("5"));
    QVERIFY(!g.CommitEdit());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(g.CellText(1, 2), QStringLiteral("0.0100"));
}

void GridListTest::consumedKeyDoesNothing() {
    GridList g;
    Fill(g, 3);
    g.show();
    g.SetRow(1);
    g.setFocus();
    int seen = 0;
    QObject::connect(&g, &GridList::KeyKeyDown, [&](int& key, Qt::KeyboardModifiers) {
        seen = key;
        if (key == Qt::Key_F1 || key == Qt::Key_Down) key = 0;
    });
    QTest::keyClick(&g, Qt::Key_Down);
    QCOMPARE(seen, int(Qt::Key_Down));
    QCOMPARE(g.Row(), 1);
    QTest::keyClick(&g, Qt::Key_End);
    QCOMPARE(g.Row(), 3);
}

void GridListTest::rowWritesAndClamping() {
    GridList g;
    Fill(g, 5);
    QSignalSpy rows(&g, &GridList::RowChange);
    g.SetRow(4);
    g.SetRow(4);  // unchanged: no event
    QCOMPARE(rows.count(), 1);
    g.SetRow(99);
    QCOMPARE(g.Row(), 5);
    g.SetRows(3);  // two data rows left
    QCOMPARE(g.Row(), 2);
    g.SetRows(1);  // title row only
    QCOMPARE(g.Row(), 0);
    QCOMPARE(g.CellText(0, 1), QStringLiteral("Lobe"));
}

void GridListTest::widthsRoundTripInTwips() {
    GridList g;
    g.SetCols(3);
    for (int twips : {330, 700, 1000, 1234}) {
        g.SetColWidth(1, twips);
        QCOMPARE(g.ColWidth(1), twips);
    }
}

QTEST_MAIN(GridListTest)
#include "grid_list_test.moc"
