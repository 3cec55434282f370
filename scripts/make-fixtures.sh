#!/bin/bash
# Makes the disk images the tests read, with the real file-system tools, into
# the folder given (the build tree's fixtures folder). Images are small and
# sparse. Each family of fixtures is made by one function below, side by
# side with the others in a folder of its own, and kept with a stamp of its
# own (.stamp-<family>-<hash>); the hash covers the
# function, the helpers and scripts it names and the families it builds
# on, so an edit remakes only the families it touches. Random bytes come
# from seeded-bytes.sh: every run makes the same bytes.
# Also prepares the build tree's Wine prefix and attaches images as drives
# (image-drives.txt lists them, "letter image" a line):
#   M: -> mbr-disk.img (a disk with an MBR partition table)
#   N: -> gpt-disk.img (a disk with a GPT)
#   R: -> random.img   (a volume whose every byte is known)
#   S: -> fat32.img    (a memory card)
set -euo pipefail
OUT=${1:?usage: make-fixtures.sh OUTDIR}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT"
export MTOOLS_SKIP_CHECK=1 LC_ALL=C

seeded_bytes() { "$HERE/seeded-bytes.sh" "$@"; }

# A camera-like picture as PPM: a seeded plasma (a flat colour where
# ImageMagick has no plasma).
plasma() {  # size (WxH), seed, output
  convert -seed "$2" -size "$1" plasma:fractal "$3" 2>/dev/null ||
    convert -size "$1" xc:"rgb($(($2 * 60 % 256)),90,140)" "$3"
}

declare -A HASH
# Whether a family must be made: its hash (over the function, the helpers
# and scripts it names and the hashes of the families it builds on) has no
# stamp yet.
stale() {  # name, needs... (helper functions, scripts beside this one, @family)
  local name=$1 need
  shift
  HASH[$name]=$({
    declare -f "fixture_$name" seeded_bytes plasma
    cat "$HERE/seeded-bytes.sh"
    for need in "$@"; do
      case $need in
        @*) echo "${HASH[${need#@}]}" ;;
        *.sh) cat "$HERE/$need" ;;
        *) declare -f "$need" ;;
      esac
    done
  } | sha1sum | cut -c1-12)
  [ ! -f "$OUT/.stamp-$name-${HASH[$name]}" ]
}
# Makes a family: runs fixture_<name> in a folder of its own (.work-<name>,
# with an empty scratch folder src/ and links to what the families it builds
# on made), then moves what it made into the fixtures folder, lists it in
# .made-<family> and leaves the stamp. Families run side by side.
make_family() {  # name, needs...
  local name=$1 need entry work="$OUT/.work-$1"
  shift
  echo "make-fixtures: making $name" >&2
  rm -f "$OUT/.stamp-$name-"*
  # What the family made last time goes first.
  if [ -f "$OUT/.made-$name" ]; then
    (cd "$OUT" && xargs -r -d '\n' rm -rf -- < ".made-$name")
  fi
  rm -rf "$work"
  mkdir -p "$work/src"
  for need in "$@"; do
    [[ $need == @* ]] || continue
    while IFS= read -r entry; do
      [ -n "$entry" ] && ln -s "../$entry" "$work/$entry"
    done < "$OUT/.made-${need#@}"
  done
  (
    cd "$work"
    "fixture_$name"
  )
  rm -rf "$work/src"
  find "$work" -mindepth 1 -maxdepth 1 -type l -delete
  (cd "$work" && ls -A) > "$OUT/.made-$name"
  while IFS= read -r entry; do
    [ -n "$entry" ] && mv -f "$work/$entry" "$OUT/$entry"
  done < "$OUT/.made-$name"
  rmdir "$work"
  touch "$OUT/.stamp-$name-${HASH[$name]}"
}
declare -A JOBS
# Makes the family unless its stamp is there.
family() {  # name, needs...
  if stale "$@"; then make_family "$@"; fi
}
# The same in the background: wait_families waits for them all.
family_aside() {  # name, needs...
  stale "$@" || return 0
  make_family "$@" &
  JOBS[$1]=$!
}
wait_families() {
  local name failed=0
  for name in "${!JOBS[@]}"; do
    wait "${JOBS[$name]}" || failed=1
  done
  JOBS=()
  [ "$failed" -eq 0 ] || { echo "make-fixtures: a family failed (see above)" >&2; exit 1; }
}

# A folder made by the earlier form of this script (one stamp for all) is
# emptied once: its images were not made family by family.
if compgen -G "$OUT/.stamp-[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]" >/dev/null; then
  find "$OUT" -mindepth 1 -maxdepth 1 ! -name mnt -exec rm -rf {} +
fi

# A few small camera-like pictures to put on the file systems.
fixture_photos() {
  mkdir -p photos
  for i in 1 2 3; do
    plasma 320x240 $i src/pic$i.ppm
    cjpeg -quality 85 src/pic$i.ppm > "photos/IMG_000$i.JPG"
  done
}

# Random contents: any misplaced sector shows in a byte comparison.
# 10,000 sectors = one full cache block and one of 3,856 sectors.
fixture_random() {
  seeded_bytes random.img $((10000 * 512)) > random.img
  seeded_bytes random-6145.img $((6145 * 512)) > random-6145.img
}

# The plain volumes and disks: the memory card, NTFS, exFAT, the MBR and
# GPT disks (M: and N:), a floppy, the dynamic volumes' source; fsstat's
# reports of the bare volumes.
fixture_cards() {
  # FAT32 memory card (FAT32 needs at least 65,525 clusters: 512-byte clusters).
  truncate -s 64M fat32.img
  mkfs.fat -F 32 -s 1 -n CARD fat32.img >/dev/null
  mmd -i fat32.img ::/DCIM ::/DCIM/100CANON
  # Each photo with a time of its own (FAT keeps even seconds), copied with
  # it: a save must give the saved files the card's times.
  for i in 1 2 3; do touch -d "2024-06-1$i 09:2$i:4$((i * 2))Z" "photos/IMG_000$i.JPG"; done
  TZ=UTC mcopy -m -i fat32.img photos/IMG_000*.JPG ::/DCIM/100CANON/
  # Two screenshots beside the photos (the search for "*.JPG" leaves them);
  # card-pictures/ keeps the originals.
  mkdir -p card-pictures
  for i in 1 2; do
    plasma 160x120 $((i + 10)) src/shot$i.ppm
    convert src/shot$i.ppm -define png:exclude-chunks=date,time "card-pictures/SHOT_000$i.PNG"
  done
  mmd -i fat32.img ::/PICTURES
  mcopy -i fat32.img card-pictures/SHOT_000*.PNG ::/PICTURES/
  # In the root, for the preview: a text with CRLF lines, one line of 1,500
  # bytes and bytes from 0x80 up (Windows-1252), and a photo cut to its first
  # 2,000 bytes (a JPEG that does not decode; not a whole number of 4 KiB
  # pages, so that the card's files leave more than a page unused on a drive
  # of such pages). card-files/ keeps them.
  mkdir -p card-files
  {
    printf 'Holiday notes\r\n'
    printf 'Caf\xe9 by the harbour, 21 \xb0C, \xa35 a coffee\r\n'
    printf '%s' "$(printf '0123456789%.0s' $(seq 150))"
    printf '\r\n'
    printf 'Photos on the card: IMG_0001 to IMG_0003\r\n'
    printf 'The end\r\n'
  } > card-files/NOTES.TXT
  head -c 2000 photos/IMG_0003.JPG > card-files/BROKEN.JPG
  touch -d "2024-06-20 18:05:10Z" card-files/NOTES.TXT card-files/BROKEN.JPG
  TZ=UTC mcopy -m -i fat32.img card-files/NOTES.TXT card-files/BROKEN.JPG ::/

  # NTFS volume with the same files.
  truncate -s 16M ntfs.img
  mkntfs -q -F -f -L DISK ntfs.img >/dev/null 2>&1
  for f in photos/IMG_000*.JPG; do ntfscp -q -f ntfs.img "$f" "$(basename "$f")" >/dev/null; done

  # exFAT volume (empty; files need a mount).
  truncate -s 16M exfat.img
  mkfs.exfat -L STICK exfat.img >/dev/null

  # MBR disk: one FAT16 partition at sector 2048 holding the pictures.
  truncate -s 32M mbr-disk.img
  printf 'label: dos\nstart=2048, size=40960, type=6\n' | sfdisk -q mbr-disk.img
  truncate -s $((40960 * 512)) src/part.img
  mkfs.fat -F 16 -n PART src/part.img >/dev/null
  mcopy -i src/part.img photos/IMG_000*.JPG ::/
  dd if=src/part.img of=mbr-disk.img bs=512 seek=2048 conv=notrunc status=none

  # GPT disk: one partition.
  truncate -s 32M gpt-disk.img
  # (sgdisk -q writes nothing at all: measured)
  sgdisk -n 1:2048:43007 -t 1:0700 gpt-disk.img >/dev/null 2>&1

  # Found NTFS partitions: ntfs.fsstat is fsstat of ntfs.img.
  fsstat ntfs.img > ntfs.fsstat

  # A 1.44 MB floppy disk.
  mkfs.fat -C -n FLOPPY floppy.img 1440 >/dev/null

  # Dynamic volumes: the test cuts their members from this FAT16 volume.
  truncate -s 3M ldm-source.img
  mkfs.fat -F 16 -s 1 -n DYNVOL ldm-source.img >/dev/null
  mcopy -i ldm-source.img photos/IMG_000*.JPG ::/
  fsstat ldm-source.img > ldm-source.fsstat
  for img in fat32 exfat ntfs; do fsstat $img.img > parts-bare-$img.fsstat; done
}

