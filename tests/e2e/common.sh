# The opening every end-to-end script sources after `set -euo pipefail`: the command-line tool under
# test ($cli, the script's first argument), a scratch folder ($root) removed when the script ends,
# and fail MESSAGE, which stops the script with a non-zero exit.
cli="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
