#!/usr/bin/env bash
# End-to-end: valve-train dynamics of the sample lobes. The twin cam's intake (rocker 1, no lash)
# carries the sweeps: the figures that need no integration follow from the flags by hand, and the
# swept float speed of a stiff valve train lands on the kinetostatic one. The inline four's intake
# (rocker 1.5, lash 0.016 inch) carries the per-degree CSV, whose static lift is the lobe's own
# valve lift and whose cam force is 0 while the lash is open. Bad arguments exit 1 with a message.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$cli" make-samples "$root" >/dev/null
lobe="$root/LBF/SAMPLE-TWINCAM.LBF:1:101"
rocker="$root/LBF/SAMPLE.LBF:1:1"
model=(--mass 110 --seat-load 300 --spring-rate 45 --stiffness 4000)

# A sweep without spring mass, and check-valvetrain's kinetostatic figures for the same valve train.
"$cli" dynamics "$lobe" "${model[@]}" --rpm 3000:9000:500 > "$root/sweep.json" || fail "sweep exited $?"
"$cli" check-valvetrain "$lobe" --rpm 6000 --mass 110 --seat-load 300 --spring-rate 45 > "$root/check.json"
python3 - "$root/sweep.json" "$root/check.json" <<'PY'
import json, math, sys
d = json.load(open(sys.argv[1]))
check = json.load(open(sys.argv[2]))
assert set(d) >= {"natural_frequency_hz", "spring_surge_hz", "kinetostatic_float_rpm", "float_rpm", "rpm"}, sorted(d)
# sqrt((k_link + k) / m) / 2 pi with N/mm and g turned into N/m and kg.
assert abs(d["natural_frequency_hz"] - math.sqrt(4045e3 / 0.110) / (2 * math.pi)) < 1e-3, d["natural_frequency_hz"]
assert d["spring_surge_hz"] is None
# The same kinetostatic figure as the spring check (the sample lobe is smoothed before both
# differentiate it here, so they agree closely rather than exactly).
kin = d["kinetostatic_float_rpm"]
assert abs(kin - check["spring"]["float_rpm"]) < 0.01 * kin, (kin, check["spring"])
speeds = d["rpm"]
assert [s["rpm"] for s in speeds] == list(range(3000, 9001, 500)), [s["rpm"] for s in speeds]
for s in speeds:
    assert set(s) >= {"rpm", "separation", "max_separation_in", "loft_in", "bounce_in", "min_contact_force_n"}, sorted(s)
    assert (s["max_separation_in"] > 0) == s["separation"], s
first = next((s["rpm"] for s in speeds if s["separation"]), None)
assert d["float_rpm"] == first, (d["float_rpm"], first)
# A soft valve train floats no later than a rigid one would (its vibration adds to the inertia),
# stays on the lobe at 3,000 rpm and is thrown off it at 9,000.
assert first is not None and first <= kin + 500, (first, kin)
assert not speeds[0]["separation"] and speeds[0]["min_contact_force_n"] > 0, speeds[0]
assert speeds[-1]["separation"] and speeds[-1]["loft_in"] > 0 and speeds[-1]["min_contact_force_n"] == 0, speeds[-1]
PY

# A stiff, lightly damped valve train floats within 3 % of the kinetostatic speed.
"$cli" dynamics "$lobe" --mass 110 --seat-load 300 --spring-rate 45 --stiffness 100000 --damping 0.05 \
    --rpm 5000:9000:100 > "$root/stiff.json"
python3 - "$root/stiff.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
kin, got = d["kinetostatic_float_rpm"], d["float_rpm"]
assert got is not None and abs(got - kin) < 0.03 * kin, (got, kin)
PY

# The spring as ten coils: surge figures, and a surge amplitude per speed.
"$cli" dynamics "$lobe" "${model[@]}" --spring-mass 50 --spring-coils 10 --rpm 6000 > "$root/coils.json"
python3 - "$root/coils.json" <<'PY'
import json, math, sys
d = json.load(open(sys.argv[1]))
assert abs(d["spring_surge_hz"] - 0.5 * math.sqrt(45e3 / 0.050)) < 1e-6, d["spring_surge_hz"]
assert abs(d["coil_chain_surge_hz"] - d["spring_surge_hz"]) < 0.03 * d["spring_surge_hz"], d
(s,) = d["rpm"]
assert s["rpm"] == 6000 and s["surge_in"] > 0, s
PY