# NTFS volumes, beside each: <name>.fsstat (fsstat's report), <name>.mft
# ($MFT's data, icat 0) and <name>.istat0 (istat -r of record 0: the
# $MFT's runs).
ntfs_oracle() {
  fsstat "$1.img" > "$1.fsstat"
  icat "$1.img" 0 > "$1.mft"
  istat -r -z UTC "$1.img" 0 > "$1.istat0"
}

# NTFS volume with fragmented files: twelve small files, the rest of the
# space taken by an allocated (never written) filler, every other small file
# emptied, then the largest file the holes take. One file has a sparse tail.
# ntfs-frag.istat: istat's run list of every file with unnamed data;
# ntfs-frag.fls, .records and .fls-l: fls and istat of every record. And
# NTFS volumes with 512-byte, 4 KiB and 64 KiB clusters.
fixture_ntfs() {
  truncate -s 16M ntfs-frag.img
  mkntfs -q -F -f -c 4096 -L FRAG ntfs-frag.img >/dev/null 2>&1
  inum() { fls ntfs-frag.img | awk -v n="$1" '$NF==n {split($2,a,"-"); print a[1]}'; }
  seeded_bytes sparse.bin 8192 > src/sparse.bin
  ntfscp -q -f ntfs-frag.img src/sparse.bin sparse.bin
  ntfstruncate -q -f ntfs-frag.img "$(inum sparse.bin)" $((200 * 1024)) >/dev/null 2>&1
  for i in $(seq 1 12); do
    seeded_bytes s$i.bin $((20 * 1024)) > src/s$i.bin
    ntfscp -q -f ntfs-frag.img src/s$i.bin s$i.bin
  done
  : > src/filler.bin
  ntfscp -q -f ntfs-frag.img src/filler.bin filler.bin
  free=$(ntfsinfo -m ntfs-frag.img 2>/dev/null | awk '/Free Clusters/ {print $3}')
  ntfsfallocate -l $(((free - 10) * 4096)) ntfs-frag.img filler.bin >/dev/null 2>&1
  for i in 2 4 6 8 10 12; do ntfstruncate -q -f ntfs-frag.img "$(inum s$i.bin)" 0 >/dev/null 2>&1; done
  for k in 24 20 16 12 8; do
    seeded_bytes frag.bin $((k * 4096)) > src/frag.bin
    cp ntfs-frag.img src/try.img
    if ntfscp -q -f src/try.img src/frag.bin frag.bin 2>/dev/null; then mv src/try.img ntfs-frag.img; break; fi
  done
  fls ntfs-frag.img | awk -F'\t' '$1 ~ /^r\/r [0-9]+-128-[0-9]+:$/ && $2 !~ /:/ {split($1,a,"[ -]"); print a[2], $2}' |
    while read -r n name; do echo "inode $n $name"; istat -r ntfs-frag.img "$n"; done > ntfs-frag.istat
  truncate -s 16M ntfs-c512.img
  mkntfs -q -F -f -c 512 -L SMALL ntfs-c512.img >/dev/null 2>&1
  ntfs_oracle ntfs-c512
  truncate -s 24M ntfs-c4k.img
  mkntfs -q -F -f -c 4096 -L "Four K" ntfs-c4k.img >/dev/null 2>&1
  ntfs_oracle ntfs-c4k
  truncate -s 16M ntfs-c64k.img
  mkntfs -q -F -f -c 65536 -L WIDE ntfs-c64k.img >/dev/null 2>&1
  ntfs_oracle ntfs-c64k
  ntfs_oracle ntfs-frag
  records=$(($(stat -c %s ntfs-frag.mft) / 1024))
  fls -r -p ntfs-frag.img > ntfs-frag.fls
  for n in $(seq 0 $((records - 1))); do echo "inode $n"; istat -r -z UTC ntfs-frag.img "$n" 2>/dev/null || true; done > ntfs-frag.records
  fls -r -p -l ntfs-frag.img > ntfs-frag.fls-l
}

