/*
 * Draws and drives a spreadsheet-like list on a QAbstractScrollArea. Row 0 is a bold title row
 * pinned at the top, and rows 1 onward are data rows scrolled by the vertical bar, whose value
 * plus one is the top data row shown. Cells are stored per column: each keeps its text and, when
 * set as a number, the value formatted with the column's format. Column widths are kept in twips
 * and converted to pixels through the logical DPI at each use. Mouse and key handlers move the
 * current cell, toggle row tags, resize or drag columns by their title cells, and open a QLineEdit
 * over the current cell, whose text EndEdit stores after the Validater signal.
 */
#include "controls/grid_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>

#include "controls/number_format.h"

namespace ridgeline {

namespace {

// Widths are held in twips and converted with px = twips * dpi / 1440, so 1440 twips is 96 px at
// 96 dpi.
constexpr int kTwipsPerInch = 1440;
constexpr int kResizeGrip = 3;       // pixels either side of a title cell's right edge
constexpr int kDragThreshold = 4;    // pixels before a title press becomes a column drag
// Lower bound only for widths dragged with the mouse; SetColWidth itself accepts any width down to
// 0.
constexpr int kMinColumnPx = 4;
constexpr int kCellPadding = 3;      // pixels between a cell's text and its grid lines

// Renumbers `order` as if the column at position `from` were taken out and reinserted at `to`: the
// moved entry becomes `to`, and the ones in between shift one place toward `from`. With from 1 and
// to 3, the values 1, 2, 3, 4 become 3, 1, 2, 4.
template <typename T>
void MoveInOrder(int from, int to, std::span<T> order) {
    for (T& p : order) {
        const int v = p;
        if (v == from) {
            p = static_cast<T>(to);
        } else if (from < to && v > from && v <= to) {
            p = static_cast<T>(v - 1);
        } else if (from > to && v >= to && v < from) {
            p = static_cast<T>(v + 1);
        }
    }
}

// Numbers written as text (fixed-width value columns) line up on the right like typed numbers.
bool LooksNumeric(const QString& text) {
    // Blanks around the number are ignored, and empty or blank text does not count as numeric.
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

// Mouse tracking lets mouseMoveEvent switch to the split cursor over title cell edges with no
// button held.
GridList::GridList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport with m_backColor itself.
    viewport()->setAutoFillBackground(false);
    m_rowStates.resize(1);
    SetCols(1);
}

GridList::~GridList() = default;

// ---- size and content -------------------------------------------------------------------------

void GridList::SetRows(int rows) {
    // An open editor is dropped without storing, because its cell may not survive the resize. The
    // current row is clamped into range and falls to 0 when there are no data rows.
    if (IsEditing()) EndEdit(false);
    m_rows = std::max(rows, 0);
    const auto n = static_cast<std::size_t>(m_rows);
    for (Column& c : m_columns) c.cells.resize(n);
    m_rowStates.resize(n);
    if (m_row > m_rows - 1) m_row = std::max(m_rows - 1, 0);
    UpdateScrollBars();
    viewport()->update();
}

void GridList::SetCols(int cols) {
    // An open editor is closed without storing, and a tag column that no longer exists is switched
    // off (-1).
    if (IsEditing()) EndEdit(false);
    m_columns.resize(static_cast<std::size_t>(std::max(cols, 0)));
    for (Column& c : m_columns) c.cells.resize(static_cast<std::size_t>(m_rows));
    if (m_col >= Cols()) m_col = std::max(Cols() - 1, 0);
    if (m_tagColumn >= Cols()) m_tagColumn = -1;
    UpdateScrollBars();
    viewport()->update();
}

void GridList::SetRow(int row) {
    // Only a real change goes on. An open edit is committed first so its text lands in the row it
    // was typed in, and RowChange fires once per change.
    row = std::clamp(row, 0, std::max(m_rows - 1, 0));
    if (row == m_row) return;
    if (IsEditing()) EndEdit(true);
    m_row = row;
    viewport()->update();
    emit RowChange(m_row);
}

void GridList::SetCol(int col) {
    // Unlike SetRow, this neither ends an edit nor emits a signal.
    col = std::clamp(col, 0, std::max(Cols() - 1, 0));
    if (col == m_col) return;
    m_col = col;
    viewport()->update();
}

void GridList::ShowCurrentRow() {
    // The scroll value is the top data row minus one. A row above the view is put at the top, and
    // a row below it becomes the last full row: with 10 rows visible and current row 15, the value
    // 5 shows rows 6 to 15. Row 0 needs no scrolling.
    if (m_row < 1) return;
    const int top = TopRow();
    const int visible = std::max(VisibleDataRows(), 1);
    if (m_row < top) {
        verticalScrollBar()->setValue(m_row - 1);
    } else if (m_row >= top + visible) {
        verticalScrollBar()->setValue(m_row - visible);
    }
}

bool GridList::ValidCell(int row, int col) const {
    return row >= 0 && row < m_rows && col >= 0 && col < Cols();
}

QString GridList::CellText(int row, int col) const {
    if (!ValidCell(row, col)) return {};
    return m_columns[static_cast<std::size_t>(col)].cells[static_cast<std::size_t>(row)].text;
}

void GridList::SetCellText(int row, int col, const QString& text) {
    if (!ValidCell(row, col)) return;
    Cell& cell = m_columns[static_cast<std::size_t>(col)].cells[static_cast<std::size_t>(row)];
    // The cell counts as text, so SetColFormat leaves it alone. Its cached value is the parsed
    // text, 0 when the text is not a number.
    cell.text = text;
    cell.numeric = false;
    cell.value = text.trimmed().toDouble();
    viewport()->update();
}

double GridList::CellValue(int row, int col) const {
    if (!ValidCell(row, col)) return 0;
    const Cell& cell = m_columns[static_cast<std::size_t>(col)].cells[static_cast<std::size_t>(row)];
    // Values set through SetCellValue come back exactly rather than reparsed from their rounded
    // text. Invalid cells give 0.
    return cell.numeric ? cell.value : cell.text.trimmed().toDouble();
}

void GridList::SetCellValue(int row, int col, double value) {
    if (!ValidCell(row, col)) return;
    Column& column = m_columns[static_cast<std::size_t>(col)];
    Cell& cell = column.cells[static_cast<std::size_t>(row)];
    cell.value = value;
    cell.numeric = true;
    // The text follows the column format; SetColFormat later reformats every numeric cell.
    cell.text = FormatNumber(value, column.format);
    viewport()->update();
}

QString GridList::ColFormat(int col) const {
    // Column getters and setters check against row 0, so with no rows at all they return defaults
    // and change nothing.
    return ValidCell(0, col) ? m_columns[static_cast<std::size_t>(col)].format : QString();
}

void GridList::SetColFormat(int col, const QString& format) {
    if (!ValidCell(0, col)) return;
    Column& column = m_columns[static_cast<std::size_t>(col)];
    column.format = format;
    // Starts at 1 so the title cell is never reformatted.
    for (std::size_t r = 1; r < column.cells.size(); ++r) {
        if (column.cells[r].numeric) column.cells[r].text = FormatNumber(column.cells[r].value, format);
    }
    viewport()->update();
}

bool GridList::ColEditable(int col) const {
    return ValidCell(0, col) && m_columns[static_cast<std::size_t>(col)].editable;
}

void GridList::SetColEditable(int col, bool editable) {
    if (ValidCell(0, col)) m_columns[static_cast<std::size_t>(col)].editable = editable;
}

int GridList::ColStyle(int col) const {
    return ValidCell(0, col) ? m_columns[static_cast<std::size_t>(col)].style : 0;
}

void GridList::SetColStyle(int col, int style) {
    if (!ValidCell(0, col)) return;
    m_columns[static_cast<std::size_t>(col)].style = style;
    viewport()->update();
}

QString GridList::ColToolTip(int col) const {
    return ValidCell(0, col) ? m_columns[static_cast<std::size_t>(col)].toolTip : QString();
}

void GridList::SetColToolTip(int col, const QString& tip) {
    if (ValidCell(0, col)) m_columns[static_cast<std::size_t>(col)].toolTip = tip;
}

// A tooltip over a title cell explains its column; the data rows have none.
bool GridList::viewportEvent(QEvent* event) {
    // Only tooltip events are handled here. A tip appears only over a title cell, and empty tips
    // hide any shown tip. Both branches return true so the base class does not show its own. The
    // cell rect makes Qt hide the tip once the mouse leaves that title cell.
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = RowAt(help->pos().y()) == 0 ? ColToolTip(ColAt(help->pos().x())) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), CellRect(0, ColAt(help->pos().x())));
    }
    return true;
}

