#!/usr/bin/env bash
# A transcript cut to the shape of a journey's transcript fixture, so that the two compare with
# diff. The fixture lists every screen of the run in order, each after a line that starts with a
# form feed: a line of the form feed alone keeps the whole screen (its 25 rows), "<FF> row N"
# keeps row N only and "<FF> rows N-M" rows N to M. Screens past the fixture's last are kept
# whole, and so is anything before the first screen, so that whatever a run writes beyond what
# the fixture lists shows in the comparison.
#
#   cut_transcript.sh FIXTURE TRANSCRIPT
set -euo pipefail

fixture=${1:?transcript fixture}
transcript=${2:?transcript}

awk -v fixture="$fixture" '
  BEGIN {
    screens = 0
    while ((getline line < fixture) > 0) {
      if (substr(line, 1, 1) == "\f") headers[++listed] = line
    }
  }
  $0 == "\f" { ++screens; next }
  { rows[screens, ++count[screens]] = $0 }
  END {
    # Anything written before the first screen is kept as it is.
    for (r = 1; r <= count[0]; ++r) print rows[0, r]
    for (s = 1; s <= screens; ++s) {
      header = s <= listed ? headers[s] : "\f"
      first = 1
      last = count[s]
      if (match(header, /^\f rows? [0-9]+(-[0-9]+)?$/)) {
        split(substr(header, length("\f row") + 1), bounds, "-")
        sub(/^s? /, "", bounds[1])
        first = bounds[1] + 0
        last = (2 in bounds) ? bounds[2] + 0 : first
      }
      print header
      for (r = first; r <= last; ++r) print rows[s, r]
    }
  }
' "$transcript"
