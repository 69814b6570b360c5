#!/usr/bin/env bash
# How a run ends from outside, in a real terminal. A terminal type that cannot carry the screen
# (one without cursor placement, one terminfo does not know, none at all) is refused at start:
# two lines on standard error, status 1, nothing written to the terminal. SIGTERM, SIGHUP and
# SIGINT sent to a running program give the terminal back and end it by that signal, status
# 128 + N as the shell shows it.
source "$(dirname "$0")/tmux_lib.sh"

advice='set TERM to your terminal, e.g. xterm-256color'

# The run ended at once: its line on the screen is followed by the prompt alone, then the
# lines on standard error, status 1 and the terminal as it was.
expect_start_failure() {
  local cause=$1
  expect_clean_exit 1 "$(printf 'Error during runtime initialization\nstridequillary: %s' "$cause")"
}

# Nothing between the command line and the prompt that followed it.
expect_nothing_written() {
  local after
  after=$(screen | grep -A1 -F -- "sh $WORK/run" | tail -n 1)
  [ "$after" = 'journey$' ] || fail "the terminal was written to: [$after]"
}

start_shell 80 25

step "TERM=dumb cannot place the cursor"
run_program TERM=dumb "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
wait_for '^journey\$ ?$'
expect_nothing_written
expect_start_failure "terminal type 'dumb' cannot place the cursor; $advice"

step "a terminal type terminfo does not know"
run_program TERM=no-such-terminal "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
wait_for '^journey\$ ?$'
expect_nothing_written
expect_start_failure "terminal type 'no-such-terminal' is not known to terminfo; $advice"

step "TERM not set"
run_program -u TERM "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
wait_for '^journey\$ ?$'
expect_nothing_written
expect_start_failure "TERM is not set; $advice"

step "SIGTERM at the notice: status 143"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
placement 80
wait_at 25 34 '<press a key>'
kill -TERM "$(program_pid)"
expect_clean_exit 143

step "SIGINT during the title's pause: status 130"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
placement 80
wait_at 25 34 '<press a key>'
key x
placement 40
catch_at 12 14 'STRIDEQUILLARY'
kill -INT "$(program_pid)"
expect_clean_exit 130

step "SIGHUP while an answer is typed, the cursor shown: status 129"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
placement 80
wait_at 25 34 '<press a key>'
key x
placement 40
wait_at 3 15 '<MAIN MENU>'
type_text 4
wait_row 22 '                 ? 4'
expect_cursor_shown "at the menu question"
kill -HUP "$(program_pid)"
expect_clean_exit 129
[ ! -e "$WORK/never.prn" ] || fail "something was printed"
echo "journey passed"