int GridList::ColWidth(int col) const {
    return ValidCell(0, col) ? m_columns[static_cast<std::size_t>(col)].widthTwips : 0;
}

void GridList::SetColWidth(int col, int twips) {
    if (!ValidCell(0, col)) return;
    // Negative widths become 0. Scroll ranges follow the total width, so they are recomputed.
    m_columns[static_cast<std::size_t>(col)].widthTwips = std::max(twips, 0);
    UpdateScrollBars();
    viewport()->update();
}

QColor GridList::RowColor(int row) const {
    return (row >= 0 && row < m_rows) ? m_rowStates[static_cast<std::size_t>(row)].color : QColor();
}

void GridList::SetRowColor(int row, const QColor& color) {
    if (row < 0 || row >= m_rows) return;
    m_rowStates[static_cast<std::size_t>(row)].color = color;
    viewport()->update();
}

bool GridList::RowTagged(int row) const {
    return row >= 0 && row < m_rows && m_rowStates[static_cast<std::size_t>(row)].tagged;
}

void GridList::SetRowTagged(int row, bool tagged) {
    if (row < 0 || row >= m_rows) return;
    m_rowStates[static_cast<std::size_t>(row)].tagged = tagged;
    viewport()->update();
}

bool GridList::RowMarked(int row) const {
    return row >= 0 && row < m_rows && m_rowStates[static_cast<std::size_t>(row)].marked;
}

