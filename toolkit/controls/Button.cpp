/*
 * Implements a button control that paints itself through an exchangeable CTKButtonTheme object,
 * with an optional icon image, markup text, tooltip, and a buddy edit whose borders it draws.
 * OnDraw prepares a buffered DC filled with the parent's WM_CTLCOLORBTN brush and passes it
 * through DrawContent to the theme's DrawButton. Drawing state comes partly from the window
 * (style, check, capture, focus) and partly from fields kept here: hot tracking, pushed state and
 * push-button style. Drop-down styles turn clicks, Space and Enter into a TKBN_DROPDOWN
 * notification to the parent. Messages that change the look let default handling run first and
 * then repaint.
 */
#include "toolkit/controls/Button.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/ButtonThemes.h"
#include "toolkit/controls/Edit.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupVisual.h"

#include <vssym32.h>

IMPLEMENT_DYNAMIC(CTKButton, CButton)

BEGIN_MESSAGE_MAP(CTKButton, CButton)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CTKButton::OnPrintClient)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(BM_SETSTATE, &CTKButton::OnSetState)
    ON_MESSAGE(BM_SETSTYLE, &CTKButton::OnDefaultThenRedraw)
    ON_MESSAGE(BM_SETCHECK, &CTKButton::OnDefaultThenRedraw)
    ON_MESSAGE(WM_CAPTURECHANGED, &CTKButton::OnDefaultThenRedraw)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_UPDATEUISTATE, &CTKButton::OnUpdateUIState)
    ON_MESSAGE(WM_SETTEXT, &CTKButton::OnSetText)
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_TKSETCONTROLTHEME, &CTKButton::OnSetControlTheme)
END_MESSAGE_MAP()

CTKButton::CTKButton()
    : m_nPushedState(Released), m_bHot(FALSE), m_pTheme(nullptr), m_nChecked(0), m_bFlatStyle(FALSE),
      m_bUseVisualStyle(TRUE), m_dwImageAlignment(BS_CENTER | BS_VCENTER), m_nBorderGap(4),
      m_nPushButtonStyle(PushNormal), m_nImageGap(3), m_nTextImageRelation(ImageBeforeText), m_pImage(nullptr),
      m_nGroupBoxStyle(0), m_bShowFocus(TRUE), m_hWndBuddy(nullptr), m_pToolTipContext(new CTKToolTipContext),
      m_pMarkupContext(nullptr), m_pMarkupElement(nullptr)
{
    // Theme 0 is the plain CTKButtonTheme that uses visual styles; no window exists yet, so
    // RefreshMetrics only refreshes the theme.
    SetThemeById(0);
}

CTKButton::~CTKButton()
{
    // Theme, image and tooltip context are released through InternalRelease and markup objects
    // through Release, and each pointer is nulled.
    if (m_pTheme) m_pTheme->InternalRelease();
    m_pTheme = nullptr;
    if (m_pMarkupElement) m_pMarkupElement->Release();
    m_pMarkupElement = nullptr;
    if (m_pMarkupContext) m_pMarkupContext->Release();
    m_pMarkupContext = nullptr;
    if (m_pImage) m_pImage->InternalRelease();
    m_pImage = nullptr;
    if (m_pToolTipContext) m_pToolTipContext->InternalRelease();
    m_pToolTipContext = nullptr;
    // The window is destroyed only while MFC's permanent map still ties it to this object; a
    // window attached to another object, or already detached, is left alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// ---------------------------------------------------------------------------
// Queries

BOOL CTKButton::IsHighlighted() const
{
    // Highlighted while the mouse is over the button, or while the button holds the mouse capture,
    // as during a press dragged outside.
    return m_bHot || (m_hWnd && ::GetCapture() == m_hWnd);
}

int CTKButton::GetChecked() const
{
    // Check boxes and radio buttons keep their check state in the window; push buttons, and any
    // button before its window exists, use m_nChecked.
    if (!IsPushButton() && m_hWnd) return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0));
    return m_nChecked;
}

BOOL CTKButton::IsPushButton() const
{
    // Without a window the button counts as a push button.
    if (!m_hWnd) return TRUE;
    UINT kind = GetButtonStyle();
    // BS_PUSHLIKE makes a check box or radio button count as a push button too.
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW || (GetStyle() & BS_PUSHLIKE);
}

