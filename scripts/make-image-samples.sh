#!/bin/bash
# Writes sample files of the image formats beyond JPEG, PNG and GIF into the
# folder given: TIFF and camera raw, Photoshop, icons and a cursor, bitmaps,
# DjVu, DPX, EPS, EMF and CIFF. Each is made by the tool that writes the
# format (ImageMagick, exiftool, c44); the cases no tool writes are
# assembled byte by byte. The pictures are SIZE pixels (96x64 by default).
#   make-image-samples.sh OUTDIR [SIZE]
set -euo pipefail
OUT=${1:?usage: make-image-samples.sh OUTDIR [SIZE]}
SIZE=${2:-96x64}
SEEDED="$(cd "$(dirname "$0")" && pwd)/seeded-bytes.sh"
mkdir -p "$OUT"
cd "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

le16() { printf '%b' "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
entry() { le16 "$1"; le16 "$2"; le32 "$3"; le32 "$4"; }   # TIFF: tag type count value
record() { le16 "$1"; le32 "$2"; le32 "$3"; }             # CIFF: tag size offset

convert -size "$SIZE" -seed 31 plasma:fractal -depth 8 "$WORK/m1.ppm"
convert -size "$SIZE" -seed 32 plasma:fractal -depth 8 "$WORK/m2.ppm"
convert -size 40x30 -seed 33 plasma:fractal -depth 8 "$WORK/m3.ppm"

# TIFF as ImageMagick writes it (image data first, the directory after it).
convert "$WORK/m1.ppm" -compress none IM_NONE.TIF
convert "$WORK/m1.ppm" -compress lzw IM_LZW.TIF
convert "$WORK/m1.ppm" "$WORK/m2.ppm" -compress lzw IM_TWO.TIF
convert "$WORK/m1.ppm" -compress none -define tiff:endian=msb IM_MSB.TIF
# Rewritten by exiftool: IFD0 at 8, the strips last.
for f in NONE LZW MSB; do
  cp "IM_$f.TIF" "EX_$f.TIF"
  exiftool -q -overwrite_original -Artist=Orvela "EX_$f.TIF"
done
# Camera raw: makers written by exiftool (the model 6 bytes after "SONY").
cp IM_NONE.TIF CANON.DNG
exiftool -q -overwrite_original -Make=Canon "-Model=Canon EOS 5D" CANON.DNG
cp IM_LZW.TIF SONY_R1.SR2
exiftool -q -overwrite_original -Make=SONY -Model=DSC-R1 SONY_R1.SR2
cp IM_NONE.TIF SONY.ARW
exiftool -q -overwrite_original -Make=SONY -Model=DSLR-A100 SONY.ARW
# CR2 by hand: strips, the Exif directory, two sub-directories (one with
# strip lists) and a thumbnail in IFD1 that ends the file at 10,000 bytes.
{
  printf 'II*\0'; le32 16; printf 'CR\x02\0'; le32 0
  le16 7                                                       # IFD0 at 16
  entry 256 3 1 64; entry 257 3 1 48; entry 271 2 6 106; entry 273 4 1 256
  entry 279 4 1 3000; entry 330 4 2 112; entry 34665 4 1 120; le32 222
  printf 'Canon\0'; le32 146; le32 176                          # 106, 112
  le16 1; entry 33434 5 1 138; le32 0; le32 1; le32 200         # Exif at 120
  le16 2; entry 273 4 1 3256; entry 279 4 1 2000; le32 0        # 146
  le16 2; entry 273 4 2 206; entry 279 4 2 214; le32 0          # 176
  le32 5256; le32 6256; le32 1000; le32 1500                    # 206, 214
  le16 2; entry 513 4 1 7756; entry 514 4 1 2244; le32 0        # IFD1 at 222
  head -c 4 /dev/zero
  "$SEEDED" cr2 $((10000 - 256))
} > IMG_0001.CR2
# Photoshop: run-length encoded, raw, and the large-document version.
convert "$WORK/m1.ppm" -compress rle RLE.PSD
convert "$WORK/m2.ppm" -compress none RAW.PSD
convert "$WORK/m1.ppm" LARGE.PSB
# Icons up to 48 pixels, one with a 256-pixel image, and a cursor (the
# type field patched to 2).
convert "$WORK/m1.ppm" -define icon:auto-resize=48,32,16 SMALL.ICO
convert "$WORK/m1.ppm" -define icon:auto-resize=256,32 BIG.ICO
cp SMALL.ICO POINTER.CUR
printf '\x02' | dd of=POINTER.CUR bs=1 seek=2 conv=notrunc status=none
# Bitmaps: 40-byte header (BMP3), 124 (the default) and 12 (BMP2).
convert "$WORK/m2.ppm" BMP3:V3.BMP
convert "$WORK/m2.ppm" V5.BMP
convert "$WORK/m2.ppm" BMP2:V2.BMP
# DjVu.
c44 "$WORK/m1.ppm" PAGE.DJVU >/dev/null
# DPX: ImageMagick writes "V2.0"; patched to "V1.0"; and the same file with
# its header fields little-endian ("XPDS").
convert "$WORK/m2.ppm" -depth 8 V2.DPX
cp V2.DPX V1.DPX
printf 'V1.0' | dd of=V1.DPX bs=1 seek=8 conv=notrunc status=none
be32() { od -An -tu4 --endian=big -j "$2" -N4 "$1" | tr -d ' '; }
{ printf 'XPDS'; le32 "$(be32 V1.DPX 4)"; head -c 16 V1.DPX | tail -c 8
  le32 "$(be32 V1.DPX 16)"; tail -c +21 V1.DPX; } > LE.DPX
# EPS with a binary header: PostScript then a TIFF preview, and the TIFF
# preview first.
convert "$WORK/m3.ppm" -compress none "$WORK/preview.tif"
printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 40 30\n%%%%EndComments\nnewpath 0 0 moveto 40 30 lineto stroke\nshowpage\n%%%%EOF\n' > "$WORK/page.ps"
ps=$(stat -c %s "$WORK/page.ps") tif=$(stat -c %s "$WORK/preview.tif")
{ printf '\xC5\xD0\xD3\xC6'; le32 30; le32 "$ps"; le32 0; le32 0; le32 $((30 + ps)); le32 "$tif"; le16 65535
  cat "$WORK/page.ps" "$WORK/preview.tif"; } > PS_FIRST.EPS
{ printf '\xC5\xD0\xD3\xC6'; le32 $((30 + tif)); le32 "$ps"; le32 0; le32 0; le32 30; le32 "$tif"; le16 65535
  cat "$WORK/preview.tif" "$WORK/page.ps"; } > TIF_FIRST.EPS
# EMF by hand: the header record, forty records and the end record; and one
# whose header gives 0 bytes.
emf() {
  le32 1; le32 88; le32 0; le32 0; le32 99; le32 99; le32 0; le32 0; le32 2640; le32 2640
  printf ' EMF'; le32 65536; le32 "$1"; le32 42; le16 1; le16 0; le32 0; le32 0; le32 0
  le32 1024; le32 768; le32 320; le32 240
  for i in $(seq 40); do le32 18; le32 12; le32 $((i % 2 + 1)); done
  le32 14; le32 20; le32 0; le32 16; le32 20
}
emf 588 > DRAWING.EMF
emf 0 > EMPTY.EMF
# CIFF by hand: the heap header, the data, the root heap's tail (record
# count, four records, the last of tag 0x300A, and the table's offset from
# the heap start); about 2 MB, and one of 900,000 bytes.
crw() {
  printf 'II'; le32 26; printf 'HEAPCCDR'; le32 65538; head -c 8 /dev/zero
  "$SEEDED" "crw$1" $(($1 - 26 - 46))
  le16 4; record 8208 64 0; record 8199 100 64; record 14346 200 164; record 12298 300 364
  le32 $(($1 - 72))
}
crw 2000000 > CRW_0001.CRW
crw 900000 > CRW_0002.CRW
