#pragma once
// GridList: a grid of rows and columns with a title row 0, a tag mark per row, a reference mark,
// editable columns and columns the user can drag to new places. The graph window's tests and curves
// lists, the keyboard-entry sheet and the lobe lists of several dialogs are built on it.
//
// Addressing: rows and columns count from 0 and row 0 holds the column titles, so Rows() - 1 is the
// number of data rows. Columns are addressed by their physical place. When the user drags a column,
// the control moves the column's cells, titles, format, width and flags to the new place and raises
// ColumnMove(from, to); a caller that keeps a logical -> physical column-order array hands it to
// ApplyColumnMove and from then on addresses every column through that array.
//
// Widths are twips (1/1440 inch) as the settings keep them; they are converted to pixels only for
// drawing, so a width written and read back is unchanged.
//
// Mouse and keys: a click on a row makes it current (RowChange); a click in the tag column toggles
// that row's tag (TagChange), on the title row it tags or untags every row (TagChange(0, state));
// Space toggles the current row's tag; Ctrl+click raises CtrlClick, a right click RightClick, both
// without moving the highlight. Up, Down, PageUp, PageDown, Home and End move the current row,
// Left and Right the current column. An editable cell is edited after a double click, F2, Enter or
// typing; Enter (or leaving the cell) ends the edit and raises Validater, then DataChange; Escape
// abandons it. Every key is offered to KeyKeyDown first: a handler that sets the key code to 0
// consumes it (key codes are Qt::Key values, so F1 is Qt::Key_F1). A title cell dragged sideways
// moves its column; its right edge dragged resizes it.

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class QLineEdit;

namespace ridgeline {

class GridList : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit GridList(QWidget* parent = nullptr);
    ~GridList() override;

    // Size. Growing keeps the existing cells; new cells are empty, new rows tagged off.
    int Rows() const { return m_rows; }
    void SetRows(int rows);
    int Cols() const { return static_cast<int>(m_columns.size()); }
    void SetCols(int cols);

    // The current (highlighted) row; 0 when there is no data row. Writing it moves the highlight and
    // raises RowChange when the row changes. Values are clamped to 0..Rows() - 1.
    int Row() const { return m_row; }
    void SetRow(int row);
    int Col() const { return m_col; }
    void SetCol(int col);
    // Scrolls the current row into view.
    void ShowCurrentRow();

    QString CellText(int row, int col) const;
    void SetCellText(int row, int col, const QString& text);
    // A number shown with the column's format; CellText reads back the formatted text.
    double CellValue(int row, int col) const;
    void SetCellValue(int row, int col, double value);

    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);
    bool ColEditable(int col) const;
    void SetColEditable(int col, bool editable);
    // 1 marks a name column: left-aligned and bold. 0 is a plain column.
    int ColStyle(int col) const;
    void SetColStyle(int col, int style);
    // The title's tooltip: what the column holds and its unit. It moves with its column.
    QString ColToolTip(int col) const;
    void SetColToolTip(int col, const QString& tip);
    int ColWidth(int col) const;  // twips
    void SetColWidth(int col, int twips);
    // The width (twips) that shows every cell of the column whole, its title included.
    int ContentWidth(int col) const;
    // Widens every column (but the tag column) that is narrower than its content; a column the
    // user made wider stays as it is. True when a column widened.
    bool FitColumnsToContent();
    // The widget width (pixels) that shows every column without scrolling sideways.
    int FullWidthPx() const;
    // The text a cell shows: its whole text when it fits, else the text cut at the end with an
    // ellipsis, so that a number is never seen without its leading digits.
    QString ShownText(int row, int col) const;

    QColor RowColor(int row) const;
    void SetRowColor(int row, const QColor& color);
    // What a data row is painted with: the background (a light tint of the highlight colour on the
    // current row, framed in it) and the text colour (the row's colour, darkened or lightened as
    // far as needed to stay readable on that background).
    QColor RowBackground(int row) const;
    QColor RowTextColor(int row) const;
    // The WCAG contrast ratio of two colours (1 to 21).
    static double Contrast(const QColor& a, const QColor& b);
    bool RowTagged(int row) const;
    void SetRowTagged(int row, bool tagged);
    bool RowMarked(int row) const;
    void SetRowMarked(int row, bool marked);
    // Physical column that shows the tag and reference marks; -1 for none.
    int TagColumn() const { return m_tagColumn; }
    void SetTagColumn(int col);
    // Whether the reference mark is drawn at all.
    bool MarkDisplay() const { return m_markDisplay; }
    void SetMarkDisplay(bool on);

    // False before a bulk fill, True after: nothing is painted in between, one repaint follows.
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    void Refresh();

    int FontSize() const;
    void SetFontSize(int points);
    QColor HighlightColor() const { return m_highlight; }
    void SetHighlightColor(const QColor& c);
    QColor FocusHighlightColor() const { return m_focusHighlight; }
    void SetFocusHighlightColor(const QColor& c);
    QColor GridColor() const { return m_gridColor; }
    void SetGridColor(const QColor& c);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& c);

    // Settings fixed when a window builds the list.
    bool MoveableColumns() const { return m_moveableColumns; }
    void SetMoveableColumns(bool on) { m_moveableColumns = on; }
    // A click anywhere on a data row toggles its tag.
    bool TagOnClick() const { return m_tagOnClick; }
    void SetTagOnClick(bool on) { m_tagOnClick = on; }
    // Enter moves to the next row (after ending an edit) instead of starting one.
    bool EnterAsDownArrow() const { return m_enterAsDownArrow; }
    void SetEnterAsDownArrow(bool on) { m_enterAsDownArrow = on; }

    // Updates a logical -> physical column-order array for a move of physical column `from` to
    // place `to` (the columns in between shift by one towards `from`).
    static void ApplyColumnMove(int from, int to, std::span<std::int16_t> order);
    static void ApplyColumnMove(int from, int to, std::span<int> order);

    // Moves physical column `from` to place `to` as a user's drag does (raises ColumnMove).
    void MoveColumn(int from, int to);
    // Starts editing the current cell when its column is editable; false otherwise.
    bool EditCurrentCell();
    bool IsEditing() const { return m_editor != nullptr; }
    // The editor while editing (tests type into it).
    QLineEdit* Editor() const { return m_editor; }
    // Ends the edit as Enter does; false when there was none or the validater cancelled it.
    bool CommitEdit();

    // Geometry for tests and hit-testing: the row at a viewport y (-1 outside), the physical column
    // at a viewport x (-1 outside), and a cell's rectangle in viewport coordinates.
    int RowAt(int y) const;
    int ColAt(int x) const;
    QRect CellRect(int row, int col) const;
    int RowHeight() const;

