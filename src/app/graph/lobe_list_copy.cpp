/*
 * Copies one grid list into another: row and column counts, font size, column widths and styles,
 * every cell's text, row colours and the tag column. Drawing stays off until the copy is complete.
 */
#include "app/graph/lobe_list_copy.h"

#include "controls/grid_list.h"

namespace ridgeline {

void CopyLobeList(const GridList& from, GridList& to, int firstColTwips, int extraCols) {
    to.SetRedraw(false);
    to.SetRows(from.Rows());
    to.SetCols(from.Cols() + extraCols);
    to.SetFontSize(from.FontSize());
    to.SetMoveableColumns(false);
    for (int c = 0; c < from.Cols(); ++c) {
        to.SetColWidth(c, c == 0 && firstColTwips > 0 ? firstColTwips : from.ColWidth(c));
        to.SetColStyle(c, from.ColStyle(c));
        for (int r = 0; r < from.Rows(); ++r) to.SetCellText(r, c, from.CellText(r, c));
    }
    // Colours are copied from row 1 on, so row 0 of `to` keeps its own colour.
    for (int r = 1; r < from.Rows(); ++r) to.SetRowColor(r, from.RowColor(r));
    to.SetTagColumn(from.TagColumn());
    to.SetRedraw(true);
}

}  // namespace ridgeline
