#!/bin/bash
# Writes sample files of the sound, video, archive and document formats
# into the folder given, each as the tool that writes the format writes it
# (ffmpeg, sox, zip, tar, gzip, 7zz, gcab, gsf, chmcmd, iconv), and by hand
# where no tool here writes the format. media-expect.txt lists
# "file type length": the catalogue type the file is carved as and its
# length: "file" (the file's length), a number of bytes, "end" (to the
# device's end), "zero" (a record without a size) or "none" (no record).
# NOTES.RAR.lsar is lsar's listing of the hand-made RAR archive.
#   make-media-samples.sh OUTDIR
set -euo pipefail
OUT=${1:?usage: make-media-samples.sh OUTDIR}
SEEDED="$(cd "$(dirname "$0")" && pwd)/seeded-bytes.sh"
mkdir -p "$OUT"
cd "$OUT"
OUT_ABS=$(pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C

: > media-expect.txt
expect() { echo "$1 $2 $3" >> media-expect.txt; }
size_of() { stat -c %s "$1"; }
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
V="-f lavfi -i testsrc=duration=1:size=96x64:rate=8"
A="-f lavfi -i sine=frequency=440:duration=1"
# MPEG-4, mobile-phone and QuickTime video.
ff $V $A -c:v mpeg4 -c:a aac ISOM.MP4;                         expect ISOM.MP4 41 file
ff $V $A -c:v mpeg4 -c:a aac -movflags +faststart FAST.MP4;    expect FAST.MP4 41 file
ff $V -c:v mpeg4 -brand mp42 MP42.MP4;                         expect MP42.MP4 41 file
ff $V -c:v libx264 -f ipod IPOD.M4V;                           expect IPOD.M4V 41 file
ff $V -c:v mpeg4 -f 3gp PHONE.3GP;                             expect PHONE.3GP 1 file
ff $V -c:v mpeg4 -f 3g2 PHONE.3G2;                             expect PHONE.3G2 1 file
ff $V -c:v libx264 -f 3gp AVC.3GP;                             expect AVC.3GP 1 none
ff $V $A -c:v mpeg4 -c:a aac MOVIE.MOV;                        expect MOVIE.MOV 39 file
# MPEG audio behind ID3v2.3 with an ID3v1 tag, at 22.05 kHz, and the
# default ID3v2.4 tag.
ff -f lavfi -i sine=duration=2 -c:a libmp3lame -b:a 128k -id3v2_version 3 -write_id3v1 1 -metadata title=Tone V3.MP3
expect V3.MP3 40 file
ff -f lavfi -i sine=duration=2 -ar 22050 -c:a libmp3lame -b:a 56k -id3v2_version 3 -write_id3v1 1 LOW.MP3
expect LOW.MP3 40 file
ff -f lavfi -i sine=duration=2 -c:a libmp3lame -metadata title=Tone V4.MP3;     expect V4.MP3 40 file
ff -f lavfi -i sine=duration=2 -c:a libmp3lame -id3v2_version 4 V4B.MP3;        expect V4B.MP3 40 file
# Flash movie, and the same compressed: its header keeps the length of
# the movie uncompressed.
ff $V -c:v flv1 -f swf MOVIE.SWF;                              expect MOVIE.SWF 57 file
perl -MCompress::Zlib -e 'local $/; my $d = <STDIN>; print "CWS", substr($d, 3, 5), compress(substr($d, 8));' \
  < MOVIE.SWF > PACKED.SWF
expect PACKED.SWF 57 "$(size_of MOVIE.SWF)"
# MIDI by hand: a header, two tracks.
perl -e 'print "MThd", pack("Nnnn", 6, 1, 2, 96), "MTrk", pack("N", 12), "\x00\x90\x3C\x40\x60\x80\x3C\x40\x00\xFF\x2F\x00";
         print "MTrk", pack("N", 8), "\x00\xC0\x05\x00\xFF\x2F\x00\x00"' > SONG.MID
expect SONG.MID 35 file
# RIFF: wave sound (ffmpeg and sox), AVI video, and forms by hand.
ff $A FF.WAV;                                                  expect FF.WAV 62 file
sox -n -r 8000 -c 1 SOX.WAV synth 1 sine 300;                  expect SOX.WAV 62 file
ff $V -c:v mpeg4 CLIP.AVI;                                     expect CLIP.AVI 7 file
riff() { perl -e 'my ($form, $chunk, $n) = @ARGV; my $body = $form . $chunk . pack("V", $n - 20) . ("\x11" x ($n - 20));
                   print "RIFF", pack("V", length $body), $body' "$@"; }
riff CDR9 vrsn 3000 > DRAWING.CDR;                             expect DRAWING.CDR 10 file
riff ACON anih 700 > BUSY.ANI;                                 expect BUSY.ANI 3 file
perl -e 'my $b = "CMX1" . "cont" . pack("V", 24) . "{Corel Binary Meta File}" . ("\x22" x 900); print "RIFF", pack("V", length $b), $b' > CLIP.CMX
expect CLIP.CMX 13 file
# Windows media, Sun audio, Flash video, Ogg and Matroska.
ff $V $A -c:v wmv2 -c:a wmav2 VIDEO.WMV;                       expect VIDEO.WMV 5 file
ff $A -c:a wmav2 SOUND.WMA;                                    expect SOUND.WMA 5 file
ff $A FF.AU;                                                   expect FF.AU 6 file
sox -n -r 8000 -c 1 SOX.AU synth 1 sine 500;                   expect SOX.AU 6 file
ff $V $A -c:v flv1 -c:a libmp3lame -ar 22050 CLIP.FLV;         expect CLIP.FLV 73 file
ff -f lavfi -i sine=duration=2 -c:a libvorbis SOUND.OGG;       expect SOUND.OGG 74 file
ff $V -c:v libtheora CLIP.OGV;                                 expect CLIP.OGV 75 file
ff $V $A -c:v mpeg4 -c:a libvorbis CLIP.MKV;                   expect CLIP.MKV 77 file
ff $V -c:v libvpx -f webm CLIP.WEBM;                           expect CLIP.WEBM 78 file
ff $V -c:v mpeg4 -f matroska - > PIPE.MKV;                     expect PIPE.MKV 77 zero
# Formats without an analyser.
ff $A SOUND.AIF;                                               expect SOUND.AIF 0 none
ff $A SOUND.FLAC;                                              expect SOUND.FLAC 0 none
ff $V -r 25 -c:v mpeg1video -f mpeg CLIP.MPG;                      expect CLIP.MPG 0 none
# By hand: a Magic Lantern clip, AMR speech, a music project.
perl -e 'print "MLVI", pack("V", 52), "v2.0\0\0\0\0", pack("VV", 1, 0), pack("vv", 0, 0), "\0" x 24;
         for my $t ("RAWI", "VIDF", "VIDF", "AUDF") { print $t, pack("V", 300), "\x33" x 292 }' > CLIP.MLV
expect CLIP.MLV 80 file
perl -e 'print "#!AMR\n"; for (1 .. 50) { print "\x3C", "\x44" x 31 }' > SPEECH.AMR
expect SPEECH.AMR 81 file
perl -e 'print "FLhd", pack("V", 6), pack("vvv", 0, 4, 96), "FLdt", pack("V", 1000), "\x55" x 1000' > SONG.FLP
expect SONG.FLP 84 file

# Archives: zip deflated, stored and with a comment; zip reading standard
# input (sizes left to a data descriptor); GNU tar; gzip; 7z; RAR by hand.
"$SEEDED" text.txt 20000 | base64 > $WORK/text.txt
"$SEEDED" noise.bin 3000 > $WORK/noise.bin
(cd "$WORK" && zip -q "$OUT_ABS"/DEFLATE.ZIP text.txt noise.bin);           expect DEFLATE.ZIP 67 file
(cd "$WORK" && zip -q -0 "$OUT_ABS"/STORED.ZIP text.txt noise.bin);         expect STORED.ZIP 67 file
(cd "$WORK" && echo "a comment" | zip -q -z "$OUT_ABS"/COMMENT.ZIP text.txt); expect COMMENT.ZIP 67 file
zip -q - - < $WORK/noise.bin > PIPED.ZIP;                         expect PIPED.ZIP 67 end
mkdir -p $WORK/tree/inner
cp $WORK/text.txt $WORK/noise.bin $WORK/tree/inner/
(cd "$WORK" && tar -cf "$OUT_ABS"/FILES.TAR text.txt noise.bin)
expect FILES.TAR 58 $((512 + ($(stat -c %s $WORK/text.txt) + 511) / 512 * 512 + 512 + 3072 + 512))
(cd "$WORK" && tar -cf "$OUT_ABS"/FOLDER.TAR tree);                         expect FOLDER.TAR 58 512
gzip -c $WORK/text.txt > TEXT.GZ;                                 expect TEXT.GZ 28 end
(cd "$WORK" && 7zz a -bd -bso0 "$OUT_ABS"/PACKED.7Z text.txt noise.bin);    expect PACKED.7Z 68 file
perl -MCompress::Zlib -e '
  sub block { my ($type, $flags, $rest, $data) = @_; my $h = pack("Cvv", $type, $flags, 7 + length $rest) . $rest;
              return pack("v", crc32($h) & 0xFFFF) . $h . $data; }
  my $data = "stored data of one file\n" x 40;
  my $name = "notes.txt";
  my $file = pack("VVCVVCCvV", length $data, length $data, 2, crc32($data), 0x5A000000, 20, 0x30, length $name, 0x20) . $name;
  print "Rar!\x1A\x07\x00", block(0x73, 0, "\0" x 6, ""), block(0x74, 0x8000, $file, $data), "\xC4\x3D\x7B\x00\x40\x07\x00";
' > NOTES.RAR
lsar NOTES.RAR > NOTES.RAR.lsar 2>/dev/null
expect NOTES.RAR 53 file

# Compound files with one stream each, named as the applications name
# their main stream; length: the extent of the allocation table.
for s in WordDocument Workbook "PowerPoint Document" VisioDocument; do
  "$SEEDED" "$s" 5000 > "$WORK/$s"
  (cd "$WORK" && gsf createole "$OUT_ABS/${s// /_}.OLE" "$s" >/dev/null)
done
ole_extent() {   # the header, and the sectors the allocation table lists
  perl -e 'open my $f, "<:raw", $ARGV[0]; local $/; my $d = <$f>; my @fat = grep { $_ != 0xFFFFFFFF } unpack("V109", substr($d, 76, 436));
           my @e = unpack("V128", substr($d, 512 * ($fat[-1] + 1), 512)); my $u = 0; for my $i (0 .. 127) { $u = $i + 1 if $e[$i] != 0xFFFFFFFF }
           print ((($#fat) * 128 + $u) * 512 + 512 + $ARGV[1])' "$1" "${2:-0}"; }
expect WordDocument.OLE 20 file
expect Workbook.OLE 66 file
expect PowerPoint_Document.OLE 47 "$(ole_extent PowerPoint_Document.OLE)"
expect VisioDocument.OLE 61 "$(ole_extent VisioDocument.OLE 1024)"
# Cabinet; compiled help as the compiler writes it (its second identifier
# starts 10) and patched to 11.
(cd "$WORK" && gcab -c "$OUT_ABS"/FILES.CAB text.txt noise.bin);            expect FILES.CAB 9 file
mkdir -p $WORK/help
printf '<html><body><h1>Help</h1>%s</body></html>\n' "$(head -c 3000 $WORK/text.txt)" > $WORK/help/index.html
printf '[OPTIONS]\nCompiled file=help.chm\nDefault topic=index.html\nTitle=Help\n\n[FILES]\nindex.html\n' > $WORK/help/help.hhp
(cd "$WORK/help" && chmcmd help.hhp >/dev/null 2>&1)
cp $WORK/help/help.chm MADE.CHM;                                  expect MADE.CHM 11 none
cp $WORK/help/help.chm FIXED.CHM
printf '\x11' | dd of=FIXED.CHM bs=1 seek=40 conv=notrunc status=none
expect FIXED.CHM 11 file
# PDF written as text, one with an appended update, and an illustration
# (PostScript comments inside) that ends one byte past its marker.
pdf() { printf '%%PDF-1.4\n%s1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%%%EOF\n' "$1"; }
pdf "" > PLAIN.PDF;                                             expect PLAIN.PDF 45 file
{ pdf ""; printf '3 0 obj\n<< /Producer (update) >>\nendobj\ntrailer\n<< /Root 1 0 R /Prev 9 >>\n%%%%EOF\n'; } > UPDATED.PDF
expect UPDATED.PDF 45 file
pdf '%!PS-Adobe-3.0\n' > DRAWING.AI;                           expect DRAWING.AI 4 $(( $(size_of DRAWING.AI) + 1 ))
# Early word processor, mail folder, notebook: by hand.
perl -e 'my $d = "\xDB\xA5\x2D\x00" . ("\0" x 288) . pack("Vv", 4000, 96); print $d, "\x41" x (4096 - length $d)' > EARLY.DOC
expect EARLY.DOC 20 file
perl -e 'my $h = "\xCF\xAD\x12\xFE\xC5\xFD\x74\x6F\x66\xE3\xD1\x11\x9A\x4E\x00\xC0" . ("\0" x 108) . pack("V", 6000); print $h, "\x42" x (6000 - length $h)' > INBOX.DBX
expect INBOX.DBX 18 file
perl -e 'print "\xE4\x52\x5C\x7B\x8C\xD8\xA7\x4D\xAE\xB1\x53\x78\xD0\x29\x96\xD3", "\x43" x 8000' > NOTES.ONE
expect NOTES.ONE 44 1048576

# Text documents; mail stores, a database, drawings by hand.
{ printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\{braces\\} '; head -c 2000 $WORK/text.txt; printf '\\par}'; } > LETTER.RTF
expect LETTER.RTF 55 file
printf '<!DOCTYPE html>\n<html><head><title>Page</title></head><body><p>%s</p></body></html>' "$(head -c 1500 $WORK/text.txt)" > PAGE.HTM
expect PAGE.HTM 30 file
printf '<html><body><p>%s</p></body></HTML>\n' "$(head -c 900 $WORK/text.txt)" | iconv -f UTF-8 -t UTF-16 > WIDE.HTM
expect WIDE.HTM 30 file
printf '  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n' > PLAN.DXF
expect PLAN.DXF 22 file
pst() { perl -e 'my ($v, $at, $n) = @ARGV; my $h = "!BDN" . ("\0" x 6) . chr($v) . ("\0" x 500); substr($h, $at, 4) = pack("V", $n) if $at;
                  print $h, "\x44" x ($n - length $h)' "$@"; }
pst 14 168 9000 > OLD.PST;                                      expect OLD.PST 51 file
pst 23 184 12000 > NEW.PST;                                     expect NEW.PST 51 file
pst 15 0 5000 > V15.PST;                                        expect V15.PST 51 1048576
# A database of pages whose first bytes are page kinds, and a last block
# that is no page.
perl -e 'print "\x00\x01\x00\x00Standard Jet DB\x00", "\0" x 2028; for my $k (1, 2, 4, 5, 1) { print chr($k), "\x45" x 2047 } print "\x7F" x 2048' > DATA.MDB
expect DATA.MDB 36 $(( $(size_of DATA.MDB) - 2048 ))
perl -e 'print "\x1C\x01\x00\x00\x02\x00\x04\x1C\x01\x14\x00\x02\x00\x14\x1C\x01", "\0" x 18, "11", "\x46" x 3000, "Decode\0\xFF\xFF\xFF\xFF"' > ART.FH11
expect ART.FH11 26 file
perl -e 'my $img = 0x400; my @s = ([0, 0x500, 0x300], [1, 0x900, 0x400], [2, 0x1000, 0x800]);
         my $d = "AC1015\0\0" . "\0" x 5 . pack("VVV", $img, 0, scalar @s) . join("", map { pack("CVV", @$_) } @s);
         $d .= "\0" x ($img - length $d); $d .= "\x1F\x25\x6D\x07\xD4\x36\x28\x28\x9D\x57\xCA\x3F\x9D\x44\x10\x2B";
         print $d, "\x47" x (0x1800 - length $d)' > PLAN2000.DWG
expect PLAN2000.DWG 21 file
perl -e 'my $s = "\x68\x40\xF8\xF7\x92\x2A\xB5\xEF\x18\xDD\x0B\xF1\xF1\xBB\xE9\xEB";
         my $d = "AC1018\0\0" . "\0" x 120 . $s . "\x48" x 7000 . $s . "\x49" x 92; print $d' > PLAN2004.DWG
expect PLAN2004.DWG 21 file
