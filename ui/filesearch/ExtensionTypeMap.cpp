/*
 * Builds the process-wide map from shell type descriptions to ";"-joined extension lists by
 * walking every subkey name of HKEY_CLASSES_ROOT. Names starting with "*" go under two all-files
 * entries, and names starting with "." go under the shell's type name for that extension.
 * GetShellTypeName asks the shell by file attributes only, so no file has to exist.
 */
#include "ui/filesearch/ExtensionTypeMap.h"

#include "engine/model/ResString.h"

#include <shellapi.h>

ExtensionTypeMap& ExtensionTypeMap::Instance()
{
    // A function-local static, created on first use. Build only appends, so a second Build without
    // Clear lists every extension twice.
    static ExtensionTypeMap map;
    return map;
}

void ExtensionTypeMap::Add(const std::wstring& description, const std::wstring& extension)
{
    auto it = m_entries.find(description);
    if (it == m_entries.end())
        m_entries.emplace(description, extension);
    else
        it->second += L";" + extension;
}

std::wstring ExtensionTypeMap::ListOf(const std::wstring& description) const
{
    auto it = m_entries.find(description);
    return it == m_entries.end() ? std::wstring() : it->second;
}

std::wstring GetShellTypeName(const std::wstring& name)
{
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                        SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        return std::wstring();
    // Forces a terminator into the last element of the fixed buffer before it is copied.
    info.szTypeName[sizeof info.szTypeName / sizeof info.szTypeName[0] - 1] = 0;
    std::wstring text = info.szTypeName;
    // Only a first letter in the ASCII range a to z is made upper case; any other first character
    // is left as it is.
    if (!text.empty() && text[0] >= L'a' && text[0] <= L'z' && IsCharAlphaW(text[0]))
        text[0] = static_cast<wchar_t>(text[0] - L'a' + L'A');
    return text;
}

void ExtensionTypeMap::Build()
{
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 255;
        const LONG result = RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_MORE_DATA) continue;  // a name too long for the buffer: the next one
        if (result != ERROR_SUCCESS) break;  // the end, or the key cannot be read
        // On success, length counts the characters without the terminator; the clamp keeps the
        // write inside the buffer.
        name[length < 255 ? length : 255] = 0;
        const std::wstring key(name);
        if (key[0] == L'*') {
            // Each "*" key is listed under the string loaded as resource 207. It is also listed
            // under ".01" followed by the shell's type name for the key, or "Type" when the shell
            // gives none.
            Add(LoadResString(207), key);
            std::wstring description = GetShellTypeName(key);
            Add(L".01" + (description.empty() ? std::wstring(L"Type") : description), key);
        } else if (key[0] == L'.') {
            // Skipped: the ".Folder" key, and extensions whose description is empty or equals one
            // of the three strings listed below, compared without regard to case.
            if (_wcsicmp(name, L".Folder") == 0) continue;
            const std::wstring description = GetShellTypeName(key);
            if (description.empty() || _wcsicmp(description.c_str(), L"FOLDER File") == 0 ||
                _wcsicmp(description.c_str(), L"msrating.dll,-3000") == 0 ||
                _wcsicmp(description.c_str(), L"msrating.dll,-3001") == 0)
                continue;
            Add(description, key);
        }
    }
}
