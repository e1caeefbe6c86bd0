#!/usr/bin/env bash
# End-to-end: control charts of batch statistics. The textbook's x-bar and s chart example of piston
# ring inside diameters (25 subgroups of 5, millimetres) is built as 125 lobe data files whose max
# lift is the diameter: an S96 lift table per ring, a cosine lobe whose nose is the diameter, imported
# in millimetres. The book prints x-bar-bar 74.001, s-bar 0.0094, x-bar limits 73.988 and 74.014
# (from the rounded grand mean), s chart limits 0 and 0.0196; with ranges R-bar 0.023, the same
# x-bar limits and an R chart UCL of 0.049.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

python3 - "$root" <<'PY'
import math, sys
rings = """
74.030 74.002 74.019 73.992 74.008  73.995 73.992 74.001 74.011 74.004  73.988 74.024 74.021 74.005 74.002
74.002 73.996 73.993 74.015 74.009  73.992 74.007 74.015 73.989 74.014  74.009 73.994 73.997 73.985 73.993
73.995 74.006 73.994 74.000 74.005  73.985 74.003 73.993 74.015 73.988  74.008 73.995 74.009 74.005 74.004
73.998 74.000 73.990 74.007 73.995  73.994 73.998 73.994 73.995 73.990  74.004 74.000 74.007 74.000 73.996
73.983 74.002 73.998 73.997 74.012  74.006 73.967 73.994 74.000 73.984  74.012 74.014 73.998 73.999 74.007
74.000 73.984 74.005 73.998 73.996  73.994 74.012 73.986 74.005 74.007  74.006 74.010 74.018 74.003 74.000
73.984 74.002 74.003 74.005 73.997  74.000 74.010 74.013 74.020 74.003  73.982 74.001 74.015 74.005 73.996
74.004 73.999 73.990 74.006 74.009  74.010 73.989 73.990 74.009 74.014  74.015 74.008 73.993 74.000 74.010
73.982 73.984 73.995 74.017 74.013
""".split()
assert len(rings) == 125
for i, d in enumerate(rings, 1):
    peak = float(d)
    with open("%s/R%03d.S96" % (sys.argv[1], i), "w") as f:
        for k in range(-180, 180):
            lift = peak * (1 + math.cos(math.pi * k / 100)) / 2 if abs(k) < 100 else 0.0
            f.write("%.6f\r\n" % lift)
PY
for f in "$root"/R*.S96; do "$cli" import s96 "$f" --metric >/dev/null || fail "import $f"; done

"$cli" stats "$root"/R*.LBF --metric --chart xbar-s --subgroup 5 >"$root/s.json"
"$cli" stats "$root"/R*.LBF --metric --chart xbar-r --subgroup 5 --figure max_lift >"$root/r.json"
"$cli" stats "$root"/R*.LBF --metric --chart imr >"$root/i.json"
python3 - "$root" <<'PY' || fail "piston ring charts"
import json, sys
def charts(name):
    d = json.load(open("%s/%s.json" % (sys.argv[1], name)))
    assert len(d["files"]) == 125 and not d["left_out"], d["left_out"]
    assert len(d["positions"]) == 1, d["positions"]
    p = d["positions"][0]
    assert p["chart_error"] is None, p["chart_error"]
    return d["chart"], {c["chart"]: c for c in p["charts"]}
info, c = charts("s")
assert info == {"kind": "xbar-s", "subgroup": 5, "figure": "max_lift"}, info
x, s = c["xbar"], c["s"]
assert len(x["points"]) == 25 and len(s["points"]) == 25
assert round(x["center"], 3) == 74.001, x["center"]
assert round(s["center"], 4) == 0.0094, s["center"]
assert round(x["lcl"], 3) == 73.988, x["lcl"]
assert abs(x["ucl"] - 74.014) < 0.0006, x["ucl"]          # the book rounds the grand mean first
assert round(74.001 + 1.427 * round(s["center"], 4), 3) == 74.014
assert round(s["ucl"], 4) == 0.0196 and s["lcl"] == 0, s
assert abs(x["points"][0] - 370.051 / 5) < 1e-4, x["points"][0]
assert x["flags"] == [] and s["flags"] == [], (x["flags"], s["flags"])
_, c = charts("r")
x, r = c["xbar"], c["r"]
assert round(r["center"], 3) == 0.023 and round(r["ucl"], 3) == 0.049 and r["lcl"] == 0, r
assert round(x["lcl"], 3) == 73.988 and abs(x["ucl"] - 74.014) < 0.0006, x
_, c = charts("i")
assert len(c["x"]["points"]) == 125 and len(c["mr"]["points"]) == 124
assert round(c["x"]["center"], 3) == 74.001
PY

# A run of eight above the centre line and a point beyond the limits are flagged: 10 rings at
# 74.000, 8 at 74.010, then one at 74.100, as individuals.
python3 - "$root" <<'PY'
import sys
for i, peak in enumerate([74.000] * 10 + [74.010] * 8 + [74.100], 1):
    with open("%s/F%03d.S96" % (sys.argv[1], i), "w") as f:
        import math
        for k in range(-180, 180):
            f.write("%.6f\r\n" % (peak * (1 + math.cos(math.pi * k / 100)) / 2 if abs(k) < 100 else 0.0))
PY
for f in "$root"/F*.S96; do "$cli" import s96 "$f" --metric >/dev/null; done
"$cli" stats "$root"/F*.LBF --metric --chart imr | python3 -c '
import json, sys
p = json.load(sys.stdin)["positions"][0]
x = {c["chart"]: c for c in p["charts"]}["x"]
flags = {(f["point"], f["rule"]) for f in x["flags"]}
assert (19, "beyond") in flags, flags
assert (18, "run") in flags and (19, "run") in flags and (17, "run") not in flags, flags
' || fail "flags of a run and an outlier"

# Too few values for a chart is said per position; bad options are usage errors.
"$cli" stats "$root"/R00[1-4].LBF --chart xbar-s --subgroup 5 | python3 -c '
import json, sys
p = json.load(sys.stdin)["positions"][0]
assert p["charts"] == [] and "at least 2 complete subgroups" in p["chart_error"], p' || fail "too few values"
set +e
"$cli" stats "$root"/R001.LBF --chart xbar-s 2>/dev/null; rc1=$?
"$cli" stats "$root"/R001.LBF --chart xbar-s --subgroup 26 2>/dev/null; rc2=$?
"$cli" stats "$root"/R001.LBF --chart pareto --subgroup 5 2>/dev/null; rc3=$?
"$cli" stats "$root"/R001.LBF --chart imr --figure colour 2>/dev/null; rc4=$?
set -e
[ "$rc1$rc2$rc3$rc4" = "1111" ] || fail "usage errors of --chart: $rc1 $rc2 $rc3 $rc4"
echo "control charts: ok"
