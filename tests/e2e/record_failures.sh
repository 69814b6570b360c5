#!/usr/bin/env bash
# The race record when things go wrong, through the real program in scripted use. A record that
# cannot be opened, holds something else, or is no file, ends the run before anything is drawn
# (status 1, the reason on standard error). Scripted keys with no record named write none. A record whose
# folder goes away during the run is told for each horse not written, on row 24 of the next
# screen with the count of rows that wait, the race goes on, and the rows not written go out
# with the first horse after the folder is back. --rate refuses a row with its file, line,
# column and reason, after writing the races before it, the file's name escaped; names a printer
# that fails, with the system's reason; and writes names on standard output as the screen shows
# them, in UTF-8.
source "$(dirname "$0")/record_lib.sh" record-failures
journeys=$(cd "$(dirname "$0")/journeys" && pwd)

echo "-- a record that cannot be opened ends the run before it starts"
printf 'text' >"$work/plain"
printf 'name,price\r\nbread,2\r\n' >"$work/other.csv"
expect_start_failure() {
  local message=$1 status=0
  shift
  env "$@" "$SQ_BIN" ${RECORD_OPTION:+"$RECORD_OPTION"} <"$journeys/race.keys" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || fault "$*: status $status, not 1"
  [ ! -s "$work/out" ] || fault "$*: the run began: $(head -c 100 "$work/out")"
  [ "$(cat "$work/err")" = "$message" ] || fault "$*: standard error: $(cat "$work/err")"
}
RECORD_OPTION=--record=$work/plain/races.csv expect_start_failure \
  "stridequillary: race record $work/plain/races.csv: cannot open: Not a directory"
RECORD_OPTION= expect_start_failure \
  "stridequillary: race record $work/other.csv: not a race record (its header has no column \"race\")" \
  STRIDEQUILLARY_RECORD="$work/other.csv"
[ "$(cat "$work/other.csv")" = "$(printf 'name,price\r\nbread,2\r\n')" ] || fault "other.csv was changed"

echo "-- a record that is no file: refused, naming the way to keep none"
mkfifo "$work/pipe.csv"
for record in /dev/null "$work/pipe.csv"; do
  kind=$([ "$record" = /dev/null ] && echo device || echo pipe)
  RECORD_OPTION=--record=$record expect_start_failure \
    "stridequillary: race record $record: a $kind, not a file (--no-record keeps none)"
done

echo "-- scripted keys with no record named keep none"
"$SQ_BIN" <"$journeys/race.keys" >/dev/null 2>&1 || fault "the scripted race failed"
[ ! -e "$work/data" ] || fault "a record was made in XDG_DATA_HOME: $(find "$work/data")"

