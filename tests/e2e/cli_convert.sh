#!/usr/bin/env bash
# End-to-end: export sample lobes to the foreign text formats and import them again, import made-up
# Quillon, Contour, Tracer and Spintron files, the early-version export, and the --force rule.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
lines() { tr -d '\r' < "$1" | wc -l; }

"$cli" make-samples "$root" >/dev/null
lbf="$root/LBF/SAMPLE.LBF"
cdf="$root/SAMPLE.CDF"
mkdir -p "$root/x"

# S96 out and back: 396 CR LF lines; the imported lobe keeps the raw peak.
"$cli" export s96 "$lbf:1:1" --out "$root/x/ONE.S96"
[ "$(lines "$root/x/ONE.S96")" = 396 ] || fail "S96 line count"
grep -q $'\r$' "$root/x/ONE.S96" || fail "S96 lines do not end in CR LF"
# Without --force an existing file stays and the command fails with exit 2.
set +e
"$cli" export s96 "$lbf:1:1" --out "$root/x/ONE.S96" 2>"$root/err"; rc=$?
set -e
[ $rc = 2 ] || fail "export over an existing file gave exit $rc"
grep -q -- "--force" "$root/err" || fail "no --force hint: $(cat "$root/err")"
"$cli" export s96 "$lbf:1:1" --out "$root/x/ONE.S96" --at198 --force

got="$("$cli" import s96 "$root/x/ONE.S96")"
[ "$got" = "$root/x/ONE.LBF" ] || fail "import s96 printed $got"
[ "$("$cli" lobes "$root/x/ONE.LBF")" = $'  I1 \t1' ] || fail "S96 lobe listing"
"$cli" curves "$lbf:1:1" > "$root/src.csv"
"$cli" curves "$root/x/ONE.LBF:1:1" > "$root/back.csv"
python3 - "$root/src.csv" "$root/back.csv" <<'PY'
import csv, sys
peak = lambda f: max(float(r["raw"]) for r in csv.DictReader(open(f)))
a, b = peak(sys.argv[1]), peak(sys.argv[2])
assert abs(a - b) < 1e-7, (a, b)
PY

# Doctor Doctor with two lobes: a C1 file, intake first; import gives intake and exhaust 1.
"$cli" export drdr "$lbf:1:-1" "$lbf:1:1" --out "$root/x/PAIR.c1"
head -1 "$root/x/PAIR.c1" | tr -d '\r' | grep -qx '  "C1" FILE CREATED BY  RIDGELINE' || fail "C1 header"
[ "$(lines "$root/x/PAIR.c1")" = 361 ] || fail "C1 line count"
got="$("$cli" import drdr "$root/x/PAIR.c1")"
[ "$got" = "$root/x/PAIR.LBF" ] || fail "import drdr printed $got"
[ "$("$cli" lobes "$root/x/PAIR.LBF")" = $'  I1 \t1\n  E1 \t1' ] || fail "drdr listing"
"$cli" info "$root/x/PAIR.LBF" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["notes"][0].startswith("Converted from"), d["notes"][0]
assert d["setup"]["test_location"] == 99, d["setup"]["test_location"]'
set +e
"$cli" import drdr "$root/x/PAIR.c1" >/dev/null 2>"$root/err"; rc=$?
set -e
[ $rc = 2 ] || fail "import over an existing file gave exit $rc"
"$cli" import drdr "$root/x/PAIR.c1" --swap --force >/dev/null
[ "$("$cli" lobes "$root/x/PAIR.LBF")" = $'  I1 \t1\n  E1 \t1' ] || fail "drdr --swap listing"

# 4stHEAD: the valve-motion file has twelve header lines; both begin and end with "0.0".
"$cli" export mvl "$lbf:1:1" --out "$root/x/I1.mvl"
"$cli" export cmf "$lbf:1:1" --out "$root/x/I1.cmf" --metric
sed -n 13p "$root/x/I1.mvl" | tr -d '\r' | grep -qx '0.0' || fail "mvl first event line"
tail -1 "$root/x/I1.mvl" | tr -d '\r' | grep -qx '0.0' || fail "mvl last line"
head -1 "$root/x/I1.cmf" | tr -d '\r' | grep -qx '0.0' || fail "cmf first line"

# Early version: the same lobes in a version C file.
"$cli" export lbf-early "$lbf" --out "$root/x/OLD.LBF"
"$cli" info "$root/x/OLD.LBF" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["version"] == "C" and d["count"] == 8, (d["version"], d["count"])'

