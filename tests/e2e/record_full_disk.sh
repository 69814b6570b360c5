#!/usr/bin/env bash
# The race record on a full disk and under a file size limit, through the real program in
# scripted use. Every horse that cannot be written waits, told on row 24 with the count of the
# rows that wait; the run ends with status 1 and, on standard error, how many were not written
# and why, then the rows themselves: appended to the record, they give the reports of a run on a
# disk with room. A run ended by its input, or by a signal, writes them too, and a signal still
# ends the run with 128 + N. Where standard error has gone, the rows go to a file of their own,
# which a start with another record names and the next start on the record appends.
source "$(dirname "$0")/record_lib.sh" record-full
journeys=$(cd "$(dirname "$0")/journeys" && pwd)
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

# The standard error of a run whose rows were not all written: the line that says so, the
# record's header, then the rows, which appended to the record (or making it, where the disk was
# full from its first horse) must rate as the run with room did.
expect_rows_told() {
  local what=$1 err=$2 record=$3 count=$4 reason=$5
  [ "$(head -n 1 "$err")" = "stridequillary: race record $6: $count horses not written: $reason" ] ||
    fault "$what: standard error begins: $(head -n 1 "$err")"
  [ "$(sed -n 2p "$err")" = "$header"$'\r' ] || fault "$what: no header after it: $(sed -n 2p "$err")"
  [ "$(tail -n +3 "$err" | grep -c $'^[0-9]*,[-0-9T:]*,Horse [1-3]-[0-9],.*\r$')" = "$count" ] ||
    fault "$what: not $count rows after it: $(tail -n +3 "$err" | head -c 300)"
  tail -n +2 "$err" >>"$record"
  "$SQ_BIN" --rate "$record" | cmp - "$work/clean.txt" >&2 ||
    fault "$what: the record with the rows told does not rate as the run with room"
}

full_disk="bash $(dirname "$0")/full_disk.sh"
if $full_disk --check; then
  echo "-- a full disk"
  status=0
  $full_disk "$work/disk" "$SQ_BIN" --record "$work/disk/full.csv" <"$work/keys" \
    >"$work/full.transcript" 2>"$work/full.err" || status=$?
  [ "$status" = 1 ] || fault "a full disk: status $status"
  for n in 1 2 10 11 30; do
    grep -q "^Record not written - disk full ($n wait)$" "$work/full.transcript" ||
      fault "a full disk: no note with $n waiting"
  done
  # The record as the full disk left it: empty. The rows told make it whole.
  : >"$work/full.csv"
  expect_rows_told "a full disk" "$work/full.err" "$work/full.csv" 30 \
    "No space left on device" "$work/disk/full.csv"
else
  echo "-- a full disk: skipped, the system makes no file system of a test's own"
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

if $full_disk --check; then
  echo "-- the input ending with rows waiting"
  status=0
  head -c 40 "$work/keys" | $full_disk "$work/disk" "$SQ_BIN" --record "$work/disk/ended.csv" \
    >"$work/ended.transcript" 2>"$work/ended.err" || status=$?
  [ "$status" = 1 ] || fault "the input ending: status $status"
  [ "$(head -n 1 "$work/ended.err")" = \
    "stridequillary: race record $work/disk/ended.csv: 1 horse not written: No space left on device" ] ||
    fault "the input ending: $(head -c 300 "$work/ended.err")"
  grep -q 'Input past end of file' "$work/ended.transcript" || fault "the input did not end"

  echo "-- a signal with rows waiting"
  mkfifo "$work/fifo"
  $full_disk "$work/disk" "$SQ_BIN" --record "$work/disk/signal.csv" <"$work/fifo" \
    >"$work/signal.transcript" 2>"$work/signal.err" &
  keeper=$!
  exec 3>"$work/fifo"
  head -c 40 "$work/keys" >&3
  terminate_when "$work/signal.transcript" 'disk full \(1 wait\)'
  [ "$status" = 143 ] || fault "SIGTERM with a row waiting: status $status"
  [ "$(head -n 1 "$work/signal.err")" = \
    "stridequillary: race record $work/disk/signal.csv: 1 horse not written: No space left on device" ] ||
    fault "SIGTERM with a row waiting: $(head -c 300 "$work/signal.err")"
  tail -n +3 "$work/signal.err" | grep -q $'^1,[-0-9T:]*,Horse 1-0,3,,5,,2010,U,2,3,1,20,3,2,596,600,,,\r$' ||
    fault "SIGTERM with a row waiting: the row is not told: $(cat -A "$work/signal.err")"
  rm "$work/fifo"
