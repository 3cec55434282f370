#include <windows.h>

#include <cstdint>
#include <string>

bool LoadModuleString(uint32_t id, std::wstring& text)
{
    // LoadStringW with a zero length hands out a pointer to the resource
    // text itself.
    const wchar_t* res = nullptr;
    int n = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&res), 0);
    if (n <= 0 || !res) return false;
    text.assign(res, static_cast<size_t>(n));
    return true;
}
