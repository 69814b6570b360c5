#!/usr/bin/env bash
# Builds the program and the benchmarks in Release (preset "bench", build/bench) and prints
# one line per figure, "name: value unit". The build's own output goes to standard error.
# Exits 1 when a figure could not be measured. Takes about a minute and a half.
#   bench/run.sh            every figure
#   bench/run.sh -v         with the details of each measurement on standard error
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests >&2
cmake --preset bench >&2
cmake --build --preset bench >&2

status=0
build/bench/bench/sq_probe "$@" build/bench/stridequillary || status=1
# The number and text routines, each short path beside its general path alone ("_full").
build/bench/bench/sq_number_bench --benchmark_min_time=0.5 || status=1
# The race record: --rate over a card of a million horses, as reports, rows and the method's
# summary, each beside cat's time; the odds line and the summary with its record over a million
# horses with their odds; the peak memory over ten million; opening a record of a million; a
# horse's row appended.
build/bench/bench/sq_record_bench build/bench/stridequillary || status=1
exit "$status"
