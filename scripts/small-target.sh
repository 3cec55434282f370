#!/bin/bash
# A small target drive for the recovery writer's test of a drive that fills
# up: "up" mounts a 512 KiB tmpfs at DIR and shows it to the Wine prefix
# as drive T: (with ORVELA_PREFIX_NAME to that test program's own prefix,
# scripts/own-prefix.sh); "down" takes both away again.
#   small-target.sh up|down DIR
# Without the right to mount (no root, no sudo) it only says so and the test
# skips; under CI (CI=true) it fails instead, so that the test cannot vanish.
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build tree}"
. "$(dirname "$0")/own-prefix.sh" || exit 1
ACTION=${1:?usage: small-target.sh up|down DIR}
DIR=${2:?usage: small-target.sh up|down DIR}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
link="$WINEPREFIX/dosdevices/t:"
case $ACTION in
  up)
    mkdir -p "$DIR"
    mountpoint -q "$DIR" && $SUDO umount "$DIR"
    if ! $SUDO mount -t tmpfs -o size=512k,mode=0777 orvela-small-target "$DIR"; then
      rm -f "$link"
      if [ "${CI:-}" = true ]; then
        echo "small-target: no tmpfs could be mounted at $DIR" >&2
        exit 1
      fi
      echo "small-target: no tmpfs could be mounted at $DIR; its test is skipped" >&2
      exit 0
    fi
    ln -sfn "$DIR" "$link"
    grep -qx t "$WINEPREFIX/attached-drives" 2>/dev/null || echo t >> "$WINEPREFIX/attached-drives"
    ;;
  down)
    rm -f "$link"
    sed -i '/^t$/d' "$WINEPREFIX/attached-drives" 2>/dev/null
    mountpoint -q "$DIR" && $SUDO umount "$DIR"
    rmdir "$DIR" 2>/dev/null
    exit 0
    ;;
  *) echo "usage: small-target.sh up|down DIR" >&2; exit 2 ;;
esac
