#!/usr/bin/env bash
# End-to-end: phasing, batch statistics and valve-train checks of the sample camshafts.
# The sample inline four is ground with intakes at 53, 53.25, 53.5, 53.75 and exhausts at -57,
# -57.25, -57.5, -57.75 engine degrees (cylinders 1..4), which fixes the figures checked below.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$cli" make-samples "$root/a" >/dev/null
"$cli" make-samples "$root/b" >/dev/null
sample="$root/a/LBF/SAMPLE.LBF"
twin="$root/a/LBF/SAMPLE-TWINCAM.LBF"

# phasing: no keyway on this setup, so lobe 1 is the datum; the nominal of each kind is its median.
"$cli" phasing "$sample" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert len(d["shafts"]) == 1, d
s = d["shafts"][0]
assert s["shaft"] == 1 and s["datum"] == "lobe 1", s
lobes = {l["id"]: l for l in s["lobes"]}
assert set(lobes) == {"I1", "I2", "I3", "I4", "E1", "E2", "E3", "E4"}, lobes
assert abs(lobes["I1"]["angle"]) < 1e-6
# Each lobe is placed by its lift curve, whose centerline lies within 0.002 degree of where the
# sample lobe is ground (their separations within 0.01).
for c in range(1, 5):
    assert abs(lobes["I%d" % c]["error"] - (0.25 * (c - 1) - 0.375)) < 2e-3, lobes["I%d" % c]
    assert abs(lobes["E%d" % c]["error"] + (0.25 * (c - 1) - 0.375)) < 2e-3, lobes["E%d" % c]
for l in s["lobes"]:
    assert abs((l["angle"] - l["nominal"] - l["error"] + 180) % 360 - 180) < 1e-4, l
sep = {x["cylinder"]: x["lsa"] for x in s["separation"]}
assert all(abs(sep[c] - (110 + 0.5 * (c - 1))) < 1e-2 for c in range(1, 5)), sep
assert abs(s["spread"] - 0.75) < 1e-2, s["spread"]
' || fail "phasing of the inline four"

