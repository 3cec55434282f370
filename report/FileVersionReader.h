// The version resource of a module file, read once at construction: the file
// and product version numbers, the fixed flags and types, and the company
// name, product name and file description of the first translation.
#pragma once
#include <windows.h>

class CFileVersionReader {
public:
    explicit CFileVersionReader(const wchar_t* modulePath);
    ~CFileVersionReader();

    // major, minor, build, revision
    WORD fileVersion[4];
    WORD productVersion[4];
    DWORD fileFlags;
    DWORD fileOS;
    DWORD fileType;
    DWORD fileSubtype;
    wchar_t modulePath[520];
    wchar_t companyName[520];
    wchar_t productName[520];
    wchar_t fileDescription[520];

private:
    CFileVersionReader(const CFileVersionReader&) = delete;
    CFileVersionReader& operator=(const CFileVersionReader&) = delete;
    void ReadString(const wchar_t* valueName, wchar_t* target);
    BYTE* m_data;
};
