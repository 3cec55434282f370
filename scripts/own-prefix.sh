# Sourced by the scripts that run a test program (wine-run.sh,
# with-xvfb.sh, and those that attach a drive for one program): with
# ORVELA_PREFIX_NAME set, the program gets a Wine prefix of its own,
# <build tree's prefix>-<name> (a hard-linked copy, scripts/wine-prefix.sh),
# with the drive letters of the build tree's prefix (the fixture images),
# and WINEPREFIX names it from here on. Drives attached to it (the small
# target T:, the read-only card Y:, the letters a test links while it runs)
# are seen by that program alone, so test programs run side by side.
if [ -n "${ORVELA_PREFIX_NAME:-}" ] && [ -n "${WINEPREFIX:-}" ] && [ -z "${ORVELA_PREFIX_DONE:-}" ]; then
  orvela_shared_prefix="$WINEPREFIX"
  export WINEPREFIX="$WINEPREFIX-$ORVELA_PREFIX_NAME"
  # Done once: the scripts this one starts keep the prefix.
  export ORVELA_PREFIX_DONE=1
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
  for orvela_link in "$orvela_shared_prefix"/dosdevices/*; do
    [ -L "$orvela_link" ] || continue
    [ -e "$WINEPREFIX/dosdevices/$(basename "$orvela_link")" ] || cp -P "$orvela_link" "$WINEPREFIX/dosdevices/"
  done
  # A test links drive letters while it runs and takes them away at its end;
  # a test program that was killed leaves them behind, and the next run's
  # drive list would show them. Every letter the build tree's prefix lacks
  # goes, but for those a script attached for this program beforehand
  # (listed in the prefix's attached-drives, e.g. the small target T:).
  for orvela_link in "$WINEPREFIX"/dosdevices/?:*; do
    [ -L "$orvela_link" ] || continue
    orvela_name=$(basename "$orvela_link")
    [ -L "$orvela_shared_prefix/dosdevices/$orvela_name" ] && continue
    grep -qx "${orvela_name%%:*}" "$WINEPREFIX/attached-drives" 2>/dev/null && continue
    rm -f "$orvela_link"
  done
fi
