#!/usr/bin/env bash
# End-to-end: the results database through the command line. The sample camshaft is recorded
# against its own first lobes; the figures listed equal what `inspect` prints, an amendment keeps
# the first version, the DFQ export carries every value, and a server that cannot be reached
# leaves the result in the local file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export RIDGELINE_DATA="$root/data"
unset RIDGELINE_RESULTS_DB
mkdir -p "$RIDGELINE_DATA"
"$cli" make-samples "$root" >/dev/null
cam="$root/LBF/SAMPLE.LBF"
masters=(--master "$cam:1:1" --exhaust-master "$cam:1:-1")

"$cli" results record "$cam" "${masters[@]}" --part-id "SN 0001" --batch B1 --operator "Ann Ek" \
    --station stand-1 --gauge G7 > "$root/rec.json" || fail "record exited $?"
[ -f "$RIDGELINE_DATA/Results.sqlite" ] || fail "no Results.sqlite in the data root"
set +e
"$cli" inspect "${masters[@]}" "$cam" > "$root/inspect.json"
set -e
"$cli" results list --part-id "SN 0001" > "$root/list.json" || fail "list exited $?"
python3 - "$root/rec.json" "$root/list.json" "$root/inspect.json" <<'PY'
import json, sys
rec, lst, ins = (json.load(open(p)) for p in sys.argv[1:])
assert rec["ids"] == [1] and rec["queued"] is False and rec["lobes"] == 8, rec
(r,) = lst["results"]
assert (r["id"], r["version"], r["station"], r["operator"], r["part_id"], r["batch"], r["gauge"]) == \
    (1, 1, "stand-1", "Ann Ek", "SN 0001", "B1", "G7"), r
assert len(r["time"]) == 20 and r["time"].endswith("Z"), r["time"]
by = {l["id"]: l for l in ins["lobes"]}
assert sorted(l["id"] for l in r["lobes"]) == sorted(by)
for l in r["lobes"]:
    i = by[l["id"]]
    assert l["verdict"] == i["verdict"] and l["failed"] == i["failed"], (l, i)
    for ours, theirs in (("phase_error", "phase_error"), ("lift_error_max", "lift_error_max"),
                         ("lift_error_min", "lift_error_min"), ("velocity_error", "velocity_error_max"),
                         ("runout", "runout")):
        assert l[ours] == i[theirs], (l["id"], ours, l[ours], i[theirs])
    assert l["max_lift"] > 0.2 and l["duration1"] > 180 and l["lsa"] is not None, l
PY

# An amendment: a new version pointing at the first, both in the history and the audit.
"$cli" results amend 1 --reason "serial misread" --part-id "SN 0002" > "$root/amend.json"
"$cli" results history 2 > "$root/history.json"
"$cli" results list > "$root/list2.json"
python3 - "$root/amend.json" "$root/history.json" "$root/list2.json" <<'PY'
import json, sys
a, h, l = (json.load(open(p)) for p in sys.argv[1:])
assert a == {"id": 2, "previous_id": 1}, a
assert [(v["id"], v["version"], v["part_id"]) for v in h["versions"]] == [(1, 1, "SN 0001"), (2, 2, "SN 0002")]
assert h["versions"][1]["reason"] == "serial misread" and h["versions"][1]["previous_id"] == 1
assert [(e["action"], e["result_id"], e["previous_id"]) for e in h["audit"]] == [("record", 1, None), ("amend", 2, 1)]
assert [r["id"] for r in l["results"]] == [2], "only the newest version is listed"
PY
set +e
"$cli" results amend 1 --reason again --batch X 2> "$root/err.txt"; rc=$?
set -e
[ "$rc" -eq 2 ] && grep -q "newer version 2" "$root/err.txt" || fail "an old version was amended ($rc)"

# DFQ: read by a reader written here; every value and time as listed.
"$cli" results export --dfq "$root/out.dfq" --part-id "SN 0002" >/dev/null
"$cli" results export --csv "$root/out.csv" >/dev/null
python3 - "$root/out.dfq" "$root/list2.json" "$root/out.csv" <<'PY'
import json, sys
raw = open(sys.argv[1], "rb").read()
assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), "CR LF lines"
fields = {}
values = {}
for line in raw.decode("latin-1").split("\r\n")[:-1]:
    key, value = line.split(" ", 1)
    k, _, i = key.partition("/")
    if k == "K0001":
        values.setdefault(int(i), []).append({})
    if k.startswith("K0") and k != "K0100":
        values[int(i)][-1][k] = value
    else:
        fields[(k, int(i or 0))] = value
