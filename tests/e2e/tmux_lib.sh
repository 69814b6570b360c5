# Drives the program in a real terminal emulator: a private tmux server, keys sent with
# send-keys, the screen read with capture-pane. Sourced by the journey scripts.
#
# Positions given to the checks below are those of the program's own screen (row and column
# from 1, 25 rows of 40 or 80 columns); they are turned into terminal cells by where the
# program centres its screen on the window (see `placement`). A window of 24 rows shows the
# screen with one blank row left out: the journey names that row with `omitted_row`, the rows
# below it are read one terminal row higher, and the row itself reads as blank.
set -euo pipefail

# Without tmux the journeys cannot run: CTest counts exit status 77 as skipped.
command -v tmux >/dev/null 2>&1 || {
  echo "tmux is not installed: journey skipped"
  exit 77
}

SQ_BIN=${SQ_BIN:?the program to run}
WORK=$(mktemp -d /tmp/sq-journey.XXXXXX)
SOCKET="$WORK/tmux.socket"
TERM_NAME=${SQ_TERM:-tmux-256color}
# How long a wait for the screen may last, in tenths of a second: generous, for loaded machines.
PATIENCE=${SQ_PATIENCE:-300}
unset TMUX
# Screen rows are cut by characters, not bytes (the title's borders are not ASCII).
export LC_ALL=C.UTF-8
cleanup() {
  tmux -S "$SOCKET" kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK" 2>/dev/null || { sleep 0.5; rm -rf "$WORK" 2>/dev/null; } || true
}
trap cleanup EXIT

# A private server, its socket in the journey's own directory.
tm() { tmux -S "$SOCKET" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen (${TOP:-?},${LEFT:-?} is screen row 1, column 1; row left out: ${OMITTED:-none}) ---" >&2
  tm capture-pane -p -t j 2>/dev/null | cat -n >&2 || true
  exit 1
}

step() { echo "-- $*"; }

# Starts a shell with a plain prompt in a window of the given size. Every bell the program rings
# in it is counted in $WORK/bells. The race record a run keeps by default goes to
# $WORK/data/stridequillary/races.csv, and rows it cannot write under $WORK/state, never into
# the home of whoever runs the tests.
start_shell() {
  local cols=$1 rows=$2
  tm -f /dev/null new-session -d -s j -x "$cols" -y "$rows" \
    "env -i PATH=/usr/bin:/bin HOME=$WORK XDG_DATA_HOME=$WORK/data XDG_STATE_HOME=$WORK/state HISTFILE=/dev/null TERM=$TERM_NAME LANG=C.UTF-8 PS1='journey\$ ' bash --norc --noprofile"
  tm set-option -t j status off >/dev/null
  tm set-option -g monitor-bell on >/dev/null
  tm set-option -g bell-action any >/dev/null
  tm set-hook -g alert-bell "run-shell 'echo bell >> $WORK/bells'" >/dev/null
  : >"$WORK/bells"
  wait_for 'journey\$'
  placement 80
}

# The terminal's modes as tmux sees them, besides the cursor position; the scrolling region as
# rows short of the whole window.
terminal_modes() {
  local modes upper lower height
  read -r modes upper lower height < <(tm display-message -p -t j \
    'alternate=#{alternate_on},cursor=#{cursor_flag},insert=#{insert_flag},keypad=#{keypad_flag},keypad_cursor=#{keypad_cursor_flag},mouse=#{mouse_any_flag},wrap=#{wrap_flag},origin=#{origin_flag} #{scroll_region_upper} #{scroll_region_lower} #{pane_height}')
  echo "$modes,region_short=$upper,$((height - 1 - lower))"
}

