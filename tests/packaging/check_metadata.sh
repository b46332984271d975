#!/usr/bin/env bash
# The desktop metadata validates, and the command line answers as documented.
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
echo PASS
