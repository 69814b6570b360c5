#!/usr/bin/env bash
# The race record's lock held by another program, in a real terminal. At start the wait is told
# on standard error, and Ctrl+C or SIGTERM ends it within a second; once the lock is let go the
# run goes on. During the form a horse waits a few seconds for the lock, the keys read meanwhile,
# then its row waits as on a full disk ("Record not written - in use (1 wait)"); Ctrl+C gives
# the wait up at once, SIGTERM ends the run within a second with the rows told; the rows go out
# with the next horse once the lock is free, the race numbered then.
source "$(dirname "$0")/tmux_lib.sh"
record=$WORK/races.csv
header=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed,finish,win_payoff
waiting="stridequillary: waiting for another program's lock on $record; Ctrl+C gives up"
printf '%s\r\n' "$header" >"$record"

# Another program's lock on the record, held by one process while it sleeps; let go by its
# process id, and at the end of the journey.
holder=
hold_lock() {
  (
    exec 9>>"$record"
    flock -x 9
    exec sleep 600
  ) &
  holder=$!
  for ((i = 0; i < PATIENCE; i++)); do
    flock -n "$record" true || return 0
    sleep 0.1
  done
  fail "the lock was never taken"
}
let_go() {
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  holder=
}
journey_cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  cleanup
}
trap journey_cleanup EXIT

wait_file() {
  for ((i = 0; i < PATIENCE; i++)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "waited for [$2] in $1: $(cat "$1" 2>/dev/null)"
}
# The program has ended within a second.
ends_soon() {
  local pid=$1
  for ((i = 0; i < 10; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "still running a second after $2"
}
# The rows of the record, the race and the name of each.
rows() { tail -n +2 "$record" | cut -d, -f1,3 | tr -d '\r' | tr '\n' ' '; }

start_shell 80 25
run() { run_program "STRIDEQUILLARY_RECORD=$record" "STRIDEQUILLARY_PRINTER=$WORK/never.prn"; }

step "at start: the wait told, Ctrl+C gives it up"
hold_lock
run
wait_file "$WORK/stderr" "$waiting"
key C-c
ends_soon "$(program_pid)" "Ctrl+C"
# The terminal echoes ^C before the prompt: the screen cleared for the prompt's check.
wait_for '\^Cjourney\$'
key C-l
expect_clean_exit 130 "$waiting"

step "at start: SIGTERM ends the wait"
run
wait_file "$WORK/stderr" "$waiting"
kill -TERM "$(program_pid)"
ends_soon "$(program_pid)" "SIGTERM"
expect_clean_exit 143 "$waiting"

step "at start: the lock let go, the run goes on"
run
wait_file "$WORK/stderr" "$waiting"
let_go
open_entry_form

step "during the form: the row waits for the lock, then waits in use"
enter_horse Alpha 3 5 2024 U 2 3 1 20 3 2
hold_lock
bells_reset
enter_horse Bravo 3 5 2024 U 2 3 1 20 3 2
wait_at 24 1 'Record not written - in use (1 wait)'
expect_bell "for the row not written"
expect_row 5 'No.& Name >'

step "during the form: Ctrl+C gives the wait up"
enter_horse Charlie 3 5 2024 U 2 3 1 20
answer 3
answer 2
key C-c
catch_at 24 1 'Record not written - in use (2 wait)'
[ "$(rows)" = "1,Alpha " ] || fail "the record while the lock is held: $(rows)"

step "the lock let go: the rows go out with the next horse"
let_go
enter_horse Delta 3 5 2024 U 2 3 1 20 3 2
wait_at 5 1 'No.& Name >'
for ((i = 0; i < PATIENCE; i++)); do
  [ "$(rows)" = "1,Alpha 1,Bravo 1,Charlie 1,Delta " ] && break
  sleep 0.1
done
[ "$(rows)" = "1,Alpha 1,Bravo 1,Charlie 1,Delta " ] || fail "the record after the lock: $(rows)"
expect_row 24 ''
end_entry
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit 0 "$waiting"

step "during the form: SIGTERM while a horse waits for the lock"
run
open_entry_form
hold_lock
enter_horse Echo 3 5 2024 U 2 3 1 20 3 2
# Well into the wait, which lasts a few seconds.
sleep 1.5
kill -TERM "$(program_pid)"
ends_soon "$(program_pid)" "SIGTERM"
for ((i = 0; i < PATIENCE; i++)); do
  [ -s "$WORK/after" ] && break
  sleep 0.1
done
[ "$(head -n 2 "$WORK/stderr")" = "$(printf '%s\n%s\r' \
  "stridequillary: race record $record: 1 horse not written: another program holds its lock" "$header")" ] ||
  fail "standard error after SIGTERM: $(cat -A "$WORK/stderr")"
tail -n +3 "$WORK/stderr" | grep -qx $'2,[-0-9T:]*,Echo,3,,5,,2024,U,2,3,1,20,3,2,605,609,,\r' ||
  fail "the row not told after SIGTERM: $(cat -A "$WORK/stderr")"
expect_clean_exit 143 "$(cat "$WORK/stderr")"
[ "$(rows)" = "1,Alpha 1,Bravo 1,Charlie 1,Delta " ] || fail "the record after SIGTERM: $(rows)"
echo "journey passed"
