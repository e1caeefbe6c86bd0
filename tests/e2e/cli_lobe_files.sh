#!/usr/bin/env bash
# End-to-end: make the sample data root, list and inspect its lobe data files, and check the
# command-line contract's error and usage exits.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$cli" make-samples "$root" >/dev/null
for d in LBF LBF-OLD CT DrDr S96 Tracer Spintron Quillon PRJ; do
  [ -d "$root/$d" ] || fail "folder $d not created"
done

# Listing order per shaft: intakes, then exhausts, each by cylinder; TAB and shaft number.
expected=$'  I1 \t1\n  I2 \t1\n  I3 \t1\n  I4 \t1\n  E1 \t1\n  E2 \t1\n  E3 \t1\n  E4 \t1'
got="$("$cli" lobes "$root/LBF/SAMPLE.LBF")"
[ "$got" = "$expected" ] || fail "lobes SAMPLE.LBF gave:"$'\n'"$got"

# Several shafts: the shaft's name follows the lobe.
got="$("$cli" lobes "$root/LBF/SAMPLE-TWINCAM.LBF" | head -2)"
[ "$got" = $'  I1a : INTAKE\t1\n  I1b : INTAKE\t1' ] || fail "lobes SAMPLE-TWINCAM.LBF gave:"$'\n'"$got"

info="$("$cli" info "$root/LBF/SAMPLE.LBF")"
python3 - "$info" <<'PY'
import json, sys
d = json.loads(sys.argv[1])
assert d["version"] == "I" and d["finished"] is True, d["version"]
assert d["count"] == 8 and d["capacity"] == 280
assert len(d["per_shaft"]) == 8 and len(d["notes"]) == 12
assert d["notes"][0].startswith("Sample camshaft"), d["notes"][0]
assert d["setup"]["cylinder_count"] == 4 and len(d["setup"]["shafts"]) == 4
assert len(d["setup"]["shafts"][0]["slots"]) == 70
e = d["entries"][0]
assert set(e) == {"shaft", "lobe", "measured_cl", "bc_runout", "lash", "rocker_ratio", "raw_open",
                  "raw_close", "smoothing", "cam_centerline"}, e
assert e["lobe"] == 1 and e["measured_cl"] == 53 and e["cam_centerline"] == 106
PY

# The sample project reopens its eight lobes, mated in pairs, intake 1 the reference.
"$cli" project "$root/PRJ/LBF.PRJ" > "$root/prj.json"
"$cli" setup "$root/SAMPLE.CDF" > "$root/cdf.json"
python3 - "$root/prj.json" "$root/cdf.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
assert p["ok"] is True
lobes = p["lobes"]
assert [l["lobe"] for l in lobes] == [1, -1, 2, -2, 3, -3, 4, -4], lobes
assert [l["mate"] for l in lobes] == [2, 1, 4, 3, 6, 5, 8, 7]
assert [l["reference"] for l in lobes] == [True] + [False] * 7
assert p["settings"]["IDENTIFICATION"]["Purpose"] == "Ridgeline Project File"
assert p["settings"]["GRAPH PARAMETERS"]["Lift Scale Bottom"] < 0
s = json.load(open(sys.argv[2]))
assert s["check"] == "" and s["page"] == 0, (s["check"], s["page"])
assert s["setup"]["firing_order"][:4] == [1, 3, 4, 2]
assert len(s["valve_train"]) == 2
PY

# A file that is not a lobe data file: error flag -3 on stderr, exit 2.
printf 'not a lobe file' > "$root/bad.LBF"
set +e
"$cli" lobes "$root/bad.LBF" >/dev/null 2>"$root/err"; rc=$?
set -e
[ $rc -eq 2 ] || fail "bad file exit $rc"
grep -q '^error -3: ' "$root/err" || fail "bad file message: $(cat "$root/err")"

set +e
"$cli" lobes >/dev/null 2>&1; rc=$?
"$cli" no-such-command >/dev/null 2>&1; rc2=$?
set -e
[ $rc -eq 1 ] && [ $rc2 -eq 1 ] || fail "usage errors exit $rc and $rc2"
echo "cli lobe files: ok"
