#!/bin/bash
# Configures and builds one target: build.sh x86_64|i686 [build dir]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ARCH=${1:?usage: build.sh x86_64|i686 [dir]}
DIR=${2:-$ROOT/build/$ARCH}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvela-ccache}"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH.cmake" >/dev/null
fi
cmake --build "$DIR" -- -k 0
