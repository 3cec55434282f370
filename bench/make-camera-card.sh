#!/bin/bash
# Makes camera-card.img in the folder given: a 256 MiB FAT32 card whose
# DCIM/100CANON holds 48 camera-like photos of 12 megapixels (4000 x 3000,
# about 3 MB each, Exif with a 160 x 120 thumbnail of the picture, as
# cameras write them), eight distinct pictures copied in turn. Made once.
set -euo pipefail
OUT=${1:?usage: make-camera-card.sh OUTDIR}
mkdir -p "$OUT"
cd "$OUT"
[ -f camera-card.img ] && exit 0
export MTOOLS_SKIP_CHECK=1 LC_ALL=C TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1 8); do
  convert -size 1000x750 -seed "$i" plasma:fractal -resize 4000x3000 -attenuate 0.35 +noise Gaussian "$work/p$i.ppm"
  cjpeg -quality 90 "$work/p$i.ppm" > "$work/p$i.jpg"
  convert "$work/p$i.ppm" -resize 160x120 "$work/t$i.ppm"
  cjpeg -quality 75 "$work/t$i.ppm" > "$work/t$i.jpg"
  exiftool -q -overwrite_original -JFIF:all= -Make=Canon "-Model=Canon EOS" \
    "-ThumbnailImage<=$work/t$i.jpg" "$work/p$i.jpg"
  rm "$work/p$i.ppm" "$work/t$i.ppm"
done
truncate -s 256M "$work/card.img"
mkfs.fat -F 32 -n CARD "$work/card.img" >/dev/null
mmd -i "$work/card.img" ::/DCIM ::/DCIM/100CANON
for n in $(seq 1 48); do
  mcopy -i "$work/card.img" "$work/p$(((n - 1) % 8 + 1)).jpg" "::/DCIM/100CANON/$(printf 'IMG_%04d.JPG' "$n")"
done
mv "$work/card.img" camera-card.img
