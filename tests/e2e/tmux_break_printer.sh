#!/usr/bin/env bash
# The fatal ends of a run, in a real terminal: Ctrl+C during an answer, and a printer that cannot
# take the report (a missing device, then one out of paper). Each shows its report and "Hit any
# key to return to system", and a key ends the run with status 1 and the terminal as it was.
source "$(dirname "$0")/tmux_lib.sh"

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

# From the notice to the ratings of an empty race, then Y and Enter to print race 7.
print_empty_race() {
  open_entry_form
  answer XXX
  wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
  key Enter
  wait_at 25 14 'HARDCOPY (Y/N)'
  key y
  wait_at 12 7 'Align paper and press Return'
  key Enter
  wait_row 12 '             Race number?'
  answer 7
}

# The located report of a printer failure under the race number, then the key that ends the run.
expect_printer_report() {
  local message=$1 report first second
  report="$message in module STRDQLRY at address 1F3A:04C2"
  first=${report:0:40}
  second=${report:40}
  wait_row 17 'Hit any key to return to system'
  expect_row 12 '             Race number? 7'
  expect_row 13 ''
  expect_row 14 "$first"
  expect_row 15 "$second"
  expect_row 16 ''
  hit_any_key
  expect_clean_exit 1
}

start_shell 80 25

step "Ctrl+C while a name is typed, the cursor at its start"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form
type_text 'Quill Dancer'
wait_row 5 'No.& Name >Quill Dancer'
key Home
expect_cursor 5 12
key C-c
wait_row 6 'Hit any key to return to system'
expect_row 5 'No.& Name >Quill Dancer*Break*'
expect_row 7 ''
expect_row 25 "          <TYPE 'XXX' TO EXIT>"
[ ! -s "$WORK/status" ] || fail "the run ended before a key"
hit_any_key
expect_clean_exit 1

step "printer device unavailable"
run_program "STRIDEQUILLARY_PRINTER=$WORK/missing/printer"
print_empty_race
expect_printer_report 'Device unavailable'
[ ! -e "$WORK/missing" ] || fail "the printer's directory was created"

step "printer out of paper"
run_program "STRIDEQUILLARY_PRINTER=/dev/full"
print_empty_race
expect_printer_report 'Out of paper'
echo "journey passed"
