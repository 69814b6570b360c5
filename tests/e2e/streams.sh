#!/usr/bin/env bash
# Scripted runs whose standard streams fail or are missing. A transcript that cannot be written
# ends the run at once with status 1, saying why on standard error (a pipe its reader closed
# ends quietly); standard input that cannot be read ends it the same way with its own message.
# A standard descriptor left closed is opened on /dev/null, so the printer's file never takes
# its place: the report goes to the printer alone.
set -euo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
here=$(cd "$(dirname "$0")" && pwd)
journeys=$here/journeys
work=$(mktemp -d /tmp/sq-streams.XXXXXX)
# No race record from these runs, whatever the caller's environment names.
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
trap 'rm -rf "$work"' EXIT
failed=0

# Each case: name | how the program is run (keys, transcript, redirections) | status |
# standard error | what the printer file must hold (race: journeys/race.prn; none: nothing).
cases=(
  "transcript to a full device|<\"\$keys\" >/dev/full|1|stridequillary: cannot write the transcript: No space left on device|none"
  "transcript to a pipe nobody reads|<\"\$keys\" >&4|1||none"
  "standard input a directory|<\"\$work\" >\"\$work/out\"|1|stridequillary: cannot read the keys: Is a directory|none"
  "standard output closed|<\"\$keys\" >&-|0||race"
  "standard error closed|<\"\$keys\" >\"\$work/out\" 2>&-|0||race"
  "standard input closed|<&- >\"\$work/out\"|1||none"
)

keys=$journeys/race.keys
for entry in "${cases[@]}"; do
  IFS='|' read -r name redirections status message printed <<<"$entry"
  rm -f "$work/printer.prn" "$work/out" "$work/stderr" "$work/fifo"
  # A pipe with no reader left: opened both ways, then the reading end closed.
  mkfifo "$work/fifo"
  exec 3<>"$work/fifo" 4>"$work/fifo" 3<&-
  got=0
  # Standard error to its file first, so that a case may close it.
  eval "STRIDEQUILLARY_PRINTER=\$work/printer.prn timeout 60 \"\$SQ_BIN\" 2>\"\$work/stderr\" $redirections" || got=$?
  exec 4>&-
  fault() {
    echo "FAIL ($name): $*" >&2
    failed=1
  }
  [ "$got" = "$status" ] || fault "exit status $got, not $status"
  [ "$(cat "$work/stderr")" = "$message" ] || fault "standard error: [$(cat "$work/stderr")]"
  case $printed in
    race) cmp -s "$journeys/race.prn" "$work/printer.prn" ||
      fault "the printer file is not the report alone: $(head -c 200 "$work/printer.prn" | cat -A)" ;;
    none) [ ! -s "$work/printer.prn" ] || fault "something was printed" ;;
  esac
  if [ "$name" = "standard input closed" ]; then
    grep -q 'Input past end of file' "$work/out" || fault "no end-of-input report in the transcript"
  fi
  if [ "$name" = "standard error closed" ]; then
    bash "$here/cut_transcript.sh" "$journeys/race.transcript" "$work/out" |
      cmp -s "$journeys/race.transcript" - || fault "the transcript differs"
  fi
done

if [ "$failed" = 0 ]; then
  echo "streams: ${#cases[@]} cases passed"
else
  exit 1
fi
