/*
 * Builds and drives tooltips: a context object that watches an owner window's messages, and a
 * custom popup tip window for the toolkit's own styles. The owner passes each message to
 * FilterToolTipMessage. That method creates the tip on demand, owned by the owner's top-level
 * window, and hit-tests the owner. It then registers the tool under the pointer with TTM_ADDTOOLW,
 * removes the tool from the previous call, and relays the message as TTM_RELAYEVENT. The custom
 * window keeps its own tool list, runs the initial, reshow and auto-pop timing itself, and sizes
 * and paints plain text, an optional bold title and an optional image. One per-thread mouse hook
 * belongs to the visible custom tip and keeps feeding it pointer moves so it can hide.
 */
#include "toolkit/tooltips/ToolTipContext.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/tooltips/ToolTipKinds.h"

#include <cstdlib>
#include <cwchar>

namespace {

const wchar_t kToolTipClass[] = L"TKToolTip";
const wchar_t kToolTipShadowClass[] = L"TKToolTipShadow";
// The version up to which the common controls have no balloons and no
// titles (5.79).
const DWORD kComCtl579 = 0x5004F;

// Messages that may start, move or end hover tracking; FilterToolTipMessage ignores every other
// mouse or window message.
bool IsMouseMoveOrRelease(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
           message == WM_RBUTTONUP || message == WM_MBUTTONUP || message == WM_MOUSELEAVE;
}

// Client and non-client presses and double-clicks of all three buttons; any of them cancels the
// tip.
bool IsButtonPress(UINT message)
{
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
            return true;
        default: return false;
    }
}

// The high bit of GetKeyState marks a key as held, so this is true while any of the three buttons
// is down at the time of the current message.
bool AnyMouseButtonDown()
{
    return (::GetKeyState(VK_LBUTTON) & 0x8000) || (::GetKeyState(VK_RBUTTON) & 0x8000) ||
           (::GetKeyState(VK_MBUTTON) & 0x8000);
}

