#!/bin/bash
# Searches the lost-partition fixtures with scan_image --lost-partitions and
# compares what it reports with fsstat's reports of the volumes, taken
# before their table entries were deleted (lost-<disk>-<start>.fsstat): each
# partition once, at its start, in the order found, with its file system,
# label and sector count; in_table=1 only where the table still lists it.
# With --out, every original file (lost/) of a partition not in the table
# must be saved with its bytes.
#   check-lost-partitions.sh SCAN_IMAGE_EXE FIXTURE_DIR
set -euo pipefail
EXE=${1:?usage: check-lost-partitions.sh SCAN_IMAGE_EXE FIXTURE_DIR}
FX=${2:?usage: check-lost-partitions.sh SCAN_IMAGE_EXE FIXTURE_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8
failures=0

# The line the bench must print for the volume at `start` of `disk`.
expected_line() {  # disk start in_table
  local f="$FX/lost-$1-$2.fsstat" kind label last
  kind=$(awk -F': ' '/^File System Type:/ { print tolower($2); exit }' "$f")
  if [ "$kind" = ntfs ]; then
    label=$(awk -F': ' '/^Volume Name:/ { print $2; exit }' "$f")
    last=$(awk '/^Total Sector Range:/ { print $NF; exit }' "$f")
  else
    label=$(awk -F': ' '/^Volume Label \(Root Directory\):/ { sub(/ +$/, "", $2); print $2; exit }' "$f")
    last=$(awk '/^Total Range:/ { print $NF; exit }' "$f")
  fi
  echo "LOST start=$2 sectors=$((last + 1)) fs=$kind label=\"$label\" in_table=$3"
}

# Runs the bench and compares its LOST lines with the expected ones.
check() {  # name disk options expected-lines...
  local name=$1 disk=$2 options=$3; shift 3
  local out="$WORK/out-$name"
  rm -rf "$out"
  # shellcheck disable=SC2086
  "$HERE/../scripts/wine-run.sh" "$EXE" "$FX/lost-$disk.img" --lost-partitions $options --out "$out" \
    > "$WORK/log" 2> "$WORK/err" || true
  tr -d '\r' < "$WORK/log" | grep '^LOST ' > "$WORK/found" || true
  printf '%s\n' "$@" | sed '/^$/d' > "$WORK/expected"
  echo "$name: $(tr -d '\r' < "$WORK/log" | grep '^RESULT' || echo 'no result')"
  if ! diff "$WORK/expected" "$WORK/found"; then
    echo "$name: the partitions found differ (< expected, > found)"
    failures=$((failures + 1))
  fi
}

# Every file of lost/ named must lie under the save folder of `start`
# (names compared without case, as Windows does: the FAT reader gives the
# short names that mcopy wrote in upper case).
check_saved() {  # name start files...
  local name=$1 start=$2; shift 2
  for f in "$@"; do
    local saved
    saved=$(find "$WORK/out-$name/$start" -type f -iname "$f" -print -quit 2>/dev/null)
    if [ -z "$saved" ] || ! cmp -s "$saved" "$FX/lost/$f"; then
      echo "$name: $f of the partition at $start not saved as the original"
      failures=$((failures + 1))
    fi
  done
}

check mbr-geometry mbr "--geometry 255,63" \
  "$(expected_line mbr 63 1)" "$(expected_line mbr 16065 0)" "$(expected_line mbr 105840 0)" \
  "$(expected_line mbr 144648 0)"
check_saved mbr-geometry 16065 b.bin
check_saved mbr-geometry 105840 c.bin
check_saved mbr-geometry 144648 d.bin
if [ -d "$WORK/out-mbr-geometry/63" ]; then
  echo "mbr-geometry: the partition in the table was saved"
  failures=$((failures + 1))
fi
check mbr mbr "" "$(expected_line mbr 16065 0)" "$(expected_line mbr 105840 0)"

check gpt gpt "" "$(expected_line gpt 16065 0)"
check gpt-geometry gpt "--geometry 64,32" \
  "$(expected_line gpt 16065 0)" "$(expected_line gpt 40960 0)" "$(expected_line gpt 112640 0)"
check_saved gpt-geometry 16065 a.bin
check_saved gpt-geometry 40960 b.bin
check_saved gpt-geometry 112640 c.bin

check backup-only backup-only "" ""
check backup-only-geometry backup-only "--geometry 255,63" ""

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every lost partition found once with its file system and label, and its files saved"