void GridList::SetRowMarked(int row, bool marked) {
    if (row < 0 || row >= m_rows) return;
    m_rowStates[static_cast<std::size_t>(row)].marked = marked;
    viewport()->update();
}

void GridList::SetTagColumn(int col) {
    m_tagColumn = (col >= 0 && col < Cols()) ? col : -1;
    viewport()->update();
}

void GridList::SetMarkDisplay(bool on) {
    m_markDisplay = on;
    viewport()->update();
}

void GridList::SetRedraw(bool on) {
    // While off, widget updates are disabled, so a batch of setters causes no repaints. Switching
    // back on recomputes the scroll ranges and repaints once.
    if (on == m_redraw) return;
    m_redraw = on;
    if (on) {
        UpdateScrollBars();
        setUpdatesEnabled(true);
        viewport()->update();
    } else {
        setUpdatesEnabled(false);
    }
}

void GridList::Refresh() {
    UpdateScrollBars();
    viewport()->update();
}

int GridList::FontSize() const { return font().pointSize(); }

void GridList::SetFontSize(int points) {
    // Non-positive sizes are ignored. The row height comes from the font metrics, so the scroll
    // range changes with the font.
    if (points <= 0) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    UpdateScrollBars();
    viewport()->update();
}

void GridList::SetHighlightColor(const QColor& c) {
    m_highlight = c;
    viewport()->update();
}

void GridList::SetFocusHighlightColor(const QColor& c) {
    m_focusHighlight = c;
    viewport()->update();
}

void GridList::SetGridColor(const QColor& c) {
    m_gridColor = c;
    viewport()->update();
}

void GridList::SetBackColor(const QColor& c) {
    m_backColor = c;
    viewport()->update();
}

int GridList::ContentWidth(int col) const {
    // Measures the widest text, bold for the title row and for style 1 columns, adds the padding
    // on both sides plus 2 px for the grid line, and converts to twips rounding up. A 50 px text
    // gives 58 px, which is 870 twips at 96 dpi.
    if (!ValidCell(0, col)) return 0;
    const Column& column = m_columns[static_cast<std::size_t>(col)];
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics plainMetrics(font());
    int px = 0;
    for (int row = 0; row < m_rows; ++row) {
        const QString& text = column.cells[static_cast<std::size_t>(row)].text;
        const QFontMetrics& fm = (row == 0 || column.style == 1) ? boldMetrics : plainMetrics;
        px = std::max(px, fm.horizontalAdvance(text));
    }
    px += 2 * kCellPadding + 2;
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return static_cast<int>(std::ceil(px * kTwipsPerInch / dpi));
}

bool GridList::FitColumnsToContent() {
    // Columns are only widened, never narrowed, and the tag column keeps its width. The return
    // value tells whether any width changed.
    bool changed = false;
    for (int c = 0; c < Cols(); ++c) {
        if (c == m_tagColumn) continue;
        Column& column = m_columns[static_cast<std::size_t>(c)];
        const int needed = ContentWidth(c);
        if (column.widthTwips < needed) {
            column.widthTwips = needed;
            changed = true;
        }
    }
    if (!changed) return false;
    UpdateScrollBars();
    viewport()->update();
    return true;
}

int GridList::FullWidthPx() const {
    // Width the widget needs to show every column without horizontal scrolling: columns, the frame
    // on both sides and room for the vertical scroll bar.
    return TotalWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 2;
}

