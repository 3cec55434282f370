/*
 * Implements a tool bar that hosts one child window under a caption strip. CalcDialogBarLayout
 * turns the stored docked or floating client size into a bar size by adding m_rcClientMargins and
 * the measured caption height. On the same pass it creates or updates the temporary caption
 * controls (hide button and caption popup) and places them on the strip. OnNcHitTest reports which
 * edges can be dragged, ResizeToRect turns a dragged window rectangle back into a client size, and
 * OnSize then moves the child into the area GetClientBorders leaves. OnIdleUpdateCmdUI tracks
 * whether focus is inside the bar and redraws when that changes.
 */
#include "toolkit/commandbars/DialogBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/TrackingLoop.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/themes/PaintManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTKDialogBar, CTKToolBar, VERSIONABLE_SCHEMA | 38)
IMPLEMENT_DYNCREATE_NESTED(CTKDialogBar, CControlButtonHide, CTKControlButton)
IMPLEMENT_DYNCREATE_NESTED(CTKDialogBar, CControlCaptionPopup, CTKControlPopup)
IMPLEMENT_DYNCREATE_NESTED(CTKDialogBar, CCaptionPopupBar, CTKPopupBar)

BEGIN_MESSAGE_MAP(CTKDialogBar, CTKToolBar)
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Side length in pixels of the square caption controls; CalcDialogBarLayout also uses it to centre
// them vertically in the strip.
const int kCaptionControlSize = 16;

// The text after the string's newline (the tooltip part of "\nClose").
CString TooltipOf(UINT id)
{
    CString text;
    text.LoadString(id);
    const int newline = text.Find(L'\n');
    // With no newline the whole loaded string becomes the tooltip.
    return newline >= 0 ? text.Mid(newline + 1) : text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Caption controls

CTKDialogBar::CControlButtonHide::CControlButtonHide()
{
    // CalcDialogBarLayout looks the button up by this id, so an existing button is reused rather
    // than inserted again.
    m_nId = HideButtonId;
    m_dwFlags = 0x1A;
}

void CTKDialogBar::CControlButtonHide::OnExecute()
{
    // Hides the whole owning bar, not just the button; without a parent the click does nothing.
    if (m_pParent) m_pParent->SetVisible(FALSE);
}

void CTKDialogBar::CControlButtonHide::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    paintManager->DrawControlFace(dc, this);
    // A point size scaled back by the resolution: the glyph keeps its
    // pixel size on a large-font screen.
    CFont marlett;
    // CreatePointFont takes tenths of a point: at 96 dpi this asks for 80 (8 points), at 120 dpi
    // MulDiv(80, 96, 120) gives 64, which the 120-dpi device turns back into the pixel height 8
    // points have at 96 dpi.
    marlett.CreatePointFont(::MulDiv(80, 96, dc->GetDeviceCaps(LOGPIXELSX)), L"Marlett", dc);
    CTKFontDC font(dc, &marlett);
    dc->SetTextColor(paintManager->GetControlTextColor(this));
    dc->SetBkMode(TRANSPARENT);
    // DrawText takes a writable rectangle, so the control rectangle is copied rather than passed.
    CRect rect = m_rcRect;
    dc->DrawText(L"r", 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

CTKDialogBar::CControlCaptionPopup::CControlCaptionPopup() : m_bHasPopup(FALSE)
{
    // As with the hide button, the layout finds and reuses this control by its id.
    m_nId = CaptionPopupId;
    m_dwFlags = 0x1E;
}

void CTKDialogBar::CControlCaptionPopup::OnClick(BOOL keyboard, CPoint point)
{
    if (m_bHasPopup) CTKControlPopup::OnClick(keyboard, point);
}

BOOL CTKDialogBar::CControlCaptionPopup::OnSetPopup(BOOL open)
{
    // With no caption menu the request is reported as handled without opening anything.
    if (!m_bHasPopup) return TRUE;
    return CTKControlPopup::OnSetPopup(open);
}

void CTKDialogBar::CControlCaptionPopup::PlacePopupRect(CRect& rect, BOOL)
{
    // The vertical argument is ignored; the exclude rectangle is always adjusted as for a
    // horizontal bar.
    GetPaintManager()->AdjustExcludeRect(rect, this, FALSE);
}

void CTKDialogBar::CControlCaptionPopup::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, &paintManager->m_fontSmCaption);
    // Without a popup the caption is plain text in the system button text colour with no face
    // painted; with one it is drawn as a control in the paint manager's text colour.
    COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    if (m_bHasPopup) {
        paintManager->DrawControlFace(dc, this);
        text = paintManager->GetControlTextColor(this);
    }
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    const CRect r = m_rcRect;
    // The right inset reserves 15 pixels for the drop-down triangle when there is a popup,
    // otherwise only the 2-pixel margin.
    CRect textRect(r.left + 2, r.top, r.right - (m_bHasPopup ? 15 : 2), r.bottom);
    const CString caption = GetCaption();
    dc->DrawText(caption, caption.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER);
    if (m_bHasPopup) {
        const int middle = r.top + (r.bottom - r.top) / 2;
        // A downward triangle: base from right-13 to right-5 two pixels above the middle, tip at
        // right-9 two pixels below; for a rectangle from y 4 to 20 the middle is 12, so the base
        // sits at 10 and the tip at 14.
        DrawFilledTriangle(dc, CPoint(r.right - 13, middle - 2), CPoint(r.right - 5, middle - 2),
                           CPoint(r.right - 9, middle + 2), text);
    }
}

