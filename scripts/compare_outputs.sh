#!/usr/bin/env bash
# Runs two builds of the program on the same inputs and compares what they give, byte for byte:
# --rate in every format (and --race last, --print, from standard input) on every record of the
# tree (the records' and the scorecard's fixtures, the fuzzers' corpora) and on two cards of the
# benchmark's making; every journey's and fuzzer's keys in scripted use, with a race record and
# a printer file, under the default rules and --fastest-time 1400; a few command lines. For each
# run it compares standard output, standard error, the exit status, the printed file and the
# record (its "entered" times, which differ from run to run, left out). For a change that is
# to keep every output as it was: build the program before it into a folder outside the tree.
# Prints one line per difference and the count; exits 1 when there is one.
#   compare_outputs.sh OLD_PROGRAM NEW_PROGRAM [CARD_TOOL]
# CARD_TOOL: a benchmark's sq_record_bench, which writes the cards (none: no cards).
set -uo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "${1:?the program before}")
new=$(realpath "${2:?the program after}")
card_tool=${3:-}
work=$(mktemp -d /tmp/sq-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
differences=0
runs=0
input=/dev/null

# Runs one program in a fresh folder of its own, standard input from $input, the printer and the
# record in the folder, no home of the caller's touched.
run_one() {
  local program=$1 dir=$2
  shift 2
  rm -rf "$dir"
  mkdir -p "$dir/data" "$dir/state"
  (
    cd "$dir" || exit 1
    env -i PATH=/usr/bin:/bin HOME="$dir" XDG_DATA_HOME="$dir/data" XDG_STATE_HOME="$dir/state" \
      LANG=C.UTF-8 STRIDEQUILLARY_PRINTER="$dir/printer.prn" \
      STRIDEQUILLARY_RECORD="$dir/record.csv" \
      timeout 120 "$program" "$@" <"$input" >"$dir/stdout" 2>"$dir/stderr"
    echo $? >"$dir/status"
  )
  if [ -e "$dir/record.csv" ]; then
    sed -E 's/^([^,]*),[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8},/\1,TIME,/' "$dir/record.csv" \
      >"$dir/record.kept"
    rm "$dir/record.csv"
  fi
}

compare() {
  local what=$1 file
  shift
  runs=$((runs + 1))
  run_one "$old" "$work/old" "$@"
  run_one "$new" "$work/new" "$@"
  for file in stdout stderr status printer.prn record.kept; do
    if [ -e "$work/old/$file" ] || [ -e "$work/new/$file" ]; then
      if ! cmp -s "$work/old/$file" "$work/new/$file"; then
        echo "differs: $what: $file"
        differences=$((differences + 1))
      fi
    fi
  done
}

records=()
while IFS= read -r file; do records+=("$file"); done < <(
  find "$tree/tests/records/fixtures" "$tree/tests/scorecard/fixtures" \
    "$tree/tests/fuzz/regressions/rate_record_fuzz" "$tree/tests/fuzz/regressions/csv_split_fuzz" \
    -type f 2>/dev/null | sort)
if [ -n "$card_tool" ]; then
  "$card_tool" --card 20000 >"$work/card.csv"
  "$card_tool" --card 20000 --odds >"$work/card_odds.csv"
  records+=("$work/card.csv" "$work/card_odds.csv")
fi
for record in "${records[@]}"; do
  name=$(basename "$record")
  input=/dev/null
  for format in report csv summary line; do
    compare "--rate $name --format $format" --rate "$record" --format "$format"
  done
  compare "--rate $name --race last" --rate "$record" --race last
  compare "--rate $name --print" --rate "$record" --print
  input=$record
  compare "--rate - < $name" --rate - --format summary
done

keys=()
while IFS= read -r file; do keys+=("$file"); done < <(
  { find "$tree/tests/e2e/journeys" "$tree/tests/faults" -name '*.keys'
    find "$tree/tests/fuzz/regressions/program_fuzz" \
      "$tree/tests/fuzz/regressions/number_form_fuzz" -type f; } 2>/dev/null | sort)
for file in "${keys[@]}"; do
  input=$file
  name=$(basename "$file")
  compare "keys $name"
  compare "keys $name --no-record" --no-record
  compare "keys $name --fastest-time 1400" --fastest-time 1400
done
input=/dev/null
for arguments in "--help" "--version" "--bogus" "--rate" "--rate /nonexistent" "--format csv"; do
  # shellcheck disable=SC2086
  compare "arguments $arguments" $arguments
done

echo "compared $runs runs: $differences differences"
[ "$differences" = 0 ]
