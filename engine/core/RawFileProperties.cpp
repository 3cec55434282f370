/*
 * Carved-file properties own a name copied with new[] and a one-run list built from a
 * CRawFileInfo. Both are freed when replaced and in the destructor. Allocation uses nothrow new,
 * so a failure shows as null or a 0 result, and an exception from AppendRun is caught.
 */
#include "engine/core/RawFileProperties.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "engine/core/RawFileInfo.h"

// nameLength holds the characters plus the terminator in a uint8_t, so 254 + 1 must fit.
static_assert(CRAWFileProperties::kMaxNameChars + 1 <= 0xFF, "the name length is kept in 8 bits");

CRAWFileProperties::~CRAWFileProperties()
{
    delete[] fields.name;
    fields.name = nullptr;
    delete fields.runList;
    fields.runList = nullptr;
}

CRAWFileProperties* CRAWFileProperties::Create() { return new (std::nothrow) CRAWFileProperties(); }

int CRAWFileProperties::InitFromRawFileInfo(const CRawFileInfo& record)
{
    const uint64_t size = record.GetSize();
    // Whole sectors, rounded up without the wrap of size + 511 near 2^64.
    const uint64_t sectors = size / 512 + (size % 512 != 0 ? 1 : 0);

    fields.size = size;
    delete fields.runList;
    fields.runList = new (std::nothrow) CRAWDataRunList();
    if (!fields.runList) return 0;
    try {
        fields.runList->AppendRun(static_cast<int64_t>(record.GetStartSector()), sectors);
    } catch (...) {
        return 0;  // the list stays empty
    }
    return 1;
}

void CRAWFileProperties::SetName(const wchar_t* name)
{
    delete[] fields.name;
    fields.name = nullptr;
    fields.nameLength = 0;
    if (!name) return;

    size_t length = 0;
    while (length < kMaxNameChars && name[length]) ++length;
    wchar_t* copy = new (std::nothrow) wchar_t[length + 1];
    if (!copy) return;
    memcpy(copy, name, length * sizeof(wchar_t));
    copy[length] = 0;
    fields.name = copy;
    fields.nameLength = static_cast<uint8_t>(length + 1);
}

int CRAWFileProperties::SetTag(int32_t value)
{
    fields.tag = static_cast<uint8_t>(value);
    return 1;
}

FILETIME* CRAWFileProperties::ZeroTime(FILETIME* out)
{
    if (out) {
        out->dwLowDateTime = 0;
        out->dwHighDateTime = 0;
    }
    return out;
}
