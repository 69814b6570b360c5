#!/usr/bin/env bash
# The .deb unpacked into a temporary root as dpkg would install it: the unpacked program says
# its version, rates a race record again (through the CSV library it links), and the unpacked
# manual page reads with man.
#   check_install.sh PACKAGE.deb      (SQ_VERSION from CTest)
set -euo pipefail
deb=${1:?package file}
version=${SQ_VERSION:?version}
work=$(mktemp -d /tmp/sq-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

failed=0
fault() {
  echo "FAIL: $*" >&2
  failed=1
}

root=$work/root
dpkg-deb -x "$deb" "$root"

status=0
"$root/usr/bin/stridequillary" --version </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 0 ] || fault "usr/bin/stridequillary --version ended with status $status"
printf 'stridequillary %s\n' "$version" >"$work/out.expected"
cmp -s "$work/out.expected" "$work/out" ||
  fault "--version wrote '$(cat -A "$work/out")', not 'stridequillary $version' and a line end"
[ ! -s "$work/err" ] || fault "--version wrote to standard error: $(head -c 300 "$work/err")"

header=race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time
header+=,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice
header+=,rating,raw_speed
printf '%s\r\n1,,Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,,\r\n' "$header" >"$work/races.csv"
status=0
"$root/usr/bin/stridequillary" --rate "$work/races.csv" --format csv </dev/null >"$work/rated" \
  2>"$work/err" || status=$?
[ "$status" = 0 ] || fault "--rate ended with status $status: $(head -c 300 "$work/err")"
grep -q '^1,,Night Pacer,3,,5,,2024,U,2,3,1,20,3,2,605,609' "$work/rated" ||
  fault "--rate did not rate the horse 605: $(head -c 300 "$work/rated")"

page=$root/usr/share/man/man1/stridequillary.1.gz
status=0
MANWIDTH=80 man --warnings -P cat -l "$page" >"$work/page" 2>"$work/page.err" || status=$?
[ "$status" = 0 ] || fault "man -l $page ended with status $status"
[ ! -s "$work/page.err" ] || fault "man -l found faults in the page: $(head -c 600 "$work/page.err")"
grep -q '^ *stridequillary - terminal handicapping aid for harness races$' "$work/page" ||
  fault "the page read has no NAME line; it begins: $(head -n 8 "$work/page")"
grep -q "stridequillary $version" "$work/page" ||
  fault "the page read does not name version $version"

[ "$failed" = 0 ] && echo "the unpacked program and manual page work"
exit "$failed"
