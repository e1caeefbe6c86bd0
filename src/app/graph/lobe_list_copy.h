#pragma once
// The lobe dialogs show the graph window's test list as it is: the same rows, columns, texts,
// widths (the first column aside), font size and row colours, without its tags and marks.

namespace ridgeline {

class GridList;

// Copies `from` into `to`; the first column gets `firstColTwips` when that is above 0. Extra
// columns of `to` beyond those of `from` are kept (callers add their own columns after copying).
void CopyLobeList(const GridList& from, GridList& to, int firstColTwips, int extraCols = 0);

}  // namespace ridgeline
