#!/bin/bash
# Makes the build tree's Wine prefix once (about five seconds) and keeps it.
set -e
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build tree}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.orvela-ready" ]; then
  rm -rf "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w || true
  [ -d "$WINEPREFIX/dosdevices" ] || { echo "wine-prefix: wineboot made no prefix" >&2; exit 1; }
  touch "$WINEPREFIX/.orvela-ready"
fi
# Wine's own fonts (Tahoma, Marlett and the rest, package fonts-wine): this
# Wine looks for them under a path that does not resolve, so the prefix's
# Fonts folder links them.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ]; then
  for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$fonts/${f##*/}" ] || ln -s "$f" "$fonts/${f##*/}"
  done
fi