(r,) = json.load(open(sys.argv[2]))["results"]
n = int(fields[("K0100", 0)])
names = {fields[("K2002", c)]: c for c in range(1, n + 1)}
assert fields[("K1001", 0)] == r["setup"] and fields[("K1002", 0)] == "camshaft"
t = r["time"]
stamp = f"{t[8:10]}.{t[5:7]}.{t[0:4]}/{t[11:19]}"
for lobe in r["lobes"]:
    for key, caption in (("max_lift", "max lift"), ("phase_error", "phase error"), ("runout", "runout")):
        c = names[lobe["id"] + " " + caption]
        (v,) = values[c]
        tolerance = 6e-5 if key == "phase_error" else 6e-7  # 4 decimals for degrees, 6 for inches
        assert abs(float(v["K0001"]) - lobe[key]) < tolerance, (lobe["id"], key, v["K0001"], lobe[key])
        assert v["K0004"] == stamp and v["K0014"] == "SN 0002" and v["K0008"] == "Ann Ek" and v["K0010"] == "stand-1"
        assert v["K0006"] == "B1" and v["K0012"] == "G7"
c = names["I2 phase error"]
assert float(fields[("K2110", c)]) == -0.5 and float(fields[("K2111", c)]) == 0.5 and float(fields[("K2101", c)]) == 0
head = open(sys.argv[3]).readline().strip().split(",")
assert head[:4] == ["id", "version", "time", "station"] and "max_lift_in" in head and "duration1_crank_deg" in head, head
PY

# Two processes recording at once into the same file: all present, none twice.
for w in a b; do
    ( for i in $(seq 1 15); do
        "$cli" results record "$cam:1:1" --part-id "$w$i" --batch conc >/dev/null || exit 1
      done ) &
done
wait
"$cli" results list --batch conc > "$root/conc.json"
python3 -c "
import json,sys
parts = [r['part_id'] for r in json.load(open('$root/conc.json'))['results']]
assert len(parts) == 30 and len(set(parts)) == 30, parts
"

# A password on the command line is refused, and not echoed.
set +e
"$cli" results list --db "postgresql://qa:Hunter2@127.0.0.1:1/r" 2> "$root/err.txt"; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "a password in --db was taken ($rc)"
grep -q "pgpass" "$root/err.txt" && ! grep -q Hunter2 "$root/err.txt" || fail "$(cat "$root/err.txt")"

# A server that cannot be reached: the result is kept locally and the message says where.
RIDGELINE_RESULTS_DB="postgresql://qa@127.0.0.1:1/results" \
    "$cli" results record "$cam:1:1" --part-id queued-1 > "$root/q.json" 2> "$root/err.txt" || fail "queued record exited $?"
grep -q "cannot be reached" "$root/err.txt" && grep -q "$RIDGELINE_DATA/Results.sqlite" "$root/err.txt" \
    || fail "the message does not say where: $(cat "$root/err.txt")"
python3 -c "import json; d = json.load(open('$root/q.json')); assert d['queued'] is True, d"
"$cli" results list --part-id queued-1 --db "sqlite:$RIDGELINE_DATA/Results.sqlite" | grep -q '"queued-1"' \
    || fail "the queued result is not in the local file"

# A database of a newer schema is refused with both versions.
python3 - "$root/newer.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE schema_version (version INTEGER NOT NULL PRIMARY KEY, applied_at TEXT NOT NULL)")
db.execute("INSERT INTO schema_version VALUES (99, 'later')")
db.commit()
PY
set +e
"$cli" results list --db "$root/newer.sqlite" 2> "$root/err.txt"; rc=$?
set -e
[ "$rc" -eq 2 ] && grep -q "schema version 99" "$root/err.txt" || fail "a newer schema was not refused ($rc): $(cat "$root/err.txt")"

# Usage errors.
for args in "results" "results frobnicate" "results amend 1" "results history x" "results export" \
            "results list --since yesterday"; do
    set +e
    # shellcheck disable=SC2086
    "$cli" $args >/dev/null 2>&1; rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "'$args' exited $rc, not 1"
done
echo "results e2e ok"