void CTKDialogBar::CCaptionPopupBar::UpdateLocation()
{
    // Drops down under the caption from its left edge (opening leftwards as
    // well would right-align it under the caption's arrow instead).
    CTKPopupBar::UpdateLocation();
    // The base placement runs first and only the point and direction are overridden, so the popup
    // opens at the caption's bottom-left corner.
    m_ptPopup = CPoint(m_rcExclude.left, m_rcExclude.bottom);
    m_popupFlags = PopupDown;
}

// ---------------------------------------------------------------------------
// Construction

CTKDialogBar::CTKDialogBar()
    : m_rcClientMargins(3, 3, 3, 3), m_bResizable(TRUE), m_szMinTrackSize(50, 50), m_bShowCaption(TRUE),
      m_bShowCaptionPopup(TRUE), m_nCaptionHeight(0), m_szDockedClient(200, 200), m_szFloatingClient(200, 200),
      m_hwndChild(nullptr), m_pCaptionPopupBar(new CCaptionPopupBar), m_bActive(FALSE)
{
    EnableAutomation();
    // Dialog bars are excluded from customisation.
    m_bCustomizable = FALSE;
    m_pCaptionPopupBar->m_dwFlags = 2;
}

CTKDialogBar::~CTKDialogBar()
{
    // The popup bar is reference-counted, so the constructor's reference is released rather than
    // deleted.
    m_pCaptionPopupBar->InternalRelease();
}

CTKCommandBar* CTKDialogBar::Clone(BOOL recursive)
{
    auto* clone = new CTKDialogBar;
    // A fresh bar with default sizes is created and Copy carries the state over; recursive is
    // passed through.
    clone->Copy(this, recursive);
    return clone;
}

// ---------------------------------------------------------------------------
// Layout

CSize CTKDialogBar::MeasureCaption()
{
    HDC hdc = ::GetDC(m_hWnd);
    CDC* dc = CDC::FromHandle(hdc);
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, paintManager->GetCommandBarFont(this));
    // Called with FALSE, the gripper call returns a size used as the strip's indent (cx) and
    // height (cy).
    const CSize strip = paintManager->DrawCommandBarGripper(dc, this, FALSE);
    // The font is taken out of the DC before ReleaseDC returns it.
    font.ReleaseFont();
    ::ReleaseDC(m_hWnd, hdc);
    return strip;
}

CRect CTKDialogBar::GetClientBorders()
{
    CRect borders = m_rcClientMargins;
    // The caption is measured again on every call, so a font change is reflected at once.
    if (m_bShowCaption) borders.top += MeasureCaption().cy;
    return borders;
}

