#!/usr/bin/env bash
# Final times as the entry form and --rate take them, with and without --fastest-time 1450: each
# time typed for a horse whose rating is its time in fifths (or, refused, the reason row 24
# shows), and the same time in a record rated again (its rating, or the message). Compared with
# final_times.expected, one line a time.
set -euo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/sq-final-times.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state STRIDEQUILLARY_PRINTER=$work/never.prn
header=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed

# The form's answer to the time: the horse's rating when the time is taken, else why it was
# refused. The time refused, 2200 is taken in its place (and refused as the class when the time
# was taken), so that the horse is stored either way.
form() {
  local time=$1 record=$work/form.csv
  shift
  rm -f "$record"
  printf ' 4\rH\r3\r3\r%s\r2200\rD\r0\r1\r0\r999\r1\rXXX\r NN' "$time" |
    "$SQ_BIN" --record "$record" "$@" >"$work/transcript" 2>"$work/err" ||
    { echo "the run failed: $(cat "$work/err")"; return; }
  local taken rating
  IFS=, read -r _ _ _ _ _ _ _ taken _ _ _ _ _ _ _ rating _ < <(sed -n 2p "$record")
  if [ "$taken" = "$time" ]; then
    echo "$rating"
  else
    echo "refused ($(grep -m 1 -E '^(Final time|Faster than)' "$work/transcript"))"
  fi
}

# --rate's answer to the time in a record: the horse's rating, or the message.
rate() {
  printf '%s\r\n1,,H,3,,3,,%s,D,0,1,0,999,,1,,\r\n' "$header" "$1" >"$work/rate.csv"
  shift
  if "$SQ_BIN" --rate "$work/rate.csv" --format csv "$@" >"$work/rated.csv" 2>"$work/err"; then
    sed -n 2p "$work/rated.csv" | cut -d, -f16
  else
    echo "refused ($(sed "s|^$work/rate.csv:2: ||" "$work/err"))"
  fi
}

for time in 2024 1530 2200 1990 1560 01600 '2 024' 2024x 1524 1525 1449 2201 2025 0 ''; do
  echo "[$time]"
  echo "  form: $(form "$time")"
  echo "  form --fastest-time 1450: $(form "$time" --fastest-time 1450)"
  echo "  --rate: $(rate "$time")"
  echo "  --rate --fastest-time 1450: $(rate "$time" --fastest-time 1450)"
done >"$work/told"

if [ -n "${SQ_WRITE_FIXTURES:-}" ]; then cp "$work/told" "$here/final_times.expected"; fi
diff -u "$here/final_times.expected" "$work/told" >&2 || {
  echo "FAIL: the final times are not taken as final_times.expected says" >&2
  exit 1
}
echo "final times as expected"
