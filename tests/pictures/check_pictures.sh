#!/usr/bin/env bash
# The pictures of the screens in docs/ are what the program draws now: sq_draw_pictures draws
# them again into a temporary folder, and each must equal its committed file byte for byte, with
# no picture missing on either side.
set -euo pipefail
SQ_DRAW_PICTURES=${SQ_DRAW_PICTURES:?the picture drawer to run}
docs=$(cd "$(dirname "$0")/../../docs" && pwd)
work=$(mktemp -d /tmp/sq-pictures.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$SQ_DRAW_PICTURES" "$work"
stale=()
for drawn in "$work"/*.svg; do
  name=$(basename "$drawn")
  cmp -s "$drawn" "$docs/$name" || stale+=("docs/$name")
done
for kept in "$docs"/*.svg; do
  [ -e "$work/$(basename "$kept")" ] || stale+=("docs/$(basename "$kept") (no longer drawn)")
done
if ((${#stale[@]})); then
  echo "These pictures no longer match what the program draws: ${stale[*]}" >&2
  echo "Run scripts/make_pictures.sh to draw them again, and look at them before committing." >&2
  exit 1
fi
echo "the pictures in docs/ match the program's screens"
