#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, after replaying the
# committed regression inputs. SQ_FUZZ_SECONDS sets the time of each target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SQ_FUZZ_SECONDS:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in csv_split_fuzz number_form_fuzz program_fuzz rate_record_fuzz; do
  binary=build/fuzz/tests/fuzz/$target
  regressions=tests/fuzz/regressions/$target
  corpus=$(mktemp -d)
  cp "$regressions"/* "$corpus"/ 2>/dev/null || true
  echo "== $target: regression inputs"
  "$binary" -runs=0 "$regressions"/* >/dev/null 2>&1 || { "$binary" -runs=0 "$regressions"/*; exit 1; }
  echo "== $target: ${seconds}s"
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$target-" "$corpus" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
