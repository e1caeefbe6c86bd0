#!/usr/bin/env bash
# End-to-end: a whole measuring session on the simulated stand with each front end, measuring the
# sample camshaft's lobes on the sample setup, and the runs that are refused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export RIDGELINE_DATA="$root"
"$cli" make-samples >/dev/null
setup="$root/SAMPLE.CDF"
profile="$root/LBF/SAMPLE.LBF"

# Compares a run's lines with the profile file: every lobe of the inline four comes back, all
# shifted by the same stand adjustment (the intake and exhaust of cylinder 1 are referred to each
# other on a test stand: -(53 + -57) / 2 = 2 degrees), within `tol` degrees.
check_run() {
  local out="$1" lines="$2" tol="$3"
  python3 - "$lines" "$("$cli" info "$profile")" "$("$cli" info "$out")" "$tol" <<'PY'
import json, sys
lines = [l.split("\t") for l in sys.argv[1].splitlines()]
profile = {e["lobe"]: e for e in json.loads(sys.argv[2])["entries"]}
out = json.loads(sys.argv[3])
tol = float(sys.argv[4])
assert [l[0] for l in lines] == ["1:%d" % s for s in range(1, 12)], lines
assert [l[1] for l in lines][:3] == ["JRNL", "I1", "E1"], lines
assert out["finished"] is True and out["count"] == 8, out["count"]
shift = -(profile[1]["measured_cl"] + profile[-1]["measured_cl"]) / 2
for e in out["entries"]:
    want = profile[e["lobe"]]["measured_cl"] + shift
    assert abs(e["measured_cl"] - want) <= tol, (e["lobe"], e["measured_cl"], want)
    assert e["lash"] == profile[e["lobe"]]["lash"]
for l in lines:
    if l[1] not in ("JRNL", "KEY"):
        want = profile[int(l[2])]["measured_cl"] + shift
        assert abs(float(l[3]) - want) <= tol, l
PY
}

# Counter card (0.025 degree a count). Centerlines come back within a hundredth of a degree on
# every front end.
lines="$("$cli" measure --simulate --setup "$setup" --profile "$profile" --out "$root/CARD.LBF")"
check_run "$root/CARD.LBF" "$lines" 0.01 || fail "card run: $lines"

# The measured lift follows the profile: only the profile's own base-circle ripple (0.0005 inch)
# moves the zero.
python3 - "$("$cli" curves "$profile:1:1")" "$("$cli" curves "$root/CARD.LBF:1:1")" <<'PY' || fail "lift of I1"
import sys
def raw(text):
    rows = text.splitlines()[1:]
    return [float(r.split(",")[1]) for r in rows]
a, b = raw(sys.argv[1]), raw(sys.argv[2])
assert len(a) == len(b) == 361
worst = max(abs(x - y) for x, y in zip(a, b))
assert worst < 0.002, worst
PY

# Serial board and USB box (0.1 degree a count).
for front in serial usb; do
  lines="$("$cli" measure --simulate --front "$front" --setup "$setup" --profile "$profile" --out "$root/$front.LBF")"
  check_run "$root/$front.LBF" "$lines" 0.01 || fail "$front run: $lines"
done

# Noise, missed samples and a shaft that runs out still measure.
lines="$("$cli" measure --simulate --noise 0.0002 --gaps 3 --runout 0.001 --setup "$setup" --profile "$profile" \
  --out "$root/ROUGH.LBF")"
check_run "$root/ROUGH.LBF" "$lines" 0.1 || fail "rough run: $lines"
journal_runout="$(printf '%s\n' "$lines" | awk -F'\t' '$2 == "JRNL" { print $5; exit }')"
python3 -c "import sys; assert abs(float(sys.argv[1]) - 0.002) <= 0.0005, sys.argv[1]" "$journal_runout" \
  || fail "journal runout $journal_runout"

# The board and the box refuse a shaft turning the wrong way; the card measures either way.
for front in serial usb; do
  set +e
  err="$("$cli" measure --simulate --front "$front" --reverse --setup "$setup" --profile "$profile" \
    --out "$root/REV.LBF" 2>&1 >/dev/null)"
  rc=$?
  set -e
  [ "$rc" = 2 ] || fail "$front --reverse exit $rc"
  case "$err" in "Rotating wrong direction!  Test aborted!"*) ;; *) fail "$front --reverse said: $err" ;; esac
done
lines="$("$cli" measure --simulate --reverse --setup "$setup" --profile "$profile" --out "$root/CARDREV.LBF")"
check_run "$root/CARDREV.LBF" "$lines" 0.01 || fail "card reverse run: $lines"

# A lobe data file that cannot be written (its folder is gone) ends the run with the reason; no
# slot counts as stored.
set +e
err="$("$cli" measure --simulate --setup "$setup" --profile "$profile" --out "$root/GONE/OUT.LBF" 2>&1 >/dev/null)"
rc=$?
set -e
[ "$rc" = 2 ] || fail "unwritable lobe data file exit $rc"
case "$err" in "An error occurred while writing to file"$'\r'"$root/GONE/OUT.LBF"$'\r'*) ;;
  *) fail "unwritable lobe data file said: $err" ;; esac

# Usage and file errors.
set +e
"$cli" measure --setup "$setup" --profile "$profile" --out "$root/X.LBF" 2>/dev/null; rc=$?
[ "$rc" = 1 ] || fail "without --simulate exit $rc"
"$cli" measure --simulate --front board --setup "$setup" --profile "$profile" --out "$root/X.LBF" 2>/dev/null; rc=$?
[ "$rc" = 1 ] || fail "unknown front exit $rc"
err="$("$cli" measure --simulate --setup "$setup" --profile "$root/NONE.LBF" --out "$root/X.LBF" 2>&1)"; rc=$?
[ "$rc" = 2 ] || fail "missing profile exit $rc"
case "$err" in "error "*) ;; *) fail "missing profile said: $err" ;; esac
set -e
echo ok
