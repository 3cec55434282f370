// On the host there is no string table: only an installed provider answers.
#include "engine/model/ResString.h"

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
    return std::wstring();
}
