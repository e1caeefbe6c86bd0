#pragma once
// The Window menu's two tilings of the child windows: "Tile Horizontal" stacks them as bands the
// full width of the area, one above the other; "Tile Vertical" sets them side by side as columns
// the full height of the area. Minimised windows stay where they are.

class QMdiArea;

namespace ridgeline {

void TileHorizontal(QMdiArea& area);
void TileVertical(QMdiArea& area);

}  // namespace ridgeline
