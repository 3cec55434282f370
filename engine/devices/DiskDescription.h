// A disk's bus type and identification texts, read from the storage
// device descriptor that the disk returns.
#pragma once
#include <cstddef>
#include <cstdint>

struct DiskDescription {
    int busType;
    char vendor[260];
    char product[260];
    char revision[260];
    char serial[260];
    char busName[260];
};

// "USB Device" and friends by STORAGE_BUS_TYPE; empty for unknown types.
const char* GetBusTypeName(int busType);

// Cuts a blank-padded device text after the first blank of its first run of
// two or more blanks, then skips leading blanks. Changes the text in place
// and returns where the trimmed text starts.
char* TrimDoubleSpaces(char* text);

// Fills the description from a descriptor of `length` bytes as the device
// returned it. Every text offset is checked against the bytes returned; a
// text is copied up to its terminator, the end of the bytes, or 259
// characters, whichever comes first. False when the bytes cannot hold the
// descriptor's fixed part.
bool ParseStorageDeviceDescriptor(const uint8_t* bytes, size_t length, DiskDescription* out);
