#!/bin/bash
# Runs one Windows test program on a private X display: starts Xvfb on a
# display number it picks itself, runs the command with DISPLAY set, and
# stops that Xvfb afterwards.
#
# Wine ties a prefix's desktop to the display its first program used, so the
# program gets a prefix of its own next to the build tree's one
# (<prefix>-<ORVELA_PREFIX_NAME>, by default <prefix>-<program name>:
# scripts/own-prefix.sh), with the same drive letters; the prefix's
# processes are ended with the display.
# No window manager runs on the display, so Wine draws the window frames
# itself (Managed=N) and screenshots show captions.
#
# With ORVELA_CLASSIC_LOOK=1 the program gets a prefix of its own in which
# visual styles are off (<prefix>-<program name>-classic).
set -u
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xvfb=$!
private=""
stop() {
  [ -n "$private" ] && WINEPREFIX="$private" /usr/lib/wine/wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$fdfile"
}
trap stop EXIT
for _ in $(seq 100); do
  [ -s "$fdfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
display=$(tr -d '[:space:]' < "$fdfile")
[ -n "$display" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$display"

if [ -n "${WINEPREFIX:-}" ]; then
  if [ -z "${ORVELA_PREFIX_NAME:-}" ] && [ -z "${ORVELA_PREFIX_DONE:-}" ]; then
    # Named for the program run (its arguments may follow it).
    for arg in "$@"; do
      case $arg in *.exe) ORVELA_PREFIX_NAME=$(basename -- "$arg" .exe); break ;; esac
    done
    : "${ORVELA_PREFIX_NAME:=$(basename -- "${!#}")}"
    [ "${ORVELA_CLASSIC_LOOK:-}" = 1 ] && ORVELA_PREFIX_NAME="$ORVELA_PREFIX_NAME-classic"
  fi
  . "$(dirname "$0")/own-prefix.sh"
  private="$WINEPREFIX"
  if ! grep -qs '"Managed"="N"' "$private/user.reg"; then
    WINEDEBUG=-all /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  if [ "${ORVELA_CLASSIC_LOOK:-}" = 1 ] && ! grep -qs '"ThemeActive"="0"' "$private/user.reg"; then
    WINEDEBUG=-all /usr/lib/wine/wine64 reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' \
      /v ThemeActive /d 0 /f >/dev/null 2>&1
  fi
fi

"$@"
