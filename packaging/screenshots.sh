#!/usr/bin/env bash
# Takes the pictures the AppStream metadata lists: the menu and a hunt in each scene, from the
# game just built, in a 1280x720 Xvfb screen with Mesa's software renderer.
#   screenshots.sh HUNT_EXE OUT_DIR
set -euo pipefail
exe=$1 out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() { # NAME SCRIPT
  printf '%s' "$2" >"$work/$1.hunt"
  HOME=$work XDG_CACHE_HOME=$work/cache SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
    xvfb-run -a -s '-screen 0 1280x720x24 -noreset' \
    "$exe" play --save "$work/save.db" --host recording --script "$work/$1.hunt" \
    --screenshot "$out/$1.png" >"$work/$1.log" 2>&1 || { cat "$work/$1.log" >&2; exit 1; }
}
shoot menu $'load Menu\nwait 1.5\n'
hunt() { # NAME ANIMAL
  shoot "$1" "set key Animal text $2
set key GUN text SHORTGUN
set key G int 1
set LevelSelection.Levelno 1
load $3
wait 1.5
"
}
hunt hunt-jungle Zebra Jungle
hunt hunt-desert Tiranosaurus Desert
