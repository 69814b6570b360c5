#!/usr/bin/env bash
# Stops from outside, in a real terminal. SIGTSTP gives the terminal back before the program
# stops (the settings as before the run, the normal screen, a visible cursor); SIGCONT takes it
# again and draws the screen exactly as it was, whatever was written over it meanwhile, with the
# answer being typed intact. Ctrl+Z does the same for the whole job, and the shell's fg brings
# it back. SIGSTOP, which cannot be caught, then SIGCONT: the same, after the
# terminal's settings were put back meanwhile. Keys from the terminal with standard output a
# file: the keyboard's modes given back at the stop and taken again after it.
source "$(dirname "$0")/tmux_lib.sh"

# As run_program, with the program's process id in $WORK/pid; the arguments go before the
# program on the command line (redirections too).
run_with_pid() {
  rm -f "$WORK/before" "$WORK/after" "$WORK/status" "$WORK/pid"
  terminal_modes >"$WORK/modes_before"
  {
    echo "stty -g > $WORK/before"
    echo "STRIDEQUILLARY_PRINTER=$WORK/never.prn sh -c 'echo \$\$ > $WORK/pid; exec \"\$0\"' '$SQ_BIN' $*"
    echo "echo status=\$? > $WORK/status"
    echo "stty -g > $WORK/after"
  } >"$WORK/run"
  tm send-keys -t j "sh $WORK/run" Enter
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/pid" ] && break
    sleep 0.1
  done
  PID=$(cat "$WORK/pid")
  placement 80
}

TTY=
# The terminal's settings as seen from outside the program.
tty_modes() { stty -g <"$TTY"; }

# Waits until the settings seen from outside are those in the file.
wait_modes() {
  for ((i = 0; i < PATIENCE; i++)); do
    [ "$(tty_modes)" = "$(cat "$1")" ] && return 0
    sleep 0.1
  done
  fail "the terminal's settings are $(tty_modes), not $(cat "$1") ($2)"
}

# Waits until the program is stopped (state T).
wait_stopped() {
  for ((i = 0; i < PATIENCE; i++)); do
    [ "$(ps -o stat= -p "$PID" | cut -c1)" = T ] && return 0
    sleep 0.1
  done
  fail "the program did not stop"
}

# Checks the terminal is given back while the program is stopped.
expect_given_back() {
  wait_modes "$WORK/before" "$1"
  [ "$(tm display-message -p -t j '#{alternate_on},#{cursor_flag}')" = "0,1" ] ||
    fail "stopped, the terminal shows $(tm display-message -p -t j 'alternate=#{alternate_on},cursor=#{cursor_flag}')"
}

# Writes over the window from outside, as a shell and other programs would while the program
# is stopped.
scribble() { printf '\033[?1049l\033[2J\033[Hscribbled over\r\n' >"$TTY"; }

# Waits until the window shows exactly what the file holds.
wait_screen() {
  for ((i = 0; i < PATIENCE; i++)); do
    screen >"$WORK/screen_now"
    cmp -s "$1" "$WORK/screen_now" && return 0
    sleep 0.1
  done
  diff "$1" "$WORK/screen_now" >&2 || true
  fail "the screen was not drawn again exactly"
}

start_shell 80 25
TTY=$(tm display-message -p -t j '#{pane_tty}')

# The program back in raw mode with the name half typed: the cursor after it, the name
# finished and taken, then the program ended.
finish_the_name() {
  wait_modes "$WORK/raw" "$1"
  expect_cursor 5 17
  expect_cursor_shown "the name is being typed"
  type_text ' Dancer'
  key Enter
  wait_row 7 'Post Pos. this race >?'
  expect_row 5 'No.& Name >Quill Dancer'
  kill -TERM "$PID"
  expect_clean_exit 143
}

step "SIGTSTP from outside while a name is typed, then SIGCONT"
run_with_pid
open_entry_form
type_text 'Quill'
wait_row 5 'No.& Name >Quill'
expect_cursor 5 17
screen >"$WORK/screen_before"
tty_modes >"$WORK/raw"
cmp -s "$WORK/raw" "$WORK/before" && fail "no raw mode while the program runs"
kill -TSTP "$PID"
wait_stopped
expect_given_back "stopped by SIGTSTP"
scribble
kill -CONT "$PID"
wait_screen "$WORK/screen_before"
finish_the_name "after SIGCONT"

step "Ctrl+Z while a name is typed: the shell has the terminal; fg brings the name back"
run_with_pid
open_entry_form
type_text 'Quill'
wait_row 5 'No.& Name >Quill'
screen >"$WORK/screen_before"
key C-z
wait_stopped
wait_for 'Stopped'
wait_for 'journey\$ ?$'
[ "$(tm display-message -p -t j '#{alternate_on},#{cursor_flag}')" = "0,1" ] ||
  fail "after Ctrl+Z the terminal shows $(tm display-message -p -t j 'alternate=#{alternate_on},cursor=#{cursor_flag}')"
answer 'echo the-shell-has-it'
wait_for '^the-shell-has-it$'
answer fg
wait_screen "$WORK/screen_before"
finish_the_name "after fg"

step "SIGSTOP, the settings put back and the screen written over, then SIGCONT"
run_with_pid
open_empty_ratings
screen >"$WORK/screen_before"
kill -STOP "$PID"
wait_stopped
stty "$(cat "$WORK/before")" <"$TTY"
scribble
kill -CONT "$PID"
wait_screen "$WORK/screen_before"
wait_modes "$WORK/raw" "after SIGCONT"
expect_cursor_hidden "at the HARDCOPY question"
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit 0

step "keys from the terminal, the transcript to a file: SIGTSTP, then SIGCONT"
run_with_pid ">$WORK/transcript"
for ((i = 0; i < PATIENCE; i++)); do
  grep -q '<press a key>' "$WORK/transcript" 2>/dev/null && break
  sleep 0.1
done
grep -q '<press a key>' "$WORK/transcript" || fail "no notice in the transcript"
tty_modes >"$WORK/raw"
cmp -s "$WORK/raw" "$WORK/before" && fail "no raw mode while the program reads the keys"
kill -TSTP "$PID"
wait_stopped
wait_modes "$WORK/before" "stopped by SIGTSTP"
kill -CONT "$PID"
wait_modes "$WORK/raw" "after SIGCONT"
key x
for ((i = 0; i < PATIENCE; i++)); do
  grep -q '<MAIN MENU>' "$WORK/transcript" && break
  sleep 0.1
done
grep -q '<MAIN MENU>' "$WORK/transcript" || fail "the key after SIGCONT did not reach the program"
answer 5
expect_clean_exit 0
echo "journey passed"
