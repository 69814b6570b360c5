#!/bin/sh
# Runs a command with a full disk of its own at the folder given: a file system of 64 KiB
# mounted there, in a user and mount namespace of the command's own (no privilege needed, and
# nothing seen outside), filled before the command starts, which then runs in the same process.
#   full_disk.sh FOLDER COMMAND [ARGUMENT...]
#   full_disk.sh --check     whether the system lets one be made (status 0 when it does)
if [ "$1" = --check ]; then
  folder=$(mktemp -d /tmp/sq-full-disk.XXXXXX) || exit 1
  unshare -rm sh -c 'mount -t tmpfs -o size=64k sq-full "$0"' "$folder" 2>/dev/null
  status=$?
  rmdir "$folder"
  exit "$status"
fi
folder=$1
shift
mkdir -p "$folder"
exec unshare -rm sh -c '
  mount -t tmpfs -o size=64k sq-full "$0" || exit 125
  cat /dev/zero >"$0/.filler" 2>/dev/null
  exec "$@"' "$folder" "$@"
