#!/usr/bin/env bash
# A wrong answer at every kind of question of the entry form, in a real terminal: each refusal
# rings the bell, blanks its place, says why on row 24 until the next key and asks the same
# question again at the same place; the races question shows its message for a pause (keys typed
# meanwhile are dropped, as those typed ahead of any refusal are), and wins above races blank
# both answers and ask the races again. The horse then rates as if only the right answers had
# been typed.
source "$(dirname "$0")/tmux_lib.sh"

# Types a refused answer at the question whose answer begins at row r, column c; after Enter,
# waits for the bell and for the row to read `after`, row 24 to say why, and the cursor back at
# the answer's place (or at the row and column given last).
refuse() {
  local r=$1 c=$2 wrong=$3 after=$4 why=$5
  bells_reset
  type_text "$wrong"
  wait_at "$r" "$c" "$wrong"
  key Enter
  expect_bell "after [$wrong] at row $r"
  wait_row "$r" "$after"
  wait_row 24 "$why"
  expect_cursor "${6:-$r}" "${7:-$c}"
}

start_shell 80 25
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
wait_at 25 34 '<press a key>'
key x

step "main menu: six digits refused, three columns wiped, no message"
placement 40
wait_at 3 15 '<MAIN MENU>'
answer 123456
wait_row 22 '                 ?    456'
expect_cursor 22 20
expect_row 23 ''
expect_row 24 ''

step "Elimination Factors: three pages, a key each"
answer 2
wait_at 3 1 'ELIMINATE ANY HORSE THAT DID NOT:'
expect_row 25 '      <PRESS ANY KEY TO CONTINUE>'
key Enter
wait_at 3 1 'ELIMINATE A HORSE THAT DID NOT DO AT'
key Enter
wait_at 14 13 'FOLLOW THE RULES'
expect_row 15 '            ****************'
key Enter
wait_at 3 15 '<MAIN MENU>'
answer 4

step "first page"
wait_row 5 'No.& Name >'
answer 'Quill Dancer'
wait_row 7 'Post Pos. this race >?'
# The five blanks from column 23 cover the first four digits; the rest stays until overwritten.
refuse 7 24 123456 'Post Pos. this race >?     56' 'Post: a number from 1 to 10'
expect_row 8 ''
answer 10
wait_row 8 '<1>st or <2>nd tier >?'
expect_row 7 'Post Pos. this race >? 10  56'
refuse 8 24 3 '<1>st or <2>nd tier >?' 'Tier: a number from 1 to 2'
answer 2
wait_row 10 'Post Pos. last race >?'
refuse 10 24 0 'Post Pos. last race >?' 'Post: a number from 1 to 10'
expect_row 11 ''
answer 9
wait_row 11 '<1>st or <2>nd tier >?'
refuse 11 24 0 '<1>st or <2>nd tier >?' 'Tier: a number from 1 to 2'
answer 1
wait_row 13 'This entries final time >?'
refuse 13 28 2025 'This entries final time >?' 'Final time: four digits, 1530 to 2200'
answer 2024
wait_row 15 'Class> <U>p <D>own <S>ame >?'
refuse 15 30 Up 'Class> <U>p <D>own <S>ame >?' 'Class: U, S or D'
answer u
wait_row 17 'Stretch gain last race >?'
refuse 17 27 21 'Stretch gain last race >?' 'Stretch gain: a number from 0 to 20'
expect_row 25 "          <TYPE 'XXX' TO EXIT>"
answer 2

step "second page"
wait_at 4 1 '(Quill Dancer)'
wait_row 10 '          Your choice >?'
refuse 10 26 5 '          Your choice >?' 'Driver: a number from 1 to 4'
answer 3
wait_row 12 '# Parked out signs >?'
refuse 12 23 7 '# Parked out signs >?' 'Parked-out signs: a number from 0 to 6'
answer 1
wait_row 14 '# of races this year (horse) >?'

step "races below 10: the message for a pause, keys typed meanwhile dropped"
bells_reset
answer 9
# Typed at once, during the pause at the latest: meant for a question not yet asked.
answer 999
catch_at 16 2 '(Min. 10 - use last years or type 999)'
expect_bell "races 9"
wait_row 16 ''
wait_row 24 'Races: at least 10, or 999 for none'
expect_row 14 '# of races this year (horse) >?'
expect_row 17 ''
answer 20
wait_row 15 '# of wins >?'
expect_row 14 '# of races this year (horse) >? 20'
expect_row 24 ''

step "wins above races: both blanked, the races asked again first"
refuse 15 14 21 '# of wins >?' 'Wins: no more than the races' 14 33
expect_row 14 '# of races this year (horse) >?'
answer 20
wait_row 15 '# of wins >?'
expect_row 17 ''
answer 3
wait_row 17 'Track Variant:'
wait_row 20 '         Your choice >?'
refuse 20 25 6 '         Your choice >?' 'Track variant: a number from 1 to 5'
answer 2

step "a name with a comma: Redo from start, asked again below without '? '"
wait_row 5 'No.& Name >'
answer 'Smith, J'
wait_row 7 'Redo from start'
wait_row 8 'No.& Name >'
expect_row 5 'No.& Name >Smith, J'
expect_cursor 8 12
answer XXX

step "the horse rated on the accepted answers only"
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
key Enter
wait_at 25 14 'HARDCOPY (Y/N)'
expect_row 11 'Quill Dancer             605       601'
expect_row 12 ''

step "hard copy aborted at the paper alignment (A only, not a)"
key Y
wait_at 12 7 'Align paper and press Return'
key a
key A
wait_at 25 12 'ANOTHER RACE (Y/N)'
expect_row 12 '      Align paper and press Return'
expect_row 14 '           Press <A> to abort'
key N
expect_clean_exit
[ ! -e "$WORK/never.prn" ] || fail "the aborted hard copy printed something"
echo "journey passed"
