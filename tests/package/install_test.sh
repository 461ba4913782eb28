#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays a driver script with the installed binary
# while the source and build trees cannot be reached: hidden under empty mounts in a private
# mount namespace where that is permitted, else every file the game opens is traced and none may
# lie in those trees. Then checks the data lookup of a moved or split install.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION SCRIPT SANITIZED(0|1)
set -euo pipefail
build=$(realpath "$1") src=$(realpath "$2") version=$3 script=$4 sanitized=${5:-0}
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d /tmp/hunt-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
case "$tmp/" in "$src/"* | "$build/"*) fail "the temporary folder $tmp lies in a tree to hide" ;; esac
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$tmp/install.log" || {
  cat "$tmp/install.log"; fail "cmake --install"; }

for f in bin/hunt share/hunt/scenes/scenes.json share/hunt/scenes/Menu.json \
         share/man/man6/hunt.6 share/doc/hunt/copyright; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/hunt" ] || fail "bin/hunt is not executable"
# The game must not know where it was built: no source or build path inside the executable.
# (The sanitizers' own tables name every source file, so there only the hidden run below counts.)
if [ "$sanitized" = 1 ]; then
  echo "sanitizer build: the executable's strings are not checked"
else
  for tree in "$src" "$build"; do
    if grep -qaF "$tree" "$prefix/bin/hunt"; then
      fail "bin/hunt holds the path $tree: $(strings -a "$prefix/bin/hunt" | grep -F "$tree" | head -3)"
    fi
  done
fi

out=$("$prefix/bin/hunt" --version)
[ "$out" = "hunt $version" ] || fail "hunt --version printed '$out', expected 'hunt $version'"

cp "$script" "$tmp/play.hunt"
mkdir -p "$tmp/home"
# A clean environment: nothing points into the trees (no HUNT_DATA_DIR, HOME in the temp dir).
run_env=(env -i "HOME=$tmp/home" "PATH=/usr/bin:/bin" "LANG=C.UTF-8")
[ -n "${ASAN_OPTIONS:-}" ] && run_env+=("ASAN_OPTIONS=$ASAN_OPTIONS")
[ -n "${UBSAN_OPTIONS:-}" ] && run_env+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
play=("$prefix/bin/hunt" run --script "$tmp/play.hunt" --save "$tmp/save.db")

hide=("$src")
case "$build/" in "$src/"*) ;; *) hide+=("$build") ;; esac
mkdir "$tmp/probe"
if unshare -rm mount -t tmpfs none "$tmp/probe" 2>/dev/null; then
  how="hidden under empty mounts"
  # Inside: cover each tree with an empty tmpfs, prove it is empty, leave any folder within it.
  set +e
  TMPDIR_RUN=$tmp unshare -rm bash -c '
    n=$1; shift; dirs=("${@:1:n}"); shift "$n"
    for d in "${dirs[@]}"; do mount -t tmpfs none "$d" || exit 97; done
    for d in "${dirs[@]}"; do [ -z "$(ls -A "$d")" ] || exit 98; done
    cd "$TMPDIR_RUN" || exit 99
    exec "$@"' hunt-hide "${#hide[@]}" "${hide[@]}" "${run_env[@]}" "${play[@]}" \
    >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
  [ $rc -ne 97 ] && [ $rc -ne 98 ] && [ $rc -ne 99 ] || fail "could not hide the trees (code $rc)"
elif command -v strace >/dev/null; then
  how="traced by strace"
  set +e
  (cd "$tmp" && strace -f -qq -e trace=%file -o "$tmp/trace" "${run_env[@]}" "${play[@]}") \
    >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
  for tree in "${hide[@]}"; do
    if grep -F "\"$tree" "$tmp/trace" >"$tmp/touched"; then
      head -5 "$tmp/touched" >&2
      fail "the installed game opened paths in $tree"
    fi
  done
else
  how="run from elsewhere (neither a private mount namespace nor strace here)"
  set +e
  (cd "$tmp" && "${run_env[@]}" "${play[@]}") >"$tmp/out" 2>"$tmp/err"
  rc=$?
  set -e
fi
echo "installed game, trees $how: exit $rc"
if [ "$rc" -ne 0 ]; then
  echo "--- stdout"; cat "$tmp/out"; echo "--- stderr"; cat "$tmp/err"
  fail "the script through the installed binary exited $rc"
fi

# The whole prefix moved elsewhere still finds its data beside itself.
mv "$prefix" "$tmp/moved"
(cd / && "${run_env[@]}" "$tmp/moved/bin/hunt" run --script "$tmp/play.hunt" --save "$tmp/save2.db" \
  >"$tmp/out" 2>"$tmp/err") || { cat "$tmp/err"; fail "a moved install does not run"; }

# Data split from the executable: a clear message, then --data and HUNT_DATA_DIR find it.
mv "$tmp/moved/share/hunt" "$tmp/data"
set +e
"${run_env[@]}" "$tmp/moved/bin/hunt" run --script "$tmp/play.hunt" --save "$tmp/save3.db" \
  >"$tmp/out" 2>"$tmp/err"
rc=$?
set -e
[ $rc -eq 2 ] || fail "without its data the game exited $rc, expected 2"
grep -q "share/hunt/scenes" "$tmp/err" && grep -q -- "--data DIR" "$tmp/err" ||
  fail "the message without data does not say where it looked and what to give: $(cat "$tmp/err")"
"${run_env[@]}" "$tmp/moved/bin/hunt" run --script "$tmp/play.hunt" --save "$tmp/save4.db" \
  --data "$tmp/data" >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err"; fail "--data DIR"; }
"${run_env[@]}" "HUNT_DATA_DIR=$tmp/data" "$tmp/moved/bin/hunt" run --script "$tmp/play.hunt" \
  --save "$tmp/save5.db" >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err"; fail "HUNT_DATA_DIR"; }
echo "ok: installed, played $(grep -c '^expect' "$tmp/play.hunt") expectations, moved, split"
