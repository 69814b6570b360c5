#!/usr/bin/env bash
# The odds line through the real program. The fixture card of the scorecard's tests (30 races
# with results and the board's odds): --format line gives the line an independent program
# computed beforehand, and --format summary ends with the line's record it computed; --race N,
# N-M and last choose what is shown, never what is fitted, for every format, and a race that is
# not there is said, with status 1; --overlay moves the margin. Then a race typed in scripted
# use: while the program still waits at that race's advice page, --format line --race last from
# another process gives its line, fitted on the race with a result before it.
source "$(dirname "$0")/record_lib.sh" record-line
fixtures=$(cd "$(dirname "$0")/../scorecard/fixtures" && pwd)
card=$fixtures/odds_card.csv

# The line of one race as the fixture has it: its paragraph of odds_line.txt.
race_line() {
  awk -v race="Race $1:" 'BEGIN { RS = ""; ORS = "\n" } index($0, race) == 1' "$fixtures/odds_line.txt"
}
# Runs the program on the card; its standard output, standard error and status in $out, $err
# and $status.
rate() {
  status=0
  "$SQ_BIN" --rate "$card" "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

echo "-- the fixture card: the line and its record computed beforehand"
rate --format line
[ "$status" = 0 ] && [ -z "$err" ] || fault "--format line: status $status, $err"
cmp "$work/out" "$fixtures/odds_line.txt" >&2 || fault "--format line is not the line computed beforehand"
rate --format summary
sed -n '/^The odds line:/,$p' "$work/out" | cmp - "$fixtures/odds_line_summary.txt" >&2 ||
  fault "the summary's line record is not the one computed beforehand"

echo "-- --race: what is shown, never what is fitted"
rate --format line --race 3
[ "$out" = "$(race_line 3)" ] || fault "--race 3: $out"
rate --format line --race 28-30
[ "$out" = "$(race_line 28; echo; race_line 29; echo; race_line 30)" ] || fault "--race 28-30: $out"
rate --format line --race last
[ "$out" = "$(race_line 30)" ] || fault "--race last: $out"
# Race 1's first row moved to the end: race 1 is the race of the last row, though race 2 is
# handed on after it; each race's line as before.
{
  head -n 1 "$card"
  grep -E '^1,' "$card" | tail -n +2
  grep -E '^2,' "$card"
  grep -E '^1,' "$card" | head -n 1
} >"$work/moved.csv"
status=0
out=$("$SQ_BIN" --rate "$work/moved.csv" --format line --race last) || status=$?
[ "$status" = 0 ] && [ "$out" = "$(race_line 1)" ] || fault "--race last, race 1's row last: $out"
rate --format csv --race 2
[ "$(cut -d, -f1 <<<"$out" | sort -u | tr '\n' ' ')" = "2 race " ] || fault "--format csv --race 2: $out"
rate --format summary --race 1-10
grep -qx 'Races with a result: 10 (a horse with finish 1)' <<<"$out" &&
  grep -qx 'k now: 0.087 per fifth, standard error 0.021, from 29 races with a result' <<<"$out" ||
  fault "--format summary --race 1-10: $out"
rate --race 5
[ "$(grep '^Race Number:' <<<"$out")" = 'Race Number:  5 ' ] || fault "--race 5: $out"
status=0
"$SQ_BIN" --rate - --race 3 --print <"$card" 2>"$work/err" || status=$?
[ "$status" = 0 ] && [ "$(tr -d '\r' <"$STRIDEQUILLARY_PRINTER" | grep '^Race Number:')" = 'Race Number:  3 ' ] ||
  fault "--race 3 --print: status $status, $(cat "$work/err")"
for case in "99|no race 99" "31-40|no race from 31 to 40"; do
  rate --format line --race "${case%%|*}"
  [ "$status" = 1 ] && [ -z "$out" ] && [ "$err" = "$card: ${case#*|}" ] ||
    fault "--race ${case%%|*}: status $status, [$out] [$err]"
done
status=0
err=$(printf '%s\r\n' "$header" | "$SQ_BIN" --rate - --race last 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] && [ "$err" = '(standard input): no race: the record has no rows' ] ||
  fault "--race last of no rows: status $status, $err"

echo "-- --overlay: the margin"
overlays() { grep -c 'OVERLAY$' "$work/out" || true; }
rate --format line
standard=$(overlays)
rate --format line --overlay 10
wider=$(overlays)
rate --format line --overlay 1000
[ "$standard" -gt 0 ] && [ "$wider" -gt "$standard" ] && [ "$(overlays)" = 0 ] ||
  fault "overlays at 25%: $standard, at 10%: $wider, at 1000%: $(overlays)"
rate --format summary --overlay 10
grep -qx 'Overlays: a value of 10.0% or more (chance x (odds + 1) - 1)' <<<"$out" ||
  fault "--format summary --overlay 10: $out"

echo "-- a race just typed: its line before the run ends"
record=$work/races.csv
horse() { printf '%s\n3\n5\n%s\nU\n2\n3\n1\n20\n3\n2\n' "$1" "$2"; }
{
  printf ' 4\n'
  horse 'Alpha' 2024
  horse 'Bravo' 2010
  horse 'Charlie' 2031
  printf 'XXX\n NN'
} | "$SQ_BIN" --record "$record" >/dev/null 2>"$work/err" || fault "race 1: $(cat "$work/err")"
# Race 1's result and the board's odds, filled in as a user fills them after the race.
awk -F, -v OFS=, '
  NR == 1 { print; next }
  { sub(/\r$/, ""); $18 = $3 == "Bravo" ? 1 : 2; $19 = $3 == "Bravo" ? "5.20" : ""; $20 = "8-5"
    print $0 "\r" }' "$record" >"$work/filled.csv"
mv "$work/filled.csv" "$record"
mkfifo "$work/keys"
"$SQ_BIN" --record "$record" <"$work/keys" >/dev/null 2>"$work/err2" &
keeper=$!
exec 3>"$work/keys"
{
  printf ' 4\n'
  horse 'Delta' 2022
  horse 'Echo' 2004
  printf 'XXX\n'
} >&3
# The header, race 1's three horses and race 2's two.
for ((i = 0; i < 500; i++)); do
  [ "$(wc -l <"$record")" -ge 6 ] && break
  sleep 0.02
done
[ "$(wc -l <"$record")" = 6 ] || fault "race 2's horses are not in the record: $(cat "$record")"
status=0
"$SQ_BIN" --rate "$record" --format line --race last >"$work/line" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fault "--race last while the race is typed: status $status, $(cat "$work/err")"
[ "$(head -n 1 "$work/line")" = "$("$SQ_BIN" --rate "$record" --format line | sed -n '/^Race 2:/p')" ] &&
  grep -q '^Race 2: k [0-9.]* per fifth, standard error [0-9.]*, from 1 race with a result before it$' "$work/line" &&
  [ "$(awk 'NR > 2 { print $1, $2, $3 }' "$work/line" | tr '\n' ' ')" = "1 Echo 595 2 Delta 603 " ] ||
  fault "the line of the race just typed: $(cat "$work/line")"
printf ' NN' >&3
exec 3>&-
status=0
wait "$keeper" || status=$?
keeper=
[ "$status" = 0 ] || fault "the second run ended with $status: $(cat "$work/err2")"

finish "line passed"