// The top-level window of a child: what the tip window is owned by.
HWND ParentOwner(HWND hWnd)
{
    while (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    return hWnd;
}

// The copy is malloc'd so that FreeToolText can release it with free; a null text stays null and a
// failed allocation also yields null.
LPWSTR CopyToolText(LPCWSTR text)
{
    if (!text) return nullptr;
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(malloc(bytes));
    if (copy) memcpy(copy, text, bytes);
    return copy;
}

// The callback sentinel and resource IDs made with MAKEINTRESOURCE are not heap pointers, so only
// real strings are freed; the caller's pointer is always reset to null.
void FreeToolText(LPWSTR& text)
{
    if (text && text != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(text)) free(text);
    text = nullptr;
}

// A final "..." is removed from a heap text longer than three characters.
void StripTrailingEllipsis(LPWSTR text)
{
    // Only real string pointers are touched. For example "Save..." becomes "Save", while a text
    // that is exactly "..." (n == 3) is left whole.
    if (!text || text == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(text)) return;
    size_t n = wcslen(text);
    if (n > 3 && wcscmp(text + n - 3, L"...") == 0) text[n - 3] = 0;
}

// How far the visible part of the cursor reaches below its hot spot.
int CursorHeightBelowHotSpot()
{
    // Fallback used when the cursor or its mask cannot be read.
    const int kDefault = 21;
    CURSORINFO ci = {};
    ci.cbSize = sizeof ci;
    if (!::GetCursorInfo(&ci) || !ci.hCursor) return kDefault;
    ICONINFO ii = {};
    // GetIconInfo creates copies of the mask and color bitmaps, which this function must delete;
    // it does so at the end.
    if (!::GetIconInfo(ci.hCursor, &ii)) return kDefault;
    int result = kDefault;
    BITMAP bm = {};
    if (ii.hbmMask && ::GetObjectW(ii.hbmMask, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        const int w = bm.bmWidth, h = bm.bmHeight;
        // A monochrome cursor keeps its AND and XOR masks one above the other.
        const int rows = ii.hbmColor ? h : h / 2;
        BITMAPINFO bi = {};
        // A negative height asks for a top-down DIB, so row y of the buffer is row y of the cursor
        // counted from the top.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD* bits = static_cast<DWORD*>(calloc(static_cast<size_t>(w) * h, sizeof(DWORD)));
        HDC screen = ::GetDC(nullptr);
        // GetDIBits returns the number of scan lines copied; anything short of all h rows leaves
        // the fallback result in place.
        if (bits && ::GetDIBits(screen, ii.hbmMask, 0, h, bits, &bi, DIB_RGB_COLORS) == h) {
            int last = -1;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < w; ++x) {
                    // A black (zero) AND-mask pixel is drawn opaque; the top byte is masked off
                    // because the 32-bit layout leaves it unused.
                    bool opaque = (bits[y * w + x] & 0xFFFFFF) == 0;
                    // On a monochrome cursor, a set XOR bit in the lower half also makes the pixel
                    // show on screen (inverted), even where the AND bit is white.
                    bool inverted = !ii.hbmColor && (bits[(y + rows) * w + x] & 0xFFFFFF) != 0;
                    if (opaque || inverted) last = y;
                }
            // Example: the last visible row is 19 and yHotspot is 4, giving 19 + 1 - 4 = 16 pixels
            // below the hot spot. The value is clamped to 0 when the hot spot lies below all
            // visible pixels.
            if (last >= 0) result = last + 1 - static_cast<int>(ii.yHotspot);
            if (result < 0) result = 0;
        }
        ::ReleaseDC(nullptr, screen);
        free(bits);
    }
    if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
    if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
    return result;
}

// The one mouse hook of the process and the tip window it serves.
HHOOK g_hMouseHook = nullptr;
// Set only when SetWindowsHookExW succeeds, and cleared only by RemoveHook on that same tip, so
// RemoveHook on any other tip leaves the hook in place.
CTKToolTipContextToolTip* g_pHookedToolTip = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// The context

CTKToolTipContext::CTKToolTipContext()
    : m_bShowTitleAndDescription(FALSE), m_bShowImage(FALSE), m_nImageWidth(1), m_nImageBase(0),
      m_nStyle(StyleStandard), m_nComCtlVersion(GetComCtlVersion()), m_nTitleIcon(1),
      m_nMaxTipWidth(::GetSystemMetrics(SM_CXSCREEN) / 2), m_dwStyle(TTS_NOPREFIX), m_rcMargin(0, 0, 0, 0),
      m_nDelayInitial(-1), m_nDelayReshow(-1), m_nDelayAutoPop(-1), m_pToolTip(nullptr), m_lastTool(),
      m_clrTipBack((COLORREF)-1), m_clrTipText((COLORREF)-1), m_bStripEllipsis(TRUE)
{
    // Both fonts derive from the system status-bar font, with the character set taken from the
    // resource manager. They differ only in weight: normal for text, bold for titles.
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    LOGFONTW lf = ncm.lfStatusFont;
    lf.lfCharSet = GetResourceManager()->GetFontCharset();
    lf.lfWeight = FW_NORMAL;
    m_fnt.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_fntBold.CreateFontIndirect(&lf);
}

// Destroying the context also destroys and deletes the tip window it created.
CTKToolTipContext::~CTKToolTipContext()
{
    DestroyToolTip();
}

// The tip is rebuilt lazily by the next FilterToolTipMessage. Clearing m_lastTool is required
// because the tools registered with the old window are gone, and IsSameTool must not match against
// them.
void CTKToolTipContext::DestroyToolTip()
{
    if (m_pToolTip) {
        if (m_pToolTip->m_hWnd) m_pToolTip->DestroyWindow();
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
    m_lastTool = TOOLINFOW();
}

// Changing the style discards the existing tip, since CreateToolTip picks the window class from
// m_nStyle. A balloon request is ignored when the common controls are 5.79 or older, which have no
// balloons.
void CTKToolTipContext::SetStyle(int style)
{
    if (style == m_nStyle) return;
    if (style == StyleBalloon && m_nComCtlVersion <= kComCtl579) return;
    DestroyToolTip();
    m_nStyle = style;
    // The toolkit style draws a classic frame without a shadow. Any other style clears both bits
    // so the previous choice does not linger.
    if (style == StyleToolkit) m_dwStyle |= ClassicFrame | NoDropShadow;
    else m_dwStyle &= ~(ClassicFrame | NoDropShadow);
    if (style == StyleThemed) m_dwStyle |= ThemedLook;
    else m_dwStyle &= ~ThemedLook;
}

// These take effect on the next hit test. The hit-test record uses the larger TOOLINFO size only
// when a title or an image is wanted.
void CTKToolTipContext::ShowTitleAndDescription(BOOL show, int titleIcon)
{
    m_bShowTitleAndDescription = show;
    m_nTitleIcon = titleIcon;
}

// The image shown for hit index i is imageBase + i, fetched at imageWidth from the image manager
// supplied by the owner.
void CTKToolTipContext::ShowImage(BOOL show, int imageBase, int imageWidth)
{
    m_bShowImage = show;
    m_nImageBase = imageBase;
    m_nImageWidth = imageWidth;
}

// Bits in add win over bits in remove. For example, with the style TTS_NOPREFIX,
// remove=TTS_NOPREFIX and add=TTS_NOPREFIX leave it unchanged and nothing is rebuilt. Any real
// change destroys the tip so the new style is used at creation.
void CTKToolTipContext::ModifyToolTipStyle(DWORD remove, DWORD add)
{
    DWORD next = add | (m_dwStyle & ~remove);
    if (next == m_dwStyle) return;
    m_dwStyle = next;
    DestroyToolTip();
}

int CTKToolTipContext::GetMaxTipWidth() const
{
    // -1 stands for no limit and is reported as the full screen width. The constructor default is
    // half the screen width.
    return m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_nMaxTipWidth;
}

// The values are only stored here. ConfigureToolTip sends them when a tip is created, so a change
// reaches an existing tip only after it is rebuilt.
void CTKToolTipContext::SetDelayTime(DWORD kind, int ms)
{
    switch (kind) {
        case TTDT_INITIAL: m_nDelayInitial = ms; break;
        case TTDT_RESHOW: m_nDelayReshow = ms; break;
        case TTDT_AUTOPOP: m_nDelayAutoPop = ms; break;
        default: break;
    }
}

COLORREF CTKToolTipContext::GetTipBkColor() const
{
    // (COLORREF)-1 marks an unset color, and the system info background color is used in its
    // place.
    return m_clrTipBack != (COLORREF)-1 ? m_clrTipBack : GetColorManager()->GetColor(COLOR_INFOBK);
}

COLORREF CTKToolTipContext::GetTipTextColor() const
{
    if (m_clrTipText != (COLORREF)-1) return m_clrTipText;
    // The themed look uses a fixed dark gray over its light gradient when no text color was set.
    return (m_dwStyle & ThemedLook) ? RGB(0x4C, 0x4C, 0x4C) : GetColorManager()->GetColor(COLOR_INFOTEXT);
}

void CTKToolTipContext::CancelToolTips()
{
    // Deactivation hides any shown tip. It also stops the custom tip's pending timer and hook (see
    // OnActivate).
    if (m_pToolTip && m_pToolTip->m_hWnd) m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
}

INT_PTR CTKToolTipContext::OnToolHitTest(CWnd* owner, CPoint point, TOOLINFOW* info)
{
    return owner ? owner->OnToolHitTest(point, info) : -1;
}

CWnd* CTKToolTipContext::CreateToolTip(CWnd* owner)
{
    // The toolkit and themed styles share the plain custom window; the others use subclasses that
    // override sizing and drawing. Standard, balloon and any unknown style fall through to the
    // common control.
    CTKToolTipContextToolTip* toolkit = nullptr;
    switch (m_nStyle) {
        case StyleToolkit:
        case StyleThemed: toolkit = new CTKToolTipContextToolTip(this); break;
        case StyleRichText: toolkit = new CRichEditToolTip(this); break;
        case StyleLuna: toolkit = new CLunaToolTip(this); break;
        case StyleHTML: toolkit = new CHTMLToolTip(this); break;
        case StyleMarkup: toolkit = new CMarkupToolTip(this); break;
        default: {
            auto* standard = new CStandardToolTip();
            // TTS_ALWAYSTIP lets the tip show even when the owner is inactive; activation is gated
            // separately in FilterToolTipMessage.
            DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX | m_dwStyle;
            if (m_nStyle == StyleBalloon) style |= TTS_BALLOON;
            if (!standard->Create(owner, style)) {
                delete standard;
                return nullptr;
            }
            return standard;
        }
    }
    // A window that fails to create is deleted here, so callers only ever receive a live window or
    // null.
    if (!toolkit->Create(owner)) {
        delete toolkit;
        return nullptr;
    }
    return toolkit;
}

// Called once right after creation. Unset values (-1) are skipped so the window keeps its own
// defaults, for instance 500/200/0 ms delays in the custom window.
void CTKToolTipContext::ConfigureToolTip()
{
    CWnd* tip = m_pToolTip;
    tip->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fnt.m_hObject), FALSE);
    if (m_nMaxTipWidth != -1) tip->SendMessage(TTM_SETMAXTIPWIDTH, 0, m_nMaxTipWidth);
    tip->SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&m_rcMargin));
    if (m_clrTipBack != (COLORREF)-1) tip->SendMessage(TTM_SETTIPBKCOLOR, m_clrTipBack);
    if (m_clrTipText != (COLORREF)-1) tip->SendMessage(TTM_SETTIPTEXTCOLOR, m_clrTipText);
    if (m_nDelayReshow != -1) tip->SendMessage(TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(m_nDelayReshow, 0));
    if (m_nDelayInitial != -1) tip->SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(m_nDelayInitial, 0));
    if (m_nDelayAutoPop != -1) tip->SendMessage(TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(m_nDelayAutoPop, 0));
    // The tip starts inactive; FilterToolTipMessage turns it on only once a tool is hit and the
    // owner's top parent is active or the tool asks for TKTTF_ALWAYSTIP.
    tip->SendMessage(TTM_ACTIVATE, FALSE);
}

