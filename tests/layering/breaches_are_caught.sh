#!/usr/bin/env bash
# The include check itself: a small tree with one breach of each rule must fail with each one
# named, and the same tree mended must pass.
set -euo pipefail
check="$(dirname "$0")/check_includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{platform/ui,core,screens,lessons,shell} "$tree/tools"
printf '#include "platform/ui/form.h"\n#include "shell/main_window.h"\n' > "$tree/src/platform/platform.h"
printf '#pragma once\n' > "$tree/src/platform/ui/form.h"
printf '#include "core/tutor.h"\n#include "shell/main_menu.h"\n' > "$tree/src/lessons/runs.cpp"
printf '#include "screens/layout.h"\n' > "$tree/src/core/tutor.h"
printf '#include "core/tutor.h"\n  #  include "lessons/runs.h"\n' > "$tree/src/screens/layout.h"
printf '#include "lessons/runs.h"\n#include <vector>\n' > "$tree/src/shell/main_menu.h"
printf '#include "shell/main_menu.h"\n' > "$tree/tools/script_runner.cpp"

out=$("$check" "$tree" || true)
expect() {
  grep -qF "$1" <<<"$out" || { echo "not reported: $1"; echo "$out"; exit 1; }
}
expect "src/platform/platform.h: includes shell/main_window.h; platform/ includes only platform/"
expect "src/lessons/runs.cpp: includes shell/main_menu.h; a feature never includes shell/"
expect "src/screens/layout.h: includes lessons/runs.h, a layer above screens/"
expect "core/ and screens/ include each other"
if "$check" "$tree" >/dev/null; then echo "breaches passed the check"; exit 1; fi

sed -i '/shell/d' "$tree/src/platform/platform.h" "$tree/src/lessons/runs.cpp"
sed -i '/screens/d' "$tree/src/core/tutor.h"
sed -i '/lessons/d' "$tree/src/screens/layout.h"
"$check" "$tree" || { echo "the mended tree failed the check"; exit 1; }
