#!/bin/bash
# Lists the fixture volume ntfs-rich.img with scan_image --volume --out (on
# its own and as the partition at sector 2048 of ntfs-rich-disk.img) and
# compares what was saved (in the tree's folder "1 NTFS") with the original
# files kept in ntfs-rich/: every file that is not encrypted, live or
# deleted with its clusters not reused (icat of its record equals the
# original), must be saved with the original's bytes. Files of the removed
# folder Gone/ are looked for under LostFiles/#Dir<n>/; of two names that
# differ only in case, one is saved with "_000" before its extension.
#   check-volume-out.sh SCAN_IMAGE_EXE FIXTURE_DIR
set -euo pipefail
EXE=${1:?usage: check-volume-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
FX=${2:?usage: check-volume-out.sh SCAN_IMAGE_EXE FIXTURE_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

# path<TAB>inode of every file fls lists (streams left out).
fls -r -p "$FX/ntfs-rich.img" |
  awk -F'\t' '$2 !~ /:/ { k = split($1, a, " "); n = a[k]; sub(/[-:].*/, "", n); print $2 "\t" n }' > "$WORK/inodes"

failures=0
# The originals to compare: every one that is not encrypted and whose
# record still gives its bytes.
: > "$WORK/compare"
while IFS= read -r -d '' original; do
  rel=${original#"$FX/ntfs-rich/"}
  path=$rel
  case $rel in Gone/*) path="\$OrphanFiles/${rel#Gone/}" ;; esac
  inode=$(awk -F'\t' -v p="$path" '$1 == p { print $2; exit }' "$WORK/inodes")
  if [ -z "$inode" ]; then echo "no record for $rel"; failures=$((failures + 1)); continue; fi
  if istat "$FX/ntfs-rich.img" "$inode" | grep -q -E 'Encrypted'; then continue; fi
  if ! icat -r "$FX/ntfs-rich.img" "$inode" | cmp -s - "$original"; then
    echo "$rel: its clusters were reused"
    continue
  fi
  printf '%s\n' "$rel" >> "$WORK/compare"
done < <(find "$FX/ntfs-rich" -type f -print0)
count=$(wc -l < "$WORK/compare")
if [ "$count" -lt 60 ]; then echo "too few files to compare: $count"; failures=$((failures + 1)); fi

for run in "ntfs-rich.img" "ntfs-rich-disk.img --offset 2048"; do
  read -r image options <<< "$run"
  out="$WORK/out"
  rm -rf "$out"
  "$HERE/../scripts/wine-run.sh" "$EXE" "$FX/$image" --volume $options --out "$out" > "$WORK/log" 2>&1 || true
  echo "$image: $(grep '^RESULT' "$WORK/log" || echo 'no result')"
  while IFS= read -r rel; do
    case $rel in
      Gone/*) saved=$(ls -d "$out/1 NTFS/LostFiles/"#Dir*/"${rel#Gone/}" 2>/dev/null | head -1) ;;
      *) saved="$out/1 NTFS/$rel" ;;
    esac
    if [ -n "$saved" ] && ! cmp -s "$saved" "$FX/ntfs-rich/$rel"; then
      base=${saved##*/}
      case $base in
        *.*) saved="${saved%.*}_000.${base##*.}" ;;
        *) saved="${saved}_000" ;;
      esac
    fi
    if [ -z "$saved" ] || ! cmp -s "$saved" "$FX/ntfs-rich/$rel"; then
      echo "$image: $rel not saved as the original"
      failures=$((failures + 1))
    fi
  done < "$WORK/compare"
  echo "$image: $count files compared"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all saved files equal their originals"
