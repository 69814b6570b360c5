#!/usr/bin/env bash
# A whole run in a real terminal: start-up to the menu, General Info and back, a race of two
# horses printed to a file, another race that is empty and printed too, and the end of the run
# with the terminal given back as it was. The file must hold exactly journeys/race.prn.
#
# With SQ_ROWS=24 the window has 24 rows and the program leaves out one blank row of each screen:
# `omitted_row` names the row it leaves out, and every check still finds its text, each row below
# that one a terminal row higher.
source "$(dirname "$0")/tmux_lib.sh"
FIXTURES=$(dirname "$0")/journeys

start_shell 80 "${SQ_ROWS:-25}"
run_program "STRIDEQUILLARY_PRINTER=$WORK/race.prn"

step "notice, 80 columns"
placement 80
omitted_row 3
wait_at 25 34 '<press a key>'
expect_row 1 '                                Stridequillary'
expect_row 2 '                                ______________'
expect_row 4 '                                   Ver  2.7'
expect_cursor_hidden "on the notice"
key x

step "title, red, yen borders"
placement 40
omitted_row 2
yen=$(printf '\302\245')
border=$(for ((i = 0; i < 39; i++)); do printf '%s' "$yen"; done)
wait_at 12 14 'STRIDEQUILLARY'
expect_background 41
expect_row 1 "$border"
expect_row 25 "$border"
expect_row 15 '                  1989'

step "pacers, magenta"
wait_at 12 4 'THE MARSHAL CALLS FOR THE PACERS!'
expect_background 45

step "main menu, blue"
wait_at 3 15 '<MAIN MENU>'
expect_background 44
expect_row 10 '          <1> General Info'
expect_row 12 '          <2> Elimination Factors'
expect_row 14 '          <3> Data Input'
expect_row 16 '          <4> Expert bypass'
expect_row 18 '          <5> Quit (DOS)'
expect_row 22 '                 ?'
expect_cursor 22 20
expect_cursor_shown "at the menu question"

step "General Info and back"
answer 1
wait_at 3 1 'To input data into the program, you must'
expect_row 7 'after using the ELIMINATION FACTORS.'
expect_row 19 '2:02 4/5, then you would enter 2024.'
expect_row 25 '      <PRESS ANY KEY TO CONTINUE>'
expect_cursor_hidden "on General Info"
key Space
wait_at 3 15 '<MAIN MENU>'
expect_row 22 '                 ?'

step "entry, first horse"
answer 4
omitted_row 4
wait_at 5 1 'No.& Name >'
expect_row 2 '   ******    STRIDEQUILLARY    ******'
expect_row 25 "          <TYPE 'XXX' TO EXIT>"
expect_cursor 5 12
answer 'Quill Dancer'
wait_row 7 'Post Pos. this race >?'
expect_cursor 7 24
answer 3
answer 5
answer 2024
answer U
wait_row 17 'Stretch gain last race >?'
expect_row 5 'No.& Name >Quill Dancer'
expect_row 7 'Post Pos. this race >? 3'
expect_row 10 'Post Pos. last race >? 5'
expect_row 13 'This entries final time >? 2024'
expect_row 15 'Class> <U>p <D>own <S>ame >? U'
expect_cursor 17 27
answer 2
omitted_row 5
wait_at 4 1 '(Quill Dancer)'
expect_row 6 'Driver Win Percentage:'
expect_row 8 '<1> 0-5%  <2> 5% +  <3> 10% +  <4> 20% +'
expect_row 10 '          Your choice >?'
expect_row 25 ''
answer 3
answer 1
answer 20
wait_row 15 '# of wins >?'
answer 3
wait_row 18 '<1> V=0 <2> V=1 <3> V=2 <4> V=3 <5> V=4'
expect_row 1 '========================================'
expect_row 2 '   ******    STRIDEQUILLARY    ******'
expect_row 10 '          Your choice >? 3'
expect_row 12 '# Parked out signs >? 1'
expect_row 14 '# of races this year (horse) >? 20'
expect_row 15 '# of wins >? 3'
expect_row 17 'Track Variant:'
expect_row 20 '         Your choice >?'
expect_cursor 20 25
answer 2

step "second horse, second-tier post this race, races 999"
omitted_row 4
wait_row 5 'No.& Name >'
answer 'Stride Home'
answer 9
wait_row 8 '<1>st or <2>nd tier >?'
answer 2
answer 10
wait_row 11 '<1>st or <2>nd tier >?'
answer 1
answer 2010
answer D
answer 4
omitted_row 5
wait_at 4 1 '(Stride Home)'
answer 4
answer 0
answer 999
wait_row 18 '<1> V=0 <2> V=1 <3> V=2 <4> V=3 <5> V=4'
expect_row 15 ''
answer 1
omitted_row 4
wait_row 5 'No.& Name >'
answer XXX

step "advisory page, then the ratings in order, red"
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
expect_row 1 '    The outside post positions are'
expect_row 18 'a win bet.'
expect_background 44
key Enter
wait_at 25 14 'HARDCOPY (Y/N)'
expect_background 41
expect_row 5 '     FINAL RATINGS  <<LOWEST=BEST>>'
expect_row 8 '    No.-Name          Raw Speed  Rating'
expect_row 9 '__________________    _________  ______'
expect_row 11 'Stride Home              597       585'
expect_row 12 'Quill Dancer             609       605'
expect_row 13 ''
expect_cursor_hidden "at the hard copy question"

step "printed report"
key Y
wait_at 12 7 'Align paper and press Return'
expect_row 14 '           Press <A> to abort'
key a
key Enter
wait_row 12 '             Race number?'
expect_cursor_shown "at the race number"
answer 3
wait_at 25 12 'ANOTHER RACE (Y/N)'
expect_row 12 '             Race number? 3'
# The first of the two reports of journeys/race.prn.
head -c "$(stat -c %s "$WORK/race.prn")" "$FIXTURES/race.prn" | cmp - "$WORK/race.prn" || {
  diff <(cat -A "$FIXTURES/race.prn") <(cat -A "$WORK/race.prn") >&2 || true
  fail "the printed report differs from the first of journeys/race.prn"
}
[ "$(wc -l <"$WORK/race.prn")" = 14 ] || fail "the report is not 14 lines"

step "another race: pacers (the menu choice typed ahead during them), input notes, an empty race"
key Y
wait_at 12 4 'THE MARSHAL CALLS FOR THE PACERS!'
expect_background 45
answer 3
omitted_row 5
wait_at 1 1 'The input screen does not incorporate'
expect_row 22 'too high or too low inputs.'
key Enter
omitted_row 4
wait_row 5 'No.& Name >'
answer XXX
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
key Enter
wait_at 25 14 'HARDCOPY (Y/N)'
expect_row 9 '__________________    _________  ______'
expect_row 11 ''

step "the empty race printed too, appended to the same file"
key Y
wait_at 12 7 'Align paper and press Return'
key Enter
wait_row 12 '             Race number?'
answer -2.5
wait_at 25 12 'ANOTHER RACE (Y/N)'
cmp "$FIXTURES/race.prn" "$WORK/race.prn" || {
  diff <(cat -A "$FIXTURES/race.prn") <(cat -A "$WORK/race.prn") >&2 || true
  fail "the printed reports differ from journeys/race.prn"
}
key N

step "end of the run"
expect_clean_exit
echo "journey passed"
