/*
 * Turns the raw bytes of a storage device descriptor into a DiskDescription: the bus type, its
 * name, and four texts that the fixed part locates by offset. Each text is bounded by the returned
 * length and trimmed of its blank padding before it is copied into its field.
 */
#include "engine/devices/DiskDescription.h"

#include <cstring>

#include "platform/ByteOrder.h"

const char* GetBusTypeName(int busType)
{
    switch (busType) {
    case 1: return "SCSI Disk Device";
    case 2: return "ATAPI Bus";
    case 3: return "ATA Bus";
    case 4: return "1394 Disk Device";
    case 5: return "SSA Disk Device";
    case 6: return "FIBER Disk Device";
    case 7: return "USB Device";
    case 8: return "RAID Disk Device";
    default: return "";
    }
}

char* TrimDoubleSpaces(char* text)
{
    size_t n = strlen(text);
    // Walks from the end down and cuts the second blank of every blank pair, so the last cut made
    // is the earliest one; "AB  C  " becomes "AB ".
    for (size_t i = n; i >= 2; --i)
        if (text[i - 1] == ' ' && text[i - 2] == ' ') text[i - 1] = 0;
    while (*text == ' ') ++text;
    return text;
}

namespace {

// Layout of STORAGE_DEVICE_DESCRIPTOR (the same on both targets).
constexpr size_t kVendorIdOffset = 12;
constexpr size_t kProductIdOffset = 16;
constexpr size_t kRevisionOffset = 20;
constexpr size_t kSerialOffset = 24;
constexpr size_t kBusTypeOffset = 28;
constexpr size_t kFixedPart = 32;

void CopyText(const uint8_t* bytes, size_t length, size_t fieldOffset, char* field)
{
    uint32_t at = ReadLE32(bytes + fieldOffset);
    // An offset of 0, or one outside the returned bytes, leaves the field as cleared.
    if (at == 0 || at >= length) return;
    char text[260];
    size_t n = 0;
    while (n < sizeof text - 1 && at + n < length && bytes[at + n] != 0) {
        text[n] = static_cast<char>(bytes[at + n]);
        ++n;
    }
    text[n] = 0;
    const char* trimmed = TrimDoubleSpaces(text);
    strcpy(field, trimmed);
}

}  // namespace

bool ParseStorageDeviceDescriptor(const uint8_t* bytes, size_t length, DiskDescription* out)
{
    // Cleared first, so a false return leaves bus type 0 and empty texts.
    memset(out, 0, sizeof *out);
    if (!bytes || length < kFixedPart) return false;
    out->busType = static_cast<int>(ReadLE32(bytes + kBusTypeOffset));
    strcpy(out->busName, GetBusTypeName(out->busType));
    CopyText(bytes, length, kProductIdOffset, out->product);
    CopyText(bytes, length, kRevisionOffset, out->revision);
    CopyText(bytes, length, kVendorIdOffset, out->vendor);
    CopyText(bytes, length, kSerialOffset, out->serial);
    return true;
}
