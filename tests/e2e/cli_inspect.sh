#!/usr/bin/env bash
# End-to-end: inspect the sample camshaft against its own first lobes. The sample lobes share one
# shape and grow 0.002 inch in lift per cylinder, so cylinder 1 matches its master exactly and the
# others leave the default band on the flanks; a tolerance file wide enough takes them back in.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$cli" make-samples "$root" >/dev/null
cam="$root/LBF/SAMPLE.LBF"

# The master against itself: in tolerance, exit 0.
"$cli" inspect --master "$cam:1:1" "$cam:1:1" > "$root/self.json" || fail "self inspection exited $?"
python3 - "$root/self.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
(l,) = d["lobes"]
assert l["id"] == "I1" and l["verdict"] == "pass" and l["failed"] == "", l
assert abs(l["phase_error"]) < 1e-6 and abs(l["lift_error_max"]) < 1e-6 and abs(l["lift_error_min"]) < 1e-6
assert [h["order"] for h in l["harmonics"]] == list(range(1, 91))
assert len(l["base_circle_harmonics"]) == 90 and set(l["harmonics"][0]) == {"order", "amplitude", "phase"}
for key in ("lift_error_max_deg", "lift_error_min_deg", "velocity_error_max", "runout"):
    assert key in l, key
assert d["summary"] == {"inspected": 1, "passed": 1, "failed": 0, "no_master": 0}, d["summary"]
assert abs(l["base_circle_offset"]) < 1e-9, l["base_circle_offset"]
PY

# The whole file: intakes against I1, exhausts against E1. Out of tolerance, exit 3. The sample
# centerlines move a quarter cam degree per cylinder (later for intakes, earlier for exhausts),
# which the phase error shows; from cylinder 4 on that is beyond the 0.5 degree limit.
set +e
"$cli" inspect --master "$cam:1:1" --exhaust-master "$cam:1:-1" "$cam" > "$root/all.json"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "an out-of-tolerance camshaft exited $rc, not 3"
python3 - "$root/all.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
by = {l["id"]: l for l in d["lobes"]}
assert sorted(by) == sorted(["I1", "I2", "I3", "I4", "E1", "E2", "E3", "E4"]), sorted(by)
assert by["I1"]["verdict"] == "pass" and by["E1"]["verdict"] == "pass"
for cyl in (2, 3, 4):
    for kind, sign in (("I", 1), ("E", -1)):
        l = by[kind + str(cyl)]
        assert abs(l["phase_error"] - sign * 0.25 * (cyl - 1)) < 0.01, (kind, cyl, l["phase_error"])
        assert abs(l["phase_error_crank"] - 2 * l["phase_error"]) < 1e-6
        # Taller than the master by 0.002 inch per cylinder, the error is largest at the nose.
        assert abs(l["lift_error_max"] - 0.002 * (cyl - 1)) < 2e-5, l["lift_error_max"]
        assert l["verdict"] == "fail"
        assert l["failed"] == ("phase error" if cyl == 4 else "lift error") or cyl == 3, l["failed"]
assert d["summary"] == {"inspected": 8, "passed": 2, "failed": 6, "no_master": 0}, d["summary"]
PY

# A shop band wide enough for the whole batch, in millimetres: every lobe passes, exit 0.
cat > "$root/WIDE.TOL" <<'TOL'
RIDGELINE TOLERANCE 1
UNITS MM
PHASE 1
VELOCITY 0.01
RUNOUT 0.05
ZONE LIFT% 0 100 0.2 -0.2
TOL
"$cli" inspect --master "$cam:1:1" --exhaust-master "$cam:1:-1" --tolerance "$root/WIDE.TOL" "$cam" \
  > "$root/wide.json" || fail "a wide band still failed"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["summary"]["passed"] == 8, d["summary"]' "$root/wide.json"

# File errors exit 2 with "error <flag>: <text>" on stderr: a broken tolerance file, a missing file.
printf 'RIDGELINE TOLERANCE 1\nZONE NOSE 0 1 2 3\n' > "$root/BAD.TOL"
set +e
"$cli" inspect --master "$cam:1:1" --tolerance "$root/BAD.TOL" "$cam" > /dev/null 2> "$root/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a broken tolerance file exited $rc"
grep -q '^error -3: .*BAD.TOL line 2' "$root/err" || fail "tolerance error text: $(cat "$root/err")"
set +e
"$cli" inspect --master "$cam:1:1" "$root/LBF/MISSING.LBF" > /dev/null 2> "$root/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a missing lobe data file exited $rc"
grep -q '^error ' "$root/err" || fail "missing file error text: $(cat "$root/err")"

