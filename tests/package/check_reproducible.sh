#!/usr/bin/env bash
# Builds the package a second time from the same tree, from scratch, in another directory, with
# another umask, time zone and locale, and compares the two .deb files byte for byte.
#   check_reproducible.sh PACKAGE.deb      (SQ_SOURCE_DIR from CTest)
set -euo pipefail
deb=$(realpath "${1:?package file}")
source_dir=${SQ_SOURCE_DIR:?source directory}
work=$(mktemp -d /tmp/sq-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

(
  cd "$source_dir"
  umask 0002
  export TZ=XYZ-13 LC_ALL=C
  cmake --preset package -B "$work/build" >"$work/configure.log" ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log" >&2; exit 1; }
  cd "$work/build" && cpack --config CPackConfig.cmake >"$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
)
again=$work/build/$(basename "$deb")
[ -f "$again" ] || { echo "FAIL: the second build made no $(basename "$deb")" >&2; exit 1; }

if cmp -s "$deb" "$again"; then
  echo "two builds, one package: $(sha256sum <"$deb" | cut -d' ' -f1)"
  exit 0
fi

echo "FAIL: the second build's package differs from $deb; what differs:" >&2
for n in 1 2; do
  mkdir "$work/$n"
  file=$deb
  [ "$n" = 2 ] && file=$again
  (cd "$work/$n" && ar x "$file" && ar tv "$file" >members && mkdir data control &&
    tar -xf data.tar.* -C data && tar -xf control.tar.* -C control &&
    tar -tvf data.tar.* --full-time >data.list && tar -tvf control.tar.* --full-time >control.list) ||
    echo "(could not unpack $file to show the difference)" >&2
done
diff -r "$work/1" "$work/2" >&2 || true
exit 1
