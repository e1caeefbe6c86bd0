#include "workspace/graph_strokes.h"

#include <gtest/gtest.h>

#include "lobe/cam_lobe.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr std::int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr std::int32_t kLiftColour = 0x000080, kValveColour = 0x008000, kVelColour = 0x800000;

// Lobes I1 (red), I2 (green, untagged) and I3 (blue).
Workspace ThreeLobes() {
    Workspace ws;
    for (int n : {1, 2, 3}) {
        CamLobe l;
        l.PathFile = "/d/CAM.LBF";
        l.LobeNumber = static_cast<std::int16_t>(n);
        l.PlotColor = n == 1 ? kRed : n == 2 ? kGreen : kBlue;
        ws.AddLobe(l, n != 2);
    }
    return ws;
}

GraphSettings Shown(std::initializer_list<int> kinds, bool byLobe) {
    GraphSettings g;
    g.CamControlsColor = byLobe;
    g.CurveColors[kCLift - 1] = kLiftColour;
    g.CurveColors[kVLift - 1] = kValveColour;
    g.CurveColors[kCVel - 1] = kVelColour;
    for (int k : kinds) g.CurveTags[static_cast<std::size_t>(k - 1)] = true;
    return g;
}

TEST(GraphStrokes, ShownKindsTakeTheStylesInOrder) {
    const Workspace ws = ThreeLobes();
    struct Case {
        std::vector<int> kinds;
        std::vector<int> styles;  // of kinds in order
    } cases[] = {
        {{kVLift}, {0}},                             // one kind alone is solid, whichever it is
        {{kCLift, kVLift}, {0, 1}},                  // solid and dashed
        {{kCLift, kCVel, kVLift}, {0, 1, 2}},        // then dotted
        {{kCLift, kCVel, kCAcc, kCJerk, kVLift, kVVel, kVAcc, kVJerk, kRunout, kDeviation, kPressAng, kRadCurve},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},    // every kind its own
    };
    for (const auto& c : cases) {
        GraphSettings g;
        for (int k : c.kinds) g.CurveTags[static_cast<std::size_t>(k - 1)] = true;
        const GraphStrokes strokes(ws, g, GraphOutput::Screen);
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(strokes.KindStyle(c.kinds[i]), c.styles[i]) << "kind " << c.kinds[i];
            EXPECT_EQ(strokes.Curve(1, c.kinds[i]).LineStyle, c.styles[i]);
        }
    }
    EXPECT_LT(11, kGraphLineStyleCount);
}

TEST(GraphStrokes, CurvesKeyAndLegendPerOutput) {
    const Workspace ws = ThreeLobes();
    const std::int32_t dark = GraphStrokes::Shade(1);
    struct Case {
        const char* name;
        GraphSettings graph;
        GraphOutput output;
        // Strokes of C LIFT and V LIFT of lobe 1, V LIFT of lobe 3 (V LIFT alone when only it is shown).
        std::vector<GraphStroke> curves;
        GraphStroke lobe3;  // its legend line
        std::vector<GraphKeyItem> key;
    } cases[] = {
        {"colour by lobe, two kinds", Shown({kCLift, kVLift}, true), GraphOutput::Screen,
         {{kRed, 0}, {kRed, 1}, {kBlue, 1}}, {kBlue, 0},
         {{"CAM I1", {kRed, 0}}, {"CAM I3", {kBlue, 0}}, {"C LIFT", {0, 0}}, {"V LIFT", {0, 1}}}},
        {"colour by kind, two kinds", Shown({kCLift, kVLift}, false), GraphOutput::ColourPrint,
         {{kLiftColour, 0}, {kValveColour, 1}, {kValveColour, 1}}, {0, 0},
         {{"C LIFT", {kLiftColour, 0}}, {"V LIFT", {kValveColour, 1}}}},
        // Monochrome, one kind: each lobe keeps its print style, the kind is named in plain black.
        {"monochrome, one kind", Shown({kVLift}, true), GraphOutput::MonochromePrint,
         {{0, 0}, {0, 1}}, {0, 1},
         {{"CAM I1", {0, 0}}, {"CAM I3", {0, 1}}, {"V LIFT", {0, 0}}}},
        // Monochrome, two kinds: the kind's style wins, the lobes go by shades of grey.
        {"monochrome, two kinds", Shown({kCLift, kVLift}, false), GraphOutput::MonochromePrint,
         {{0, 0}, {0, 1}, {dark, 1}}, {dark, 0},
         {{"CAM I1", {0, 0}}, {"CAM I3", {dark, 0}}, {"C LIFT", {0, 0}}, {"V LIFT", {0, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphStrokes strokes(ws, c.graph, c.output);
        std::vector<GraphStroke> curves;
        if (c.graph.CurveTags[kCLift - 1]) curves.push_back(strokes.Curve(1, kCLift));
        curves.push_back(strokes.Curve(1, kVLift));
        curves.push_back(strokes.Curve(3, kVLift));
        EXPECT_EQ(curves, c.curves);
        EXPECT_EQ(strokes.Lobe(3), c.lobe3);
        EXPECT_EQ(strokes.Key(), c.key);
    }
}

TEST(GraphStrokes, ShadesCycleFromBlack) {
    EXPECT_EQ(GraphStrokes::Shade(0), 0);
    EXPECT_NE(GraphStrokes::Shade(1), GraphStrokes::Shade(0));
    EXPECT_NE(GraphStrokes::Shade(2), GraphStrokes::Shade(1));
    EXPECT_EQ(GraphStrokes::Shade(3), GraphStrokes::Shade(0));
}

}  // namespace
}  // namespace ridgeline
