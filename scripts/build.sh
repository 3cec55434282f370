#!/bin/bash
# Configures and builds one target: build.sh x86_64|i686 [build dir]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
ARCH=${1:?usage: build.sh x86_64|i686 [dir]}
DIR=${2:-$ROOT/build/$ARCH}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvela-ccache}"
# Paths below the checkout are hashed relative to it, so other checkouts
# of the same sources share the cache; with debug information ccache would
# also hash the build folder itself unless told not to.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# A fresh clone's headers are all new: ccache may trust their time stamps.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH.cmake"
fi
cmake --build "$DIR" -- -k 0