# A volume with every kind of file the NTFS reader meets, written through
# an ntfs-3g mount: resident, non-resident, fragmented, compressed, sparse,
# alternate streams (dozens of them give a non-resident attribute list and
# extension records), read-only, hidden, Unicode names, a long name with a
# DOS name, a name of 255 characters, and a folder with an index
# allocation. Then a folder and some files are removed and one file is made
# after: it takes the lowest free record, so the removed folder's files lose
# their parent. ntfs-rich/ keeps the original files; ntfs-rich.fls is
# fls -r -p, ntfs-rich.fls-l fls -r -p -l; ntfs-rich.istat holds "inode N"
# and istat -r of every record; ntfs-rich-disk.img holds the volume as the
# partition at sector 2048 of an MBR disk.
fixture_ntfs_rich() {
  truncate -s 24M ntfs-rich.img
  mkntfs -q -F -f -c 4096 -L RICH ntfs-rich.img >/dev/null 2>&1
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  ntfs-3g ntfs-rich.img "$mnt"
  (
    cd "$mnt"
    mkdir Photos Docs Packed Gone Many
    seeded_bytes holiday 30000 > "Photos/Holiday photo.jpg"
    setfattr -n system.ntfs_dos_name -v "HOLIDA~1.JPG" "Photos/Holiday photo.jpg"
    for i in 1 2 3 4 5 6; do   # two files written in turns: both fragmented
      seeded_bytes fragA$i 8192 >> Photos/fragA.bin
      seeded_bytes fragB$i 8192 >> Photos/fragB.bin
    done
    setfattr -n system.ntfs_attrib_be -v 0x00000810 Packed   # new files compressed
    awk 'BEGIN { for (i = 0; i < 8000; i++) print "a line of compressible text, number " i }' > Packed/log.txt
    seeded_bytes small.bin 100 > Docs/small.bin
    echo "not for everyone" > Docs/hidden.txt
    setfattr -n system.ntfs_attrib_be -v 0x00000022 Docs/hidden.txt
    echo "do not change" > Docs/readonly.txt
    setfattr -n system.ntfs_attrib_be -v 0x00000021 Docs/readonly.txt
    truncate -s 1M Docs/sparse.dat
    seeded_bytes sparse.dat 8192 | dd of=Docs/sparse.dat bs=4096 seek=100 conv=notrunc status=none
    echo "unicode" > "Docs/Ünïcødé 日本.txt"
    echo "streams" > Docs/streams.txt
    for i in $(seq 1 40); do
      # setfattr reads a value that begins with 0x or 0s as hex or base64:
      # the random text must not begin with 0.
      v=0 try=0
      while [ "${v:0:1}" = 0 ]; do
        v=$(seeded_bytes "stream$i.$try" 1500 | base64 -w0)
        try=$((try + 1))
      done
      setfattr -n "user.s$i" -v "$v" Docs/streams.txt
    done
    for i in $(seq 1 60); do echo "picture $i" > "Many/IMG_$(printf %04d "$i") with a long name.JPG"; done
    longest=long-name-
    while [ ${#longest} -lt 255 ]; do longest="$longest$((${#longest} % 10))"; done
    echo "the longest name" > "Docs/$longest"
    seeded_bytes lost-photo 50000 > Gone/lost-photo.jpg
    seeded_bytes lost-note 300 > Gone/lost-note.txt
    # Compressed files with every kind of unit: text (compressed), random
    # bytes (stored as they are), zeros (sparse units) and a last unit
    # that is only partly used.
    text() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print "compressible line " i " of the mixed file" }'; }
    seeded_bytes packed-random 70000 > Packed/random.bin
    head -c 200000 /dev/zero > Packed/zeros.bin
    # (head reads from files: a writer cut off by head's exit would fail
    # the pipe now and then.)
    text 3000 > "$OUT/text3000.tmp"; text 500 > "$OUT/text500.tmp"
    { head -c 65536 "$OUT/text3000.tmp"; seeded_bytes packed-mixed 65536; head -c 65536 /dev/zero; head -c 10000 "$OUT/text500.tmp"; } \
      > Packed/mixed.bin
    rm -f "$OUT/text3000.tmp" "$OUT/text500.tmp"
    # Two names that differ only in case (a case-blind target keeps both),
    # and a system file.
    echo "upper case" > Docs/Case.txt
    echo "lower case" > Docs/case.txt
    echo "part of the system" > Docs/system.txt
    setfattr -n system.ntfs_attrib_be -v 0x00000024 Docs/system.txt
  )
  mkdir -p ntfs-rich
  cp -r "$mnt"/. ntfs-rich/
  rm -r "$mnt/Gone" "$mnt/Docs/small.bin"
  umount "$mnt"
  ntfs-3g ntfs-rich.img "$mnt"   # a fresh mount looks for free records from the lowest
  echo "made after the removal" > "$mnt/Docs/after.txt"
  umount "$mnt"
  rmdir "$mnt"
  trap - EXIT
  ntfs_oracle ntfs-rich
  fls -r -p ntfs-rich.img > ntfs-rich.fls
  records=$(($(stat -c %s ntfs-rich.mft) / 1024))
  for n in $(seq 0 $((records - 1))); do echo "inode $n"; istat -r -z UTC ntfs-rich.img "$n" 2>/dev/null || true; done > ntfs-rich.istat
  fls -r -p -l ntfs-rich.img > ntfs-rich.fls-l
  truncate -s $((2048 * 512 + $(stat -c %s ntfs-rich.img))) ntfs-rich-disk.img
  echo 'start=2048, type=7' | sfdisk -q ntfs-rich-disk.img >/dev/null
  dd if=ntfs-rich.img of=ntfs-rich-disk.img bs=512 seek=2048 conv=notrunc,sparse status=none
}

# ntfs-reformat.img: mkntfs -c 4096, five old notes in the root and 60
# photos in DCIM/ (ntfs-3g), then a quick mkntfs -c 1024 over it and new
# files, whose records take the old notes' places (both MFTs begin at
# sector 32): the old DCIM record and its index records survive.
# ntfs-reformat/ keeps the files, ntfs-reformat-before.img the volume
# before the second format; the .fls-l files are fls of both.
fixture_ntfs_reformat() {
  mkdir -p ntfs-reformat/DCIM ntfs-reformat/Notes ntfs-reformat/old
  for i in 1 2 3 4 5; do echo "old note $i" > "ntfs-reformat/old/OLD$i.TXT"; done
  for i in $(seq 1 60); do
    plasma 96x72 "$i" src/p.ppm
    cjpeg -quality 80 src/p.ppm > "ntfs-reformat/DCIM/IMG_$(printf %04d "$i").JPG"
  done
  for i in 1 2 3; do
    awk -v n="$i" 'BEGIN { for (k = 0; k < 200 * n; k++) print "new note " n " line " k }' > "ntfs-reformat/Notes/note$i.txt"
  done
  echo "written after the format" > ntfs-reformat/NEW.TXT
  truncate -s 24M ntfs-reformat.img
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  # The files go in by name: ntfs-3g's index takes its shape from the order
  # of the inserts, and cp -r copies in the order of the source's inode
  # numbers, which families made side by side leave shuffled. By name, the
  # DCIM folder's index takes the three records the tests count on.
  mkntfs -q -F -f -c 4096 -L OLD ntfs-reformat.img >/dev/null 2>&1
  ntfs-3g ntfs-reformat.img "$mnt"
  cp ntfs-reformat/old/OLD*.TXT "$mnt/"
  mkdir "$mnt/DCIM"
  cp ntfs-reformat/DCIM/IMG_*.JPG "$mnt/DCIM/"
  umount "$mnt"
  dcim=$(fls ntfs-reformat.img | awk -F'\t' '$2 == "DCIM" {split($1, a, "[ -]"); print a[2]}')
  istat ntfs-reformat.img "$dcim" | grep -q 'INDEX_ALLOCATION.*size: 12288 ' ||
    { echo "make-fixtures: DCIM's index did not take three records" >&2; exit 1; }
  cp --sparse=always ntfs-reformat.img ntfs-reformat-before.img
  fls -r -p -l ntfs-reformat-before.img > ntfs-reformat-before.fls-l
  mkntfs -q -F -f -c 1024 -L NEW ntfs-reformat.img >/dev/null 2>&1
  ntfs-3g ntfs-reformat.img "$mnt"
  mkdir "$mnt/Notes"
  cp ntfs-reformat/Notes/note1.txt ntfs-reformat/Notes/note2.txt ntfs-reformat/Notes/note3.txt "$mnt/Notes/"
  cp ntfs-reformat/NEW.TXT "$mnt/"
  umount "$mnt"
  rmdir "$mnt"
  trap - EXIT
  fls -r -p -l ntfs-reformat.img > ntfs-reformat.fls-l
}

# Signature search: camera-like pictures (carve/) on a FAT32 card made by
# mkfs.fat and mcopy, and the same files placed by dd at sector starts
# between gaps of zeros and random bytes. carve-card.txt and
# carve-placed.txt list "first-sector file" for every picture (the card's
# sectors as istat reports them). jpeg745.img: 745 small JPEGs one after
# the other.
fixture_carve() {
  mkdir -p carve
  convert -size 1600x1200 -seed 7 plasma:fractal -attenuate 0.3 +noise Gaussian src/big.ppm
  convert -size 640x480 -seed 5 plasma:fractal src/mid.ppm
  convert -size 160x120 -seed 9 plasma:fractal src/thumb.ppm
  cjpeg -quality 75 src/thumb.ppm > src/thumb.jpg
  # Exif (APP1 first, no JFIF) with a thumbnail; over 512 KiB.
  cjpeg -quality 90 src/big.ppm > carve/IMG_0001.JPG
  exiftool -q -overwrite_original -JFIF:all= -Make=Canon "-Model=Canon PowerShot A95" \
    "-DateTimeOriginal=2023:05:01 10:00:00" "-ThumbnailImage<=src/thumb.jpg" carve/IMG_0001.JPG
  cjpeg -quality 85 src/mid.ppm > carve/IMG_0002.JPG                 # JFIF baseline
  cjpeg -quality 85 -progressive src/mid.ppm > carve/IMG_0003.JPG    # JFIF progressive
  cjpeg -quality 80 src/mid.ppm > carve/IMG_0004.JPG                 # no APPn: starts with DQT
  exiftool -q -overwrite_original -all= carve/IMG_0004.JPG
  convert src/mid.ppm -quality 80 -interlace Plane carve/IMG_0005.JPG  # progressive, by ImageMagick
  # Extended sequential: the baseline file's frame marker C0 made C1 (no
  # tool here writes one; the frame and its data are alike).
  perl -0777 -pe 's/\xFF\xC0/\xFF\xC1/' carve/IMG_0002.JPG > carve/IMG_0006.JPG
  convert -size 200x150 -seed 3 plasma:fractal carve/PIC_0001.PNG
  convert -size 120x90 -seed 4 plasma:fractal GIF87:carve/OLD_0001.GIF
  convert -size 100x80 -seed 11 plasma:fractal -delay 20 -loop 0 \
    \( -size 100x80 -seed 12 plasma:fractal \) carve/ANIM_001.GIF
  carve_files="IMG_0001.JPG IMG_0002.JPG IMG_0003.JPG IMG_0004.JPG IMG_0005.JPG IMG_0006.JPG PIC_0001.PNG OLD_0001.GIF ANIM_001.GIF"

  truncate -s 40M carve-card.img
  mkfs.fat -F 32 -s 1 -n CARD carve-card.img >/dev/null
  mmd -i carve-card.img ::/DCIM ::/DCIM/100CANON
  for f in $carve_files; do mcopy -i carve-card.img "carve/$f" ::/DCIM/100CANON/; done
  fls -r -p carve-card.img | awk -F'\t' '$1 ~ /^r\/r/ && $2 ~ /^DCIM\/100CANON\// {split($1,a,"[ :]"); print a[2], $2}' |
    while read -r n path; do
      echo "$(istat carve-card.img "$n" | awk '/^Sectors:/ {getline; print $1}') ${path##*/}"
    done > carve-card.txt

  truncate -s 8M carve-placed.img
  : > carve-placed.txt
  sector=16 k=0
  for f in $carve_files; do
    size=$(stat -c %s "carve/$f")
    dd if="carve/$f" of=carve-placed.img bs=512 seek=$sector conv=notrunc status=none
    echo "$sector $f" >> carve-placed.txt
    end=$((sector * 512 + size))
    sector=$(((end + 511) / 512 + 5 + 3 * k))
    if [ $((k % 2)) = 1 ]; then   # random bytes from the file's end to the next start
      seeded_bytes "gap$k" $((sector * 512 - end)) |
        dd of=carve-placed.img bs=512 seek=$end oflag=seek_bytes conv=notrunc status=none
    fi
    k=$((k + 1))
  done
  # The last file ends a few sectors before the device does.
  truncate -s $(((sector - 3) * 512)) carve-placed.img

  # 745 small JPEGs one after the other, each in 4 sectors (the carved-file
  # tree splits a type into folders of 300).
  convert -size 24x16 -seed 21 plasma:fractal src/tiny.ppm
  cjpeg -quality 70 src/tiny.ppm > src/tiny.jpg
  cp src/tiny.jpg src/tiny-padded.jpg
  truncate -s 2048 src/tiny-padded.jpg
  for i in $(seq 745); do cat src/tiny-padded.jpg; done > jpeg745.img
  cp src/tiny.jpg jpeg745-file.jpg
}

# FAT12, FAT16, FAT32 (mkfs.fat + mtools) and exFAT (losetup +
# mount.exfat-fuse) volumes holding the same tree: folders three deep,
# 8.3, lower-case, long and non-ASCII names; twelve small files of which
# every other is deleted, then a file that the holes fragment; then a
# contiguous file, the fragmented one and a folder deleted. tree-src/ holds
# the files as they were copied. Beside each image the Sleuth Kit's view:
# <img>.fls (fls -r -p -m /), <img>.istat (istat of every file, each after
# a line "inode N path") and <img>.icat/N (icat of every live file).
fixture_trees() {
  (
    export LC_ALL=C.UTF-8 TZ=UTC
    mkdir -p tree-src
    printf 'readme\r\n' > tree-src/README.TXT
    printf 'readme two\r\n' > tree-src/readme2.txt
    seeded_bytes long-name 1234 > "tree-src/Long File Name Document.txt"
    seeded_bytes cafe 777 > "tree-src/Café Ünïcödé.txt"
    seeded_bytes contiguous 3000 > "tree-src/Contiguous Photo.jpg"
    seeded_bytes edit1 100 > tree-src/EDIT1.TXT
    seeded_bytes edit2 2500 > "tree-src/edit two.jpg"
    seeded_bytes old-photo 1500 > "tree-src/old photo.jpg"
    seeded_bytes old-txt 40 > tree-src/OLD.TXT
    seeded_bytes fragmented 20000 > "tree-src/Fragmented File.bin"
    for i in $(seq -w 1 12); do seeded_bytes "S$i" 500 > "tree-src/S$i.BIN"; done
    small="01 02 03 04 05 06 07 08 09 10 11 12"
    even="02 04 06 08 10 12"

    tree_oracles() {
      local img=$1 kind path n
      fls -r -p -m / "$img" > "$img.fls"
      : > "$img.istat"
      mkdir -p "$img.icat"
      fls -r -p "$img" | while IFS=$'\t' read -r kind path; do
        case "$kind" in r/r\ *) ;; *) continue ;; esac
        n=${kind##* }; n=${n%:}
        case "$path" in \$*) continue ;; esac
        echo "inode $n $path" >> "$img.istat"
        istat "$img" "$n" >> "$img.istat"
        case "$kind" in *'*'*) ;; *) icat "$img" "$n" > "$img.icat/$n" ;; esac
      done
    }

    fat_tree() {
      local img=$1
      mmd -i "$img" ::/DCIM ::/DCIM/100CANON ::/DCIM/100CANON/Edits ::/Trash
      mcopy -i "$img" tree-src/README.TXT tree-src/readme2.txt "tree-src/Long File Name Document.txt" \
        "tree-src/Café Ünïcödé.txt" ::/
      for i in $small; do mcopy -i "$img" "tree-src/S$i.BIN" ::/DCIM/; done
      for i in $even; do mdel -i "$img" "::/DCIM/S$i.BIN"; done
      # FAT32 hands out the clusters after the last one it gave (the FSInfo
      # hint at byte 492 of sector 1): without the hint it fills the holes too.
      case "$img" in fat32*) printf '\377\377\377\377' | dd of="$img" bs=1 seek=1004 conv=notrunc status=none ;; esac
      mcopy -i "$img" "tree-src/Fragmented File.bin" ::/DCIM/
      mcopy -i "$img" "tree-src/Contiguous Photo.jpg" ::/DCIM/100CANON/
      mcopy -i "$img" tree-src/EDIT1.TXT "tree-src/edit two.jpg" ::/DCIM/100CANON/Edits/
      mcopy -i "$img" "tree-src/old photo.jpg" tree-src/OLD.TXT ::/Trash/
      mdel -i "$img" "::/DCIM/100CANON/Contiguous Photo.jpg" "::/DCIM/Fragmented File.bin"
      mdeltree -i "$img" ::/Trash
      tree_oracles "$img"
    }
    truncate -s 1M fat12-tree.img
    mkfs.fat -F 12 -s 1 -n FAT12VOL fat12-tree.img >/dev/null
    fat_tree fat12-tree.img
    truncate -s 16M fat16-tree.img
    mkfs.fat -F 16 -s 1 -n FAT16VOL fat16-tree.img >/dev/null
    fat_tree fat16-tree.img
    truncate -s 40M fat32-tree.img
    mkfs.fat -F 32 -s 1 -n FAT32VOL fat32-tree.img >/dev/null
    fat_tree fat32-tree.img

    # exFAT: the files go in through the kernel's loop device and the FUSE
    # driver, on a mount point of our own (others mount images meanwhile).
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    truncate -s 16M exfat-tree.img
    mkfs.exfat -L EXTREE exfat-tree.img >/dev/null
    mnt=$(mktemp -d)
    loop=""
    for attempt in 1 2 3 4 5; do
      loop=$($SUDO losetup -f --show exfat-tree.img 2>/dev/null) && break
      sleep 1
    done
    [ -n "$loop" ] || { echo "make-fixtures: no loop device" >&2; exit 1; }
    trap '$SUDO umount "$mnt" 2>/dev/null; $SUDO losetup -d "$loop" 2>/dev/null; rmdir "$mnt" 2>/dev/null' EXIT
    $SUDO mount.exfat-fuse "$loop" "$mnt" >/dev/null
    $SUDO mkdir -p "$mnt/DCIM/100CANON/Edits" "$mnt/Trash"
    $SUDO cp tree-src/README.TXT tree-src/readme2.txt "tree-src/Long File Name Document.txt" \
      "tree-src/Café Ünïcödé.txt" "$mnt/"
    for i in $small; do $SUDO cp "tree-src/S$i.BIN" "$mnt/DCIM/"; done
    for i in $even; do $SUDO rm "$mnt/DCIM/S$i.BIN"; done
    $SUDO cp "tree-src/Fragmented File.bin" "$mnt/DCIM/"
    $SUDO cp "tree-src/Contiguous Photo.jpg" "$mnt/DCIM/100CANON/"
    $SUDO cp tree-src/EDIT1.TXT "tree-src/edit two.jpg" "$mnt/DCIM/100CANON/Edits/"
    $SUDO cp "tree-src/old photo.jpg" tree-src/OLD.TXT "$mnt/Trash/"
    sync
    $SUDO rm "$mnt/DCIM/100CANON/Contiguous Photo.jpg" "$mnt/DCIM/Fragmented File.bin"
    $SUDO rm -r "$mnt/Trash"
    $SUDO umount "$mnt"
    $SUDO losetup -d "$loop"
    rmdir "$mnt"
    trap - EXIT
    tree_oracles exfat-tree.img
  )
}

