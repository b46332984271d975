#!/usr/bin/env bash
# The desktop metadata validates, and the command line and a missing display are answered as
# documented.
set -euo pipefail
source_dir=$1
tavrin=$2
desktop-file-validate "$source_dir/data/tavrin.desktop"
appstreamcli validate --no-net "$source_dir/data/io.github.brennic.Tavrin.metainfo.xml"
"$tavrin" --version | grep -q '^tavrin [0-9]'
"$tavrin" --help | grep -q 'usage: tavrin'
"$tavrin" --help | grep -q -- '--report \[OUT.html\] \[HISTORY...\]'
"$tavrin" --help | grep -q -- '--export-csv OUT.csv \[HISTORY...\]'
# An unknown option is named, followed by the usage, and exits 2.
status=0
message=$("$tavrin" --frobnicate 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: an unknown option exits $status, not 2"; exit 1; }
[ "$(echo "$message" | head -1)" = "tavrin: unknown option '--frobnicate'" ] ||
  { echo "FAIL: $message"; exit 1; }
echo "$message" | grep -q '^usage: tavrin' || { echo "FAIL: no usage after: $message"; exit 1; }
# No display: one clear line and status 1 within a second, never a run in an invisible window.
# Environments as a learner's machine has them: nothing else set.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
no_display() {
  local what=$1 status=0 start took message
  shift
  start=$(date +%s%N)
  # Without a display the tutor ends at once; it used to run unseen until killed, which the
  # timeout catches (status 124). How quickly is for the reader, not a pass mark.
  message=$(timeout 10 env -i PATH=/usr/bin:/bin HOME="$runtime" "$@" "$tavrin" 2>&1) || status=$?
  took=$((($(date +%s%N) - start) / 1000000))
  [ "$status" -eq 1 ] || { echo "FAIL: $what: exits $status, not 1"; exit 1; }
  echo "$message" | grep -q '^tavrin: cannot open a display: ' || { echo "FAIL: $what: $message"; exit 1; }
  echo "$what: $(echo "$message" | grep '^tavrin: ') ($took ms)"
}
no_display "no display at all"
no_display "DISPLAY naming no server" DISPLAY=:9876
no_display "WAYLAND_DISPLAY naming no compositor" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-9
echo PASS
