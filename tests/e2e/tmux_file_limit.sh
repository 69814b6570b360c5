#!/usr/bin/env bash
# A printer file that may not grow (ulimit -f 0), in a real terminal: the first write of the
# report fails, and the run ends with the printer's located report and status 1, not by
# SIGXFSZ, with the terminal as it was.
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

placement 80
wait_at 25 34 '<press a key>'
key x
placement 40
wait_at 3 15 '<MAIN MENU>'
answer 4
wait_row 5 'No.& Name >'
answer XXX
wait_at 22 7 '<PRESS ANY KEY FOR RATINGS>'
key Enter
wait_at 25 14 'HARDCOPY (Y/N)'
key y
wait_at 12 7 'Align paper and press Return'
key Enter
wait_row 12 '             Race number?'
answer 7
wait_row 17 'Hit any key to return to system'
# The write fails with EFBIG, a printer failure with its located report.
report="$(row 14)$(row 15)"
[[ $report =~ ^(Out of paper|Device I/O error)\ in\ module\ STRDQLRY\ at\ address\ 1F3A:04C2$ ]] ||
  fail "report: [$report]"
hit_any_key
expect_clean_exit 1
[ ! -s "$WORK/limited.prn" ] || fail "the file grew past its limit"
echo "journey passed"
