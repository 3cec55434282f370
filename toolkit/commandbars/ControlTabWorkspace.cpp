/*
 * Implements a command-bar control that is also a tab group of a tab client. As a control, it
 * sizes and draws through the workspace's tab paint manager and falls back to the button's
 * behaviour when there is none. Clicks and mouse moves are passed to the group's tab handling. As
 * a group, it takes its tab side from the parent bar's position and sends repaint and relayout
 * requests to the parent bar. On removal and on destruction it detaches itself from the client, if
 * it is the client's tab workspace.
 */
#include "toolkit/commandbars/ControlTabWorkspace.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/tooltips/ToolTipContext.h"

IMPLEMENT_SERIAL(CTKControlTabWorkspace, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKControlTabWorkspace::CTKControlTabWorkspace() : m_bLayoutDirty(FALSE)
{
    m_nWidth = 220;
    m_dwFlags = 0x12;
}

CTKControlTabWorkspace::~CTKControlTabWorkspace()
{
    // The client does not keep a group that is gone.
    if (m_pClient && m_pClient->m_pTabWorkspace == this) m_pClient->SetTabWorkspace(nullptr);
}

void CTKControlTabWorkspace::SetRect(CRect rect)
{
    // The call is skipped only when the rectangle is unchanged and RelayoutHost has not asked for
    // a new layout.
    if (rect == m_rcRect && !m_bLayoutDirty) return;
    m_rcRect = rect;
    // The flag is cleared before the painter check, so it is used up even when no painter or
    // window exists.
    m_bLayoutDirty = FALSE;
    CTKTabPaintManager* paint = CWorkspace::GetPaintManager();
    if (!paint || !m_pParent || !m_pParent->m_hWnd) return;
    CClientDC dc(m_pParent);
    paint->RepositionTabControl(this, &dc, rect);
}

CSize CTKControlTabWorkspace::GetSize(CDC* dc)
{
    CTKTabPaintManager* paint = CWorkspace::GetPaintManager();
    if (!paint) return CTKControlButton::GetSize(dc);
    // A static frame adds 2 pixels to the header height.
    const int header = paint->GetAppearanceSet()->GetHeaderHeight(this) + (paint->m_bStaticFrame ? 2 : 0);
    const int position = m_pParent ? m_pParent->GetPosition() : tkbpTop;
    // On side and popup bars the header height becomes the width and m_nWidth the length. Example:
    // a header of 24 on a left bar gives 24 x 220 with the default width.
    if (position == tkbpLeft || position == tkbpRight || position == tkbpPopup) return CSize(header, m_nWidth);
    return CSize(m_nWidth, header);
}

void CTKControlTabWorkspace::Draw(CDC* dc)
{
    CTKTabPaintManager* paint = CWorkspace::GetPaintManager();
    if (!paint) {
        CTKControlButton::Draw(dc);
        return;
    }
    paint->DrawTabControl(this, dc, m_rcRect);
}

void CTKControlTabWorkspace::OnClick(BOOL keyboard, CPoint point)
{
    if (!m_pClient) {
        CTKControlButton::OnClick(keyboard, point);
        return;
    }
    // Keyboard clicks, and clicks with no parent bar, are ignored when a client exists. The group
    // is made active before the click is handled.
    if (keyboard || !m_pParent) return;
    m_pClient->SetActiveGroup(this);
    PerformClick(m_pParent->m_hWnd, point);
}

void CTKControlTabWorkspace::OnMouseMove(CPoint point)
{
    if (m_pClient && m_pParent) PerformMouseMove(m_pParent->m_hWnd, point);
}

void CTKControlTabWorkspace::OnRemoved()
{
    if (m_pClient && m_pClient->m_pTabWorkspace == this) m_pClient->SetTabWorkspace(nullptr);
    CTKControlButton::OnRemoved();
}

INT_PTR CTKControlTabWorkspace::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    if (!m_pClient) return -1;
    CTKTabManagerItem* item = HitTest(point);
    CTKTabPaintManager* paint = m_pClient->GetTabPaintManager();
    // Behaviour 0 shows no tip. Behaviour 2 shows one only for a tab drawn shorter than its
    // content.
    if (!item || !paint || paint->m_nToolTipBehaviour == 0) return 0;
    if (paint->m_nToolTipBehaviour == 2 && item->m_nLength >= item->m_nContentLength) return 0;
    const CString text = GetItemTooltip(item);
    if (text.IsEmpty() || !m_pParent) return 0;
    CTKToolTipContext::FillInToolInfo(info, m_pParent->m_hWnd, item->GetRect(), item->GetIndex(), text);
    // The tab's index is both the tool id and the result.
    return item->GetIndex();
}

int CTKControlTabWorkspace::GetPosition() const
{
    // Top and every other bar position give 0.
    switch (m_pParent ? m_pParent->GetPosition() : tkbpTop) {
    case tkbpBottom: return 2;  // tabs at the bottom
    case tkbpLeft: return 1;
    case tkbpRight: return 3;
    default: return 0;
    }
}

void CTKControlTabWorkspace::RepaintArea(LPCRECT rect)
{
    if (m_pParent) m_pParent->Redraw(rect);
}

CWnd* CTKControlTabWorkspace::GetHost() const
{
    return m_pParent;
}

void CTKControlTabWorkspace::RelayoutHost()
{
    // Marks the layout dirty so that the next SetRect repositions the tabs even if the rectangle
    // is the same.
    m_bLayoutDirty = TRUE;
    if (!m_pParent) return;
    m_pParent->OnRecalcLayout();
    m_pParent->Redraw(m_rcRect);
}
