#!/usr/bin/env bash
# lintian on the .deb: any error or warning fails. Information tags are shown too. Whatever is
# overridden is in packaging/lintian-overrides, each with its reason (lintian --show-overrides
# would list them, but then ends with status 2 even when nothing else was found).
#   check_lintian.sh PACKAGE.deb
set -euo pipefail
deb=${1:?package file}
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed" >&2; exit 1; }
status=0
lintian --fail-on error,warning --display-info "$deb" || status=$?
[ "$status" = 0 ] && echo "lintian: no error, no warning"
exit "$status"
