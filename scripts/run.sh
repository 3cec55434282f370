#!/bin/bash
# Installs what is missing, builds, and runs what exists of the program:
# for now the scan bench over a sample memory-card image.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" x86_64 >/dev/null
B="$ROOT/build/x86_64"
export WINEPREFIX="$B/wineprefix"
"$ROOT/scripts/make-fixtures.sh" "$B/fixtures"
"$ROOT/scripts/wine-run.sh" "$B/bench/scan_image.exe" "$B/fixtures/fat32.img" "$@"