# Runs the program from the shell, with the given arguments of env (environment assignments,
# -u NAME), recording the terminal settings and modes before and after, the exit status, the
# program's process id ($WORK/pid, for signals sent from outside) and its standard error
# ($WORK/stderr).
run_program() {
  rm -f "$WORK/before" "$WORK/after" "$WORK/status" "$WORK/pid" "$WORK/stderr"
  terminal_modes >"$WORK/modes_before"
  {
    # The script outlives a Ctrl+C the terminal turns into SIGINT (before the program takes
    # the terminal), to tell the status; the program gets the signal's own action.
    echo "trap : INT"
    echo "stty -g > $WORK/before"
    # The program's own standard error only: the shell's word on a signal goes to the window.
    echo "env $* sh -c 'echo \$\$ > $WORK/pid; exec \"\$0\" 2> $WORK/stderr' '$SQ_BIN'"
    echo "echo status=\$? > $WORK/status"
    echo "stty -g > $WORK/after"
  } >"$WORK/run"
  tm send-keys -t j "sh $WORK/run" Enter
}

screen() { tm capture-pane -p -t j; }
screen_colours() { tm capture-pane -p -e -t j; }

# The window size, and the cursor (terminal row and column from 1).
window_size() { tm display-message -p -t j '#{pane_width} #{pane_height}'; }
cursor() { tm display-message -p -t j '#{cursor_y} #{cursor_x}' | awk '{print $1 + 1, $2 + 1}'; }

# Where a screen of the given width (40 or 80) sits in the window: sets TOP and LEFT, the
# terminal rows and columns before its first row and column.
placement() {
  local width=$1 cols rows
  read -r cols rows < <(window_size)
  TOP=$(((rows - 25) / 2))
  LEFT=$(((cols - width) / 2))
  WIDTH=$width
  SHORT=0
  if [ "$rows" = 24 ]; then TOP=0 SHORT=1; fi
}

# On a window of 24 rows: the screen row the program leaves out of the screen now shown (a
# blank row; without effect on a larger window).
OMITTED=
omitted_row() { OMITTED=$1; }

# Sets TROW to the terminal row (from 1) that shows row r of the program's screen; to 0 for the
# row left out, -1 when a 24-row window is read before the journey has named it.
terminal_row() {
  local r=$1
  if [ "${SHORT:-0}" = 1 ]; then
    if [ -z "$OMITTED" ]; then
      TROW=-1
      return
    fi
    if [ "$r" = "$OMITTED" ]; then
      TROW=0
      return
    fi
    [ "$r" -lt "$OMITTED" ] || r=$((r - 1))
  fi
  TROW=$((r + TOP))
}

# Row r of the program's screen, as text of at most WIDTH characters, trailing blanks removed.
# The row left out of a 24-row window reads as blank.
row() {
  local line
  terminal_row "$1"
  case $TROW in
    0) echo; return ;;
    -1) echo "<24 rows: the row left out is not named>"; return ;;
  esac
  line=$(screen | sed -n "${TROW}p")
  line=${line:LEFT:WIDTH}
  printf '%s\n' "$line" | sed 's/ *$//'
}

# Checks that the screen shows the text from row r, column c on.
expect_at() {
  local r=$1 c=$2 text=$3 line
  line=$(row "$r")
  [ "${line:c-1:${#text}}" = "$text" ] || fail "row $r, column $c: expected [$text], row is [$line]"
}

# Polls until the screen shows the text from row r, column c on: tries times, every interval.
poll_at() {
  local tries=$1 interval=$2 r=$3 c=$4 text=$5 line=
  for ((i = 0; i < tries; i++)); do
    line=$(row "$r")
    [ "${line:c-1:${#text}}" = "$text" ] && return 0
    sleep "$interval"
  done
  fail "waited for row $r, column $c to show [$text]; row is [$line]"
}

# Waits until the screen shows the text from row r, column c on.
wait_at() { poll_at "$PATIENCE" 0.1 "$@"; }

# Like wait_at, polling as fast as it can: for what stays on the screen only for a pause.
catch_at() { poll_at $((PATIENCE * 5)) 0.02 "$@"; }

# Checks a whole row of the screen (trailing blanks do not count).
expect_row() {
  local r=$1 text=$2 line
  line=$(row "$r")
  [ "$line" = "$text" ] || fail "row $r: expected [$text], row is [$line]"
}

