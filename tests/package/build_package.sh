#!/usr/bin/env bash
# Brings the build up to date and makes the .deb with cpack, as `cpack --preset package` does.
#   build_package.sh BUILD_DIR DEB
set -euo pipefail
build=${1:?build directory}
deb=${2:?package file}
cmake --build "$build"
rm -f "$deb"
(cd "$build" && cpack --config CPackConfig.cmake)
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb" >&2; exit 1; }
echo "made $deb"
