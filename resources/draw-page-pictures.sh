#!/bin/bash
# Draws the pictures of the main window's pages that the resource script
# embeds (pages.rc), with ImageMagick; it rewrites the files in pages/.
#  - program.ico: the program's icon, 48, 32 and 16 pixels.
#  - close-button.bmp: the prompt bar's close button, four 16 x 16 states side
#    by side (normal, hover, pressed, disabled) on magenta, which the button
#    leaves out. Each state has a flat colour of its own at (8, 2).
#  - the modes' header pictures: 32 x 32 with alpha, a disc in the mode's
#    colour with a white ring; the centre pixel shows the mode's colour. They
#    carry no background chunk (bKGD), which would make the PNG loader put
#    them on that colour instead of keeping their alpha.
set -euo pipefail
cd "$(dirname "$0")/pages"

# The program's icon: a blue disc with a white photo frame.
convert -size 48x48 xc:none \
  -fill '#1f6fb2' -draw 'circle 23.5,23.5 23.5,1' \
  -fill white -draw 'roundrectangle 11,14 36,34 3,3' \
  -fill '#1f6fb2' -draw 'rectangle 14,17 33,31' \
  -fill '#f2b632' -draw 'circle 20,22 20,19.5' \
  -fill '#5fb85f' -draw 'polygon 14,31 22,24 27,28 30,25 33,31' \
  PNG32:icon-48.png
convert icon-48.png -define icon:auto-resize=48,32,16 program.ico
rm -f icon-48.png

# The close button's states.
state() {  # fill colour, cross colour, output
  convert -size 16x16 xc:'#ff00ff' \
    -fill "$1" -draw 'rectangle 1,1 14,14' \
    -stroke "$2" -strokewidth 2 -draw 'line 4,4 11,11' -draw 'line 11,4 4,11' \
    +antialias "$3"
}
state '#c8c8c8' '#505050' s0.png
state '#e81123' '#ffffff' s1.png
state '#a00a14' '#ffffff' s2.png
state '#e1e1e1' '#a0a0a0' s3.png
convert s0.png s1.png s2.png s3.png +append -type TrueColor BMP3:close-button.bmp
rm -f s0.png s1.png s2.png s3.png

mode() {  # colour, output
  convert -size 32x32 xc:none \
    -fill "$1" -draw 'circle 15.5,15.5 15.5,0.5' \
    -fill none -stroke white -strokewidth 2 -draw 'circle 15.5,15.5 15.5,8.5' \
    -define png:exclude-chunks=bKGD,date,tIME PNG32:"$2"
}
mode '#c0392b' UNDELETE.PNG
mode '#d35400' DamagedRecoverySmall.png
mode '#8e44ad' LostRecoverySmall.png
mode '#27ae60' MediaRecoverySmall.png
mode '#2c3e50' AndroidRecoverySmall.png
