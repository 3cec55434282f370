#!/bin/bash
# Makes the images the scan benchmarks read, into the folder given:
#   zeros.img        2 GiB of zero-filled space (sparse)
#   zeros-2t.img     2 TiB of zero-filled space (sparse), for the
#                    lost-partition search
#   photo-card.img   a 512 MiB FAT32 card filled with camera-like photos
#                    (photo-card.txt: "first-sector name size" of each)
#   jpeg-zeros.img   a JPEG header followed by 64 MiB of zeros
#   png-past-end.img a PNG whose chunk lengths point past the device
#   fat32-100k.img   a 128 MiB FAT32 volume of 512-byte clusters: 1,000
#                    folders of 100 small files, half with long names, a
#                    tenth deleted
#   exfat-100k.img   the same tree on exFAT (512-byte clusters), half deleted
#   fat32-backwards.img  4 M FAT32 clusters chained from the last to the
#                    first, one file claiming them all
#   fat12-dirloop.img    a folder whose cluster chain comes back to its start
#   fat16-ancestor.img   a deleted folder whose deleted sub-folder lists an
#                    entry naming the folder above it, with a later time
#   exfat-huge-folder.img  a deleted exFAT folder claiming 2^40 bytes
#   mixed-card.img   a 512 MiB FAT32 card with photo-card's photos and, between
#                    them, sound, video, archive and document files and
#                    TIFF, camera raw, PSD, icons, BMP, DjVu, DPX, EPS, EMF
#                    and CIFF files
#   adversarial/<TYPE>.img  a crafted header of each of those types over
#                    64 MiB of zeros (TAR: a size that wraps 32 bits; MOV: a
#                    64-bit atom size far past the device; TIFF-LOOP:
#                    sub-directories that point at their own directory)
#   hostile/<TYPE>.img  256 MiB whose every sector starts with TYPE's header
#                    (the crafted one, and JPG, PNG, GIF), zeros after it
#   hostile/<TYPE>-chain.img  the same with lengths that lead each walk on
#                    into the next sector's header
#   ntfs-100k.img    an NTFS volume (mkntfs, written through ntfs-3g) with
#                    100,000 small files in 100 folders, a tenth of them
#                    removed
#   ntfs-big.img     a 1 GiB NTFS volume (mkntfs, written through ntfs-3g)
#                    with five files of 100 MiB, two of them written in
#                    turns a mebibyte at a time (fragmented)
#   disk-1200.img    a 1.2 GB MBR disk: a 500 MiB NTFS and a 500 MiB FAT32,
#                    each half full of photos and folders of small files
#   save-big.img     a FAT32 volume of 8 files of 40 MiB (the save rate of
#                    big files)
#   save-small.img   a FAT32 volume of 4,000 files of 2-8 KiB in 20 folders
#                    (the save rate of small files)
#   camera-card.img  48 camera JPEGs of 12 megapixels (make-camera-card.sh)
#   fakes.img        copies, 100,000 of each: an NTFS and a FAT32 boot
#                    sector, a $MFT record, the FILE records of one folder
#                    (and 1,000 copies of its INDX records), a FAT folder
#                    start naming its own cluster
# Images are made once; delete the folder to make them again.
set -euo pipefail
OUT=${1:?usage: make-bench-images.sh OUTDIR}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT/src"
cd "$OUT"
export MTOOLS_SKIP_CHECK=1 LC_ALL=C TZ=UTC
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo

# Runs the commands given on standard input with an exFAT image mounted at
# $mnt (a mount point of our own: others mount images meanwhile).
with_exfat_mounted() {
  local image=$1 loop="" attempt
  mnt=$(mktemp -d)
  for attempt in 1 2 3 4 5; do
    loop=$($SUDO losetup -f --show "$image" 2>/dev/null) && break
    sleep 1
  done
  [ -n "$loop" ] || { echo "make-bench-images: no loop device" >&2; exit 1; }
  $SUDO mount.exfat-fuse "$loop" "$mnt" >/dev/null
  mnt=$mnt bash -e
  $SUDO umount "$mnt"
  $SUDO losetup -d "$loop"
  rmdir "$mnt"
}

# Little-endian patches of an image: poke IMAGE OFFSET FORMAT VALUES...
# (perl pack formats: V 32-bit, v 16-bit, C byte, Q< 64-bit).
poke() {
  perl -e 'my ($f, $at, $fmt, @v) = @ARGV; open(my $h, "+<:raw", $f) or die "$f: $!";
           seek($h, $at, 0); print $h pack($fmt, @v); close $h;' "$@"
}
peek() {  # peek IMAGE OFFSET FORMAT LENGTH
  perl -e 'my ($f, $at, $fmt, $n) = @ARGV; open(my $h, "<:raw", $f) or die "$f: $!";
           seek($h, $at, 0); read($h, my $b, $n); print join(" ", unpack($fmt, $b)), "\n";' "$@"
}

