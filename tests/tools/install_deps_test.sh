#!/usr/bin/env bash
# Tests tools/install-deps on stand-ins for dpkg-query, id, apt-get and sudo: what it runs as
# root, with sudo, and with neither, and that it installs only what is missing.
#   install_deps_test.sh PROJECT_ROOT
set -uo pipefail
script=$1/tools/install-deps
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A bin folder holding the real tools the script uses and stand-ins for the package tools.
# $1 is the user id that `id -u` reports, $2 "sudo" to offer sudo. dpkg-query reports installed
# every package except those in $MISSING; apt-get and sudo log their arguments to $scratch/log.
make_bin() {
  local bin=$scratch/bin-$1-$2
  mkdir -p "$bin"
  for tool in awk grep uniq tr cat; do ln -sf "$(command -v $tool)" "$bin/$tool"; done
  printf '#!/bin/bash\ncase " $MISSING " in *" $3 "*) exit 1;; esac; printf "install ok installed"\n' \
    >"$bin/dpkg-query"
  printf '#!/bin/bash\necho %s\n' "$1" >"$bin/id"
  printf '#!/bin/bash\necho "apt-get $* [${DEBIAN_FRONTEND-}]" >>"%s/log"\n' "$scratch" \
    >"$bin/apt-get"
  if [ "$2" = sudo ]; then
    printf '#!/bin/bash\necho -n "sudo " >>"%s/log"\nexec /usr/bin/env -i PATH=%s "$@"  # sudo resets the environment\n' \
      "$scratch" "$bin" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  echo "$bin"
}

# check NAME UID SUDO MISSING EXPECTED_STATUS EXPECTED_LOG EXPECTED_STDERR GROUP...
check() {
  local name=$1 uid=$2 sudo=$3 missing=$4 want_status=$5 want_log=$6 want_err=$7
  shift 7
  local bin
  bin=$(make_bin "$uid" "$sudo")
  : >"$scratch/log"
  MISSING=$missing PATH=$bin /bin/bash "$script" "$@" >/dev/null 2>"$scratch/err"
  local status=$?
  local log err
  log=$(cat "$scratch/log")
  err=$(cat "$scratch/err")
  if [ "$status" != "$want_status" ] || [ "$log" != "$want_log" ] || [ "$err" != "$want_err" ]; then
    echo "FAIL $name: status $status, want $want_status"
    echo "  log:    '$log'"
    echo "  want:   '$want_log'"
    echo "  stderr: '$err'"
    echo "  want:   '$want_err'"
    failures=$((failures + 1))
  fi
}

install='install -y --no-install-recommends libgtest-dev faketime'
check "root installs only what is missing, after an update" 0 no "libgtest-dev faketime" 0 \
  "apt-get update [noninteractive]
apt-get $install [noninteractive]" "" test
check "a user with sudo installs through it" 1000 sudo "libgtest-dev faketime" 0 \
  "sudo apt-get update []
sudo apt-get $install [noninteractive]" "" test
check "a user without sudo gets the one command to run, and nothing runs" 1000 no \
  "libgtest-dev faketime" 1 "" \
  "tools/install-deps: missing packages; as root run: apt-get $install" test
check "nothing missing runs nothing" 1000 no "" 0 "" "" test sanitize bench
check "a group pulls in the groups it names" 0 no "cmake libbenchmark-dev" 0 \
  "apt-get update [noninteractive]
apt-get install -y --no-install-recommends cmake libbenchmark-dev [noninteractive]" "" bench
check "an unknown group is a usage error" 0 no "cmake" 2 "" "tools/install-deps: no group 'tset'" \
  test tset

[ $failures -eq 0 ] && echo "install-deps: all cases pass"
exit $((failures > 0))
