#!/bin/bash
# Runs one Windows program of the x86_64 build under Wine 64 with the build
# tree's private prefix (made by scripts/wine-prefix.sh).
# With ORVELA_PREFIX_NAME the program runs in a prefix of its own
# (scripts/own-prefix.sh).
set -e
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build tree}"
. "$(dirname "$0")/own-prefix.sh"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
