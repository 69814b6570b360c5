#!/usr/bin/env bash
# In a real terminal: Ctrl+C during an answer ends the run with its report, "Hit any key to
# return to system" and a key, status 1 and the terminal as it was. A printer that cannot take
# the report (a missing device, then one out of paper) ends nothing: its message and a bell
# under the race number, a key, and the ratings with the hard-copy question again; the missing
# device, once there, takes the report at the next try; a busy printer's wait is given up with
# Ctrl+C, which counts as its timing out.
source "$(dirname "$0")/tmux_lib.sh"
EMPTY_REPORT="$(dirname "$0")/../results/fixtures/report_empty.prn"

# At the hard-copy question: Y and Enter to print the race with the given number.
print_race() {
  key y
  wait_at 12 7 'Align paper and press Return'
  key Enter
  wait_row 12 '             Race number?'
  bells_reset
  answer "$1"
}

# From the notice to the ratings of an empty race, then race 7 printed.
print_empty_race() {
  open_empty_ratings
  print_race 7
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

step "printer device unavailable, then there at the next try"
run_program "STRIDEQUILLARY_PRINTER=$WORK/missing/printer"
print_empty_race
expect_printer_failure 'Device unavailable'
[ ! -e "$WORK/missing" ] || fail "the printer's directory was created"
mkdir "$WORK/missing"
print_race 3
wait_at 25 12 'ANOTHER RACE (Y/N)'
expect_row 12 '             Race number? 3'
cmp "$EMPTY_REPORT" "$WORK/missing/printer" || {
  diff <(cat -A "$EMPTY_REPORT") <(cat -A "$WORK/missing/printer") >&2 || true
  fail "the report printed at the second try differs from results/fixtures/report_empty.prn"
}
key n
expect_clean_exit

step "printer out of paper: N at the hard-copy question asked again"
run_program "STRIDEQUILLARY_PRINTER=/dev/full"
print_empty_race
expect_printer_failure 'Out of paper'
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
expect_row 5 '     FINAL RATINGS  <<LOWEST=BEST>>'
key n
expect_clean_exit

step "a busy printer: Ctrl+C gives its wait up, the race kept"
# A pipe that is full and read by nobody: every write of the report has to wait.
mkfifo "$WORK/busy"
sleep 60 <>"$WORK/busy" &
holder=$!
head -c 65536 /dev/zero >"$WORK/busy"
run_program "STRIDEQUILLARY_PRINTER=$WORK/busy"
print_empty_race
sleep 0.5
[ ! -s "$WORK/status" ] || fail "the run ended at the busy printer"
key C-c
expect_printer_failure 'Device timeout'
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit
kill "$holder" 2>/dev/null || true
echo "journey passed"
