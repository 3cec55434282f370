#!/usr/bin/env python3
"""Reads a zip archive with Python's zipfile for the zip writer's tests.

    read_zip.py ARCHIVE [ENTRY=PATH ...]

Prints "testzip <first bad entry or None>", then one tab-separated line per
entry: "entry", name, flag_bits, compress_type, date_time, external_attr
(hex), file_size, compress_size, CRC (hex), whether the data equals the file
at PATH ("1", "0", or "-" without a PATH), the local header's
"flags,crc,compressed size,size", the local extended timestamp's times and
the central one's ("-" when absent).
"""
import struct
import sys
import zipfile


def ut_times(extra):
    i = 0
    while i + 4 <= len(extra):
        tag, size = struct.unpack_from('<HH', extra, i)
        body = extra[i + 4:i + 4 + size]
        if tag == 0x5455 and body:
            count = (len(body) - 1) // 4
            return ','.join(str(struct.unpack_from('<I', body, 1 + 4 * k)[0]) for k in range(count))
        i += 4 + size
    return '-'


def same_bytes(archive, info, path):
    with archive.open(info) as data, open(path, 'rb') as f:
        while True:
            a, b = data.read(1 << 20), f.read(1 << 20)
            if a != b:
                return '0'
            if not a:
                return '1'


def main():
    path = sys.argv[1]
    files = dict(arg.split('=', 1) for arg in sys.argv[2:])
    with zipfile.ZipFile(path) as archive, open(path, 'rb') as raw:
        print('testzip', archive.testzip())
        for info in archive.infolist():
            raw.seek(info.header_offset)
            (_, _, flags, _, _, _, crc, csize, size, name_len, extra_len) = struct.unpack('<IHHHHHIIIHH', raw.read(30))
            raw.read(name_len)
            local_extra = raw.read(extra_len)
            equal = same_bytes(archive, info, files[info.filename]) if info.filename in files else '-'
            print('\t'.join([
                'entry', info.filename, str(info.flag_bits), str(info.compress_type),
                '%04d-%02d-%02d %02d:%02d:%02d' % info.date_time, '%08x' % info.external_attr,
                str(info.file_size), str(info.compress_size), '%08x' % info.CRC, equal,
                '%d,%08x,%d,%d' % (flags, crc, csize, size), ut_times(local_extra), ut_times(info.extra)]))


main()
