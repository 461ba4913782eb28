#!/usr/bin/env bash
# Makes the .deb with cpack and checks it as a player's system would see it: its name, control
# fields (the library dependencies that dpkg-shlibdeps found), its file list against the install
# layout and the scene folder, lintian without errors, apt resolving it, the desktop entry and
# AppStream metadata valid, the unpacked game running, and the desktop entry's command opening
# the game's window under Xvfb.
#   deb_test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID HAS_WINDOW
set -euo pipefail
build=$(realpath "$1") src=$(realpath "$2") version=$3 app=$4 window=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian apt-get desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

tmp=$(mktemp -d /tmp/hunt-deb.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$tmp/out/hunt_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$tmp/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hunt ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
# What the executable links, found by shlibdeps, and the font it reads.
for need in libc6 libstdc++6 libsdl2 libbullet libsqlite3 libcurl libepoxy librecast libstb \
            fonts-wqy-microhei libgl1; do
  case ", $depends" in *", $need"*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done

# The file list: exactly the install layout, with the scene folder as the source tree holds it
# and the baked data as the build made it.
# Each line: d (folder) or f (file) and the path; links or other kinds would show as themselves.
dpkg-deb -c "$deb" | awk '{t = substr($1, 1, 1); if (t == "-") t = "f"; print t, substr($NF, 2)}' |
  sort >"$tmp/listed"
{
  for d in /usr /usr/games /usr/share /usr/share/applications /usr/share/doc /usr/share/doc/hunt \
           /usr/share/hunt /usr/share/icons /usr/share/icons/hicolor /usr/share/man \
           /usr/share/man/man6 /usr/share/metainfo; do echo "d $d/"; done
  for s in 16 24 32 48 64 128 256; do
    echo "d /usr/share/icons/hicolor/${s}x${s}/"
    echo "d /usr/share/icons/hicolor/${s}x${s}/apps/"
    echo "f /usr/share/icons/hicolor/${s}x${s}/apps/$app.png"
  done
  echo "f /usr/games/hunt"
  echo "f /usr/share/applications/$app.desktop"
  echo "f /usr/share/metainfo/$app.metainfo.xml"
  echo "f /usr/share/man/man6/hunt.6.gz"
  echo "f /usr/share/doc/hunt/copyright"
  echo "f /usr/share/doc/hunt/changelog.gz"
  echo "f /usr/share/doc/hunt/README.md"
  (cd "$src" && find scenes -name 'README*' -prune -o -type d -printf 'd /usr/share/hunt/%p/\n' \
     -o -type f -printf 'f /usr/share/hunt/%p\n')
  # What was baked at build time, beside the scenes.
  if [ -d "$build/src/app/baked" ]; then
    (cd "$build/src/app" && find baked -type d -printf 'd /usr/share/hunt/%p/\n' \
       -o -type f -printf 'f /usr/share/hunt/%p\n')
  fi
} | sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/listed" || fail "the package's file list differs (- expected, + packed)"

# lintian: no error (warnings and notes are printed, not fatal).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || {
  cat "$tmp/lintian"; fail "lintian reports errors"; }
echo "--- lintian"; cat "$tmp/lintian"

# apt would install it here: every dependency resolves (a simulation, nothing is installed).
apt-get install -s -q "$deb" >"$tmp/apt" 2>&1 || { cat "$tmp/apt"; fail "apt-get cannot install it"; }
grep -q "^Inst hunt " "$tmp/apt" || { cat "$tmp/apt"; fail "apt-get would not install hunt"; }

root=$tmp/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$tmp/as" 2>&1 || {
  cat "$tmp/as"; fail "AppStream metadata"; }
grep -q "^Icon=$app$" "$root/usr/share/applications/$app.desktop" || fail "the entry's icon"
for s in 16 48 256; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$app.png
  # Width and height are big-endian words at bytes 16 and 20 of a PNG.
  [ "$(od --endian=big -An -tu4 -j16 -N8 "$png" | tr -s ' ')" = " $s $s" ] ||
    fail "$png is not ${s}x${s}"
done
ver=$("$root/usr/games/hunt" --version)
[ "$ver" = "hunt $version" ] || fail "unpacked hunt --version: $ver"
mkdir -p "$tmp/home"
home_env=(env -i "HOME=$tmp/home" "PATH=/usr/bin:/bin" "LANG=C.UTF-8")
(cd "$tmp" && "${home_env[@]}" "$root/usr/games/hunt" play --headless --autoplay --seconds 30 \
   --save "$tmp/auto.db" >"$tmp/auto" 2>&1) || { cat "$tmp/auto"; fail "unpacked headless play"; }
grep -q "hunt: score" "$tmp/auto" || { cat "$tmp/auto"; fail "no hunt panel from the unpacked game"; }

# The desktop entry's command line, as a launcher runs it, opens the game's window.
if [ "$window" = 1 ]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || fail "xvfb-run or xdotool"
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app.desktop")
  case "$exec_line" in /usr/games/hunt\ *) ;; *) fail "the entry runs '$exec_line'" ;; esac
  # Unpacked rather than installed: the same command from the unpacked tree.
  exec_line=$root$exec_line
  cat >"$tmp/desktop.sh" <<EOS
cd "$tmp/home"
$exec_line >"$tmp/window.log" 2>&1 &
game=\$!
found=1
for i in \$(seq 1 120); do
  if xdotool search --name hunt >/dev/null 2>&1; then found=0; break; fi
  kill -0 \$game 2>/dev/null || break
  sleep 0.5
done
# Started means still running a moment after its window came up.
[ \$found = 0 ] && { sleep 2; kill -0 \$game 2>/dev/null || found=2; }
kill \$game 2>/dev/null; wait \$game 2>/dev/null
exit \$found
EOS
  "${home_env[@]}" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    bash "$tmp/desktop.sh" || { cat "$tmp/window.log"; fail "'$exec_line' opened no window"; }
  if grep -q "no display" "$tmp/window.log"; then cat "$tmp/window.log"; fail "fell back to headless"; fi
  echo "desktop entry '$exec_line' opened the game's window"
fi
echo "ok: $(basename "$deb"), $(wc -l <"$tmp/listed") entries, Depends: $depends"
