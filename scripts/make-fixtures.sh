#!/bin/bash
# Makes the disk images the tests read, with the real file-system tools, into
# the folder given (the build tree's fixtures folder). Images are small and
# sparse; they are made once and kept until this script changes.
# Also prepares the build tree's Wine prefix and attaches images as drives:
#   R: -> random.img   (a volume whose every byte is known)
#   S: -> fat32.img    (a memory card)
set -euo pipefail
OUT=${1:?usage: make-fixtures.sh OUTDIR}
HERE=$(cd "$(dirname "$0")" && pwd)
STAMP="$OUT/.stamp-$(sha1sum "$0" | cut -c1-12)"
mkdir -p "$OUT"
export MTOOLS_SKIP_CHECK=1 LC_ALL=C

if [ ! -f "$STAMP" ]; then
  rm -rf "$OUT"/*.img "$OUT"/.stamp-* "$OUT/src"
  mkdir -p "$OUT/src"
  cd "$OUT"

  # Random contents: any misplaced sector shows in a byte comparison.
  # 10,000 sectors = one full cache block and one of 3,856 sectors.
  head -c $((10000 * 512)) /dev/urandom > random.img
  head -c $((6145 * 512)) /dev/urandom > random-6145.img

  # A few small camera-like pictures to put on the file systems.
  for i in 1 2 3; do
    convert -size 320x240 "plasma:fractal" -seed $i "src/pic$i.ppm" 2>/dev/null \
      || convert -size 320x240 xc:"rgb($((i*60)),90,140)" "src/pic$i.ppm"
    cjpeg -quality 85 "src/pic$i.ppm" > "src/IMG_000$i.JPG"
  done

  # FAT32 memory card (FAT32 needs at least 65,525 clusters: 512-byte clusters).
  truncate -s 64M fat32.img
  mkfs.fat -F 32 -s 1 -n CARD fat32.img >/dev/null
  mmd -i fat32.img ::/DCIM ::/DCIM/100CANON
  mcopy -i fat32.img src/IMG_000*.JPG ::/DCIM/100CANON/

  # NTFS volume with the same files.
  truncate -s 16M ntfs.img
  mkntfs -q -F -f -L DISK ntfs.img >/dev/null 2>&1
  for f in src/IMG_000*.JPG; do ntfscp -q -f ntfs.img "$f" "$(basename "$f")" >/dev/null; done

  # exFAT volume (empty; files need a mount).
  truncate -s 16M exfat.img
  mkfs.exfat -L STICK exfat.img >/dev/null

  # MBR disk: one FAT16 partition at sector 2048 holding the pictures.
  truncate -s 32M mbr-disk.img
  printf 'label: dos\nstart=2048, size=40960, type=6\n' | sfdisk -q mbr-disk.img
  truncate -s $((40960 * 512)) src/part.img
  mkfs.fat -F 16 -n PART src/part.img >/dev/null
  mcopy -i src/part.img src/IMG_000*.JPG ::/
  dd if=src/part.img of=mbr-disk.img bs=512 seek=2048 conv=notrunc status=none

  # GPT disk: one partition.
  truncate -s 32M gpt-disk.img
  sgdisk -q -n 1:2048:43007 -t 1:0700 gpt-disk.img >/dev/null

  rm -rf src
  touch "$STAMP"
fi

if [ -n "${WINEPREFIX:-}" ]; then
  "$HERE/wine-prefix.sh"
  d="$WINEPREFIX/dosdevices"
  mkdir -p "$OUT/mnt"
  ln -sfn "$OUT/random.img" "$d/r::"; ln -sfn "$OUT/mnt" "$d/r:"
  ln -sfn "$OUT/fat32.img" "$d/s::";  ln -sfn "$OUT/mnt" "$d/s:"
fi
