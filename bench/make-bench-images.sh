#!/bin/bash
# Makes the images the scan benchmarks read, into the folder given:
#   zeros.img        2 GiB of zero-filled space (sparse)
#   photo-card.img   a 512 MiB FAT32 card filled with camera-like photos
#                    (photo-card.txt: "first-sector name size" of each)
#   jpeg-zeros.img   a JPEG header followed by 64 MiB of zeros
#   png-past-end.img a PNG whose chunk lengths point past the device
# Images are made once; delete the folder to make them again.
set -euo pipefail
OUT=${1:?usage: make-bench-images.sh OUTDIR}
mkdir -p "$OUT/src"
cd "$OUT"
export MTOOLS_SKIP_CHECK=1 LC_ALL=C

[ -f zeros.img ] || truncate -s 2G zeros.img

if [ ! -f photo-card.img ]; then
  # A dozen distinct photos of about 1 MB (Exif with a thumbnail, like a
  # camera's), a few PNGs and GIFs, copied until the card is nearly full.
  convert -size 160x120 -seed 99 plasma:fractal src/thumb.ppm
  cjpeg -quality 75 src/thumb.ppm > src/thumb.jpg
  for i in $(seq 1 12); do
    convert -size 2048x1536 -seed "$i" plasma:fractal -attenuate 0.4 +noise Gaussian src/p$i.ppm
    cjpeg -quality 92 src/p$i.ppm > src/p$i.jpg
    exiftool -q -overwrite_original -JFIF:all= -Make=Canon "-Model=Canon EOS" \
      "-ThumbnailImage<=src/thumb.jpg" src/p$i.jpg
  done
  for i in 1 2 3; do
    convert -size 800x600 -seed $((i + 50)) plasma:fractal src/g$i.png
    convert -size 320x240 -seed $((i + 60)) plasma:fractal src/g$i.gif
  done
  truncate -s 512M photo-card.img
  mkfs.fat -F 32 -n CARD photo-card.img >/dev/null
  mmd -i photo-card.img ::/DCIM ::/DCIM/100CANON
  n=0
  while :; do
    n=$((n + 1)); i=$(((n - 1) % 12 + 1))
    f=$(printf 'IMG_%04d.JPG' $n)
    mcopy -i photo-card.img "src/p$i.jpg" "::/DCIM/100CANON/$f" 2>/dev/null || break
    if [ $((n % 20)) = 0 ]; then
      k=$(((n / 20 - 1) % 3 + 1))
      mcopy -i photo-card.img "src/g$k.png" "::/DCIM/100CANON/$(printf 'PIC_%04d.PNG' $n)" 2>/dev/null || break
      mcopy -i photo-card.img "src/g$k.gif" "::/DCIM/100CANON/$(printf 'ANI_%04d.GIF' $n)" 2>/dev/null || break
    fi
  done
fi
if [ ! -f photo-card.txt ]; then
  fls -r -p photo-card.img | awk -F'\t' '$1 ~ /^r\/r/ && $2 ~ /^DCIM\/100CANON\// {split($1,a,"[ :]"); print a[2], $2}' |
    while read -r inode path; do
      istat photo-card.img "$inode" | awk -v name="${path##*/}" '
        /^Size:/ {size = $2} /^Sectors:/ {getline; if (!done) print $1, name, size; done = 1}'
    done > photo-card.txt.part
  mv photo-card.txt.part photo-card.txt
fi

if [ ! -f jpeg-zeros.img ]; then
  convert -size 64x48 -seed 5 plasma:fractal src/small.ppm
  cjpeg src/small.ppm > src/small.jpg
  head -c 20 src/small.jpg > jpeg-zeros.img   # SOI and APP0 only: the marker walk meets zeros
  truncate -s $((64 * 1024 * 1024 + 1024)) jpeg-zeros.img
fi

if [ ! -f png-past-end.img ]; then
  # Signature, a header chunk, then data chunks whose lengths run far past
  # the 8 MiB device.
  {
    printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x01\x00\x00\x00\x01\x00\x08\x02\x00\x00\x00\x00\x00\x00\x00'
    printf '\x00\xf0\x00\x00IDAT'
  } > png-past-end.img
  truncate -s 8M png-past-end.img
fi
rm -rf src