# Made-up foreign files: Quillon, Contour (version 1.21), Tracer and Spintron.
python3 - "$root/x" <<'PY'
import math, os, struct, sys
d = sys.argv[1]
def lobe(deg, peak, h=0.4, span=60.0):
    x = (deg - peak + 180) % 360 - 180
    return h * math.cos(math.pi / 2 * x / span) ** 2 if abs(x) < span else 0.0
for name, peak in (("Q-I1.txt", 110), ("Q-E1.txt", 250)):
    with open(os.path.join(d, name), "wb") as f:
        f.write("".join("%.6f\r" % lobe(t, peak) for t in range(360)).encode())
body = b"CONTOUR NOTES".ljust(960, b" ") + struct.pack("<f", 1.21)
def block(c):
    return struct.pack("<ff", 360.0, c) + bytes(8) + bytes(1440) + b"".join(struct.pack("<f", lobe(i, 0)) for i in range(-179, 181))
body += block(108.0) + block(-112.0) + bytes(16)  # the exhaust block follows at 960 + 1460 + 1440
open(os.path.join(d, "CAM.P3"), "wb").write(body)
for slot in (2, 3):  # slot 1 of the sample setup is a journal
    rows = ["0.750 INCH NORMAL-CW"] + ["%.5f %.1f" % (lobe(a, 0) + 0.01, a) for a in range(0, 360)]
    open(os.path.join(d, "TR.S%02d" % slot), "wb").write("\r\n".join(rows).encode() + b"\r\n")
rows = ["RUN 7", "HEAD A", "Degree,4000,6000,"]
rows += ["%d,%.5f,%.5f," % (c, lobe(c / 2, 230, 0.5), lobe(c / 2, 231, 0.52)) for c in range(0, 722, 2)]
open(os.path.join(d, "RUN.CSV"), "wb").write("\r\n".join(rows).encode() + b"\r\n")
PY

got="$("$cli" import quillon "$root/x/Q-I1.txt" "$root/x/Q-E1.txt" --setup "$cdf")"
[ "$got" = "$root/x/Q.LBF" ] || fail "import quillon printed $got"
[ "$("$cli" lobes "$root/x/Q.LBF")" = $'  I1 \t1\n  E1 \t1' ] || fail "quillon listing"
"$cli" info "$root/x/Q.LBF" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["notes"][0] == "Converted from Quillon files.", d["notes"][0]'

got="$("$cli" import contour "$root/x/CAM.P3")"
[ "$got" = "$root/x/CAM.LBF" ] || fail "import contour printed $got"
[ "$("$cli" lobes "$root/x/CAM.LBF")" = $'  I3 \t1\n  E3 \t1' ] || fail "contour listing"
"$cli" info "$root/x/CAM.LBF" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["notes"][0] == "CONTOUR NOTES", d["notes"][0]'

got="$("$cli" import tracer "$root/x/TR" --setup "$cdf")"
[ "$got" = "$root/x/TR.LBF" ] || fail "import tracer printed $got"
[ "$("$cli" lobes "$root/x/TR.LBF")" = $'  I1 \t1\n  E1 \t1' ] || fail "tracer listing"

"$cli" spintron "$root/x/RUN.CSV" --column "6000 RPM" > "$root/spin.csv"
[ "$(head -1 "$root/spin.csv")" = "deg,raw,c_lift,c_vel,c_acc,c_jerk,v_lift,v_vel,v_acc,v_jerk,runout,deviation,press_ang,rad_curve,true_deg" ] ||
  fail "spintron header"
[ "$(wc -l < "$root/spin.csv")" = 362 ] || fail "spintron rows"
python3 - "$root/spin.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
peak = max(float(r["raw"]) for r in rows)
assert abs(peak - 0.52) < 1e-3, peak
PY

# Usage and file errors.
set +e
"$cli" spintron "$root/x/RUN.CSV" --column "5000 RPM" >/dev/null 2>&1; rc=$?
[ $rc = 2 ] || fail "missing spintron column gave exit $rc"
"$cli" import nonsense "$root/x/RUN.CSV" >/dev/null 2>&1; rc=$?
[ $rc = 1 ] || fail "unknown import kind gave exit $rc"
"$cli" export s96 "$lbf:1:1" "$lbf:1:-1" --out "$root/x/TWO.S96" >/dev/null 2>&1; rc=$?
[ $rc = 1 ] || fail "two lobes with one --out gave exit $rc"
set -e
echo "cli_convert: ok"
