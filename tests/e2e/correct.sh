#!/usr/bin/env bash
# End-to-end: a corrected grinding table from the sample camshaft. The sample intakes share one shape
# and grow 0.002 inch in lift and a quarter cam degree in phase per cylinder, so with I1 as master,
# I2 and I3 as the lobes "ground" carry a mean error of 0.003 inch at the nose and a mean phase of
# 0.375 degree: the table loses the 0.003 inch and keeps its phase.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$cli" make-samples "$root" >/dev/null
cam="$root/LBF/SAMPLE.LBF"
out="$root/CORR.LBF"

"$cli" correct --master "$cam:1:1" --measured "$cam:1:2" "$cam:1:3" --wheel-radius 1.5 --out "$out" \
    > "$root/c.json" || fail "correct exited $?"
[ -f "$out" ] || fail "no lobe data file written"
python3 - "$root/c.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for key in ("phase_error", "error_before_max", "scatter_max", "correction_max", "predicted_after_max",
            "acceleration_change_max", "refused"):
    assert key in d, key
assert d["refused"] == [] and d["used"] == 2, d
assert abs(d["phase_error"] - 0.375) < 0.01, d["phase_error"]
assert abs(d["error_before_max"] - 0.003) < 2e-4, d["error_before_max"]
assert abs(d["correction_max"] - 0.003) < 2e-4, d["correction_max"]
assert d["predicted_after_max"] < 0.0006, d["predicted_after_max"]
assert abs(d["scatter_max"] - 0.0014) < 3e-4, d["scatter_max"]
assert d["acceleration_change_max"] > 0
assert d["wheel"]["radius"] == 1.5 and "max_pressure_angle" in d["wheel"], d["wheel"]
PY

# The corrected lobe opens like any other: against the master it is lower at the nose, in phase.
lobe="$out:$("$cli" lobes "$out" | head -1 | cut -f2):1"
"$cli" inspect --master "$cam:1:1" "$lobe" > "$root/i.json" || true
python3 - "$root/i.json" <<'PY'
import json, sys
(l,) = json.load(open(sys.argv[1]))["lobes"]
assert abs(l["phase_error"]) < 0.01, l["phase_error"]
assert abs(l["lift_error_min"] + 0.003) < 3e-4, l["lift_error_min"]
PY

# An existing file is replaced only with --force.
set +e
"$cli" correct --master "$cam:1:1" --measured "$cam:1:2" --out "$out" > /dev/null 2> "$root/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "an existing output without --force exited $rc, not 2"
grep -q "exists" "$root/err" || fail "no message about the existing file"
"$cli" correct --master "$cam:1:1" --measured "$cam:1:2" --out "$out" --force > /dev/null || fail "--force"

# The CSV table at half a degree, in inches and in millimetres; the S96 file.
"$cli" correct --master "$cam:1:1" --measured "$cam" --step 0.5 --out "$root/t.csv" > "$root/all.json"
python3 - "$root/t.csv" "$root/all.json" <<'PY'
import json, sys
rows = open(sys.argv[1]).read().splitlines()
assert rows[0] == "cam_deg,lift_in" and len(rows) == 721, (rows[0], len(rows))
assert rows[1].startswith("-180,") and rows[2].startswith("-179.5,") and rows[-1].startswith("179.5,"), rows[-1]
peak = max(float(r.split(",")[1]) for r in rows[1:])
assert 0.2 < peak < 0.6, peak
d = json.load(open(sys.argv[2]))
# The file's exhausts are refused by kind; I2..I4 are used.
assert d["used"] == 4 and len(d["refused"]) == 4, d
assert all("exhaust" in r["reason"] for r in d["refused"]), d["refused"]
PY
"$cli" correct --metric --master "$cam:1:1" --measured "$cam:1:2" --step 0.1 --out "$root/m.CSV" > /dev/null
[ "$(head -1 "$root/m.CSV")" = "cam_deg,lift_mm" ] || fail "metric header"
[ "$(wc -l < "$root/m.CSV")" -eq 3601 ] || fail "rows at 0.1 degree"
"$cli" correct --master "$cam:1:1" --measured "$cam:1:2" --out "$root/t.S96" > /dev/null
[ "$(wc -l < "$root/t.S96")" -eq 396 ] || fail "S96 lines"

# Bad input: a clear message, exit 1 (2 for a missing file), and nothing written.
expect() {
    local want="$1" text="$2"
    shift 2
    set +e
    "$cli" correct "$@" > /dev/null 2> "$root/err"
    local rc=$?
    set -e
    [ "$rc" -eq "$want" ] || fail "$* exited $rc, not $want"
    grep -q -- "$text" "$root/err" || fail "$*: no \"$text\" in: $(cat "$root/err")"
    [ ! -e "$root/bad.csv" ] || fail "$*: a file was written"
}
expect 1 "exhaust lobe" --master "$cam:1:1" --measured "$cam:1:-1" --out "$root/bad.csv"
expect 1 "needs --measured" --master "$cam:1:1" --out "$root/bad.csv"
expect 1 "gain" --master "$cam:1:1" --measured "$cam:1:2" --gain 1.5 --out "$root/bad.csv"
expect 1 "gain" --master "$cam:1:1" --measured "$cam:1:2" --gain 0 --out "$root/bad.csv"
expect 1 "step takes 1, 0.5 or 0.1" --master "$cam:1:1" --measured "$cam:1:2" --step 0.25 --out "$root/bad.csv"
expect 1 "highest order" --master "$cam:1:1" --measured "$cam:1:2" --max-order 0 --out "$root/bad.csv"
expect 1 ".LBF, .S96 or .CSV" --master "$cam:1:1" --measured "$cam:1:2" --out "$root/bad.txt"
expect 2 "error" --master "$cam:1:1" --measured "$root/NONE.LBF" --out "$root/bad.csv"
echo "correct: ok"
