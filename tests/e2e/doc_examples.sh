#!/usr/bin/env bash
# The examples of the Markdown pages, run as they are written there, each in a temporary folder
# laid out as the root of the source tree, and what the page says of each checked.
#
#   doc_examples.sh scripted   the examples run with bash
#   doc_examples.sh terminal   the examples typed into a shell in a real terminal (tmux)
#
# An example is the indented block after a line "<!-- example: NAME (...) -->" of any Markdown
# page of the tree (tests/docs/markdown_pages.sh). Every such NAME must be one of those below,
# marked once, and each of those must be marked, so that an example can neither drift from the
# program nor go unchecked, wherever it stands. The folder holds the program
# as the program preset builds it (build/program/stridequillary: the program under test) and
# scripts/run.sh as it is in the tree, less its setup and build steps (the program is built).
set -euo pipefail

mode=${1:?scripted or terminal}
SQ_BIN=${SQ_BIN:?the program to run}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
run_script=$root/scripts/run.sh
journeys=$here/journeys
source "$here/../docs/markdown_pages.sh"

# The examples of each mode; the other mode's are checked by its own run.
scripted_examples=(scripted-race rate-again did-it-pay odds-line)
terminal_examples=(print-to-file)

# The block of the example NAME in PAGE, each line without its four blanks of indent.
example_block() {
  awk -v name="$1" '
    index($0, "<!-- example: " name " ") == 1 { found = 1; next }
    found && /^$/ && !started { next }
    found && /^    / { started = 1; print substr($0, 5); next }
    found && started { exit }
  ' "$root/$2"
}

# Every example marked in the pages, as "NAME PAGE" lines; each NAME known and marked once.
marked=$(markdown_pages "$root" | while IFS= read -r page; do
  sed -n "s|^<!-- example: \([a-z0-9-]*\) .*|\1 $page|p" "$root/$page"
done)
declare -A page_of
while read -r name page; do
  [ -n "$name" ] || continue
  case " ${scripted_examples[*]} ${terminal_examples[*]} " in
    *" $name "*) ;;
    *) echo "FAIL: the example '$name' of $page is not checked by $(basename "$0")" >&2; exit 1 ;;
  esac
  [ -z "${page_of[$name]:-}" ] || {
    echo "FAIL: the example '$name' is marked twice, in ${page_of[$name]} and $page" >&2
    exit 1
  }
  page_of[$name]=$page
done <<<"$marked"

# A fresh folder laid out as the tree's root; its path on standard output.
example_folder() {
  local dir
  dir=$(mktemp -d /tmp/sq-example.XXXXXX)
  mkdir -p "$dir/build/program" "$dir/scripts"
  ln -s "$SQ_BIN" "$dir/build/program/stridequillary"
  grep -v -e 'scripts/setup.sh' -e '^cmake ' "$run_script" >"$dir/scripts/run.sh"
  chmod +x "$dir/scripts/run.sh"
  echo "$dir"
}

# The last screen of a transcript (after its last form feed line).
last_screen() { awk '/^\f$/ { screen = "" ; next } { screen = screen $0 "\n" } END { printf "%s", screen }' "$1"; }

# Checks a printed report against journeys/example_race.prn, the guide's race printed as race 3.
expect_example_report() {
  local file=$1 name=$2
  [ -e "$file" ] || { echo "FAIL ($name): nothing printed to $file" >&2; return 1; }
  cmp -s "$journeys/example_race.prn" "$file" || {
    echo "FAIL ($name): the report differs from journeys/example_race.prn:" >&2
    diff <(cat -A "$journeys/example_race.prn") <(cat -A "$file") >&2 || true
    return 1
  }
}

# The one race of one horse, piped in: the report in ./race.prn, and the transcript's last
# screen the race-number screen under ANOTHER RACE (Y/N).
example_scripted_race() {
  local block=$1 dir status=0 screen
  dir=$(example_folder)
  (cd "$dir" && env -u STRIDEQUILLARY_PRINTER XDG_DATA_HOME="$dir" XDG_STATE_HOME="$dir/state" timeout 60 bash -c "$block") \
    </dev/null 2>"$dir/stderr" || status=$?
  local failed=0
  [ "$status" = 0 ] || { echo "FAIL (scripted-race): exit status $status" >&2; failed=1; }
  [ ! -s "$dir/stderr" ] || { echo "FAIL (scripted-race): $(head -c 300 "$dir/stderr")" >&2; failed=1; }
  expect_example_report "$dir/race.prn" scripted-race || failed=1
  screen=$(last_screen "$dir/transcript.txt")
  [ "$(sed -n 12p <<<"$screen")" = '             Race number? 3' ] &&
    [ "$(sed -n 25p <<<"$screen")" = '           ANOTHER RACE (Y/N)' ] || {
    echo "FAIL (scripted-race): the transcript's last screen is not the race-number screen" \
      "under ANOTHER RACE (Y/N):" >&2
    printf '%s\n' "$screen" | cat -n >&2
    failed=1
  }
  if [ "$failed" = 0 ]; then rm -rf "$dir"; else echo "outputs kept in $dir" >&2; return 1; fi
}

