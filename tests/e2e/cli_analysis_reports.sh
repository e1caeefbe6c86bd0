#!/usr/bin/env bash
# End-to-end: the curves and figures of a sample lobe, reports of the sample project, and the exits
# of bad lobe names, missing lobes, refused reports and bad options.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export RIDGELINE_DATA="$root"
"$cli" make-samples "$root" >/dev/null
lbf="$root/LBF/SAMPLE.LBF"
prj="$root/PRJ/LBF.PRJ"

# curves: the header, one row per cam degree -180..180, 14 fields each; inch and metric forms agree.
"$cli" curves "$lbf:1:1" > "$root/curves.csv"
"$cli" curves "$lbf:1:1" --metric > "$root/curves_mm.csv"
python3 - "$root/curves.csv" "$root/curves_mm.csv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1])))
assert ",".join(rows[0]) == ("deg,raw,c_lift,c_vel,c_acc,c_jerk,v_lift,v_vel,v_acc,v_jerk,"
                             "runout,deviation,press_ang,rad_curve,true_deg"), rows[0]
body = rows[1:]
assert [int(r[0]) for r in body] == list(range(-180, 181)), "degrees"
assert all(len(r) == 15 for r in body)
# The true angle is the row's grid degree plus one fractional shift, the same on every row.
shift = float(body[0][14]) + 180
assert 0 <= shift < 1 and all(abs(float(r[14]) - int(r[0]) - shift) < 1e-6 for r in body), shift
# Entry 180 is the same angle as -180.
assert body[0][1:14] == body[-1][1:14], (body[0], body[-1])
lift = [float(r[2]) for r in body]
assert 0.29 < max(lift) < 0.31 and min(lift) >= 0, max(lift)
# Opened alone, a lobe is its own reference: no deviation.
assert all(abs(float(r[11])) < 1e-6 for r in body)
mm = list(csv.reader(open(sys.argv[2])))[1:]
for r, m in zip(body, mm):
    assert abs(float(m[2]) - 25.4 * float(r[2])) < 1e-5, (r, m)
    assert m[12] == r[12]  # pressure angle stays degrees
PY

# figures: every key; the sample I1 sits at 106 crank degrees; a height above the peak gives nulls.
"$cli" figures "$lbf:1:1" --height 0.05 --height 0.5 > "$root/fig.json"
python3 - "$root/fig.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
keys = {"id", "display_name", "whole_shift", "frac_shift", "raw_open", "raw_close", "valve_open",
        "valve_close", "open_deg", "close_deg", "centerline", "cam_centerline", "cl_adjust",
        "max_cam_lift", "max_valve_lift", "centerline_methods", "vel_peaks", "acc_peaks",
        "jerk_peaks", "heights"}
assert set(f) == keys, set(f) ^ keys
assert f["id"] == "I1" and f["display_name"] == "SAMPLE I1", (f["id"], f["display_name"])
assert f["cam_centerline"] == 106 and f["centerline"] == 106
assert len(f["centerline_methods"]) == 9
assert all(abs(c - 53) < 2 for c in f["centerline_methods"]), f["centerline_methods"]
assert len(f["vel_peaks"]["cam"]) == 2 and len(f["acc_peaks"]["valve"]) == 3
h = f["heights"]
assert [(x["h"], x["curve"]) for x in h] == [(0.05, 1), (0.05, 5), (0.5, 1), (0.5, 5)], h
assert abs(h[0]["duration"] - 2 * (h[0]["close"] - h[0]["open"])) < 1e-4
assert h[0]["open"] < 53 < h[0]["close"] and h[0]["area"] > 0
assert h[2]["open"] is None and h[2]["duration"] is None and h[2]["area"] is None
PY

# Jerk peaks, as the manual defines them: on each side of the lobe's centerline the jerk of largest
# magnitude, with its sign (opening side first), for cam and valve; checked against the curves.
python3 - "$root/fig.json" "$root/curves.csv" <<'PY'
import csv, json, sys
f = json.load(open(sys.argv[1]))
rows = list(csv.reader(open(sys.argv[2])))[1:]
centre = f["centerline"] / 2
def largest(col, side):
    vals = [float(r[col]) for r in rows[:-1] if 0 < side * (float(r[14]) - centre) < 180]
    return max(vals, key=abs)
for key, col in (("cam", 5), ("valve", 9)):
    got = f["jerk_peaks"][key]
    want = [largest(col, -1), largest(col, 1)]
    assert all(abs(g - w) <= 1e-6 * max(1e-9, abs(w)) for g, w in zip(got, want)), (key, got, want)
    assert got[0] != 0 and got[1] != 0, got
PY

# Reports of the sample project, file form.
"$cli" report bylift-cam --project "$prj" | head -4 > "$root/bylift.txt"
python3 - "$root/bylift.txt" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
assert lines[0] == "-" * 80, lines[0]
assert lines[1].startswith(" RIDGELINE Cam Lift Report"), lines[1]
assert lines[3].startswith("  #   I/E  FILE"), lines[3]
PY
"$cli" report notes --project "$prj" | grep -q "^FILE:  $lbf\$" || fail "notes report lacks its file line"
# 80 columns: no line of the details report is longer.
long="$("$cli" report details --project "$prj" --width 80 | awk 'length($0) > 80' | wc -l)"
[ "$long" -eq 0 ] || fail "details --width 80 has $long lines over 80 columns"
# Printed pages: form feeds between pages, numbered pages.
pages="$("$cli" report bylift-cam --project "$prj" --page 30x80 | tr -cd '\f' | wc -c)"
[ "$pages" -ge 1 ] || fail "printed by-lift report has no page break"
"$cli" report bylift-cam --project "$prj" --page 30x80 | grep -q "Pg 2" || fail "page 2 is not numbered"

expect_exit() {  # expected-exit stderr-pattern command...
  local want="$1" pattern="$2" rc=0
  shift 2
  "$@" >/dev/null 2>"$root/err" || rc=$?
  [ "$rc" -eq "$want" ] || fail "$* exited $rc, expected $want"
  grep -q -- "$pattern" "$root/err" || fail "$*: stderr lacks '$pattern': $(cat "$root/err")"
}
expect_exit 2 '^error -1: ' "$cli" curves "$lbf:1:9"
expect_exit 2 '^error -3: ' "$cli" figures "$root/PRJ/LBF.PRJ:1:1"
expect_exit 1 'usage error' "$cli" curves "$lbf:1"
expect_exit 1 'usage error' "$cli" figures "$lbf:1:1" --height high
expect_exit 1 'usage error' "$cli" report camcard --project "$prj" --lobe 9
expect_exit 1 'usage error' "$cli" report nothing --project "$prj"
expect_exit 2 '^error -1: ' "$cli" report notes --project "$root/PRJ/NONE.PRJ"
# Every lobe untagged: the report is refused with its message.
sed 's/^\(Lobe [0-9]* Tag\) = -1/\1 = 0/' "$prj" > "$root/PRJ/NOTAGS.PRJ"
expect_exit 2 '^No Lobes Tagged!' "$cli" report analysis --project "$root/PRJ/NOTAGS.PRJ"
echo "cli analysis and reports: ok"