# A file system made in its own image and copied to its place.
put_fs() {  # image start-sector sectors mkfs-command...
  local img=$1 start=$2 sectors=$3; shift 3
  rm -f src/fs.img; truncate -s $((sectors * 512)) src/fs.img
  "$@" src/fs.img >/dev/null 2>&1
  dd if=src/fs.img of="$img" bs=512 seek="$start" conv=notrunc,sparse status=none
}
# Writes MBR-style entries: image, then "sector slot type start count"
# groups; each sector written gets the 0x55 0xAA signature.
put_entries() {
  perl -e 'open(my $f, "+<", shift) or die; binmode $f;
    while (@ARGV) { my ($s, $i, $t, $a, $n) = splice(@ARGV, 0, 5);
      seek($f, $s * 512 + 446 + 16 * $i, 0); print $f pack("C4 C C3 V V", 0, 0, 0, 0, $t, 0, 0, 0, $a, $n);
      seek($f, $s * 512 + 510, 0); print $f "\x55\xAA"; }' "$@"
}
# Writes GPT entry fields: image, then "index first last" groups, and
# with a fourth value "basic" the basic-data type.
put_gpt_range() {
  perl -e 'open(my $f, "+<", shift) or die; binmode $f;
    while (@ARGV) { my ($i, $a, $b, $t) = splice(@ARGV, 0, 4);
      if ($t eq "basic") { seek($f, 1024 + 128 * $i, 0);
        print $f pack("H32", "a2a0d0ebe5b9334487c068b6b72699c7") . pack("H32", "00112233445566778899aabbccddee0" . $i); }
      seek($f, 1024 + 128 * $i + 32, 0); print $f pack("Q< Q<", $a, $b); }' "$@"
}

