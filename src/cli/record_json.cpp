/*
 * Writes three core records as JSON objects, each key by key in a fixed order through
 * `JsonWriter`'s chained `Key`/`Value` calls. The setup object nests a `shafts` array, and each
 * shaft nests a `slots` array. Every `BeginObject`/`BeginArray` here is closed by its matching
 * `End` call before the enclosing one, so each function leaves the writer at the nesting level
 * where it started.
 */
#include "cli/record_json.h"

#include "util/text.h"

namespace ridgeline::cli {

void WriteSetupJson(JsonWriter& json, const MeasurementSetup& s) {
    json.BeginObject();
    // The setup name is passed through `QPTrim`, as the shaft names below are; the other strings
    // are written as stored.
    json.Key("name").Value(QPTrim(s.Name));
    json.Key("test_location").Value(s.TestLocation);
    json.Key("rotary_on_crank").Value(s.RotaryOnCrank);
    json.Key("linear_on_valve").Value(s.LinearOnValve);
    json.Key("motion_flags").Value(s.MotionFlags);
    json.Key("cam_count").Value(s.CamCount);
    json.Key("cylinder_count").Value(s.CylinderCount);
    json.Key("intake_valves").Value(s.IntakeValves);
    json.Key("exhaust_valves").Value(s.ExhaustValves);
    json.Key("v_block").Value(s.VBlock);
    json.Key("valve_layout").Value(s.ValveLayout);
    json.Key("cam_advance").Value(s.CamAdvance);
    json.Key("piston_angle").Value(s.PistonAngle);
    // Lash and rocker ratio are whole vectors written as JSON arrays in their stored order.
    json.Key("lash").Array(s.Lash);
    json.Key("rocker_ratio").Array(s.RockerRatio);
    json.Key("shafts").BeginArray();
    for (const ShaftDef& shaft : s.Shafts) {
        json.BeginObject();
        json.Key("name").Value(QPTrim(shaft.Name));
        json.Key("key_ref_lobe").Value(shaft.KeyRefLobe);
        json.Key("slots").BeginArray();
        // Each lobe slot of a shaft becomes one object, in the shaft's slot order.
        for (const LobeSlot& slot : shaft.Lobes) {
            json.BeginObject();
            json.Key("kind").Value(slot.Kind);
            json.Key("cylinder").Value(slot.Cylinder);
            json.Key("valve_letter").Value(slot.ValveLetter);
            json.Key("measure_order").Value(slot.MeasureOrder);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    // The per-cylinder tables follow the shafts array, each as a plain array.
    json.Key("bore_angles").Array(s.BoreAngles);
    json.Key("firing_order").Array(s.FiringOrder);
    json.Key("cylinder_map").Array(s.CylinderMap);
    json.Key("crank_angles").Array(s.CrankAngles);
    json.EndObject();
}

void WriteValveTrainJson(JsonWriter& json, const ValveTrainAdj& v) {
    json.BeginObject();
    json.Key("meas_follower_radius").Value(v.MeasFollowerRadius);
    json.Key("base_circle_radius").Value(v.BaseCircleRadius);
    // The adjustment type is written as its integer value, not as a name.
    json.Key("adjust_type").Value(static_cast<std::int64_t>(v.AdjustType));
    json.Key("vt_roller_radius").Value(v.VTRollerRadius);
    json.Key("pad_radius").Value(v.PadRadius);
    json.Key("pivot_to_follower").Value(v.PivotToFollower);
    json.Key("pivot_to_cam").Value(v.PivotToCam);
    json.Key("tip_radius").Value(v.TipRadius);
    json.Key("pivot_to_tip").Value(v.PivotToTip);
    json.Key("pivot_to_stem").Value(v.PivotToStem);
    json.Key("rotations_same").Value(v.RotationsSame);
    json.Key("intake_leads_exhaust").Value(v.IntakeLeadsExhaust);
    json.Key("pivot_offset_angle").Value(v.PivotOffsetAngle);
    json.EndObject();
}

// Writes one contents entry: shaft and lobe numbers, the measured figures, and the raw open/close
// angles in degrees as stored.
void WriteContentsEntryJson(JsonWriter& json, const ContentsEntry& e) {
    json.BeginObject();
    json.Key("shaft").Value(e.ShaftNumber);
    json.Key("lobe").Value(e.LobeNumber);
    json.Key("measured_cl").Value(e.MeasuredCL);
    json.Key("bc_runout").Value(e.BCRunout);
    json.Key("lash").Value(e.Lash);
    json.Key("rocker_ratio").Value(e.RockerRatio);
    json.Key("raw_open").Value(e.RawOpenDeg);
    json.Key("raw_close").Value(e.RawCloseDeg);
    json.Key("smoothing").Value(e.Smoothing);
    json.Key("cam_centerline").Value(e.CamCenterLine);
    json.EndObject();
}

}  // namespace ridgeline::cli
