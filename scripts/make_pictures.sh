#!/usr/bin/env bash
# Draws the pictures of the screens in docs/ (the notice, the main menu, the first entry page and
# the ratings screen, as SVG) again from the program's own screens: builds the picture drawer of
# the tests with the dev preset and runs it. The test command fails while a committed picture
# differs from what the program draws.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target sq_draw_pictures
mkdir -p docs
rm -f docs/*.svg
./build/dev/tests/sq_draw_pictures docs
ls docs/*.svg