echo "-- the record's folder removed during the race, then made again"
mkfifo "$work/keys"
"$SQ_BIN" --record "$work/day/races.csv" <"$work/keys" >"$work/transcript" 2>"$work/err" &
keeper=$!
exec 3>"$work/keys"
horse() { printf '%s\r3\r5\r2024\rU\r2\r3\r1\r20\r3\r2\r' "$1" >&3; }
# Waits until the file has the given number of lines, or the transcript the given number of
# name questions.
wait_lines() {
  for ((i = 0; i < 300; i++)); do
    [ -e "$2" ] && [ "$(wc -l <"$2")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fault "waited for $1 lines in $2"
}
wait_names() {
  for ((i = 0; i < 300; i++)); do
    [ "$(grep -c "<TYPE 'XXX' TO EXIT>" "$work/transcript" || true)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fault "waited for name question $1"
}
printf '\r4\r' >&3
horse Alpha
wait_lines 2 "$work/day/races.csv"
rm -rf "$work/day"
horse Bravo
horse Charlie
wait_names 4
mkdir "$work/day"
horse Delta
printf 'XXX\r\rNN' >&3
exec 3>&-
status=0
wait "$keeper" || status=$?
keeper=
[ "$status" = 0 ] || fault "the run ended with status $status: $(cat "$work/err")"
# The screens of the transcript, one a line, rows joined by '|'.
awk 'BEGIN { RS = "\f\n" } NR > 1 { gsub(/\n/, "|"); print }' "$work/transcript" >"$work/screens"
# Each horse not written is told on row 24 of the first page after it, with the count of the
# rows that wait: Bravo's before Charlie's second page, Charlie's before Delta's.
expect_note() {
  local note=$1 next=$2 noted n screen
  noted=$(grep -n -F "$note" "$work/screens" | cut -d: -f1 | tr '\n' ' ')
  [ -n "$noted" ] || fault "never shown: $note"
  for n in $noted; do
    screen=$(sed -n "${n}p" "$work/screens")
    [[ $screen == *"No.& Name >"* && $screen != *"($next)"* ]] ||
      fault "$note shows on screen $n: $screen"
    [ "$(cut -d'|' -f24 <<<"$screen")" = "$note" ] || fault "$note is not row 24 of screen $n"
  done
}
expect_note 'Record not written - no folder (1 wait)' Charlie
expect_note 'Record not written - no folder (2 wait)' Delta
rows=$(sed 's/\r$//' "$work/day/races.csv" | cut -d, -f1,3 | tr '\n' ' ')
[ "$rows" = "race,name 1,Bravo 1,Charlie 1,Delta " ] || fault "the record after the folder came back: $rows"

echo "-- the folder back only after the last horse: the rows go out at the end of the run"
"$SQ_BIN" --record "$work/late/races.csv" <"$work/keys" >"$work/transcript" 2>"$work/err" &
keeper=$!
exec 3>"$work/keys"
printf '\r4\r' >&3
horse Alpha
wait_lines 2 "$work/late/races.csv"
rm -rf "$work/late"
horse Bravo
wait_names 3
mkdir "$work/late"
printf 'XXX\r\rNN' >&3
exec 3>&-
status=0
wait "$keeper" || status=$?
keeper=
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fault "the late folder: status $status, $(cat "$work/err")"
rows=$(sed 's/\r$//' "$work/late/races.csv" | cut -d, -f1,3 | tr '\n' ' ')
[ "$rows" = "race,name 1,Bravo " ] || fault "the record after the end of the run: $rows"

echo "-- a last row a crash cut short: cut off and told, and the run records on"
printf '%s\r\n1,,Alpha,3,,5,,2024,U,2,3,1,20,3,2,605,609\r\n1,2026-05-01T19:3' "$header17" >"$work/torn.csv"
status=0
"$SQ_BIN" --record "$work/torn.csv" <"$journeys/race.keys" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 0 ] || fault "the torn record: status $status"
[ "$(cat "$work/err")" = "stridequillary: race record $work/torn.csv: line 3: an unfinished last row cut off: \"1,2026-05-01T19:3\"" ] ||
  fault "the torn record: $(cat "$work/err")"
[ "$(sed -n 3p "$work/torn.csv" | cut -d, -f1)" = 2 ] || fault "the torn record: $(cat "$work/torn.csv")"
# Told at start: a run a signal ends has said it already.
printf '1,2026-05-01T19:3' >>"$work/torn.csv"
"$SQ_BIN" --record "$work/torn.csv" <"$work/keys" >"$work/transcript" 2>"$work/err" &
keeper=$!
exec 3>"$work/keys"
terminate_when "$work/transcript" .
[ "$status" = 143 ] && grep -qF ": an unfinished last row cut off: \"1,2026-05-01T19:3\"" "$work/err" ||
  fault "the torn record, then SIGTERM: status $status, $(cat "$work/err")"

echo "-- --rate refuses a row with where and why, after the races before it"
{
  echo "$header17"
  echo "1,,Alpha,3,,5,,2024,U,2,3,1,20,3,2,,"
  echo "2,,Bravo,3,,5,,2024,U,2,3,1,20,3,2,,"
  echo "2,,Charlie,11,,5,,2024,U,2,3,1,20,3,2,,"
} >"$work/bad.csv"
status=0
(cd "$work" && "$SQ_BIN" --rate bad.csv >"$work/rated.txt" 2>"$work/err") || status=$?
[ "$status" = 1 ] || fault "--rate of a bad row: status $status"
[ "$(cat "$work/err")" = 'bad.csv:4: post_this_race "11": not a post position (1 to 10)' ] ||
  fault "--rate of a bad row said: $(cat "$work/err")"
grep -q '^Race Number:  1 $' "$work/rated.txt" || fault "race 1 was not written before the fault"
! grep -q 'Bravo' "$work/rated.txt" || fault "a part of race 2 was written"

echo "-- --rate names a file as a cell is shown: no control code in the message"
status=0
(cd "$work" && "$SQ_BIN" --rate $'y\e[2J.csv' >/dev/null 2>"$work/err") || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/err")" = 'stridequillary: y\x1b[2J.csv: No such file or directory' ] ||
  fault "--rate of a name with ESC: status $status, $(cat -A "$work/err")"
