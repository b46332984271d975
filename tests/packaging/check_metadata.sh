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
# No display: one clear line and status 1.
status=0
message=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$tavrin" 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: no display exits $status, not 1"; exit 1; }
echo "$message" | grep -q '^tavrin: cannot open a display: ' || { echo "FAIL: $message"; exit 1; }
echo PASS
