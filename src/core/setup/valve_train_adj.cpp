/*
 * Writes and reads a valve-train adjustment record through the byte cursor classes, and maps each
 * dimension box of the dialog to the record's float field. Pack and Unpack walk the fields in one
 * shared order, the 48-byte layout, so a packed record unpacks to an equal one. DimensionField
 * uses one switch for both a writable reference and a read-only value.
 */
#include "setup/valve_train_adj.h"

#include "util/byte_cursor.h"

namespace ridgeline {

// The write order is the layout: three 4-byte fields, seven floats at offsets 12 to 36 (TipRadius
// before PivotToTip), two 2-byte booleans and the angle, 12 + 28 + 4 + 4 = 48 bytes.
void ValveTrainAdj::Pack(ByteWriter& w) const {
    w.F32(MeasFollowerRadius);
    w.F32(BaseCircleRadius);
    w.I32(AdjustType);
    for (float v : {VTRollerRadius, PadRadius, PivotToFollower, PivotToCam, TipRadius, PivotToTip, PivotToStem})
        w.F32(v);
    w.Bool16(RotationsSame);
    w.Bool16(IntakeLeadsExhaust);
    w.F32(PivotOffsetAngle);
}

// Reads in exactly Pack's order; a change to one must be made in the other too, or every later
// field shifts.
ValveTrainAdj ValveTrainAdj::Unpack(ByteReader& r) {
    ValveTrainAdj v;
    v.MeasFollowerRadius = r.F32();
    v.BaseCircleRadius = r.F32();
    v.AdjustType = r.I32();
    for (float* f : {&v.VTRollerRadius, &v.PadRadius, &v.PivotToFollower, &v.PivotToCam, &v.TipRadius,
                     &v.PivotToTip, &v.PivotToStem})
        *f = r.F32();
    v.RotationsSame = r.Bool16();
    v.IntakeLeadsExhaust = r.Bool16();
    v.PivotOffsetAngle = r.F32();
    return v;
}

namespace {

// A template over the record type lets one switch serve const and non-const records: auto& becomes
// float& or const float&.
template <class Adj>
auto& FieldOf(Adj& vt, ValveTrainDimension which) {
    switch (which) {
        case ValveTrainDimension::FollowerRadius: return vt.MeasFollowerRadius;
        case ValveTrainDimension::BaseCircle: return vt.BaseCircleRadius;
        case ValveTrainDimension::RollerK: return vt.VTRollerRadius;
        case ValveTrainDimension::PadA: return vt.PadRadius;
        case ValveTrainDimension::PivotToFollowerB: return vt.PivotToFollower;
        case ValveTrainDimension::PivotToCamC: return vt.PivotToCam;
        case ValveTrainDimension::PivotToTipD: return vt.PivotToTip;
        case ValveTrainDimension::PivotToStemE: return vt.PivotToStem;
        case ValveTrainDimension::TipRadiusF: return vt.TipRadius;
    }
    // A value outside the listed enumerators falls back to the base circle radius so the function
    // always returns a field.
    return vt.BaseCircleRadius;
}

}  // namespace

float& DimensionField(ValveTrainAdj& vt, ValveTrainDimension which) { return FieldOf(vt, which); }
float DimensionField(const ValveTrainAdj& vt, ValveTrainDimension which) { return FieldOf(vt, which); }

}  // namespace ridgeline
