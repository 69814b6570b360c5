#!/usr/bin/env bash
# Installs what building and running need (nothing for the tests), builds the optimised program
# alone (preset program: the tests are not configured) and starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset program >/dev/null
cmake --build --preset program --target stridequillary
exec ./build/program/stridequillary "$@"
