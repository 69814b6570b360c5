#!/usr/bin/env bash
# Races typed, recorded and rated again, through the real program. Random races (a fixed seed
# each run, so that a failure can be repeated) are typed in scripted use with --record and each
# race printed to a file under its record number; then the record rated again must give, byte
# for byte, the same printed reports: with --print on a printer file of its own (CR LF), and on
# standard output (in UTF-8, LF). --format csv must give back every row of the record, figures
# included, and with --print the reports go to the printer as well.
# The answers take in fractions, negatives, 999 races, posts 9 and 10 on both tiers, refused
# answers typed again, and names with commas, quotes, blanks kept in quotes and accented letters.
#   record_round_trip.sh [SEED...]
set -euo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
work=$(mktemp -d /tmp/sq-round-trip.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
failed=0
fault() {
  echo "FAIL (seed $seed): $*" >&2
  failed=1
}

# One of the words given, at random.
pick() {
  local words=("$@")
  echo "${words[RANDOM % ${#words[@]}]}"
}

# The answers of one horse, each ended with Enter; some refused ones come first, as a user
# types them before the right one.
horse_keys() {
  local name=$1 post races
  printf '%s\r' "$name"
  for _ in this last; do
    post=$(pick 1 2 3 4 5 6 7 8 9 10 9 10 2.5 7.25)
    [ $((RANDOM % 6)) = 0 ] && printf '11\r'
    printf '%s\r' "$post"
    if [ "$post" = 9 ] || [ "$post" = 10 ]; then
      [ $((RANDOM % 5)) = 0 ] && printf '3\r'
      printf '%s\r' "$(pick 1 2 2 1.5)"
    fi
  done
  # Minutes, two digits of seconds, fifths: from 1:53 0/5 up.
  if ((RANDOM % 2)); then
    printf '2%02d%d\r' $((RANDOM % 20)) $((RANDOM % 5))
  else
    printf '1%02d%d\r' $((53 + RANDOM % 7)) $((RANDOM % 5))
  fi
  printf '%s\r' "$(pick U u S s D d)"
  printf '%s\r' "$(pick 0 1 2 3 4 20 2.5 0.3 3.5)"
  printf '%s\r' "$(pick 1 2 3 4 1.5 2.25)"
  printf '%s\r' "$(pick 0 1 2 3 6 0.5)"
  if [ $((RANDOM % 3)) = 0 ]; then
    printf '999\r'
  else
    [ $((RANDOM % 6)) = 0 ] && printf '9\r'
    races=$((10 + RANDOM % 30))
    printf '%s\r%s\r' "$races" "$(pick 0 1 2 3 5 -2 2.5 "$races")"
  fi
  printf '%s\r' "$(pick 1 2 3 4 5 4.5)"
}

# The names a race draws from, as typed: quotes keep a comma and blanks at the ends.
names=('Night Pacer' '"Smith, J"' 'O"Brien' 'Café Noir' 'Ñandú' '"  Spaced Out "'
  'Stride Home' 'Quill Dancer with a very long name of fifty chars')

run_seed() {
  seed=$1
  RANDOM=$seed
  local record=$work/$seed/races.csv printed=$work/$seed/typed.prn races=$((5 + RANDOM % 6))
  mkdir -p "$work/$seed"
  {
    printf '\r'
    for ((race = 1; race <= races; race++)); do
      printf '4\r'
      # The first race has every name, the second ten horses; the others any number.
      local horses=$((1 + RANDOM % 10))
      [ "$race" = 1 ] && horses=${#names[@]}
      [ "$race" = 2 ] && horses=10
      # A horse of every kind of answer opens the first race.
      [ "$race" = 1 ] && printf 'Fixed Star\r9\r2\r10\r1\r2024\ru\r2.5\r1.5\r0.5\r20\r-2\r4.5\r'
      for ((h = 1; h <= horses; h++)); do
        if [ "$race" = 1 ]; then horse_keys "${names[h - 1]}"; else horse_keys "$(pick "${names[@]}")"; fi
      done
      [ "$horses" = 10 ] || printf 'XXX\r'
      # The advisory page, a hard copy under the race's record number, and the next race.
      printf '\rY\r%s\r' "$race"
      if [ "$race" = "$races" ]; then printf 'N'; else printf 'Y'; fi
    done
  } >"$work/$seed/keys"

  local status=0
  STRIDEQUILLARY_PRINTER=$printed timeout 60 "$SQ_BIN" --record "$record" \
    <"$work/$seed/keys" >"$work/$seed/transcript" 2>"$work/$seed/stderr" || status=$?
  [ "$status" = 0 ] || fault "the typed run ended with status $status: $(head -c 300 "$work/$seed/stderr")"
  local rows
  rows=$(($(wc -l <"$record") - 1))
  [ "$rows" -gt "$races" ] || fault "the record holds $rows rows for $races races"
  [ "$(cut -d, -f1 "$record" | tail -n 1)" = "$races" ] || fault "the last race is not number $races"

  status=0
  STRIDEQUILLARY_PRINTER=$work/$seed/rated.prn "$SQ_BIN" --rate "$record" --print \
    >"$work/$seed/print.out" 2>"$work/$seed/print.err" </dev/null || status=$?
  [ "$status" = 0 ] || fault "--rate --print ended with status $status: $(cat "$work/$seed/print.err")"
  [ ! -s "$work/$seed/print.out" ] || fault "--rate --print wrote to standard output"
  cmp "$printed" "$work/$seed/rated.prn" >&2 ||
    fault "the reports printed again differ from those of the typed run"

  "$SQ_BIN" --rate "$record" </dev/null >"$work/$seed/rated.txt" || fault "--rate failed"
  sed 's/\r$//' "$printed" | iconv -f IBM437 -t UTF-8 | cmp - "$work/$seed/rated.txt" >&2 ||
    fault "the reports of --rate differ from the printed ones in UTF-8 with LF line ends"
  # Standard input, named '-', reads the same.
  "$SQ_BIN" --rate - <"$record" | cmp - "$work/$seed/rated.txt" >&2 ||
    fault "--rate - differs from --rate FILE"

  "$SQ_BIN" --rate "$record" --format csv </dev/null >"$work/$seed/rated.csv" ||
    fault "--rate --format csv failed"
  [ "$(head -n 1 "$work/$seed/rated.csv")" = "$(head -n 1 "$record")" ] ||
    fault "--format csv does not start with the record's header"
  diff <(sort "$record") <(sort "$work/$seed/rated.csv") >&2 ||
    fault "--format csv does not give back the record's rows"
  # Both at once: the rows on standard output, the reports on the printer.
  STRIDEQUILLARY_PRINTER=$work/$seed/both.prn "$SQ_BIN" --rate "$record" --format csv --print \
    </dev/null >"$work/$seed/both.csv" || fault "--rate --format csv --print failed"
  cmp "$work/$seed/rated.csv" "$work/$seed/both.csv" >&2 ||
    fault "--format csv --print writes other rows than --format csv"
  cmp "$printed" "$work/$seed/both.prn" >&2 ||
    fault "--format csv --print prints other reports than the typed run"
  grep -q '^1,[-0-9T:]*,Fixed Star,9,2,10,1,2024,U,2.5,1.5,0.5,20,-2,4.5,606,611,,,$' \
    <(sed 's/\r$//' "$record") || fault "the fixed horse is not in the record as typed"
  # The names as typed, in UTF-8, quoted where CSV needs it.
  for cell in '"Smith, J"' '"O""Brien"' 'Café Noir' 'Ñandú' '"  Spaced Out "'; do
    grep -qF ",$cell," "$record" || fault "no row names $cell"
  done
  echo "seed $seed: $races races, $rows horses, rated again alike"
}

seeds=("$@")
((${#seeds[@]})) || seeds=(18 1804 7)
for seed in "${seeds[@]}"; do
  run_seed "$seed"
done
[ "$failed" = 0 ] || { trap - EXIT; echo "outputs kept in $work" >&2; exit 1; }
echo "round trips passed"
