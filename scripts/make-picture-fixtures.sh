#!/bin/bash
# Makes the pictures the toolkit tests read, with ImageMagick, into the folder
# given (the build tree's pictures folder). The build runs it before it
# compiles the tests' resource script, which embeds some of them; the tests
# read the others as files. Made once, and again when this script changes.
#
# ImageMagick picks the smallest PNG colour type and adds gAMA, bKGD and
# other chunks of its own unless told: every PNG here is pinned with
# png:color-type / png:bit-depth and its chunks with png:exclude-chunk.
set -euo pipefail
OUT=${1:?usage: make-picture-fixtures.sh OUTDIR}
STAMP="$OUT/.stamp-$(sha1sum "$0" | cut -c1-12)"
[ -f "$STAMP" ] && exit 0
rm -rf "$OUT"
mkdir -p "$OUT"
cd "$OUT"
export LC_ALL=C

# Ancillary chunks left out (bKGD is added where a picture wants it).
NOCHUNKS="gAMA,cHRM,date,tIME,tEXt,zTXt,iTXt,sRGB,iCCP,pHYs,vpAg,oFFs,EXIF"

# 8-bit RGBA with known pixels, also interlaced.
cat > rgba.txt <<'EOF'
# ImageMagick pixel enumeration: 4,2,255,srgba
0,0: (255,0,0,255)
1,0: (0,255,0,128)
2,0: (0,0,255,64)
3,0: (255,255,255,0)
0,1: (10,20,30,255)
1,1: (200,100,50,200)
2,1: (255,255,0,1)
3,1: (0,0,0,254)
EOF
convert txt:rgba.txt -define png:color-type=6 -define png:bit-depth=8 -define png:exclude-chunk=$NOCHUNKS,bKGD rgba.png
convert txt:rgba.txt -interlace PNG -define png:color-type=6 -define png:bit-depth=8 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD rgba-interlaced.png

# Palette with a transparency chunk; the same with a background chunk
# (palette entry 2, blue).
cat > palette.txt <<'EOF'
# ImageMagick pixel enumeration: 4,2,255,srgba
0,0: (255,0,0,255)
1,0: (0,255,0,0)
2,0: (0,0,255,255)
3,0: (255,0,0,255)
0,1: (0,0,255,255)
1,1: (0,255,0,0)
2,1: (255,255,255,255)
3,1: (255,0,0,255)
EOF
convert txt:palette.txt -define png:bit-depth=8 -define png:exclude-chunk=$NOCHUNKS,bKGD PNG8:palette-trns.png
convert txt:palette.txt -background blue -define png:bit-depth=8 -define png:exclude-chunk=$NOCHUNKS \
  PNG8:palette-trns-bkgd.png
# 8-bit RGB, and 16-bit grey (0x1234 and 0xABCD).
convert txt:palette.txt -alpha off -define png:color-type=2 -define png:bit-depth=8 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD rgb8.png
printf '# ImageMagick pixel enumeration: 2,1,65535,gray\n0,0: (4660)\n1,0: (43981)\n' > grey16.txt
convert txt:grey16.txt -depth 16 -define png:color-type=0 -define png:bit-depth=16 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD grey16.png

# Damaged: cut inside the image data; a wrong CRC of the image data (the
# IDAT chunk follows the 33 bytes of signature and header); 9 bytes.
size=$(stat -c %s rgba.png)
head -c $((size - 30)) rgba.png > truncated.png
cp rgba.png bad-crc.png
idat=$(od -An -tu1 -j33 -N4 rgba.png | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
printf '\x00\x00\x00\x00' | dd of=bad-crc.png bs=1 seek=$((33 + 8 + idat)) conv=notrunc status=none
head -c 9 rgba.png > nine-bytes.png

# A picture only the system's picture loader reads.
convert -size 8x6 xc:'rgb(200,100,50)' GIF:opaque.gif

# Bitmaps: 32 bits with alpha (stored straight), 24 bits.
convert txt:rgba.txt -define bmp3:alpha=true BMP3:alpha32.bmp
convert txt:palette.txt -alpha off BMP3:rgb24.bmp
# The same 32-bit bitmap without the last row's bytes.
head -c $(($(stat -c %s alpha32.bmp) - 8)) alpha32.bmp > alpha32-short.bmp

# Icons of 16 and 32 pixels with 32-bit alpha; an icon whose only entry
# claims 16 x 16 at 32 bits but holds 100 bytes.
convert -size 16x16 xc:'rgba(255,0,0,0.5)' icon16.png
convert -size 32x32 xc:'rgba(0,0,255,0.75)' icon32.png
convert icon16.png icon32.png icons.ico
head -c $((6 + 16 + 100)) icons.ico > short-icon.ico
printf '\x01\x00' | dd of=short-icon.ico bs=1 seek=4 conv=notrunc status=none
printf '\x64\x00\x00\x00\x16\x00\x00\x00' | dd of=short-icon.ico bs=1 seek=14 conv=notrunc status=none

# Strips of ten 16 x 16 cells: with alpha (cell k has red 20k+10 and alpha
# 25k+5), and opaque on magenta.
cells=()
for k in $(seq 0 9); do cells+=(-size 16x16 "xc:rgba($((20 * k + 10)),100,200,$(awk "BEGIN{print ($((25 * k + 5)))/255}"))"); done
convert "${cells[@]}" +append -define png:color-type=6 -define png:bit-depth=8 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD strip-alpha.png
convert -size 160x16 xc:magenta -fill 'rgb(0,128,0)' -draw 'rectangle 4,4 11,11' \
  -draw 'rectangle 20,4 27,11' BMP3:strip-magenta.bmp

# A theme picture of five 22 x 22 frames stacked vertically; pixel (x, y) of
# frame f is (10x + 5, 10y + 5, 50f), so every drawn pixel tells where it
# came from.
awk 'BEGIN { print "# ImageMagick pixel enumeration: 22,110,255,srgb";
  for (f = 0; f < 5; f++) for (y = 0; y < 22; y++) for (x = 0; x < 22; x++)
    printf "%d,%d: (%d,%d,%d)\n", x, f * 22 + y, 10 * x + 5, 10 * y + 5, 50 * f }' > frames.txt
convert txt:frames.txt -define png:color-type=2 -define png:bit-depth=8 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD frames.png
# A 22 x 22 picture, orange inside a magenta border of 3 pixels.
convert -size 22x22 xc:magenta -fill 'rgb(255,128,0)' -draw 'rectangle 3,3 18,18' \
  -define png:color-type=2 -define png:bit-depth=8 -define png:exclude-chunk=$NOCHUNKS,bKGD magenta-frame.png

# Art for a test window: colours and alpha in gradients.
convert -size 64x32 gradient:'#FF2000'-'#0040FF' \( -size 32x64 gradient:white-black -rotate 90 \) \
  -alpha off -compose CopyOpacity -composite -define png:color-type=6 -define png:bit-depth=8 \
  -define png:exclude-chunk=$NOCHUNKS,bKGD window-art.png

rm -f ./*.txt icon16.png icon32.png
touch "$STAMP"
