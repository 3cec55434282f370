#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/TrackingLoop.h"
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

void CTKCommandBarManager::OnTrackingModeChanged(CTKCommandBar*, int) {}

CTKCommandBar* CTKCommandBarManager::GetMenuBar() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]->GetType() == tkbtMenuBar) return m_arrBars[i];
    return nullptr;
}

namespace {
BOOL IsBarOnScreen(const CTKCommandBar* bar)
{
    if (!bar || !bar->m_hWnd || !bar->IsVisible() || !::IsWindowVisible(bar->m_hWnd)) return FALSE;
    CRect rect;
    bar->GetWindowRect(&rect);
    return !rect.IsRectEmpty();
}
}  // namespace

INT_PTR CTKCommandBarManager::GetNextVisibleBar(INT_PTR index, int direction) const
{
    const INT_PTR count = m_arrBars.GetSize();
    if (count == 0 || direction == 0) return -1;
    direction = direction > 0 ? 1 : -1;
    INT_PTR i = index == -1 && direction < 0 ? count - 1 : index + direction;
    BOOL wrapped = FALSE;
    for (INT_PTR steps = 0; steps <= count + 1; ++steps) {
        if (i >= count) {
            if (index == -1 || wrapped) return -1;
            wrapped = TRUE;
            i = 0;
        } else if (i < 0) {
            if (wrapped) return -1;
            wrapped = TRUE;
            i = count - 1;
        }
        if (i == index) return index;
        if (IsBarOnScreen(m_arrBars[i])) return i;
        i += direction;
    }
    return -1;
}

BOOL CTKCommandBarManager::ActivateBar(CTKCommandBar* bar, int direction)
{
    if (!bar) return FALSE;
    if (direction != 0) {
        if (m_arrBars.GetSize() < 2) return FALSE;
        INT_PTR index = FindBarIndex(bar);
        INT_PTR next = GetNextVisibleBar(index, direction);
        if (next == -1 || next == index) return FALSE;
        bar = m_arrBars[next];
    }
    TKHoldReference hold(bar);
    CloseTrackedPopups();
    SetKeyboardCuesVisible(TRUE);
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    bar->SetSelected(bar->GetControls()->FindNextNavigable(-1, 1, TRUE, bar->GetType() == tkbtMenuBar), 2);
    return TRUE;
}

BOOL CTKCommandBarManager::OnFrameAccelerator(UINT key)
{
    const int mode = m_options.nKeyboardCuesUse;
    if (mode == 2) return FALSE;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9 && !m_options.bUseNumericKeypadAccelerators) return FALSE;
    if (::MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) == 0) return FALSE;

    CTKCommandBar* bar = nullptr;
    for (INT_PTR i = 0; i < m_arrBars.GetSize() && !bar; ++i)
        if (m_arrBars[i]->GetTrackingMode()) bar = m_arrBars[i];
    if (!bar) {
        bar = GetMenuBar();
        if (!IsBarOnScreen(bar)) bar = nullptr;
    }
    if (!bar && (mode & 1)) {
        INT_PTR first = GetNextVisibleBar(-1, 1);
        bar = GetBarAt(first);
    }
    if (!bar || !IsBarOnScreen(bar)) return FALSE;
    if (bar->PreviewAccelerator(key)) return TRUE;

    BOOL ambiguous = FALSE;
    int index = bar->FindAccelerator(key, ambiguous);
    CTKControl* control = bar->GetControl(index);
    if (!control) return FALSE;
    // Explicit mnemonics only: a match by first letter does not count.
    if ((mode & 4) && FindMnemonicIndex(control->GetCaption()) < 0) return FALSE;
    if (!bar->GetTrackingMode() && !bar->IsPopupBar() && bar->GetType() != tkbtMenuBar &&
        FindMnemonicIndex(control->GetCaption()) < 0)
        return FALSE;

    TKHoldReference hold(bar);
    TKHoldReference holdControl(control);
    if (!bar->GetTrackingMode()) CloseTrackedPopups();
    SetKeyboardCuesVisible(TRUE);
    bar->SetTrackingMode(TRUE, FALSE, TRUE);
    bar->SetSelected(index, 1);
    if (!ambiguous) control->ActivateFromKeyboard();
    return TRUE;
}
