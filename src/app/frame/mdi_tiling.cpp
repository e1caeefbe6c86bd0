/*
 * Tiles the visible, non-minimised subwindows of an MDI area into equal bands over its viewport,
 * in stacking order: horizontal bands stacked top to bottom, or vertical bands side by side.
 */
#include "app/frame/mdi_tiling.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ridgeline {

namespace {

void Tile(QMdiArea& area, Qt::Orientation bands) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    }
    if (windows.isEmpty()) return;
    const QRect r = area.viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        // A maximised window is restored first so that it takes its band.
        if (sub->isMaximized()) sub->showNormal();
        if (bands == Qt::Horizontal) {
            // Each edge is computed from i/n, so the remainder is spread and the last band ends
            // exactly at the bottom: height 100 with three windows gives edges 0, 33, 66, 100.
            const int top = r.top() + r.height() * i / n;
            const int bottom = r.top() + r.height() * (i + 1) / n;
            sub->setGeometry(r.left(), top, r.width(), bottom - top);
        } else {
            const int left = r.left() + r.width() * i / n;
            const int right = r.left() + r.width() * (i + 1) / n;
            sub->setGeometry(left, r.top(), right - left, r.height());
        }
    }
}

}  // namespace

void TileHorizontal(QMdiArea& area) { Tile(area, Qt::Horizontal); }

void TileVertical(QMdiArea& area) { Tile(area, Qt::Vertical); }

}  // namespace ridgeline
