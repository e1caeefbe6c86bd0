#!/usr/bin/env bash
# End-to-end: the lobe library over the sample data root: index (and re-index reading nothing),
# search by figures and text, similar lobes, bad files and a library of a newer schema.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export RIDGELINE_DATA="$root/data"
"$cli" make-samples "$RIDGELINE_DATA" >/dev/null
db="$root/lib.sqlite"
sample="$RIDGELINE_DATA/LBF/SAMPLE.LBF"

"$cli" library index --db "$db" >"$root/index.json"
python3 - "$root/index.json" "$db" <<'PY' || fail "first index"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["library"] == sys.argv[2], d
assert d["files_read"] >= 2 and d["files_unchanged"] == 0 and d["skipped"] == [], d
assert d["lobes"] == d["lobes_indexed"] and d["lobes"] >= 16, d
PY
"$cli" library index --db "$db" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["files_read"] == 0 and d["files_unchanged"] >= 2 and d["lobes_indexed"] == 0, d' || fail "re-index read files"

# Search: intakes of the inline four by duration, longest first; ranges; text.
"$cli" library search --db "$db" --kind intake --text "inline four" --sort duration_050 --descending >"$root/s.json"
python3 - "$root/s.json" "$sample" <<'PY' || fail "search"
import json, sys
lobes = json.load(open(sys.argv[1]))["lobes"]
assert len(lobes) == 4, lobes
assert all(l["kind"] == "intake" and l["file"] == sys.argv[2] and l["setup"] == "Sample inline four" for l in lobes)
d = [l["duration_050"] for l in lobes]
assert d == sorted(d, reverse=True), d
for key in ("id", "shaft", "lobe", "max_cam_lift", "max_valve_lift", "duration_006", "duration_200",
            "centerline", "lsa", "lash", "rocker_ratio", "measured"):
    assert key in lobes[0], key
assert abs(lobes[0]["lsa"] - 111) < 1, lobes[0]["lsa"]
l = lobes[0]
assert abs(l["max_valve_lift"] - (1.5 * l["max_cam_lift"] - l["lash"])) < 1e-4, l   # rocker ratio 1.5
PY
"$cli" library search --db "$db" --duration-050 0:1 | python3 -c '
import json, sys; assert json.load(sys.stdin)["lobes"] == []' || fail "empty range"
"$cli" library search --db "$db" --lift 0.2: --kind exhaust | python3 -c '
import json, sys
l = json.load(sys.stdin)["lobes"]
assert l and all(x["kind"] == "exhaust" and x["max_cam_lift"] >= 0.2 for x in l), l' || fail "open range"

# Similar: the lobe itself first at distance 0, only intakes; by library id the same list.
"$cli" library similar "$sample:1:1" --db "$db" --top 5 >"$root/sim.json"
python3 - "$root/sim.json" "$sample" <<'PY' || fail "similar"
import json, sys
d = json.load(open(sys.argv[1]))
l = d["lobes"]
assert len(l) == 5, l
assert l[0]["file"] == sys.argv[2] and l[0]["lobe"] == 1 and l[0]["distance"] == 0, l[0]
assert all(x["kind"] == "intake" for x in l), l
assert [x["distance"] for x in l] == sorted(x["distance"] for x in l)
assert d["target"]["id"] == l[0]["id"]
open(sys.argv[1] + ".id", "w").write(str(l[0]["id"]))
PY
"$cli" library similar "$(cat "$root/sim.json.id")" --db "$db" --top 5 | python3 -c '
import json, sys
l = json.load(sys.stdin)["lobes"]
assert l[0]["distance"] == 0 and len(l) == 5' || fail "similar by id"
"$cli" library similar "$sample:1:1" --db "$db" --any-kind --top 100 | python3 -c '
import json, sys
kinds = {x["kind"] for x in json.load(sys.stdin)["lobes"]}
assert kinds == {"intake", "exhaust"}, kinds' || fail "similar of any kind"

# An unreadable file is skipped and named; the rest is indexed. The default library lives in the
# data root.
head -c 5000 /dev/urandom >"$RIDGELINE_DATA/LBF/BROKEN.LBF"
"$cli" library index 2>"$root/err" >"$root/index2.json"
grep -q "BROKEN.LBF" "$root/err" || fail "the broken file is not named"
python3 - "$root/index2.json" "$RIDGELINE_DATA" <<'PY' || fail "index with a broken file"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["library"] == sys.argv[2] + "/Library.sqlite", d["library"]
assert [s["file"].endswith("BROKEN.LBF") for s in d["skipped"]] == [True], d["skipped"]
assert d["lobes"] >= 16, d
PY

# An empty folder gives an empty library.
mkdir "$root/empty"
"$cli" library index "$root/empty" --db "$root/empty.sqlite" | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["lobes"] == 0 and d["skipped"] == [], d' || fail "empty folder"
"$cli" library search --db "$root/empty.sqlite" | python3 -c '
import json, sys; assert json.load(sys.stdin)["lobes"] == []' || fail "search of an empty library"

# A library of a newer schema is refused with both versions; a missing one for search too.
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("PRAGMA user_version = 9"); c.commit()' "$db"
set +e
"$cli" library search --db "$db" 2>"$root/err"; rc1=$?
"$cli" library search --db "$root/none.sqlite" 2>/dev/null; rc2=$?
"$cli" library search --db "$root/empty.sqlite" --duration-050 abc 2>/dev/null; rc3=$?
"$cli" library frobnicate 2>/dev/null; rc4=$?
set -e
[ "$rc1" -eq 2 ] && grep -q "schema version 9" "$root/err" && grep -q "version 1" "$root/err" ||
  fail "newer schema: exit $rc1: $(cat "$root/err")"
[ "$rc2$rc3$rc4" = "211" ] || fail "exit codes $rc2 $rc3 $rc4"
echo "library: ok"
