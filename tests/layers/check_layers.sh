#!/usr/bin/env bash
# Checks the house plan from the tree itself: which folders each folder's sources include, which
# libraries each library links (as CMake's dependency graph lists them, from a fresh configure),
# and that no two units of the tree (a header and its source count as one) include each other,
# directly or round a longer loop. The libraries are those the map of ARCHITECTURE.md draws; the
# terminal library alone links ncursesw, the printer library alone links dl.
#   check_layers.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
problems=0
problem() {
  echo "layers: $*" >&2
  problems=$((problems + 1))
}

# The map: the folders a folder's sources may include from (its own is always allowed; sq/ is
# the version header the build generates). A folder's library links only the libraries of these
# folders, directly or through one another.
declare -A may_include=(
  [numbers]=""
  [text]=""
  [console]="numbers text"
  [terminal]="numbers text console"
  [printer]="numbers text console"
  [script]="numbers text console"
  [handicap]="numbers text console"
  [results]="numbers text console handicap"
  [flow]="numbers text console handicap results"
  [records]="numbers text console handicap"
  [scorecard]="numbers text console handicap records"
  [main]="numbers text console terminal printer script handicap results flow records scorecard sq"
  [vt_screen]=""
)
# The libraries a folder builds, where they are not sq_FOLDER.
declare -A libraries=([main]="sq_command_line stridequillary" [sq]=sq_version)
# The system headers only one folder may include, and that folder.
declare -A header_home=([curses.h]=terminal [ncurses.h]=terminal [term.h]=terminal
  [ncursesw/curses.h]=terminal [ncursesw/term.h]=terminal [dlfcn.h]=printer [cups/cups.h]=printer)

# Checks the includes of the sources in one folder: quoted ones by their first folder (for the
# tests, by their first two), system ones by the folder that alone may have them.
check_includes() {
  local dir=$1 folder=$2 allowed=$3 line file target top
  [ -d "$src/$dir" ] || return 0
  while IFS= read -r line; do
    file=${line%%:*}
    target=${line#*\"}
    target=${target%%\"*}
    top=${target%%/*}
    [ "$top" = "$target" ] && continue # a header beside the source
    [ "$top" = tests ] && top=$(cut -d/ -f1-2 <<<"$target")
    if [[ $allowed != *" $top "* ]]; then
      problem "${file#"$src"/} includes $target, above or beside its layer"
    fi
  done < <(grep -rHE '^#include "' "$src/$dir" --include='*.h' --include='*.cpp' || true)
  while IFS= read -r line; do
    file=${line%%:*}
    target=${line#*<}
    target=${target%%>*}
    top=${header_home[$target]:-}
    if [ -n "$top" ] && [ "$top" != "$folder" ]; then
      problem "${file#"$src"/} includes <$target>, which belongs to $top/"
    fi
  done < <(grep -rHE '^#include <' "$src/$dir" --include='*.h' --include='*.cpp' || true)
}

for folder in "${!may_include[@]}"; do
  check_includes "$folder" "$folder" " $folder ${may_include[$folder]} "
  # A folder's tests may include what the folder may, the folder, the shared test support, the
  # other tests of the folder and the test helpers of the folders below it.
  below=""
  for under in ${may_include[$folder]}; do below+=" tests/$under"; done
  check_includes "tests/$folder" "$folder" \
    " $folder ${may_include[$folder]} tests/support tests/$folder$below "
done
check_includes tests/support console " numbers text console tests/support "
# What watches the program from outside: the benchmarks and the fault test read its screen
# through vt_screen/, and neither reaches into the other.
check_includes bench bench " bench numbers text console records vt_screen "
check_includes tests/faults faults " tests/faults vt_screen "

# No include loop: the units of the tree (a file named without its extension, so that a header
# and its source count as one) sort in the order of their includes, which tsort finds or names
# the loop that prevents it.
units=()
for folder in "${!may_include[@]}" tests bench; do
  [ -d "$src/$folder" ] && units+=("$src/$folder")
done
includes=$(grep -rHE '^#include "' "${units[@]}" --include='*.h' --include='*.cpp' |
  sed -E 's#^'"$src"'/##; s#^([^:]+)[.](h|cpp):\#include "([^"]+)[.]h".*#\1 \3#' |
  awk '$1 != $2' | sort -u)
loop=$(tsort <<<"$includes" 2>&1 >/dev/null || true)
[ -z "$loop" ] || problem "an include loop: $(sed -nE 's/^tsort: ([^ ]+)$/\1/p' <<<"$loop" | tr '\n' ' ')"

# The link graph: every edge "a -> b" of CMake's graph of the targets.
rm -rf "$scratch"
cmake -S "$src" -B "$scratch" -G Ninja --graphviz="$scratch/deps.dot" >"$scratch.log" 2>&1 ||
  { cat "$scratch.log" >&2; exit 1; }
edges=$(sed -nE 's|.*// (.+) -> (.+)$|\1 \2|p' "$scratch/deps.dot" | sort -u)

# What a target links, directly or through what it links.
closure() {
  local seen=" $1 " todo=("$1") next t
  while ((${#todo[@]})); do
    t=${todo[0]}
    todo=("${todo[@]:1}")
    while read -r from next; do
      [ "$from" = "$t" ] || continue
      [[ $seen == *" $next "* ]] && continue
      seen+="$next "
      todo+=("$next")
    done <<<"$edges"
  done
  echo "$seen"
}

# Who links ncursesw and dl directly.
while read -r from to; do
  case $to in
    *ncurses* | *NCURSES*)
      [[ $from == sq_terminal || $from == *NCURSES* ]] || problem "$from links $to; only sq_terminal may"
      ;;
    dl) [ "$from" = sq_printer ] || problem "$from links dl; only sq_printer may" ;;
  esac
done <<<"$edges"

# Every library of the program's folders, and the shared test support.
all_libraries=" sq_test_support "
for folder in "${!may_include[@]}" sq; do all_libraries+="${libraries[$folder]:-sq_$folder} "; done

# Checks that a target reaches, of the libraries above, only the allowed ones.
check_reach() {
  local target=$1 allowed=$2 reached
  grep -q "^$target " <<<"$edges" || return 0
  for reached in $(closure "$target"); do
    [ "$reached" = "$target" ] && continue
    [[ $all_libraries == *" $reached "* ]] || continue
    [[ $allowed == *" $reached "* ]] || problem "$target reaches $reached, which the map does not allow"
  done
}

# A folder's library reaches only the libraries of the folders it may include from; its test
# program those, its own library, and the shared test support with the core it stands on.
for folder in "${!may_include[@]}"; do
  own=${libraries[$folder]:-sq_$folder}
  allowed=" $own "
  for under in ${may_include[$folder]}; do allowed+="${libraries[$under]:-sq_$under} "; done
  for target in $own; do check_reach "$target" "$allowed"; done
  check_reach "${folder}_tests" "$allowed sq_test_support sq_console sq_numbers sq_text "
done
check_reach sq_test_support " sq_console sq_numbers sq_text "

rm -rf "$scratch" "$scratch.log"
if ((problems)); then
  echo "layers: $problems problem(s); the plan is in ARCHITECTURE.md" >&2
  exit 1
fi
echo "layers: every include and every link runs downward, round no loop"