# Lobes changed by hand in copies of the sample file. The sample base circle sits at the linear
# zero (with a 0.0005 inch once-per-turn wave), so C LIFT is clipped there. patch SRC DEST LOBE EXPR
# rewrites the raw lift of SRC's lobe LOBE (shaft 1), EXPR of the raw degree a and the lift v.
patch() {
  python3 - "$@" <<'PY'
import math, struct, sys
src, dest, lobe, expr = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
b = bytearray(open(src, "rb").read())
# Version I: header of 1910 bytes (lobe count at 1906), 280 table entries of 30 bytes, records of 2880.
count = struct.unpack_from("<h", b, 1906)[0]
for i in range(count):
    shaft, number = struct.unpack_from("<hh", b, 1910 + 30 * i)
    if (shaft, number) == (1, lobe):
        at = 1910 + 280 * 30 + i * 2880
        for j in range(360):
            v = struct.unpack_from("<f", b, at + 4 * j)[0]
            struct.pack_into("<f", b, at + 4 * j, eval(expr, {"math": math, "a": j - 180, "v": v}))
        break
else:
    sys.exit("lobe %d not found" % lobe)
open(dest, "wb").write(b)
PY
}
cat > "$root/TIGHT.TOL" <<'TOL'
RIDGELINE TOLERANCE 1
PHASE 1
VELOCITY 1
RUNOUT 1
ZONE LIFT% 0 100 0.0005 -0.0005
TOL
# A flat sunk 0.0008 inch into the base circle and a bump raised as much: both fail the 0.0005 zone.
patch "$cam" "$root/FLAT.LBF" 1 'v - 0.0008 if 130 <= a <= 150 else v'
patch "$cam" "$root/BUMP.LBF" 1 'v + 0.0008 if 130 <= a <= 150 else v'
for f in FLAT BUMP; do
  set +e
  "$cli" inspect --master "$cam:1:1" --tolerance "$root/TIGHT.TOL" "$root/$f.LBF:1:1" > "$root/$f.json"
  rc=$?
  set -e
  [ "$rc" -eq 3 ] || fail "the $f lobe exited $rc, not 3"
done
python3 - "$root/FLAT.json" "$root/BUMP.json" <<'PY' || fail "flat and bump"
import json, sys
flat = json.load(open(sys.argv[1]))["lobes"][0]
bump = json.load(open(sys.argv[2]))["lobes"][0]
assert flat["verdict"] == "fail" and flat["failed"] == "lift error", flat["failed"]
assert abs(flat["lift_error_min"] + 0.0008) < 2e-5, flat["lift_error_min"]
assert bump["verdict"] == "fail" and bump["failed"] == "lift error", bump["failed"]
assert abs(bump["lift_error_max"] - 0.0008) < 2e-5, bump["lift_error_max"]
assert len(flat["out_of_band"]) == 21 and len(bump["out_of_band"]) == 21
PY

# The flat lobe with its linear zero set 0.003 inch low and high: the same errors, harmonics and
# verdict; the base circle's offset from the master's says how far.
patch "$root/FLAT.LBF" "$root/LOW.LBF" 1 'v - 0.003'
patch "$root/FLAT.LBF" "$root/HIGH.LBF" 1 'v + 0.003'
for f in LOW HIGH; do
  set +e
  "$cli" inspect --master "$cam:1:1" --tolerance "$root/TIGHT.TOL" "$root/$f.LBF:1:1" > "$root/$f.json"
  set -e
done
python3 - "$root/FLAT.json" "$root/LOW.json" "$root/HIGH.json" <<'PY' || fail "three linear zeros"
import json, sys
at, low, high = (json.load(open(p))["lobes"][0] for p in sys.argv[1:])
for l, offset in ((low, -0.003), (high, 0.003)):
    assert l["verdict"] == at["verdict"] and l["failed"] == at["failed"], l["verdict"]
    assert abs(l["base_circle_offset"] - offset) < 1e-6, l["base_circle_offset"]
    for key in ("lift_error_max", "lift_error_min", "velocity_error_max", "runout"):
        assert abs(l[key] - at[key]) < 2e-5, (key, l[key], at[key])
    assert abs(l["phase_error"] - at["phase_error"]) < 1e-3
    for a, b in zip(l["harmonics"], at["harmonics"]):
        assert abs(a["amplitude"] - b["amplitude"]) < 2e-5, (a, b)
    assert l["out_of_band"] == at["out_of_band"]
PY

# Chatter of order 12 over the whole lobe, its troughs below the zero on the base circle.
patch "$cam" "$root/RIPPLE.LBF" 1 'v + 0.0003 * math.cos(math.radians(12 * a))'
"$cli" inspect --master "$cam:1:1" "$root/RIPPLE.LBF:1:1" > "$root/ripple.json" || true
python3 - "$root/ripple.json" <<'PY' || fail "ripple at the zero"
import json, sys
h = json.load(open(sys.argv[1]))["lobes"][0]["harmonics"]
twelve = h[11]["amplitude"]
assert abs(twelve - 0.0003) < 0.02 * 0.0003, twelve
others = max(x["amplitude"] for x in h if x["order"] != 12)
assert others < 0.05 * twelve, [(x["order"], x["amplitude"]) for x in h if x["amplitude"] > 0.05 * twelve]
PY

