#include "setup/engine_map_layout.h"

#include <algorithm>

namespace ridgeline {

namespace {

struct RowTops {
    int Circle;
    int CylinderBox;
    int CrankBox;
};

// The crank-angle box of the top row sits above its circle, the bottom row's below, so that the
// angles stay outside the two rows of circles.
constexpr RowTops kInlineRow{1464, 1596, 1080};
constexpr RowTops kTopRow{1104, 1236, 720};
constexpr RowTops kBottomRow{1824, 1956, 2520};

}  // namespace

EngineMapLayout LayOutEngineMap(const MeasurementSetup& setup, int pageWidth) {
    EngineMapLayout layout;
    const int count = std::clamp<int>(setup.CylinderCount, 0, 16);
    layout.Rows = setup.VBlock ? 2 : 1;
    layout.Columns = setup.VBlock ? (count + 1) / 2 : count;
    layout.FrameWidth = std::max(kMapMinFrameWidth, layout.Columns * kMapColumnPitch + 420);
    layout.FrameLeft = (pageWidth - layout.FrameWidth) / 2;
    for (int p = 1; p <= 16; ++p) {
        MapPositionLayout& pos = layout.Positions[static_cast<std::size_t>(p - 1)];
        pos.Visible = p <= count;
        pos.Row = setup.VBlock ? (p - 1) % 2 : 0;
        pos.Column = setup.VBlock ? (p - 1) / 2 : p - 1;
        const RowTops& tops = !setup.VBlock ? kInlineRow : (pos.Row == 0 ? kTopRow : kBottomRow);
        pos.CircleLeft = pos.Column * kMapColumnPitch + 264;
        pos.BoxLeft = pos.Column * kMapColumnPitch + 360;
        pos.CircleTop = tops.Circle;
        pos.CylinderBoxTop = tops.CylinderBox;
        pos.CrankBoxTop = tops.CrankBox;
    }
    return layout;
}

}  // namespace ridgeline