// For callers that have no MSG: the message time and cursor position of the current moment stand
// in for those of the queued message.
void CTKToolTipContext::FilterToolTipMessageEx(CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!owner) return;
    MSG msg = {};
    msg.hwnd = owner->m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = ::GetMessageTime();
    ::GetCursorPos(&msg.pt);
    FilterToolTipMessage(owner, &msg);
}

BOOL CTKToolTipContext::IsSameTool(const TOOLINFOW& tool, INT_PTR hit) const
{
    // A zero cbSize means no tool is registered. The case of no tool before and no hit now counts
    // as the same, so nothing is sent.
    if (m_lastTool.cbSize == 0) return hit == -1;
    // Tools are identified by window and ID only; a change of rectangle is checked separately by
    // the caller.
    return hit != -1 && tool.hwnd == m_lastTool.hwnd && tool.uId == m_lastTool.uId;
}

void CTKToolTipContext::Relay(MSG* msg)
{
    // The tip window, not the owner, decides which window lies under the point, so children that
    // defer to their parent (WM_TKTOOLTIPPARENTQUERY) relay as the parent.
    MSG relayed = *msg;
    relayed.hwnd = reinterpret_cast<HWND>(
        m_pToolTip->SendMessage(TTM_WINDOWFROMPOINT, 0, reinterpret_cast<LPARAM>(&relayed.pt)));
    // For client mouse messages up to WM_MOUSEFIRST + 10, the coordinates are rebuilt in the
    // client space of the window the message is now addressed to.
    if (relayed.message >= WM_MOUSEFIRST && relayed.message <= WM_MOUSEFIRST + 10) {
        POINT pt = msg->pt;
        ::ScreenToClient(relayed.hwnd, &pt);
        relayed.lParam = MAKELPARAM(pt.x, pt.y);
    }
    m_pToolTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CTKToolTipContext::FilterToolTipMessage(CWnd* owner, MSG* msg)
{
    if (!owner || !owner->m_hWnd || !msg) return;
    UINT message = msg->message;
    // Any key or button press hides the tip and stops further processing of this message.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || IsButtonPress(message)) {
        CancelToolTips();
        return;
    }
    // While a button is held (for example during a drag), moves are not tracked, so no tip appears
    // mid-drag.
    if (!IsMouseMoveOrRelease(message) || AnyMouseButtonDown()) return;

    // The tip is switched off while visible if the owner's top-level parent is not active.
    if (m_pToolTip && m_pToolTip->m_hWnd && m_pToolTip->IsWindowVisible() && !IsTopParentActive(owner->m_hWnd)) {
        m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
        return;
    }
    HWND parentOwner = ParentOwner(owner->m_hWnd);
    // The tip must be owned by the owner's current top-level window. If it was destroyed or the
    // owner moved under another top-level window, it is rebuilt.
    if (m_pToolTip && (!m_pToolTip->m_hWnd || ::GetWindow(m_pToolTip->m_hWnd, GW_OWNER) != parentOwner))
        DestroyToolTip();
    if (!m_pToolTip) {
        m_pToolTip = CreateToolTip(CWnd::FromHandle(parentOwner));
        if (!m_pToolTip) return;
        ConfigureToolTip();
    }

    CPoint point = msg->pt;
    owner->ScreenToClient(&point);
    TOOLINFOW ti = {};
    TKTOOLINFOEX extra = {};
    // The V2 size tells the owner's hit test that lParam points at a TKTOOLINFOEX it may fill with
    // a title, description and image manager.
    ti.cbSize = (m_bShowTitleAndDescription || m_bShowImage) ? TTTOOLINFOW_V2_SIZE : TTTOOLINFOW_V1_SIZE;
    ti.lParam = reinterpret_cast<LPARAM>(&extra);
    // The hit test returns the tool's index or -1. Texts it fills come from CopyToolText, and this
    // function frees them at the end.
    INT_PTR hit = OnToolHitTest(owner, point, &ti);

    // A description identical to the title is dropped, so the tip shows the plain text with no
    // title instead of repeating it.
    if (m_bShowTitleAndDescription && extra.lpszDescription && extra.lpszTitle &&
        wcscmp(extra.lpszDescription, extra.lpszTitle) == 0)
        FreeToolText(extra.lpszDescription);
    if (!(m_dwStyle & TTS_NOPREFIX)) {
        StripMnemonicsInPlace(ti.lpszText);
        StripMnemonicsInPlace(extra.lpszTitle);
    }
    if (m_bStripEllipsis) {
        StripTrailingEllipsis(ti.lpszText);
        StripTrailingEllipsis(extra.lpszTitle);
    }

    // Four cases follow. Same tool and same rectangle, or no tool twice, only relays the message.
    // Same tool with a new rectangle is deleted and added again. A new tool is added before the
    // old one is removed. A lost hit only deactivates.
    bool same = IsSameTool(ti, hit);
    if (same && (hit == -1 || ::EqualRect(&ti.rect, &m_lastTool.rect))) {
        if (hit != -1) Relay(msg);
    } else {
        if (same) {
            // The same tool with a new rectangle is registered again.
            m_pToolTip->SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&m_lastTool));
            m_lastTool = TOOLINFOW();
        }
        UINT ownerFlags = ti.uFlags;
        if (hit == -1) {
            m_pToolTip->SendMessage(TTM_ACTIVATE, FALSE);
        } else {
            // The toolkit-only flags are stripped before the control sees the tool. The owner's
            // original flags are kept in ownerFlags for the TKTTF_ALWAYSTIP test below.
            ti.uFlags &= ~(TKTTF_NOTBUTTON | TKTTF_ALWAYSTIP);
            m_pToolTip->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            bool sendsTitle = m_nStyle != StyleRichText && m_nStyle != StyleHTML && m_nStyle != StyleMarkup;
            // The title is sent only to styles that draw one, and to the standard control only
            // when the common controls are newer than 5.79. An empty TTM_SETTITLEW clears a title
            // left from an earlier tool.
            if (sendsTitle && (m_nComCtlVersion > kComCtl579 || m_nStyle != StyleStandard)) {
                if (m_bShowTitleAndDescription && extra.lpszTitle && extra.lpszDescription) {
                    m_pToolTip->SendMessage(TTM_SETTITLEW, m_nTitleIcon, reinterpret_cast<LPARAM>(extra.lpszTitle));
                    TOOLINFOW update = ti;
                    update.lpszText = extra.lpszDescription;
                    // With a title shown, the description replaces the tool text, so the title is
                    // the heading and the description is the body.
                    m_pToolTip->SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
                } else {
                    m_pToolTip->SendMessage(TTM_SETTITLEW, 0, 0);
                }
            }
            if (m_bShowImage) {
                // For example, with m_nImageBase 200 and a hit index of 3, image 203 is requested;
                // with no image manager, a null image is sent, which clears the previous one.
                CTKImageManagerIcon* icon =
                    extra.pImageManager
                        ? extra.pImageManager->GetImage(static_cast<UINT>(m_nImageBase + hit), m_nImageWidth)
                        : nullptr;
                m_pToolTip->SendMessage(WM_TKTOOLTIPSETIMAGE, 0, reinterpret_cast<LPARAM>(icon));
            }
            // SetWindowPos with HWND_TOP and no move or size only raises the tip above its
            // siblings after activation.
            if ((ownerFlags & TKTTF_ALWAYSTIP) || IsTopParentActive(owner->m_hWnd)) {
                m_pToolTip->SendMessage(TTM_ACTIVATE, TRUE);
                ::SetWindowPos(m_pToolTip->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            }
        }
        // The message is relayed after the new tool is registered, so the tip can start its
        // initial delay for this very move.
        Relay(msg);
        // The tool registered before goes now that the new one is in.
        if (m_lastTool.cbSize != 0)
            m_pToolTip->SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&m_lastTool));
        // Only what a later TTM_DELTOOL needs is kept: the texts are freed
        // below and the extended record lives on this stack.
        m_lastTool = TOOLINFOW();
        if (hit != -1) {
            // The V1 size is enough to identify the tool for TTM_DELTOOLW. A non-zero cbSize also
            // marks that a tool is registered, for IsSameTool.
            m_lastTool.cbSize = TTTOOLINFOW_V1_SIZE;
            m_lastTool.uFlags = ti.uFlags;
            m_lastTool.hwnd = ti.hwnd;
            m_lastTool.uId = ti.uId;
            m_lastTool.rect = ti.rect;
        }
    }
    // Every text from the hit test is freed, including the description dropped above (which is
    // already null) and any text consumed by the tip window.
    FreeToolText(ti.lpszText);
    FreeToolText(extra.lpszDescription);
    FreeToolText(extra.lpszTitle);
}

