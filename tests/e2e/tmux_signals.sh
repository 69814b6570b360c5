#!/usr/bin/env bash
# Every signal that ends the program, sent from outside at three waits (the main menu, a name
# half typed, the HARDCOPY question): the terminal is given back first (the same settings, the
# normal screen, a visible cursor) and the run ends by that signal (status 128 + N). Each case
# runs in its own tmux window, all at once, under plain sh so that no shell repairs the modes.
source "$(dirname "$0")/tmux_lib.sh"

SIGNALS="TERM HUP INT QUIT ALRM USR1 USR2 XCPU VTALRM PROF SYS TRAP PWR STKFLT IO RTMIN"
WAITS="menu answer hardcopy"
# Tenths of a second a case may wait for one screen.
CASE_PATIENCE=${SQ_PATIENCE:-300}

# One case's window: runs the program under sh, recording the terminal's settings before and
# after, the program's process id and the status sh sees; the window then stays open (a dead
# pane would show no cursor at all).
start_case() {
  local name=$1 dir=$WORK/$1
  mkdir -p "$dir"
  cat >"$dir/run" <<EOF
ulimit -c 0
stty -g > $dir/before
sh -c 'echo \$\$ > $dir/pid; exec "\$0"' '$SQ_BIN'
echo status=\$? > $dir/status
stty -g > $dir/after
exec sleep 600
EOF
  tm new-window -d -n "$name" \
    "env -i PATH=/usr/bin:/bin HOME=$WORK XDG_DATA_HOME=$WORK/data XDG_STATE_HOME=$WORK/state TERM=$TERM_NAME LANG=C.UTF-8 STRIDEQUILLARY_PRINTER=$dir/never.prn sh $dir/run"
}

# Fails the case, with its window's screen.
case_fail() {
  echo "FAIL ($CASE): $*" >&2
  tm capture-pane -p -t "$CASE" 2>/dev/null | cat -n >&2 || true
  exit 1
}

# Waits until the case's window shows the pattern (an extended regular expression).
case_wait() {
  for ((i = 0; i < CASE_PATIENCE / 2; i++)); do
    if tm capture-pane -p -t "$CASE" | grep -Eq -- "$1"; then return 0; fi
    sleep 0.2
  done
  case_fail "waited for: $1"
}

case_keys() { tm send-keys -t "$CASE" "$@"; }

# Brings the case's run to its wait.
reach() {
  case_wait '<press a key>'
  case_keys x
  case_wait '<MAIN MENU>'
  case $1 in
    menu) ;;
    answer)
      case_keys 4 Enter
      case_wait 'No\.& Name >'
      case_keys -l 'Quill'
      case_wait 'No\.& Name >Quill'
      ;;
    hardcopy)
      case_keys 4 Enter
      case_wait 'No\.& Name >'
      case_keys XXX Enter
      case_wait '<PRESS ANY KEY FOR RATINGS>'
      case_keys Enter
      case_wait 'HARDCOPY \(Y/N\)'
      ;;
  esac
}

# One case from its start to its checks.
run_case() {
  local wait=$1 signal=$2 dir=$WORK/$CASE number
  number=$(kill -l "$signal")
  reach "$wait"
  sleep 0.2  # the wait itself, not the drawing before it
  kill -s "$signal" "$(cat "$dir/pid")"
  for ((i = 0; i < CASE_PATIENCE; i++)); do
    [ -s "$dir/after" ] && break
    sleep 0.1
  done
  [ -s "$dir/after" ] || case_fail "the program did not end"
  grep -qx "status=$((128 + number))" "$dir/status" ||
    case_fail "ended with $(cat "$dir/status"), not by the signal ($((128 + number)))"
  cmp -s "$dir/before" "$dir/after" ||
    case_fail "terminal settings changed: $(cat "$dir/before") -> $(cat "$dir/after")"
  local modes
  modes=$(tm display-message -p -t "$CASE" 'alternate=#{alternate_on},cursor=#{cursor_flag}')
  [ "$modes" = "alternate=0,cursor=1" ] || case_fail "terminal left with $modes"
}

tm -f /dev/null new-session -d -s j -x 80 -y 25 "sleep 600"
tm set-option -g status off >/dev/null

pids=()
cases=()
for wait in $WAITS; do
  for signal in $SIGNALS; do
    name="$wait-$signal"
    start_case "$name"
    (CASE=$name run_case "$wait" "$signal") &
    pids+=($!)
    cases+=("$name")
  done
done
step "${#cases[@]} cases: $SIGNALS at $WAITS"

failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { failed=$((failed + 1)); echo "case ${cases[$i]} failed" >&2; }
done
[ "$failed" = 0 ] || fail "$failed of ${#cases[@]} cases failed"
echo "journey passed: ${#cases[@]} cases"
