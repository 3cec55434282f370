#!/bin/bash
# Installs what is missing, builds both Windows targets and runs every test
# (the x86_64 build under Wine 64; the i686 build is compiled and linked),
# then the host sanitizer configuration: the portable engine tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run.
# The builds' output goes to build/x86_64/test-output/build.log, beside the
# tests' screenshots; a failed build shows its errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"
log="$ROOT/build/x86_64/test-output/build.log"
mkdir -p "$(dirname "$log")"
: > "$log"
build() {  # script, arguments...
  echo "== $*" >> "$log"
  if ! "$@" >> "$log" 2>&1; then
    echo "test.sh: the build failed ($*); its errors (all of it in $log):" >&2
    grep -E "error|FAILED|Error" "$log" | head -n 60 >&2
    exit 1
  fi
}
build "$ROOT/scripts/build.sh" i686
build "$ROOT/scripts/build.sh" x86_64
build "$ROOT/scripts/build-host.sh"
# The shipped program of each target, stripped, and its debug information.
for arch in i686 x86_64; do
  exe="$ROOT/build/$arch/app/OrvelaPhotoRecovery.exe"
  echo "test.sh: $arch program $(stat -c %s "$exe") bytes, debug information $(stat -c %s "${exe%.exe}.debug") bytes beside it"
done
(cd "$ROOT/build/x86_64" && ctest -j"$(nproc)" --output-on-failure)
cd "$ROOT/build/host-asan"
ctest -j"$(nproc)" --output-on-failure
