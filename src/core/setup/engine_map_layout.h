#pragma once
// Where the "Engine Map" page of the setup dialog puts its circles, in twips. An inline engine has
// one row of map positions; a V engine two, the positions alternating between them (1 top, 2 bottom,
// 3 top, ...), so that the two cylinders of one crank throw face each other.

#include <array>

#include "setup/measurement_setup.h"

namespace ridgeline {

struct MapPositionLayout {
    bool Visible = false;
    int Row = 0;     // 0 top (or the only row), 1 bottom
    int Column = 0;  // 0-based, from the front of the engine
    int CircleLeft = 0;
    int CircleTop = 0;
    int BoxLeft = 0;  // cylinder and crank-angle boxes share it
    int CylinderBoxTop = 0;
    int CrankBoxTop = 0;
};

struct EngineMapLayout {
    int Columns = 0;
    int Rows = 1;
    int FrameWidth = 0;
    int FrameLeft = 0;                              // centred on the page
    std::array<MapPositionLayout, 16> Positions{};  // index = map position - 1
};

inline constexpr int kMapColumnPitch = 672;
inline constexpr int kMapMinFrameWidth = 3324;

// The layout for the setup's CylinderCount and VBlock on a page `pageWidth` twips wide. A count
// outside 1..16 shows the positions it can (none below 1, all 16 above).
EngineMapLayout LayOutEngineMap(const MeasurementSetup& setup, int pageWidth);

}  // namespace ridgeline
