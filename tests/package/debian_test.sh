#!/usr/bin/env bash
# The Debian source package: a clean export of the tree becomes a .dsc (dpkg-source) and the
# binary package (dpkg-buildpackage -us -uc -b, with Debian's build flags), and both are checked
# as a distribution would: lintian with pedantic tags, hardening of the executable (PIE, bindnow,
# stack protector, fortify), the games layout (/usr/games, /usr/share/games/hunt), the
# dependencies, AppStream with the screenshots taken during the build, and the unpacked game
# playing a hunt from its own place.
#   debian_test.sh SOURCE_DIR VERSION APP_ID
set -euo pipefail
src=$(realpath "$1") version=$2 app=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-source dh lintian readelf appstreamcli xvfb-run; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done
tmp=$(mktemp -d /tmp/hunt-debian.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# What a clean checkout holds: the tracked files and new ones not ignored, nothing built.
mkdir "$tmp/hunt"
(cd "$src" && git ls-files -co --exclude-standard -z | tar --null -cf - -T -) |
  tar -xf - -C "$tmp/hunt"
[ -f "$tmp/hunt/debian/control" ] || fail "the export holds no debian/control"

(cd "$tmp" && dpkg-source -b hunt >"$tmp/source.log" 2>&1) || { cat "$tmp/source.log"; fail "dpkg-source -b"; }
dsc=$tmp/hunt_${version}.dsc
[ -f "$dsc" ] || fail "no $(basename "$dsc"): $(ls "$tmp")"

# The tests of the tree run in the project's own test run; here the package is built once.
# The export's folder is new each time: ccache takes paths below it as relative (Debian's flags
# map it to "." in the objects), so a run after an earlier one compiles only what changed.
launcher=()
command -v ccache >/dev/null && launcher=(CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
                                          CCACHE_BASEDIR="$tmp/hunt")
(cd "$tmp/hunt" && env "${launcher[@]}" DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
   dpkg-buildpackage -us -uc -b >"$tmp/build.log" 2>&1) || { tail -60 "$tmp/build.log"; fail "dpkg-buildpackage"; }
arch=$(dpkg --print-architecture)
deb=$tmp/hunt_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb")"
# Debian's flags reached the compiler.
grep -q -- '-fstack-protector-strong' "$tmp/build.log" || fail "the build did not use Debian's CXXFLAGS"

# lintian, pedantic tags included, on the source and the binary package.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic --tag-display-limit 0 \
  "$dsc" "$tmp/hunt_${version}_${arch}.changes" >"$tmp/lintian" 2>&1 || {
  cat "$tmp/lintian"; fail "lintian has something to say"; }

root=$tmp/root
dpkg-deb -x "$deb" "$root"
exe=$root/usr/games/hunt
[ -x "$exe" ] || fail "no /usr/games/hunt"
[ -f "$root/usr/share/games/hunt/scenes/scenes.json" ] || fail "no data in /usr/share/games/hunt"
[ ! -e "$root/usr/share/hunt" ] || fail "data also in /usr/share/hunt"
# (Read into variables first: grep -q leaving a pipe early would fail it under pipefail.)
header=$(readelf -h "$exe") dynamic=$(readelf -d "$exe") symbols=$(nm -D "$exe")
grep -q 'Type: *DYN' <<<"$header" || fail "the executable is not position-independent"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the executable is not linked with bindnow"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -q '_chk@' <<<"$symbols" || fail "no fortified calls"

depends=$(dpkg-deb -f "$deb" Depends)
for need in libgl1 fonts-wqy-microhei libsdl2 libbullet; do
  case ", $depends" in *", $need"*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"

doc=$root/usr/share/doc/hunt
for f in copyright changelog.gz README.md.gz; do [ -f "$doc/$f" ] || fail "no $doc/$f"; done
grep -q '^License: Expat' "$doc/copyright" || fail "the copyright file names no Expat licence"
meta=$root/usr/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net --pedantic "$meta" >"$tmp/as" 2>&1 || { cat "$tmp/as"; fail "AppStream"; }
for tag in '<project_license>MIT</project_license>' '<developer' '<url type="homepage">' \
           '<release version="'"$version"'"' 'violence-bloodshed' 'money-advertising' \
           '<control>gamepad</control>'; do
  grep -q -- "$tag" "$meta" || fail "AppStream lacks $tag"
done
# Every listed screenshot was taken during the build: a 1280x720 picture that is not blank.
for shot in $(grep -o 'screenshots/[^/]*/[a-z-]*\.png' "$meta" | sed 's|.*/||'); do
  png=$doc/screenshots/$shot
  [ -f "$png" ] || fail "the listed screenshot $shot was not made"
  [ "$(od --endian=big -An -tu4 -j16 -N8 "$png" | tr -s ' ')" = " 1280 720" ] || fail "$shot is not 1280x720"
  [ "$(stat -c %s "$png")" -gt 20000 ] || fail "$shot looks blank"
done

# The unpacked game finds its data from /usr/games and plays.
mkdir -p "$tmp/home"
(cd "$tmp" && env -i "HOME=$tmp/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$exe" play --headless \
   --autoplay --seconds 20 --save "$tmp/auto.db" >"$tmp/auto" 2>&1) || { cat "$tmp/auto"; fail "headless play"; }
grep -q "hunt: score" "$tmp/auto" || { cat "$tmp/auto"; fail "no hunt panel"; }
echo "ok: $(basename "$dsc") and $(basename "$deb"); lintian pedantic clean; Depends: $depends"
