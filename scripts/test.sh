#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and the journeys with g++; the unit tests
# again optimised and hardened, with clang, and under AddressSanitizer and
# UndefinedBehaviorSanitizer; the Debian package (contents, hardening, lintian, an unpacked
# install, a second build byte for byte); and the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)
passed=0
failed=0

# Configures, builds and tests one preset; the counts add up for the closing line.
run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  local log
  log=$(mktemp)
  local status=0
  ctest --preset "$preset" -j "$jobs" "$@" 2>&1 | tee "$log" || status=$?
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  rm -f "$log"
  if [[ $summary =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  return "$status"
}

status=0
if bash scripts/check_format.sh; then passed=$((passed + 1)); else status=1; failed=$((failed + 1)); fi
run_preset dev || status=1
run_preset release -E '^e2e\.' || status=1
run_preset clang -E '^e2e\.' || status=1
run_preset sanitize -E '^e2e\.' || status=1
run_preset package || status=1
SQ_FUZZ_SECONDS=${SQ_FUZZ_SECONDS:-25} bash scripts/fuzz.sh || { status=1; failed=$((failed + 1)); }

echo "total: $passed passed, $failed failed"
exit "$status"
