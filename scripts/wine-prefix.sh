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
