#!/bin/bash
# Installs what is missing, builds both Windows targets and the host sanitizer
# configuration, and runs both test sets: the x86_64 build's tests under Wine
# 64 (the i686 build is the shipped program and is compiled and linked only),
# and the host's portable engine tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and a bounded fuzzing run (built beside the
# Windows builds, run after the Wine tests). A failure in one step does not stop the others; the end
# shows one summary of both test sets (the closing lines of each ctest, the
# failed tests, each step's time) and the exit code is non-zero if anything
# failed.
# The builds' output goes to build/x86_64/test-output/build.log, beside the
# tests' screenshots; a failed build shows its errors.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
setup_start=$SECONDS
"$ROOT/scripts/setup.sh" || exit 1
log="$ROOT/build/x86_64/test-output/build.log"
mkdir -p "$(dirname "$log")"
: > "$log"
status=0
steps=()
step_start=$setup_start
timed() {  # step name: the time since the last step
  steps+=("$(printf '%-16s %5d s' "$1" $((SECONDS - step_start)))")
  step_start=$SECONDS
}
timed setup
built=()
build() {  # name, script, arguments...
  local name=$1
  shift
  echo "== $*" >> "$log"
  if "$@" >> "$log" 2>&1; then
    built+=("$name")
  else
    echo "test.sh: the build failed ($*); its errors (all of it in $log):" >&2
    grep -E "error|FAILED|Error" "$log" | head -n 60 >&2
    status=1
  fi
  timed "build $name"
}
# Tests that wait (for windows, for Wine, or a fuzzing run of a fixed time)
# run at least eight at a time, however few the cores.
jobs=$(nproc)
[ "$jobs" -ge 8 ] || jobs=8
# The host's sanitizer build runs beside the Windows builds, at a lower
# priority, and ends before the Wine tests begin: a compiler beside them
# slowed the programs that wait for windows and input. Its tests (the
# fuzzing runs keep every core busy) follow the Wine tests, and their output
# follows the Wine tests' too.
host_dir="$ROOT/build/host-asan"
host_out=$(mktemp -d)
(
  begin=$SECONDS
  echo "== $ROOT/scripts/build-host.sh" > "$host_out/build.log"
  if nice -n 10 "$ROOT/scripts/build-host.sh" >> "$host_out/build.log" 2>&1; then
    echo $((SECONDS - begin)) > "$host_out/build.time"
    touch "$host_out/build.done"
    while [ ! -e "$host_out/wine.done" ]; do sleep 1; done
    begin=$SECONDS
    (cd "$host_dir" && nice -n 10 ctest -j"$jobs" --output-on-failure) > "$host_out/ctest.log" 2>&1
    echo $? > "$host_out/ctest.rc"
    echo $((SECONDS - begin)) > "$host_out/ctest.time"
  else
    echo $((SECONDS - begin)) > "$host_out/build.time"
    touch "$host_out/build.done"
  fi
) &
host_job=$!

# The fixture images and the Wine prefix (the tests' first entry,
# prepare_fixtures) are made while the builds run: they need none of it,
# and that entry then finds them made.
fixtures_log=$(mktemp)
WINEPREFIX="$ROOT/build/x86_64/wineprefix" \
  "$ROOT/scripts/make-fixtures.sh" "$ROOT/build/x86_64/fixtures" > "$fixtures_log" 2>&1 &
fixtures_job=$!
build i686 "$ROOT/scripts/build.sh" i686
build x86_64 "$ROOT/scripts/build.sh" x86_64
# The shipped program of each target, stripped, and its debug information.
for arch in i686 x86_64; do
  exe="$ROOT/build/$arch/app/OrvelaPhotoRecovery.exe"
  [ -f "$exe" ] &&
    echo "test.sh: $arch program $(stat -c %s "$exe") bytes, debug information $(stat -c %s "${exe%.exe}.debug") bytes beside it"
done

summary=()
summarise() {  # name, build dir, ctest output, ctest exit code
  local name=$1 dir=$2 out=$3 rc=$4
  [ "$rc" -eq 0 ] || status=1
  summary+=("$name ($dir):")
  while IFS= read -r line; do summary+=("  $line"); done < <(
    grep -E '^[0-9]+% tests passed|^Total Test time|^The following tests|^[[:space:]]+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Exception|Subprocess)' "$out")
  grep -qE '^[0-9]+% tests passed' "$out" || { summary+=("  ctest gave no result"); status=1; }
}


# A failure here shows again in the prepare_fixtures entry, which makes
# what is missing once more.
wait "$fixtures_job" || { echo "test.sh: making the fixtures beside the builds failed:" >&2; tail -n 20 "$fixtures_log" >&2; }
timed "fixtures"
rm -f "$fixtures_log"

while [ ! -e "$host_out/build.done" ]; do sleep 1; done
timed "host build end"

if [[ " ${built[*]} " == *" x86_64 "* ]]; then
  out=$(mktemp)
  (cd "$ROOT/build/x86_64" && ctest -j"$jobs" --output-on-failure) 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  timed "ctest x86_64"
  summarise x86_64 "$ROOT/build/x86_64" "$out" "$rc"
  rm -f "$out"
else
  summary+=("x86_64: not run (its build failed)")
  status=1
fi

touch "$host_out/wine.done"
wait "$host_job"
cat "$host_out/build.log" >> "$log"
steps+=("$(printf '%-16s %5d s' "build host" "$(cat "$host_out/build.time" 2>/dev/null || echo 0)") (beside the Windows builds)")
if [ -f "$host_out/ctest.rc" ]; then
  cat "$host_out/ctest.log"
  steps+=("$(printf '%-16s %5d s' "ctest host" "$(cat "$host_out/ctest.time")") (after the Wine tests)")
  summarise host "$host_dir" "$host_out/ctest.log" "$(cat "$host_out/ctest.rc")"
else
  echo "test.sh: the build failed ($ROOT/scripts/build-host.sh); its errors (all of it in $log):" >&2
  grep -E "error|FAILED|Error" "$host_out/build.log" | head -n 60 >&2
  summary+=("host: not run (its build failed)")
  status=1
fi
rm -rf "$host_out"

echo
echo "== test.sh summary"
echo "steps:"
printf '  %s\n' "${steps[@]}"
printf '%s\n' "${summary[@]}"
if [ "$status" -eq 0 ]; then
  echo "test.sh: both test sets passed"
else
  echo "test.sh: FAILED (see above)"
fi
exit "$status"
