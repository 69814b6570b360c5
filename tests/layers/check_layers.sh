#!/usr/bin/env bash
# Checks the house plan from the tree itself: which folders each folder's sources include, and
# which libraries each library links (as CMake's dependency graph lists them, from a fresh
# configure). The core and the screens above it reach no back end; the terminal library alone
# links ncursesw, the printer library alone links dl.
#   check_layers.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1
scratch=$2
problems=0
problem() {
  echo "layers: $*" >&2
  problems=$((problems + 1))
}

# The folders a folder's sources may include from (its own is always allowed; sq/ is the
# version header the build generates).
declare -A may_include=(
  [numbers]=""
  [console]="numbers"
  [terminal]="numbers console"
  [printer]="numbers console"
  [script]="numbers console"
  [handicap]="numbers console"
  [records]="numbers console handicap"
  [scorecard]="numbers console handicap records"
  [results]="numbers console handicap records"
  [flow]="numbers console handicap records results"
  [main]="numbers console terminal printer script handicap records scorecard results flow sq"
  [vt_screen]=""
)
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
check_includes tests/support console " numbers console tests/support "
# What watches the program from outside: the benchmarks and the fault test read its screen
# through vt_screen/, and neither reaches into the other.
check_includes bench bench " bench numbers console records vt_screen "
check_includes tests/faults faults " tests/faults vt_screen "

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

# The core, the screens above it and their tests reach no back end.
for target in sq_numbers sq_console sq_handicap sq_records sq_scorecard sq_results sq_flow \
  console_tests handicap_tests records_tests scorecard_tests results_tests flow_tests; do
  grep -q "^$target " <<<"$edges" || continue
  reach=$(closure "$target")
  for back in sq_terminal sq_printer sq_script dl; do
    [[ $reach == *" $back "* ]] && problem "$target reaches $back"
  done
  [[ $reach == *ncurses* ]] && problem "$target reaches ncursesw"
done
# The method's record stands on the records alone: no screen reaches it, and it reaches none.
for target in sq_numbers sq_console sq_handicap sq_records sq_results sq_flow; do
  [[ $(closure "$target") == *" sq_scorecard "* ]] && problem "$target reaches sq_scorecard"
done
reach=$(closure sq_scorecard)
for screen in sq_results sq_flow; do
  [[ $reach == *" $screen "* ]] && problem "sq_scorecard reaches $screen"
done
# The back ends stand beside each other: none links another.
for back in sq_terminal sq_printer sq_script; do
  reach=$(closure "$back")
  for other in sq_terminal sq_printer sq_script sq_handicap sq_results sq_flow; do
    [ "$other" = "$back" ] && continue
    [[ $reach == *" $other "* ]] && problem "$back reaches $other"
  done
done

rm -rf "$scratch" "$scratch.log"
if ((problems)); then
  echo "layers: $problems problem(s); the plan is in ARCHITECTURE.md" >&2
  exit 1
fi
echo "layers: every include and every link runs downward"
