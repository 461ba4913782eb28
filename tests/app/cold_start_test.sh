#!/usr/bin/env bash
# A first run on an empty cache: the menu and a hunt of every animal in its scene, at the first
# and the last level, and the menu again, find every navigation mesh and sound they need among
# what was baked with the build, so nothing is made (and written to the cache) meanwhile.
#   cold_start_test.sh HUNT
set -euo pipefail
hunt=$1
tmp=$(mktemp -d /tmp/hunt-cold.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
{
  echo "load Menu"
  echo "step 3"
  for pair in Jungle:Zebra Jungle:Boar Desert:Bear Desert:Stag Desert:Tiranosaurus \
              Desert:Triceratops Desert:Velociraptor Desert:Apatosaurus; do
    for level in 1 10; do
      echo "set key Animal text ${pair#*:}"
      echo "set LevelSelection.Levelno $level"
      echo "load ${pair%:*}"
      echo "step 3"
    done
  done
  echo "load Menu"
  echo "step 3"
} >"$tmp/cold.hunt"
XDG_CACHE_HOME=$tmp/cache "$hunt" run --host none --save "$tmp/save.db" --script "$tmp/cold.hunt" \
  >"$tmp/out" 2>&1 || { cat "$tmp/out"; echo "FAIL: the run failed" >&2; exit 1; }
made=$(find "$tmp/cache" -type f 2>/dev/null || true)
if [ -n "$made" ]; then
  echo "FAIL: made on a cold start instead of read from the baked data:" >&2
  echo "$made" >&2
  exit 1
fi
echo "nothing made on a cold start"
