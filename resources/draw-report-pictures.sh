#!/bin/bash
# Draws the pictures of the error report that report.rc embeds, with
# ImageMagick; it rewrites the files in report/.
#  - checkboxes.bmp: the check boxes of the contents dialog's "Send" column
#    header, three 16 x 16 frames side by side on magenta, which the list
#    leaves out: 0 empty, 1 an empty box (a sunken grey frame around white),
#    2 the box with a black check mark. Drawn without anti-aliasing, so that
#    no pixel mixes with the magenta.
set -euo pipefail
cd "$(dirname "$0")/report"

box() {  # extra drawing, output
  convert -size 16x16 xc:'#ff00ff' +antialias \
    -fill '#808080' -draw 'rectangle 1,1 14,14' \
    -fill '#404040' -draw 'rectangle 2,2 13,13' \
    -fill '#ffffff' -draw 'rectangle 3,3 14,14' \
    -fill '#d4d0c8' -draw 'rectangle 3,14 14,14' -draw 'rectangle 14,3 14,14' \
    "$@"
}
convert -size 16x16 xc:'#ff00ff' frame0.png
box frame1.png
box -fill black \
  -draw 'rectangle 5,7 5,9' -draw 'rectangle 6,8 6,10' -draw 'rectangle 7,9 7,11' \
  -draw 'rectangle 8,8 8,10' -draw 'rectangle 9,7 9,9' -draw 'rectangle 10,6 10,8' -draw 'rectangle 11,5 11,7' \
  frame2.png
convert frame0.png frame1.png frame2.png +append -type TrueColor BMP3:checkboxes.bmp
rm -f frame0.png frame1.png frame2.png