cp "$work/bad.csv" "$work/"$'b\ead.csv'
status=0
(cd "$work" && "$SQ_BIN" --rate $'b\ead.csv' >/dev/null 2>"$work/err") || status=$?
[ "$status" = 1 ] && [ "$(cat "$work/err")" = 'b\x1bad.csv:4: post_this_race "11": not a post position (1 to 10)' ] ||
  fault "--rate of a bad row in a file named with ESC: status $status, $(cat -A "$work/err")"

echo "-- --rate --print to a printer that fails: where and why"
status=0
(cd "$work" && "$SQ_BIN" --rate bad.csv --print --printer ./missing/x.prn >"$work/out" 2>"$work/err") ||
  status=$?
[ "$status" = 1 ] && [ ! -s "$work/out" ] && [ "$(cat "$work/err")" = \
  'stridequillary: printer ./missing/x.prn: Device unavailable (No such file or directory)' ] ||
  fault "--rate --print to a missing folder: status $status, $(cat "$work/err")"

echo "-- --rate on standard output: the names as the screen shows them, no control code"
{
  echo "$header17"
  echo "1,,←]0;pwned•,3,,5,,2024,U,2,3,1,20,3,2,,"
  echo "1,,Café Noir,3,,5,,2010,U,2,3,1,20,3,2,,"
} >"$work/glyphs.csv"
"$SQ_BIN" --rate "$work/glyphs.csv" >"$work/glyphs.txt" || fault "--rate of names with glyphs failed"
grep -qx 'Café Noir                     600     596 ' "$work/glyphs.txt" &&
  grep -qx '←]0;pwned•                      609     605 ' "$work/glyphs.txt" ||
  fault "--rate does not show the names as typed: $(cat -A "$work/glyphs.txt")"
! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/glyphs.txt" ||
  fault "--rate wrote a control code: $(cat -A "$work/glyphs.txt")"

echo "-- --rate of races past 16,777,216: each its own report, numbered exactly"
fixtures=$(cd "$(dirname "$0")/../records/fixtures" && pwd)
status=0
(cd "$fixtures" && "$SQ_BIN" --rate race_16777216.csv >"$work/big.txt" 2>"$work/err") || status=$?
[ "$status" = 1 ] && [ "$(grep '^Race Number:' "$work/big.txt")" = \
  "$(printf 'Race Number:  16777216 \nRace Number:  16777217 ')" ] ||
  fault "--rate of large race numbers: status $status, $(grep '^Race Number' "$work/big.txt")"
[ "$(cat "$work/err")" = "$(cat "$fixtures/race_16777216.message")" ] ||
  fault "--rate of large race numbers said: $(cat "$work/err")"

if [ -w /dev/full ]; then
  status=0
  "$SQ_BIN" --rate "$work/bad.csv" >/dev/full 2>"$work/err" || status=$?
  [ "$status" = 1 ] && grep -qx 'stridequillary: standard output: No space left on device' "$work/err" ||
    fault "--rate to a full device: status $status, $(cat "$work/err")"
fi

finish "record failures passed"