CSize CTKDialogBar::CalcDialogBarLayout(int length, DWORD mode, CSize clientSize)
{
    const CRect& margins = m_rcClientMargins;
    // With margins of 3 on each side and the default 200x200 client this is 206x206 before any
    // caption.
    CSize size(margins.left + clientSize.cx + margins.right, margins.top + clientSize.cy + margins.bottom);
    if (!m_bShowCaption) {
        // Without a caption the stored height is zeroed, so IsPointInBar counts no area as the
        // bar, and the size is only stretched, never cut.
        m_nCaptionHeight = 0;
        if (mode & LM_STRETCH) {
            if (mode & LM_VERTDOCK) {
                size.cy = std::max<LONG>(size.cy, length);
                return size;
            }
            size.cx = std::max<LONG>(size.cx, length);
        }
        return size;
    }
    const CSize strip = MeasureCaption();
    // Includes the top margin, so it measures from the window's top edge; IsPointInBar uses it as
    // the height of the area counted as the bar.
    m_nCaptionHeight = margins.top + strip.cy;
    size.cy += strip.cy;
    if (mode & LM_STRETCH) {
        if (mode & LM_VERTDOCK) size.cy = std::max<LONG>(size.cy, length);
        else size.cx = std::max<LONG>(size.cx, length);
    }
    // The size is cut to the length along the bar's axis: with LM_HORZ at length 150 a 206-wide
    // bar becomes 150 wide; floating, the length is MinimumFloatingLength, so nothing is cut.
    if (mode & LM_HORZ) size.cx = std::min<LONG>(size.cx, length);
    else size.cy = std::min<LONG>(size.cy, length);

    // The caption controls on a 16-pixel line centred in the strip.
    const int y = margins.top + strip.cy / 2 - kCaptionControlSize / 2;
    // Controls are packed from the right: the hide button takes the last 16 pixels and the caption
    // gets what remains after the gripper indent.
    int right = size.cx - margins.right;
    CTKControl* hide = m_pControls->FindControl(HideButtonId);
    // The button is created, temporary, only when the bar can be closed.
    if (!hide && m_bCloseable) {
        hide = new CControlButtonHide;
        hide->SetTooltip(TooltipOf(HideButtonId));
        hide->SetTemporary(TRUE);
        m_pControls->InsertAt(hide);  // the list takes the reference
    }
    // When closing is turned off an existing button is hidden rather than removed, so it reappears
    // with its tooltip if closing is turned on again.
    if (hide && !m_bCloseable) {
        hide->SetHideFlags(tkhfHidden);
    } else if (hide) {
        hide->SetHideFlags(0);
        hide->SetRect(CRect(right - kCaptionControlSize, y, right, y + kCaptionControlSize));
        right -= kCaptionControlSize;
    }
    // DYNAMIC_DOWNCAST gives null if the control under this id is of another class, and a new
    // caption control is then inserted.
    auto* caption = DYNAMIC_DOWNCAST(CControlCaptionPopup, m_pControls->FindControl(CaptionPopupId));
    if (!caption) {
        caption = new CControlCaptionPopup;
        caption->SetTemporary(TRUE);
        caption->SetCommandBar(m_pCaptionPopupBar);
        m_pControls->InsertAt(caption);  // the list takes the reference
    }
    // The drop-down shows only when the caption menu is enabled and holds at least one control.
    caption->m_bHasPopup = m_bShowCaptionPopup && m_pCaptionPopupBar->GetControlCount() > 0;
    caption->SetRect(CRect(margins.left + strip.cx, y, right, y + kCaptionControlSize));
    // A caption set through SetCaption wins; an empty one falls back to the bar's title.
    caption->SetCaption(m_strCaption.IsEmpty() ? m_strTitle : m_strCaption);
    return size;
}

CSize CTKDialogBar::CalcDynamicLayout(int, DWORD mode)
{
    // Floating, the bar is never cut to a length.
    return CalcDialogBarLayout(MinimumFloatingLength, mode, m_szFloatingClient);
}

CSize CTKDialogBar::CalcDockingLayout(int length, DWORD mode, int)
{
    // Thickness is ignored, so the docked client size alone sets the bar's depth.
    return CalcDialogBarLayout(length, mode, m_szDockedClient);
}

void CTKDialogBar::PlaceChildWindow(int width, int height)
{
    // Nothing is placed until a live child window is set; a destroyed handle is skipped.
    if (!m_hwndChild || !::IsWindow(m_hwndChild)) return;
    // Example: a 206x226 bar with margins of 3 and a 20-pixel caption gives borders 3,23,3,3 and a
    // 200x200 child at (3,23).
    const CRect borders = GetClientBorders();
    ::SetWindowPos(m_hwndChild, nullptr, borders.left, borders.top, width - borders.right - borders.left,
                   height - borders.bottom - borders.top, SWP_NOACTIVATE | SWP_NOZORDER);
    ::InvalidateRect(m_hwndChild, nullptr, FALSE);
}

void CTKDialogBar::OnSize(UINT type, int cx, int cy)
{
    CTKToolBar::OnSize(type, cx, cy);
    // Runs after the base handler so the child follows every size change.
    PlaceChildWindow(cx, cy);
}

// ---------------------------------------------------------------------------
// Edges

