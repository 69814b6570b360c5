#!/usr/bin/env bash
# Reads a built program, or the one inside a .deb, for the hardening of Debian's own packages:
# position-independent, relocations resolved at start-up and then read-only, no executable
# stack, the stack protector and the checked functions of _FORTIFY_SOURCE.
#   check_hardening.sh PROGRAM|PACKAGE.deb
set -euo pipefail
target=${1:?program or package}
if [[ $target == *.deb ]]; then
  work=$(mktemp -d /tmp/sq-hardening.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  dpkg-deb -x "$target" "$work"
  program=$work/usr/bin/stridequillary
else
  program=$target
fi
[ -f "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }

declare -A report
report[header]=$(readelf -hW "$program")
report[dynamic]=$(readelf -dW "$program")
report[segments]=$(readelf -lW "$program")
report[symbols]=$(readelf --dyn-syms -W "$program")

# what is checked | the readelf report | what it must show (extended regular expression)
checks=(
  "a position-independent executable|header|Type:[[:space:]]+DYN"
  "flagged PIE|dynamic|\(FLAGS_1\).*[[:space:]]PIE([[:space:]]|$)"
  "relocations resolved at start-up (BIND_NOW)|dynamic|\(BIND_NOW\)|\(FLAGS\).*[[:space:]]BIND_NOW|\(FLAGS_1\).*[[:space:]]NOW([[:space:]]|$)"
  "relocations read-only after start-up (GNU_RELRO)|segments|^[[:space:]]*GNU_RELRO[[:space:]]"
  "a stack that is not executable|segments|^[[:space:]]*GNU_STACK([[:space:]]+[^[:space:]]+){5}[[:space:]]+RW[[:space:]]"
  "the stack protector (__stack_chk_fail)|symbols|[[:space:]]__stack_chk_fail(@|[[:space:]]|$)"
  "a checked function of _FORTIFY_SOURCE (__*_chk)|symbols|[[:space:]]__[[:alnum:]_]+_chk(@|[[:space:]]|$)"
)

failed=0
for check in "${checks[@]}"; do
  what=${check%%|*}
  rest=${check#*|}
  part=${rest%%|*}
  pattern=${rest#*|}
  if grep -Eq -- "$pattern" <<<"${report[$part]}"; then
    echo "ok: $what"
  else
    echo "FAIL: $program lacks $what (readelf's $part report)" >&2
    failed=1
  fi
done
exit "$failed"
