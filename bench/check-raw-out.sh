#!/bin/bash
# Carves the fixture card carve-card.img with scan_image --searches raw
# --out and compares what was saved with the pictures copied onto the card
# (carve/): every file the search carved is saved, and each one equals one
# of the originals byte for byte.
#   check-raw-out.sh SCAN_IMAGE_EXE FIXTURE_DIR
set -euo pipefail
EXE=${1:?usage: check-raw-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
FX=${2:?usage: check-raw-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$HERE/../scripts/wine-run.sh" "$EXE" "$FX/carve-card.img" --searches raw --out "$WORK/out" > "$WORK/log" 2>&1 || true
result=$(grep '^RESULT' "$WORK/log") || { cat "$WORK/log"; exit 1; }
echo "$result"
carved=$(sed -n 's/.* carved=\([0-9]*\).*/\1/p' <<< "$result")
failures=0 saved=0
while IFS= read -r -d '' file; do
  saved=$((saved + 1))
  match=""
  for original in "$FX"/carve/*; do
    if cmp -s "$file" "$original"; then match=$original; break; fi
  done
  if [ -z "$match" ]; then
    echo "${file#"$WORK/out/"} equals no original"
    failures=$((failures + 1))
  fi
done < <(find "$WORK/out" -type f -print0)
if [ "$saved" -ne "$carved" ] || [ "$saved" -lt 6 ]; then
  echo "$carved carved, $saved saved"
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all $saved carved files equal their originals"