# Metric output: the lengths in millimetres under keys that say so.
"$cli" dynamics "$lobe" "${model[@]}" --rpm 9000 > "$root/in.json"
"$cli" dynamics "$lobe" "${model[@]}" --rpm 9000 --metric > "$root/mm.json"
python3 - "$root/in.json" "$root/mm.json" <<'PY'
import json, sys
(a,) = json.load(open(sys.argv[1]))["rpm"]
(b,) = json.load(open(sys.argv[2]))["rpm"]
for key in ("max_separation", "loft", "bounce"):
    assert abs(b[key + "_mm"] - 25.4 * a[key + "_in"]) < 1e-6 * max(1, b[key + "_mm"]), (key, a, b)
assert a["min_contact_force_n"] == b["min_contact_force_n"]
PY

# The motion per cam degree at one speed, beside the lobe's own valve lift.
"$cli" dynamics "$rocker" "${model[@]}" --rpm 3000 --csv > "$root/motion.csv"
"$cli" curves "$rocker" > "$root/curves.csv"
python3 - "$root/motion.csv" "$root/curves.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
curves = {int(r["deg"]): r for r in csv.DictReader(open(sys.argv[2]))}
assert list(rows[0]) == ["cam_deg", "crank_deg", "static_lift", "dynamic_lift", "static_velocity", "dynamic_velocity",
                         "static_acceleration", "dynamic_acceleration", "contact_force_n"], list(rows[0])
assert [int(r["cam_deg"]) for r in rows] == list(range(-180, 181))
assert all(int(r["crank_deg"]) == 2 * int(r["cam_deg"]) for r in rows)
peak = max(float(c["v_lift"]) for c in curves.values())
assert peak > 0.4, peak  # 1.5 times the cam lift, less the lash
for r in rows:
    static, dynamic, force = float(r["static_lift"]), float(r["dynamic_lift"]), float(r["contact_force_n"])
    # The lobe's valve lift, smoothed as its own derivatives are.
    assert abs(static - float(curves[int(r["cam_deg"])]["v_lift"])) < 0.002 * peak, r
    assert force >= 0, r
    # On the base circle the lash is open: the valve sits on its seat and the cam does not touch it.
    if float(curves[int(r["cam_deg"])]["c_lift"]) == 0 and static == 0:
        assert force == 0 and -0.001 < dynamic < 0, r
nose = max(rows, key=lambda r: float(r["static_lift"]))
assert float(nose["contact_force_n"]) > 0 and float(nose["dynamic_acceleration"]) < 0, nose
PY

# Bad arguments: a clear message and exit 1; a missing file: exit 2.
expect_usage() {
    set +e
    "$cli" dynamics "$@" >/dev/null 2>"$root/err"
    local rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "dynamics $* exited $rc, not 1"
    [ -s "$root/err" ] || fail "dynamics $* printed no message"
}
expect_usage "$lobe" --mass 0 --seat-load 300 --spring-rate 45 --stiffness 4000 --rpm 6000
expect_usage "$lobe" --mass -5 --seat-load 300 --spring-rate 45 --stiffness 4000 --rpm 6000
expect_usage "$lobe" --mass 110 --seat-load 300 --spring-rate 0 --stiffness 4000 --rpm 6000
expect_usage "$lobe" --mass 110 --seat-load 300 --spring-rate 45 --rpm 6000
expect_usage "$lobe" "${model[@]}" --spring-mass 50 --spring-coils 0 --rpm 6000
expect_usage "$lobe" "${model[@]}" --spring-mass 50 --spring-coils 201 --rpm 6000
expect_usage "$lobe" "${model[@]}" --spring-mass 50 --rpm 6000
expect_usage "$lobe" "${model[@]}" --rpm 9000:3000:100
expect_usage "$lobe" "${model[@]}" --rpm 3000:9000:0
expect_usage "$lobe" "${model[@]}" --rpm 31000
expect_usage "$lobe" "${model[@]}" --rpm fast
expect_usage "$lobe" "${model[@]}" --rpm 3000:9000:100 --csv
expect_usage "$lobe" "${model[@]}"
set +e
"$cli" dynamics "${model[@]}" --rpm 6000 2>"$root/err" >/dev/null; rc=$?
[ "$rc" -eq 1 ] || fail "no lobe exited $rc"
"$cli" dynamics "$lobe" "${model[@]}" --rpm 3000:9000:0 2>"$root/err" >/dev/null
grep -q "step" "$root/err" || fail "a zero step gave: $(cat "$root/err")"
"$cli" dynamics "$root/LBF/NONE.LBF:1:1" "${model[@]}" --rpm 6000 2>"$root/err" >/dev/null; rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a missing file exited $rc, not 2"
grep -q "^error " "$root/err" || fail "a missing file printed: $(cat "$root/err")"
echo "dynamics: ok"
