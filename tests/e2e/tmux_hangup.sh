#!/usr/bin/env bash
# Waits that end without a screen to see, in a real terminal. Ctrl+C while the window is too
# small ends the run at once (status 1) with the terminal given back. A terminal that closes
# under the program, with SIGHUP ignored (as under nohup), ends the run with status 1 at every
# wait, the too-small message included: no process is left behind.
source "$(dirname "$0")/tmux_lib.sh"

start_shell 80 25

step "Ctrl+C while the window is too small"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form
type_text 'Quill'
wait_row 5 'No.& Name >Quill'
tm resize-window -t j -x 60 -y 23
wait_text 'This screen needs 40 x 24; the terminal is 60 x 23.'
type_text 'x'
sleep 0.3
[ ! -s "$WORK/status" ] || fail "a key other than Ctrl+C ended the run"
key C-c
expect_clean_exit 1
tm resize-window -t j -x 80 -y 25

# A window of its own running the program under sh with SIGHUP ignored; the process id and
# the status sh sees go to files named after the case.
start_ignoring_hangups() {
  local name=$1
  cat >"$WORK/$name.run" <<EOF
trap '' HUP
sh -c 'echo \$\$ > $WORK/$name.pid; exec "\$0"' '$SQ_BIN'
echo status=\$? > $WORK/$name.status
EOF
  tm new-window -d -n "$name" \
    "env -i PATH=/usr/bin:/bin HOME=$WORK XDG_DATA_HOME=$WORK/data XDG_STATE_HOME=$WORK/state TERM=$TERM_NAME LANG=C.UTF-8 STRIDEQUILLARY_PRINTER=$WORK/never.prn sh $WORK/$name.run"
}

# Waits until the named window shows the pattern.
window_wait() {
  for ((i = 0; i < PATIENCE; i++)); do
    tm capture-pane -p -t "$1" | grep -Eq -- "$2" && return 0
    sleep 0.1
  done
  tm capture-pane -p -t "$1" >&2 || true
  fail "window $1: waited for $2"
}

# Closes the window's terminal and checks that the program ends with status 1.
hang_up() {
  local name=$1 pid
  pid=$(cat "$WORK/$name.pid")
  tm kill-window -t "$name"
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/$name.status" ] && break
    sleep 0.1
  done
  [ -s "$WORK/$name.status" ] || fail "$name: the program is still running after the hang-up"
  grep -qx 'status=1' "$WORK/$name.status" || fail "$name: $(cat "$WORK/$name.status")"
  ! kill -0 "$pid" 2>/dev/null || fail "$name: process $pid left behind"
}

step "hang-up, SIGHUP ignored, at the too-small message"
start_ignoring_hangups small
window_wait small '<press a key>'
tm resize-window -t small -x 70 -y 20
window_wait small 'This screen needs 80 x 24'
hang_up small

step "hang-up, SIGHUP ignored, at the main menu"
start_ignoring_hangups menu
window_wait menu '<press a key>'
tm send-keys -t menu x
window_wait menu '<MAIN MENU>'
hang_up menu

step "hang-up, SIGHUP ignored, during the pacers screen's pause"
start_ignoring_hangups pause
window_wait pause '<press a key>'
tm send-keys -t pause x
window_wait pause 'THE MARSHAL CALLS FOR THE PACERS'
hang_up pause
echo "journey passed"
