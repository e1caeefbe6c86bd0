#!/usr/bin/env bash
# End-to-end: projects that hold a Spintron column (as the reference) and 300 lobes reopen whole
# through `project` and `report`; a lobe data file whose last record is cut short still gives its
# intact lobes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
export RIDGELINE_DATA="$root"
"$cli" make-samples "$root" >/dev/null
lbf="$root/LBF/SAMPLE.LBF"

# A Spintron run: valve lift against crank degrees, a triangle peaking at 0.4 in at crank 220.
python3 - "$root/Spintron/RUN.CSV" <<'PY'
import sys
lines = ["Bench run", "Degree,4000,6500,"]
for crank in range(0, 721, 2):
    lift = max(0, 400000 - abs(crank // 2 - 110) * 8000)
    lines.append("%d,0.%06d,0.100000," % (crank, lift))
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
PY

# Writes a project of the given (file, shaft, lobe, rpm) entries; `ref` is the 1-based reference.
project() {
  python3 - "$@" <<'PY'
import sys
out, ref, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
lines = ["[IDENTIFICATION]", "Purpose = Ridgeline Project File", "[LOADED DATA]",
         "Lobes Loaded = %d" % len(entries)]
for n, e in enumerate(entries, 1):
    f, shaft, lobe, rpm = e.rsplit(":", 3)
    lines += ["Lobe %d File = %s" % (n, f), "Lobe %d Shaft = %s" % (n, shaft),
              "Lobe %d Lobe = %s" % (n, lobe), "Lobe %d Color = 0" % n, "Lobe %d Mate = 0" % n,
              "Lobe %d Tag = -1" % n, "Lobe %dRef = %d" % (n, -1 if n == ref else 0),
              "Lobe %dRpm = %s" % (n, rpm)]
lines += ["Column 0 Order = 3", "Column 1 Order = 0", "Column 2 Order = 1", "Column 3 Order = 2",
          "AutoSave = -1"]
open(out, "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
}

# The Spintron column between two lobe data file lobes, made the reference.
project "$root/PRJ/CSV.PRJ" 2 "$lbf:1:1:0" "$root/Spintron/RUN.CSV:0:0:4000" "$lbf:1:-1:0"
"$cli" project "$root/PRJ/CSV.PRJ" > "$root/csv.json"
python3 - "$root/csv.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
lobes = p["lobes"]
assert len(lobes) == 3, lobes
assert lobes[1]["file"].endswith("RUN.CSV") and lobes[1]["rpm"] == 4000, lobes[1]
assert [l["reference"] for l in lobes] == [False, True, False], lobes
PY
report="$("$cli" report bylobe-valve --project "$root/PRJ/CSV.PRJ" --lobe 2)"
grep -q "Spintron/RUN.CSV" <<<"$report" || fail "the valve report is not of the Spintron lobe:"$'\n'"$report"
grep -q "0.40000  --- PEAK VALVE LIFT ---" <<<"$report" || fail "the Spintron lobe's peak lift:"$'\n'"$report"

# 300 lobes (the sample's eight, over and over) and the settings after them.
entries=()
for n in $(seq 0 299); do
  lobe=$(( n % 8 / 2 + 1 )); [ $(( n % 2 )) -eq 1 ] && lobe=$(( -lobe ))
  entries+=("$lbf:1:$lobe:0")
done
project "$root/PRJ/BIG.PRJ" 300 "${entries[@]}"
"$cli" project "$root/PRJ/BIG.PRJ" > "$root/big.json"
python3 - "$root/big.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
assert len(p["lobes"]) == 300, (len(p["lobes"]), p["lobes"][:3], p["ok"])
assert p["lobes"][299]["reference"] is True and p["lobes"][299]["lobe"] == -2
loaded = p["settings"]["LOADED DATA"]
assert loaded["AutoSave"] is True, loaded["AutoSave"]
assert loaded["Column 0 Order"] == 3, loaded["Column 0 Order"]
PY

# The last record of the sample file cut short: the other seven lobes still read; the cut one
# gives -1.
cut="$root/LBF/CUT.LBF"
cp "$lbf" "$cut"
size=$(stat -c %s "$cut")
truncate -s $(( size - 1000 )) "$cut"
"$cli" curves "$cut:1:1" > /dev/null || fail "an intact lobe of a cut file does not read"
"$cli" lobes "$cut" > /dev/null || fail "a cut file does not list"
set +e
"$cli" curves "$cut:1:-4" > /dev/null 2> "$root/err"
status=$?
set -e
[ $status -eq 2 ] || fail "the cut lobe gave exit $status"
grep -q "^error -1" "$root/err" || fail "the cut lobe gave: $(cat "$root/err")"
echo ok
