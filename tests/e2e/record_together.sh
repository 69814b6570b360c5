#!/usr/bin/env bash
# Several programs recording into one race record at once, through the real program in scripted
# use, many times: each run's horses fed through a FIFO one after another's, so that their rows
# interleave in the file, then runs left to race each other freely, and one whose rows wait
# while another records. Every row is whole, every race keeps its own number, and --rate gives
# back exactly the races each program typed, each whole, however its rows stand among the
# others'.
source "$(dirname "$0")/record_lib.sh" record-together
# The programs of a round, ended by their process ids with the journey.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
record=$work/races.csv

programs=4 rounds=3 races=2 horses=3
horse() { printf '%s\n3\n5\n20%s0\nU\n2\n3\n1\n20\n3\n2\n' "$1" "$2"; }
# The horses each race was typed with, "RACE-NAME HORSE HORSE ...", one race a line.
: >"$work/typed"
typed() { echo "$1 $(printf 'H%s ' $(seq 1 "$2") | sed 's/ $//')" >>"$work/typed"; }

# Waits until the record has the given number of lines.
wait_lines() {
  for ((i = 0; i < 1000; i++)); do
    [ -e "$record" ] && [ "$(wc -l <"$record")" -ge "$1" ] && return 0
    sleep 0.01
  done
  fault "waited for $1 lines in the record"
}

ended() {
  local p status
  for p in "${!pids[@]}"; do
    status=0
    wait "${pids[p]}" || status=$?
    [ "$status" = 0 ] || fault "program $p of $1 ended with $status: $(cat "$work/err.$p")"
    [ ! -s "$work/err.$p" ] || fault "program $p of $1 said: $(cat "$work/err.$p")"
  done
  pids=()
}

lines=1
for ((round = 1; round <= rounds; round++)); do
  echo "-- round $round: $programs programs, a horse each in turn"
  fds=()
  for ((p = 1; p <= programs; p++)); do
    mkfifo "$work/keys.$p"
    "$SQ_BIN" --record "$record" <"$work/keys.$p" >/dev/null 2>"$work/err.$p" &
    pids[p]=$!
    exec {fd}>"$work/keys.$p"
    fds[p]=$fd
    printf ' ' >&"$fd"
  done
  for ((race = 1; race <= races; race++)); do
    for ((p = 1; p <= programs; p++)); do printf '4\n' >&"${fds[p]}"; done
    for ((h = 1; h <= horses; h++)); do
      for ((p = 1; p <= programs; p++)); do
        horse "T$round.$p.$race-H$h" "$(((h + p) % 10))" >&"${fds[p]}"
        lines=$((lines == 1 ? 2 : lines + 1))
        wait_lines "$lines"
      done
    done
    for ((p = 1; p <= programs; p++)); do
      printf 'XXX\n N%s' "$([ "$race" = "$races" ] && echo N || echo Y)" >&"${fds[p]}"
      typed "T$round.$p.$race" "$horses"
    done
  done
  for ((p = 1; p <= programs; p++)); do
    exec {fd}>&-
    eval "exec ${fds[p]}>&-"
    rm "$work/keys.$p"
  done
  ended "round $round"
done

echo "-- free runs: 6 programs at once, twice"
for ((run = 1; run <= 2; run++)); do
  for ((p = 1; p <= 6; p++)); do
    {
      printf ' '
      for ((race = 1; race <= races; race++)); do
        printf '4\n'
        for ((h = 1; h <= p; h++)); do horse "F$run.$p.$race-H$h" "$h"; done
        printf 'XXX\n N%s' "$([ "$race" = "$races" ] && echo N || echo Y)"
        typed "F$run.$p.$race" "$p"
      done
    } >"$work/free.$p"
    "$SQ_BIN" --record "$record" <"$work/free.$p" >/dev/null 2>"$work/err.$p" &
    pids[p]=$!
  done
  ended "free run $run"
done

