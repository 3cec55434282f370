#include "engine/model/ResString.h"

#include <windows.h>

#include <atomic>

namespace {
std::atomic<ResStringProvider> g_provider{nullptr};
}

ResStringProvider SetResStringProvider(ResStringProvider provider)
{
    return g_provider.exchange(provider);
}

std::wstring LoadResString(uint32_t id)
{
    std::wstring text;
    if (ResStringProvider p = g_provider.load())
        if (p(id, text)) return text;
    // The module's own string table; LoadStringW with a zero length hands
    // out a pointer to the resource text itself.
    const wchar_t* res = nullptr;
    int n = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&res), 0);
    if (n > 0 && res) return std::wstring(res, static_cast<size_t>(n));
    return std::wstring();
}