# Partition tables (mmls and fsstat are the oracles, kept beside them):
# every kind of table, and hostile ones.
fixture_parts() {

  # parts-mbr.img: FAT16 and FAT32 primaries, then in an extended partition
  # exFAT, NTFS and an unformatted logical partition.
  truncate -s 96M parts-mbr.img
  sfdisk -q parts-mbr.img <<'TABLE'
label: dos
start=2048, size=32768, type=6
start=34816, size=81920, type=c
start=116736, size=77824, type=5
start=118784, size=16384, type=7
start=137216, size=32768, type=7
start=172032, size=8192, type=83
TABLE
  put_fs parts-mbr.img 2048 32768 mkfs.fat -F 16 -n PFAT16
  put_fs parts-mbr.img 34816 81920 mkfs.fat -F 32 -s 1 -n PFAT32
  put_fs parts-mbr.img 118784 16384 mkfs.exfat -L PEXFAT
  put_fs parts-mbr.img 137216 32768 mkntfs -q -F -f -L PNTFS
  mmls parts-mbr.img > parts-mbr.mmls
  for start in 2048 34816 118784 137216; do fsstat -o $start parts-mbr.img > parts-mbr-$start.fsstat; done

  # GPT: three partitions of type 0700 and one of 8300 (a type the
  # analysis does not know); a Windows-style data disk (entry 0 Microsoft
  # reserved, entry 1 basic data); an empty GPT.
  truncate -s 16M parts-gpt.img
  sgdisk -n 1:2048:4095 -t 1:0700 -n 2:4096:6143 -t 2:0700 -n 3:6144:8191 -t 3:0700 \
    -n 4:8192:10239 -t 4:8300 parts-gpt.img >/dev/null 2>&1
  mmls parts-gpt.img > parts-gpt.mmls
  truncate -s 32M parts-gpt-win.img
  sgdisk -n 1:2048:34815 -t 1:0c01 -n 2:34816:0 -t 2:0700 parts-gpt-win.img >/dev/null 2>&1
  mmls parts-gpt-win.img > parts-gpt-win.mmls
  truncate -s 8M parts-gpt-empty.img
  sgdisk -o parts-gpt-empty.img >/dev/null 2>&1
  # A protective MBR without a GPT, and a dynamic disk's 0x42 entry.
  truncate -s 8M parts-pmbr.img
  printf 'label: dos\nstart=1, type=ee\n' | sfdisk -q parts-pmbr.img
  truncate -s 8M parts-dynamic.img
  printf 'label: dos\nstart=2048, type=42\n' | sfdisk -q parts-dynamic.img

  # Hostile tables, patched into sfdisk tables (8 MiB disks, 16,384 sectors).
  # range: an entry starting past the end, one running past it, one at 2^32 - 16.
  truncate -s 8M hostile-range.img
  printf 'label: dos\nstart=2048, size=4096, type=6\n' | sfdisk -q hostile-range.img
  put_fs hostile-range.img 2048 4096 mkfs.fat -F 12 -n RANGE
  put_entries hostile-range.img 0 1 131 20000 100  0 2 131 10000 100000  0 3 131 4294967280 32
  # overlap: an unformatted entry inside the FAT16 one, a FAT12 inside it,
  # and a second entry at the FAT16's start.
  truncate -s 8M hostile-overlap.img
  printf 'label: dos\nstart=2048, size=8192, type=6\n' | sfdisk -q hostile-overlap.img
  put_fs hostile-overlap.img 2048 8192 mkfs.fat -F 16 -s 1 -n OUTER
  put_fs hostile-overlap.img 6144 2048 mkfs.fat -F 12 -n INNER
  put_entries hostile-overlap.img 0 1 131 4096 2048  0 2 1 6144 2048  0 3 131 2048 100
  # A FAT16 written at sector 0 whose boot code holds an entry inside it.
  truncate -s 8M hostile-fs-table.img
  mkfs.fat -F 16 -s 1 -n BARE hostile-fs-table.img >/dev/null
  put_entries hostile-fs-table.img 0 0 131 100 50  0 1 0 0 0  0 2 0 0 0  0 3 0 0 0
  # GPT: an entry whose last LBA is below its first, one starting at
  # 2^64 - 16, one running past the end.
  truncate -s 8M hostile-gpt.img
  sgdisk -n 1:2048:4095 -t 1:0700 -n 2:4096:6143 -t 2:0700 -n 3:6144:8191 -t 3:0700 \
    hostile-gpt.img >/dev/null 2>&1
  put_gpt_range hostile-gpt.img 1 6000 5000 -  2 18446744073709551600 18446744073709551615 -  3 8192 100000 basic
  # Extended chains: an EBR linking to itself; two EBRs that only link to
  # each other; 1,000 chained EBRs, each with a 3-sector logical partition.
  truncate -s 8M ebr-self.img
  printf 'label: dos\nstart=2048, size=8192, type=5\nstart=4096, size=1024, type=83\n' | sfdisk -q ebr-self.img
  put_entries ebr-self.img 2048 1 5 0 8192
  truncate -s 8M ebr-pair.img
  printf 'label: dos\nstart=2048, size=8192, type=5\n' | sfdisk -q ebr-pair.img
  put_entries ebr-pair.img 2048 0 0 0 0  2048 1 5 1024 1024  3072 0 0 0 0  3072 1 5 0 1024
  truncate -s 8M ebr-1000.img
  printf 'label: dos\nstart=2048, size=4000, type=5\n' | sfdisk -q ebr-1000.img
  args=()
  for i in $(seq 0 999); do
    args+=($((2048 + 4 * i)) 0 131 1 3)
    [ $i -lt 999 ] && args+=($((2048 + 4 * i)) 1 5 $((4 * (i + 1))) 4)
  done
  put_entries ebr-1000.img "${args[@]}"
}