# Lift that is not a number, in a lobe or in a master: refused with the lobe and the degree, exit 2.
patch "$cam" "$root/NAN.LBF" 2 'float("nan") if a == 12 else v'
for args in "--master $cam:1:1 $root/NAN.LBF" "--master $root/NAN.LBF:1:2 $cam:1:1"; do
  set +e
  # shellcheck disable=SC2086
  "$cli" inspect $args > "$root/out" 2> "$root/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "non-finite lift ($args) exited $rc"
  grep -q '^error -3: .*NAN.LBF:1:2: NAN I2: the raw lift is not a number at raw degree 12' "$root/err" \
    || fail "non-finite lift message: $(cat "$root/err")"
  [ ! -s "$root/out" ] || fail "non-finite lift printed a document"
done

# Exhaust lobes given only an intake master have none: "no master", not a comparison with the
# intake lobe; a lobe without a master is not a pass (exit 3).
set +e
"$cli" inspect --master "$cam:1:1" --tolerance "$root/WIDE.TOL" "$cam" > "$root/intake-only.json"
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "exhausts without a master exited $rc, not 3"
python3 - "$root/intake-only.json" <<'PY' || fail "exhausts without a master"
import json, sys
d = json.load(open(sys.argv[1]))
for l in d["lobes"]:
    want = "pass" if l["id"].startswith("I") else "no master"
    assert l["verdict"] == want, (l["id"], l["verdict"], l["phase_error"])
assert d["summary"] == {"inspected": 4, "passed": 4, "failed": 0, "no_master": 4}, d["summary"]
PY
# Named with --exhaust-master alone, the exhausts are judged and the intakes have none.
set +e
"$cli" inspect --exhaust-master "$cam:1:-1" --tolerance "$root/WIDE.TOL" "$cam:1:-2" "$cam:1:2" > "$root/ex.json"
set -e
python3 -c 'import json,sys; l=json.load(open(sys.argv[1]))["lobes"]; assert [x["verdict"] for x in l] == ["pass", "no master"], l' \
  "$root/ex.json" || fail "--exhaust-master alone"

# Range errors in a tolerance file: each names its line and the one rule it broke.
while IFS='|' read -r line rule; do
  printf 'RIDGELINE TOLERANCE 1\nUNITS IN\n%s\n' "$line" > "$root/RANGE.TOL"
  set +e
  "$cli" inspect --master "$cam:1:1" --tolerance "$root/RANGE.TOL" "$cam:1:1" > /dev/null 2> "$root/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "tolerance line '$line' exited $rc"
  grep -qF "RANGE.TOL line 3: $rule" "$root/err" || fail "tolerance line '$line': $(cat "$root/err")"
done <<'CASES'
ZONE LIFT% 0 5 1.5 -0.001|a zone's limits must be at most 1 in (25.4 mm) either way
ZONE LIFT% 0 5 -0.001 0.001|a zone's lower limit must not be above its upper limit
ZONE LIFT% 0 120 0.001 -0.001|a LIFT% zone must lie within 0..100 percent
ZONE ANGLE -200 20 0.001 -0.001|an ANGLE zone must lie within -180..180 degrees
ZONE ANGLE 20 -20 0.001 -0.001|a zone's first value must not be above its last
PHASE -1|PHASE must not be negative
CASES

# The inspection report of a project: the masters and band of its inspection section.
prj="$root/PRJ/LBF.PRJ"
printf '[INSPECTION]\r\nIntake Master = %s:1:1:0\r\nLobe Masters = 0\r\nTolerance Lines = 2\r\nTolerance 1 = RIDGELINE TOLERANCE 1\r\nTolerance 2 = PHASE 1\r\n' \
  "$cam" >> "$prj"
"$cli" report inspection --project "$prj" > "$root/report.txt" || fail "report inspection exited $?"
grep -q 'RIDGELINE Inspection Report' "$root/report.txt" || fail "report title: $(head "$root/report.txt")"
grep -q 'I1    SAMPLE    IN TOLERANCE' "$root/report.txt" || fail "report I1: $(cat "$root/report.txt")"
grep -q 'E1    SAMPLE    NO MASTER' "$root/report.txt" || fail "report E1: $(cat "$root/report.txt")"
grep -q 'SAMPLE shaft 1: 4 inspected, ' "$root/report.txt" || fail "report summary: $(cat "$root/report.txt")"
grep -q 'Base circle' "$root/report.txt" || fail "report base circle line"

# No master is a usage error.
set +e
"$cli" inspect "$cam" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "inspect without --master exited $rc"
echo ok