void CTKToolTipContext::FillInToolInfo(TOOLINFOW* info, HWND window, const RECT& rect, INT_PTR id, LPCWSTR text)
{
    // Requires cbSize of at least V1. The text is copied to the heap, and FilterToolTipMessage
    // frees it after the tool is registered.
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return;
    info->hwnd = window;
    info->rect = rect;
    info->uId = static_cast<UINT_PTR>(id);
    info->lpszText = CopyToolText(text);
}

void CTKToolTipContext::FillInToolInfoEx(TOOLINFOW* info, HWND window, const RECT& rect, INT_PTR id, LPCWSTR text,
                                         LPCWSTR title, LPCWSTR description, CTKImageManager* imageManager)
{
    FillInToolInfo(info, window, rect, id, text);
    // The extended fields are written only when the caller used exactly the V2 size and lParam
    // points at a TKTOOLINFOEX, as FilterToolTipMessage sets up.
    if (!info || info->cbSize != TTTOOLINFOW_V2_SIZE || !info->lParam) return;
    auto* extra = reinterpret_cast<TKTOOLINFOEX*>(info->lParam);
    // Title and description are stored only as a pair of non-empty strings, since a title without
    // a body, or the reverse, is not shown.
    if (title && *title && description && *description) {
        extra->lpszDescription = CopyToolText(description);
        extra->lpszTitle = CopyToolText(title);
    }
    // The image manager is stored even when no title was given, so an image can accompany plain
    // text.
    extra->pImageManager = imageManager;
}

void CTKToolTipContext::DrawBackground(CDC* dc, CTKToolTipContextToolTip*, CRect rect)
{
    // The themed look is a vertical gradient between two theme colors. The frame image is drawn
    // with 3-pixel fixed borders and magenta as transparent, with a flat border color used when
    // the image is not available.
    if (m_dwStyle & ThemedLook) {
        CTKResourceImages* images = GetResourceImages();
        COLORREF light = images->GetImageColor(L"Window", L"TooltipLight", RGB(255, 255, 255));
        COLORREF dark = images->GetImageColor(L"Window", L"TooltipDark", RGB(0xC9, 0xD9, 0xEF));
        GetDrawHelpers()->GradientFill(dc, rect, light, dark, FALSE);
        if (CTKResourceImage* frame = images->LoadFile(L"TOOLTIPFRAME")) {
            frame->DrawImageTransparent(dc, rect, frame->GetSource(0, 1), CRect(3, 3, 3, 3), RGB(255, 0, 255));
        } else {
            COLORREF border = images->GetImageColor(L"Window", L"TooltipBorder", RGB(0x76, 0x76, 0x76));
            dc->Draw3dRect(rect, border, border);
        }
    } else {
        dc->FillSolidRect(rect, GetTipBkColor());
        // Standard look: a black frame, with a classic frame lightening the top and left edges to
        // the button-face color.
        COLORREF topLeft = (m_dwStyle & ClassicFrame) ? ::GetSysColor(COLOR_BTNFACE) : RGB(0, 0, 0);
        dc->Draw3dRect(rect, topLeft, RGB(0, 0, 0));
    }
    dc->SetTextColor(GetTipTextColor());
}

// ---------------------------------------------------------------------------
// The toolkit's tip window

BEGIN_MESSAGE_MAP(CTKToolTipContextToolTip, CWnd)
    ON_MESSAGE(TTM_ACTIVATE, &CTKToolTipContextToolTip::OnActivate)
    ON_MESSAGE(TTM_ADDTOOLW, &CTKToolTipContextToolTip::OnAddTool)
    ON_MESSAGE(TTM_DELTOOLW, &CTKToolTipContextToolTip::OnDelTool)
    ON_MESSAGE(TTM_UPDATETIPTEXTW, &CTKToolTipContextToolTip::OnUpdateTipText)
    ON_MESSAGE(TTM_SETTITLEW, &CTKToolTipContextToolTip::OnSetTitle)
    ON_MESSAGE(TTM_SETDELAYTIME, &CTKToolTipContextToolTip::OnSetDelayTime)
    ON_MESSAGE(TTM_RELAYEVENT, &CTKToolTipContextToolTip::OnRelayEventMessage)
    ON_MESSAGE(TTM_WINDOWFROMPOINT, &CTKToolTipContextToolTip::OnWindowFromPoint)
    ON_MESSAGE(TTM_GETTOOLCOUNT, &CTKToolTipContextToolTip::OnGetToolCount)
    ON_MESSAGE(WM_TKTOOLTIPSETIMAGE, &CTKToolTipContextToolTip::OnSetImage)
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTKToolTipContextToolTip::CTKToolTipContextToolTip(CTKToolTipContext* context)
    : m_bActive(FALSE), m_pContext(context), m_nTimerInitial(0), m_dwLastVisibilityChange(0), m_nDelayInitial(500),
      m_nDelayReshow(200), m_nDelayAutoPop(0), m_nTimerAutoPop(0), m_pImage(nullptr), m_bRegionSet(FALSE)
{
}

