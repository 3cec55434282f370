#!/bin/bash
# Makes the Wine prefix WINEPREFIX once and keeps it. The first prefix of a
# build tree is made by wineboot (about five seconds, 700 MB) as a template
# that stays untouched (<build tree>/wine-template); every prefix, the build
# tree's own and the test programs' (scripts/with-xvfb.sh), is a copy of it
# whose files are hard links to the template's (cp -al), so that a prefix
# costs no room of its own. Only the files Wine rewrites in place, the
# registry and the .ini files, are real copies.
set -e
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build tree}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
template="${ORVELA_WINE_TEMPLATE:-$(dirname "$WINEPREFIX")/wine-template}"
if [ ! -f "$WINEPREFIX/.orvela-ready" ]; then
  (
    # Test programs start side by side: one of them makes the template.
    flock 9
    if [ ! -f "$template/.orvela-ready" ]; then
      rm -rf "$template"
      WINEPREFIX="$template" /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
      WINEPREFIX="$template" /usr/lib/wine/wineserver -w || true
      [ -d "$template/dosdevices" ] || { echo "wine-prefix: wineboot made no prefix" >&2; exit 1; }
      touch "$template/.orvela-ready"
    fi
  ) 9>"$template.lock"
  rm -rf "$WINEPREFIX" "$WINEPREFIX.making"
  cp -al "$template" "$WINEPREFIX.making"
  find "$WINEPREFIX.making" -type f \( -name '*.reg' -o -name '*.ini' \) -print0 |
    while IFS= read -r -d '' f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done
  mv "$WINEPREFIX.making" "$WINEPREFIX"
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