QString GridList::ShownText(int row, int col) const {
    if (!ValidCell(row, col)) return {};
    const Column& column = m_columns[static_cast<std::size_t>(col)];
    QFont f = font();
    f.setBold(row == 0 || column.style == 1);
    const int room = std::max(ColWidthPx(col) - 2 * kCellPadding, 0);
    const QString text = column.cells[static_cast<std::size_t>(row)].text;
    // Right-aligned numbers carry leading blanks for alignment; they are not part of the value.
    const QString shown = column.cells[static_cast<std::size_t>(row)].numeric || LooksNumeric(text) ? text.trimmed() : text;
    return QFontMetrics(f).elidedText(shown, Qt::ElideRight, room);
}

double GridList::Contrast(const QColor& a, const QColor& b) {
    // Contrast ratio of two colours from their relative luminance as defined by WCAG, ranging from
    // 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor GridList::RowBackground(int row) const {
    // Only the current data row is tinted, using the focus highlight while the grid has focus. The
    // tint is 70% background and 30% highlight: a 0xC0 grey channel of 0.753 mixed with a full
    // blue channel gives 0.753 * 0.7 + 0.3 = 0.827.
    if (row != m_row || row < 1) return m_backColor;
    const QColor h = hasFocus() ? m_focusHighlight : m_highlight;
    // A light tint: the row's own colour stays readable on it, the frame marks the row.
    constexpr double kTint = 0.3;
    return QColor::fromRgbF(static_cast<float>(m_backColor.redF() * (1 - kTint) + h.redF() * kTint),
                            static_cast<float>(m_backColor.greenF() * (1 - kTint) + h.greenF() * kTint),
                            static_cast<float>(m_backColor.blueF() * (1 - kTint) + h.blueF() * kTint));
}

QColor GridList::RowTextColor(int row) const {
    // Starts from the row's own colour or the palette text colour. It steps darker on light
    // backgrounds and lighter on dark ones, up to 12 times, until the contrast reaches 3.
    const QColor rowColor = (row > 0 && row < m_rows) ? m_rowStates[static_cast<std::size_t>(row)].color : QColor();
    QColor text = rowColor.isValid() ? rowColor : palette().text().color();
    const QColor back = RowBackground(row);
    constexpr double kReadable = 3.0;
    const bool darken = back.lightnessF() >= 0.5;
    for (int i = 0; i < 12 && Contrast(text, back) < kReadable; ++i) {
        text = darken ? text.darker(125) : text.lighter(125);
        // Lightening pure black leaves it black, so it is replaced by dark grey for the next steps
        // to have effect.
        if (!darken && text.lightness() == 0) text = QColor(0x40, 0x40, 0x40);
    }
    return text;
}

// ---- column moves -------------------------------------------------------------------------------

void GridList::ApplyColumnMove(int from, int to, std::span<std::int16_t> order) { MoveInOrder(from, to, order); }

// Applies to a caller's index array, in int or int16 form, the same renumbering MoveColumn applies
// to its own columns.
void GridList::ApplyColumnMove(int from, int to, std::span<int> order) { MoveInOrder(from, to, order); }

