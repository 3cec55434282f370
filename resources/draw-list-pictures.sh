#!/bin/bash
# Draws the pictures of the list control and the drive page that the
# resource script embeds (lists.rc), with ImageMagick; it rewrites the files
# in lists/. Every frame is one flat colour of its own, so that tests can
# tell by a pixel which frame was drawn.
#  - DiskTypeIcon.png: the drive list's icons, four 48 x 48 frames side by
#    side (0 partition, 1 external disk or drive, 2 unused, 3 internal disk).
#  - LISTCTRLCHKBOX.PNG: the list's check boxes, six 16 x 16 frames
#    (unchecked, checked, partly checked, then the same under the mouse).
#  - tool-158.png, tool-159.png: the drive page's tool strip images, Refresh
#    and Advanced Settings, 24 x 24.
#  - collapse.ico, expand.ico: a header-mode group's collapse button, 16 x 16.
set -euo pipefail
cd "$(dirname "$0")/lists"

strip() {  # frame size, output, colours...
  size=$1 out=$2; shift 2
  frames=()
  i=0
  for colour in "$@"; do
    convert -size "${size}x${size}" xc:"$colour" "f$i.png"
    frames+=("f$i.png"); i=$((i + 1))
  done
  convert "${frames[@]}" +append -define png:exclude-chunks=bKGD,date,tIME PNG32:"$out"
  rm -f "${frames[@]}"
}
strip 48 DiskTypeIcon.png '#2e86c1' '#28b463' '#b7950b' '#884ea0'
strip 16 LISTCTRLCHKBOX.PNG '#c0c0c0' '#1e8449' '#d68910' '#909090' '#27ae60' '#f39c12'

convert -size 24x24 xc:'#117a65' -define png:exclude-chunks=bKGD,date,tIME PNG32:tool-158.png
convert -size 24x24 xc:'#a04000' -define png:exclude-chunks=bKGD,date,tIME PNG32:tool-159.png

convert -size 16x16 xc:'#1a5276' collapse.ico
convert -size 16x16 xc:'#7b241c' expand.ico
