#!/usr/bin/env bash
# The teacher's report of a sample class, made by the real programme from real history files for
# a period, in a time zone whose evenings cross midnight in UTC terms: parsed by an HTML5 parser,
# every figure of its summary and tables worked out again from the histories, and opened in a
# real browser (headless Chromium) on a phone and a desktop, printed on A4 and Letter, checked by
# axe-core and its pictures' words measured on the pixels drawn.
set -euo pipefail
tavrin=$1
sample_class=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check=(/usr/bin/python3 "$here/report_checks.py")

# Sydney's summer time, written out so no time zone data is needed.
export TZ=AEST-10AEDT,M10.1.0,M4.1.0/3
"$sample_class" "$work" >"$work/histories"
mapfile -t histories <"$work/histories"
[ "${#histories[@]}" -eq 4 ] || { echo "FAIL: the sample class has ${#histories[@]} histories"; exit 1; }
"$tavrin" --report "$work/class.html" --since 2026-01-06 --until 2026-02-13 "${histories[@]}"
"${check[@]}" html "$work/class.html" "${#histories[@]}"
"${check[@]}" figures "$work/class.html" 2026-01-06 2026-02-13 "${histories[@]}"

# axe-core takes a while on a page this long: it checks the page on a phone only (the layout at
# both widths is checked apart).
gzip -dc "$here/vendor/axe-core/axe.min.js.gz" >"$work/axe.min.js"
/usr/bin/python3 "$here/report_browser.py" check "$work/axe.min.js" "$work" \
  "$work/class.html=layout,axe-phone,print,contrast"
echo PASS
