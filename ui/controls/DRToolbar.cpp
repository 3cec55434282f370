/*
 * Builds the tool strip across the top of a page. Create sizes the strip to the parent's client
 * width and makes an 11-pixel Tahoma font, so it must run before AddButton, which measures each
 * caption with that font. AddButton appends flat buttons from left to right, and the strip owns
 * and frees them. Button clicks arrive as WM_COMMAND and are sent on to the owner, or else the
 * parent. Painting fills a gradient above the bottom 5 pixels and a shadow band inside them.
 */
#include "ui/controls/DRToolbar.h"

#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"
#include "ui/Shadows.h"
#include "ui/controls/FlatButton.h"

BEGIN_MESSAGE_MAP(CDRToolbar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDRToolbar::CDRToolbar() {}

CDRToolbar::~CDRToolbar()
{
    // The strip owns every button AddButton made and frees them here, before its own window is
    // destroyed.
    for (CDRFlatButton* button : m_buttons) delete button;
    m_buttons.clear();
    if (m_hWnd) DestroyWindow();
}

BOOL CDRToolbar::Create(int x, int y, CWnd* parent)
{
    CRect client;
    if (parent) parent->GetClientRect(&client);
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                      CRect(x, y, x + client.Width(), y + Height), parent, 0))
        return FALSE;
    // The same font measures captions in AddButton and is set on each button.
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    return TRUE;
}

int CDRToolbar::GetButtonsWidth() const
{
    int width = 0;
    for (CDRFlatButton* button : m_buttons) {
        CRect r;
        button->GetClientRect(&r);
        width += r.Width();
    }
    return width;
}

CDRFlatButton* CDRToolbar::FindButton(UINT commandId) const
{
    for (CDRFlatButton* button : m_buttons)
        if (button->m_hWnd && static_cast<UINT>(button->GetDlgCtrlID()) == commandId) return button;
    return nullptr;
}

void CDRToolbar::AddButton(LPCWSTR caption, UINT commandId, UINT imageId, LPCWSTR tooltip)
{
    // Each button starts 6 pixels after the ones before it, from x 10. With buttons 80 and 100
    // wide, the next one starts at 10 + 180 + 12 = 202.
    const int x = 10 + GetButtonsWidth() + 6 * static_cast<int>(m_buttons.size());
    CSize extent(0, 0);
    if (CDC* dc = GetDC()) {
        CFont* old = dc->SelectObject(&m_font);
        // When no DC is available the extent stays 0, so the button is only 36 pixels wide.
        extent = dc->GetTextExtent(caption, static_cast<int>(wcslen(caption)));
        dc->SelectObject(old);
        ReleaseDC(dc);
    }
    CRect client;
    GetClientRect(&client);
    // Centres a 32-high button in the strip above the 5-pixel shadow. For a 45-high client, (0 +
    // 45 - 5) / 2 - 16 = 4, so the button spans 4 to 36.
    const int y = (client.top + client.bottom - 5) / 2 - 16;
    auto* button = new CDRFlatButton;
    button->m_topColor = RGB(245, 246, 248);
    button->m_bottomColor = RGB(231, 234, 239);
    // A button that cannot be created is freed and never listed, so m_buttons holds only created
    // windows.
    if (!button->Create(caption, WS_CHILD | WS_VISIBLE, CRect(x, y, x + extent.cx + 36, y + 32), this, commandId)) {
        delete button;
        return;
    }
    button->SetThemeById(6);
    button->SetShowFocus(FALSE);
    button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
    button->SetFlatStyle(TRUE);
    button->Invalidate();
    button->SetBitmap(CSize(0, 0), imageId);
    if (tooltip) button->SetTooltip(tooltip);
    m_buttons.push_back(button);
}

BOOL CDRToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only code 0 (menu, accelerator and BN_CLICKED) is passed up; other notification codes take
    // the default route.
    if (HIWORD(wParam) != 0) return CWnd::OnCommand(wParam, lParam);
    HWND target = m_hWndOwner ? m_hWndOwner : ::GetParent(m_hWnd);
    if (target) ::SendMessageW(target, WM_COMMAND, wParam, lParam);
    // Reports the command as handled even when neither an owner nor a parent exists.
    return TRUE;
}

BOOL CDRToolbar::OnEraseBkgnd(CDC*)
{
    // Nothing is erased; OnPaint fills the strip itself.
    return TRUE;
}

void CDRToolbar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The gradient stops 5 pixels above the bottom, where DrawBandShadow draws the shadow band.
    GetDrawHelpers()->GradientFill(&dc, CRect(client.left, client.top, client.right, client.bottom - 5),
                                   RGB(248, 249, 250), RGB(229, 233, 238), FALSE);
    DrawBandShadow(&dc, client.left, client.right, client.bottom - 5);
}