DWORD CTKButton::GetTextAlignment() const
{
    DWORD style = GetStyle();
    // BS_CENTER is BS_LEFT|BS_RIGHT and BS_VCENTER is BS_TOP|BS_BOTTOM, so each mask yields none,
    // one side, or both (centred).
    DWORD horizontal = style & BS_CENTER, vertical = style & BS_VCENTER;
    if (horizontal && vertical) return horizontal | vertical;
    // With no horizontal bits set, push buttons centre and other buttons align left; a check box
    // styled only BS_TOP gives BS_LEFT|BS_TOP.
    if (!horizontal) horizontal = IsPushButton() ? BS_CENTER : BS_LEFT;
    if (!vertical) vertical = BS_VCENTER;
    return horizontal | vertical;
}

CSize CTKButton::GetImageSize() const
{
    return m_pImage ? CSize(m_pImage->GetWidth(), m_pImage->GetHeight()) : CSize(0, 0);
}

CString CTKButton::GetButtonText() const
{
    CString text;
    // Empty before the window exists.
    if (m_hWnd) GetWindowText(text);
    return text;
}

CRect CTKButton::GetButtonRect() const
{
    CRect r(0, 0, 0, 0);
    if (!m_hWnd) return r;
    GetClientRect(&r);
    // A buddy edit can shrink the rectangle through AdjustBuddyRect, but only when it is a CTKEdit
    // in MFC's permanent map.
    if (m_hWndBuddy) {
        if (CTKEdit* edit = DYNAMIC_DOWNCAST(CTKEdit, CWnd::FromHandlePermanent(m_hWndBuddy))) edit->AdjustBuddyRect(r);
    }
    return r;
}

CSize CTKButton::GetGlyphSize(BOOL checkBox)
{
    // 13 x 13 is used when visual styles are off or the theme reports no positive size.
    CSize size(13, 13);
    if (m_pTheme && m_pTheme->UseVisualStyle(this)) {
        CClientDC dc(this);
        CRect r = GetButtonRect();
        SIZE part = {};
        // The size of state 1 of the part, at its true size.
        if (SUCCEEDED(m_pTheme->GetThemeWrapper().GetThemePartSize(dc.m_hDC, checkBox ? BP_CHECKBOX : BP_RADIOBUTTON, 1,
                                                                   r, TS_TRUE, &part)) &&
            part.cx > 0 && part.cy > 0)
            size = part;
    }
    return size;
}

// ---------------------------------------------------------------------------
// Settings

BOOL CTKButton::SetThemeById(int id)
{
    CTKButtonTheme* theme;
    // Ids 1 to 6 select the matching theme; any other id, 0 included, gets the default
    // CTKButtonTheme.
    switch (id) {
        case 1: theme = new CTKButtonFlatTheme; break;
        case 2: theme = new CTKButtonUltraFlatTheme; break;
        case 3: theme = new CTKButtonOffice2000Theme; break;
        case 4: theme = new CTKButtonOfficeXPTheme; break;
        case 5: theme = new CTKButtonOffice2003Theme; break;
        case 6: theme = new CTKButtonResourceTheme; break;
        default: theme = new CTKButtonTheme; break;
    }
    // The old theme is released only after the new one exists.
    if (m_pTheme) m_pTheme->InternalRelease();
    m_pTheme = theme;
    // Visual styles only for id 0; an unknown id such as 7 gets the default theme but no visual
    // styles.
    m_bUseVisualStyle = id == 0;
    RefreshMetrics();
    // A plain new does not return null, so this is TRUE.
    return m_pTheme != nullptr;
}

