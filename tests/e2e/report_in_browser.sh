#!/usr/bin/env bash
# The teacher's report of a sample class: made by the real programme from real history files,
# parsed by an HTML5 parser (no parse error, the structure a screen reader needs), and drawn by
# a real browser (headless Chromium) into a picture that is not blank.
set -euo pipefail
tavrin=$1
sample_class=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$sample_class" "$work" >"$work/histories"
mapfile -t histories <"$work/histories"
[ "${#histories[@]}" -eq 3 ] || { echo "FAIL: the sample class has ${#histories[@]} histories"; exit 1; }
"$tavrin" --report "$work/class.html" "${histories[@]}"
/usr/bin/python3 "$here/report_checks.py" html "$work/class.html" "${#histories[@]}"

# Root needs --no-sandbox; the next four keep a closed machine from reaching out. The picture is
# taken once the page is drawn in full, however busy the machine.
chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --user-data-dir="$work/browser" \
  --run-all-compositor-stages-before-draw --virtual-time-budget=10000 \
  --hide-scrollbars --window-size=1280,1600 --screenshot="$work/class.png" \
  "file://$work/class.html" >"$work/browser.log" 2>&1 || { cat "$work/browser.log"; exit 1; }
/usr/bin/python3 "$here/report_checks.py" picture "$work/class.png"
echo PASS
