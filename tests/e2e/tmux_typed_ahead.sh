#!/usr/bin/env bash
# Answers typed ahead from the racing form, in a real terminal: a slip refused (post 33 for 3)
# with the rest of the page typed at once behind it. The refusal says why on row 24, and the keys
# typed ahead of it are dropped, so the horse is stored with what was typed once the refusal was
# shown, and none of its answers under another question. The same keys from a script keep their
# type-ahead, as a script is written knowing its refusals: there the answers after the slip fill
# the questions after it.
source "$(dirname "$0")/tmux_lib.sh"

header=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed,finish,win_payoff,odds
# The answers typed at once: the slip and the rest of the first page; then, once the refusal is
# seen, the whole horse again from the post.
slipped=$'Night Pacer\r33\r5\r2024\rU\r2\r'
again=$'3\r5\r2024\rU\r2\r3\r1\r20\r3\r2\r'

# The rows of a record with the times left out, one a line, LF line ends.
rows() { sed -e 's/\r$//' -e '2,$s/^\([^,]*\),[^,]*,/\1,,/' "$1"; }

start_shell 80 25
run_program "STRIDEQUILLARY_RECORD=$WORK/typed.csv" "XDG_STATE_HOME=$WORK/state" \
  "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form

step "a slip with the page typed ahead behind it: refused, why on row 24, the rest dropped"
bells_reset
type_text "$slipped"
expect_bell "the post 33"
wait_row 24 'Post: a number from 1 to 10'
wait_row 7 'Post Pos. this race >?'
expect_cursor 7 24
expect_row 10 ''
expect_row 13 ''
expect_row 5 'No.& Name >Night Pacer'

step "typed again once the refusal is seen: the reason goes with the first key"
type_text 3
wait_at 7 24 '3'
expect_row 24 ''
key Enter
type_text "${again#3$'\r'}"
wait_row 5 'No.& Name >'
end_entry
expect_row 11 "$(printf '%-25s%s' 'Night Pacer' '609       605')"
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit
[ "$(rows "$WORK/typed.csv")" = "$(printf '%s\n' "$header" \
  '1,,Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,')" ] ||
  fail "the horse typed ahead at the terminal: $(rows "$WORK/typed.csv")"

step "the same keys from a script: the type-ahead kept, the answers after the slip moved on"
status=0
printf ' 4\r%s%sXXX\r NN' "$slipped" "$again" |
  env XDG_DATA_HOME="$WORK/data" XDG_STATE_HOME="$WORK/state" \
    STRIDEQUILLARY_PRINTER="$WORK/never.prn" "$SQ_BIN" --record "$WORK/script.csv" \
    >"$WORK/transcript" 2>"$WORK/script.err" || status=$?
[ "$status" = 0 ] || fail "the scripted run ended with status $status: $(cat "$WORK/script.err")"
# Post 5 this race, 2 last race (2024 and U refused there), then 3 and 5 refused as times.
[ "$(rows "$WORK/script.csv")" = "$(printf '%s\n' "$header" \
  '1,,Night Pacer,5,,2,,2024,U,2,3,1,20,3,2,610,614,,,')" ] ||
  fail "the horse from the script: $(rows "$WORK/script.csv")"
grep -qx 'Post: a number from 1 to 10' "$WORK/transcript" ||
  fail "the script's transcript does not show why the post was refused"
[ ! -e "$WORK/never.prn" ] || fail "something was printed"
echo "journey passed"