# A volume made in src/fs.img, and copied to its place in a disk.
new_fs() {  # sectors mkfs-command...: a volume in src/fs.img
  local sectors=$1; shift
  rm -f src/fs.img; truncate -s $((sectors * 512)) src/fs.img
  "$@" src/fs.img >/dev/null 2>&1
}
copy_fs() { dd if=src/fs.img of="$1" bs=512 seek="$2" conv=notrunc,sparse status=none; }

# Lost partitions: volumes at cylinder starts whose table entries are
# gone. lost/ keeps the original files; lost-*.fsstat holds fsstat's
# report of each volume (named by its start) taken before the entries
# were deleted. The volumes are made in their own images and copied over.
fixture_lost() {
  mkdir -p lost
  seeded_bytes lost-a 30001 > lost/a.bin; seeded_bytes lost-b 70000 > lost/b.bin
  seeded_bytes lost-c 45000 > lost/c.bin; seeded_bytes lost-d 12345 > lost/d.bin
  # lost-mbr.img: FAT16 at 63, FAT32 at 16065, NTFS at 105840 (7 x 15120)
  # whose last sector, its backup boot sector, is 128520 (8 x 16065), and
  # an extended partition at 144585 (9 x 16065) with a FAT16 at its EBR +
  # 63; then every entry but the first deleted.
  truncate -s $((176715 * 512)) lost-mbr.img
  sfdisk -q lost-mbr.img <<'TABLE'
label: dos
start=63, size=16002, type=6
start=16065, size=80325, type=c
start=105840, size=22681, type=7
start=144585, size=16065, type=5
start=144648, size=16002, type=6
TABLE
  new_fs 16002 mkfs.fat -F 16 -s 1 -n LOSTA
  mcopy -i src/fs.img lost/a.bin ::/; copy_fs lost-mbr.img 63
  new_fs 80325 mkfs.fat -F 32 -s 1 -n LOSTB
  mmd -i src/fs.img ::/DIR; mcopy -i src/fs.img lost/b.bin ::/DIR/; copy_fs lost-mbr.img 16065
  new_fs 22681 mkntfs -q -F -f -L "Lost NTFS"
  ntfscp -q -f src/fs.img lost/c.bin c.bin >/dev/null; copy_fs lost-mbr.img 105840
  new_fs 16002 mkfs.fat -F 16 -s 1 -n LOSTD
  mcopy -i src/fs.img lost/d.bin ::/; copy_fs lost-mbr.img 144648
  for start in 63 16065 105840 144648; do fsstat -o $start lost-mbr.img > lost-mbr-$start.fsstat; done
  sfdisk -q --delete lost-mbr.img 2 3 4
  # lost-gpt.img (sgdisk -a 1): FAT16 at 16065, FAT32 at 40960 (20 x 2048),
  # NTFS at 112640 (55 x 2048); both GPT headers and tables zeroed.
  truncate -s $((140000 * 512)) lost-gpt.img
  sgdisk -a 1 -n 1:16065:32129 -t 1:0700 -n 2:40960:110959 -t 2:0700 -n 3:112640:133119 -t 3:0700 \
    lost-gpt.img >/dev/null 2>&1
  new_fs 16065 mkfs.fat -F 16 -s 1 -n GPTA
  mcopy -i src/fs.img lost/a.bin ::/; copy_fs lost-gpt.img 16065
  new_fs 70000 mkfs.fat -F 32 -s 1 -n GPTB
  mcopy -i src/fs.img lost/b.bin ::/; copy_fs lost-gpt.img 40960
  new_fs 20480 mkntfs -q -F -f -L "GPT NTFS"
  ntfscp -q -f src/fs.img lost/c.bin c.bin >/dev/null; copy_fs lost-gpt.img 112640
  for start in 16065 40960 112640; do fsstat -o $start lost-gpt.img > lost-gpt-$start.fsstat; done
  dd if=/dev/zero of=lost-gpt.img bs=512 seek=1 count=33 conv=notrunc status=none
  dd if=/dev/zero of=lost-gpt.img bs=512 seek=$((140000 - 33)) count=33 conv=notrunc status=none
  # lost-backup-only.img: NTFS at 16065 of 16066 sectors, so its backup boot
  # sector lies on 32130 (2 x 16065); primary boot sector zeroed, entry
  # deleted.
  truncate -s $((48195 * 512)) lost-backup-only.img
  printf 'label: dos\nstart=16065, size=16066, type=7\n' | sfdisk -q lost-backup-only.img
  new_fs 16066 mkntfs -q -F -f -L BACKUP
  ntfscp -q -f src/fs.img lost/c.bin c.bin >/dev/null; copy_fs lost-backup-only.img 16065
  fsstat -o 16065 lost-backup-only.img > lost-backup-only-16065.fsstat
  dd if=/dev/zero of=lost-backup-only.img bs=512 seek=16065 count=1 conv=notrunc status=none
  sfdisk -q --delete lost-backup-only.img 1
}