echo "-- one program's rows waiting while another records"
# A cannot write (its file may grow no more, as on a full disk) while it types three horses;
# then it can again, B records a race of six, and A types three more: A's race takes its number
# when its first row goes out, after B's, and each race is whole.
mkfifo "$work/keys.a"
size=$(stat -c %s "$record")
# The screens through a pipe, which the limit does not hold; the program's own process id kept.
sh -c 'echo $$ >"$0.pid"; exec prlimit --fsize="$1":unlimited "$2" --record "$0"' \
  "$record" "$size" "$SQ_BIN" <"$work/keys.a" 2>"$work/err.a" | cat >"$work/transcript.a" &
pids[1]=$!
exec {fd}>"$work/keys.a"
printf ' 4\n' >&"$fd"
for ((h = 1; h <= 3; h++)); do horse "WA-H$h" "$h" >&"$fd"; done
for ((i = 0; i < 500; i++)); do
  grep -q 'too large (3 wait)' "$work/transcript.a" && break
  sleep 0.02
done
grep -q 'too large (3 wait)' "$work/transcript.a" || fault "A's rows do not wait"
prlimit --pid "$(cat "$record.pid")" --fsize=unlimited:unlimited
{
  printf ' 4\n'
  for ((h = 1; h <= 6; h++)); do horse "WB-H$h" "$h"; done
  printf 'XXX\n NN'
} | "$SQ_BIN" --record "$record" >/dev/null 2>"$work/err.b" || fault "B failed: $(cat "$work/err.b")"
[ ! -s "$work/err.b" ] || fault "B said: $(cat "$work/err.b")"
for ((h = 4; h <= 6; h++)); do horse "WA-H$h" "$h" >&"$fd"; done
printf 'XXX\n NN' >&"$fd"
exec {fd}>&-
status=0
wait "${pids[1]}" || status=$?
pids=()
[ "$status" = 0 ] && [ ! -s "$work/err.a" ] || fault "A: status $status, $(cat "$work/err.a")"
typed WB 6
typed WA 6
last=$(tail -n 12 "$record" | cut -d, -f1,3 | tr -d '\r' | tr '\n' ' ')
b=$(tail -n 12 "$record" | head -n 1 | cut -d, -f1)
[ "$last" = "$b,WB-H1 $b,WB-H2 $b,WB-H3 $b,WB-H4 $b,WB-H5 $b,WB-H6 $((b + 1)),WA-H1 $((b + 1)),WA-H2 $((b + 1)),WA-H3 $((b + 1)),WA-H4 $((b + 1)),WA-H5 $((b + 1)),WA-H6 " ] ||
  fault "the last races of the record: $last"

# The races --rate gives, in the same form as the typed ones: the rows of each race (one race
# number) in a line, the race's name (twice or more when its rows mix races) and its horses
# sorted.
"$SQ_BIN" --rate "$record" --format csv >"$work/rated.csv" 2>"$work/rate.err" ||
  fault "--rate failed: $(cat "$work/rate.err")"
tail -n +2 "$work/rated.csv" | tr -d '\r' | cut -d, -f1,3 |
  awk -F, '$1 != race { if (NR > 1) print line; race = $1; line = "" } { line = line " " $2 }
    END { print line }' |
  while read -r names; do
    race=$(tr ' ' '\n' <<<"$names" | sed 's/-.*//' | sort -u | tr '\n' ' ')
    echo "$race$(tr ' ' '\n' <<<"$names" | sed 's/.*-//' | sort | tr '\n' ' ' | sed 's/ $//')"
  done | sort >"$work/got"
sort "$work/typed" >"$work/expected"
diff "$work/expected" "$work/got" >&2 || fault "the races rated are not the races typed"
[ "$(cut -d, -f1 "$work/rated.csv" | tail -n +2 | uniq | sort | uniq -d)" = "" ] ||
  fault "a race number stands for two races"
reports=$("$SQ_BIN" --rate "$record" | grep -c '^Race Number:')
[ "$reports" = "$(wc -l <"$work/typed")" ] || fault "$reports reports for $(wc -l <"$work/typed") races"
grep -vq $'\r$' "$record" && fault "a row without its line end: $(grep -v $'\r$' "$record" | head -n 3)"

finish "$(wc -l <"$work/typed") races of programs recording at once rated as typed"
