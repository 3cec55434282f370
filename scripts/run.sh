#!/bin/bash
# Installs what is missing, builds, and starts the program: its worker role
# ("-run", the main window) under Wine with the build tree's prefix, where the
# sample memory card (fixtures/fat32.img) is attached as drive S:.
# Needs an X display (DISPLAY).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" x86_64 >/dev/null
B="$ROOT/build/x86_64"
export WINEPREFIX="$B/wineprefix"
"$ROOT/scripts/make-fixtures.sh" "$B/fixtures"
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is not set); the program opens a window" >&2
  exit 1
fi
exec "$ROOT/scripts/wine-run.sh" "$B/app/OrvelaPhotoRecovery.exe" -run "$@"