fi

echo "-- standard error gone while rows wait: a file of their own, appended at the next start"
state=$XDG_STATE_HOME/stridequillary
rescue=$work/rescue.csv
# A record larger than the rows the run will leave: the limit it is held to lets no row into it,
# but lets the file of rows be written.
{
  printf '%s\r\n' "$header"
  for h in 0 1 2 3 4 5 6 7 8 9; do
    printf '1,2026-05-01T19:30:12,Horse 0-%s,3,,5,,2010,U,2,3,1,20,3,2,596,600,,,\r\n' "$h"
  done
} >"$rescue"
mkfifo "$work/keys.fifo" "$work/err.fifo"
cat "$work/err.fifo" >/dev/null &
reader=$!
# The record can grow no more; the screens go through a pipe, which the limit does not hold.
prlimit --fsize="$(stat -c %s "$rescue")" "$SQ_BIN" --record "$rescue" <"$work/keys.fifo" \
  2>"$work/err.fifo" | cat >"$work/rescue.transcript" &
keeper=$!
exec 3>"$work/keys.fifo"
printf ' 4\n' >&3
horse "Horse 1-1" 1 >&3
horse "Horse 1-2" 2 >&3
for ((i = 0; i < 300; i++)); do
  grep -q 'too large (2 wait)' "$work/rescue.transcript" && break
  sleep 0.02
done
kill "$reader"
wait "$reader" || true
printf 'XXX\n NN' >&3
exec 3>&-
status=0
wait "$keeper" || status=$?
keeper=
# The program's own status, through pipefail.
[ "$status" = 1 ] || fault "the run whose standard error went: status $status"
saved=$(ls "$state"/unwritten-*.csv 2>/dev/null || true)
[ "$(wc -w <<<"$saved")" = 1 ] || fault "not one file of rows: [$saved] $(ls -la "$state" 2>&1)"
[ "$(stat -c %a "$saved")" = 600 ] || fault "the file of rows has mode $(stat -c %a "$saved")"
[ "$(head -n 1 "$saved")" = "stridequillary: race record $rescue: 2 horses not written: File too large" ] &&
  [ "$(sed -n 2p "$saved")" = "$header"$'\r' ] &&
  [ "$(tail -n +3 "$saved" | cut -d, -f1,3 | tr -d '\r' | tr '\n' ' ')" = "2,Horse 1-1 2,Horse 1-2 " ] ||
  fault "the file of rows holds: $(cat -A "$saved")"
status=0
"$SQ_BIN" --record "$work/other.csv" <"$journeys/race.keys" >/dev/null 2>"$work/other.err" ||
  status=$?
[ "$status" = 0 ] && [ "$(cat "$work/other.err")" = \
  "stridequillary: race record $rescue: 2 horses not written wait in $saved" ] ||
  fault "a start with another record: status $status, $(cat "$work/other.err")"
[ -e "$saved" ] || fault "a start with another record took the rows"
status=0
"$SQ_BIN" --record "$rescue" <"$journeys/race.keys" >/dev/null 2>"$work/again.err" || status=$?
[ "$status" = 0 ] && [ "$(cat "$work/again.err")" = \
  "stridequillary: race record $rescue: 2 horses not written before appended from $saved as new races" ] ||
  fault "the next start on the record: status $status, $(cat "$work/again.err")"
[ ! -e "$saved" ] || fault "the file of rows is still there after they were appended"
[ "$(tail -n +12 "$rescue" | cut -d, -f1,3 | tr -d '\r' | tr '\n' ' ')" = \
  "2,Horse 1-1 2,Horse 1-2 3,Quill Dancer 3,Stride Home " ] ||
  fault "the record after the rows were appended: $(cat "$rescue")"
"$SQ_BIN" --rate "$rescue" >/dev/null || fault "--rate of the record with the rows appended"

echo "-- standard error closed from the start: the rows go to a file of their own at once"
status=0
head -c 40 "$work/keys" | prlimit --fsize="$(stat -c %s "$rescue")" "$SQ_BIN" --record "$rescue" \
  2>&- | cat >/dev/null || status=$?
[ "$status" = 1 ] || fault "standard error closed: status $status"
saved=$(ls "$state"/unwritten-*.csv 2>/dev/null || true)
[ "$(wc -w <<<"$saved")" = 1 ] && [ "$(tail -n +3 "$saved" | cut -d, -f3)" = "Horse 1-0" ] ||
  fault "standard error closed: the file of rows: [$saved] $(cat "$saved" 2>&1)"

finish "full disk passed"
