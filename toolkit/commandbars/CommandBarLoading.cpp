// Filling a bar from a tool-bar resource or a list of command ids.
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/images/ImageManager.h"

#include <algorithm>
#include <vector>

// Reads the tool-bar resource of type 241 as little-endian 16-bit words, builds the buttons from
// its ids and optionally loads their icons at the resource's image size.
BOOL CTKCommandBar::LoadToolBar(UINT id, BOOL loadIcons)
{
    // The controls are cleared first, so a failed load leaves the bar empty.
    m_pControls->RemoveAll();
    LPCWSTR name = MAKEINTRESOURCEW(id);
    HINSTANCE instance = AfxFindResourceHandle(name, MAKEINTRESOURCEW(241));
    HRSRC resource = ::FindResourceW(instance, name, MAKEINTRESOURCEW(241));
    if (!resource) return FALSE;
    const DWORD size = ::SizeofResource(instance, resource);
    HGLOBAL handle = ::LoadResource(instance, resource);
    const BYTE* data = handle ? static_cast<const BYTE*>(::LockResource(handle)) : nullptr;
    // Version, image width and height, item count, then the items: the
    // count is believed only as far as the resource holds ids.
    if (!data || size < 8) return FALSE;
    auto word = [data](DWORD offset) { return static_cast<UINT>(data[offset] | (data[offset + 1] << 8)); };
    const CSize image(static_cast<int>(word(2)), static_cast<int>(word(4)));
    // The count is capped by the ids the resource holds; e.g. a 20-byte resource holds (20 - 8) /
    // 2 = 6 ids, so a stated count of 9 reads 6.
    const int count = static_cast<int>(std::min<DWORD>(word(6), (size - 8) / 2));
    std::vector<UINT> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = word(8 + 2 * static_cast<DWORD>(i));
    // Zero ids in the list become group breaks in SetButtons.
    SetButtons(ids.data(), count);
    if (loadIcons && !GetImageManager()->SetIconsFromResource(id, ids.data(), count, image)) return FALSE;
    // An image width other than 16 sets the bar's icon size to the resource's full image size.
    if (image.cx != 16) m_szIcons = image;
    return TRUE;
}

// Each non-zero id becomes one control; the site may supply or alter it through
// TKWM_BEFORECREATECONTROL and is told of it through TKWM_AFTERCREATECONTROL; the answer is always
// TRUE.
BOOL CTKCommandBar::SetButtons(const UINT* ids, int count)
{
    m_pControls->RemoveAll();
    BOOL group = FALSE;
    CWnd* site = GetSite();
    for (int i = 0; i < count; ++i) {
        // E.g. ids {1, 0, 2} make control 2 begin a group; a leading zero makes the first control
        // begin one.
        if (ids[i] == 0) {
            group = TRUE;
            continue;
        }
        TKCONTROLCREATE create;
        create.nId = static_cast<int>(ids[i]);
        create.bToolBar = TRUE;
        create.nIndex = i;
        create.pCommandBar = this;
        create.controlType = tkctButton;
        CTKControl* control = nullptr;
        // Only a non-zero answer that also carries a control counts; the id used is the one the
        // site may have changed.
        if (site && site->m_hWnd && site->SendMessage(TKWM_BEFORECREATECONTROL, 0, reinterpret_cast<LPARAM>(&create)) &&
            create.pControl) {
            control = m_pControls->AddWithId(create.pControl, create.nId);
        } else {
            control = m_pControls->Add(create.controlType, create.nId);
            if (!control) continue;
            control->SetStyle(create.buttonStyle);
            // A popup control made here takes the command id as its icon id when its own differs.
            if (control->m_nType == tkctPopup && control->GetIconId() != create.nId) control->SetIconId(create.nId);
        }
        if (!control) continue;
        if (group) control->SetBeginGroup(TRUE);
        // The pending break is cleared only once a control exists, so a control that fails to be
        // made passes the break to the next one.
        group = FALSE;
        create.pControl = control;
        if (site && site->m_hWnd) site->SendMessage(TKWM_AFTERCREATECONTROL, 0, reinterpret_cast<LPARAM>(&create));
    }
    return TRUE;
}
