#include "toolkit/commandbars/CommandBarAnimation.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/common/DrawHelpers.h"

CTKCommandBarAnimation::CTKCommandBarAnimation(CTKCommandBar* owner)
    : m_pOwner(owner), m_bDirty(FALSE), m_nTimerId(0), m_bAnimationEnabled(FALSE), m_bKeepCache(FALSE)
{
}

CTKCommandBarAnimation::~CTKCommandBarAnimation()
{
    OnDestroy();
}

void CTKCommandBarAnimation::RedrawRect(LPCRECT rect, BOOL)
{
    if (!m_pOwner->m_hWnd) return;
    m_bDirty = TRUE;
    ::InvalidateRect(m_pOwner->m_hWnd, rect, FALSE);
}

void CTKCommandBarAnimation::OnPaint(CPaintDC& dc)
{
    CRect paint = dc.m_ps.rcPaint;
    if (paint.IsRectEmpty()) return;
    CTKBufferDC buffer(dc);
    m_pOwner->DrawCommandBar(&buffer, paint);
    m_bDirty = FALSE;
}

void CTKCommandBarAnimation::OnTimer() {}

void CTKCommandBarAnimation::StopAnimations()
{
    if (m_nTimerId && m_pOwner->m_hWnd) m_pOwner->KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CTKCommandBarAnimation::OnDestroy()
{
    if (m_bmpCache.m_hObject) m_bmpCache.DeleteObject();
    StopAnimations();
}
