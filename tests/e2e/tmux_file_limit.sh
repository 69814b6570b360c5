#!/usr/bin/env bash
# A printer file that may not grow (ulimit -f 0), in a real terminal: the first write of the
# report fails as a printer out of paper, not by SIGXFSZ; its message comes under the race
# number, the hard-copy question again, and the run goes on to its normal end with the terminal
# as it was.
source "$(dirname "$0")/tmux_lib.sh"

start_shell 80 25

step "the report printed to a file past its size limit"
rm -f "$WORK/before" "$WORK/after" "$WORK/status"
terminal_modes >"$WORK/modes_before"
cat >"$WORK/run" <<EOF
stty -g > $WORK/before
STRIDEQUILLARY_PRINTER=$WORK/limited.prn sh -c 'ulimit -f 0; exec "\$0"' '$SQ_BIN'
echo status=\$? > $WORK/status
stty -g > $WORK/after
EOF
tm send-keys -t j "sh $WORK/run" Enter

open_empty_ratings
key y
wait_at 12 7 'Align paper and press Return'
key Enter
wait_row 12 '             Race number?'
answer 7
# The write fails with EFBIG: the file is as full as it may be.
expect_printer_failure 'Out of paper'
key n
wait_at 25 12 'ANOTHER RACE (Y/N)'
key n
expect_clean_exit
[ ! -s "$WORK/limited.prn" ] || fail "the file grew past its limit"
echo "journey passed"