signals:
    void TagChange(int row, bool state);
    void RowChange(int row);
    void DataChange(int row, int col);
    void RightClick(int row);
    void CtrlClick(int row);
    // Set keyCode to 0 to consume the key.
    void KeyKeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    void ColumnMove(int from, int to);
    // Raised before an edit is stored; set cancel to true to drop the edit.
    void Validater(bool& cancel);
    void GotFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Cell {
        QString text;
        double value = 0;
        bool numeric = false;
    };
    struct Column {
        int widthTwips = 1000;
        QString format;
        bool editable = false;
        int style = 0;
        QString toolTip;
        std::vector<Cell> cells;  // one per row, row 0 = title
    };
    struct RowState {
        QColor color;
        bool tagged = false;
        bool marked = false;
    };
    enum class Drag { None, Resize, Move };

    bool ValidCell(int row, int col) const;
    int ColWidthPx(int col) const;
    int ColLeft(int col) const;  // content x of the column's left edge
    int TotalWidth() const;
    int VisibleDataRows() const;
    int TopRow() const;  // first data row shown
    void UpdateScrollBars();
    void MoveCurrent(int rowDelta, int colDelta);
    void ToggleTag(int row);
    void TagAll(bool state);
    void StartEdit(const QString& initialText, bool selectAll);
    bool EndEdit(bool commit);
    void PaintRow(QPainter& p, int row, int y);
    void PaintTagCell(QPainter& p, const QRect& rect, int row) const;
    int ResizeHandleAt(const QPoint& pos) const;
    int DropPlaceAt(int x) const;

    int m_rows = 1;
    std::vector<Column> m_columns;
    std::vector<RowState> m_rowStates;
    int m_row = 0;
    int m_col = 0;
    int m_tagColumn = -1;
    bool m_markDisplay = true;
    bool m_redraw = true;
    bool m_moveableColumns = true;
    bool m_tagOnClick = false;
    bool m_enterAsDownArrow = false;
    QColor m_highlight{0x00, 0xC0, 0xC0};       // 0xC0C000 as 0xBBGGRR
    QColor m_focusHighlight{0x00, 0xFF, 0xFF};  // 0xFFFF00 as 0xBBGGRR
    QColor m_gridColor{0x80, 0x80, 0x80};
    QColor m_backColor{0xFF, 0xFF, 0xFF};

    QLineEdit* m_editor = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;
    bool m_endingEdit = false;

    Drag m_drag = Drag::None;
    int m_dragCol = -1;
    QPoint m_pressPos;
    int m_pressWidthPx = 0;
    int m_dropPlace = -1;
};

}  // namespace ridgeline
