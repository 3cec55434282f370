/*
 * The constructor loads a file's version resource into a buffer the object owns, freed by the
 * destructor. It splits the fixed part into four-part file and product versions and copies the
 * flags, OS and type. Then ReadString reads the company name, description and product name under
 * the first translation the resource lists. When a step fails, the constructor returns early and
 * the fields not yet filled keep their zero or empty values.
 */
#include "report/FileVersionReader.h"

#include <cstring>
#include <cwchar>

CFileVersionReader::CFileVersionReader(const wchar_t* path)
    : fileVersion(), productVersion(), fileFlags(0), fileOS(0), fileType(0), fileSubtype(0), modulePath(),
      companyName(), productName(), fileDescription(), m_data(nullptr)
{
    if (!path) return;
    // The path is kept up to 519 characters plus the terminator.
    lstrcpynW(modulePath, path, 520);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(modulePath, &handle);
    if (size == 0) return;
    // The buffer is zeroed and one byte longer than the size the system asked for.
    m_data = new BYTE[size + 1]();
    if (!GetFileVersionInfoW(modulePath, 0, size, m_data)) return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The length check makes sure a complete fixed-info block is there before any of it is read.
    if (!VerQueryValueW(m_data, L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    VS_FIXEDFILEINFO info;
    memcpy(&info, fixed, sizeof info);
    // Each 32-bit half holds two 16-bit parts: a dwFileVersionMS of 0x00020005 gives 2 and 5.
    fileVersion[0] = HIWORD(info.dwFileVersionMS);
    fileVersion[1] = LOWORD(info.dwFileVersionMS);
    fileVersion[2] = HIWORD(info.dwFileVersionLS);
    fileVersion[3] = LOWORD(info.dwFileVersionLS);
    productVersion[0] = HIWORD(info.dwProductVersionMS);
    productVersion[1] = LOWORD(info.dwProductVersionMS);
    productVersion[2] = HIWORD(info.dwProductVersionLS);
    productVersion[3] = LOWORD(info.dwProductVersionLS);
    fileFlags = info.dwFileFlags;
    fileOS = info.dwFileOS;
    fileType = info.dwFileType;
    fileSubtype = info.dwFileSubtype;
    ReadString(L"CompanyName", companyName);
    ReadString(L"FileDescription", fileDescription);
    ReadString(L"ProductName", productName);
}

CFileVersionReader::~CFileVersionReader()
{
    delete[] m_data;
}

void CFileVersionReader::ReadString(const wchar_t* valueName, wchar_t* target)
{
    // The first (language, code page) pair of the translation list.
    WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_data, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        !translation || length < 2 * sizeof(WORD))
        return;
    wchar_t key[260];
    // Both values are written as four lowercase hex digits: language 0x0409 with code page 0x04b0
    // gives "040904b0".
    wsprintfW(key, L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], valueName);
    wchar_t* value = nullptr;
    UINT chars = 0;
    if (!VerQueryValueW(m_data, key, reinterpret_cast<void**>(&value), &chars) || !value) return;
    // Each target is assumed to hold 520 characters; a longer value is cut to 519.
    lstrcpynW(target, value, 520);
}
