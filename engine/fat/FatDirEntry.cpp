/*
 * Reads the fields of a 32-byte FAT directory entry in place through little-endian helpers, turns
 * its name bytes into wide text and judges how plausible an entry is. IsValidFatDirEntry combines
 * a size-and-cluster rule, date and time checks switched by the search settings, an attribute test
 * and IsValidShortName. ClassifyFatDirSector runs the strict form of that test over the 16 entries
 * of a sector. It then uses the dot entries, the count of entries and repeated clusters to call
 * the sector a folder start, a folder part or neither. The view never owns the bytes it reads.
 */
#include "engine/fat/FatDirEntry.h"

#include <cstdlib>
#include <cstring>

#include "engine/model/SearchSettings.h"
#include "platform/ByteOrder.h"

uint32_t FatDirEntryView::GetFirstCluster() const
{
    // The high 16 bits sit at offset 20 and the low 16 at offset 26: bytes 01 00 at 20 and 34 12
    // at 26 give 0x00011234.
    return uint32_t(ReadLE16(entry + 20)) << 16 | ReadLE16(entry + 26);
}

uint32_t FatDirEntryView::GetFileSize() const { return ReadLE32(entry + 28); }
uint16_t FatDirEntryView::GetCreationTime() const { return ReadLE16(entry + 14); }
uint16_t FatDirEntryView::GetCreationDate() const { return ReadLE16(entry + 16); }
uint16_t FatDirEntryView::GetLastAccessDate() const { return ReadLE16(entry + 18); }
uint16_t FatDirEntryView::GetLastWriteTime() const { return ReadLE16(entry + 22); }
uint16_t FatDirEntryView::GetLastWriteDate() const { return ReadLE16(entry + 24); }

bool FatDirEntryView::ExtractLongNamePart(wchar_t* out) const
{
    // The 13 UTF-16 units lie in three runs: five from byte 1, six from byte 14 and two from byte
    // 28, skipping the bytes in between.
    static const uint8_t kUnitOffsets[kLongNamePartUnits] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    size_t n = 0;
    for (; n < kLongNamePartUnits; ++n) {
        const uint16_t unit = ReadLE16(entry + kUnitOffsets[n]);
        // A zero unit ends the name early, and units after it are not copied.
        if (unit == 0) break;
        out[n] = static_cast<wchar_t>(unit);
    }
    // n is at most 13 here, so the terminator fits the kLongNamePartCapacity buffer.
    out[n] = 0;
    return true;
}

void FatDirEntryView::FormatShortName(wchar_t* out, bool labelMode) const
{
    // Each part gets one byte more than its field so that the trimmed text can be terminated.
    char base[9], ext[4];
    memcpy(base, entry, 8);
    memcpy(ext, entry + 8, 3);
    size_t baseLength = 8, extLength = 3;
    while (baseLength > 0 && base[baseLength - 1] == ' ') --baseLength;
    while (extLength > 0 && ext[extLength - 1] == ' ') --extLength;
    base[baseLength] = 0;
    ext[extLength] = 0;
    // Only the first byte is replaced, so a deleted "REPORT  TXT" shows as "#EPORT.TXT".
    if (static_cast<uint8_t>(base[0]) == kFatDeletedMark) base[0] = '#';

    // At most 8 + 1 + 3 = 12 bytes are written, so the 13-byte buffer cannot overflow.
    char text[kShortNameCapacity];
    size_t length = 0;
    for (size_t i = 0; i < baseLength; ++i) text[length++] = base[i];
    if (extLength > 0) {
        // Label mode joins the parts without a dot: base "MYDISK" and ext "VOL" give "MYDISKVOL",
        // while file mode gives "MYDISK.VOL".
        if (!labelMode) text[length++] = '.';
        for (size_t i = 0; i < extLength; ++i) text[length++] = ext[i];
    }

    // The bytes are text in the runtime's code page; a byte sequence that
    // does not convert ends the name there.
    size_t produced = 0;
    // Resets mbtowc's shift state so that a stateful code page starts fresh for each name.
    mbtowc(nullptr, nullptr, 0);
    // The bound on produced keeps one unit free for the terminator.
    for (size_t at = 0; at < length && produced < kShortNameCapacity - 1;) {
        wchar_t c;
        const int used = mbtowc(&c, text + at, length - at);
        if (used <= 0) break;
        out[produced++] = c;
        at += static_cast<size_t>(used);
    }
    out[produced] = 0;
}

namespace {

// A FAT date packs the day into bits 0-4 and the month into bits 5-8; zero means unset and passes.
// 0x0021 (month 1, day 1) passes, and 0x0020 (day 0) fails.
bool IsImpossibleDate(uint16_t date)
{
    if (date == 0) return false;
    const uint32_t day = date & 0x1F;
    const uint32_t month = (date >> 5) & 0x0F;
    return month == 0 || month > 12 || day == 0;
}

// A time packs two-second units into bits 0-4, minutes into bits 5-10 and hours into bits 11-15. A
// unit value of 30 would be 60 seconds, so it fails; zero passes as unset.
bool IsImpossibleTime(uint16_t time)
{
    if (time == 0) return false;
    const uint32_t halfSeconds = time & 0x1F;
    const uint32_t minutes = (time >> 5) & 0x3F;
    const uint32_t hours = time >> 11;
    return hours >= 24 || minutes >= 60 || halfSeconds >= 30;
}

}  // namespace

