#!/usr/bin/env bash
# The method's record through the real program. Races are typed in scripted use with --record
# (a fixed seed, so that a failure can be repeated), their results filled into the record's
# finish and win_payoff columns here as a user fills them after the races (a race not yet run,
# a scratch, a dead heat, a winner whose payoff is not written, the last row saved without its
# line end as a spreadsheet saves it); then --rate --format summary must give the summary of
# journeys/typed_card.summary, byte for byte. A race whose every horse was scratched has no
# report, keeps its rows in --format csv and has no result; a refused cell still gives the
# summary of the races before it (the worked card of the scorecard's tests, whose summary is
# worked out by hand), then the message, with status 1.
source "$(dirname "$0")/record_lib.sh" record-summary
fixtures=$(cd "$(dirname "$0")/../scorecard/fixtures" && pwd)
RANDOM=24
record=$work/races.csv

# The answers of one horse: posts 1 to 8 (no tier asked), and a final time that spreads the
# ratings, with ties among them.
horse_keys() {
  printf '%s\r%s\r%s\r' "$1" $((1 + RANDOM % 8)) $((1 + RANDOM % 8))
  printf '20%d%d\r' $((RANDOM % 10)) $((RANDOM % 5))
  local classes=(U S D)
  printf '%s\r%s\r%s\r%s\r' "${classes[RANDOM % 3]}" $((RANDOM % 4)) $((1 + RANDOM % 4)) \
    $((RANDOM % 3))
  if ((RANDOM % 2)); then printf '999\r'; else printf '%s\r%s\r' 20 $((RANDOM % 6)); fi
  printf '%s\r' $((1 + RANDOM % 5))
}
races=12
{
  printf '\r'
  for ((race = 1; race <= races; race++)); do
    printf '4\r'
    horses=$((2 + RANDOM % 9))
    for ((h = 1; h <= horses; h++)); do horse_keys "Horse $race-$h"; done
    [ "$horses" = 10 ] || printf 'XXX\r'
    printf '\rN'
    if [ "$race" = "$races" ]; then printf 'N'; else printf 'Y'; fi
  done
} >"$work/keys"
status=0
"$SQ_BIN" --record "$record" <"$work/keys" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 0 ] || fault "the typed run ended with status $status: $(cat "$work/err")"
[ "$(head -n 1 "$record")" = "$header"$'\r' ] || fault "the record's header: $(head -n 1 "$record")"

echo "-- the results filled in"
# Each race's horses in the order typed: race 1 not yet run; in race 2 its first horse
# scratched; in race 3 a dead heat of its first and last horses; race 4's winner without its
# payoff; in every other race the winner is the horse typed at (race mod size) + 1, the one
# after it second. Payoffs as a tote board or a user writes them (4.2, 12, 7.35).
awk -F, -v OFS=, '
  { sub(/\r$/, "") }
  NR == FNR { if (FNR > 1) size[$1]++; next }
  FNR == 1 { print $0 "\r"; next }
  {
    race = $1; n = ++seen[race]; win = race % size[race] + 1
    finish = ""; payoff = ""
    if (race == 1) {
    } else if (race == 2 && n == 1) { finish = "S"
    } else if (race == 3) { if (n == 1 || n == size[race]) { finish = 1; payoff = "6.8" }
    } else if (n == win) { finish = 1; if (race != 4) payoff = (race % 3 == 0 ? race + 2 : race * 1.05 + 2.1)
    } else if (n == win % size[race] + 1) { finish = 2
    }
    $18 = finish; $19 = payoff
    print $0 "\r"
  }' "$record" "$record" >"$work/results.csv"
# The last row saved without its line end.
head -c -2 "$work/results.csv" >"$record"

"$SQ_BIN" --rate "$record" --format csv >"$work/rated.csv" 2>"$work/err" ||
  fault "--format csv failed: $(cat "$work/err")"
status=0
"$SQ_BIN" --rate "$record" --format summary >"$work/summary.txt" 2>"$work/err" || status=$?
[ "$status" = 0 ] && [ ! -s "$work/err" ] ||
  fault "--format summary: status $status, $(cat "$work/err")"
grep -q $',S,,\r$' "$work/rated.csv" || fault "--format csv does not carry the scratch"
grep -q $',1,6.80,\r$' "$work/rated.csv" || fault "--format csv does not carry the payoff as money"

# The typed card's summary, as the program gives it: the counts and tables by place and post
# were checked against the rows of --format csv when the fixture was made.
cmp -s "$work/summary.txt" "$(dirname "$0")/journeys/typed_card.summary" || {
  diff "$(dirname "$0")/journeys/typed_card.summary" "$work/summary.txt" >&2 || true
  fault "the summary differs from journeys/typed_card.summary (expected, then given)"
}

# The summary's tables, before the odds line's record (which the line's journey checks).
tables() { awk '/^The odds line:/ { exit } { print }' "$1" | sed '$d'; }

echo "-- a race whose every horse was scratched: no report, its rows kept, no result"
{
  echo "$header"
  echo "1,,1 Alpha,3,,5,,2024,U,2,3,1,20,3,2,,,S,,"
  echo "1,,2 Bravo,4,,4,,2010,D,2,3,1,20,3,2,,,s,,"
  echo "2,,1 Charlie,3,,5,,2024,U,2,3,1,20,3,2,,,1,4.40,"
} >"$work/called_off.csv"
"$SQ_BIN" --rate "$work/called_off.csv" >"$work/called_off.txt" || fault "--rate of a race called off failed"
[ "$(grep '^Race Number:' "$work/called_off.txt")" = 'Race Number:  2 ' ] ||
  fault "a race of scratches alone was reported: $(grep '^Race Number:' "$work/called_off.txt")"
[ "$("$SQ_BIN" --rate "$work/called_off.csv" --format csv | cut -d, -f1,3,18 | tr -d '\r' | tr '\n' ' ')" = \
  "race,name,finish 1,1 Alpha,S 1,2 Bravo,S 2,1 Charlie,1 " ] || fault "--format csv of a race called off"
"$SQ_BIN" --rate "$work/called_off.csv" --format summary | grep -qx 'Races without a result: 1 (left out)' ||
  fault "a race of scratches alone is not a race without a result"

echo "-- a refused cell: the summary of the races before it, then the message"
{
  cat "$fixtures/worked_example.csv"
  printf '7,,1 Last,1,,1,,2000,D,0,1,0,999,,1,,,11,\r\n'
} >"$work/refused.csv"
status=0
(cd "$work" && "$SQ_BIN" --rate refused.csv --format summary >"$work/refused.txt" 2>"$work/err") ||
  status=$?
[ "$status" = 1 ] || fault "a refused cell: status $status"
[ "$(cat "$work/err")" = 'refused.csv:30: finish "11": not a finishing place (1 to 10, or S)' ] ||
  fault "a refused cell said: $(cat "$work/err")"
tables "$work/refused.txt" | cmp - "$fixtures/worked_example.txt" >&2 ||
  fault "a refused cell: the races before it are not summed up"

finish "summary passed"
