#pragma once
// The curve editor's rules: which graph scale a curve uses and what that scale is called, how its
// bottom and top are shown and limited in the display unit, and how the side choices of OK move
// the graph's left and right scales.

#include <string>
#include <string_view>

#include "storage/project_settings.h"

namespace ridgeline {

// The graph scale (GraphScale 1..8) of curve kind 1..12; other kinds give the lift scale.
int ScaleOfCurve(int curve);
// "Lift", "Velocity", "Acceleration", "Jerk", "Runout", "Deviation", "Pressure Angle",
// "Radius of Curvature".
std::string_view ScaleName(int scale);

// A scale limit as the curve editor shows it (display unit; degrees for pressure angle).
std::string ScaleBoxText(int scale, double value, bool metric);
// A box's text in inches (degrees for pressure angle); text that is not a number counts as 0.
double ParseScaleBox(int scale, std::string_view text, bool metric);
// Leaving a box: the value limited to the scale's range (±999.999 lift, ±99.9999 velocity,
// ±99.99999 acceleration and jerk, ±99.999 runout, in the unit shown). True when it was limited.
bool LimitScaleBox(int scale, std::string& text, bool metric);

// OK's side choices for `scale`: a checked side takes the scale; an unchecked side that showed it
// falls back to scale 1, or 2 when `scale` is 1.
void ApplyScaleSides(GraphSettings& graph, int scale, bool left, bool right);

}  // namespace ridgeline