bool FatDirEntryView::IsValidFatDirEntry(bool strict) const
{
    // Long-name parts hold name units where the other fields sit, so none of the tests below
    // apply.
    if (IsLongNameEntry()) return true;
    const uint32_t size = GetFileSize();
    const uint32_t cluster = GetFirstCluster();
    if (strict) {
        if (IsFolderEntry()) {
            // A folder with a nonzero size is rejected only when its cluster needs more than 16
            // bits.
            if (size != 0 && (cluster >> 16) != 0) return false;
        } else if ((size == 0) != (cluster == 0)) {
            // A file needs both a size and a cluster, or neither: size 100 with cluster 0 fails,
            // and so does size 0 with cluster 5.
            return false;
        }
    }
    const SearchSettings& settings = GetSearchSettings();
    if (settings.checkFatDates &&
        (IsImpossibleDate(GetCreationDate()) || IsImpossibleDate(GetLastWriteDate()) ||
         IsImpossibleDate(GetLastAccessDate())))
        return false;
    if (settings.checkFatTimes && (IsImpossibleTime(GetCreationTime()) || IsImpossibleTime(GetLastWriteTime())))
        return false;
    if (GetAttributes() & kFatAttrImplausible) return false;
    // A label is accepted without the name check.
    if (IsVolumeLabelEntry()) return true;
    return IsValidShortName(entry);
}

namespace {

bool NameEquals(const uint8_t* entry, const char* elevenBytes)
{
    return memcmp(entry, elevenBytes, 11) == 0;
}

}  // namespace

bool IsDotEntry(const FatDirEntryView& view)
{
    return NameEquals(view.GetEntry(), ".          ") && view.IsFolderEntry();
}

bool IsDotDotEntry(const FatDirEntryView& view)
{
    return NameEquals(view.GetEntry(), "..         ") && view.IsFolderEntry();
}

bool IsEntryAllZero(const uint8_t* entry)
{
    for (uint32_t i = 0; i < kFatDirEntrySize; ++i)
        if (entry[i] != 0) return false;
    return true;
}

// A first byte of 0xE5 (deleted) passes, because only bytes up to 0x19 and 0xFF are refused.
bool IsValidShortName(const uint8_t* entry)
{
    if (entry[0] == ' ') return false;
    for (int i = 0; i < 11; ++i) {
        const uint8_t c = entry[i];
        if (c <= 0x19 || c == 0xFF) return false;
        // Zero is refused by the test above, so strchr never matches the set's own terminator.
        if (strchr("\"*/:<>?\\|", c)) return false;
    }
    return true;
}

bool IsValidLongName(const wchar_t* text)
{
    if (!text || !text[0]) return false;
    for (const wchar_t* p = text; *p; ++p) {
        switch (*p) {
        case L'?':
        case L'*':
        case L'|':
        case L'\\':
        case L'/':
        case L':':
        case L'<':
        case L'>':
        case L'"':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool ClassifyFatDirSector(FatDirSectorInfo& info, const uint8_t* sector)
{
    info = FatDirSectorInfo{kFatSectorNotDirectory, 0, 0, 0, 0};
    bool ownSeen = false, parentSeen = false, bad = false;
    // Starts at 0xFFFFFFFF, so the first live short entry is not compared with a cluster taken
    // from the sector.
    uint32_t previousCluster = 0xFFFFFFFF;
    FatDirEntryView view;
    for (uint32_t i = 0; i < kFatEntriesPerSector; ++i) {
        const uint8_t* entry = sector + i * kFatDirEntrySize;
        view.SetEntry(entry);
        if (!view.IsValidFatDirEntry(true)) {
            // Once an entry has been counted or both dot entries have been seen, an invalid entry
            // marks the sector bad only if it holds a nonzero byte, since zeroed entries can end a
            // folder. Before that, any invalid entry is bad.
            if (info.entryCount > 0 || (ownSeen && parentSeen))
                bad = !IsEntryAllZero(entry);
            else
                bad = true;
            break;
        }
        if (view.IsLongNameEntry()) continue;
        const uint32_t cluster = view.GetFirstCluster();
        if (cluster > info.highestCluster) info.highestCluster = cluster;
        // Dot entries are recognised only in slots 0 and 1, and they are not counted.
        if (i == 0 && IsDotEntry(view)) {
            info.ownCluster = cluster;
            ownSeen = true;
            continue;
        }
        if (i == 1 && IsDotDotEntry(view)) {
            info.parentCluster = cluster;
            parentSeen = true;
            continue;
        }
        if (!view.IsDeletedEntry()) {
            // Two live entries in a row with the same first cluster end the scan as bad: two empty
            // files, both with cluster 0, do so. Deleted entries do not move previousCluster.
            if (cluster == previousCluster) {
                bad = true;
                break;
            }
            previousCluster = cluster;
        }
        ++info.entryCount;
    }
    // Both dot entries make a folder start even when a bad entry followed. Otherwise, two or more
    // counted entries with nothing bad make a folder part, whose dot clusters are cleared because
    // one "." alone may have set ownCluster.
    if (ownSeen && parentSeen) {
        info.kind = kFatSectorFolderStart;
    } else if (info.entryCount >= 2 && !bad) {
        info.kind = kFatSectorFolderPart;
        info.ownCluster = 0;
        info.parentCluster = 0;
    } else {
        // highestCluster and entryCount are cleared too, so a rejected sector reports only zeros.
        info = FatDirSectorInfo{kFatSectorNotDirectory, 0, 0, 0, 0};
    }
    return info.kind != kFatSectorNotDirectory;
}
