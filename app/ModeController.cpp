#include "app/ModeController.h"

#include "app/DRConfig.h"
#include "app/MainFrame.h"
#include "engine/model/FileTypeCatalog.h"
#include "engine/model/ResString.h"
#include "engine/model/SearchSettings.h"

#include <algorithm>

namespace {

struct ModeRow {
    const wchar_t* icon;
    UINT title;
};
const ModeRow kModes[] = {
    {L"UNDELETE.PNG", 211},
    {L"DamagedRecoverySmall.png", 212},
    {L"LostRecoverySmall.png", 210},
    {L"MediaRecoverySmall.png", 213},
    {L"AndroidRecoverySmall.png", 378},
};
const int kModeCount = static_cast<int>(sizeof kModes / sizeof kModes[0]);

// The main window, where the pages live.
CWnd* MainWindow(CWnd* page)
{
    if (CWnd* main = AfxGetMainWnd()) return main;
    return page ? page->GetParent() : nullptr;
}

// Sizes the page to the main window's client area and shows it.
void ShowAtFrameSize(CWnd* page)
{
    CRect client(0, 0, 0, 0);
    if (CWnd* main = MainWindow(page)) main->GetClientRect(&client);
    page->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOMOVE);
    page->ShowWindow(SW_SHOW);
    page->UpdateWindow();
}

void DestroyPage(CWnd* page)
{
    page->DestroyWindow();
    delete page;
}

// The keys go to the page the user sees: a focus left on a page that was
// hidden or destroyed (which leaves it on the main window) moves to the new
// top page. A focus outside the main window (a dialog, another program) is
// left where it is.
void KeepFocusOnTop(CWnd* top)
{
    if (!top || !top->m_hWnd) return;
    const HWND focus = ::GetFocus();
    const HWND root = ::GetAncestor(top->m_hWnd, GA_ROOT);
    if (!focus || (focus != root && !::IsChild(root, focus))) return;
    if ((focus == top->m_hWnd || ::IsChild(top->m_hWnd, focus)) && ::IsWindowVisible(focus)) return;
    top->SetFocus();
}

// Appends the ids the list does not hold yet.
void AppendNew(std::vector<int32_t>& list, const std::vector<int32_t>& ids)
{
    for (int32_t id : ids)
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

}  // namespace

CDRRecModeController::CDRRecModeController() : m_mode(ModeDeleted) {}

CDRRecModeController::~CDRRecModeController()
{
    CWaitCursor wait;
    while (!m_pages.empty()) {
        CWnd* page = m_pages.back();
        m_pages.pop_back();
        if (page) DestroyPage(page);
    }
    m_pages.shrink_to_fit();
}

CString& CDRRecModeController::GetModeIcon(CString& out)
{
    out = m_mode >= 0 && m_mode < kModeCount ? kModes[m_mode].icon : L"";
    return out;
}

CString& CDRRecModeController::GetModeTitle(CString& out, int mode)
{
    if (mode == ModeCurrent) mode = m_mode;
    out = mode >= 0 && mode < kModeCount ? CString(LoadResString(kModes[mode].title).c_str()) : CString();
    return out;
}

void CDRRecModeController::SetMode(int mode)
{
    m_mode = mode;
    std::vector<int32_t>& ids = GetSearchSettings().selectedTypeIds;
    ids.clear();
    switch (mode) {
        case ModeDeleted:
        case ModeDamaged:
        case ModeLostPartition:
        case ModeAndroid: FileTypeCatalog::AppendAllIds(ids); break;
        case ModeDigitalMedia:
            FileTypeCatalog::AppendImageIds(ids);
            FileTypeCatalog::AppendAudioVideoIds(ids);
            break;
        default: break;
    }
}

void CDRRecModeController::PopToFirstPage()
{
    if (m_pages.empty()) return;
    ShowAtFrameSize(m_pages.front());
    KeepFocusOnTop(m_pages.front());
    CWaitCursor wait;
    while (m_pages.size() > 1) {
        CWnd* page = m_pages.back();
        m_pages.pop_back();
        if (page) DestroyPage(page);
    }
}

CString& PhotoRecModeController::GetModeIcon(CString& out)
{
    // The product knows the modes up to digital media.
    if (GetMode() > ModeDigitalMedia) {
        out.Empty();
        return out;
    }
    return CDRRecModeController::GetModeIcon(out);
}

CString& PhotoRecModeController::GetModeTitle(CString& out, int)
{
    out.Empty();
    if (CDRConfig* config = GetConfig()) config->GetProductName(out);
    return out;
}

void PhotoRecModeController::SetMode(int mode)
{
    m_mode = mode;
    std::vector<int32_t>& ids = GetSearchSettings().selectedTypeIds;
    std::vector<int32_t> media;
    FileTypeCatalog::AppendImageIds(media);
    FileTypeCatalog::AppendAudioVideoIds(media);
    AppendNew(ids, media);
}

void PushPage(CWnd* page, CDRRecModeController* controller)
{
    if (!page || !controller) return;
    if (CWnd* top = controller->GetTopPage()) top->ShowWindow(SW_HIDE);
    CRect client(0, 0, 0, 0);
    if (CWnd* parent = page->GetParent()) parent->GetClientRect(&client);
    page->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
    controller->m_pages.push_back(page);
    KeepFocusOnTop(page);
}

void PopPage(CDRRecModeController* controller)
{
    if (!controller || controller->m_pages.empty()) return;
    CWnd* removed = controller->m_pages.back();
    controller->m_pages.pop_back();
    if (CWnd* top = controller->GetTopPage()) {
        ShowAtFrameSize(top);
        // Before the removed page goes: none of its windows is destroyed
        // holding the focus.
        KeepFocusOnTop(top);
    }
    CWaitCursor wait;
    if (removed) DestroyPage(removed);
}

void ReplaceTopPage(CWnd* page, CDRRecModeController* controller)
{
    if (CWnd* main = AfxGetMainWnd()) {
        CString title;
        if (CDRConfig* config = GetConfig()) config->GetWindowTitle(title);
        main->SetWindowText(title);
    }
    PopPage(controller);
    PushPage(page, controller);
}

CDRRecModeController* GetModeController()
{
    auto* frame = dynamic_cast<CDRMainFrame*>(AfxGetMainWnd());
    return frame ? frame->m_pModeController : nullptr;
}
