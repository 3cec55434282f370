#!/bin/bash
# Installs what is missing, builds both Windows targets and runs every test
# (the x86_64 build under Wine 64; the i686 build is compiled and linked),
# then the host sanitizer configuration: the portable engine tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" i686 >/dev/null
"$ROOT/scripts/build.sh" x86_64 >/dev/null
"$ROOT/scripts/build-host.sh" >/dev/null
(cd "$ROOT/build/x86_64" && ctest -j"$(nproc)" --output-on-failure)
cd "$ROOT/build/host-asan"
ctest -j"$(nproc)" --output-on-failure
