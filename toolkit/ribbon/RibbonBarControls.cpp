// The buttons the ribbon bar makes for itself: the frame's caption buttons
// and the two buttons that close the quick-access bar.
#include "toolkit/ribbon/RibbonBar.h"

#include <algorithm>

#include "toolkit/commandbars/CommandBarDefs.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonQuickAccessMenus.h"
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/themes/PaintManager.h"

// The two nested button classes are created dynamically, and the quick-access popup is
// serializable with a versionable schema, so archives written under another schema number can
// still be loaded.
IMPLEMENT_DYNCREATE_NESTED(CTKRibbonBar, CTKRibbonBarControlCaptionButton, CTKControlButton)
IMPLEMENT_DYNCREATE_NESTED(CTKRibbonBar, CControlQuickAccessMorePopup, CTKControlPopup)
IMPLEMENT_SERIAL(CTKRibbonBarControlQuickAccessPopup, CTKControlPopup, VERSIONABLE_SCHEMA | 38)

namespace {

// The ribbon paint manager of the button's ribbon bar (also for a copy in
// the more popup), null elsewhere.
CTKRibbonPaintManager* RibbonPaintManagerOf(const CTKControl* button)
{
    CTKRibbonBar* ribbon = GetQuickAccessRibbon(button);
    return ribbon ? ribbon->GetRibbonPaintManager() : nullptr;
}

// A row high (the ribbon's row height), 13/22 of it wide.
CSize QuickAccessButtonSize(const CTKControl* button)
{
    CTKRibbonPaintManager* ribbon = RibbonPaintManagerOf(button);
    // With no ribbon paint manager the row falls back to 22, giving 13 by 22. A row of 30 gives 30
    // * 13 / 22 = 390 / 22, which integer division truncates to 17, so 17 by 30.
    const int row = ribbon ? ribbon->GetRowHeight() : 22;
    return CSize(row * 13 / 22, row);
}

}  // namespace

CTKRibbonBar::CTKRibbonBarControlCaptionButton::CTKRibbonBarControlCaptionButton() : m_pFrameHook(nullptr)
{
    // The button is marked temporary and built with focus skipping, manual update and no customize
    // moving, so the customize and update code leaves it alone.
    m_bTemporary = TRUE;
    m_dwFlags = tkcfSkipFocus | tkcfManualUpdate | tkcfNoMovable;
}

// The button's id is posted as the WM_SYSCOMMAND code, so the site window receives it as a system
// command after the current handler returns.
void CTKRibbonBar::CTKRibbonBarControlCaptionButton::OnExecute()
{
    CWnd* site = m_pParent ? m_pParent->GetSite() : nullptr;
    // The site is checked for a live window handle because posting to a CWnd without one would
    // fail.
    if (site && site->GetSafeHwnd()) site->PostMessage(WM_SYSCOMMAND, static_cast<WPARAM>(m_nId), 0);
}

void CTKRibbonBar::CTKRibbonBarControlCaptionButton::Draw(CDC* dc)
{
    CTKFramePaintManager* frame = GetPaintManager()->GetFramePaintManager();
    if (!frame) return;
    // The frame paint manager picks the glyph from the id and the look from the selected, pressed
    // and enabled states. With no frame paint manager nothing is drawn.
    frame->DrawFrameCaptionButton(dc, m_rcRect, m_nId, GetSelected() != 0, GetPressed() != 0, GetEnabled() != 0);
}

CTKRibbonBar::CControlQuickAccessMorePopup::CControlQuickAccessMorePopup()
{
    m_dwFlags = tkcfManualUpdate | tkcfNoMovable;
    m_bTemporary = TRUE;
}

CSize CTKRibbonBar::CControlQuickAccessMorePopup::GetSize(CDC*)
{
    // Both quick-access popups take their size from the same helper, so they stay matching in
    // width and height.
    return QuickAccessButtonSize(this);
}

void CTKRibbonBar::CControlQuickAccessMorePopup::Draw(CDC* dc)
{
    // Without a ribbon paint manager this draws nothing.
    if (CTKRibbonPaintManager* ribbon = RibbonPaintManagerOf(this)) ribbon->DrawQuickAccessMoreButton(dc, this);
}

CTKRibbonBarControlQuickAccessPopup::CTKRibbonBarControlQuickAccessPopup()
{
    m_dwFlags = tkcfManualUpdate | tkcfNoMovable;
    m_bTemporary = TRUE;
}

CSize CTKRibbonBarControlQuickAccessPopup::GetSize(CDC*)
{
    return QuickAccessButtonSize(this);
}

void CTKRibbonBarControlQuickAccessPopup::Draw(CDC* dc)
{
    if (CTKRibbonPaintManager* ribbon = RibbonPaintManagerOf(this)) ribbon->DrawQuickAccessButton(dc, this);
}