# A given intake centerline moves the intakes' errors; --shaft picks one shaft of the twin cam.
# Centerlines are given as cam cards print them: crank degrees, the exhaust before TDC. Each lobe
# sits where its lift curve's centerline is (method 0 of `figures`, on the true angle).
cl() { "$cli" figures "$sample:1:$1" | python3 -c '
import json, sys
f = json.load(sys.stdin)
print(f["centerline_methods"][0] + f["frac_shift"])'; }
"$cli" phasing "$sample" --intake-cl 106 --exhaust-cl 114 | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["units"]["error"] == "cam degrees" and d["units"]["lsa"] == "cam degrees", d["units"]
l = {x["id"]: x for x in d["shafts"][0]["lobes"]}
i4, e4 = float(sys.argv[1]), float(sys.argv[2])
assert abs(l["I4"]["error"] - (i4 - 53)) < 1e-3, (l["I4"], i4)
assert abs(l["E4"]["error"] - (e4 + 57)) < 1e-3, (l["E4"], e4)' "$(cl 4)" "$(cl -4)" || fail "phasing with card centerlines"
"$cli" phasing "$sample" --intake-cl 53 --lsa 110 | python3 -c '
import json, sys
l = {x["id"]: x for x in json.load(sys.stdin)["shafts"][0]["lobes"]}
assert abs(l["I1"]["error"] - (float(sys.argv[1]) - 26.5)) < 1e-3, l["I1"]' "$(cl 1)" || fail "phasing: --intake-cl is crank degrees"
"$cli" phasing "$twin" --shaft 2 | python3 -c '
import json, sys
d = json.load(sys.stdin)["shafts"]
assert [s["shaft"] for s in d] == [2], d
assert {x["cylinder"]: round(x["lsa"], 4) for x in d[0]["separation"]} == {}, d' || fail "phasing of one shaft"

set +e
"$cli" phasing "$root/none.LBF" 2>"$root/err"; rc=$?
"$cli" phasing "$sample" --shaft 9 2>/dev/null; rc2=$?
set -e
[ "$rc" -eq 2 ] && grep -q "^error " "$root/err" || fail "phasing of a missing file: exit $rc"
[ "$rc2" -eq 1 ] || fail "phasing --shaft 9: exit $rc2"

# stats: two identical shafts and a file of another setup, which is named and left out.
cat >"$root/limits.tol" <<'TOL'
# batch limits
duration1 270 290
centerline 104 108
runout - 0.002
TOL
"$cli" stats "$sample" "$root/b/LBF/SAMPLE.LBF" "$twin" --tolerance "$root/limits.tol" >"$root/stats.json"
python3 - "$root/stats.json" "$twin" "$("$cli" figures "$sample:1:1")" "$("$cli" figures "$sample:1:3")" \
  "$("$cli" figures "$sample:1:-3")" <<'PY' || fail "stats JSON"
import json, sys
d = json.load(open(sys.argv[1]))
assert len(d["files"]) == 2, d["files"]
assert [x["file"] for x in d["left_out"]] == [sys.argv[2]], d["left_out"]
assert "setup differs" in d["left_out"][0]["reason"]
pos = {p["id"]: p for p in d["positions"]}
assert len(pos) == 8, list(pos)
i1 = pos["I1"]
keys = ["max_lift", "duration1", "duration2", "centerline", "lsa", "runout", "lift_error"]
assert all(k in i1 for k in keys), i1
for k in keys[:-1]:
    assert i1[k]["n"] == 2 and i1[k]["sd"] == 0 and i1[k]["range"] == 0, (k, i1[k])
    assert i1[k]["cp"] is None and i1[k]["cpk"] is None   # no spread, no capability
fig = [json.loads(x) for x in sys.argv[3:6]]
assert abs(i1["centerline"]["mean"] - fig[0]["centerline"]) < 1e-4, (i1["centerline"], fig[0]["centerline"])
assert abs(pos["I3"]["lsa"]["mean"] - (fig[1]["centerline"] - fig[2]["centerline"]) / 2) < 1e-4, pos["I3"]["lsa"]
assert abs(pos["I3"]["lsa"]["mean"] - 111) < 1, pos["I3"]["lsa"]
assert abs(i1["max_lift"]["mean"] - 0.302) < 0.002, i1["max_lift"]
assert i1["lift_error"]["n"] == 0 and i1["lift_error"]["mean"] is None
PY
"$cli" stats "$sample" "$root/b/LBF/SAMPLE.LBF" --csv >"$root/stats.csv"
[ "$(head -1 "$root/stats.csv")" = "id,parameter,n,mean,sd,min,max,range,cp,cpk" ] || fail "stats CSV header"
[ "$(wc -l <"$root/stats.csv")" -eq 57 ] || fail "stats CSV rows: $(wc -l <"$root/stats.csv")"
grep -q "^E2,centerline,2,-11[0-9.]*,0,-11" "$root/stats.csv" || fail "stats CSV E2 centerline"
echo "lift 1 2" >"$root/bad.tol"
set +e
"$cli" stats "$sample" --tolerance "$root/bad.tol" 2>"$root/err"; rc=$?
"$cli" stats 2>/dev/null; rc2=$?
set -e
[ "$rc" -eq 2 ] && grep -q "line 1" "$root/err" || fail "stats with a bad limits file: exit $rc"
[ "$rc2" -eq 1 ] || fail "stats without files: exit $rc2"

# stats with a master: the largest lift error per position, after the best-fit phase; a lobe
# against itself has none, an exhaust is never judged against an intake master, and without a
# master the parameter stays empty.
"$cli" stats "$sample" "$root/b/LBF/SAMPLE.LBF" --master "$sample:1:1" | python3 -c '
import json, sys
p = {x["id"]: x for x in json.load(sys.stdin)["positions"]}
e = p["I1"]["lift_error"]
assert e["n"] == 2 and abs(e["max"]) < 1e-4, e
assert p["E1"]["lift_error"]["n"] == 0, p["E1"]
' || fail "stats lift error against a master"
"$cli" stats "$sample" --master "$sample:1:1" --exhaust-master "$sample:1:-1" | python3 -c '
import json, sys
p = {x["id"]: x for x in json.load(sys.stdin)["positions"]}
assert p["E1"]["lift_error"]["n"] == 1 and abs(p["E1"]["lift_error"]["max"]) < 1e-4, p["E1"]
' || fail "stats lift error against an exhaust master"
"$cli" stats "$sample" | python3 -c '
import json, sys
assert all(x["lift_error"]["n"] == 0 for x in json.load(sys.stdin)["positions"])
' || fail "stats lift error without a master"
# One file: a single value per position has no sample deviation and so no capability.
"$cli" stats "$sample" --tolerance "$root/limits.tol" | python3 -c '
import json, sys
for x in json.load(sys.stdin)["positions"]:
    m = x["max_lift"]
    assert m["n"] == 1 and m["sd"] is None and m["cp"] is None and m["cpk"] is None, (x["id"], m)
' || fail "stats over one file: sd, cp and cpk null"

# check-valvetrain: the face covers twice the peak velocity per radian plus the margin, and the
# float speed goes with one over the square root of the moving mass.
check() { "$cli" check-valvetrain "$sample:1:1" --rpm 6000 --seat-load 400 --spring-rate 30 --lifter-diameter 0.875 "$@"; }
python3 - "$(check --mass 100)" "$(check --mass 200)" <<'PY' || fail "check-valvetrain"
import json, math, sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
f = a["flat"]
assert abs(f["min_face_diameter"] - (2 * f["peak_velocity"] + 0.06)) < 1e-6, f
assert f["diameter_fits"] is (f["min_face_diameter"] <= 0.875), f
assert -180 <= f["min_radius_deg"] <= 180 and f["min_radius_of_curvature"] < 0.5 + 0.31, f
assert a["roller"]["max_pressure_angle"] is None and a["roller"]["undercut"] == [], a["roller"]
s, t = a["spring"], b["spring"]
assert s["float_rpm"] > 1000 and abs(t["float_rpm"] - s["float_rpm"] / math.sqrt(2)) < 1e-3 * s["float_rpm"], (s, t)
assert t["min_margin"] < s["min_margin"], (s, t)
PY
"$cli" check-valvetrain "$sample:1:1" --roller-radius 0.45 | python3 -c '
import json, sys
r = json.load(sys.stdin)["roller"]
assert 5 < abs(r["max_pressure_angle"]) < 40 and r["roller_radius"] == 0.45, r
s = r' || fail "check-valvetrain with a roller"
"$cli" check-valvetrain "$sample:1:1" | python3 -c '
import json, sys
assert json.load(sys.stdin)["spring"]["float_rpm"] is None' || fail "check-valvetrain without a mass"
set +e
"$cli" check-valvetrain "$sample:1:1" --rpm fast 2>/dev/null; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "check-valvetrain --rpm fast: exit $rc"
# --report gives each as a report in the program's report style.
# (Each report is read whole first: grep -q stopping early would break the pipe under pipefail.)
"$cli" phasing "$sample" --report >"$root/report.txt"
grep -q "^  Cylinder  3   lobe separation  111.00" "$root/report.txt" || fail "phasing report"
"$cli" stats "$sample" "$root/b/LBF/SAMPLE.LBF" --report >"$root/report.txt"
grep -q "^  Centerline   2 " "$root/report.txt" || fail "stats report"
"$cli" check-valvetrain "$sample:1:1" --mass 100 --seat-load 400 --report >"$root/report.txt"
grep -q "valve floats at" "$root/report.txt" || fail "check report"

# endview: an SVG with one outline per lobe, each labelled, and the journals with their runout.
"$cli" endview "$sample" --out "$root/end.svg"
python3 - "$root/end.svg" <<'PY' || fail "endview SVG"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
outlines = [p for p in root.iter(ns + "path") if p.get("fill") == "none" and p.get("d").count(" L ") == 359]
assert len(outlines) == 8, len(outlines)
texts = [t.text for t in root.iter(ns + "text")]
assert texts[0].startswith("Shaft 1"), texts
assert texts[1] == "Datum: I1 (top, no keyway measured)", texts
assert {"I1", "I2", "I3", "I4", "E1", "E2", "E3", "E4"} <= set(texts), texts
# Each journal named on its ring and listed with its runout; the degree scale every 30 degrees.
assert {"J1", "J2", "J3"} <= set(texts), texts
assert sum(1 for t in texts if t.startswith("J") and t.endswith(" TIR")) == 3, texts
assert {str(d) for d in range(0, 360, 30)} <= set(texts), texts
PY
"$cli" endview "$twin" --shaft 2 --out "$root/end2.svg"
grep -q "Shaft 2" "$root/end2.svg" && grep -q ">E1a<" "$root/end2.svg" || fail "endview of shaft 2"
set +e
"$cli" endview "$sample" --out "$root/end.png" 2>"$root/err"; rc=$?
"$cli" endview "$root/none.LBF" --out "$root/x.svg" 2>/dev/null; rc2=$?
set -e
[ "$rc" -eq 1 ] && grep -q "SVG only" "$root/err" || fail "endview to PNG: exit $rc"
[ "$rc2" -eq 2 ] || fail "endview of a missing file: exit $rc2"
[ ! -e "$root/x.svg" ] || fail "endview wrote a picture of a missing file"
echo ok