LRESULT CTKDialogBar::OnNcHitTest(CPoint point)
{
    // A fixed-size bar uses the base hit test and reports no edge.
    if (!m_bResizable) return CTKCommandBar::OnNcHitTest(point);
    CRect rect;
    GetWindowRect(&rect);
    // The drag zones are the outer 3 pixels of the window.
    rect.DeflateRect(3, 3);
    const int x = point.x, y = point.y;
    if (m_barPosition == tkbpFloating) {
        // Floating bars size from any edge or corner: a point in both the top and left zones is
        // HTTOPLEFT.
        if (y < rect.top) return x < rect.left ? HTTOPLEFT : x >= rect.right ? HTTOPRIGHT : HTTOP;
        if (y >= rect.bottom) return x < rect.left ? HTBOTTOMLEFT : x >= rect.right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (x < rect.left) return HTLEFT;
        if (x >= rect.right) return HTRIGHT;
        return CTKCommandBar::OnNcHitTest(point);
    }
    // The bit tested is the one GetBarLayoutMode turns into LM_STRETCH.
    const BOOL stretched = (m_dwFlags & 0x40) != 0;
    const BOOL vertical = m_barPosition == tkbpLeft || m_barPosition == tkbpRight || m_barPosition == tkbpPopup;
    // Vertically, a bottom-docked bar is sized from its top edge, any other docked bar from its
    // bottom unless it is a stretched vertical bar.
    if (m_barPosition == tkbpBottom) {
        if (y <= rect.top) return HTTOP;
    } else if (y >= rect.bottom && !(stretched && vertical)) {
        return HTBOTTOM;
    }
    // Horizontally, a right-docked bar is sized from its left edge, any other from its right
    // unless it is a stretched horizontal bar.
    if (m_barPosition == tkbpRight) {
        if (x <= rect.left) return HTLEFT;
    } else if (x >= rect.right && !(stretched && !vertical)) {
        return HTRIGHT;
    }
    return CTKCommandBar::OnNcHitTest(point);
}

void CTKDialogBar::ResizeToRect(CRect rect, int hitTest)
{
    const CSize size = rect.Size();
    // Rectangles smaller than m_szMinTrackSize (50x50 by default) in either direction are ignored
    // and the bar keeps its size.
    if (size.cx < m_szMinTrackSize.cx || size.cy < m_szMinTrackSize.cy) return;
    const CRect borders = GetClientBorders();
    // Example: a 300x250 rectangle with borders 3,23,3,3 stores a 294x224 client.
    const CSize client(size.cx - borders.left - borders.right, size.cy - borders.top - borders.bottom);
    if (m_barPosition == tkbpFloating) {
        m_szFloatingClient = client;
        // The floating layout is committed with the new client before the move, so the caption
        // controls are placed for the new width.
        CalcDynamicLayout(MinimumFloatingLength, LM_HORZ | LM_COMMIT);
        MoveWindow(&rect, TRUE);
        Redraw(nullptr, FALSE);
        return;
    }
    // Docked, a side drag changes only the client width and any other drag only the height; the
    // frame relayout then sizes the window.
    if (hitTest == HTRIGHT || hitTest == HTLEFT) m_szDockedClient.cx = client.cx;
    else m_szDockedClient.cy = client.cy;
    OnRecalcLayout();
}

BOOL CTKDialogBar::IsPointInBar(CPoint screenPoint) const
{
    if (!m_hWnd) return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    // Only the caption strip, top margin included, counts as the bar.
    rect.bottom = rect.top + m_nCaptionHeight;
    // The hosted window is not the bar for the mouse manager.
    return rect.PtInRect(screenPoint) ? 1 : -2;
}

LRESULT CTKDialogBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    if (m_hWnd) {
        HWND focus = ::GetFocus();
        BOOL active = FALSE;
        if (focus) {
            HWND owner = ::GetWindow(focus, GW_OWNER);
            if (!owner) owner = ::GetParent(focus);
            // Focus counts as inside when it is the bar, a descendant, or a window whose owner (or
            // parent, if unowned) is a descendant, such as a popup opened from the hosted dialog.
            active = focus == m_hWnd || ::IsChild(m_hWnd, focus) || (owner && ::IsChild(m_hWnd, owner));
        }
        // Redraws only on a change, not on every idle pass.
        if (active != m_bActive) {
            m_bActive = active;
            Redraw(nullptr, FALSE);
        }
    }
    return CTKToolBar::OnIdleUpdateCmdUI(wParam, lParam);
}