void CTKButton::SetTheme(CTKButtonTheme* theme)
{
    // Takes over the caller's reference; with a null theme, DrawContent draws only the buddy
    // borders.
    if (m_pTheme) m_pTheme->InternalRelease();
    m_pTheme = theme;
    m_bUseVisualStyle = theme && theme->GetThemeId() == 0;
    if (m_pTheme) m_pTheme->RefreshMetrics(this);
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::RefreshMetrics()
{
    if (m_pTheme) m_pTheme->RefreshMetrics(this);
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetChecked(int state)
{
    // Check boxes and radio buttons go to the window through BM_SETCHECK, whose handler repaints;
    // push buttons keep the state here.
    if (!IsPushButton() && m_hWnd) {
        SendMessage(BM_SETCHECK, state);
        return;
    }
    m_nChecked = state;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetFlatStyle(BOOL flat)
{
    m_bFlatStyle = flat;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetPushButtonStyle(int style)
{
    // The setters only store a value and repaint without erasing; the stored values are read while
    // painting.
    m_nPushButtonStyle = style;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetTextImageRelation(int relation)
{
    m_nTextImageRelation = relation;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetImageAlignment(DWORD alignment)
{
    m_dwImageAlignment = alignment;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetGroupBoxStyle(int style)
{
    m_nGroupBoxStyle = style;
    if (m_hWnd) Invalidate(FALSE);
}

void CTKButton::SetBuddy(HWND edit)
{
    // The handle is stored as given; GetButtonRect and DrawContent use it only when it maps to a
    // CTKEdit.
    m_hWndBuddy = edit;
    if (m_hWnd) Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Images

BOOL CTKButton::SetIcon(CTKImageManagerIcon* icon, BOOL redraw)
{
    // Takes over icon's reference and releases the previous image; null removes the image.
    if (m_pImage) m_pImage->InternalRelease();
    m_pImage = icon;
    if (redraw && m_hWnd) Invalidate(FALSE);
    return TRUE;
}

BOOL CTKButton::SetIcon(CSize size, const IconHandle& icon, const IconHandle& hotIcon, BOOL redraw)
{
    // A 0 x 0 size means the icon's own extent.
    if (size.cx == 0 && size.cy == 0) size = icon.ComputeExtent();
    auto* image = new CTKImageManagerIcon(0, size.cx, size.cy, nullptr);
    image->SetIcon(icon);
    // Without a hot icon only the normal icon is set.
    if (!hotIcon.IsEmpty()) image->SetHotIcon(hotIcon);
    return SetIcon(image, redraw);
}

BOOL CTKButton::SetIcon(CSize size, LPCWSTR resource, LPCWSTR hotResource, BOOL redraw)
{
    HINSTANCE module = AfxGetResourceHandle();
    // Loads from the current MFC resource module; with a size of 0 x 0, LoadImage uses the
    // resource's own size.
    HICON normal = static_cast<HICON>(::LoadImageW(module, resource, IMAGE_ICON, size.cx, size.cy, 0));
    if (!normal) return FALSE;
    HICON hot = nullptr;
    if (hotResource) {
        hot = static_cast<HICON>(::LoadImageW(module, hotResource, IMAGE_ICON, size.cx, size.cy, 0));
        // If the hot icon fails, the normal icon is destroyed as well, so the call loads nothing
        // and the old image stays in place.
        if (!hot) {
            ::DestroyIcon(normal);
            return FALSE;
        }
    }
    IconHandle normalHandle, hotHandle;
    // Attached here, unlike the HICON overload below, where the handles are only wrapped.
    normalHandle.AttachIcon(normal);
    if (hot) hotHandle.AttachIcon(hot);
    return SetIcon(size, normalHandle, hotHandle, redraw);
}

BOOL CTKButton::SetIcon(CSize size, UINT resourceId, UINT hotResourceId, BOOL redraw)
{
    // The mask keeps the id within the 16 bits that MAKEINTRESOURCEW carries; a hot id of 0 means
    // no hot icon.
    return SetIcon(size, MAKEINTRESOURCEW(resourceId & 0xFFFF),
                   hotResourceId ? MAKEINTRESOURCEW(hotResourceId & 0xFFFF) : nullptr, redraw);
}

BOOL CTKButton::SetIcon(CSize size, HICON icon, HICON hotIcon, BOOL redraw)
{
    // The handles are wrapped, not taken over.
    IconHandle normalHandle(icon), hotHandle(hotIcon);
    return SetIcon(size, normalHandle, hotHandle, redraw);
}

BOOL CTKButton::SetBitmap(CSize size, UINT resourceId, BOOL redraw)
{
    BOOL alpha = FALSE;
    HBITMAP bitmap = LoadBitmapOrPngResource(MAKEINTRESOURCEW(resourceId & 0xFFFF), &alpha);
    if (!bitmap) return FALSE;
    IconHandle handle;
    // A bitmap with alpha is kept as a bitmap; any other bitmap is converted to an icon and then
    // deleted.
    if (alpha) {
        handle.AttachBitmap(bitmap);
    } else {
        HICON icon = BitmapIconConverter(bitmap).ToIcon();
        ::DeleteObject(bitmap);
        if (!icon) return FALSE;
        handle.AttachIcon(icon);
    }
    if (handle.IsEmpty()) return FALSE;
    IconHandle none;
    // Images set from a bitmap have no hot icon.
    return SetIcon(size, handle, none, redraw);
}

void CTKButton::DrawImage(CDC* dc, CRect rect)
{
    if (!m_pImage) return;
    IconHandle* handle;
    // The disabled icon comes first, then checked, pressed and hot in that order; a checked button
    // under the mouse shows the checked icon.
    if (!IsWindowEnabled()) handle = &m_pImage->GetDisabledIcon();
    else if (IsHighlighted() || GetChecked() || IsPushed())
        handle = GetChecked() ? &m_pImage->GetCheckedIcon() : IsPushed() ? &m_pImage->GetPressedIcon() : &m_pImage->GetHotIcon();
    else handle = &m_pImage->GetIcon();
    m_pImage->Draw(dc, rect.TopLeft(), *handle, rect.Size());
}

// ---------------------------------------------------------------------------
// Painting

void CTKButton::DrawContent(CDC* dc)
{
    // Buddy borders are drawn first, so the theme draws over them.
    if (m_hWndBuddy) {
        if (CTKEdit* edit = DYNAMIC_DOWNCAST(CTKEdit, CWnd::FromHandlePermanent(m_hWndBuddy)))
            edit->DrawBuddyBorders(this, dc, GetButtonRect());
    }
    if (m_pTheme) m_pTheme->DrawButton(dc, this);
}

void CTKButton::OnDraw(CDC* dc)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Group boxes paint straight onto the given DC, with no buffer and no background fill.
    if (GetButtonStyle() == BS_GROUPBOX) {
        HGDIOBJ old = font ? dc->SelectObject(font) : nullptr;
        dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        dc->SetBkMode(TRANSPARENT);
        DrawContent(dc);
        if (old) dc->SelectObject(old);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Every other style paints into a CTKBufferDC that covers the client rectangle.
    CTKBufferDC buffer(dc->m_hDC, client);
    HBRUSH brush = nullptr;
    // The parent chooses the background through WM_CTLCOLORBTN, as for standard buttons; a null
    // brush falls back to COLOR_BTNFACE.
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(
            parent->SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(buffer.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush) ::FillRect(buffer.m_hDC, client, brush);
    else buffer.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    // The button's font is selected only if it has one, and the previous font is put back
    // afterwards.
    HGDIOBJ old = font ? buffer.SelectObject(font) : nullptr;
    buffer.SetBkMode(TRANSPARENT);
    DrawContent(&buffer);
    if (old) buffer.SelectObject(old);
}

void CTKButton::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CTKButton::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    // Without PRF_CLIENT the default handling runs; otherwise the client area is drawn into the
    // given DC and 1 is returned.
    if (!(lParam & PRF_CLIENT)) return Default();
    OnDraw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 1;
}

void CTKButton::InvalidateNow()
{
    // UpdateWindow paints at once instead of waiting for WM_PAINT to come round in the queue.
    Invalidate(FALSE);
    UpdateWindow();
}

void CTKButton::UpdateMarkup()
{
    // Without a markup context the text is not parsed.
    if (!m_pMarkupContext) return;
    if (m_pMarkupElement) m_pMarkupElement->Release();
    m_pMarkupElement = nullptr;
    m_pMarkupContext->SetHostWindow(m_hWnd);
    // Parses the current window text; a parsed object that is not a UI element is released,
    // leaving no element.
    CTKMarkupObject* parsed = m_pMarkupContext->Parse(GetButtonText());
    m_pMarkupElement = MarkupCast<CTKMarkupUIElement>(parsed);
    if (!m_pMarkupElement && parsed) parsed->Release();
}

void CTKButton::SetMarkupContext(CTKMarkupContext* context)
{
    // AddRef comes before the old context is released, so passing the current context again does
    // not free it.
    if (context) context->AddRef();
    if (m_pMarkupElement) m_pMarkupElement->Release();
    m_pMarkupElement = nullptr;
    if (m_pMarkupContext) m_pMarkupContext->Release();
    m_pMarkupContext = context;
    UpdateMarkup();
    if (m_hWnd) Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Messages

BOOL CTKButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Setting and system-colour changes refresh the theme's metrics before any other handling.
    if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE) RefreshMetrics();
    if (m_pMarkupElement && m_pMarkupContext) {
        m_pMarkupContext->SetHostWindow(m_hWnd);
        LRESULT handled = 0;
        // Markup gets the first chance at every message; when it handles one, its result is
        // returned and neither the tooltips nor the button see the message.
        if (m_pMarkupContext->OnWndMsg(m_pMarkupElement, message, wParam, lParam, &handled)) {
            if (pResult) *pResult = handled;
            return TRUE;
        }
    }
    // The tooltip context sees each message the markup did not take, and the message then goes on
    // to the base class either way.
    if (m_pToolTipContext) m_pToolTipContext->FilterToolTipMessageEx(this, message, wParam, lParam);
    return CButton::OnWndMsg(message, wParam, lParam, pResult);
}

INT_PTR CTKButton::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    // Only a button with tooltip text has a tool; the 2-pixel inset keeps it off the border, so a
    // 100 x 20 button hits only within (2,2)-(98,18).
    if (m_strTooltip.IsEmpty()) return -1;
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(2, 2);
    if (!r.PtInRect(point)) return -1;
    CString caption = GetButtonText();
    CTKToolTipContext::FillInToolInfoEx(info, m_hWnd, r, 1, m_strTooltip, caption, m_strTooltip, nullptr);
    return 1;
}

void CTKButton::TrackHot(CPoint point)
{
    // Hot only inside GetButtonRect, which a buddy edit can shrink; the point (-1,-1) from
    // OnMouseLeave lies outside a client rectangle starting at 0,0.
    BOOL hot = GetButtonRect().PtInRect(point);
    if (hot == m_bHot) return;
    m_bHot = hot;
    Invalidate(FALSE);
    // Leave tracking is requested on each entry, because delivering WM_MOUSELEAVE ends it.
    if (hot) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        ::TrackMouseEvent(&track);
    }
}

void CTKButton::OnMouseMove(UINT, CPoint point)
{
    // Group boxes get no hot tracking.
    if (GetButtonStyle() == BS_GROUPBOX) {
        Default();
        return;
    }
    Default();
    TrackHot(point);
}

void CTKButton::OnMouseLeave()
{
    if (GetButtonStyle() == BS_GROUPBOX) {
        Default();
        return;
    }
    Default();
    TrackHot(CPoint(-1, -1));
}

void CTKButton::OnLButtonDown(UINT, CPoint point)
{
    if (m_nPushButtonStyle == PushSplit) {
        CRect arrow = GetButtonRect();
        // The split part is the rightmost 16 pixels plus the border gap; a 100-wide button with a
        // gap of 4 has it from x 80 on, and a click there drops down instead of pressing.
        arrow.left = arrow.right - m_nBorderGap - 16;
        if (arrow.PtInRect(point)) {
            OnDropDown();
            return;
        }
    }
    Default();
}

LRESULT CTKButton::DefaultUnseen()
{
    // The visible bit is cleared during default handling so that the default procedure does not
    // paint over this control's own look; the bit is set again afterwards.
    BOOL visible = (GetStyle() & WS_VISIBLE) != 0;
    if (visible) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() & ~WS_VISIBLE);
    LRESULT result = Default();
    if (visible) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() | WS_VISIBLE);
    return result;
}

LRESULT CTKButton::OnSetState(WPARAM wParam, LPARAM)
{
    LRESULT result = DefaultUnseen();
    // While a drop-down is being notified, state changes still reach the default procedure but are
    // ignored here.
    if (m_nPushedState == DroppingDown) return 0;
    m_nPushedState = wParam ? Pressed : Released;
    Invalidate(FALSE);
    // Pressing a push button with one of these drop-down styles drops down at once, without
    // waiting for release.
    if (m_nPushedState == Pressed && IsPushButton() &&
        (m_nPushButtonStyle == PushDropDown || m_nPushButtonStyle == PushDropRight ||
         m_nPushButtonStyle == PushDropDownNoArrow))
        OnDropDown();
    return result;
}

void CTKButton::OnDropDown()
{
    // DroppingDown lasts only while the parent handles the WM_COMMAND sent below; SendMessageW
    // returns after that, and the button is then released.
    m_nPushedState = DroppingDown;
    Invalidate(FALSE);
    NotifyParent();
    m_nPushedState = Released;
    Invalidate(FALSE);
}

void CTKButton::NotifyParent()
{
    // The control id goes in the low word and TKBN_DROPDOWN in the high word, as for WM_COMMAND
    // notifications.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), TKBN_DROPDOWN), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CTKButton::OnDefaultThenRedraw(WPARAM, LPARAM)
{
    // Default handling comes first, so the new state, style or check is in place before the
    // immediate repaint.
    LRESULT result = Default();
    InvalidateNow();
    return result;
}

void CTKButton::OnSetFocus(CWnd*)
{
    Default();
    InvalidateNow();
}

void CTKButton::OnKillFocus(CWnd*)
{
    Default();
    InvalidateNow();
}

void CTKButton::OnEnable(BOOL)
{
    // Only repaints; default handling is not called.
    InvalidateNow();
}

LRESULT CTKButton::OnUpdateUIState(WPARAM wParam, LPARAM lParam)
{
    // Calls DefWindowProc directly, not the button procedure, then repaints so the focus and
    // accelerator cues follow the new UI state.
    LRESULT result = ::DefWindowProcW(m_hWnd, WM_UPDATEUISTATE, wParam, lParam);
    Invalidate(FALSE);
    return result;
}

LRESULT CTKButton::OnSetText(WPARAM, LPARAM)
{
    // The text is set without the default procedure painting, and the markup is then rebuilt from
    // the new text.
    LRESULT result = DefaultUnseen();
    UpdateMarkup();
    Invalidate(FALSE);
    return result;
}

UINT CTKButton::OnGetDlgCode()
{
    // For WM_GETDLGCODE, lParam points to the message that caused the query, or is null.
    const MSG* msg = reinterpret_cast<const MSG*>(GetCurrentMessage()->lParam);
    UINT code = static_cast<UINT>(Default());
    if (!msg) return code;
    int style = m_nPushButtonStyle;
    // Space is wanted as a character for every style from PushDropDown to PushDropDownNoArrow;
    // Enter only for PushDropDown and PushDropRight.
    if (style >= PushDropDown && style <= PushDropDownNoArrow && msg->message == WM_CHAR && msg->wParam == VK_SPACE)
        code |= DLGC_WANTCHARS;
    if ((style == PushDropDown || style == PushDropRight) && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

void CTKButton::OnChar(UINT ch, UINT, UINT)
{
    int style = m_nPushButtonStyle;
    // The same keys that OnGetDlgCode asks for trigger the drop-down instead of a click.
    if ((ch == VK_SPACE && style >= PushDropDown && style <= PushDropDownNoArrow) ||
        (ch == VK_RETURN && (style == PushDropDown || style == PushDropRight))) {
        OnDropDown();
        return;
    }
    Default();
}

void CTKButton::OnKeyDown(UINT ch, UINT, UINT)
{
    int style = m_nPushButtonStyle;
    // Key-downs of the drop-down keys are swallowed, so the default procedure does not press the
    // button as well.
    if ((ch == VK_SPACE && style >= PushDropDown && style <= PushDropDownNoArrow) ||
        (ch == VK_RETURN && (style == PushDropDown || style == PushDropRight || style == PushDropDownNoArrow)))
        return;
    Default();
}

LRESULT CTKButton::OnSetControlTheme(WPARAM wParam, LPARAM)
{
    // wParam carries the theme id, as in SetThemeById.
    SetThemeById(static_cast<int>(wParam));
    return 0;
}
