#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

IMPLEMENT_DYNAMIC(CTKCommandBarManager, CCmdTarget)

CTKCommandBarManager::CTKCommandBarManager()
    : m_bRightToLeft(FALSE), m_pSite(nullptr), m_pPaintManager(nullptr), m_pImageManager(nullptr),
      m_pToolTipContext(nullptr), m_pActions(nullptr), m_pCustomizeContext(nullptr), m_pDragControl(nullptr),
      m_bKeyboardCuesVisible(TRUE), m_nHelpId(0), m_pMouseManager(nullptr), m_pKeyboardManager(nullptr)
{
}

CTKCommandBarManager::~CTKCommandBarManager()
{
    // The bars first: their controls let go of the actions.
    for (INT_PTR i = m_arrBars.GetSize() - 1; i >= 0; --i) {
        CTKCommandBar* bar = m_arrBars[i];
        bar->OnRemoved();
        bar->SetCommandBarManager(nullptr);
        bar->InternalRelease();
    }
    m_arrBars.RemoveAll();
    SetDragControl(nullptr);
    if (m_pActions) m_pActions->InternalRelease();
    SetPaintManager(nullptr);
    SetImageManager(nullptr);
    SetToolTipContext(nullptr);
}

void CTKCommandBarManager::AddCommandBar(CTKCommandBar* bar)
{
    if (!bar || FindBarIndex(bar) >= 0) return;
    bar->InternalAddRef();
    bar->SetCommandBarManager(this);
    m_arrBars.Add(bar);
}

CTKCommandBar* CTKCommandBarManager::GetBarAt(INT_PTR index) const
{
    return index >= 0 && index < m_arrBars.GetSize() ? m_arrBars[index] : nullptr;
}

INT_PTR CTKCommandBarManager::FindBarIndex(const CTKCommandBar* bar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == bar) return i;
    return -1;
}

CTKCommandBar* CTKCommandBarManager::FindBarById(UINT id) const
{
    if (id == 0) return nullptr;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]->GetBarID() == id) return m_arrBars[i];
    return nullptr;
}

CTKPaintManager* CTKCommandBarManager::GetPaintManager() const
{
    return m_pPaintManager ? m_pPaintManager : CTKPaintManager::GetGlobalInstance();
}

CTKImageManager* CTKCommandBarManager::GetImageManager() const
{
    return m_pImageManager ? m_pImageManager : ::GetImageManager();
}

namespace {
template <class T>
void Replace(T*& field, T* value)
{
    if (field == value) return;
    if (value) value->InternalAddRef();
    if (field) field->InternalRelease();
    field = value;
}
}  // namespace

void CTKCommandBarManager::SetPaintManager(CTKPaintManager* paintManager)
{
    Replace(m_pPaintManager, paintManager);
}

void CTKCommandBarManager::SetImageManager(CTKImageManager* imageManager)
{
    Replace(m_pImageManager, imageManager);
}

void CTKCommandBarManager::SetToolTipContext(CTKToolTipContext* context)
{
    Replace(m_pToolTipContext, context);
}

void CTKCommandBarManager::EnableActions(BOOL enable)
{
    if (enable && !m_pActions) m_pActions = new CTKControlActions(this);
}

CTKControlAction* CTKCommandBarManager::FindAction(int id) const
{
    return m_pActions ? m_pActions->FindAction(id) : nullptr;
}

CTKControlAction* CTKCommandBarManager::CreateAction(int id)
{
    return m_pActions ? m_pActions->CreateAction(id) : nullptr;
}

void CTKCommandBarManager::SetCustomizeMode(CObject* context)
{
    m_options.bDirty = TRUE;
    m_pCustomizeContext = context;
    SetDragControl(nullptr);
    if (context) m_bKeyboardCuesVisible = TRUE;
}

void CTKCommandBarManager::SetDragControl(CTKControl* control)
{
    if (control == m_pDragControl) return;
    CTKControl* old = m_pDragControl;
    if (control) control->InternalAddRef();
    m_pDragControl = control;
    if (old) {
        old->RedrawParent(FALSE);
        old->InternalRelease();
    }
    if (control) control->RedrawParent(FALSE);
    if (m_pSite && m_pSite->m_hWnd) m_pSite->SendMessage(TKWM_DRAGCONTROLCHANGED, 0, 0);
}

BOOL CTKCommandBarManager::IsLayoutRTL() const
{
    if (m_pSite && m_pSite->m_hWnd && (m_pSite->GetExStyle() & WS_EX_LAYOUTRTL)) return TRUE;
    return m_bRightToLeft;
}

UINT CTKCommandBarManager::GetActiveDocTemplate()
{
    return 0;
}

BOOL CTKCommandBarManager::FindShortcutText(int, CString& text) const
{
    text.Empty();
    return FALSE;
}

void CTKCommandBarManager::MarkCommandUsed(int id)
{
    if (id <= 0) return;
    m_options.mapUsedCommands.SetAt(static_cast<UINT>(id), TRUE);
    m_options.bDirty = TRUE;
}

void CTKCommandBarManager::CloseTrackedPopups()
{
    GetMouseManager()->SendTrackLostRecurse();
}

CTKMouseManager* CTKCommandBarManager::GetMouseManager()
{
    if (!m_pMouseManager) m_pMouseManager = CTKMouseManager::GetThreadInstance();
    return m_pMouseManager;
}

CTKKeyboardManager* CTKCommandBarManager::GetKeyboardManager()
{
    if (!m_pKeyboardManager) m_pKeyboardManager = CTKKeyboardManager::GetThreadInstance();
    return m_pKeyboardManager;
}

DROPEFFECT CTKCommandBarManager::TrackCustomizeDrag(CTKControl*, BOOL)
{
    return 5;
}
