/*
 * Serves localised texts from an installed provider and falls back to the module's string table.
 * The provider sits in an atomic pointer shared by all threads.
 */
#include "engine/model/ResString.h"

#include <atomic>

// The program's own string table (Windows), or none (host).
bool LoadModuleString(uint32_t id, std::wstring& text);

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
    if (LoadModuleString(id, text)) return text;
    // This is a fresh empty string, so any text a refusing provider wrote is dropped.
    return std::wstring();
}