# Waits until a whole row of the screen reads the text (trailing blanks do not count).
wait_row() {
  local r=$1 text=$2 line=
  for ((i = 0; i < PATIENCE; i++)); do
    line=$(row "$r")
    [ "$line" = "$text" ] && return 0
    sleep 0.1
  done
  fail "waited for row $r to read [$text]; row is [$line]"
}

# Checks that the cursor stands at row r, column c of the screen.
expect_cursor() {
  local r=$1 c=$2 at
  for ((i = 0; i < 20; i++)); do
    at=$(cursor)
    terminal_row "$r"
    [ "$TROW" -gt 0 ] || fail "the cursor is expected on row $r, left out or not known"
    [ "$at" = "$TROW $((c + LEFT))" ] && return 0
    sleep 0.1
  done
  fail "cursor at terminal $at, expected screen row $r, column $c"
}

# Checks that the cursor is shown (while an answer is typed) or hidden (everywhere else).
expect_cursor_shown() {
  [ "$(tm display-message -p -t j '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden: $*"
}
expect_cursor_hidden() {
  [ "$(tm display-message -p -t j '#{cursor_flag}')" = 0 ] || fail "the cursor is shown: $*"
}

# Waits until the window shows the pattern (an extended regular expression) anywhere.
wait_for() {
  local pattern=$1 tries=${2:-$PATIENCE}
  for ((i = 0; i < tries; i++)); do
    if screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  fail "waited for: $pattern"
}

# Waits until the window shows the text, which may wrap over several rows (read as one line with
# single blanks).
wait_text() {
  local text=$1
  for ((i = 0; i < PATIENCE; i++)); do
    if screen | tr -s ' \n' '  ' | grep -Fq -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "waited for the text: $text"
}

# Waits until the window no longer shows the pattern.
wait_gone() {
  local pattern=$1
  for ((i = 0; i < PATIENCE; i++)); do
    if ! screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  fail "waited for this to go: $pattern"
}

# Checks that every cell of every row of the window has the background colour given as its
# SGR code (41 red, 44 blue, 45 magenta ...): the screen painted all round, to the edges.
expect_background() {
  local code=$1 report
  report=$(tm capture-pane -p -e -N -t j | awk -v want="$code" -v esc="$(printf '\033')" '
    BEGIN { bg = "49" }
    {
      line = $0; cells = 0; wrong = 0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == esc "[") {
          end = index(line, "m")
          n = split(substr(line, 3, end - 3), p, ";")
          if (n == 0) bg = "49"
          for (k = 1; k <= n; k++) {
            if (p[k] == "" || p[k] == "0") bg = "49"
            else if (p[k] ~ /^(4[0-79]|10[0-7])$/) bg = p[k]
            else if (p[k] == "48") { bg = p[k] ";" p[k + 1] ";" p[k + 2]; k += 2 }
            else if (p[k] == "38") k += 2
          }
          line = substr(line, end + 1)
          continue
        }
        cells++
        if (bg != want) wrong++
        line = substr(line, 2)
      }
      if (wrong > 0) { printf "row %d: %d of %d cells not on background %s\n", NR, wrong, cells, want; bad = 1 }
      rows++
    }
    END { if (!bad) printf "ok %d\n", rows }')
  case $report in
    ok*) ;;
    *) fail "background $code not painted everywhere: $report" ;;
  esac
}

# Waits until the whole window has the background colour (SGR code).
wait_background() {
  local code=$1
  for ((i = 0; i < PATIENCE; i++)); do
    if tm capture-pane -p -e -N -t j | grep -q "$(printf '\033')\[[0-9;]*${code}m"; then
      expect_background "$code"
      return 0
    fi
    sleep 0.1
  done
  fail "waited for background $code"
}

# Types literal text, without Enter.
type_text() { tm send-keys -t j -l -- "$1"; }

# Types literal text, then Enter.
answer() {
  tm send-keys -t j -l -- "$1"
  tm send-keys -t j Enter
}

key() { tm send-keys -t j "$@"; }

# Bells: forget the ones rung so far; wait for one more.
bells_reset() { : >"$WORK/bells"; }
expect_bell() {
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/bells" ] && return 0
    sleep 0.1
  done
  fail "no bell: $*"
}

