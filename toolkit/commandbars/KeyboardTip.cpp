#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/themes/PaintManager.h"

BEGIN_MESSAGE_MAP(CTKCommandBarKeyboardTip, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTKCommandBarKeyboardTip::CTKCommandBarKeyboardTip(CTKCommandBarManager* manager, CCmdTarget* owner,
                                                   LPCWSTR caption, int x, int y, UINT alignment, BOOL enabled)
    : m_strCaption(caption ? caption : L""), m_pOwner(owner), m_pt(x, y), m_bEnabled(enabled), m_bVisible(TRUE),
      m_pManager(manager), m_nAlign(alignment), m_bExplicit(FALSE)
{
}

void CTKCommandBarKeyboardTip::OnPaint()
{
    CPaintDC dc(this);
    CTKPaintManager* paintManager = m_pManager ? m_pManager->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    paintManager->DrawKeyboardTip(&dc, this, FALSE);
}
