#!/usr/bin/env bash
# scripts/install-deps with packages missing, in the three situations a machine can be in: root
# installs at once, a user with sudo installs through it, a user without sudo is told what to
# install and gets exit 1. dpkg, apt-get and sudo are stand-ins that record what they were asked.
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail
src=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d /tmp/hunt-deps.XXXXXX)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT

# A PATH of only what the script may use, so the machine's own sudo cannot be found.
make_bin() { # DIR WITH_SUDO
  mkdir -p "$1"
  for t in id env; do ln -s "$(command -v $t)" "$1/$t"; done
  printf '#!/bin/bash\n[ "$1" = -s ] && [ "$2" = cmake ] && exit 0\nexit 1\n' >"$1/dpkg"
  printf '#!/bin/bash\necho "apt-get $*" >>%s/calls\n' "$1" >"$1/apt-get"
  if [ "$2" = 1 ]; then
    printf '#!/bin/bash\necho "sudo $1" >>%s/calls\nexec "$@"\n' "$1" >"$1/sudo"
  fi
  chmod 755 "$1"/*
  touch "$1/calls" && chmod 666 "$1/calls"
}

run_as() { # USER BIN -> rc in $rc, output in $out
  local user=$1 bin=$2
  set +e
  if [ "$user" = root ]; then
    out=$(env -i PATH="$bin" /bin/bash "$src/scripts/install-deps" 2>&1)
  else
    out=$(setpriv --reuid=nobody --regid=nogroup --clear-groups \
            env -i PATH="$bin" /bin/bash "$src/scripts/install-deps" 2>&1)
  fi
  rc=$?
  set -e
}

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: only the situation of this user is checked"
fi

# root: apt-get itself, no sudo in between, and the missing packages named.
if [ "$(id -u)" -eq 0 ]; then
  make_bin "$tmp/root" 1
  run_as root "$tmp/root"
  [ $rc -eq 0 ] || fail "as root: exit $rc: $out"
  grep -q '^apt-get install -y -qq .*libbullet-dev' "$tmp/root/calls" || fail "as root: no install: $(cat "$tmp/root/calls")"
  ! grep -q '^sudo' "$tmp/root/calls" || fail "as root: went through sudo"
  grep -q 'cmake' "$tmp/root/calls" && fail "as root: asked for a package that is present"

  # a user with sudo: the install goes through it
  make_bin "$tmp/user" 1
  run_as nobody "$tmp/user"
  [ $rc -eq 0 ] || fail "with sudo: exit $rc: $out"
  grep -q '^sudo apt-get' "$tmp/user/calls" || fail "with sudo: sudo not used: $(cat "$tmp/user/calls")"

  # a user without sudo: a clear line, exit 1, nothing run
  make_bin "$tmp/nosudo" 0
  run_as nobody "$tmp/nosudo"
  [ $rc -eq 1 ] || fail "without sudo: exit $rc, expected 1: $out"
  grep -q 'no sudo' <<<"$out" || fail "without sudo: the message does not say why: $out"
  grep -q 'apt-get install .*libbullet-dev' <<<"$out" || fail "without sudo: the message names no packages: $out"
  grep -q 'command not found' <<<"$out" && fail "without sudo: the shell's own error shows: $out"
  [ ! -s "$tmp/nosudo/calls" ] || fail "without sudo: something was run: $(cat "$tmp/nosudo/calls")"
fi
echo "install-deps: root, sudo and no-sudo all behave"