# Answers "Hit any key to return to system": the keys queued before it, also those typed during
# its short pause, are discarded, so Enter is pressed again until the run has ended.
hit_any_key() {
  for ((i = 0; i < PATIENCE / 3; i++)); do
    key Enter
    sleep 0.3
    [ -s "$WORK/status" ] && return 0
  done
  fail "no key ended the run"
}

# The process id of the program run last, once it is running.
program_pid() {
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/pid" ] && break
    sleep 0.1
  done
  cat "$WORK/pid"
}

# Checks that the run ended with the status (0 when not given), wrote exactly the text given
# (nothing when not given) to standard error, and gave the terminal back as it found it: the same
# settings (stty -g), the same modes (main screen, visible cursor, no keypad or mouse mode, the
# whole window scrolling), no colour left behind, and the shell prompt back with the cursor after
# it, taking commands again.
expect_clean_exit() {
  local status=${1:-0} errors=${2:-}
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/after" ] && break
    sleep 0.1
  done
  [ -s "$WORK/after" ] || fail "the program did not end"
  grep -qx "status=$status" "$WORK/status" || fail "exit status: $(cat "$WORK/status")"
  [ "$(cat "$WORK/stderr")" = "$errors" ] ||
    fail "standard error: expected [$errors], got [$(head -c 300 "$WORK/stderr")]"
  cmp -s "$WORK/before" "$WORK/after" ||
    fail "terminal settings changed: $(cat "$WORK/before") -> $(cat "$WORK/after")"
  wait_for 'journey\$ ?$'
  local y x
  read -r y x < <(cursor)
  [ "$(screen | sed -n "${y}p")" = 'journey$' ] || fail "the cursor is not on the shell prompt"
  [ "$x" = 10 ] || fail "the cursor is at column $x of the prompt line"
  [ "$(terminal_modes)" = "$(cat "$WORK/modes_before")" ] ||
    fail "terminal modes changed: $(cat "$WORK/modes_before") -> $(terminal_modes)"
  if screen_colours | grep -q "$(printf '\033')\[[0-9;]*4[0-7]m"; then
    fail "a background colour is left on the terminal"
  fi
  answer "echo shell-is-back"
  wait_for '^shell-is-back$'
  tm send-keys -t j C-l
  wait_gone 'shell-is-back'
}

# A printer failure under the race number: the message centred on row 24 with a bell, the run
# going on; a key brings back the ratings, on red, and the hard-copy question.
expect_printer_failure() {
  local text="$1 - press a key"
  wait_row 24 "$(printf '%*s' $(((40 - ${#text}) / 2)) '')$text"
  expect_row 12 '             Race number? 7'
  expect_bell "at the printer's message"
  [ ! -s "$WORK/status" ] || fail "the run ended at the printer failure"
  key Enter
  wait_at 25 14 'HARDCOPY (Y/N)'
  expect_row 5 '     FINAL RATINGS  <<LOWEST=BEST>>'
  expect_row 9 '__________________    _________  ______'
  expect_row 24 ''
  expect_background 41
}

# From the notice to the first name question of the entry form.
open_entry_form() {
  placement 80
  wait_at 25 34 '<press a key>'
  key x
  placement 40
  wait_at 3 15 '<MAIN MENU>'
  answer 4
  wait_row 5 'No.& Name >'
}

# From the name question to the ratings and the hard-copy question: the exit marker as the
# name, and a key for the advisory page.
end_entry() {
  answer XXX
  wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
  key Enter
  wait_at 25 14 'HARDCOPY (Y/N)'
}

# From the notice to the ratings of an empty race (the exit marker as the first name) and the
# hard-copy question.
open_empty_ratings() {
  open_entry_form
  end_entry
}

# Enters one horse once the name question is on the screen: the name, then the answers of both
# pages in order, typed ahead.
enter_horse() {
  placement 40
  wait_at 5 1 'No.& Name >'
  answer "$1"
  shift
  for a in "$@"; do
    answer "$a"
  done
}
