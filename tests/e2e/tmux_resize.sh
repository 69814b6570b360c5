#!/usr/bin/env bash
# The window changes size under a run, in a real terminal: smaller than the screen it shows the
# size needed and the size it has, and how to end the program; larger again it shows the screen,
# centred, with nothing lost, and what was typed meanwhile delivered. A 100 × 30 window shows the screen centred with its
# background painted to the edges.
source "$(dirname "$0")/tmux_lib.sh"

resize() { tm resize-window -t j -x "$1" -y "$2"; }

start_shell 80 25
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"

step "the notice needs 80 columns"
wait_at 25 34 '<press a key>'
resize 79 25
wait_text 'This screen needs 80 x 24; the terminal is 79 x 25. Ctrl+C ends the program.'
wait_gone 'press a key'
resize 80 25
wait_at 25 34 '<press a key>'
expect_row 1 '                                Stridequillary'
expect_row 4 '                                   Ver  2.7'
key x

step "the entry form needs 24 rows"
placement 40
wait_at 3 15 '<MAIN MENU>'
answer 4
wait_row 5 'No.& Name >'
type_text 'Quill'
wait_row 5 'No.& Name >Quill'
resize 60 23
wait_text 'This screen needs 40 x 24; the terminal is 60 x 23. Ctrl+C ends the program.'
wait_gone 'No\.& Name'

step "typed while too small: delivered once the window is large enough, 60 × 27"
type_text ' Dancer'
key Enter
resize 39 27
wait_text 'This screen needs 40 x 24; the terminal is 39 x 27.'
resize 60 27
placement 40
[ "$TOP $LEFT" = "1 10" ] || fail "placement $TOP $LEFT"
wait_row 7 'Post Pos. this race >?'
expect_row 1 '========================================'
expect_row 2 '   ******    STRIDEQUILLARY    ******'
expect_row 5 'No.& Name >Quill Dancer'
expect_row 25 "          <TYPE 'XXX' TO EXIT>"
expect_cursor 7 24
expect_background 44

step "the rest of the horse at 60 × 27, a question of it at 60 × 24 with blank row 4 left out"
answer 3
wait_row 7 'Post Pos. this race >? 3'
resize 60 24
placement 40
omitted_row 4
[ "$TOP $LEFT" = "0 10" ] || fail "placement $TOP $LEFT"
wait_row 25 "          <TYPE 'XXX' TO EXIT>"
expect_row 1 '========================================'
expect_row 3 '========================================'
expect_row 5 'No.& Name >Quill Dancer'
expect_row 7 'Post Pos. this race >? 3'
expect_row 10 'Post Pos. last race >?'
expect_cursor 10 24
[ "$(screen | sed -n 4p)" = "$(printf '%10sNo.& Name >Quill Dancer' '')" ] ||
  fail "row 5 is not on terminal row 4"
expect_background 44
resize 60 27
placement 40
wait_row 25 "          <TYPE 'XXX' TO EXIT>"
expect_row 4 ''
expect_row 5 'No.& Name >Quill Dancer'
expect_cursor 10 24
answer 5
answer 2024
answer U
answer 2
wait_at 4 1 '(Quill Dancer)'
answer 3
answer 1
answer 20
answer 3
answer 2
wait_row 5 'No.& Name >'
answer XXX
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
key Enter
wait_at 25 14 'HARDCOPY (Y/N)'
expect_row 11 'Quill Dancer             609       605'
expect_background 41
key N
wait_at 25 12 'ANOTHER RACE (Y/N)'
key N
expect_clean_exit

step "100 × 30: centred, the background painted all round"
resize 100 30
tm send-keys -t j C-l
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
placement 80
[ "$TOP $LEFT" = "2 10" ] || fail "placement $TOP $LEFT"
wait_at 25 34 '<press a key>'
expect_row 1 '                                Stridequillary'
expect_background 40
key x
placement 40
[ "$TOP $LEFT" = "2 30" ] || fail "placement $TOP $LEFT"
wait_at 12 14 'STRIDEQUILLARY'
expect_background 41
wait_at 3 15 '<MAIN MENU>'
expect_background 44
# The menu's texts at the centred terminal columns: screen column c is terminal column 30 + c.
[ "$(screen | sed -n 5p)" = "$(printf '%44s<MAIN MENU>' '')" ] || fail "menu title not centred"
[ "$(screen | sed -n 12p)" = "$(printf '%40s<1> General Info' '')" ] || fail "menu not centred"
[ "$(screen | sed -n 24p)" = "$(printf '%47s?' '')" ] || fail "menu question not centred"
expect_cursor 22 20
expect_row 23 ''
answer 5
expect_clean_exit
[ ! -e "$WORK/never.prn" ] || fail "something was printed"
echo "journey passed"