[ -f zeros.img ] || truncate -s 2G zeros.img
"$HERE/make-camera-card.sh" "$PWD"
[ -f zeros-2t.img ] || truncate -s 2T zeros-2t.img

# A dozen distinct photos of about 1 MB (Exif with a thumbnail, like a
# camera's), a few PNGs and GIFs.
make_photos() {
  [ -f src/g3.gif ] && return 0
  convert -size 160x120 -seed 99 plasma:fractal src/thumb.ppm
  cjpeg -quality 75 src/thumb.ppm > src/thumb.jpg
  for i in $(seq 1 12); do
    convert -size 2048x1536 -seed "$i" plasma:fractal -attenuate 0.4 +noise Gaussian src/p$i.ppm
    cjpeg -quality 92 src/p$i.ppm > src/p$i.jpg
    exiftool -q -overwrite_original -JFIF:all= -Make=Canon "-Model=Canon EOS" \
      "-ThumbnailImage<=src/thumb.jpg" src/p$i.jpg
  done
  for i in 1 2 3; do
    convert -size 800x600 -seed $((i + 50)) plasma:fractal src/g$i.png
    convert -size 320x240 -seed $((i + 60)) plasma:fractal src/g$i.gif
  done
}

if [ ! -f photo-card.img ]; then
  # The photos copied until the card is nearly full.
  make_photos
  truncate -s 512M photo-card.img
  mkfs.fat -F 32 -n CARD photo-card.img >/dev/null
  mmd -i photo-card.img ::/DCIM ::/DCIM/100CANON
  n=0
  while :; do
    n=$((n + 1)); i=$(((n - 1) % 12 + 1))
    f=$(printf 'IMG_%04d.JPG' $n)
    mcopy -i photo-card.img "src/p$i.jpg" "::/DCIM/100CANON/$f" 2>/dev/null || break
    if [ $((n % 20)) = 0 ]; then
      k=$(((n / 20 - 1) % 3 + 1))
      mcopy -i photo-card.img "src/g$k.png" "::/DCIM/100CANON/$(printf 'PIC_%04d.PNG' $n)" 2>/dev/null || break
      mcopy -i photo-card.img "src/g$k.gif" "::/DCIM/100CANON/$(printf 'ANI_%04d.GIF' $n)" 2>/dev/null || break
    fi
  done
fi
if [ ! -f photo-card.txt ]; then
  fls -r -p photo-card.img | awk -F'\t' '$1 ~ /^r\/r/ && $2 ~ /^DCIM\/100CANON\// {split($1,a,"[ :]"); print a[2], $2}' |
    while read -r inode path; do
      istat photo-card.img "$inode" | awk -v name="${path##*/}" '
        /^Size:/ {size = $2} /^Sectors:/ {getline; if (!done) print $1, name, size; done = 1}'
    done > photo-card.txt.part
  mv photo-card.txt.part photo-card.txt
fi

if [ ! -f jpeg-zeros.img ]; then
  convert -size 64x48 -seed 5 plasma:fractal src/small.ppm
  cjpeg src/small.ppm > src/small.jpg
  head -c 20 src/small.jpg > jpeg-zeros.img   # SOI and APP0 only: the marker walk meets zeros
  truncate -s $((64 * 1024 * 1024 + 1024)) jpeg-zeros.img
fi

if [ ! -f png-past-end.img ]; then
  # Signature, a header chunk, then data chunks whose lengths run far past
  # the 8 MiB device.
  {
    printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x01\x00\x00\x00\x01\x00\x08\x02\x00\x00\x00\x00\x00\x00\x00'
    printf '\x00\xf0\x00\x00IDAT'
  } > png-past-end.img
  truncate -s 8M png-past-end.img
fi
# The 100,000-file tree: 50 short names and 50 long ones per folder.
make_tree_sources() {
  mkdir -p src/k
  for i in $(seq -w 0 49); do
    head -c 300 /dev/urandom > "src/k/F00$i.TXT"
    head -c 300 /dev/urandom > "src/k/Holiday picture number $i.jpg"
  done
}

