#!/usr/bin/env bash
# Checks the rooms of the code against their layers, from the #include lines of src/ and tools/:
#   platform < voice < core < screens < lessons, braille, spelling, settings, history
#   < shell, cli < main.cpp, tools/
# Every include points to the including file's own folder or to a lower layer (platform/ thus
# includes only platform/, and no feature includes shell/), and no two folders include each
# other. Usage: check_includes.sh [REPOSITORY]; prints each breach and exits 1 if there is any.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# Sets `layer` to the layer of a folder, or to nothing for a folder outside the layers.
layer_of() {
  case "$1" in
    platform | platform/*) layer=0 ;;
    voice) layer=1 ;;
    core) layer=2 ;;
    screens) layer=3 ;;
    lessons | braille | spelling | settings | history) layer=4 ;;
    shell | cli) layer=5 ;;
    . | tools) layer=6 ;;
    *) layer="" ;;
  esac
}

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

edges=()
while IFS= read -r file; do
  case "$file" in
    src/*/*) from=${file#src/} from=${from%/*} ;;
    src/*) from=. ;;
    *) from=tools ;;
  esac
  layer_of "$from"
  from_layer=$layer
  if [ -z "$from_layer" ]; then
    breach "$file: the folder $from has no layer; give it one in $0"
    continue
  fi
  while IFS= read -r included; do
    case "$included" in */*) ;; *) continue ;; esac
    to=${included%/*}
    [ "$to" = "$from" ] && continue
    layer_of "$to"
    if [ -z "$layer" ]; then
      [ "$from" = tools ] || breach "$file: includes $included, which lies outside the layers"
      continue
    fi
    edges+=("$from $to")
    if [ "$from_layer" = 0 ] && [ "$layer" != 0 ]; then
      breach "$file: includes $included; platform/ includes only platform/"
    elif [ "$from_layer" = 4 ] && [ "$to" = shell ]; then
      breach "$file: includes $included; a feature never includes shell/"
    elif [ "$layer" -gt "$from_layer" ]; then
      breach "$file: includes $included, a layer above $from/"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools -name '*.cpp' -o -name '*.h' | sort)

declare -A edge
for e in "${edges[@]}"; do edge[$e]=1; done
for e in "${!edge[@]}"; do
  a=${e% *} b=${e#* }
  if [ -n "${edge[$b $a]:-}" ] && [[ "$a" < "$b" ]]; then
    breach "$a/ and $b/ include each other"
  fi
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches breaches of the layers (docs/architecture.md)"
  exit 1
fi
echo "layers: every include points down or within its folder"
