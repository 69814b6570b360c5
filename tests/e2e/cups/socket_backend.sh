#!/bin/bash
# The AppSocket backend of the print tests' scheduler where the system's own is not installed:
# sends the job's document, as it is, to the host and port of DEVICE_URI (socket://HOST:PORT)
# and closes. Called as a backend: JOB USER TITLE COPIES OPTIONS [FILE]; with no arguments it
# has no devices to list.
[ $# -eq 0 ] && exit 0
[ $# -ge 5 ] || exit 1
address=${DEVICE_URI#socket://}
address=${address%%/*}
address=${address%%\?*}
host=${address%:*}
port=${address##*:}
exec 3<>"/dev/tcp/$host/$port" || exit 1
if [ $# -ge 6 ]; then cat -- "$6" >&3; else cat >&3; fi || exit 1
exec 3>&-
