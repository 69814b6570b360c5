#!/usr/bin/env bash
# Keys as other terminals send them, in a real terminal: the program reads the key strings of
# the type TERM names from terminfo. On the Linux console (TERM=linux) F1 to F5 send
# "ESC [ [ A" to "ESC [ [ E", which must do nothing in an answer (no letter typed into it); on
# rxvt (TERM=rxvt-unicode) Shift+Home sends "ESC [ 7 $", which must go to the start of the
# answer without taking the key typed after it as part of itself, and Ctrl+Left "ESC O d",
# which must go back a word. (The answer is typed over, as it is from its start.)
source "$(dirname "$0")/tmux_lib.sh"

# Sends the bytes that the key named by its terminfo capability sends on the terminal type.
send_key_of() {
  local type=$1 capability=$2 bytes
  bytes=$(tput -T"$type" "$capability" | od -An -tx1)
  [ -n "$bytes" ] || fail "terminfo gives $type no $capability"
  # shellcheck disable=SC2086 # one argument a byte
  tm send-keys -t j -H $bytes
}

# From the name question, an empty race to its end: N at HARDCOPY and at ANOTHER RACE.
leave_empty_race() {
  key C-u
  end_entry
  key N
  wait_at 25 12 'ANOTHER RACE (Y/N)'
  key N
  expect_clean_exit
}

start_shell 80 25

step "TERM=linux: F1 to F5 and F12 at the name question type nothing"
run_program "TERM=linux"
open_entry_form
type_text Ab
for capability in kf1 kf2 kf3 kf4 kf5 kf12; do send_key_of linux "$capability"; done
type_text c
wait_row 5 'No.& Name >Abc'
expect_cursor 5 15
leave_empty_race

step "TERM=rxvt-unicode: Shift+Home to the answer's start, Ctrl+Left back a word"
run_program "TERM=rxvt-unicode"
open_entry_form
type_text 'Ab cd'
send_key_of rxvt-unicode kLFT5
type_text X
wait_row 5 'No.& Name >Ab Xd'
expect_cursor 5 16
send_key_of rxvt-unicode kHOM
type_text Z
wait_row 5 'No.& Name >Zb Xd'
expect_cursor 5 13
leave_empty_race
echo "journey passed"
