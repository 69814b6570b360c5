# Sourced by the race record's scripted journeys: the program, a work folder of the journey's own
# (removed at the end, and with it the program the journey keeps running in the background, as
# $keeper, ended by its process id), no race record nor rows of one in the home of whoever runs
# it, the faults counted, and the record's header ($header; $header17 without the result columns,
# $header19 without the odds).
#   source record_lib.sh NAME
set -euo pipefail

SQ_BIN=${SQ_BIN:?the program to run}
work=$(mktemp -d "/tmp/sq-$1.XXXXXX")
keeper=
cleanup() {
  [ -z "$keeper" ] || kill "$keeper" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset STRIDEQUILLARY_RECORD
export XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state STRIDEQUILLARY_PRINTER=$work/printer.prn
failed=0
fault() {
  echo "FAIL: $*" >&2
  failed=1
}
# The record's header as the program writes it, and as it was before the result columns and
# before the odds.
header17=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed
header19=$header17,finish,win_payoff
header=$header19,odds

# Waits until the file shows the pattern (an extended regular expression), then ends the program
# kept in the background with SIGTERM, and closes its keys (descriptor 3); its status in $status.
terminate_when() {
  local file=$1 pattern=$2
  for ((i = 0; i < 300; i++)); do
    grep -Eq -- "$pattern" "$file" 2>/dev/null && break
    sleep 0.02
  done
  kill -TERM "$keeper"
  status=0
  wait "$keeper" || status=$?
  keeper=
  exec 3>&-
}

# Ends the journey: with its outputs kept when a check failed, else with the message.
finish() {
  [ "$failed" = 0 ] || {
    trap - EXIT
    echo "outputs kept in $work" >&2
    exit 1
  }
  echo "$1"
}
