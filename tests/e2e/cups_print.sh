#!/usr/bin/env bash
# The printed report through a real print system: a private scheduler (cupsd) of this test
# alone, with its configuration, state, spool and logs in the journey's folder, listening on a
# Unix socket there and reached through CUPS_SERVER; the machine's own print system is neither
# touched nor needed. Its queue sends jobs over AppSocket (socket://127.0.0.1:PORT) to a listener
# of the test that keeps every job it receives.
#
# - Scripted use, the queue named by STRIDEQUILLARY_PRINTER: two races printed, two jobs, each
#   the UTF-8 report of journeys/cups_race.N.txt under the job name "STRIDEQUILLARY race N".
# - No printer setting at all and the queue the scheduler's default: the same in scripted use, and
#   in a real terminal (tmux) the race typed with its accented name prints as
#   journeys/cups_race.1.txt.
# - A disabled queue and a rejecting one give "Device timeout" once the waiting time is up, a
#   queue that does not exist gives "Device unavailable"; none of them sends a job, and each
#   message is followed by the hard-copy question again.
#
# Skipped (status 77) where cupsd is not installed. The scheduler and the listener are stopped by
# their own process ids whenever the test ends.
set -euo pipefail

CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$CUPSD" ]; then
  echo "cupsd is not installed: journey skipped"
  exit 77
fi
PATH=$PATH:/usr/sbin
for tool in lpadmin lpstat cupsdisable cupsenable cupsreject cupsaccept python3; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "FAIL: $tool is needed with cupsd" >&2
    exit 1
  }
done

HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/tmux_lib.sh"
FIXTURES=$HERE/journeys
QUEUE=sq_report

# The scheduler runs jobs as the lp user: the folders it reads must be open to it.
chmod 755 "$WORK"
PS=$WORK/print
mkdir -p "$PS"/{etc,state,cache,spool,log,tmp,received,bin/backend}
chmod -R 755 "$PS"

