#!/usr/bin/env bash
# The command line of the built program: each row gives the arguments, the exit status, and what
# standard output and standard error must hold (a grep pattern, or "-" for nothing at all). A run
# refused for its command line must end before touching the terminal: standard input and output
# are no terminal here, so a run that started would write a transcript.
set -uo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
work=$(mktemp -d /tmp/sq-command-line.XXXXXX)
# No race record from these runs, whatever the caller's environment names.
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
trap 'rm -rf "$work"' EXIT
failed=0

#     arguments                | status | standard output               | standard error
cases=(
  "--help                      | 0 | ^Usage: stridequillary \\[--printer DEST\\] | -"
  "-h                          | 0 | ^  -p, --printer DEST                         | -"
  "--version                   | 0 | ^stridequillary 2\\.7$                        | -"
  "-V                          | 0 | ^stridequillary 2\\.7$                        | -"
  "--bogus                     | 2 | -  | ^stridequillary: unknown option '--bogus'$"
  "-x                          | 2 | -  | ^Try 'stridequillary --help'"
  "race3                       | 2 | -  | ^stridequillary: unexpected argument 'race3'$"
  "--printer                   | 2 | -  | needs a value"
  "--help extra                | 2 | -  | unexpected argument 'extra'"
  "--print                     | 2 | -  | ^stridequillary: option '--print' goes only with '--rate'$"
  "--format csv                | 2 | -  | option '--format' goes only with '--rate'"
  "--rate x --format xls       | 2 | -  | option '--format' takes 'report', 'csv', 'summary' or 'line', not 'xls'"
  "--rate x --record y         | 2 | -  | option '--rate' records nothing"
  "--race 3                    | 2 | -  | option '--race' goes only with '--rate'"
  "--rate x --race 5-4         | 2 | -  | option '--race' takes a race N, races N-M or 'last', not '5-4'"
  "--rate x --overlay 30       | 2 | -  | option '--overlay' goes only with '--format line' or '--format summary'"
  "--record                    | 2 | -  | option '--record' needs a value"
  "--rate                      | 2 | -  | option '--rate' needs a value"
  "--rate /no/such/races.csv   | 1 | -  | ^stridequillary: /no/such/races.csv: No such file or directory$"
)

for row in "${cases[@]}"; do
  IFS='|' read -r args status out err <<<"$row"
  read -r -a words <<<"$args"
  status=${status// /}
  out=$(echo "$out" | sed 's/^ *//; s/ *$//')
  err=$(echo "$err" | sed 's/^ *//; s/ *$//')
  got=0
  timeout 10 "$SQ_BIN" "${words[@]}" </dev/null >"$work/out" 2>"$work/err" || got=$?
  problem=""
  [ "$got" = "$status" ] || problem+=" status $got, not $status;"
  for stream in out err; do
    pattern=${!stream}
    if [ "$pattern" = - ]; then
      [ ! -s "$work/$stream" ] || problem+=" std$stream not empty: $(head -c 200 "$work/$stream");"
    elif ! grep -qE -- "$pattern" "$work/$stream"; then
      problem+=" std$stream lacks /$pattern/: $(head -c 200 "$work/$stream");"
    fi
  done
  if [ -n "$problem" ]; then
    echo "FAIL: stridequillary $args:$problem" >&2
    failed=1
  fi
done

# A help or version that cannot be written is a failure, not a silent success.
if [ -w /dev/full ]; then
  got=0
  "$SQ_BIN" --version >/dev/full 2>/dev/null || got=$?
  [ "$got" = 1 ] || { echo "FAIL: --version to a full device ended with $got" >&2; failed=1; }
fi

[ "$failed" = 0 ] && echo "command line: ${#cases[@]} cases passed"
exit "$failed"
