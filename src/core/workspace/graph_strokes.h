#pragma once
// How the graph tells its curves apart, as data: the colour and line style of every shown curve,
// of each lobe's line in the printed legend, and the key in the plot's corner.
//
// Colour tells lobes apart when the settings colour by lobe, else curve kinds. The line style
// always tells curve kinds apart: the shown kinds take the styles in curve-kind order, so one kind
// alone is solid and two kinds (C LIFT and V LIFT of the same lobe) are solid and dashed, then
// dotted, dash-dot and so on.
//
// A monochrome printout has no colours. With one curve kind shown each lobe keeps the print style
// it always had (the n-th tagged lobe style n of five: solid, dashed, dotted, dash-dot,
// dash-dot-dot). With several kinds the kind's line style wins, since two curves of one lobe must
// not look alike, and the lobes are told apart by shades of grey instead.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/project_settings.h"

namespace ridgeline {

class Workspace;

// Line styles 0..kGraphLineStyleCount - 1: 0 solid, 1 dashed, 2 dotted, 3 dash-dot,
// 4 dash-dot-dot, then longer and sparser patterns.
inline constexpr int kGraphLineStyleCount = 12;
// The monochrome print styles of lobes cycle through the first five line styles.
inline constexpr int kGraphPrintStyleCount = 5;

enum class GraphOutput { Screen, ColourPrint, MonochromePrint };

struct GraphStroke {
    std::int32_t Color = 0;  // 0xBBGGRR
    int LineStyle = 0;
    bool operator==(const GraphStroke&) const = default;
};

struct GraphKeyItem {
    std::string Text;
    GraphStroke Stroke;
    bool operator==(const GraphKeyItem&) const = default;
};

class GraphStrokes {
public:
    // The tagged lobes of `ws` and the tagged curve kinds of `graph` as they are when built.
    GraphStrokes(const Workspace& ws, const GraphSettings& graph, GraphOutput output);

    // The stroke of curve kind `curve` (1..12) of the lobe at row `lobe`.
    GraphStroke Curve(int lobe, int curve) const;
    // The sample line of a lobe in the printed legend and the key.
    GraphStroke Lobe(int lobe) const;
    // The line style of a curve kind: its place among the shown kinds (0 when not shown).
    int KindStyle(int curve) const;
    // The key: the shown lobes by name when they are told apart (colour by lobe, or a monochrome
    // printout), then the shown curve kinds by name with their line styles.
    std::vector<GraphKeyItem> Key() const;

    // The grey of the n-th (0-based) tagged lobe in a monochrome printout of several curve kinds.
    static std::int32_t Shade(int n);

private:
    bool Mono() const { return m_output == GraphOutput::MonochromePrint; }
    // 0-based place of `lobe` among the tagged lobes; -1 when not tagged.
    int LobeIndex(int lobe) const;
    std::int32_t LobeColor(int lobe) const;

    const Workspace& m_ws;
    const GraphSettings& m_graph;
    GraphOutput m_output;
    std::array<int, kCurveKindCount> m_kindStyles{};
    int m_kindsShown = 0;
    std::vector<int> m_lobeIndex;  // per row (index row - 1): LobeIndex
};

}  // namespace ridgeline
