#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ControlPopup.h"

IMPLEMENT_DYNCREATE(CTKPopupBar, CTKCommandBar)

CRuntimeClass* CTKPopupBar::m_pPopupBarClass = RUNTIME_CLASS(CTKPopupBar);

CTKPopupBar::CTKPopupBar()
    : m_pControlPopup(nullptr), m_ptPopup(0, 0), m_rcExclude(0, 0, 0, 0), m_popupFlags(0), m_bDynamicLayout(FALSE),
      m_bCollapsed(FALSE), m_bExpanded(FALSE), m_bExpanding(FALSE), m_bTearOffPopup(FALSE),
      m_rcTearOffGripper(0, 0, 0, 0), m_rcResizeGripper(0, 0, 0, 0), m_nResizeType(0), m_bShowShadow(TRUE),
      m_rcBorders(2, 4, 2, 4), m_nMaxHeight(0), m_bUnlimitedItemWidth(FALSE), m_bDoubleGripper(FALSE)
{
    m_barType = tkbtPopup;
    m_barPosition = tkbpPopup;
    m_nMRUWidth = 0;
}

CTKPopupBar* CTKPopupBar::CreatePopupBar(CTKCommandBarManager* manager)
{
    CRuntimeClass* cls = m_pPopupBarClass ? m_pPopupBarClass : RUNTIME_CLASS(CTKPopupBar);
    CObject* object = cls->CreateObject();
    auto* bar = object && object->IsKindOf(RUNTIME_CLASS(CTKPopupBar)) ? static_cast<CTKPopupBar*>(object) : nullptr;
    if (!bar) {
        delete object;
        bar = new CTKPopupBar;
    }
    bar->SetCommandBarManager(manager);
    return bar;
}

CTKCommandBar* CTKPopupBar::GetParentCommandBar() const
{
    return m_pControlPopup ? m_pControlPopup->m_pParent : nullptr;
}

void CTKPopupBar::Copy(CTKCommandBar* source, BOOL recursive)
{
    if (!source || source == this) return;
    CTKCommandBar::Copy(source, recursive);
    if (source->IsKindOf(RUNTIME_CLASS(CTKPopupBar))) {
        auto* popup = static_cast<CTKPopupBar*>(source);
        m_rcBorders = popup->m_rcBorders;
        m_bTearOffPopup = popup->m_bTearOffPopup;
        m_bShowShadow = popup->m_bShowShadow;
    }
}