void GridList::MoveColumn(int from, int to) {
    // An open edit is committed before the columns shift, since the editor remembers its column by
    // index.
    if (!ValidCell(0, from) || !ValidCell(0, to) || from == to) return;
    if (IsEditing()) EndEdit(true);
    // Erasing and then inserting at `to` leaves the moved column at index `to` in the final order,
    // in either direction.
    Column moved = std::move(m_columns[static_cast<std::size_t>(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(moved));
    // The tag column and the current column follow the cells they show.
    auto follow = [from, to](int& index) {
        std::array<int, 1> one{index};
        MoveInOrder(from, to, std::span<int>(one));
        index = one[0];
    };
    if (m_tagColumn >= 0) follow(m_tagColumn);
    follow(m_col);
    viewport()->update();
    // The signal carries the positions as given, before the move.
    emit ColumnMove(from, to);
}

// ---- geometry -----------------------------------------------------------------------------------

int GridList::RowHeight() const { return fontMetrics().height() + 4; }

int GridList::ColWidthPx(int col) const {
    // A 96 dpi fallback is used when the device reports no DPI. Widths are rounded to the nearest
    // pixel: 1000 twips at 96 dpi is 66.67, giving 67 px.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return static_cast<int>(std::lround(ColWidth(col) * dpi / kTwipsPerInch));
}

int GridList::ColLeft(int col) const {
    // The sum of the widths before `col`, minus the horizontal scroll. It is negative for columns
    // scrolled off to the left, and ColLeft(Cols()) is the right edge of the last column.
    int x = 0;
    for (int c = 0; c < col; ++c) x += ColWidthPx(c);
    return x - horizontalScrollBar()->value();
}

int GridList::TotalWidth() const {
    int w = 0;
    for (int c = 0; c < Cols(); ++c) w += ColWidthPx(c);
    return w;
}

// Counts only full rows below the title row: a 200 px viewport with 20 px rows gives (200 - 20) /
// 20 = 9.
int GridList::VisibleDataRows() const { return std::max((viewport()->height() - RowHeight()) / RowHeight(), 0); }

int GridList::TopRow() const { return verticalScrollBar()->value() + 1; }

void GridList::UpdateScrollBars() {
    // The vertical range is in whole data rows, with its maximum set so the last page is full. The
    // horizontal range is in pixels.
    const int dataRows = std::max(m_rows - 1, 0);
    const int visible = VisibleDataRows();
    verticalScrollBar()->setRange(0, std::max(dataRows - visible, 0));
    verticalScrollBar()->setPageStep(std::max(visible, 1));
    horizontalScrollBar()->setRange(0, std::max(TotalWidth() - viewport()->width(), 0));
    horizontalScrollBar()->setPageStep(std::max(viewport()->width(), 1));
    horizontalScrollBar()->setSingleStep(8);
}

int GridList::RowAt(int y) const {
    // y is measured from the viewport top. The first row height is always the title row whatever
    // the scroll. With 20 px rows and top row 6, y = 65 gives 6 + 45 / 20 = 8. Below the last row
    // the result is -1.
    const int h = RowHeight();
    if (y < 0) return -1;
    if (y < h) return 0;
    const int row = TopRow() + (y - h) / h;
    return row < m_rows ? row : -1;
}

int GridList::ColAt(int x) const {
    // Gives -1 left of the first column and right of the last one.
    for (int c = 0; c < Cols(); ++c) {
        const int left = ColLeft(c);
        if (x >= left && x < left + ColWidthPx(c)) return c;
    }
    return -1;
}

QRect GridList::CellRect(int row, int col) const {
    const int h = RowHeight();
    // Rows scrolled out of view get y values above or below the viewport.
    const int y = row == 0 ? 0 : h + (row - TopRow()) * h;
    return QRect(ColLeft(col), y, ColWidthPx(col), h);
}

int GridList::ResizeHandleAt(const QPoint& pos) const {
    // Only title cells have grips. Columns are scanned left to right, so on a shared edge the left
    // column is the one resized.
    if (pos.y() >= RowHeight()) return -1;
    for (int c = 0; c < Cols(); ++c) {
        const int right = ColLeft(c) + ColWidthPx(c);
        if (std::abs(pos.x() - right) <= kResizeGrip) return c;
    }
    return -1;
}

int GridList::DropPlaceAt(int x) const {
    // Left of the first column means place 0, and past the last column means the last place.
    if (x < ColLeft(0)) return 0;
    const int col = ColAt(x);
    return col < 0 ? Cols() - 1 : col;
}

// ---- painting -----------------------------------------------------------------------------------

void GridList::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_backColor);
    const int h = RowHeight();
    int y = h;
    // Data rows are drawn from the top shown row until the viewport is filled. The title row is
    // drawn at y 0 whatever the scroll.
    for (int row = TopRow(); row < m_rows && y < viewport()->height(); ++row, y += h) PaintRow(p, row, y);
    PaintRow(p, 0, 0);
    // The drop marker appears only once the drag has passed the threshold. It sits on the right
    // edge of the target when moving rightward and on the left edge otherwise, which is where
    // MoveColumn will put the column.
    if (m_drag == Drag::Move && m_dropPlace >= 0) {
        const int x = m_dropPlace > m_dragCol ? ColLeft(m_dropPlace) + ColWidthPx(m_dropPlace) : ColLeft(m_dropPlace);
        p.fillRect(QRect(x - 1, 0, 3, viewport()->height()), palette().highlight());
    }
}

