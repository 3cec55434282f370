#!/bin/bash
# Runs the full scan of scan_image (its default searches) on fixture disks
# whose partitions must be found by their structures, and checks the FOUND
# lines and what --out saves:
#   ntfs-shifted.img  the table says 2048, the NTFS volume lies at 2051
#   lost-table.img    MBR and boot sectors zeroed: the NTFS at 2048 and the
#                     FAT32 rebuilt from its folders; every saved file named
#                     like an original under found/ equals it
#   check-found-out.sh SCAN_IMAGE_EXE FIXTURE_DIR
set -euo pipefail
EXE=${1:?usage: check-found-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
FX=${2:?usage: check-found-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

"$HERE/../scripts/wine-run.sh" "$EXE" "$FX/ntfs-shifted.img" > "$WORK/shifted" 2>&1 || true
grep -a '^FOUND\|^RESULT' "$WORK/shifted" | tr -d '\r'
if [ "$(grep -a -c '^FOUND' "$WORK/shifted")" -ne 1 ] || ! grep -a -q '^FOUND fs=ntfs start=2051 ' "$WORK/shifted"; then
  echo "ntfs-shifted.img: one NTFS at 2051 expected"
  failures=$((failures + 1))
fi

"$HERE/../scripts/wine-run.sh" "$EXE" "$FX/lost-table.img" --out "$WORK/out" > "$WORK/lost" 2>&1 || true
grep -a '^FOUND\|^RESULT' "$WORK/lost" | tr -d '\r'
for line in '^FOUND fs=ntfs start=2048 ' '^FOUND fs=fat32 '; do
  if ! grep -a -q "$line" "$WORK/lost"; then
    echo "lost-table.img: no line ${line#^}"
    failures=$((failures + 1))
  fi
done
compared=0
while IFS= read -r -d '' file; do
  name=$(basename "$file")
  case "$name" in ROOT1.JPG) name=IMG_0001.JPG ;; ROOT2.JPG) name=IMG_0002.JPG ;; esac
  [ -f "$FX/found/$name" ] || continue
  compared=$((compared + 1))
  if ! cmp -s "$file" "$FX/found/$name"; then
    echo "${file#"$WORK/out/"} differs from found/$name"
    failures=$((failures + 1))
  fi
done < <(find "$WORK/out" -type f -not -path '*/Raw Files/*' -print0)
# NTFS: 3 photos and 4 notes; FAT32: 3 photos, 4 notes and 2 root photos.
if [ "$compared" -lt 16 ]; then
  echo "lost-table.img: $compared saved files compared, 16 expected"
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "found partitions and all $compared saved files equal their originals"
