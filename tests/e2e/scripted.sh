#!/usr/bin/env bash
# One scripted journey: the program reads the keys of journeys/NAME.keys from standard input and
# writes its transcript to standard output. The run must end with the status STATUS, the
# transcript must match journeys/NAME.transcript (every screen in order, each whole or the rows
# the fixture keeps of it: see cut_transcript.sh), and the printer must have received exactly
# journeys/NAME.prn (nothing at all when there is no such file).
#
#   scripted.sh NAME PRINTER [STATUS]
#                                STATUS: the exit status expected, 0 when not given (a run that
#                                ends in a fatal report ends with 1)
#                                PRINTER: file (a new file), missing (a path in a directory that
#                                does not exist) or full (/dev/full, out of paper)
#
# To look at what a journey gives now:
#   SQ_BIN=build/dev/stridequillary tests/e2e/scripted.sh NAME file; the outputs are kept in the
#   directory named when the journey fails, the transcript cut to the fixture's shape among them
#   (transcript.cut).
set -euo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
name=${1:?journey name}
printer=${2:?printer kind}
expected_status=${3:-0}
here=$(cd "$(dirname "$0")" && pwd)
journeys=$here/journeys
work=$(mktemp -d /tmp/sq-scripted.XXXXXX)
# No race record from these runs, whatever the caller's environment names.
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state

case $printer in
  file) device=$work/printer.prn ;;
  missing) device=$work/missing/printer ;;
  full) device=/dev/full ;;
  *) echo "unknown printer kind: $printer" >&2; exit 2 ;;
esac

failed=0
fault() {
  echo "FAIL ($name): $*" >&2
  failed=1
}

status=0
STRIDEQUILLARY_PRINTER=$device timeout 60 "$SQ_BIN" <"$journeys/$name.keys" >"$work/transcript" \
  2>"$work/stderr" || status=$?
[ "$status" = "$expected_status" ] || fault "exit status $status, not $expected_status"
[ ! -s "$work/stderr" ] || fault "wrote to standard error: $(head -c 300 "$work/stderr")"

bash "$here/cut_transcript.sh" "$journeys/$name.transcript" "$work/transcript" >"$work/transcript.cut"
if ! diff -u "$journeys/$name.transcript" "$work/transcript.cut" >"$work/transcript.diff"; then
  fault "the transcript differs from journeys/$name.transcript:"
  head -n 120 "$work/transcript.diff" >&2
fi

if [ -e "$journeys/$name.prn" ]; then
  if [ ! -e "$work/printer.prn" ]; then
    fault "nothing was printed"
  elif ! cmp -s "$journeys/$name.prn" "$work/printer.prn"; then
    fault "the printed report differs from journeys/$name.prn (lines shown with cat -A):"
    diff <(cat -A "$journeys/$name.prn") <(cat -A "$work/printer.prn") >&2 || true
  fi
elif [ "$printer" = file ] && [ -e "$work/printer.prn" ]; then
  fault "something was printed: $(head -c 200 "$work/printer.prn" | cat -A)"
fi
[ "$printer" != missing ] || [ ! -e "$work/missing" ] || fault "the printer's directory was created"

if [ "$failed" = 0 ]; then
  rm -rf "$work"
  echo "journey $name passed"
else
  echo "outputs kept in $work" >&2
  exit 1
fi