// DestroyWindow is called only when this object is MFC's permanent wrapper for the handle, so a
// temporary wrapper never destroys a window it does not own.
CTKToolTipContextToolTip::~CTKToolTipContextToolTip()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) delete m_arrTools[i];
    m_arrTools.RemoveAll();
    // The hook is released only if this tip holds it; another tip's hook is left alone.
    if (g_pHookedToolTip == this) RemoveHook();
}

BOOL CTKToolTipContextToolTip::Create(CWnd* owner)
{
    DWORD style = m_pContext->GetToolTipStyle();
    // CS_DROPSHADOW is used only from XP on and only when the style allows a shadow. A separate
    // class name is needed because class styles are fixed at registration.
    bool shadow = !(style & CTKToolTipContext::NoDropShadow) && GetOSVersionInfo()->IsWinXPOrGreater();
    LPCWSTR className = shadow ? kToolTipShadowClass : kToolTipClass;
    WNDCLASSW wc = {};
    wc.style = CS_SAVEBITS | CS_OWNDC | (shadow ? CS_DROPSHADOW : 0);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    if (!AfxRegisterClass(&wc)) return FALSE;
    // The context's style bits go straight into the window style, so later GetStyle() tests read
    // ThemedLook and TTS_NOPREFIX from there.
    return CreateEx(WS_EX_TOOLWINDOW, className, nullptr, WS_POPUP | style | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

HWND CTKToolTipContextToolTip::WindowFromPoint(POINT point)
{
    HWND hWnd = ::WindowFromPoint(point);
    // A child answering 1 to WM_TKTOOLTIPPARENTQUERY is treated as its parent, so a tool on the
    // parent stays hit while the pointer is over such a child.
    if (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) &&
        ::SendMessageW(hWnd, WM_TKTOOLTIPPARENTQUERY, 0, 0) == 1)
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

// Linear search that returns the first match in the order of adding, or null.
CTKToolTipContextToolTip::TOOLITEM* CTKToolTipContextToolTip::FindTool(HWND hWnd, UINT_PTR id)
{
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        if (m_arrTools[i]->hWnd == hWnd && m_arrTools[i]->uId == id) return m_arrTools[i];
    return nullptr;
}

LRESULT CTKToolTipContextToolTip::OnActivate(WPARAM wParam, LPARAM)
{
    // Activating only sets the flag; the tip then waits for relayed moves. Deactivating drops the
    // pending tool, hides the current one and releases the hook.
    m_bActive = wParam != 0;
    if (!m_bActive) {
        if (m_nTimerInitial) KillTimer(TimerInitial);
        m_nTimerInitial = 0;
        m_toolPending.Clear();
        if (!m_toolCurrent.IsNone()) Hide();
        RemoveHook();
    }
    return 0;
}

namespace {

// The three text forms: the callback sentinel is resolved later by FetchText, a resource ID is
// loaded now from info->hinst, and a string is copied. A null text leaves the tool empty, so it is
// never shown.
void SetToolText(CTKToolTipContextToolTip::TOOLITEM& tool, const TOOLINFOW* info)
{
    tool.bTextCallback = FALSE;
    tool.strText.Empty();
    if (info->lpszText == LPSTR_TEXTCALLBACKW) {
        tool.bTextCallback = TRUE;
    } else if (info->lpszText && IS_INTRESOURCE(info->lpszText)) {
        CTKResourceManager::LoadStringFromResource(
            info->hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info->lpszText)), &tool.strText);
    } else if (info->lpszText) {
        tool.strText = info->lpszText;
    }
}

}  // namespace

// Duplicates are not checked: a second add for the same window and ID appends another entry, and
// FindTool and OnDelTool act on the first one.
LRESULT CTKToolTipContextToolTip::OnAddTool(WPARAM, LPARAM lParam)
{
    auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return FALSE;
    auto* tool = new TOOLITEM;
    SetToolText(*tool, info);
    tool->uFlags = info->uFlags;
    tool->rect = info->rect;
    tool->hInst = info->hinst;
    tool->hWnd = info->hwnd;
    tool->uId = info->uId;
    // The exclusion rectangle is read only from a V2 record with extended data; otherwise it stays
    // empty and the tip follows the cursor.
    if (info->cbSize >= TTTOOLINFOW_V2_SIZE && info->lParam)
        tool->rcExclude = reinterpret_cast<const TKTOOLINFOEX*>(info->lParam)->rcExclude;
    m_arrTools.Add(tool);
    return TRUE;
}

LRESULT CTKToolTipContextToolTip::OnDelTool(WPARAM, LPARAM lParam)
{
    auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return 0;
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
        TOOLITEM* tool = m_arrTools[i];
        if (tool->hWnd != info->hwnd || tool->uId != info->uId) continue;
        // Every reference to the removed tool is cleared first: the shown tip is hidden, the
        // pressed mark is dropped, and a pending initial timer is cancelled.
        if (tool->IsSameTool(m_toolCurrent)) Hide();
        if (tool->IsSameTool(m_toolPressed)) m_toolPressed.Clear();
        if (tool->IsSameTool(m_toolPending)) {
            if (m_nTimerInitial) KillTimer(TimerInitial);
            m_nTimerInitial = 0;
            m_toolPending.Clear();
        }
        m_arrTools.RemoveAt(i);
        delete tool;
        break;
    }
    return 0;
}

LRESULT CTKToolTipContextToolTip::OnUpdateTipText(WPARAM, LPARAM lParam)
{
    auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    if (!info || info->cbSize < TTTOOLINFOW_V1_SIZE) return 0;
    if (TOOLITEM* tool = FindTool(info->hwnd, info->uId)) {
        SetToolText(*tool, info);
        // The shown copy is updated too, since m_toolCurrent is a copy that OnPaint draws from.
        if (tool->IsSameTool(m_toolCurrent)) {
            m_toolCurrent.strText = tool->strText;
            m_toolCurrent.bTextCallback = tool->bTextCallback;
        }
    }
    return 0;
}

LRESULT CTKToolTipContextToolTip::OnSetTitle(WPARAM, LPARAM lParam)
{
    // A null pointer clears the title; the icon in wParam is not used by this window.
    m_strTitle = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    return TRUE;
}

