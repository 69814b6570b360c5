#!/usr/bin/env bash
# The race record on a full disk and under a file size limit, through the real program in
# scripted use. Every horse that cannot be written waits, told on row 24 with the count of the
# rows that wait; the run ends with status 1 and, on standard error, how many were not written
# and why, then the rows themselves: appended to the record, they give the reports of a run on a
# disk with room. A run ended by its input, or by a signal, writes them too, and a signal still
# ends the run with 128 + N.
source "$(dirname "$0")/record_lib.sh" record-full
horse() { printf '%s\n3\n5\n20%s0\nU\n2\n3\n1\n20\n3\n2\n' "$1" "$2"; }
# Three races of ten horses (each race's entry ends at its tenth), no hard copy.
{
  printf ' '
  for race in 1 2 3; do
    printf '4\n'
    for h in 0 1 2 3 4 5 6 7 8 9; do horse "Horse $race-$h" "$(((h * 7 + race) % 10))"; done
    printf ' N'
    if [ "$race" = 3 ]; then printf 'N'; else printf 'Y'; fi
  done
} >"$work/keys"

echo "-- a run with room"
"$SQ_BIN" --record "$work/clean.csv" <"$work/keys" >/dev/null 2>"$work/clean.err" ||
  fault "the clean run failed: $(cat "$work/clean.err")"
"$SQ_BIN" --rate "$work/clean.csv" >"$work/clean.txt" || fault "--rate of the clean record failed"
[ "$(grep -c '^Race Number:' "$work/clean.txt")" = 3 ] || fault "the clean record is not 3 races"

# The standard error of a run whose rows were not all written: the line that says so, then the
# rows, which appended to the record must rate as the run with room did.
expect_rows_told() {
  local what=$1 err=$2 record=$3 count=$4 reason=$5
  [ "$(head -n 1 "$err")" = "stridequillary: race record $6: $count horses not written: $reason" ] ||
    fault "$what: standard error begins: $(head -n 1 "$err")"
  [ "$(tail -n +2 "$err" | grep -c $'^[0-9]*,[-0-9T:]*,Horse [1-3]-[0-9],.*\r$')" = "$count" ] ||
    fault "$what: not $count rows after it: $(tail -n +2 "$err" | head -c 300)"
  tail -n +2 "$err" >>"$record"
  "$SQ_BIN" --rate "$record" | cmp - "$work/clean.txt" >&2 ||
    fault "$what: the record with the rows told does not rate as the run with room"
}

if [ -w /dev/full ]; then
  echo "-- a full disk"
  status=0
  "$SQ_BIN" --record /dev/full <"$work/keys" >"$work/full.transcript" 2>"$work/full.err" ||
    status=$?
  [ "$status" = 1 ] || fault "a full disk: status $status"
  for n in 1 2 10 11 30; do
    grep -q "^Record not written - disk full ($n wait)$" "$work/full.transcript" ||
      fault "a full disk: no note with $n waiting"
  done
  printf '%s\r\n' "$header" >"$work/full.csv"
  expect_rows_told "a full disk" "$work/full.err" "$work/full.csv" 30 \
    "No space left on device" /dev/full
fi

echo "-- a file size limit of 1 KiB"
# Standard error goes through a pipe: the limit would hold for a file of it too.
set +e
(
  ulimit -f 1
  exec "$SQ_BIN" --record "$work/limited.csv" <"$work/keys" 2>&1 >/dev/null
) | cat >"$work/limited.err"
status=${PIPESTATUS[0]}
set -e
[ "$status" = 1 ] || fault "a file size limit: status $status"
kept=$(($(wc -l <"$work/limited.csv") - 1))
[ "$kept" -gt 0 ] && [ "$kept" -lt 30 ] || fault "a file size limit: $kept rows kept"
expect_rows_told "a file size limit" "$work/limited.err" "$work/limited.csv" $((30 - kept)) \
  "File too large" "$work/limited.csv"

if [ -w /dev/full ]; then
  echo "-- the input ending with rows waiting"
  status=0
  head -c 40 "$work/keys" | "$SQ_BIN" --record /dev/full >"$work/ended.transcript" \
    2>"$work/ended.err" || status=$?
  [ "$status" = 1 ] || fault "the input ending: status $status"
  [ "$(head -n 1 "$work/ended.err")" = \
    "stridequillary: race record /dev/full: 1 horses not written: No space left on device" ] ||
    fault "the input ending: $(head -c 300 "$work/ended.err")"
  grep -q 'Input past end of file' "$work/ended.transcript" || fault "the input did not end"

  echo "-- a signal with rows waiting"
  mkfifo "$work/fifo"
  "$SQ_BIN" --record /dev/full <"$work/fifo" >"$work/signal.transcript" 2>"$work/signal.err" &
  keeper=$!
  exec 3>"$work/fifo"
  head -c 40 "$work/keys" >&3
  terminate_when "$work/signal.transcript" 'disk full \(1 wait\)'
  [ "$status" = 143 ] || fault "SIGTERM with a row waiting: status $status"
  [ "$(head -n 1 "$work/signal.err")" = \
    "stridequillary: race record /dev/full: 1 horses not written: No space left on device" ] ||
    fault "SIGTERM with a row waiting: $(head -c 300 "$work/signal.err")"
  tail -n +2 "$work/signal.err" | grep -q $'^1,[-0-9T:]*,Horse 1-0,3,,5,,2010,U,2,3,1,20,3,2,596,600,,,\r$' ||
    fault "SIGTERM with a row waiting: the row is not told: $(cat -A "$work/signal.err")"
fi

finish "full disk passed"
