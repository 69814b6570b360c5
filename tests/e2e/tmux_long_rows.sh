#!/usr/bin/env bash
# In a real terminal: a race whose horses do not all fit their row on the ratings screen (a
# rating with a fraction, a name of 30 characters). Each horse starts on the row below where the
# one before it ended, so every name keeps its own raw speed and rating; the printed report is
# laid out as ever (journeys/long_rows.prn). With SQ_ROWS=24 every check is read with the blank
# row the program leaves out of each screen.
source "$(dirname "$0")/tmux_lib.sh"
FIXTURES=$(dirname "$0")/journeys

start_shell 80 "${SQ_ROWS:-25}"
run_program "STRIDEQUILLARY_PRINTER=$WORK/race.prn"

step "four horses: one fits, one has a fractional rating, one both a long name and a fraction"
placement 80
omitted_row 3
wait_at 25 34 '<press a key>'
key x
placement 40
omitted_row 2
wait_at 3 15 '<MAIN MENU>'
answer 4
omitted_row 4
enter_horse '1 Night Pacer' 3 5 2024 U 2 3 1 20 3 2
enter_horse '2 Half A Length' 4 2 2030 S 2.5 2 0 15 2 3
enter_horse '4 Silver Lining Of The Meadows' 1 1 2022 D 1.5 4 2 12 4 1
enter_horse '6 Longshot From Far Outside' 8 6 2041 U 0 1 3 30 1 4
enter_horse XXX
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
key Enter

step "the ratings: every horse on rows of its own, the question on row 25"
wait_at 25 14 'HARDCOPY (Y/N)'
expect_background 41
expect_row 9 '__________________    _________  ______'
expect_row 10 ''
expect_row 11 '4 Silver Lining Of The Meadows'
expect_row 12 '                         608'
expect_row 13 ' 602.5'
expect_row 14 '1 Night Pacer            609       605'
expect_row 15 '2 Half A Length          615'
expect_row 16 ' 609.5'
expect_row 17 '6 Longshot From Far Outside'
expect_row 18 '                         612       611'
expect_row 19 ''
expect_row 24 ''

step "the printed report as before: the long name on a line of its own"
key Y
wait_at 12 7 'Align paper and press Return'
key Enter
wait_row 12 '             Race number?'
answer 5
wait_at 25 12 'ANOTHER RACE (Y/N)'
cmp "$FIXTURES/long_rows.prn" "$WORK/race.prn" || {
  diff <(cat -A "$FIXTURES/long_rows.prn") <(cat -A "$WORK/race.prn") >&2 || true
  fail "the printed report differs from journeys/long_rows.prn"
}
key N
expect_clean_exit
echo "journey passed"
