#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots (the README's): the main window's Convert and Hot
# Directory pages and the profile editor's pages (in English and German), drawn on Xvfb with the
# desktop's fonts; the German window's pages at 100 % and at 150 %.
#
#   bash tools/screenshots.sh            into docs/screenshots
#   OUT=/tmp/shots bash tools/screenshots.sh
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/asan}
OUT=${OUT:-$ROOT/docs/screenshots}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DPELLUCOR_SANITIZE=ON >/dev/null
ninja -C "$BUILD" pellucor-screenshots
mkdir -p "$OUT"
PELLUCOR_SCREENSHOTS=$OUT QT_QPA_PLATFORM=xcb \
  LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp xvfb-run -a "$BUILD/bin/pellucor-screenshots"
# The German window again at 150 %, as a desktop scaled for a dense screen shows it: "-150" names.
PELLUCOR_SCREENSHOTS=$OUT PELLUCOR_SCREENSHOT_SUFFIX=-150 QT_SCALE_FACTOR=1.5 QT_QPA_PLATFORM=xcb \
  LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp xvfb-run -a -s "-screen 0 1600x1200x24" \
  "$BUILD/bin/pellucor-screenshots" --gtest_filter='MainWindowScreenshot.ConvertPageInGerman:Languages/HotDirectoryScreenshot.AtWork/1'

echo "pictures in $OUT"
