#!/usr/bin/env bash
# Checks the house plan from the tree itself: which folders each folder's sources include, which
# libraries each library links (as CMake's dependency graph lists them, from a fresh configure),
# and that no two units of the tree (a header and its source count as one) include each other,
# directly or round a longer loop. The plan is the table of libraries in ARCHITECTURE.md (its
# columns: library, folder, stands on, owns), read here, so that the map and the check cannot
# disagree; MAP names another copy of it. The terminal library alone links ncursesw, the printer
# library alone links dl.
#   check_layers.sh SOURCE_DIR SCRATCH_DIR [MAP]
set -euo pipefail
src=$1
scratch=$2
map=${3:-$src/ARCHITECTURE.md}
problems=0
problem() {
  echo "layers: $*" >&2
  problems=$((problems + 1))
}

# The map's table: a row a folder, from the line that heads the table to the first line that
# is no row of it. Each cell's names are in backquotes; a folder's name ends with a slash.
declare -A stands_on=()
declare -A libraries=()
names() { { grep -oE '`[^`]+`' <<<"$1" || true; } | tr -d '`/' | tr '\n' ' '; }
in_table=0
while IFS= read -r line; do
  if ((!in_table)); then
    [[ $line =~ ^\|\ *library\ *\|\ *folder\ *\|\ *stands\ on\ *\| ]] && in_table=1
    continue
  fi
  [[ $line == '|'* ]] || break
  [[ $line =~ ^\|[-\ \|]+$ ]] && continue
  IFS='|' read -r _ library folder under _ <<<"$line"
  folder=$(names "$folder")
  folder=${folder%% *}
  [ -n "$folder" ] || continue
  libraries[$folder]=$(names "$library")
  stands_on[$folder]=$(names "$under")
done <"$map"
if ((${#stands_on[@]} == 0)); then
  echo "layers: $map has no table of libraries (library | folder | stands on | owns)" >&2
  exit 1
fi
for folder in "${!stands_on[@]}"; do
  for under in ${stands_on[$folder]}; do
    [ -n "${stands_on[$under]+set}" ] || problem "the map has $folder/ stand on $under/, which it does not list"
  done
done
# Every folder of the tree that builds a library is on the map.
for lists in "$src"/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$lists")")
  case $folder in tests | bench) continue ;; esac
  grep -qE '^(add_library|add_executable)\(' "$lists" || continue
  [ -n "${stands_on[$folder]+set}" ] || problem "$folder/ builds a library the map does not list"
done

# What a folder may include from: the folders it stands on, and theirs, all the way down (its
# own is always allowed). sq/ is the version header the build generates, for main/ alone. A
# folder's library links only the libraries of these folders, directly or through one another.
declare -A may_include=()
floors_below() {
  local seen=" " todo=(${stands_on[$1]}) next
  while ((${#todo[@]})); do
    next=${todo[0]}
    todo=("${todo[@]:1}")
    [[ $seen == *" $next "* ]] && continue
    seen+="$next "
    todo+=(${stands_on[$next]:-})
  done
  echo "$seen"
}
for folder in "${!stands_on[@]}"; do may_include[$folder]=$(floors_below "$folder"); done
may_include[main]+=" sq"
libraries[sq]=sq_version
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
# The shared test support runs screens on the core, and stands where the core does.
support_floor=" console ${may_include[console]} "
check_includes tests/support console "$support_floor tests/support "
# What watches the program from outside: the benchmarks and the fault test read its screen
# through vt_screen/, and neither reaches into the other. The benchmarks time the core's and
# the record's own routines too.
check_includes bench bench " bench vt_screen $support_floor records ${may_include[records]} "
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

# The libraries of some folders, each folder's own and those it stands on.
libraries_of() {
  local folder out=" "
  for folder in "$@"; do out+="${libraries[$folder]:-sq_$folder} "; done
  echo "$out"
}
support_libraries=$(libraries_of $support_floor)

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
  check_reach "${folder}_tests" "$allowed sq_test_support $support_libraries"
done
check_reach sq_test_support "$support_libraries"

rm -rf "$scratch" "$scratch.log"
if ((problems)); then
  echo "layers: $problems problem(s); the plan is in ${map#"$src"/}" >&2
  exit 1
fi
echo "layers: every include and every link runs downward, round no loop"