LRESULT CTKToolTipContextToolTip::OnSetDelayTime(WPARAM wParam, LPARAM lParam)
{
    // Only the low word is taken, so a delay can range from 0 to 65535 ms.
    int ms = static_cast<int>(LOWORD(lParam));
    switch (wParam) {
        case TTDT_RESHOW: m_nDelayReshow = ms; break;
        case TTDT_AUTOPOP: m_nDelayAutoPop = ms; break;
        case TTDT_INITIAL: m_nDelayInitial = ms; break;
        default: break;
    }
    return 0;
}

LRESULT CTKToolTipContextToolTip::OnWindowFromPoint(WPARAM, LPARAM lParam)
{
    if (!lParam) return 0;
    return reinterpret_cast<LRESULT>(WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)));
}

LRESULT CTKToolTipContextToolTip::OnSetImage(WPARAM, LPARAM lParam)
{
    m_pImage = reinterpret_cast<CTKImageManagerIcon*>(lParam);
    return 0;
}

LRESULT CTKToolTipContextToolTip::OnGetToolCount(WPARAM, LPARAM)
{
    return m_arrTools.GetSize();
}

int CTKToolTipContextToolTip::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicking the tip never activates it, so the owner keeps focus.
    return MA_NOACTIVATE;
}

// Hiding here keeps the tip from covering what the pointer moves onto.
void CTKToolTipContextToolTip::OnMouseMove(UINT, CPoint)
{
    // The pointer went onto the tip itself.
    Hide();
}

LRESULT CTKToolTipContextToolTip::OnRelayEventMessage(WPARAM, LPARAM lParam)
{
    if (lParam) OnRelayEvent(reinterpret_cast<const MSG*>(lParam));
    return 0;
}

CTKToolTipContextToolTip::TOOLITEM CTKToolTipContextToolTip::ToolFromPoint(POINT point, BOOL ignoreButtons) const
{
    // While a button is held, no tool is reported unless the caller asks to ignore buttons.
    if (!ignoreButtons && AnyMouseButtonDown()) return TOOLITEM();
    HWND under = nullptr;
    bool underKnown = false;
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
        const TOOLITEM* tool = m_arrTools[i];
        // A TTF_IDISHWND tool covers the whole window whose handle is its ID; both windows must
        // still exist.
        if (tool->uFlags & TTF_IDISHWND) {
            HWND toolWnd = reinterpret_cast<HWND>(tool->uId);
            if (!::IsWindow(toolWnd) || !::IsWindow(tool->hWnd)) continue;
            RECT r;
            ::GetWindowRect(toolWnd, &r);
            if (::PtInRect(&r, point)) return *tool;
        } else {
            if (!::IsWindow(tool->hWnd)) continue;
            // Client rectangles are mapped to the screen corner by corner.
            CRect r = tool->rect;
            ::ClientToScreen(tool->hWnd, reinterpret_cast<LPPOINT>(&r.left));
            ::ClientToScreen(tool->hWnd, reinterpret_cast<LPPOINT>(&r.right));
            if (!r.PtInRect(point)) continue;
            // The window under the point is looked up at most once per call, and only when a
            // rectangle matches. A rectangle tool counts only where its own window is the one on
            // top, so overlapping windows do not trigger it.
            if (!underKnown) {
                under = WindowFromPoint(point);
                underKnown = true;
            }
            if (under == tool->hWnd) return *tool;
        }
    }
    return TOOLITEM();
}

void CTKToolTipContextToolTip::OnRelayEvent(const MSG* msg)
{
    if (!m_bActive) return;
    UINT message = msg->message;
    // WM_MOUSEFIRST + 10 covers client messages up to the wheel. The non-client range runs from
    // WM_NCMOUSEMOVE to WM_NCMBUTTONDBLCLK.
    bool client = message >= WM_MOUSEFIRST && message <= WM_MOUSEFIRST + 10;
    bool nonClient = message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK;
    if (!client && !nonClient) return;

    TOOLITEM found = ToolFromPoint(msg->pt, FALSE);
    // A left press remembers the tool pressed, even while the button is down, and hides the tip.
    if (message == WM_LBUTTONDOWN) {
        // The pressed tool gets no tip until another one is shown or it
        // goes away.
        m_toolPressed = ToolFromPoint(msg->pt, TRUE);
        found.Clear();
    } else if (!found.IsNone() && found.IsSameTool(m_toolPressed)) {
        found.Clear();
    }
    // A pending timer is cancelled as soon as the pointer is over nothing or over a different
    // tool.
    if (m_nTimerInitial && (found.IsNone() || !found.IsSameTool(m_toolPending))) {
        KillTimer(TimerInitial);
        m_nTimerInitial = 0;
        m_toolPending.Clear();
    }
    if (found.IsNone()) {
        Hide();
        return;
    }
    if (found.IsSameTool(m_toolCurrent)) return;
    // Shown or hidden within the reshow delay switches at once. Example with defaults 500/200: a
    // tip hidden 120 ms ago makes the next tool appear immediately, while after 300 ms it waits
    // 500 ms. Unsigned subtraction keeps this right when the tick count wraps.
    if (::GetTickCount() - m_dwLastVisibilityChange >= static_cast<DWORD>(m_nDelayReshow)) {
        // A pending timer for the same tool is not restarted, so small moves over one tool do not
        // push the tip back.
        if (!found.IsSameTool(m_toolPending) || m_toolPending.IsNone()) {
            m_toolPending = found;
            m_nTimerInitial = SetTimer(TimerInitial, static_cast<UINT>(m_nDelayInitial), nullptr);
        }
    } else {
        SetCurrentTool(found);
    }
}

void CTKToolTipContextToolTip::OnTimer(UINT_PTR id)
{
    if (id == TimerInitial) {
        // The pending tool is copied before it is cleared, and the cursor is hit-tested again. The
        // tip shows only if the pointer is still over that tool and it was not pressed in the
        // meantime.
        TOOLITEM pending = m_toolPending;
        KillTimer(TimerInitial);
        m_nTimerInitial = 0;
        m_toolPending.Clear();
        POINT cursor;
        ::GetCursorPos(&cursor);
        TOOLITEM under = ToolFromPoint(cursor, FALSE);
        if (m_bActive && !pending.IsNone() && under.IsSameTool(pending) && !under.IsSameTool(m_toolPressed))
            SetCurrentTool(under);
    } else if (id == TimerAutoPop) {
        KillTimer(TimerAutoPop);
        m_nTimerAutoPop = 0;
        // Auto-pop turns the whole tip off. It stays inactive until the context sends TTM_ACTIVATE
        // TRUE again, which FilterToolTipMessage does when it registers a different tool or
        // rectangle.
        OnActivate(FALSE, 0);
    } else {
        // Other timer IDs go to default processing.
        Default();
    }
}