# The guide's horse recorded, its class mended in the record, and rated again: race 1's report
# in ./rated.txt with the rating 601 and the raw speed 609.
example_rate_again() {
  local block=$1 dir status=0 failed=0
  dir=$(example_folder)
  (cd "$dir" && env -u STRIDEQUILLARY_RECORD XDG_DATA_HOME="$dir" XDG_STATE_HOME="$dir/state" timeout 60 bash -c "$block") \
    </dev/null 2>"$dir/stderr" || status=$?
  [ "$status" = 0 ] || { echo "FAIL (rate-again): exit status $status" >&2; failed=1; }
  [ ! -s "$dir/stderr" ] || { echo "FAIL (rate-again): $(head -c 300 "$dir/stderr")" >&2; failed=1; }
  grep -q ',2024,D,' "$dir/races.csv" || { echo "FAIL (rate-again): the record was not mended" >&2; failed=1; }
  grep -qx 'Race Number:  1 ' "$dir/rated.txt" &&
    grep -qx '1 Night Pacer                 609     601 ' "$dir/rated.txt" || {
    echo "FAIL (rate-again): rated.txt is not race 1 rated 601 with the raw speed 609:" >&2
    cat -A "$dir/rated.txt" >&2
    failed=1
  }
  if [ "$failed" = 0 ]; then rm -rf "$dir"; else echo "outputs kept in $dir" >&2; return 1; fi
}

# Runs the blocks in one fresh folder, the last one checked: its output file equal to the
# journey's file, and shown on the page, line for line, as it prints.
#   example_output NAME OUTPUT JOURNEY_FILE BLOCK...
example_output() {
  local name=$1 output=$2 expected=$3 status=0 failed=0 line block dir
  shift 3
  dir=$(example_folder)
  for block in "$@"; do
    (cd "$dir" && env -u STRIDEQUILLARY_RECORD XDG_DATA_HOME="$dir" XDG_STATE_HOME="$dir/state" \
      timeout 60 bash -c "$block") \
      </dev/null 2>"$dir/stderr" || status=$?
  done
  [ "$status" = 0 ] || { echo "FAIL ($name): exit status $status" >&2; failed=1; }
  [ ! -s "$dir/stderr" ] || { echo "FAIL ($name): $(head -c 300 "$dir/stderr")" >&2; failed=1; }
  cmp -s "$expected" "$dir/$output" || {
    echo "FAIL ($name): $output differs from $expected:" >&2
    diff "$expected" "$dir/$output" >&2 || true
    failed=1
  }
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    grep -qxF "    $line" "$root/${page_of[$name]}" || {
      echo "FAIL ($name): the page does not show the line: $line" >&2
      failed=1
    }
  done <"$expected"
  if [ "$failed" = 0 ]; then rm -rf "$dir"; else echo "outputs kept in $dir" >&2; return 1; fi
}

# A card with its results filled in, summed up: ./summary.txt equal to
# journeys/did_it_pay.summary, and that summary shown on the page, line for line, as it prints.
example_did_it_pay() {
  example_output did-it-pay summary.txt "$journeys/did_it_pay.summary" "$1"
}

# The same card's race not yet run, its line: ./line.txt equal to journeys/odds_line.line, and
# shown on the page as it prints.
example_odds_line() {
  example_output odds-line line.txt "$journeys/odds_line.line" \
    "$(example_block did-it-pay "${page_of[did-it-pay]}")" "$1"
}

# Printing to ./races.prn from the tree's root: the guide's race typed in a terminal and
# printed as race 3 lands in races.prn there.
example_print_to_file() {
  local block=$1 dir
  dir=$(example_folder)
  EXAMPLE_DIR=$dir
  start_shell 80 25
  answer "cd $dir && export XDG_DATA_HOME=$dir XDG_STATE_HOME=$dir/state"
  while IFS= read -r line; do answer "$line"; done <<<"$block"
  open_entry_form
  enter_horse '1 Night Pacer' 3 5 2024 U 2 3 1 20 3 2
  enter_horse XXX
  wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
  key Enter
  wait_at 25 14 'HARDCOPY (Y/N)'
  expect_row 11 '1 Night Pacer            609       605'
  key Y
  wait_at 12 7 'Align paper and press Return'
  key Enter
  wait_row 12 '             Race number?'
  answer 3
  wait_at 25 12 'ANOTHER RACE (Y/N)'
  key N
  wait_for 'journey\$ ?$'
  expect_example_report "$dir/races.prn" print-to-file || fail "print-to-file: see above"
}

case $mode in
  scripted) examples=("${scripted_examples[@]}") ;;
  terminal)
    examples=("${terminal_examples[@]}")
    source "$here/tmux_lib.sh"
    trap 'cleanup; rm -rf "${EXAMPLE_DIR:-}"' EXIT
    ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

for name in "${examples[@]}"; do
  [ -n "${page_of[$name]:-}" ] || { echo "FAIL: no Markdown page marks the example '$name'" >&2; exit 1; }
  block=$(example_block "$name" "${page_of[$name]}")
  [ -n "$block" ] || { echo "FAIL: the example '$name' of ${page_of[$name]} has no block" >&2; exit 1; }
  echo "-- $name (${page_of[$name]}):"
  printf '   %s\n' "$block"
  "example_${name//-/_}" "$block"
done
echo "the pages' examples ($mode) passed"
