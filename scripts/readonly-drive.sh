#!/bin/bash
# Runs a command with a read-only copy of the sample card (fixtures/fat32.img)
# attached to the build tree's Wine prefix as drive Y:, and takes the drive
# away again afterwards:
#   readonly-drive.sh FIXTURE_DIR COMMAND...
# The copy cannot be opened for writing, by root neither (chattr +i; plain
# file modes do not stop root), as a write-protected card. Every program of
# the prefix sees the drive while it is attached: the test that uses it has
# a prefix of its own (ORVELA_PREFIX_NAME, scripts/own-prefix.sh).
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build tree}"
. "$(dirname "$0")/own-prefix.sh"
FIX=${1:?usage: readonly-drive.sh FIXTURE_DIR COMMAND...}
shift
img="$FIX/readonly-card.img"
links="$WINEPREFIX/dosdevices/y:: $WINEPREFIX/dosdevices/y:"
detach() {
  rm -f $links
  [ -e "$img" ] && { chattr -i "$img" 2>/dev/null; rm -f "$img"; }
  return 0
}
trap detach EXIT
detach
cp "$FIX/fat32.img" "$img" || exit 1
chmod a-w "$img"
if [ "$(id -u)" -eq 0 ] && ! chattr +i "$img"; then
  echo "readonly-drive: chattr +i failed: $img would stay writable to root" >&2
  exit 1
fi
mkdir -p "$FIX/mnt"
ln -sfn "$img" "$WINEPREFIX/dosdevices/y::"
ln -sfn "$FIX/mnt" "$WINEPREFIX/dosdevices/y:"
"$@"
