/*
 * Turns sizes, file-system codes, partition entries and disk descriptions into the short captions
 * the pages show.
 */
#include "ui/TextFormat.h"

#include "engine/devices/DiskDev.h"
#include "engine/model/FsKinds.h"
#include "engine/partitions/DeviceEnumeration.h"

#include <cstdio>
#include <cstring>

CString FormatByteSize(int64_t bytes)
{
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    double x = static_cast<double>(bytes);
    int unit = 0;
    // Scales by 1024 per unit up to TB: 1536 bytes becomes 1.5 KB and, with three decimals below
    // 10, "1.500 KB". Negative sizes stay in bytes.
    while (x >= 1024 && unit < 4) {
        x *= 0.0009765625;
        ++unit;
    }
    // The decimals shrink as the number grows, keeping about four significant digits: 123.4
    // becomes "123.4", and values of 1000 or more get no decimals.
    const wchar_t* format = x < 10 ? L"%.3f " : x < 100 ? L"%.2f " : x < 1000 ? L"%.1f " : L"%.0f ";
    wchar_t buf[128];
    _snwprintf(buf, 127, format, x);
    buf[127] = 0;
    CString out(buf);
    out += kUnits[unit];
    return out;
}

CString FileSystemCodeName(int code)
{
    switch (code) {
        case 1: return CString(L"NTFS");
        case 2: return CString(L"FAT12");
        case 3: return CString(L"FAT16");
        case 4: return CString(L"FAT32");
        default: return CString();
    }
}

CString GetFsKindName(int kind)
{
    return CString(GetFsKindNameA(kind));
}

CString FormatPartitionCaption(const PartitionListEntry& entry)
{
    CString drive(L"*");
    if (entry.driveLetter) {
        // Going through unsigned char keeps a letter byte above 127 from becoming a negative wide
        // character.
        drive = CString(static_cast<wchar_t>(static_cast<unsigned char>(entry.driveLetter)));
        drive += L":\\";
    }
    // The label is read only up to its field's length, so a label with no terminator is cut at the
    // end of the field. With label "Data", letter 'D' and a kind named K, the caption is
    // "Data(D:\, K)".
    CString caption(entry.label, static_cast<int>(wcsnlen(entry.label, sizeof entry.label / sizeof entry.label[0])));
    caption += L"(" + drive + L", " + GetFsKindName(entry.fsKind) + L")";
    return caption;
}

CString FormatDiskModelCaption(CDiskDev* disk)
{
    DiskDescription d;
    memset(&d, 0, sizeof d);
    // A failed query leaves every field zeroed, so the caption is built from empty texts.
    if (disk && !disk->QueryDescription(&d)) memset(&d, 0, sizeof d);
    // The texts are NUL-terminated within their fields whatever was read.
    d.vendor[sizeof d.vendor - 1] = d.product[sizeof d.product - 1] = d.busName[sizeof d.busName - 1] = 0;
    // A vendor text starting with '(' counts as no vendor.
    const char* vendor = d.vendor[0] == '(' ? "" : d.vendor;
    bool ata = d.busType == 3;
    char text[50];
    if (*vendor) {
        if (ata) snprintf(text, sizeof text, "%s %s", vendor, d.product);
        else snprintf(text, sizeof text, "%s %s %s", vendor, d.product, d.busName);
    } else {
        if (ata) snprintf(text, sizeof text, "%s", d.product);
        else snprintf(text, sizeof text, "%s %s", d.product, d.busName);
    }
    text[49] = 0;
    CString caption(text);
    // Both the buffer's terminator and Left keep the caption to at most 49 characters.
    return caption.Left(49);
}