if [ ! -f fat32-100k.img ]; then
  make_tree_sources
  truncate -s 128M fat32-100k.img.part
  mkfs.fat -F 32 -s 1 -n BENCH fat32-100k.img.part >/dev/null
  folders=$(seq -f 'D%04g' 0 999)
  mmd -i fat32-100k.img.part $(for d in $folders; do echo "::/$d"; done)
  for d in $folders; do
    mcopy -i fat32-100k.img.part src/k/* "::/$d/"
    mdel -i fat32-100k.img.part "::/$d/F0000.TXT" "::/$d/F0001.TXT" "::/$d/F0002.TXT" "::/$d/F0003.TXT" \
      "::/$d/F0004.TXT" "::/$d/Holiday picture number 00.jpg" "::/$d/Holiday picture number 01.jpg" \
      "::/$d/Holiday picture number 02.jpg" "::/$d/Holiday picture number 03.jpg" \
      "::/$d/Holiday picture number 04.jpg"
  done
  mv fat32-100k.img.part fat32-100k.img
fi

if [ ! -f exfat-100k.img ]; then
  make_tree_sources
  truncate -s 128M exfat-100k.img.part
  mkfs.exfat -c 512 -L BENCH exfat-100k.img.part >/dev/null
  with_exfat_mounted exfat-100k.img.part <<SCRIPT
for n in \$(seq -f '%04g' 0 999); do
  $SUDO mkdir "\$mnt/D\$n"
  $SUDO cp src/k/* "\$mnt/D\$n/"
  $SUDO rm "\$mnt/D\$n/"F00[0-2]?.TXT "\$mnt/D\$n/Holiday picture number "[0-1]?.jpg
done
SCRIPT
  mv exfat-100k.img.part exfat-100k.img
fi

if [ ! -f fat32-backwards.img ]; then
  truncate -s 2G fat32-backwards.img.part
  mkfs.fat -F 32 -s 1 -n BACKWARDS fat32-backwards.img.part >/dev/null
  echo data > src/one.txt
  mcopy -i fat32-backwards.img.part src/one.txt ::/ALL.BIN
  read -r reserved fat_sectors <<<"$(peek fat32-backwards.img.part 14 'v' 2) $(peek fat32-backwards.img.part 36 'V' 4)"
  read -r total <<<"$(peek fat32-backwards.img.part 32 'V' 4)"
  clusters=$(((total - reserved - 2 * fat_sectors) + 1))   # the last cluster's number
  # Both FATs: the media and end marks, the root in cluster 2, then every
  # cluster from the last one down to 3 leading to the one before it.
  perl -e 'my ($f, $at, $size, $last) = @ARGV; open(my $h, "+<:raw", $f) or die;
           my $fat = pack("V3", 0x0FFFFFF8, 0x0FFFFFFF, 0x0FFFFFFF) . pack("V", 0x0FFFFFFF)
                   . pack("V*", map { $_ - 1 } 4 .. $last);
           $fat .= "\0" x ($size - length($fat));
           seek($h, $at, 0); print $h $fat; print $h $fat; close $h;' \
    fat32-backwards.img.part $((reserved * 512)) $((fat_sectors * 512)) "$clusters"
  # ALL.BIN (the root's second entry, after the label) starts at the last
  # cluster and claims all of them.
  entry=$(((reserved + 2 * fat_sectors) * 512 + 32))
  poke fat32-backwards.img.part $((entry + 20)) v $((clusters >> 16))
  poke fat32-backwards.img.part $((entry + 26)) v $((clusters & 0xFFFF))
  poke fat32-backwards.img.part $((entry + 28)) V $(((clusters - 2) * 512))
  mv fat32-backwards.img.part fat32-backwards.img
fi

# The first sector istat lists for a path of an image.
first_sector() {
  local inode
  inode=$(fls -r -p "$1" | awk -F'\t' -v p="$2" '$2 == p {split($1, a, "[ :]"); print a[2]; exit}')
  istat "$1" "$inode" | awk '/^Sectors:/ {getline; print $1; exit}'
}

if [ ! -f fat12-dirloop.img ]; then
  # LOOP holds 60 files: four clusters of directory. Its last cluster then
  # leads back to its first in both FATs.
  truncate -s 1440K fat12-dirloop.img.part
  mkfs.fat -F 12 -n DIRLOOP fat12-dirloop.img.part >/dev/null
  mmd -i fat12-dirloop.img.part ::/LOOP
  echo data > src/one.txt
  for i in $(seq -w 1 60); do mcopy -i fat12-dirloop.img.part src/one.txt "::/LOOP/F$i.TXT"; done
  read -r reserved fat_sectors root_entries spc <<<"$(peek fat12-dirloop.img.part 14 'v' 2) $(peek fat12-dirloop.img.part 22 'v' 2) $(peek fat12-dirloop.img.part 17 'v' 2) $(peek fat12-dirloop.img.part 13 'C' 1)"
  data=$((reserved + 2 * fat_sectors + root_entries * 32 / 512))
  first=$((($(first_sector fat12-dirloop.img.part LOOP) - data) / spc + 2))
  perl -e 'my ($f, $at, $size, $first) = @ARGV; open(my $h, "+<:raw", $f) or die;
           for my $copy (0, 1) {
             my $base = $at + $copy * $size; seek($h, $base, 0); read($h, my $fat, $size);
             my $get = sub { my $n = shift; my $o = int($n * 3 / 2); my $w = unpack("v", substr($fat, $o, 2));
                             return $n & 1 ? $w >> 4 : $w & 0xFFF; };
             my $c = $first; $c = $get->($c) while $get->($c) < 0xFF8;
             my $o = int($c * 3 / 2); my $w = unpack("v", substr($fat, $o, 2));
             $w = $c & 1 ? ($w & 0x000F) | ($first << 4) : ($w & 0xF000) | $first;
             substr($fat, $o, 2) = pack("v", $w); seek($h, $base, 0); print $h $fat;
           } close $h;' fat12-dirloop.img.part $((reserved * 512)) $((fat_sectors * 512)) "$first"
  mv fat12-dirloop.img.part fat12-dirloop.img
fi

if [ ! -f fat16-ancestor.img ]; then
  # A and A/B deleted; B's directory gets a deleted folder entry naming A's
  # cluster, written on KEEP.TXT's day at 23:59:58, after A.
  truncate -s 16M fat16-ancestor.img.part
  mkfs.fat -F 16 -s 1 -n ANCESTOR fat16-ancestor.img.part >/dev/null
  mmd -i fat16-ancestor.img.part ::/A ::/A/B
  echo data > src/one.txt
  mcopy -i fat16-ancestor.img.part src/one.txt ::/A/B/KEEP.TXT
  a=$(first_sector fat16-ancestor.img.part A)
  b=$(first_sector fat16-ancestor.img.part A/B)
  mdeltree -i fat16-ancestor.img.part ::/A
  read -r reserved fat_sectors root_entries <<<"$(peek fat16-ancestor.img.part 14 'v' 2) $(peek fat16-ancestor.img.part 22 'v' 2) $(peek fat16-ancestor.img.part 17 'v' 2)"
  data=$((reserved + 2 * fat_sectors + root_entries * 32 / 512))
  a_cluster=$((a - data + 2))
  entry=$((b * 512 + 3 * 32))   # after ".", ".." and KEEP.TXT
  perl -e 'my ($f, $at, $cluster, $time) = @ARGV; open(my $h, "+<:raw", $f) or die;
           seek($h, $at, 0); read($h, my $e, 32);
           $e = "\xE5LOOP      " . "\x10" . substr($e, 12, 8) . pack("v", 0) . pack("v", $time)
              . substr($e, 24, 2) . pack("v", $cluster) . pack("V", 0);
           seek($h, $at, 0); print $h $e; close $h;' \
    fat16-ancestor.img.part "$entry" "$a_cluster" $((23 << 11 | 59 << 5 | 29))
  # the entry takes its dates from KEEP.TXT's
  perl -e 'my ($f, $from, $to) = @ARGV; open(my $h, "+<:raw", $f) or die; seek($h, $from, 0); read($h, my $e, 32);
           seek($h, $to + 12, 0); print $h substr($e, 12, 8); seek($h, $to + 24, 0); print $h substr($e, 24, 2); close $h;' \
    fat16-ancestor.img.part $((b * 512 + 2 * 32)) "$entry"
  mv fat16-ancestor.img.part fat16-ancestor.img
fi

if [ ! -f exfat-huge-folder.img ]; then
  # Trash, deleted, then its stream entry made to claim 2^40 bytes in
  # contiguous clusters: its walk runs to the heap's end.
  truncate -s 64M exfat-huge-folder.img.part
  mkfs.exfat -c 512 -L HUGE exfat-huge-folder.img.part >/dev/null
  echo data > src/one.txt
  with_exfat_mounted exfat-huge-folder.img.part <<SCRIPT
$SUDO mkdir "\$mnt/Trash"
for i in \$(seq 1 20); do $SUDO cp src/one.txt "\$mnt/Trash/file\$i.txt"; done
$SUDO rm -r "\$mnt/Trash"
SCRIPT
  read -r heap shift root <<<"$(peek exfat-huge-folder.img.part 88 'V' 4) $(peek exfat-huge-folder.img.part 109 'C' 1) $(peek exfat-huge-folder.img.part 96 'V' 4)"
  perl -e 'my ($f, $at, $bytes) = @ARGV; open(my $h, "+<:raw", $f) or die; seek($h, $at, 0); read($h, my $d, $bytes);
           my $name = join("", map { pack("v", ord) } split //, "Trash");
           for (my $o = 64; $o + 32 <= length($d); $o += 32) {
             next unless substr($d, $o, 1) eq "\x41" && substr($d, $o + 2, 10) eq $name;
             my $s = $o - 32; substr($d, $s + 1, 1) = "\x03";
             substr($d, $s + 8, 8) = pack("Q<", 1 << 40); substr($d, $s + 24, 8) = pack("Q<", 1 << 40);
             seek($h, $at, 0); print $h $d; close $h; exit 0;
           } die "no Trash entry\n";' \
    exfat-huge-folder.img.part $(((heap + ((root - 2) << shift)) * 512)) $((512 << shift))
  mv exfat-huge-folder.img.part exfat-huge-folder.img
fi

if [ ! -f mixed-card.img ]; then
  # The same photos, each followed by a file of another format, in turn,
  # until the card is nearly full.
  make_photos
  "$HERE/../scripts/make-media-samples.sh" src/media >/dev/null
  rm -f src/media/*.txt src/media/*.lsar
  "$HERE/../scripts/make-image-samples.sh" src/images 1024x768
  samples=(src/media/* src/images/*)
  truncate -s 512M mixed-card.img.part
  mkfs.fat -F 32 -n CARD mixed-card.img.part >/dev/null
  mmd -i mixed-card.img.part ::/DCIM ::/DCIM/100CANON
  n=0
  while :; do
    n=$((n + 1)); i=$(((n - 1) % 12 + 1))
    mcopy -i mixed-card.img.part "src/p$i.jpg" "::/DCIM/100CANON/$(printf 'IMG_%04d.JPG' $n)" 2>/dev/null || break
    s=${samples[$(((n - 1) % ${#samples[@]}))]}
    mcopy -i mixed-card.img.part "$s" "::/DCIM/100CANON/$(printf 'F%04d' $n).${s##*.}" 2>/dev/null || break
    if [ $((n % 20)) = 0 ]; then
      k=$(((n / 20 - 1) % 3 + 1))
      mcopy -i mixed-card.img.part "src/g$k.png" "::/DCIM/100CANON/$(printf 'PIC_%04d.PNG' $n)" 2>/dev/null || break
      mcopy -i mixed-card.img.part "src/g$k.gif" "::/DCIM/100CANON/$(printf 'ANI_%04d.GIF' $n)" 2>/dev/null || break
    fi
  done
  mv mixed-card.img.part mixed-card.img
fi

# Crafted headers over 64 MiB of zeros, one image per type: every length
# field as large as it goes, every walk with the most to read.
adversarial() {
  local f=adversarial/$1.img
  [ -f "$f" ] && return 0
  cat > "$f.part"
  truncate -s $((64 * 1024 * 1024 + 4096)) "$f.part"
  mv "$f.part" "$f"
}
mkdir -p adversarial
declare -A CRAFTED   # the perl program that prints each type's header
craft() { local name=$1; shift; CRAFTED[$name]=$1; perl -e "$@" | adversarial "$name"; }
craft MP4 'print pack("N", 24), "ftypisom", pack("N", 0x200), "isommp41", pack("N", 0xFFFFFFF0), "mdat"'
craft 3GP 'print pack("N", 24), "ftyp3gp4", pack("N", 0x200), "3gp4isom", pack("N", 8), "free" x 1'
craft MOV 'print pack("N", 1), "mdat", pack("NN", 0xFFFFFFFF, 0xFFFFFF00)'
craft MP3 'print "ID3\x03\x00\x00", "\x7F\x7F\x7F\x7F"'
craft MID 'print "MThd", pack("Nnnn", 6, 1, 1, 96), "MTrk", pack("N", 0xFFFFFFF0)'
craft SWF 'print "FWS\x0A", pack("V", 0xFFFFFFFF)'
craft RIFF 'print "RIFF", pack("V", 0xFFFFFFF8), "WAVEfmt "'
craft ASF 'print "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", pack("VV", 0xFFFFFF00, 0xFFFFFFFF)'
craft AU 'print ".snd", pack("NN", 0xFFFFFFFF, 0xFFFFFFFE)'
craft FLV 'print "FLV\x01\x05", pack("N", 9), pack("N", 0), "\x09\xFF\xFF\xFF"'
craft OGG 'print "OggS\x00\x02", "\x00" x 20, "\xFF", "\xFF" x 255'
craft MKV 'print "\x1A\x45\xDF\xA3\x88\x42\x82\x84webm\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFE"'
craft MLV 'print "MLVI", pack("V", 52), "\0" x 44, "VIDF", pack("V", 0xFFFFFFF0)'
craft AMR 'print "#!AMR\n", "\x3C" x 4'
craft FLP 'print "FLhd", pack("V", 6), "\0" x 6, "FLdt", pack("V", 0xFFFFFFFF)'
craft ZIP 'print "PK\x03\x04", pack("vvvVVVVvv", 20, 8, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0), "-"'
craft RAR 'print "Rar!\x1A\x07\x00", pack("vCvv", 0, 0x73, 0, 13), "\0" x 6'
craft 7Z 'print "7z\xBC\xAF\x27\x1C\x00\x04", "\0" x 4, pack("VVVV", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)'
craft TAR 'my $h = "wrap" . "\0" x 120 . "37777777000" . "\0" x 122 . "ustar"; print $h'
craft GZ 'print "\x1F\x8B\x08\x00"'
craft OLE 'print "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "\0" x 40, pack("V", 0), "\0" x 16, pack("V", 1), "\0" x 4, pack("V", 2), pack("V", 0xFFFFFFFF) x 108'
craft DOC 'print "\xDB\xA5\x2D\x00", "\0" x 288, pack("Vv", 0xFFFFFFFF, 0xFFFF)'
craft DBX 'print "JMF6\x03\x00\x10\x00", "\0" x 116, pack("V", 0xFFFFFFFF)'
craft CHM 'print "ITSF", pack("VV", 3, 96), "\0" x 12, "\x10\xFD\x01\x7C\xAA\x7B\xD0\x11\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC\x11\xFD\x01\x7C\xAA\x7B\xD0\x11\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC", "\0" x 40, pack("VVVVVV", 0x1FE, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0)'
craft CAB 'print "MSCF", pack("VVVVVv", 0, 0xFFFFFFFF, 0, 0, 0, 0x0103)'
craft PDF 'print "%PDF-1.4\n"'
craft ONE 'print "\xE4\x52\x5C\x7B\x8C\xD8\xA7\x4D\xAE\xB1\x53\x78\xD0\x29\x96\xD3"'
craft RTF 'print "{\\rtf1 ", "{" x 400'
craft HTM 'print "<HTML>"'
craft UHTM 'print "\xFF\xFE<\0H\0T\0M\0L\0>\0", "a\0" x 200'
craft PST 'my $h = "!BDN" . "\0" x 6 . "\x0E" . "\0" x 200; substr($h, 168, 4) = pack("V", 0xFFFFFFFF); print $h'
craft MDB 'print "\x00\x01\x00\x00Standard Jet DB\x00"'
craft FH11 'print "\x1C\x01\x00\x00\x02\x00\x04\x1C\x01\x14\x00\x02\x00\x14\x1C\x01", "\0" x 18, "11"'
craft DXF 'print "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"'
craft DWG 'print "AC1018\0\0", "\0" x 120, "\x68\x40\xF8\xF7\x92\x2A\xB5\xEF\x18\xDD\x0B\xF1\xF1\xBB\xE9\xEB"'
craft DWG2000 'my $d = "AC1015\0\0" . "\0" x 5 . pack("VVV", 0x40, 0, 1) . pack("CVV", 0, 0xFFFFFFF0, 0xFFFFFFF0); $d .= "\0" x (0x40 - length $d); print $d, "\x1F\x25\x6D\x07\xD4\x36\x28\x28\x9D\x57\xCA\x3F\x9D\x44\x10\x2B"'

# Images: a big-endian TIFF (only the plain TIFF analyser takes it) with two
# strip arrays of 12,000,000 values read whole over the zeros; a TIFF whose
# sub-directories, Exif directory and next directory are all IFD0 itself; a
# CR2 whose 32 sub-directories lie in the zeros; run-length rows of 65,535
# channels of 4 G rows, counted up to the maximal size; the largest size
# fields of the header-sized formats.
craft TIF 'print "MM\0*", pack("Nn", 8, 2), pack("nnNN", 273, 4, 12000000, 100), pack("nnNN", 279, 4, 12000000, 48000200), pack("N", 0)'
craft TIFF-LOOP 'my $h = "II*\0" . pack("Vv", 8, 5) . pack("vvVV", 273, 4, 1, 1000) . pack("vvVV", 279, 4, 1, 5000)
  . pack("vvVV", 330, 4, 32, 100) . pack("vvVV", 34665, 4, 1, 8) . pack("vvVV", 33424, 4, 1, 8) . pack("V", 8);
  print $h, "\0" x (100 - length($h)), pack("V", 8) x 32'
craft CR2 'my $h = "II*\0" . pack("V", 16) . "CR\x02\0" . pack("Vv", 0, 1) . pack("vvVV", 330, 4, 32, 64) . pack("V", 0);
  print $h, "\0" x (64 - length($h)), map { pack("V", 4096 * $_) } 1 .. 32'
craft PSD 'print "8BPS", pack("n", 1), "\0" x 6, pack("nNNnn", 65535, 0xFFFFFFFF, 0xFFFFFFFF, 16, 3), pack("NNNn", 0, 0, 0, 1)'
craft CRW 'print "II", pack("V", 26), "HEAPCCDR", pack("V", 0x10002), "\0" x 8'
craft BMP 'print "BM", pack("VVVV", 0xFFFFFFFF, 0, 54, 40)'
craft DPX 'print "SDPX", pack("N", 8192), "V1.0\0\0\0\0", pack("N", 0xFFFFFFFF)'
craft DJV 'print "AT&TFORM", pack("N", 524288000), "DJVU"'
craft EMF 'print pack("VV", 1, 88), "\0" x 32, " EMF", pack("VVVvv", 0x10000, 0xFFFFFFFF, 1, 1, 0)'
craft EPS 'print "\xC5\xD0\xD3\xC6", pack("V6", (0xFFFFFFFF) x 6), "\xFF\xFF%!"'
craft ICO 'print pack("vvv", 0, 1, 16), map { "\x30\x30\0\0" . pack("vvVV", 1, 32, 65000, 6) } 1 .. 16'

# Every sector a file start: 256 MiB whose every sector begins with a header
# that the type's Check accepts, zeros after it (hostile/<TYPE>.img); and,
# for the types whose walks follow lengths, headers whose lengths lead on to
# the next sector's header, so that each walk goes as far as it may
# (hostile/<TYPE>-chain.img). The headers are the crafted ones above, cut to
# one sector.
hostile() {  # hostile NAME PERL-PROGRAM-PRINTING-ONE-SECTOR
  local f=hostile/$1.img
  [ -f "$f" ] && return 0
  perl -e "$2" | perl -e 'local $/; my $s = <STDIN>; $s = substr($s . "\0" x 512, 0, 512);
                          print $s for 1 .. 524288;' > "$f.part"
  mv "$f.part" "$f"
}
mkdir -p hostile
for name in "${!CRAFTED[@]}"; do hostile "$name" "${CRAFTED[$name]}"; done
hostile JPG 'print "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"'
hostile PNG 'print "\x89PNG\r\n\x1a\n", pack("N", 13), "IHDR", pack("NNCCCCC", 256, 256, 8, 2, 0, 0, 0), pack("N", 0),
  pack("N", 0x7FFFFFFF), "IDAT"'
hostile GIF 'print "GIF89a", pack("vvCCC", 1, 1, 0, 0, 0)'
# Chains: APP0 whose length reaches the next sector's APP0; a chunk whose
# length reaches the next sector's IHDR; a comment extension of sub-blocks
# that run on into the next sector's header; RIFF and box sizes, FLV tag and
# Ogg page lengths that lead to the next sector.
hostile JPG-chain 'print "\xFF\xD8\xFF\xE0", pack("n", 510), "JFIF\x00"'
hostile PNG-chain 'print "\x89PNG\r\n\x1a\n", pack("N", 13), "IHDR", pack("NNCCCCC", 256, 256, 8, 2, 0, 0, 0), pack("N", 0),
  pack("N", 512 - 33 - 12 + 8), "tEXt"'
hostile GIF-chain 'print "GIF89a", pack("vvCCC", 1, 1, 0, 0, 0), "\x21\xFE", "\xFF", "x" x 255, "\xFF", "x" x 240'
hostile RIFF-chain 'print "RIFF", pack("V", 0xFFFFFFF0), "AVI ", "JUNK", pack("V", 504)'
hostile MP4-chain 'print pack("N", 24), "ftypisom", pack("N", 0x200), "isommp41", pack("N", 512 - 24), "free"'
hostile MOV-chain 'print pack("N", 512), "wide"'
hostile FLV-chain 'print "FLV\x01\x05", pack("N", 9), pack("N", 0), "\x12", substr(pack("N", 497), 1), "\0" x 7'
hostile OGG-chain 'print "OggS\x00\x02", "\x00" x 20, "\x02\xFF\xE4"'

if [ ! -f ntfs-100k.img ]; then
  truncate -s 512M ntfs-100k.part
  mkntfs -q -F -f -L MANY ntfs-100k.part >/dev/null 2>&1
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  ntfs-3g ntfs-100k.part "$mnt"
  awk -v root="$mnt" 'BEGIN {
    for (d = 1; d <= 100; d++) {
      dir = sprintf("%s/folder%03d", root, d)
      system("mkdir " dir)
      for (f = 1; f <= 1000; f++) {
        name = sprintf("%s/photo%04d.txt", dir, f)
        printf "small file %d of folder %d\n", f, d > name
        close(name)
      }
    }
  }'
  rm -f "$mnt"/folder*/photo*0.txt
  umount "$mnt"
  rmdir "$mnt"
  trap - EXIT
  mv ntfs-100k.part ntfs-100k.img