void CTKToolTipContextToolTip::FetchText(TOOLITEM& tool)
{
    // Only callback tools ask their owner, by TTN_GETDISPINFOW sent to the tool window with the ID
    // as wParam.
    if (!tool.bTextCallback) return;
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = tool.uId;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = tool.uFlags;
    info.lpszText = info.szText;
    ::SendMessageW(tool.hWnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&info));
    CString text;
    // A value above 0xFFFF is a string pointer and lower non-zero values are resource IDs. The ID
    // is loaded from the given instance or the application's resources, then from the toolkit's
    // own strings if that comes back empty.
    if (reinterpret_cast<UINT_PTR>(info.lpszText) > 0xFFFF) {
        text = info.lpszText;
    } else if (info.lpszText) {
        CTKResourceManager::LoadStringFromResource(
            info.hinst ? info.hinst : AfxGetResourceHandle(),
            static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)), &text);
        if (text.IsEmpty()) GetResourceManager()->LoadString(&text, static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)));
    }
    if (!(GetStyle() & TTS_NOPREFIX)) StripMnemonics(text);
    tool.strText = text;
    // The text is cached in both the caller's copy and the stored tool, so the owner is asked
    // once; a later add or OnUpdateTipText brings the callback back.
    tool.bTextCallback = FALSE;
    if (TOOLITEM* stored = FindTool(tool.hWnd, tool.uId)) {
        stored->strText = text;
        stored->bTextCallback = FALSE;
    }
}

void CTKToolTipContextToolTip::Hide()
{
    SetCurrentTool(TOOLITEM());
}

void CTKToolTipContextToolTip::SetCurrentTool(const TOOLITEM& toolIn)
{
    // Re-selecting the shown tool (including none for none) does nothing, so the tip is not moved
    // or repainted, and the reshow timestamp is not reset.
    if (toolIn.IsSameTool(m_toolCurrent)) return;
    TOOLITEM tool = toolIn;
    CSize size(0, 0);
    if (!tool.IsNone()) {
        FetchText(tool);
        size = CalcSize(tool);
        // A tool whose text is empty measures 0x0 and is treated as no tool, so the tip hides
        // instead of showing an empty box.
        if (size.cx == 0 && size.cy == 0) tool.Clear();
    }
    if (IsWindowVisible()) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_bRegionSet) {
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        m_bRegionSet = FALSE;
    }
    m_toolCurrent = tool;
    if (!tool.IsNone()) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        CRect rect;
        if (tool.rcExclude.IsRectEmpty()) {
            // The tip goes below the hot spot by the visible cursor height, so the cursor does not
            // cover it. For a right-to-left tool window it extends left from the cursor.
            rect = CRect(CPoint(cursor.x, cursor.y + CursorHeightBelowHotSpot()), size);
            if (::GetWindowLongPtrW(tool.hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) rect.OffsetRect(-size.cx, 0);
        } else {
            // With an exclusion rectangle, the tip's top-left is the tool's left edge at the
            // exclusion's bottom, in screen coordinates.
            POINT corner = {tool.rect.left, tool.rcExclude.bottom};
            ::ClientToScreen(tool.hWnd, &corner);
            rect = CRect(corner, size);
        }
        CRect work = GetMultiMonitorApi()->GetWorkAreaFromPoint(cursor);
        // The tip is kept 4 px inside the work area. Example: cursor y 1000, cursor height 20, tip
        // height 60 and work bottom 1040 give a bottom of 1080 > 1036, so the tip moves up until
        // its bottom is 997, above the cursor.
        if (rect.right > work.right - 4) rect.OffsetRect(work.right - 4 - rect.right, 0);
        if (rect.left < work.left) rect.OffsetRect(work.left - rect.left, 0);
        if (rect.bottom > work.bottom - 4) rect.OffsetRect(0, cursor.y - 3 - rect.bottom);

        ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
        NMHDR hdr = {m_hWnd, tool.uId, static_cast<UINT>(TTN_SHOW)};
        ::SendMessageW(tool.hWnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&hdr));
        if (GetStyle() & CTKToolTipContext::ThemedLook) {
            // The themed look clips the four corner pixels so the frame appears rounded.
            HRGN region = ::CreateRectRgn(0, 0, rect.Width(), rect.Height());
            const int corners[4][2] = {{0, 0}, {rect.Width() - 1, 0}, {0, rect.Height() - 1},
                                       {rect.Width() - 1, rect.Height() - 1}};
            for (const auto& c : corners) {
                HRGN pixel = ::CreateRectRgn(c[0], c[1], c[0] + 1, c[1] + 1);
                ::CombineRgn(region, region, pixel, RGN_DIFF);
                ::DeleteObject(pixel);
            }
            ::SetWindowRgn(m_hWnd, region, FALSE);
            m_bRegionSet = TRUE;
        }
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        Invalidate(FALSE);
        // The hook keeps the tip told about pointer moves over other windows, which the owner does
        // not relay.
        InstallHook();
        m_toolPressed.Clear();
        // Auto-pop runs only for positive delays; 0 (the default) keeps the tip up until the
        // pointer leaves.
        if (m_nDelayAutoPop > 0) m_nTimerAutoPop = SetTimer(TimerAutoPop, static_cast<UINT>(m_nDelayAutoPop), nullptr);
    } else {
        RemoveHook();
        if (m_nTimerInitial) KillTimer(TimerInitial);
        m_nTimerInitial = 0;
        m_toolPending.Clear();
        if (m_nTimerAutoPop) KillTimer(TimerAutoPop);
        m_nTimerAutoPop = 0;
    }
    // Both showing and hiding stamp the time used by the reshow check in OnRelayEvent.
    m_dwLastVisibilityChange = ::GetTickCount();
    OnVisibilityChanged(!tool.IsNone());
}

void CTKToolTipContextToolTip::OnVisibilityChanged(BOOL) {}

CSize CTKToolTipContextToolTip::CalcSize(TOOLITEM& tool)
{
    return CalcPlainSize(tool);
}

