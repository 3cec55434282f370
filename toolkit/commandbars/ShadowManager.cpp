#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/ColorManager.h"

CTKShadowManager::CTKShadowManager()
    : m_bUseSaveBits(TRUE), m_pfnUpdateLayeredWindow(nullptr), m_bAlphaShadow(FALSE), m_nFlags(0),
      m_clrShadow(RGB(0, 0, 0))
{
    if (HMODULE user = ::GetModuleHandleW(L"USER32"))
        m_pfnUpdateLayeredWindow =
            reinterpret_cast<UpdateLayeredWindowProc>(reinterpret_cast<void*>(::GetProcAddress(user, "UpdateLayeredWindow")));
    m_bAlphaShadow = m_pfnUpdateLayeredWindow != nullptr && !GetColorManager()->IsLowResolution(nullptr);
}
