#!/usr/bin/env bash
# check_layers.sh against copies of the map that disagree with the tree: each copy is the map
# with one change, and the check must fail, telling what the change makes wrong. The tree is
# this one, unchanged; only the map differs.
#   check_layers_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Each case: its name, the sed program that makes the copy, and a line the check must tell,
# apart by " ~ ".
cases=(
  "a floor taken from under the results ~ s#^(\| \`sq_results\` \| \`results/\` \|) \`entry/\` \|#\1 \`console/\` \`handicap/\` |# ~ layers: results/ratings_screen.cpp includes entry/screen_header.h, above or beside its layer"
  "the same floor, seen in the links ~ s#^(\| \`sq_results\` \| \`results/\` \|) \`entry/\` \|#\1 \`console/\` \`handicap/\` |# ~ layers: sq_results reaches sq_entry, which the map does not allow"
  "a library left off the map ~ /^\| \`sq_script\` /d ~ layers: script/ builds a library the map does not list"
  "a floor the map does not list ~ s#^(\| \`sq_flow\` \| \`flow/\` \|) \`results/\` \|#\1 \`results/\` \`cellar/\` |# ~ layers: the map has flow/ stand on cellar/, which it does not list"
  "no table at all ~ /^\| library \| folder \| stands on \|/d ~ has no table of libraries (library | folder | stands on | owns)"
)

for case in "${cases[@]}"; do
  name=${case%% ~ *}
  rest=${case#* ~ }
  program=${rest%% ~ *}
  expected=${rest#* ~ }
  copy=$scratch/map.md
  sed -E "$program" "$src/ARCHITECTURE.md" >"$copy"
  cmp -s "$copy" "$src/ARCHITECTURE.md" && fail "$name: the copy is the map unchanged"
  if bash "$here/check_layers.sh" "$src" "$scratch/tree" "$copy" >"$scratch/out" 2>&1; then
    cat "$scratch/out" >&2
    fail "$name: the check passed"
  fi
  grep -qF -- "$expected" "$scratch/out" || {
    cat "$scratch/out" >&2
    fail "$name: the check did not tell: $expected"
  }
done
echo "check_layers.sh failed on each of ${#cases[@]} maps that disagree with the tree"