void GridList::PaintRow(QPainter& p, int row, int y) {
    const int h = RowHeight();
    const bool title = row == 0;
    const bool current = !title && row == m_row;
    const QColor back = title ? palette().button().color() : RowBackground(row);
    const QColor text = title ? palette().buttonText().color() : RowTextColor(row);
    for (int c = 0; c < Cols(); ++c) {
        const QRect rect(ColLeft(c), y, ColWidthPx(c), h);
        // Columns wholly outside the viewport are skipped.
        if (rect.right() < 0 || rect.left() > viewport()->width()) continue;
        p.fillRect(rect, back);
        if (c == m_tagColumn) {
            PaintTagCell(p, rect, row);
        } else {
            const Column& column = m_columns[static_cast<std::size_t>(c)];
            const Cell& cell = column.cells[static_cast<std::size_t>(row)];
            QFont f = font();
            f.setBold(title || column.style == 1);
            p.setFont(f);
            p.setPen(text);
            Qt::Alignment align = Qt::AlignVCenter;
            // Title cells are centred. Numbers go right and other text left, except that style 1
            // columns are always left-aligned.
            if (title) {
                align |= Qt::AlignHCenter;
            } else if (column.style != 1 && (cell.numeric || LooksNumeric(cell.text))) {
                align |= Qt::AlignRight;
            } else {
                align |= Qt::AlignLeft;
            }
            p.drawText(rect.adjusted(kCellPadding, 0, -kCellPadding, 0), static_cast<int>(align), ShownText(row, c));
        }
        p.setPen(m_gridColor);
        // Each cell draws only its right and bottom grid lines; the neighbouring cells supply the
        // others.
        p.drawLine(rect.topRight(), rect.bottomRight());
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (current) {
        // The current data row gets a 2 px frame across all columns. Light frame colours are
        // darkened so the frame shows against the tinted row.
        const QColor frame = hasFocus() ? m_focusHighlight : m_highlight;
        p.setPen(QPen(frame.lightnessF() > 0.6 ? frame.darker(160) : frame, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(ColLeft(0), y, TotalWidth(), h).adjusted(1, 1, -1, -1));
    }
}

void GridList::PaintTagCell(QPainter& p, const QRect& rect, int row) const {
    // The box is at most 11 px. The title row's box shows ticked only when there are data rows and
    // every one of them is tagged.
    const int box = std::min(rect.height() - 6, 11);
    const QRect boxRect(rect.left() + 3, rect.top() + (rect.height() - box) / 2, box, box);
    bool tagged = RowTagged(row);
    if (row == 0) {
        tagged = m_rows > 1;
        for (int r = 1; r < m_rows && tagged; ++r) tagged = RowTagged(r);
    }
    p.setPen(palette().text().color());
    p.setBrush(Qt::white);
    p.drawRect(boxRect);
    if (tagged) {
        const QPointF a(boxRect.left() + box * 0.2, boxRect.top() + box * 0.5);
        const QPointF b(boxRect.left() + box * 0.45, boxRect.bottom() - box * 0.2);
        const QPointF c(boxRect.right() - box * 0.15, boxRect.top() + box * 0.2);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(std::array<QPointF, 3>{a, b, c}.data(), 3);
    }
    // With mark display on, a marked data row gets a red arrow to the right of the box.
    if (row > 0 && m_markDisplay && RowMarked(row)) {
        const int x = boxRect.right() + 2;
        const int cy = rect.center().y();
        const std::array<QPoint, 3> arrow{QPoint(x, cy - 4), QPoint(x + 5, cy), QPoint(x, cy + 4)};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(arrow.data(), 3);
    }
    // The brush is reset so later drawing in the row is not filled.
    p.setBrush(Qt::NoBrush);
}

void GridList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport size sets the number of visible rows and the horizontal range.
    UpdateScrollBars();
}

void GridList::scrollContentsBy(int, int) {
    // The deltas are ignored because every row and column position is derived from the scroll
    // values. An open editor would sit over the wrong cell, so it is committed.
    if (IsEditing()) EndEdit(true);
    viewport()->update();
}

// ---- tags ---------------------------------------------------------------------------------------

void GridList::ToggleTag(int row) {
    // The title row and rows out of range are ignored, and the signal carries the new state.
    if (row < 1 || row >= m_rows) return;
    const bool state = !RowTagged(row);
    SetRowTagged(row, state);
    emit TagChange(row, state);
}

void GridList::TagAll(bool state) {
    // States are set directly without per-row signals; a single TagChange with row 0 stands for
    // all rows.
    for (int r = 1; r < m_rows; ++r) m_rowStates[static_cast<std::size_t>(r)].tagged = state;
    viewport()->update();
    emit TagChange(0, state);
}

// ---- mouse --------------------------------------------------------------------------------------

void GridList::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = RowAt(pos.y());
    const int col = ColAt(pos.x());
    m_pressPos = pos;
    // Right presses emit only over data rows and never move the current cell.
    if (event->button() == Qt::RightButton) {
        if (row > 0) emit RightClick(row);
        return;
    }
    if (event->button() != Qt::LeftButton || row < 0) return;
    // On the title row, a resize grip wins over everything. A press on the tag column tags every
    // row unless all are already tagged, in which case it untags them. Otherwise a column move is
    // armed but not shown until the drag threshold is passed.
    if (row == 0) {
        const int grip = ResizeHandleAt(pos);
        if (grip >= 0) {
            m_drag = Drag::Resize;
            m_dragCol = grip;
            m_pressWidthPx = ColWidthPx(grip);
        } else if (col >= 0 && col == m_tagColumn) {
            bool all = m_rows > 1;
            for (int r = 1; r < m_rows && all; ++r) all = RowTagged(r);
            TagAll(!all);
        } else if (col >= 0 && m_moveableColumns) {
            m_drag = Drag::Move;
            m_dragCol = col;
            m_dropPlace = -1;
        }
        return;
    }
    // A Ctrl press only emits and leaves the current cell and the tags as they are.
    if (event->modifiers() & Qt::ControlModifier) {
        emit CtrlClick(row);
        return;
    }
    // In tag-on-click mode, or in the tag column, a press toggles the row's tag without moving the
    // current row.
    if (m_tagOnClick || (col >= 0 && col == m_tagColumn)) {
        ToggleTag(row);
        return;
    }
    if (col >= 0) SetCol(col);
    SetRow(row);
}

