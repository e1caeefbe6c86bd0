/*
 * Gives every drawn curve, legend line and key entry a colour and line style. The constructor
 * fixes a line style for each tagged curve kind and a 0-based index for each tagged row. Curve,
 * Lobe and Key combine those with the output mode and colour settings. The workspace and settings
 * are held by reference, so they must outlive this object, and tags changed later are not seen.
 */
#include "workspace/graph_strokes.h"

#include "lobe/cam_lobe.h"
#include "workspace/workspace.h"

namespace ridgeline {

namespace {

constexpr std::int32_t kBlack = 0x000000;
// Black, dark grey, light grey: three shades stay apart on a laser printer; more would not.
constexpr std::array<std::int32_t, 3> kShades = {0x000000, 0x606060, 0xA8A8A8};

}  // namespace

GraphStrokes::GraphStrokes(const Workspace& ws, const GraphSettings& graph, GraphOutput output)
    : m_ws(ws), m_graph(graph), m_output(output) {
    for (std::size_t k = 0; k < m_kindStyles.size(); ++k) {
        // Tagged kinds take styles in kind order, wrapping after kGraphLineStyleCount; if kinds 2
        // and 5 are tagged, they get 0 and 1. Untagged kinds keep 0.
        if (m_graph.CurveTags[k]) m_kindStyles[k] = m_kindsShown++ % kGraphLineStyleCount;
    }
    int tagged = 0;
    m_lobeIndex.reserve(static_cast<std::size_t>(ws.Count()));
    // Untagged rows get -1, and tagged rows are numbered from 0 in row order.
    for (int row = 1; row <= ws.Count(); ++row) m_lobeIndex.push_back(ws.Row(row).Tagged ? tagged++ : -1);
}

// A negative n counts as 0; n = 4 gives 4 % 3 = 1, which is dark grey.
std::int32_t GraphStrokes::Shade(int n) { return kShades[static_cast<std::size_t>(n < 0 ? 0 : n) % kShades.size()]; }

int GraphStrokes::LobeIndex(int lobe) const {
    return m_ws.IsValidRow(lobe) ? m_lobeIndex[static_cast<std::size_t>(lobe - 1)] : -1;
}

std::int32_t GraphStrokes::LobeColor(int lobe) const {
    return m_graph.CamControlsColor && m_ws.IsValidRow(lobe) ? m_ws.Lobe(lobe).PlotColor : kBlack;
}

int GraphStrokes::KindStyle(int curve) const {
    return curve >= 1 && curve <= kCurveKindCount ? m_kindStyles[static_cast<std::size_t>(curve - 1)] : 0;
}

GraphStroke GraphStrokes::Lobe(int lobe) const {
    // On screen and in colour prints a lobe's stroke is its colour with a solid line.
    if (!Mono()) return {LobeColor(lobe), 0};
    const int n = LobeIndex(lobe);
    if (m_kindsShown > 1) return {Shade(n), 0};
    // With one kind shown, lobe n gets print style n % 5, and an untagged lobe is treated as 0.
    return {kBlack, (n < 0 ? 0 : n) % kGraphPrintStyleCount};
}

GraphStroke GraphStrokes::Curve(int lobe, int curve) const {
    if (Mono()) {
        GraphStroke s = Lobe(lobe);
        // With several kinds in monochrome, the kind's style replaces the lobe's and the grey
        // shade stays.
        if (m_kindsShown > 1) s.LineStyle = KindStyle(curve);
        return s;
    }
    const bool byKind = !m_graph.CamControlsColor && curve >= 1 && curve <= kCurveKindCount;
    // Curve colours are indexed from 0, so curve - 1 is used here.
    return {byKind ? m_graph.CurveColors[static_cast<std::size_t>(curve - 1)] : LobeColor(lobe), KindStyle(curve)};
}

std::vector<GraphKeyItem> GraphStrokes::Key() const {
    std::vector<GraphKeyItem> key;
    // Lobe entries appear only when strokes tell lobes apart.
    if (m_graph.CamControlsColor || Mono()) {
        for (int row = 1; row <= m_ws.Count(); ++row) {
            if (LobeIndex(row) >= 0) key.push_back({m_ws.Row(row).DisplayName, Lobe(row)});
        }
    }
    const bool kindColours = !m_graph.CamControlsColor && !Mono();
    for (int curve = 1; curve <= kCurveKindCount; ++curve) {
        if (!m_graph.CurveTags[static_cast<std::size_t>(curve - 1)]) continue;
        // In a monochrome printout of one kind the lobes' own styles are the strokes to read; the
        // kind's entry only names what is drawn.
        const int style = Mono() && m_kindsShown <= 1 ? 0 : KindStyle(curve);
        const std::int32_t color = kindColours ? m_graph.CurveColors[static_cast<std::size_t>(curve - 1)] : kBlack;
        // kCurveNames is indexed by the 1-based curve number, unlike CurveColors.
        key.push_back({std::string(kCurveNames[static_cast<std::size_t>(curve)]), {color, style}});
    }
    return key;
}

}  // namespace ridgeline