scheduler_pid=
listener_pid=
stop_print_system() {
  local pid
  for pid in $scheduler_pid $listener_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $scheduler_pid $listener_pid; do
    for ((i = 0; i < 50; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
}
trap 'stop_print_system; cleanup' EXIT

step "listener and scheduler"
python3 "$HERE/cups/listener.py" "$PS/received" 180 &
listener_pid=$!
for ((i = 0; i < 100; i++)); do
  [ -s "$PS/received/port" ] && break
  sleep 0.1
done
[ -s "$PS/received/port" ] || fail "the listener did not start"
PORT=$(cat "$PS/received/port")

# The scheduler's programs are the system's, but for the backends: the AppSocket one of the
# system where it is installed, else the test's own.
for part in daemon notifier filter; do
  [ ! -e "/usr/lib/cups/$part" ] || ln -s "/usr/lib/cups/$part" "$PS/bin/$part"
done
system_backend=
for candidate in /usr/lib/cups/backend/socket /usr/lib/cups/backend-available/socket; do
  if [ -x "$candidate" ]; then
    system_backend=$candidate
    break
  fi
done
if [ -n "$system_backend" ]; then
  ln -s "$system_backend" "$PS/bin/backend/socket"
else
  install -m 755 "$HERE/cups/socket_backend.sh" "$PS/bin/backend/socket"
fi
echo "AppSocket backend: ${system_backend:-$HERE/cups/socket_backend.sh}"

{
  echo "ServerRoot $PS/etc"
  echo "StateDir $PS/state"
  echo "CacheDir $PS/cache"
  echo "RequestRoot $PS/spool"
  echo "TempDir $PS/tmp"
  echo "ServerBin $PS/bin"
  echo "DataDir /usr/share/cups"
  echo "AccessLog $PS/log/access_log"
  echo "ErrorLog $PS/log/error_log"
  echo "PageLog $PS/log/page_log"
  if [ "$(id -u)" = 0 ]; then
    echo "User lp"
    echo "Group lp"
    echo "SystemGroup root"
  fi
} >"$PS/etc/cups-files.conf"
cat >"$PS/etc/cupsd.conf" <<EOF
LogLevel debug
Listen $PS/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
DirtyCleanInterval 0
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
"$CUPSD" -f -c "$PS/etc/cupsd.conf" -s "$PS/etc/cups-files.conf" >"$PS/log/cupsd.out" 2>&1 &
scheduler_pid=$!

# Every client below talks to this scheduler only, with its own client configuration.
export CUPS_SERVER=$PS/cups.sock CUPS_SERVERROOT=$PS/etc
unset LPDEST PRINTER
for ((i = 0; i < 100; i++)); do
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  kill -0 "$scheduler_pid" 2>/dev/null || break
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q 'is running' ||
  fail "the scheduler did not start: $(tail -n 20 "$PS/log/cupsd.out" "$PS/log/error_log" 2>&1)"
lpadmin -p "$QUEUE" -E -v "socket://127.0.0.1:$PORT" -m raw 2>"$PS/log/lpadmin.out" ||
  fail "lpadmin: $(cat "$PS/log/lpadmin.out")"

# The program in scripted use with only the print system's variables and the given ones.
run_scripted() {
  local keys=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$WORK" XDG_DATA_HOME="$WORK/data" XDG_STATE_HOME="$WORK/state" LANG=C.UTF-8 CUPS_SERVER="$CUPS_SERVER" \
    CUPS_SERVERROOT="$CUPS_SERVERROOT" "$@" timeout 60 "$SQ_BIN" <"$FIXTURES/$keys" \
    >"$WORK/transcript" 2>"$WORK/stderr" || fail "exit status $?: $(head -c 300 "$WORK/stderr")"
  [ ! -s "$WORK/stderr" ] || fail "wrote to standard error: $(head -c 300 "$WORK/stderr")"
}

jobs_received() { find "$PS/received" -name 'job-*' ! -name '*.part' | wc -l; }

# Waits until the listener has its n-th job: its bytes must equal the fixture, and the scheduler
# must have run its job n (every job made reaches the listener, in order) under the job name.
expect_job() {
  local n=$1 fixture=$2 title=$3 file=$PS/received/job-$1
  for ((i = 0; i < 100; i++)); do
    [ -e "$file" ] && break
    sleep 0.1
  done
  [ -e "$file" ] || fail "job $n never reached the printer; the scheduler says: $(lpstat -W all -o 2>&1)"
  cmp -s "$FIXTURES/$fixture" "$file" || {
    diff <(cat -A "$FIXTURES/$fixture") <(cat -A "$file") >&2 || true
    fail "job $n differs from journeys/$fixture (lines shown with cat -A)"
  }
  grep -qF "[Job $n] argv[3]=\"$title\"" "$PS/log/error_log" ||
    fail "no job ran under the name [$title]: $(grep -F 'argv[3]' "$PS/log/error_log")"
}

step "scripted: two races printed to the queue by name, two jobs"
run_scripted cups_race.keys STRIDEQUILLARY_PRINTER=$QUEUE
expect_job 1 cups_race.1.txt "STRIDEQUILLARY race 3"
expect_job 2 cups_race.2.txt "STRIDEQUILLARY race -2.5"
grep -q 'ANOTHER RACE (Y/N)' "$WORK/transcript" || fail "the run did not reach its last question"

step "a disabled queue, a rejecting queue and a missing one give their messages"
expect_refusal() {
  local message=$1
  shift
  local before
  before=$(jobs_received)
  run_scripted cups_failure.keys STRIDEQUILLARY_PRINTER_WAIT=1 "$@"
  grep -qF "$message - press a key" "$WORK/transcript" ||
    fail "no [$message] for $*: $(grep -F 'Device' "$WORK/transcript" || echo nothing)"
  # After the message and its key the ratings and the hard-copy question come back; N, then N
  # at ANOTHER RACE, ends the run as usual (status 0, checked by run_scripted).
  sed -n "/$message - press a key/,\$p" "$WORK/transcript" | grep -q 'HARDCOPY (Y/N)' ||
    fail "no hard-copy question after [$message] for $*"
  grep -q 'ANOTHER RACE (Y/N)' "$WORK/transcript" || fail "no ANOTHER RACE after [$message]"
  [ "$(jobs_received)" = "$before" ] || fail "a job reached the printer for $*"
}
cupsdisable "$QUEUE"
expect_refusal 'Device timeout' STRIDEQUILLARY_PRINTER=$QUEUE
cupsenable "$QUEUE"
cupsreject "$QUEUE"
expect_refusal 'Device timeout' STRIDEQUILLARY_PRINTER=$QUEUE
cupsaccept "$QUEUE"
expect_refusal 'Device unavailable' STRIDEQUILLARY_PRINTER=no_such_queue
[ "$(lpstat -W not-completed -o 2>/dev/null | wc -l)" = 0 ] || fail "jobs left waiting on the scheduler"

step "no setting: the scheduler's default queue, scripted and in a real terminal"
if [ -e /dev/usb/lp0 ] || [ -e /dev/lp0 ]; then
  # A printer device comes before the default queue; nothing is printed on it here.
  echo "this machine has a printer device: the default queue is not tried"
else
  lpadmin -d "$QUEUE"
  run_scripted cups_race.keys
  expect_job 3 cups_race.1.txt "STRIDEQUILLARY race 3"
  expect_job 4 cups_race.2.txt "STRIDEQUILLARY race -2.5"

  start_shell 80 25
  run_program "CUPS_SERVER=$CUPS_SERVER" "CUPS_SERVERROOT=$CUPS_SERVERROOT"
  open_entry_form
  enter_horse 'Crème Brûlée' 3 5 2024 U 2 3 1 20 3 2
  enter_horse 'Stride Home' 9 2 10 1 2010 D 4 4 0 999 1
  wait_row 5 'No.& Name >'
  answer XXX
  wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
  key Enter
  wait_at 25 14 'HARDCOPY (Y/N)'
  expect_row 12 'Crème Brûlée             609       605'
  key Y
  wait_at 12 7 'Align paper and press Return'
  key Enter
  wait_row 12 '             Race number?'
  answer 3
  wait_at 25 12 'ANOTHER RACE (Y/N)'
  key N
  expect_clean_exit
  expect_job 5 cups_race.1.txt "STRIDEQUILLARY race 3"
  [ "$(jobs_received)" = 5 ] || fail "$(jobs_received) jobs reached the printer, not 5"
fi
echo "journey passed"
