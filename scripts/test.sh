#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and the journeys with g++, the unit tests
# again with clang and under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers
# for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake --preset dev
cmake --build --preset dev
ctest --preset dev -j "$jobs"

cmake --preset clang
cmake --build --preset clang
ctest --preset clang -j "$jobs" -E '^e2e\.'

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$jobs" -E '^e2e\.'

SQ_FUZZ_SECONDS=${SQ_FUZZ_SECONDS:-25} bash scripts/fuzz.sh
