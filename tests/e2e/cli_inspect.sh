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
assert d["summary"] == {"inspected": 1, "passed": 1, "failed": 0}, d["summary"]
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
assert d["summary"] == {"inspected": 8, "passed": 2, "failed": 6}, d["summary"]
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

# No master is a usage error.
set +e
"$cli" inspect "$cam" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "inspect without --master exited $rc"
echo ok