# Found partitions of the full scan: files on NTFS and FAT32 volumes made
# by the tools, whose tables and boot sectors are then damaged.
ntfs_photo_folders() {  # Photos and Docs on the NTFS in src/fs.img, through ntfs-3g
  local mnt; mnt=$(mktemp -d)
  ntfs-3g src/fs.img "$mnt"
  mkdir "$mnt/Photos" "$mnt/Docs"
  cp found/IMG_000*.JPG "$mnt/Photos/"; cp found/NOTE*.TXT "$mnt/Docs/"
  umount "$mnt"; rmdir "$mnt"
}
fat_photo_tree() {  # IMAGE: DCIM/100CANON with photos, MISC with notes, two root photos
  mmd -i "$1" ::/DCIM ::/DCIM/100CANON ::/MISC
  mcopy -i "$1" found/IMG_000*.JPG ::/DCIM/100CANON/
  mcopy -i "$1" found/NOTE*.TXT ::/MISC/
  mcopy -i "$1" found/IMG_0001.JPG ::/ROOT1.JPG
  mcopy -i "$1" found/IMG_0002.JPG ::/ROOT2.JPG
}

# found/ keeps the original files.
# lost-table.img: sfdisk, an 8 MiB NTFS at 2048 (folders Photos and Docs)
# and a FAT32 (-s 2) from 18432 to the end of the disk (DCIM/100CANON with
# photos, MISC with small files, photos in the root); then the MBR and
# every boot sector (NTFS: first and last sector; FAT32: 0 and 6) zeroed.
# lost-table-18432.fsstat is fsstat's report of the FAT32 before.
fixture_found() {
  mkdir -p found
  cp photos/IMG_000*.JPG found/
  for i in 1 2 3 4; do seeded_bytes "note$i" $((700 * i)) > "found/NOTE$i.TXT"; done
  truncate -s $((153600 * 512)) lost-table.img
  printf 'label: dos\nstart=2048, size=16384, type=7\nstart=18432, type=c\n' | sfdisk -q lost-table.img
  new_fs 16384 mkntfs -q -F -f -L TABLENTFS
  ntfs_photo_folders
  copy_fs lost-table.img 2048
  new_fs 135168 mkfs.fat -F 32 -s 2 -n TABLEFAT
  fat_photo_tree src/fs.img
  copy_fs lost-table.img 18432
  fsstat -o 18432 lost-table.img > lost-table-18432.fsstat
  fls -r -p -o 18432 lost-table.img > lost-table-18432.fls
  for s in 0 2048 $((2048 + 16383)) 18432 $((18432 + 6)); do
    dd if=/dev/zero of=lost-table.img bs=512 seek=$s count=1 conv=notrunc status=none
  done
  # ntfs-shifted.img: the table says 2048, the volume (12 MiB, folders
  # Photos and Docs) lies at 2051.
  truncate -s $((30720 * 512)) ntfs-shifted.img
  printf 'label: dos\nstart=2048, size=24576, type=7\n' | sfdisk -q ntfs-shifted.img
  new_fs 24576 mkntfs -q -F -f -L SHIFTED
  ntfs_photo_folders
  copy_fs ntfs-shifted.img 2051
  fls -r -p -o 2051 ntfs-shifted.img > ntfs-shifted-2051.fls
  # fat32-reformat.img: 72 MiB, mkfs.fat -F 32 -s 2, DCIM/100CANON with
  # photos, MISC with small files, photos in the root; formatted again the
  # same way and a one-cluster NEW.TXT written (it takes the old DCIM
  # folder's cluster). fat32-reformat-before.fls lists the first volume.
  truncate -s 72M fat32-reformat.img
  mkfs.fat -F 32 -s 2 -n OLDCARD fat32-reformat.img >/dev/null
  fat_photo_tree fat32-reformat.img
  fls -r -p fat32-reformat.img > fat32-reformat-before.fls
  mkfs.fat -F 32 -s 2 -n NEWCARD fat32-reformat.img >/dev/null
  seeded_bytes new.txt 300 > found/NEW.TXT
  mcopy -i fat32-reformat.img found/NEW.TXT ::/
  fsstat fat32-reformat.img > fat32-reformat.fsstat
}

# Sound, video, archives and documents (media/, scripts/make-media-samples.sh)
# on a FAT32 card (mkfs.fat -s 1, mcopy): every file followed by a
# zero-filled spacer and a middle piece of another file. media-card.txt
# lists "first-sector file type length" (istat; the type and length from
# media/media-expect.txt).
fixture_media() {
  "$HERE/make-media-samples.sh" media
  truncate -s 48M media-card.img
  mkfs.fat -F 32 -s 1 -n CARD media-card.img >/dev/null
  mmd -i media-card.img ::/FILES
  head -c 4096 /dev/zero > src/spacer
  prev=SOX.WAV
  while read -r f type rule; do
    mcopy -i media-card.img "media/$f" "::/FILES/$f"
    mcopy -i media-card.img src/spacer "::/FILES/$f.0"
    head -c 3700 "media/$prev" | tail -c 3000 > src/piece
    mcopy -i media-card.img src/piece "::/FILES/$f.1"
    prev=$f
  done < media/media-expect.txt
  fls -r -p media-card.img | awk -F'\t' '$1 ~ /^r\/r/ && $2 ~ /^FILES\/[^.]*\.[A-Za-z0-9]*$/ {split($1,a,"[ :]"); print a[2], $2}' |
    while read -r n path; do
      f=${path##*/}
      echo "$(istat media-card.img "$n" | awk '/^Sectors:/ {getline; print $1}') $f $(awk -v f="$f" '$1 == f {print $2, $3}' media/media-expect.txt)"
    done > media-card.txt
}

# More image types (carve2/, scripts/make-image-samples.sh) on a FAT32
# card (mkfs.fat -s 1, mcopy): every file followed by a zero-filled spacer
# and a middle piece of another file. more-card.txt lists "first-sector
# file" (istat); more-tiff.txt lists "file ifd0-strip-end
# page2-first-strip" from exiftool.
fixture_more() {
  "$HERE/make-image-samples.sh" carve2
  for f in carve2/*.TIF carve2/*.DNG carve2/*.SR2 carve2/*.ARW; do
    list() { exiftool -s3 -n "-$1" "$f"; }
    end=$(paste -d' ' <(list IFD0:StripOffsets | tr ' ' '\n') <(list IFD0:StripByteCounts | tr ' ' '\n') |
      awk '{e = $1 + $2; if (e > m) m = e} END {print m + 0}')
    page2=$(list IFD1:StripOffsets | awk '{print $1 + 0}')
    echo "${f##*/} $end $page2"
  done > more-tiff.txt
  more_files=$(cd carve2 && ls)
  truncate -s 40M more-card.img
  mkfs.fat -F 32 -s 1 -n CARD more-card.img >/dev/null
  mmd -i more-card.img ::/DCIM
  head -c 4096 /dev/zero > src/spacer
  prev=CRW_0001.CRW
  for f in $more_files; do
    mcopy -i more-card.img "carve2/$f" "::/DCIM/$f"
    mcopy -i more-card.img src/spacer "::/DCIM/$f.0"
    head -c 3700 "carve2/$prev" | tail -c 3000 > src/piece
    mcopy -i more-card.img src/piece "::/DCIM/$f.1"
    prev=$f
  done
  fls -r -p more-card.img | awk -F'\t' '$1 ~ /^r\/r/ && $2 ~ /^DCIM\/[^.]*\.[A-Z0-9]*$/ {split($1,a,"[ :]"); print a[2], $2}' |
    while read -r n path; do
      echo "$(istat more-card.img "$n" | awk '/^Sectors:/ {getline; print $1}') ${path##*/}"
    done > more-card.txt
}

