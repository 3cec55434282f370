#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Controls.h"

IMPLEMENT_SERIAL(CTKControlPopup, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKControlPopup::CTKControlPopup()
    : m_bPopuped(FALSE), m_pCommandBar(nullptr), m_nCommandBarId(0), m_bShowShadow(TRUE)
{
    m_nType = tkctPopup;
}

CTKControlPopup::~CTKControlPopup()
{
    SetCommandBar(nullptr);
}

CTKControlPopup* CTKControlPopup::CreateControlPopup(int type)
{
    auto* popup = new CTKControlPopup;
    if (type >= tkctPopup && type <= tkctSplitButtonPopup) popup->m_nType = type;
    return popup;
}

void CTKControlPopup::SetCommandBar(CTKCommandBar* bar)
{
    if (bar == m_pCommandBar) return;
    if (bar) bar->InternalAddRef();
    CTKCommandBar* old = m_pCommandBar;
    m_pCommandBar = bar;
    if (old) old->InternalRelease();
}

BOOL CTKControlPopup::Compare(CTKControl* other)
{
    if (!CTKControlButton::Compare(other) || !other->IsKindOf(RUNTIME_CLASS(CTKControlPopup))) return FALSE;
    CTKCommandBar* mine = m_pCommandBar;
    CTKCommandBar* theirs = static_cast<CTKControlPopup*>(other)->m_pCommandBar;
    if (mine && theirs) return mine->GetControls()->Compare(theirs->GetControls());
    return TRUE;
}

void CTKControlPopup::Copy(CTKControl* source, BOOL recursive)
{
    if (!source || source == this) return;
    CTKControlButton::Copy(source, recursive);
    if (!source->IsKindOf(RUNTIME_CLASS(CTKControlPopup))) return;
    CTKCommandBar* bar = static_cast<CTKControlPopup*>(source)->m_pCommandBar;
    if (recursive && bar) {
        CTKCommandBar* clone = bar->Clone(TRUE);
        SetCommandBar(clone);
        if (clone) clone->InternalRelease();
    } else {
        SetCommandBar(bar);
    }
}
