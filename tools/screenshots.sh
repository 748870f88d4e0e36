#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots (the README's): the main window's Convert and Hot
# Directory pages and the profile editor's pages (in English and German), drawn on Xvfb with the desktop's fonts.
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
echo "pictures in $OUT"