void GridList::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_drag == Drag::Resize) {
        // The new width is the width at press time plus the horizontal travel, at least 4 px,
        // stored in twips: 80 px dragged 20 px right gives 100 px, which is 1500 twips at 96 dpi.
        const int px = std::max(m_pressWidthPx + pos.x() - m_pressPos.x(), kMinColumnPx);
        const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        SetColWidth(m_dragCol, static_cast<int>(std::lround(px * kTwipsPerInch / dpi)));
        return;
    }
    if (m_drag == Drag::Move) {
        // Nothing happens until the mouse has moved 4 px. After that m_dropPlace stays at 0 or
        // above, so later moves update it with no threshold.
        if (m_dropPlace < 0 && std::abs(pos.x() - m_pressPos.x()) < kDragThreshold) return;
        m_dropPlace = DropPlaceAt(pos.x());
        viewport()->update();
        return;
    }
    viewport()->setCursor(ResizeHandleAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridList::mouseReleaseEvent(QMouseEvent*) {
    // The drag state is cleared before MoveColumn, so its repaint and any slot on ColumnMove see
    // no drag in progress. A move happens only when the drag passed the threshold and the drop
    // place differs from the start.
    const Drag drag = m_drag;
    const int from = m_dragCol;
    const int to = m_dropPlace;
    m_drag = Drag::None;
    m_dragCol = -1;
    m_dropPlace = -1;
    if (drag == Drag::Move && to >= 0 && to != from) MoveColumn(from, to);
    viewport()->update();
}

void GridList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = RowAt(pos.y());
    const int col = ColAt(pos.x());
    // Only data cells outside the tag column can be edited this way. A Ctrl double-click is
    // ignored because its press already emitted CtrlClick.
    if (event->button() != Qt::LeftButton || row < 1 || col < 0 || col == m_tagColumn) return;
    if (event->modifiers() & Qt::ControlModifier) return;
    SetCol(col);
    SetRow(row);
    EditCurrentCell();
}

// ---- keys ---------------------------------------------------------------------------------------

