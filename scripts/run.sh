#!/usr/bin/env bash
# Sets up, builds an optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stridequillary
exec ./build/release/stridequillary "$@"
