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
status=0
"$tavrin" --colour 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: an unknown word exits $status, not 2"; exit 1; }
# No display: one clear line and status 1.
status=0
message=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$tavrin" 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: no display exits $status, not 1"; exit 1; }
echo "$message" | grep -q '^tavrin: cannot open a display: ' || { echo "FAIL: $message"; exit 1; }
echo PASS