void GridList::keyPressEvent(QKeyEvent* event) {
    // While the editor is open, keys reaching the grid are forwarded to the editor.
    if (m_editor) {
        // Keys that reach the grid while its editor is open belong to the editor.
        QApplication::sendEvent(m_editor, event);
        return;
    }
    int key = event->key();
    // Listeners see every key before it is handled. A key of 0 at this point is accepted and
    // nothing else happens.
    emit KeyKeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    // A page moves one row fewer than fit, so one row stays in view: 10 visible rows page by 9.
    const int page = std::max(VisibleDataRows() - 1, 1);
    switch (key) {
        case Qt::Key_Up: MoveCurrent(-1, 0); break;
        case Qt::Key_Down: MoveCurrent(1, 0); break;
        case Qt::Key_PageUp: MoveCurrent(-page, 0); break;
        case Qt::Key_PageDown: MoveCurrent(page, 0); break;
        // Moving by the whole row count is clamped by MoveCurrent to the first or last data row.
        case Qt::Key_Home: MoveCurrent(-m_rows, 0); break;
        case Qt::Key_End: MoveCurrent(m_rows, 0); break;
        case Qt::Key_Left: MoveCurrent(0, -1); break;
        case Qt::Key_Right: MoveCurrent(0, 1); break;
        case Qt::Key_Space: ToggleTag(m_row); break;
        case Qt::Key_F2: EditCurrentCell(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_enterAsDownArrow) {
                MoveCurrent(1, 0);
            } else {
                EditCurrentCell();
            }
            break;
        default: {
            const QString text = event->text();
            // A printable key without Ctrl or Alt starts an edit that replaces the cell text with
            // the typed character, caret at the end. Any other key goes to the scroll area and is
            // left unaccepted here.
            const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                                   !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (printable && m_row > 0 && ColEditable(m_col) && m_col != m_tagColumn) {
                StartEdit(text, false);
            } else {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
        }
    }
    event->accept();
}

void GridList::MoveCurrent(int rowDelta, int colDelta) {
    if (colDelta != 0) SetCol(m_col + colDelta);
    // The row is kept within the data rows 1 to m_rows - 1, so the keys never select the title
    // row, and nothing moves when there are no data rows.
    if (rowDelta != 0 && m_rows > 1) {
        SetRow(std::clamp(m_row + rowDelta, 1, m_rows - 1));
        ShowCurrentRow();
    }
}

void GridList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The highlight colour depends on focus, so the rows are repainted.
    viewport()->update();
    emit GotFocus();
}

void GridList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- editing ------------------------------------------------------------------------------------

bool GridList::EditCurrentCell() {
    // The text is trimmed because numbers carry alignment blanks. Selecting all of it lets typing
    // replace it.
    if (m_row < 1 || m_row >= m_rows || !ColEditable(m_col) || m_col == m_tagColumn) return false;
    StartEdit(CellText(m_row, m_col).trimmed(), true);
    return true;
}

void GridList::StartEdit(const QString& initialText, bool selectAll) {
    // Any open editor is committed first. The row is scrolled into view before CellRect is taken,
    // so the editor sits over the visible cell. The edited cell is remembered separately because
    // the current cell can change before the edit ends.
    if (IsEditing()) EndEdit(true);
    ShowCurrentRow();
    m_editRow = m_row;
    m_editCol = m_col;
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->setGeometry(CellRect(m_row, m_col));
    m_editor->setText(initialText);
    m_editor->setAlignment(Qt::AlignRight);
    if (selectAll) {
        m_editor->selectAll();
    } else {
        m_editor->end(false);
    }
    // The filter routes Return, Escape, Up, Down and focus loss to eventFilter.
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus();
}

bool GridList::CommitEdit() {
    // Returns false when no editor is open or the validation cancels the store.
    return IsEditing() && EndEdit(true);
}

bool GridList::EndEdit(bool commit) {
    // Hiding the editor and taking focus back make it lose focus, which reaches eventFilter.
    // Clearing m_editor first and the m_endingEdit guard stop a second pass, and removing the
    // filter before hide keeps that FocusOut away. deleteLater is used because this can run from
    // inside the editor's own event handling.
    if (!m_editor || m_endingEdit) return false;
    m_endingEdit = true;
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    const QString text = editor->text();
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    setFocus();
    bool stored = false;
    if (commit && ValidCell(m_editRow, m_editCol)) {
        bool cancel = false;
        // `cancel` is read back after the signal; when it comes back true the typed text is
        // dropped.
        emit Validater(cancel);
        if (!cancel) {
            SetCellText(m_editRow, m_editCol, text);
            stored = true;
        }
    }
    // DataChange is emitted last, after the guard is cleared, so a slot may start or end another
    // edit.
    m_endingEdit = false;
    viewport()->update();
    if (stored) emit DataChange(m_editRow, m_editCol);
    return stored;
}

bool GridList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_editor) return QAbstractScrollArea::eventFilter(watched, event);
    // Losing focus commits the edit. Returning false still lets the editor handle its own
    // focus-out.
    if (event->type() == QEvent::FocusOut) {
        EndEdit(true);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        // Return commits and, in enter-as-down-arrow mode, moves down. Escape discards. Up and
        // Down commit and move, and all other keys reach the editor.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndEdit(true);
            if (m_enterAsDownArrow) MoveCurrent(1, 0);
            return true;
        case Qt::Key_Escape: EndEdit(false); return true;
        case Qt::Key_Up:
            EndEdit(true);
            MoveCurrent(-1, 0);
            return true;
        case Qt::Key_Down:
            EndEdit(true);
            MoveCurrent(1, 0);
            return true;
        default: return false;
    }
}

}  // namespace ridgeline
