#!/usr/bin/env bash
# What the .deb holds, against control.txt and contents.txt beside this script: the control
# fields (Depends as dpkg-shlibdeps gives it for the packaged program, the version from the
# build, no field beyond those), every file with its permissions and owner, every date equal to
# SOURCE_DATE_EPOCH (the last commit's date unless the environment sets it), the changelog's
# latest entry for this version, and the copyright with the licence of LICENSE.
#   check_contents.sh PACKAGE.deb      (SQ_SOURCE_DIR, SQ_DEBIAN_VERSION from CTest)
set -euo pipefail
deb=${1:?package file}
source_dir=${SQ_SOURCE_DIR:?source directory}
debian_version=${SQ_DEBIAN_VERSION:?Debian version}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/sq-contents.XXXXXX)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C

failed=0
fault() {
  echo "FAIL: $*" >&2
  failed=1
}

dpkg-deb -x "$deb" "$work/root"

# The control fields. Depends must be what dpkg-shlibdeps reads off the packaged program.
mkdir "$work/shlibs" "$work/shlibs/debian"
: >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O -e "$work/root/usr/bin/stridequillary" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fault "dpkg-shlibdeps found no dependencies of the packaged program"
# The libraries the program links by name must be among them: the CSV library of the race record.
[[ $depends == *libcsv3* ]] || fault "Depends ($depends) does not name libcsv3, which the program links"
dpkg-deb -f "$deb" | sed '/^$/d' >"$work/control"
size=$(sed -n 's/^Installed-Size: //p' "$work/control")
[[ $size =~ ^[0-9]+$ ]] || fault "Installed-Size is '$size'"
sed -e "s|@ARCHITECTURE@|$(dpkg --print-architecture)|" -e "s|@SHLIBS_DEPENDS@|$depends|" \
  -e "s|@DEBIAN_VERSION@|$debian_version|" -e "s|@SIZE@|$size|" "$here/control.txt" \
  >"$work/control.expected"
diff -u "$work/control.expected" "$work/control" >&2 ||
  fault "the control fields differ from tests/package/control.txt (above, + is the package)"

# Files, permissions and owners; then the dates of the files, of the control archive's members
# and of the package's own members.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  epoch=$SOURCE_DATE_EPOCH
else
  epoch=$(git -C "$source_dir" log -1 --format=%ct)
fi
date=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time >"$work/files"
awk '{ print $1, $2, $6 }' "$work/files" | diff -u "$here/contents.txt" - >&2 ||
  fault "the files differ from tests/package/contents.txt (above, + is the package)"
awk -v want="$date" '$4 " " $5 != want' "$work/files" >"$work/off"
dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time |
  awk -v want="$date" '$4 " " $5 != want' >>"$work/off"
ar tv "$deb" | awk -v want="$(date -u -d "@$epoch" '+%b %-d %H:%M %Y')" \
  '$4 " " $5 " " $6 " " $7 != want { print $8 ": " $4, $5, $6, $7 }' >>"$work/off"
[ ! -s "$work/off" ] || fault "not dated $date (SOURCE_DATE_EPOCH $epoch): $(cat "$work/off")"

# The changelog's latest entry is this version.
docs=$work/root/usr/share/doc/stridequillary
latest=$(zcat "$docs/changelog.Debian.gz" | head -n 1)
[[ $latest == "stridequillary ($debian_version) "* ]] ||
  fault "the changelog's latest entry is '$latest', not $debian_version"

# The copyright names the holder of LICENSE and carries its licence text word for word.
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qx "Copyright: $holder" "$docs/copyright" || fault "the copyright does not name '$holder'"
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" >"$work/licence"
awk 'done == 0 && /^License: / && seen++ { inside = 1; next } inside && /^ / { print; next }
     inside { done = 1; inside = 0 }' "$docs/copyright" | sed -e 's/^ \.$//' -e 's/^ //' |
  diff -u "$work/licence" - >&2 || fault "the copyright's licence text differs from LICENSE"

[ "$failed" = 0 ] && echo "package contents as expected"
exit "$failed"
