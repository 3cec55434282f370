#!/bin/bash
# Renders the pictures of the main window, its pages, the list control and
# the file browser and the progress dialogs from their SVG sources in
# lists/, pages/, browser/ and progress/ into OUT/lists, OUT/pages,
# OUT/browser and OUT/progress, under the names the resource scripts
# (lists.rc, pages.rc, browser.rc, progress.rc) embed. The build runs it
# (rsvg-convert; ImageMagick packs icons and the bitmap strips).
#   draw-pictures.sh OUT
set -euo pipefail
SRC=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: draw-pictures.sh OUT}
mkdir -p "$OUT/home" "$OUT/lists" "$OUT/pages" "$OUT/browser" "$OUT/progress"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A PNG with alpha, at the size the source gives. Without the background
# chunk (bKGD) that rsvg-convert writes: the PNG loader would put the
# picture on that colour instead of keeping its alpha.
png() {  # source, output
  rsvg-convert "$SRC/$1" -o "$work/picture.png"
  convert "$work/picture.png" -define png:exclude-chunks=bKGD,date,tIME PNG32:"$OUT/$2"
}

# An icon of one or more square sizes, each rendered from the source.
icon() {  # source, output, sizes...
  local src=$1 out=$2 frames=()
  shift 2
  for size in "$@"; do
    rsvg-convert -w "$size" -h "$size" "$SRC/$src" -o "$work/$size.png"
    frames+=("$work/$size.png")
  done
  convert "${frames[@]}" "$OUT/$out"
}

# A 24-bit bitmap (the source draws its own opaque background).
bitmap() {  # source, output
  rsvg-convert "$SRC/$1" -o "$work/bitmap.png"
  convert "$work/bitmap.png" -alpha off -type TrueColor BMP3:"$OUT/$2"
}

# A 24-bit bitmap whose transparent pixels become the mask green
# RGB(0, 255, 0): edges are cut at half alpha, so no pixel mixes with the
# green.
masked_bitmap() {  # source, output
  rsvg-convert "$SRC/$1" -o "$work/masked.png"
  convert "$work/masked.png" -channel A -threshold 50% +channel -background '#00ff00' -flatten \
    -alpha off -type TrueColor BMP3:"$OUT/$2"
}

# The drive list, its check boxes, the tool strip, a group's button.
png lists/DiskTypeIcon.svg lists/DiskTypeIcon.png
png lists/LISTCTRLCHKBOX.svg lists/LISTCTRLCHKBOX.PNG
png lists/tool-158.svg lists/tool-158.png
png lists/tool-159.svg lists/tool-159.png
icon lists/collapse.svg lists/collapse.ico 16
icon lists/expand.svg lists/expand.ico 16
# The partition layout map: the disk and a partition.
png lists/diskicon.svg lists/diskicon.png
# The found-partition page: its list icons and Show More.
png pages/FullScanPartition.svg pages/FullScanPartition.png
png pages/tool-102.svg pages/tool-102.png
icon lists/partition.svg lists/partition.ico 16
# The lost-partition page: its list icon, Full scan and the tip's bulb.
png pages/PartitionTypeIcon.svg pages/PartitionTypeIcon.png
png pages/tool-171.svg pages/tool-171.png
png pages/tip-156.svg pages/tip-156.png

# The program's icon, the prompt bar's close button, the modes' pictures.
icon pages/program.svg pages/program.ico 48 32 16
bitmap pages/close-button.svg pages/close-button.bmp
png pages/UNDELETE.svg pages/UNDELETE.PNG
for mode in DamagedRecoverySmall LostRecoverySmall MediaRecoverySmall AndroidRecoverySmall; do
  png "pages/$mode.svg" "pages/$mode.png"
done

# The folder tree's check boxes and item pictures, the marks of found
# entries, the icon legend and the browser's tool strip.
masked_bitmap browser/tree-checks.svg browser/tree-checks.bmp
masked_bitmap browser/tree-items.svg browser/tree-items.bmp
png browser/ADDITIVESTATE.svg browser/ADDITIVESTATE.png
png browser/iconlengend.svg browser/iconlengend.png
for id in 163 164 165 167 168 169; do
  png "browser/tool-$id.svg" "browser/tool-$id.png"
done

# The full-scan dialog's details button: a chevron down while the details
# are folded away, up while they show.
png progress/details-hidden.svg progress/details-hidden.png
png progress/details-shown.svg progress/details-shown.png

# The check boxes of the error report's contents list header.
mkdir -p "$OUT/report"
bitmap report/checkboxes.svg report/checkboxes.bmp

# The home page: the logo, the mode buttons' strip and pictures; the phone
# face: its buttons' strip, the phone, the laptop and the two cables.
png home/HomePage_DR.svg home/HomePage_DR.png
png home/BigPushButton.svg home/BigPushButton.png
png home/button-134.svg home/button-134.png
for id in 137 138 139 140 141; do png home/mode-$id.svg home/mode-$id.png; done
png home/phone-133.svg home/phone-133.png
png home/laptop-129.svg home/laptop-129.png
png home/cable-131.svg home/cable-131.png
png home/cable-132.svg home/cable-132.png
