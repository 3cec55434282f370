/*
 * Builds, labels, places and runs keyboard tips: small popup windows showing the letters that
 * reach a bar's controls or other bars. ShowKeyboardTips has the bar create tip objects into the
 * manager's array, drops those with neither text nor caption, gives each a distinct letter
 * sequence, then creates a sized window for each visible tip and shows them all in a second pass.
 * Typed characters go to OnKeyboardTipChar, which narrows the tips by the letters typed so far and
 * calls OnKeyboardTip on a complete match. HideKeyboardTips destroys every tip and releases the
 * reference ShowKeyboardTips took on the bar.
 */
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/themes/PaintManager.h"
#include "toolkit/tooltips/ToolTipContext.h"

#include <algorithm>

namespace {

CTKCommandBarKeyboardTip::BeepFunction& BeepSeam()
{
    // Null unless SetBeepFunction installed one; Beep then falls back to MessageBeep.
    static CTKCommandBarKeyboardTip::BeepFunction beep = nullptr;
    return beep;
}

void DestroyTip(CTKCommandBarKeyboardTip* tip)
{
    // Tips never shown, or whose CreateEx failed, have no window; only the object is deleted.
    if (tip->m_hWnd) tip->DestroyWindow();
    delete tip;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTKCommandBarKeyboardTip, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTKCommandBarKeyboardTip::CTKCommandBarKeyboardTip(CTKCommandBarManager* manager, CCmdTarget* owner,
                                                   LPCWSTR caption, int x, int y, UINT alignment, BOOL enabled)
    : m_strCaption(caption ? caption : L""), m_pOwner(owner), m_pt(x, y), m_bEnabled(enabled), m_bVisible(TRUE),
      m_pManager(manager), m_nAlign(alignment), m_bExplicit(FALSE)
{
}

void CTKCommandBarKeyboardTip::SetBeepFunction(BeepFunction beep)
{
    BeepSeam() = beep;
}

void CTKCommandBarKeyboardTip::Beep()
{
    (BeepSeam() ? BeepSeam() : &::MessageBeep)(0);
}

void CTKCommandBarKeyboardTip::OnPaint()
{
    CPaintDC dc(this);
    // Without a command bar manager the global paint manager draws the tip.
    CTKPaintManager* paintManager = m_pManager ? m_pManager->GetPaintManager() : CTKPaintManager::GetGlobalInstance();
    paintManager->DrawKeyboardTip(&dc, this, FALSE);
}

CString DeriveKeyboardTipText(const CString& caption, const CString& prefix)
{
    CString upper = caption;
    upper.MakeUpper();
    // A prefix wins outright; otherwise the letter after the first single '&', else the caption's
    // first character, all upper-cased. Examples: "Save &As" gives "A", "Fill && Line" gives "F",
    // an empty caption an empty text.
    if (!prefix.IsEmpty()) {
        CString text = prefix;
        text.MakeUpper();
        return text;
    }
    const int length = upper.GetLength();
    // The bound i + 1 < length keeps a trailing '&' from reading past the end.
    for (int i = 0; i + 1 < length; ++i) {
        if (upper[i] != L'&') continue;
        if (upper[i + 1] != L'&') return CString(upper[i + 1]);
        ++i;  // "&&" is a plain ampersand
    }
    return length ? CString(upper[0]) : CString();
}

void AssignKeyboardTipLetters(std::vector<TKKeyboardTipLetters>& tips)
{
    for (TKKeyboardTipLetters& tip : tips)
        if (tip.text.IsEmpty()) tip.text = DeriveKeyboardTipText(tip.caption, tip.prefix);

    // Each tip with text starts a group of the later tips sharing its first letter; a group of one
    // keeps its single letter.
    for (size_t d = 0; d < tips.size(); ++d) {
        if (tips[d].text.IsEmpty()) continue;
        const wchar_t first = tips[d].text[0];
        std::vector<size_t> group{d};
        // '&' and space are never chosen, and second letters already held by later group members
        // are reserved.
        CString used = L"& ";
        for (size_t j = d + 1; j < tips.size(); ++j) {
            if (tips[j].text.IsEmpty() || tips[j].text[0] != first) continue;
            group.push_back(j);
            if (tips[j].text.GetLength() == 2) used += tips[j].text[1];
        }
        if (group.size() < 2) continue;
        // Example: "Copy" and "Cut" both derive "C"; Copy has no space, skips its own C and takes
        // O, giving "CO", and Cut then takes U, giving "CU".
        int counter = 1;
        for (size_t member : group) {
            TKKeyboardTipLetters& tip = tips[member];
            // Only members still one letter long are extended, so a later group over the same
            // letter leaves them alone.
            if (tip.text.GetLength() > 1) continue;
            CString caption = tip.caption;
            caption.MakeUpper();
            const int length = caption.GetLength();
            wchar_t chosen = 0;
            // A word's first letter, then any letter not taken yet.
            for (int i = 0; i + 1 < length && !chosen; ++i)
                if (caption[i] == L' ' && used.Find(caption[i + 1]) < 0) chosen = caption[i + 1];
            int start = 0;
            // The scan for any free letter skips a leading '&' and the tip's own first letter.
            if (start < length && caption[start] == L'&') ++start;
            if (start < length && caption[start] == tip.text[0]) ++start;
            for (int i = start; i < length && !chosen; ++i)
                if (used.Find(caption[i]) < 0) chosen = caption[i];
            if (chosen) {
                tip.text += chosen;
                used += chosen;
            } else {
                // With no free letter, the first digit of a running count from 1 is appended.
                CString digits;
                digits.Format(L"%i", counter++);
                tip.text += digits[0];
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The manager's tips

void CTKCommandBarManager::CreateKeyboardTips(CTKCommandBar* bar)
{
    bar->CreateKeyboardTips();
}

void CTKCommandBarManager::ShowKeyboardTips(CTKCommandBar* bar, int level)
{
    // Tips already shown, possibly for another bar, are destroyed first.
    HideKeyboardTips();
    if (!m_options.bShowKeyboardTips || !bar || !bar->m_hWnd) return;
    if (m_pToolTipContext) m_pToolTipContext->CancelToolTips();
    // The bar is painted before the tip windows, whose class saves the bits beneath them, appear
    // over it.
    bar->UpdateWindow();

    m_nKeyboardTipLevel = level;
    m_pKeyboardTipBar = bar;
    // Released in HideKeyboardTips, which also runs when no tips were made.
    bar->InternalAddRef();
    m_nKeyboardTipsTyped = 0;
    CreateKeyboardTips(bar);
    if (m_arrKeyboardTips.empty()) {
        HideKeyboardTips();
        return;
    }

    // Letters: given texts stay; tips without a caption go.
    for (size_t i = m_arrKeyboardTips.size(); i-- > 0;) {
        CTKCommandBarKeyboardTip* tip = m_arrKeyboardTips[i];
        if (!tip->m_strTip.IsEmpty()) {
            tip->m_bExplicit = TRUE;
        } else if (tip->m_strCaption.IsEmpty()) {
            DestroyTip(tip);
            m_arrKeyboardTips.erase(m_arrKeyboardTips.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::vector<TKKeyboardTipLetters> letters;
    for (CTKCommandBarKeyboardTip* tip : m_arrKeyboardTips)
        letters.push_back({tip->m_strTip, tip->m_strCaption, tip->m_strPrefix});
    AssignKeyboardTipLetters(letters);
    // Letters are indexed like the array after the erasures, so each text goes back to its own
    // tip.
    for (size_t i = 0; i < letters.size(); ++i) m_arrKeyboardTips[i]->m_strTip = letters[i].text;

    CTKPaintManager* paintManager = GetPaintManager();
    CClientDC dc(bar);
    CTKFontDC font(&dc, &paintManager->m_fontStatus);
    LPCWSTR className = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorW(nullptr, IDC_ARROW));
    for (CTKCommandBarKeyboardTip* tip : m_arrKeyboardTips) {
        // Hidden tips keep their letters and can still be typed, but get no window.
        if (!tip->m_bVisible) continue;
        const CSize text = dc.GetTextExtent(tip->m_strTip);
        // Text size plus 6 by 2, at least 16 by 15: an 8-by-13 text gives 16 by 15, a 20-by-13
        // text 26 by 15.
        const CSize size(std::max(static_cast<int>(text.cx) + 6, 16), std::max(static_cast<int>(text.cy) + 2, 15));
        CPoint at = tip->m_pt;
        // A bar's tip stands in screen coordinates already.
        if (!dynamic_cast<CWnd*>(tip->m_pOwner)) bar->ClientToScreen(&at);
        if (tip->m_nAlign & CTKCommandBarKeyboardTip::AlignCenterHorz) at.x -= size.cx / 2;
        else if ((tip->m_nAlign & CTKCommandBarKeyboardTip::AlignRight) || IsLayoutRTL()) at.x -= size.cx;
        if (tip->m_nAlign & CTKCommandBarKeyboardTip::AlignCenterVert) at.y -= size.cy / 2;
        else if (tip->m_nAlign & CTKCommandBarKeyboardTip::AlignBottom) at.y -= size.cy;

        // Disabled tips are layered and drawn at alpha 150 of 255, only when the paint manager has
        // the layered-window function.
        const BOOL layered = paintManager->m_pfnSetLayeredWindowAttributes && !tip->m_bEnabled;
        if (!tip->CreateEx(WS_EX_TOOLWINDOW | (layered ? WS_EX_LAYERED : 0), className, L"", WS_POPUP,
                           CRect(at, size), bar, 0))
            continue;
        ::SetWindowPos(tip->m_hWnd, HWND_TOP, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        paintManager->DrawKeyboardTip(nullptr, tip, TRUE);
        if (layered) paintManager->m_pfnSetLayeredWindowAttributes(tip->m_hWnd, 0, 150, LWA_ALPHA);
    }
    // Shown only after every window exists, in one pass.
    for (CTKCommandBarKeyboardTip* tip : m_arrKeyboardTips)
        if (tip->m_hWnd)
            tip->SetWindowPos(nullptr, 0, 0, 0, 0,
                              SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                                  SWP_NOOWNERZORDER);
}

void CTKCommandBarManager::HideKeyboardTips()
{
    std::vector<CTKCommandBarKeyboardTip*> tips;
    // Swapped out first so anything reached while destroying finds no tips; the bar is released
    // last, after the manager has forgotten it.
    tips.swap(m_arrKeyboardTips);
    for (CTKCommandBarKeyboardTip* tip : tips) DestroyTip(tip);
    CTKCommandBar* bar = m_pKeyboardTipBar;
    m_pKeyboardTipBar = nullptr;
    m_nKeyboardTipLevel = 0;
    m_nKeyboardTipsTyped = 0;
    if (bar) bar->InternalRelease();
}

// ---------------------------------------------------------------------------
// The bar's tips

void CTKCommandBar::CreateKeyboardTips()
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    for (int i = 0; i < GetControlCount(); ++i) {
        CTKControl* control = GetControl(i);
        const CString caption = control->GetCaption();
        if (!control->IsVisible() || caption.IsEmpty() || (control->GetFlags() & 2) || control->m_nType == tkctGallery)
            continue;
        const CRect r = control->GetRect();
        // Placed 12 right of the control's left edge and 11 above its bottom, in the bar's client
        // coordinates, with no alignment flags.
        auto* tip = new CTKCommandBarKeyboardTip(manager, control, caption, r.left + 12, r.bottom - 11, 0,
                                                 control->GetEnabled() != 0);
        const CString given = control->GetKeyboardTip();
        if (!given.IsEmpty()) tip->m_strTip = given;
        manager->m_arrKeyboardTips.push_back(tip);
    }
    // Only a top-level bar adds tips for the manager's other visible bars, at their windows'
    // top-left corners in screen coordinates.
    if (GetParentCommandBar()) return;
    for (INT_PTR i = 0; i < manager->GetCount(); ++i) {
        CTKCommandBar* other = manager->GetBarAt(i);
        if (!other || other == this || !other->m_hWnd || !other->IsVisible()) continue;
        CRect window;
        other->GetWindowRect(&window);
        manager->m_arrKeyboardTips.push_back(
            new CTKCommandBarKeyboardTip(manager, other, other->GetTitle(), window.left, window.top, 0, TRUE));
    }
}

void CTKCommandBar::HideKeyboardTips()
{
    if (CTKCommandBarManager* manager = GetCommandBarManager()) manager->HideKeyboardTips();
}

void CTKCommandBar::OnKeyboardTipChar(UINT key)
{
    CTKCommandBarManager* manager = GetCommandBarManager();
    if (!manager) return;
    std::vector<CTKCommandBarKeyboardTip*>& tips = manager->m_arrKeyboardTips;
    // typed counts the letters already accepted; the first tip whose next letter matches the key
    // wins.
    const int typed = manager->m_nKeyboardTipsTyped;
    CTKCommandBarKeyboardTip* match = nullptr;
    for (CTKCommandBarKeyboardTip* tip : tips)
        if (tip->m_strTip.GetLength() > typed && CompareAccelKey(tip->m_strTip[typed], key)) {
            match = tip;
            break;
        }
    if (!match) {
        // A miss beeps, except for Shift or Control pressed on their own.
        if (key != VK_SHIFT && key != VK_CONTROL) CTKCommandBarKeyboardTip::Beep();
        return;
    }
    // Example: with tips "CO", "CU" and "P", typing C matches "CO" at 0, so typed becomes 1 and
    // "P" is destroyed; typing U then matches "CU" completely and runs it.
    if (match->m_strTip.GetLength() == typed + 1) {
        if (match->m_bEnabled) OnKeyboardTip(match);
        else CTKCommandBarKeyboardTip::Beep();
        return;
    }
    manager->m_nKeyboardTipsTyped = typed + 1;
    const CString start = match->m_strTip.Left(typed + 1);
    for (size_t i = tips.size(); i-- > 0;) {
        if (tips[i]->m_strTip.Left(typed + 1) == start) continue;
        DestroyTip(tips[i]);
        tips.erase(tips.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CTKCommandBar::OnKeyboardTip(CTKCommandBarKeyboardTip* tip)
{
    // Running the owner may hide the tips and so delete this one: take the
    // owner, held, first and touch no tip after.
    CCmdTarget* owner = tip->m_pOwner;
    CTKCommandBarManager* manager = GetCommandBarManager();
    // Holds this bar too, since hiding the tips releases the manager's reference to it.
    TKHoldReference holdThis(this);
    if (auto* control = dynamic_cast<CTKControl*>(owner)) {
        TKHoldReference hold(control);
        control->ActivateFromKeyboard();
        // A command that ran leaves no tips standing; an opened popup
        // brings its own.
        if (manager && manager->GetKeyboardTipBar() == this && !control->GetPopuped()) manager->HideKeyboardTips();
    } else if (auto* bar = dynamic_cast<CTKCommandBar*>(owner)) {
        TKHoldReference hold(bar);
        if (manager) {
            // The tips go before the bar is activated, so the activated bar starts without them.
            manager->HideKeyboardTips();
            manager->ActivateBar(bar, 0);
        }
    }
}