# A big card: 4,000 camera-like photos (IMG_0001.JPG on) in sixteen folders
# DCIM/100CANON .. DCIM/115CANON on a 300 MB FAT32 card of 4 KiB clusters
# (mkfs.fat, mcopy), every tenth deleted (mdel). Each photo is one of 96
# plasma pictures with a comment segment of its own after its JFIF segment
# (a length of its own too): no two files are alike. bigcard/ keeps the
# files as copied; bigcard.txt lists "live|deleted DCIM/1xxCANON/IMG_nnnn.JPG".
# bigcard-damaged.img: a 48 MB FAT32 card of 512-byte clusters whose root
# holds FILLER.BIN (34 MiB of zeros, clusters 3 to 69,634) and then
# IMG_0001.JPG .. IMG_0004.JPG past cluster 65,536; IMG_0003.JPG deleted
# and the high word of its entry's start cluster zeroed by hand (what some
# systems do on deleting): the entry then points 65,536 clusters before
# the photo. bigcard-damaged/ keeps the photos.
fixture_bigcard() {
  mkdir -p src/base
  seq 96 | xargs -P 4 -I{} sh -c \
    'convert -seed {} -size 320x240 plasma:fractal src/base/{}.ppm 2>/dev/null && cjpeg -quality 85 src/base/{}.ppm > src/base/{}.jpg'
  # Photo n: base n % 96 + 1 with the comment "photo n" and n % 97 dots.
  # Arguments: folder, then "first-n name-prefix" pairs... made as
  # <folder>/<prefix><n>.JPG from bases src/base/.
  unique_photos() {  # out-folder first last base-offset name-format
    perl -e 'my ($dir, $first, $last, $offset, $format) = @ARGV;
      for my $n ($first .. $last) {
        open(my $f, "<:raw", "src/base/" . (($n + $offset) % 96 + 1) . ".jpg") or die; local $/; my $j = <$f>;
        my $text = "photo $n " . ("." x ($n % 97)); my $com = "\xFF\xFE" . pack("n", length($text) + 2) . $text;
        my $at = 4 + unpack("n", substr($j, 4, 2));  # after the JFIF segment: the carver knows the file by it
        open(my $o, ">:raw", sprintf("%s/$format", $dir, $n)) or die; print $o substr($j, 0, $at), $com, substr($j, $at);
      }' "$@"
  }
  : > bigcard.txt
  truncate -s 300M bigcard.img
  mkfs.fat -F 32 -s 8 -n BIGCARD bigcard.img >/dev/null
  mmd -i bigcard.img ::/DCIM
  for f in $(seq 0 15); do
    folder=DCIM/$((100 + f))CANON
    mkdir -p "bigcard/$folder"
    mmd -i bigcard.img "::/$folder"
    unique_photos "bigcard/$folder" $((f * 250 + 1)) $((f * 250 + 250)) 0 IMG_%04d.JPG
    mcopy -i bigcard.img "bigcard/$folder"/*.JPG "::/$folder/"
    gone=()
    for n in $(seq $((f * 250 + 1)) $((f * 250 + 250))); do
      printf -v name 'IMG_%04d.JPG' "$n"
      if [ $((n % 10)) = 0 ]; then gone+=("::/$folder/$name"); echo "deleted $folder/$name"; else echo "live $folder/$name"; fi
    done >> bigcard.txt
    mdel -i bigcard.img "${gone[@]}"
  done

  mkdir -p bigcard-damaged
  unique_photos bigcard-damaged 1 4 40 IMG_%04d.JPG
  truncate -s 48M bigcard-damaged.img
  mkfs.fat -F 32 -s 1 -n DAMAGED bigcard-damaged.img >/dev/null
  truncate -s 34M src/FILLER.BIN
  mcopy -i bigcard-damaged.img src/FILLER.BIN ::/
  mcopy -i bigcard-damaged.img bigcard-damaged/IMG_000*.JPG ::/
  mdel -i bigcard-damaged.img ::/IMG_0003.JPG
  # The root folder (cluster 2, the first data sector) holds the entry: its
  # high start-cluster word (bytes 20-21) zeroed.
  perl -e 'open(my $f, "+<:raw", shift) or die; read($f, my $b, 512);
    my ($bps, $spc, $res, $fats, $fatsz) = (unpack("v", substr($b, 11, 2)), ord(substr($b, 13, 1)),
      unpack("v", substr($b, 14, 2)), ord(substr($b, 16, 1)), unpack("V", substr($b, 36, 4)));
    my $root = ($res + $fats * $fatsz) * $bps; seek($f, $root, 0); read($f, my $dir, $bps * $spc);
    my $at = index($dir, "\xE5MG_0003JPG"); die "no deleted entry" if $at < 0 || $at % 32;
    my $high = unpack("v", substr($dir, $at + 20, 2)); die "the photo lies below cluster 65,536" unless $high;
    seek($f, $root + $at + 20, 0); print $f "\0\0";' bigcard-damaged.img
}

# The photos first (two families build on them), then every family at once.
family photos
family_aside random
family_aside bigcard
family_aside cards @photos
family_aside ntfs ntfs_oracle
family_aside ntfs_rich ntfs_oracle
family_aside ntfs_reformat
family_aside carve
family_aside trees
family_aside parts put_fs put_entries put_gpt_range
family_aside lost new_fs copy_fs
family_aside found @photos new_fs copy_fs ntfs_photo_folders fat_photo_tree
family_aside media make-media-samples.sh
family_aside more make-image-samples.sh
wait_families

if [ -n "${WINEPREFIX:-}" ]; then
  "$HERE/wine-prefix.sh"
  d="$WINEPREFIX/dosdevices"
  mkdir -p "$OUT/mnt"
  : > "$OUT/image-drives.txt"
  for drive in m:mbr-disk.img n:gpt-disk.img r:random.img s:fat32.img; do
    letter=${drive%%:*} image=${drive#*:}
    ln -sfn "$OUT/$image" "$d/$letter::"; ln -sfn "$OUT/mnt" "$d/$letter:"
    echo "${letter^^} $image" >> "$OUT/image-drives.txt"
  done
fi