CSize CTKToolTipContextToolTip::CalcPlainSize(TOOLITEM& tool)
{
    // No text means 0x0, which SetCurrentTool treats as nothing to show.
    if (tool.strText.IsEmpty()) return CSize(0, 0);
    CRect margin = m_pContext->GetMargin();
    // The 6 covers the 3-pixel inset on each side that DrawPlainContent deflates, on top of the
    // user margin.
    const int insetX = margin.left + margin.right + 6, insetY = margin.top + margin.bottom + 6;
    CClientDC dc(this);
    CSize title(0, 0);
    if (!m_strTitle.IsEmpty()) {
        CTKFontDC font(&dc, m_pContext->GetBoldFont());
        CRect r(0, 0, 0, 0);
        dc.DrawText(m_strTitle, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        // The title row takes its text size plus 4 in width and plus 20 in height, for spacing
        // below the title.
        title = CSize(r.Width() + 4, r.Height() + 20);
    }
    int extraWidth = 0;
    CSize image(0, 0);
    if (m_pImage) {
        image = CSize(m_pImage->GetWidth(), m_pImage->GetHeight());
        // A tall image (over 16 px) sits beside the body with a 5 px gap. A small one sits beside
        // the title when there is one (1 px gap), otherwise beside the text (3 px gap).
        if (image.cy > 16) extraWidth = image.cx + 5;
        else if (!m_strTitle.IsEmpty()) title.cx += image.cx + 1;
        else extraWidth = image.cx + 3;
    }
    int limit = m_pContext->GetMaxTipWidth() - insetX;
    // With a title, the wrap width is at least the title width, less the 25 px of indent the body
    // gets under a title; it never drops below 1.
    if (!m_strTitle.IsEmpty()) limit = (limit > title.cx ? limit : title.cx) - 25;
    CRect text(0, 0, limit > 0 ? limit : 1, 0);
    {
        CTKFontDC font(&dc, m_pContext->GetFont());
        dc.DrawText(tool.strText, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    }
    int width = text.Width() + extraWidth;
    int height = text.Height() > image.cy ? text.Height() : image.cy;
    if (!m_strTitle.IsEmpty()) {
        // Example with no margins, a 960 px limit and no image: text measuring 300x15 gives
        // 306x21. Adding a title of 120x15 makes the title 124x35, the width max(124, 325) = 325
        // and the height 50, so the result is 331x56.
        width = title.cx > width + 25 ? title.cx : width + 25;
        height += title.cy;
    }
    return CSize(width + insetX, height + insetY);
}

void CTKToolTipContextToolTip::DrawContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    DrawPlainContent(dc, tool, rect);
}

void CTKToolTipContextToolTip::DrawPlainContent(CDC* dc, TOOLITEM& tool, CRect rect)
{
    CRect margin = m_pContext->GetMargin();
    // The same 3-pixel inset per side that CalcPlainSize reserves with its 6.
    rect.DeflateRect(margin.left + 3, margin.top + 3, margin.right + 3, margin.bottom + 3);
    UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    bool rtl = (::GetWindowLongPtrW(tool.hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    if (rtl) format |= DT_RTLREADING | DT_RIGHT;
    bool hasTitle = !m_strTitle.IsEmpty();
    CRect body = rect;
    if (m_pImage && m_pImage->GetHeight() <= 16) {
        int w = m_pImage->GetWidth();
        CPoint at(rtl ? rect.right - w : rect.left, rect.top);
        m_pImage->Draw(dc, at);
        // The gaps match CalcPlainSize: 1 px before a title, 3 px before plain text.
        int shift = w + (hasTitle ? 1 : 3);
        if (rtl) body.right -= shift;
        else body.left += shift;
    }
    if (hasTitle) {
        CRect title = body;
        title.DeflateRect(2, 2);
        CTKFontDC font(dc, m_pContext->GetBoldFont());
        CRect measured(0, 0, 0, 0);
        dc->DrawText(m_strTitle, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        dc->DrawText(m_strTitle, title, format | DT_SINGLELINE);
        body = rect;
        // The body starts below the title. It is indented 10 px on the leading side and 15 px on
        // the trailing side, the 25 px that CalcPlainSize added.
        body.top += measured.Height() + 12;
        if (rtl) body.DeflateRect(15, 0, 10, 0);
        else body.DeflateRect(10, 0, 15, 0);
    }
    // A tall image is drawn at the top of the body, after the title layout, with a 5 px gap before
    // the text.
    if (m_pImage && m_pImage->GetHeight() > 16) {
        int w = m_pImage->GetWidth();
        CPoint at(rtl ? body.right - w : body.left, body.top);
        m_pImage->Draw(dc, at);
        if (rtl) body.right -= w + 5;
        else body.left += w + 5;
    }
    dc->DrawText(tool.strText, body, format | DT_WORDBREAK);
}

void CTKToolTipContextToolTip::DrawBackground(CDC* dc, TOOLITEM&, CRect rect)
{
    m_pContext->DrawBackground(dc, this, rect);
}

BOOL CTKToolTipContextToolTip::OnEraseBkgnd(CDC*)
{
    // Painting fills the whole client area itself, so skipping the erase avoids flicker.
    return TRUE;
}

void CTKToolTipContextToolTip::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The background is drawn first; DrawBackground may set a text color, which is then set again
    // from the context.
    DrawBackground(&dc, m_toolCurrent, client);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_pContext->GetTipTextColor());
    // The normal font is selected before the content, and subclasses drawing their own content
    // start from it.
    CTKFontDC font(&dc, m_pContext->GetFont());
    DrawContent(&dc, m_toolCurrent, client);
}

void CTKToolTipContextToolTip::OnDestroy()
{
    // All tool state goes with the window, so a rebuilt tip starts empty; the hook is released
    // before default processing.
    m_toolCurrent.Clear();
    m_toolPressed.Clear();
    m_toolPending.Clear();
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) delete m_arrTools[i];
    m_arrTools.RemoveAll();
    m_strTitle.Empty();
    m_pImage = nullptr;
    m_bActive = FALSE;
    RemoveHook();
    Default();
}

void CTKToolTipContextToolTip::InstallHook()
{
    // Only one hook exists per process. While another tip holds it, this call does nothing, and
    // that tip keeps receiving the moves.
    if (g_hMouseHook) return;
    // A thread hook on the calling thread only, with no module handle, which is required for a
    // thread-local hook.
    g_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, &CTKToolTipContextToolTip::MouseHookProc, nullptr,
                                       ::GetCurrentThreadId());
    if (g_hMouseHook) g_pHookedToolTip = this;
}

void CTKToolTipContextToolTip::RemoveHook()
{
    if (g_pHookedToolTip != this) return;
    if (g_hMouseHook) ::UnhookWindowsHookEx(g_hMouseHook);
    g_hMouseHook = nullptr;
    g_pHookedToolTip = nullptr;
}

LRESULT CALLBACK CTKToolTipContextToolTip::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // The handle is saved first because relaying may hide the tip and call RemoveHook, which
    // clears the global; CallNextHookEx still gets the saved handle.
    HHOOK hook = g_hMouseHook;
    CTKToolTipContextToolTip* tip = g_pHookedToolTip;
    if (code == HC_ACTION && tip && tip->m_hWnd && lParam) {
        auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        HWND under = WindowFromPoint(info->pt);
        // A move over a window other than the shown tool's is turned into a synthetic WM_MOUSEMOVE
        // in that window's client coordinates and relayed, so ToolFromPoint can find no tool and
        // hide the tip.
        if (under != tip->m_toolCurrent.hWnd) {
            MSG msg = {};
            msg.hwnd = under;
            msg.message = WM_MOUSEMOVE;
            msg.pt = info->pt;
            POINT client = info->pt;
            if (under) ::ScreenToClient(under, &client);
            msg.lParam = MAKELPARAM(client.x, client.y);
            msg.time = ::GetMessageTime();
            tip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}
