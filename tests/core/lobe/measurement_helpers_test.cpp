// The helpers that converters share with measuring: index wrapping, event ends and base-circle
// runout; and the lobe edits converters use.

#include <gtest/gtest.h>

#include "convert/lobe_edits.h"
#include "support/convert_test_support.h"
#include "lobe/cam_lobe.h"
#include "lobe/measurement_helpers.h"

namespace ridgeline {
namespace {

using namespace convert_testing;

TEST(ConvertHelpers, WrapIndexBringsIndexesIntoOneToN) {
    const struct {
        int i, n, want;
    } cases[] = {{1, 360, 1}, {360, 360, 360}, {361, 360, 1}, {0, 360, 360}, {-1, 360, 359}, {-720, 360, 360}, {1085, 360, 5}};
    for (const auto& c : cases) EXPECT_EQ(WrapIndex(c.i, c.n), c.want) << c.i;
}

CurveGrid Table(double base, double open = 60, double close = 70) {
    CurveGrid t;
    for (int d = kGridMin; d <= kGridMax; ++d) t[d] = static_cast<float>(LobeLift(d, 0, 0.4, open, close, base));
    return t;
}

TEST(ConvertHelpers, EventExtentStopsWhereTheFlankStopsFalling) {
    const CurveGrid t = Table(0);
    EXPECT_EQ(EventExtent(t, -180, -1), -60);
    EXPECT_EQ(EventExtent(t, 179, +1), 70);
    // A flank that rises again above the threshold is still falling only up to its lowest point.
    CurveGrid dip = t;
    dip[75] = 0.004f;
    dip[76] = 0.002f;
    dip[77] = 0.003f;
    EXPECT_EQ(EventExtent(dip, 179, +1), 70);
    // Never back on the base circle: the limit minus the step.
    CurveGrid high = Table(0.01);
    EXPECT_EQ(EventExtent(high, 179, +1), 178);
    EXPECT_EQ(EventExtent(high, -180, -1), -179);
}

TEST(ConvertHelpers, BaseCircleRunoutByMethod) {
    CurveGrid t = Table(0);
    t[120] = 0.0024f;   // on the base circle
    t[10] = 0.9f;       // inside the event: not base circle
    EXPECT_FLOAT_EQ(BaseCircleRunout(t, -60, 70, 0), 0.0012f);  // "Remove T.I.R." stores half
    EXPECT_FLOAT_EQ(BaseCircleRunout(t, -60, 70, 1), 0.0024f);
    EXPECT_FLOAT_EQ(BaseCircleRunout(t, -60, 70, 2), 0.0f);
    t[-150] = 0.00237f;
    t[120] = 0;
    EXPECT_FLOAT_EQ(BaseCircleRunout(t, -60, 70, 1), 0.0024f);  // rounded to 0.0001
}

TEST(ConvertLobeEdits, ReplaceRawLiftAndStoreCsvDetailsFillTheLobe) {
    CamLobe lobe;
    CurveGrid lift = Table(0);
    lift[kGridMax] = 7;  // ignored: 180 repeats -180
    ReplaceRawLift(lobe, lift, -60, 70, 0.001f);
    EXPECT_EQ(lobe.Raw()[0], lift[0]);
    EXPECT_EQ(lobe.Raw()[180], lobe.Raw()[-180]);
    EXPECT_EQ(lobe.RawOpenDeg, -60);
    EXPECT_EQ(lobe.RawCloseDeg, 70);
    EXPECT_FLOAT_EQ(lobe.BCRunout, 0.001f);

    MeasurementSetup setup;
    setup.Name = "CSV";
    setup.TestLocation = 95;
    ValveTrainAdj vt;
    vt.MeasFollowerRadius = -0.375f;
    vt.BaseCircleRadius = 0.6f;
    ContentsEntry e;
    e.ShaftNumber = 1;
    e.LobeNumber = 1;
    e.MeasuredCL = 53;
    e.CamCenterLine = 1;  // replaced by twice MeasuredCL
    e.RockerRatio = 1;
    CamLobe csv;
    StoreCsvDetails(csv, "/x/run.CSV", 4000, setup, vt, Table(0), e, {});
    EXPECT_EQ(csv.PathFile, "/x/run.CSV");
    EXPECT_EQ(csv.Rpm, 4000);
    EXPECT_EQ(csv.CamCenterLine, 106);
    EXPECT_EQ(csv.Header.Def.TestLocation, 95);
    EXPECT_DOUBLE_EQ(csv.MeasurementBaseCircleRadius, 0.6f);
    EXPECT_EQ(csv.LinearLoc, 95);
    EXPECT_NEAR(csv.CamDataValue(kVLift, 53), 0.4, 1e-6);  // curves derived
}

}  // namespace
}  // namespace ridgeline
