#!/bin/bash
# Installs what is missing, builds, and starts the program: its worker role
# ("-run", the main window) under Wine with the build tree's prefix, where the
# sample memory card (fixtures/fat32.img) is attached as drive S: and the
# image drives are the program's disks (ORVELA_IMAGE_DISKS=1).
# Without an X display (DISPLAY) the program runs on a virtual one for a
# few seconds and a screenshot is kept.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" x86_64 >/dev/null
B="$ROOT/build/x86_64"
export WINEPREFIX="$B/wineprefix"
# The prefix's image drives (the sample card among them) stand for the disks.
export ORVELA_IMAGE_DISKS=1
"$ROOT/scripts/make-fixtures.sh" "$B/fixtures"
if [ -z "${DISPLAY:-}" ]; then
  # No display to show the window on: run it on a virtual one for a while
  # and keep a screenshot of what it showed.
  shot="$B/test-output/run.png"
  mkdir -p "$B/test-output"
  echo "run.sh: no X display; running the program on a virtual display for ${RUN_SECONDS:-10} s" >&2
  "$ROOT/scripts/with-xvfb.sh" bash -c '"$1" "$2" -run & pid=$!; sleep "$4"
    xwd -root -silent | convert xwd:- "$3"; kill $pid 2>/dev/null; wait $pid 2>/dev/null; true' \
    run "$ROOT/scripts/wine-run.sh" "$B/app/OrvelaPhotoRecovery.exe" "$shot" "${RUN_SECONDS:-10}" run
  echo "run.sh: screenshot of the main window: $shot" >&2
  exit 0
fi
exec "$ROOT/scripts/wine-run.sh" "$B/app/OrvelaPhotoRecovery.exe" -run "$@"
