#pragma once
// What the graph shows, as plain data: the eight Y scales, the X scale, the axis choice, the
// switches, the four vertical lines and the zoom window, plus the curves. GraphRenderer paints a
// GraphView onto any QPainter; GraphControl owns one and edits it.
//
// Units: X in crank degrees; Y of a curve in the display units of its scale; the zoom window as
// fractions of the full scale ranges (x1, y1) - (x2, y2), 0, 0, 1, 1 meaning not zoomed, y
// fractions measured from the bottom of each scale.

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <array>
#include <vector>

namespace ridgeline {

inline constexpr int kGraphScaleSlots = 8;

struct GraphScaleSpec {
    QString ShortLabel;
    QString LongLabel;
    double Top = 1;
    double Bottom = 0;
};

struct GraphLines {
    double LeftBound = -90;
    double RightBound = 90;
    double Value = 0;
    double Reference = 45;
    bool ReferenceUsed = false;
    bool operator==(const GraphLines&) const = default;
};

struct GraphZoom {
    double X1 = 0, Y1 = 0, X2 = 1, Y2 = 1;
    bool IsNone() const { return X1 == 0 && Y1 == 0 && X2 == 1 && Y2 == 1; }
    bool operator==(const GraphZoom&) const = default;
};

// One line of the key in the plot's corner: a short stroke in the curve's colour and line style,
// and its text (a lobe's name, or a curve kind). Line styles as GraphRenderer::DashPattern.
struct GraphKeyEntry {
    QString Text;
    QColor Color;
    int LineStyle = 0;
    bool operator==(const GraphKeyEntry&) const = default;
};

struct GraphView {
    std::array<GraphScaleSpec, kGraphScaleSlots> Scales;  // scale k is Scales[k - 1]
    QString XLabel;
    double XLow = -360;
    double XHigh = 360;
    int LeftScale = 1;
    int RightScale = 2;
    bool TwoScales = false;
    bool GridLinesOn = true;
    bool CursorLinesOn = true;
    bool CursorNumbers = true;
    // Grid density: each axis gets at least 2 x threshold intervals at the coarsest round step.
    int GridThreshold = 3;
    bool ThickLines = false;
    QColor BackColor{0xC0, 0xC0, 0xC0};
    GraphLines Lines;
    GraphZoom Zoom;
    QString LineLocFormat = QStringLiteral("####00");
    std::vector<GraphKeyEntry> Key;

    const GraphScaleSpec& Scale(int k) const { return Scales[static_cast<std::size_t>(ValidScale(k) - 1)]; }
    GraphScaleSpec& Scale(int k) { return Scales[static_cast<std::size_t>(ValidScale(k) - 1)]; }
    static int ValidScale(int k) { return (k >= 1 && k <= kGraphScaleSlots) ? k : 1; }
};

// One curve: points (x crank degrees, y display units), its colour, its scale and its line style
// (0 solid, then dashed, dotted, dash-dot, ...: GraphRenderer::DashPattern).
struct GraphCurve {
    QPolygonF Points;
    QColor Color;
    int Scale = 1;
    int LineStyle = 0;
};

}  // namespace ridgeline
