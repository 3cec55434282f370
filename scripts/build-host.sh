#!/bin/bash
# Configures and builds the host sanitizer configuration: the portable
# engine, its portable tests and the fuzz targets, natively with clang and
# AddressSanitizer + UndefinedBehaviorSanitizer. build-host.sh [build dir]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DIR=${1:-$ROOT/build/host-asan}
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/orvela-ccache}"
# Paths below the checkout are hashed relative to it, so other checkouts
# of the same sources share the cache; with debug information ccache would
# also hash the build folder itself unless told not to.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$DIR/build.ninja" ]; then
  # The fixture images are the Windows test build's: the same script makes
  # them, and its stamps spare making them twice.
  cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVELA_SANITIZE=ON \
    -DORVELA_FIXTURE_DIR="$ROOT/build/x86_64/fixtures"
fi
cmake --build "$DIR" -- -k 0
