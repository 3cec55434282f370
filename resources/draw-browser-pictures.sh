#!/bin/bash
# Renders the pictures of the file browser from their SVG sources in
# browser/ into OUT/browser, under the names browser.rc embeds
# (rsvg-convert; ImageMagick makes the bitmaps on the mask green).
#   draw-browser-pictures.sh OUT
set -euo pipefail
SRC=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: draw-browser-pictures.sh OUT}
mkdir -p "$OUT/browser"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

png() {  # source, output
  rsvg-convert "$SRC/$1" -o "$OUT/$2"
}

# A 24-bit bitmap whose transparent pixels become the mask green
# RGB(0, 255, 0): edges are cut at half alpha, so no pixel mixes with the
# green.
masked_bitmap() {  # source, output
  rsvg-convert "$SRC/$1" -o "$work/masked.png"
  convert "$work/masked.png" -channel A -threshold 50% +channel -background '#00ff00' -flatten \
    -alpha off -type TrueColor BMP3:"$OUT/$2"
}

# The folder tree's check boxes and item pictures, the marks of found
# entries, the icon legend and the tool strip.
masked_bitmap browser/tree-checks.svg browser/tree-checks.bmp
masked_bitmap browser/tree-items.svg browser/tree-items.bmp
png browser/ADDITIVESTATE.svg browser/ADDITIVESTATE.png
png browser/iconlengend.svg browser/iconlengend.png
for id in 163 164 165 167 168 169; do
  png "browser/tool-$id.svg" "browser/tool-$id.png"
done
