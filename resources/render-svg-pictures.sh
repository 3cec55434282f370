#!/bin/bash
# Renders every SVG picture below resources/ into OUT with rsvg-convert, at
# the size the SVG states, keeping the folder: progress/details-shown.svg
# becomes OUT/progress/details-shown.png. The resource scripts name the PNGs
# by that path; the build puts OUT on the resource compiler's include path.
set -euo pipefail
SRC=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: render-svg-pictures.sh OUT}
mkdir -p "$OUT"
cd "$SRC"
find . -name '*.svg' | sort | while read -r svg; do
  png="$OUT/${svg%.svg}.png"
  mkdir -p "$(dirname "$png")"
  rsvg-convert "$svg" -o "$png"
done
