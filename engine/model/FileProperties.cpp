/*
 * Implements the property holders: a record-based one that owns a heap name and a run list, and a
 * synthetic-folder one that keeps its values inline. Record copies drop ownership, so only one
 * record ever frees a given name or list.
 */
#include "engine/model/FileProperties.h"

#include <cstring>
#include <new>

#include "engine/model/DataRunList.h"

void CopyFilePropertiesRecord(FilePropertiesRecord& to, const FilePropertiesRecord& from)
{
    // Without this guard a self-copy would clear the record's own name and run-list pointers,
    // losing them.
    if (&to == &from) return;
    memcpy(static_cast<void*>(&to), &from, sizeof to);
    // Cleared so that the two records never free the same name or run list.
    to.name = nullptr;
    to.nameLength = 0;
    to.runList = nullptr;
}

CRecordFileProperties::~CRecordFileProperties()
{
    delete[] record.name;
    delete record.runList;
    record.name = nullptr;
    record.runList = nullptr;
}

FILETIME* CRecordFileProperties::GetCreationTime(FILETIME* out) const
{
    if (out) *out = record.creationTime;
    return out;
}

FILETIME* CRecordFileProperties::GetLastWriteTime(FILETIME* out) const
{
    if (out) *out = record.lastWriteTime;
    return out;
}

FILETIME* CRecordFileProperties::GetLastAccessTime(FILETIME* out) const
{
    if (out) *out = record.lastAccessTime;
    return out;
}

bool CRecordFileProperties::SetName(const wchar_t* text, uint16_t length)
{
    // Copied before the old name is freed: the text may be that name.
    wchar_t* copy = nullptr;
    if (text) {
        copy = new (std::nothrow) wchar_t[size_t(length) + 1];
        if (copy) {
            memcpy(copy, text, size_t(length) * sizeof(wchar_t));
            copy[length] = 0;
        }
    }
    delete[] record.name;
    record.name = copy;
    record.nameLength = copy ? length : 0;
    // False only when text was given and the allocation failed.
    return copy || !text;
}

void CRecordFileProperties::SetDataRunList(IDataRunList* list)
{
    // Installing the list already held would otherwise delete it and keep a dangling pointer.
    if (list == record.runList) return;
    delete record.runList;
    record.runList = list;
}

void CMyFileProperties::SetValues(const Values& v)
{
    values = v;
    values.name[259] = 0;
    // Example: a nameLength of 300 becomes 259, matching the terminator forced into the last slot.
    if (values.nameLength > 259) values.nameLength = 259;
}

FILETIME* CMyFileProperties::GetCreationTime(FILETIME* out) const
{
    if (out) *out = values.creationTime;
    return out;
}

FILETIME* CMyFileProperties::GetLastWriteTime(FILETIME* out) const
{
    if (out) *out = values.lastWriteTime;
    return out;
}

FILETIME* CMyFileProperties::GetLastAccessTime(FILETIME* out) const
{
    if (out) *out = values.lastAccessTime;
    return out;
}

int CMyFileProperties::SetTag(int32_t value)
{
    const int32_t previous = values.tag;
    values.tag = value;
    // The previous value is returned, not a success flag.
    return previous;
}
