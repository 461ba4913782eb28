#!/usr/bin/env bash
# Configures the project with Dear ImGui's backend sources, then its backend headers, pointed at
# an empty folder: configuring must stop and name the missing files and the package that has them.
#   imgui_check_test.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d /tmp/hunt-imgui.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/empty"
check() { # CACHE_VARIABLE MISSING_FILE
  set +e
  cmake -S "$src" -B "$tmp/build-$1" -DHUNT_BENCH=OFF "-D$1=$tmp/empty" >"$tmp/log" 2>&1
  local rc=$?
  set -e
  [ $rc -ne 0 ] || fail "configuring with $1 at an empty folder succeeded"
  for text in "$2" libimgui-dev "-D$1=DIR"; do
    grep -qF -- "$text" "$tmp/log" || { cat "$tmp/log"; fail "the message for $1 lacks '$text'"; }
  done
  echo "$1 at an empty folder: stops, naming $2 and libimgui-dev"
}
check HUNT_IMGUI_BACKENDS "$tmp/empty/imgui_impl_sdl.cpp"
check HUNT_IMGUI_BACKEND_INCLUDE imgui_impl_opengl3.h