fi
if [ ! -f ntfs-big.img ]; then
  truncate -s 1G ntfs-big.part
  mkntfs -q -F -f -L BIG ntfs-big.part >/dev/null 2>&1
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  ntfs-3g ntfs-big.part "$mnt"
  for i in 1 2 3; do head -c $((100 << 20)) /dev/urandom > "$mnt/movie$i.mp4"; done
  for i in $(seq 1 100); do
    head -c $((1 << 20)) /dev/urandom >> "$mnt/clipA.mov"
    head -c $((1 << 20)) /dev/urandom >> "$mnt/clipB.mov"
  done
  umount "$mnt"
  rmdir "$mnt"
  trap - EXIT
  mv ntfs-big.part ntfs-big.img
fi

# Photos and small files for disk-1200.img: 20 pictures of about 600 KB,
# copied under many names, and folders of small text files.
disk_content() {  # DIR: fills DIR with about 250 MB
  local dir=$1 i n d
  mkdir -p "$dir"
  for i in $(seq 1 20); do
    [ -f "src/big$i.jpg" ] && continue
    convert -size 1600x1200 "plasma:fractal" -seed $i "src/big$i.ppm" 2>/dev/null
    cjpeg -quality 92 "src/big$i.ppm" > "src/big$i.jpg"; rm -f "src/big$i.ppm"
  done
  mkdir -p "$dir/DCIM"
  for n in $(seq 1 380); do cp "src/big$(( (n - 1) % 20 + 1 )).jpg" "$dir/DCIM/IMG_$(printf %04d $n).JPG"; done
  for d in $(seq 1 20); do
    mkdir -p "$dir/DOCS$d"
    for n in $(seq 1 100); do printf 'note %d of folder %d\n' $n $d > "$dir/DOCS$d/NOTE$n.TXT"; done
  done
}
if [ ! -f disk-1200.img ]; then
  truncate -s 1200000000 disk-1200.part
  printf 'label: dos\nstart=2048, size=1024000, type=7\nstart=1026048, size=1024000, type=c\n' | sfdisk -q disk-1200.part
  rm -rf src/content; disk_content src/content
  truncate -s $((1024000 * 512)) src/ntfs.part
  mkntfs -q -F -f -L DISKNTFS src/ntfs.part >/dev/null 2>&1
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  ntfs-3g src/ntfs.part "$mnt"
  cp -r src/content/. "$mnt/"
  umount "$mnt"; rmdir "$mnt"; trap - EXIT
  dd if=src/ntfs.part of=disk-1200.part bs=1M seek=1 conv=notrunc,sparse status=none
  truncate -s $((1024000 * 512)) src/fat.part
  mkfs.fat -F 32 -n DISKFAT src/fat.part >/dev/null
  mcopy -s -i src/fat.part src/content/* ::/
  dd if=src/fat.part of=disk-1200.part bs=512 seek=1026048 conv=notrunc,sparse status=none
  rm -rf src/content src/ntfs.part src/fat.part
  mv disk-1200.part disk-1200.img
fi

# The save benches' volumes: files with even-second times (FAT keeps
# two-second steps), copied with their times.
if [ ! -f save-big.img ]; then
  rm -rf src/save-big; mkdir -p src/save-big
  for i in $(seq 1 8); do
    head -c $((40 << 20)) /dev/urandom > "src/save-big/MOVIE$i.MP4"
    touch -d "2024-05-0$i 10:20:30" "src/save-big/MOVIE$i.MP4"
  done
  truncate -s 400M save-big.part
  mkfs.fat -F 32 -n SAVEBIG save-big.part >/dev/null
  mcopy -m -i save-big.part src/save-big/* ::/
  rm -rf src/save-big
  mv save-big.part save-big.img
fi
if [ ! -f save-small.img ]; then
  rm -rf src/save-small; mkdir -p src/save-small
  python3 - src/save-small <<'PY'
import os, random, sys
random.seed(7)
root = sys.argv[1]
for d in range(1, 21):
    folder = os.path.join(root, 'FOLDER%02d' % d)
    os.mkdir(folder)
    for f in range(1, 201):
        path = os.path.join(folder, 'NOTE%04d.TXT' % f)
        with open(path, 'wb') as out:
            out.write(os.urandom(random.randint(2048, 8192)))
        os.utime(path, (1700000000 + 2 * f, 1700000000 + 2 * f))
PY
  truncate -s 300M save-small.part
  mkfs.fat -F 32 -n SAVESMALL save-small.part >/dev/null
  mcopy -s -m -i save-small.part src/save-small/* ::/
  rm -rf src/save-small
  mv save-small.part save-small.img
fi

if [ ! -f fakes.img ]; then
  # The pieces come from small real volumes.
  truncate -s 8M src/fake-ntfs.img
  mkntfs -q -F -f src/fake-ntfs.img >/dev/null 2>&1
  mnt=$(mktemp -d)
  trap 'umount "$mnt" 2>/dev/null || true; rmdir "$mnt" 2>/dev/null || true' EXIT
  ntfs-3g src/fake-ntfs.img "$mnt"
  mkdir "$mnt/FOLDER"
  for n in $(seq 1 300); do echo "file $n" > "$mnt/FOLDER/file$n.txt"; done
  umount "$mnt"; rmdir "$mnt"; trap - EXIT
  truncate -s 40M src/fake-fat.img
  mkfs.fat -F 32 -s 1 src/fake-fat.img >/dev/null
  mmd -i src/fake-fat.img ::/FOLDER
  python3 - src/fake-ntfs.img src/fake-fat.img fakes.img <<'PY'
import struct, sys
ntfs = open(sys.argv[1], 'rb').read()
fat = open(sys.argv[2], 'rb').read()
spc = ntfs[13]
mft = struct.unpack_from('<Q', ntfs, 48)[0] * spc * 512
records = [ntfs[i:i + 1024] for i in range(mft, mft + 400 * 1024, 1024)]
folder = [r for r in records[64:] if r[:4] == b'FILE']
indx = [ntfs[i:i + 4096] for i in range(0, len(ntfs), 512) if ntfs[i:i + 4] == b'INDX'][:1]
# The folder start of the FAT32: the first directory cluster after the root.
bpb_res = struct.unpack_from('<H', fat, 14)[0]; fats = fat[16]; fsz = struct.unpack_from('<I', fat, 36)[0]
data = (bpb_res + fats * fsz) * 512
start = next(data + k * 512 for k in range(1, 64) if fat[data + k * 512:data + k * 512 + 2] == b'. ')
with open(sys.argv[3], 'wb') as out:
    for piece, copies in ((ntfs[:512], 100000), (fat[:512], 100000), (records[0], 100000)):
        out.write(piece * copies)
    body = b''.join(folder)
    for k in range(100000 // len(folder) + 1):
        out.write(body)
    out.write((indx[0] if indx else b'') * 1000)
    out.write(fat[start:start + 512] * 100000)
PY
fi
rm -rf src
