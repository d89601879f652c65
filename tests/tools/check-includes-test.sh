#!/usr/bin/env bash
# The include check on a copy of the tree's sources: the tree as it stands passes, an include
# that points up a layer fails with its file and line, and so does an exception that no longer
# matches any include.
#
#   tests/tools/check-includes-test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for folder in app ads capture characters desktop engine gameplay houseads interface render scenes screens services \
              synth web; do
  mkdir -p "$work/$folder"
  find "$source_dir/$folder" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' \) -exec cp {} "$work/$folder/" \;
done
check="$source_dir/tools/check-includes.sh"

fail() {
  echo "check-includes-test: $1" >&2
  [ -n "${2:-}" ] && printf '%s\n' "$2" >&2
  exit 1
}

out="$("$check" "$work" 2>&1)" || fail "the tree as it stands does not pass" "$out"

cp "$work/engine/Ref.h" "$work/Ref.h.kept"
echo '#include "screens/ViewManager.h"' >>"$work/engine/Ref.h"
if out="$("$check" "$work" 2>&1)"; then
  fail "an engine header including a screen passed"
fi
grep -q '^engine/Ref\.h:[0-9]*: includes screens/ViewManager\.h' <<<"$out" || fail "the upward include is not named" "$out"
cp "$work/Ref.h.kept" "$work/engine/Ref.h"

sed -i '/#include "gameplay\/GameTrace.h"/d' "$work/houseads/AdTrace.h"
if out="$("$check" "$work" 2>&1)"; then
  fail "an exception that matches nothing passed"
fi
grep -q 'houseads/AdTrace.h -> gameplay/GameTrace.h" matches no include' <<<"$out" || fail "the stale exception is not named" "$out"
