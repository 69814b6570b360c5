#!/usr/bin/env bash
# The race record in a real terminal. A record that cannot be opened ends the run before the
# terminal is touched. A record whose folder is removed during a race is told once on row 24 of
# the next page, with a bell, and the race goes on; the rows go out again once the folder is
# back. A race typed with no record named goes to the default place under XDG_DATA_HOME, every
# answer in it; a window closed in the middle of the next race keeps the horses stored before;
# and --rate on the record prints the ratings the screen showed, as the screen showed the names.
# A last row a crash cut short is cut off at start and told (again once the terminal is back),
# and the card goes on; rows on a full disk (a file system of the journey's own), when SIGTERM
# ends the run, are told on standard error once the terminal is back.
source "$(dirname "$0")/tmux_lib.sh"
record=$WORK/data/stridequillary/races.csv
# The header as the program writes it, and as it was before the result columns.
header17=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed
header=$header17,finish,win_payoff,odds

# The rows of a record with the times left out, one a line, LF line ends.
rows() { sed -e 's/\r$//' -e '2,$s/^\([^,]*\),[^,]*,/\1,,/' "$1"; }

# Waits until the file has the given number of lines.
wait_lines() {
  for ((i = 0; i < PATIENCE; i++)); do
    [ -e "$2" ] && [ "$(wc -l <"$2")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "waited for $1 lines in $2"
}

start_shell 80 25

step "a record that cannot be opened: status 1, the terminal untouched"
printf 'text' >"$WORK/plain"
run_program "STRIDEQUILLARY_RECORD=$WORK/plain/races.csv" "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
expect_clean_exit 1 "stridequillary: race record $WORK/plain/races.csv: cannot open: Not a directory"

step "the record's folder removed during a race"
run_program "STRIDEQUILLARY_RECORD=$WORK/day/races.csv" "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form
enter_horse Alpha 3 5 2024 U 2 3 1 20 3 2
wait_lines 2 "$WORK/day/races.csv"
rm -rf "$WORK/day"
bells_reset
enter_horse Bravo 3 5 2024 U 2 3 1 20 3 2
wait_at 24 1 'Record not written - no folder (1 wait)'
expect_row 5 'No.& Name >'
expect_bell "for the record not written"
mkdir "$WORK/day"
enter_horse Charlie 3 5 2024 U 2 3 1 20 3 2
wait_lines 3 "$WORK/day/races.csv"
expect_row 24 ''
end_entry
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit
[ "$(rows "$WORK/day/races.csv")" = "$(printf '%s\n' "$header" \
  '1,,Bravo,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,' '1,,Charlie,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,')" ] ||
  fail "the record after the folder came back: $(rows "$WORK/day/races.csv")"

step "a race recorded in the default place"
run_program "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form
enter_horse '1 Night Pacer' 3 5 2024 U 2 3 1 20 3 2
enter_horse '"Café Noir, Jr"' 9 2 10 1 2010 d 4 4 0 999 1
wait_lines 3 "$record"
end_entry
expect_row 11 'Café Noir, Jr            597       585'
expect_row 12 '1 Night Pacer            609       605'
[ "$(stat -c %a "$record")" = 600 ] || fail "the record's mode is $(stat -c %a "$record")"
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key y

step "the window closed in the middle of the next race"
answer 4
enter_horse 'Stride Home' 1 1 2000 S 0 1 0 999 1
wait_lines 4 "$record"
placement 40
wait_at 5 1 'No.& Name >'
answer 'Half Done'
answer 4
wait_row 10 'Post Pos. last race >?'
pid=$(program_pid)
tm kill-server
for ((i = 0; i < PATIENCE; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || fail "the program is still running after the window closed"
[ "$(rows "$record")" = "$(printf '%s\n' "$header" \
  '1,,1 Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,' \
  '1,,"Café Noir, Jr",9,2,10,1,2010,D,4,4,0,999,,1,585,597,,,' \
  '2,,Stride Home,1,,1,,2000,S,0,1,0,999,,1,602,600,,,')" ] || fail "the record: $(rows "$record")"

step "the record rated again"
"$SQ_BIN" --rate "$record" >"$WORK/rated.txt" </dev/null || fail "--rate failed"
grep -q '^Race Number:  1 $' "$WORK/rated.txt" || fail "no report of race 1"
grep -q '^Race Number:  2 $' "$WORK/rated.txt" || fail "no report of race 2"
grep -qx "Café Noir, Jr                 597     585 " "$WORK/rated.txt" ||
  fail "race 1 rated again: $(cat -A "$WORK/rated.txt")"
grep -qx '1 Night Pacer                 609     605 ' "$WORK/rated.txt" || fail "Night Pacer"
grep -qx 'Stride Home                   600     602 ' "$WORK/rated.txt" || fail "Stride Home"

step "a last row cut short by a crash: cut off and told, a race typed after it, every race rated"
start_shell 80 25
torn=$WORK/torn/races.csv
mkdir -p "$WORK/torn"
printf '%s\r\n%s\r\n%s' "$header17" '1,2026-05-01T19:30:12,1 Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609' \
  '2,2026-05-01T19:31:40,"Caf' >"$torn"
run_program "STRIDEQUILLARY_RECORD=$torn" "STRIDEQUILLARY_PRINTER=$WORK/never.prn"
open_entry_form
enter_horse 'Stride Home' 1 1 2000 S 0 1 0 999 1
wait_lines 3 "$torn"
end_entry
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
# Said at start, and again once the terminal is back: the screen may have wiped it meanwhile.
cut="stridequillary: race record $torn: line 3: an unfinished last row cut off: \"2,2026-05-01T19:31:40,\"Caf\""
expect_clean_exit 0 "$cut"$'\n'"$cut"
[ "$(rows "$torn")" = "$(printf '%s\n' "$header17" '1,,1 Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609' \
  '2,,Stride Home,1,,1,,2000,S,0,1,0,999,,1,602,600')" ] || fail "the record after the cut: $(rows "$torn")"
"$SQ_BIN" --rate "$torn" >"$WORK/torn.txt" </dev/null || fail "--rate after the cut failed"
[ "$(grep -c '^Race Number:' "$WORK/torn.txt")" = 2 ] || fail "not every race rated: $(cat "$WORK/torn.txt")"
grep -qx '1 Night Pacer                 609     605 ' "$WORK/torn.txt" &&
  grep -qx 'Stride Home                   600     602 ' "$WORK/torn.txt" || fail "--rate after the cut"

full_disk="bash $(dirname "$0")/full_disk.sh"
if $full_disk --check; then
  step "a full disk, then SIGTERM: the terminal given back, then the row not written"
  run_program "STRIDEQUILLARY_RECORD=$WORK/disk/races.csv" "STRIDEQUILLARY_PRINTER=$WORK/never.prn" \
    $full_disk "$WORK/disk"
  open_entry_form
  bells_reset
  enter_horse 'Blue Chip' 3 5 2024 U 2 3 1 20 3 2
  wait_at 24 1 'Record not written - disk full (1 wait)'
  expect_bell "for the row not written"
  kill -TERM "$(program_pid)"
  for ((i = 0; i < PATIENCE; i++)); do
    [ -s "$WORK/after" ] && break
    sleep 0.1
  done
  [ "$(head -n 1 "$WORK/stderr")" = \
    "stridequillary: race record $WORK/disk/races.csv: 1 horse not written: No space left on device" ] ||
    fail "standard error after SIGTERM: $(cat "$WORK/stderr")"
  tail -n +3 "$WORK/stderr" | grep -qx $'1,[-0-9T:]*,Blue Chip,3,,5,,2024,U,2,3,1,20,3,2,605,609,,,\r' ||
    fail "the row not told after SIGTERM: $(cat -A "$WORK/stderr")"
  expect_clean_exit 143 "$(cat "$WORK/stderr")"
fi
echo "journey passed"
