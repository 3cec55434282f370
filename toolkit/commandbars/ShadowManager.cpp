/*
 * Creates, places, clips, moves and destroys the drop-shadow windows of popup bars, and fills
 * their pixels. SetShadow and SetShadowForRect go through CreateShadow, which makes a popup tool
 * window beside the owner's rectangle, joins it to neighbouring strips, cuts away what covers it,
 * shows it and hooks the owner. From then on the owner's WM_SHOWWINDOW and WM_DESTROY reach the
 * shadow through the hook manager. Each shadow adds a reference to its manager and stays in
 * m_lstShadow until DestroyShadow unhooks, unlists and deletes it. In alpha mode each resize of a
 * shadow window refills its layered pixels.
 */
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/ColorManager.h"

#include <algorithm>
#include <vector>

CTKShadowManager::CTKShadowManager()
    : m_bUseSaveBits(TRUE), m_pfnUpdateLayeredWindow(nullptr), m_bAlphaShadow(FALSE), m_nFlags(0),
      m_clrShadow(RGB(0, 0, 0))
{
    // UpdateLayeredWindow is looked up at run time, so the pointer stays null where USER32 does
    // not export it, and alpha shadows are then off.
    if (HMODULE user = ::GetModuleHandleW(L"USER32"))
        m_pfnUpdateLayeredWindow =
            reinterpret_cast<UpdateLayeredWindowProc>(reinterpret_cast<void*>(::GetProcAddress(user, "UpdateLayeredWindow")));
    m_bAlphaShadow = m_pfnUpdateLayeredWindow != nullptr && !GetColorManager()->IsLowResolution(nullptr);
}

// DestroyShadow takes the head out of the list on each pass, so the loop ends once every shadow is
// gone.
CTKShadowManager::~CTKShadowManager()
{
    // Each shadow holds a reference: the list is empty here.
    while (!m_lstShadow.IsEmpty()) DestroyShadow(m_lstShadow.GetHead());
}

void CTKShadowManager::SetShadow(HWND owner, const CRect& exclude, UINT_PTR groupKey)
{
    if (!::IsWindow(owner)) return;
    // Without ForceShadows, shadows appear only in alpha mode and while the system drop-shadow
    // setting is on; a failed query counts as off.
    if (!(m_nFlags & ForceShadows)) {
        BOOL dropShadow = FALSE;
        if (!m_bAlphaShadow || !::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &dropShadow, 0) || !dropShadow) return;
    }
    CRect rect;
    ::GetWindowRect(owner, &rect);
    CreateShadow(CShadowWnd::KindBottom, rect, exclude, owner, FALSE, groupKey);
    CreateShadow(CShadowWnd::KindRight, rect, exclude, owner, FALSE, groupKey);
    // GetWindowRgn copies the owner's shape into this empty region and answers COMPLEXREGION only
    // when that shape has more than one rectangle; only then is the inner corner pixel added.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(owner, region) == COMPLEXREGION)
        CreateShadow(CShadowWnd::KindCorner, rect, exclude, owner, FALSE, groupKey);
    ::DeleteObject(region);
}

void CTKShadowManager::SetShadowForRect(int left, int top, int right, int bottom, HWND owner)
{
    // Both option bits are required; these shadows are fixed, so OffsetShadows leaves them where
    // they are, and they get no exclude rectangle and group key 0.
    if ((m_nFlags & (ForceShadows | ClipByExclude)) != (ForceShadows | ClipByExclude)) return;
    CRect rect(left, top, right, bottom);
    CreateShadow(CShadowWnd::KindBottom, rect, CRect(0, 0, 0, 0), owner, TRUE, 0);
    CreateShadow(CShadowWnd::KindRight, rect, CRect(0, 0, 0, 0), owner, TRUE, 0);
}

void CTKShadowManager::CreateShadow(int kind, const CRect& rect, const CRect& exclude, HWND owner, BOOL fixed,
                                    UINT_PTR groupKey)
{
    CShadowWnd* shadow = new CShadowWnd(this);
    shadow->m_bFixed = fixed;
    shadow->m_nGroupKey = groupKey;
    shadow->m_hOwner = owner;
    if (!shadow->GetSafeHwnd()) {
        // With m_bUseSaveBits the class gets CS_SAVEBITS and CS_OWNDC; the window is layered only
        // in alpha mode and its parent is the owner's parent. A failed CreateEx deletes the
        // object, which releases its reference on the manager.
        LPCWSTR className =
            AfxRegisterWndClass(m_bUseSaveBits ? (CS_SAVEBITS | CS_OWNDC) : 0, ::LoadCursorW(nullptr, IDC_ARROW));
        DWORD exStyle = WS_EX_TOOLWINDOW | (m_bAlphaShadow ? WS_EX_LAYERED : 0);
        if (!shadow->CreateEx(exStyle, className, L"", WS_POPUP, 0, 0, 0, 0, owner ? ::GetParent(owner) : nullptr,
                              nullptr)) {
            delete shadow;
            return;
        }
    }
    ::SetWindowRgn(shadow->m_hWnd, nullptr, FALSE);
    shadow->m_bRegion = FALSE;
    shadow->m_nKind = kind;
    // a is the strip thickness. For an owner at (100,100)-(200,150) in alpha mode the bottom strip
    // covers (104,150)-(204,154), reaching past the right edge over the outer corner square, the
    // right strip covers (200,104)-(204,150), and a corner shadow is the owner's own pixel
    // (199,149)-(200,150).
    int a = m_bAlphaShadow ? 4 : 2;
    CRect place;
    if (kind == CShadowWnd::KindCorner) place.SetRect(rect.right - 1, rect.bottom - 1, rect.right, rect.bottom);
    else if (kind == CShadowWnd::KindBottom) place.SetRect(rect.left + a, rect.bottom, rect.right + a, rect.bottom + a);
    else place.SetRect(rect.right, rect.top + a, rect.right + a, rect.bottom);
    ::SetWindowPos(shadow->m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER);

    // Joining happens before the shadow enters the list, so JoinShadows never compares the new
    // strip with itself.
    JoinShadows(shadow);
    m_lstShadow.AddTail(shadow);

    if (m_nFlags & ClipByExclude) shadow->ClipRect(exclude);
    // Each other shadow of the same group key whose owner still exists cuts that owner's screen
    // rectangle out of the new shadow. A corner shadow skips its own owner, since its one pixel
    // lies inside that owner's rectangle and would be cut away entirely.
    for (POSITION pos = m_lstShadow.GetHeadPosition(); pos;) {
        CShadowWnd* other = m_lstShadow.GetNext(pos);
        if (other == shadow || other->m_nGroupKey != groupKey || !::IsWindow(other->m_hOwner)) continue;
        if (kind == CShadowWnd::KindCorner && other->m_hOwner == owner) continue;
        CRect ownerRect;
        ::GetWindowRect(other->m_hOwner, &ownerRect);
        shadow->ClipRect(ownerRect);
    }

    // A topmost owner gets a topmost shadow; SWP_SHOWWINDOW shows it without activating it.
    BOOL topMost = owner && (::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(shadow->m_hWnd, topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    if (owner) CTKHookManager::GetInstance()->SetHook(owner, shadow);
}

void CTKShadowManager::JoinShadows(CShadowWnd* shadow)
{
    CRect rect = shadow->GetScreenRect();
    // With 4-pixel strips: an earlier right strip (200,104)-(204,300) reaching above and below a
    // new bottom strip whose left is 203 moves that left to 203-9 = 194. A new right strip whose
    // top is the bottom row of an earlier bottom or corner shadow, with its right edge inside that
    // one's span, moves its top up by twice that one's height. rect keeps each change, so several
    // matches add up.
    for (POSITION pos = m_lstShadow.GetHeadPosition(); pos;) {
        CShadowWnd* other = m_lstShadow.GetNext(pos);
        CRect o = other->GetScreenRect();
        if (shadow->m_nKind == CShadowWnd::KindBottom && other->m_nKind == CShadowWnd::KindRight) {
            if (rect.left == o.right - 1 && o.top < rect.top && o.bottom > rect.bottom) {
                rect.left -= o.Width() * 2 + 1;
                shadow->MoveWindow(rect, FALSE);
            }
        } else if (shadow->m_nKind == CShadowWnd::KindRight && other->m_nKind != CShadowWnd::KindRight) {
            if (rect.top == o.bottom - 1 && rect.right > o.left && rect.right < o.right) {
                rect.top -= o.Height() * 2;
                shadow->MoveWindow(rect, FALSE);
            }
        }
    }
}

void CTKShadowManager::DestroyShadow(CShadowWnd* shadow)
{
    // The hook goes first so no owner message reaches the object after it is deleted; with
    // m_hOwner cleared OnSize skips the alpha fill. Deleting the object releases its reference on
    // the manager.
    if (shadow->m_hOwner) CTKHookManager::GetInstance()->RemoveHook(shadow->m_hOwner, shadow);
    if (shadow->GetSafeHwnd()) shadow->ShowWindow(SW_HIDE);
    shadow->m_hOwner = nullptr;
    if (POSITION pos = m_lstShadow.Find(shadow)) m_lstShadow.RemoveAt(pos);
    shadow->DestroyWindow();
    delete shadow;
}

void CTKShadowManager::RemoveShadow(HWND owner)
{
    // Matches are gathered first because DestroyShadow removes entries from m_lstShadow, which
    // would break a walk over the list itself.
    std::vector<CShadowWnd*> shadows;
    for (POSITION pos = m_lstShadow.GetHeadPosition(); pos;) {
        CShadowWnd* shadow = m_lstShadow.GetNext(pos);
        if (shadow->m_hOwner == owner) shadows.push_back(shadow);
    }
    for (CShadowWnd* shadow : shadows) DestroyShadow(shadow);
}

void CTKShadowManager::OffsetShadows(HWND owner, int dx, int dy)
{
    BOOL rtl = ::IsWindow(owner) && (::GetWindowLongW(owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    // Fixed shadows and those of other owners are skipped, and each moved shadow loses its clip
    // region. With dx 10 and dy 5 in left-to-right layout the bottom strip moves down 5 and grows
    // 10 wider, the right strip moves right 10 and grows 5 taller, and a corner pixel moves by
    // both. In right-to-left layout the bottom strip grows leftward, and the right strip and
    // corner do not move sideways.
    for (POSITION pos = m_lstShadow.GetHeadPosition(); pos;) {
        CShadowWnd* shadow = m_lstShadow.GetNext(pos);
        if (shadow->m_hOwner != owner || !shadow->GetSafeHwnd() || shadow->m_bFixed) continue;
        ::SetWindowRgn(shadow->m_hWnd, nullptr, FALSE);
        shadow->m_bRegion = FALSE;
        CRect r = shadow->GetScreenRect();
        int l = r.left, t = r.top, w = r.Width(), h = r.Height();
        switch (shadow->m_nKind) {
        case CShadowWnd::KindBottom:
            if (rtl) l -= dx;
            t += dy;
            w += dx;
            break;
        case CShadowWnd::KindRight:
            if (!rtl) l += dx;
            h += dy;
            break;
        default:
            if (!rtl) l += dx;
            t += dy;
            break;
        }
        ::SetWindowPos(shadow->m_hWnd, nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

BEGIN_MESSAGE_MAP(CTKShadowManager::CShadowWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CTKShadowManager::CShadowWnd::CShadowWnd(CTKShadowManager* manager)
    : m_nKind(KindRight), m_bRegion(FALSE), m_hOwner(nullptr), m_nGroupKey(0), m_bFixed(FALSE), m_pManager(manager)
{
    // The reference is held until the destructor releases it.
    m_pManager->InternalAddRef();
}

CTKShadowManager::CShadowWnd::~CShadowWnd()
{
    if (GetSafeHwnd()) DestroyWindow();
    m_pManager->InternalRelease();
}

CRect CTKShadowManager::CShadowWnd::GetScreenRect() const
{
    CRect rect(0, 0, 0, 0);
    if (m_hWnd) ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

void CTKShadowManager::CShadowWnd::ClipRect(const CRect& rect)
{
    CRect window = GetScreenRect();
    CRect overlap;
    // With no overlap the region is left unchanged.
    if (!overlap.IntersectRect(&window, &rect)) return;
    // Window regions are relative to the window's top-left corner, so the overlap is moved into
    // that frame.
    overlap.OffsetRect(-window.left, -window.top);
    HRGN region = ::CreateRectRgn(0, 0, window.Width(), window.Height());
    // A shadow clipped before keeps what was cut from it.
    if (m_bRegion) ::GetWindowRgn(m_hWnd, region);
    HRGN cut = ::CreateRectRgnIndirect(&overlap);
    ::CombineRgn(region, region, cut, RGN_DIFF);
    ::DeleteObject(cut);
    ::SetWindowRgn(m_hWnd, region, FALSE);  // the window owns the region now
    m_bRegion = TRUE;
}

int CTKShadowManager::CShadowWnd::OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM&, LRESULT&)
{
    // SW_SHOWNA follows the owner's visibility without activating the shadow; NotHandled lets the
    // owner process each message as usual.
    if (message == WM_SHOWWINDOW) {
        ::ShowWindow(m_hWnd, wParam ? SW_SHOWNA : SW_HIDE);
    } else if (message == WM_DESTROY && hWnd == m_hOwner) {
        // This object goes with the call: nothing of it is touched after.
        m_pManager->DestroyShadow(this);
    }
    return NotHandled;
}

void CTKShadowManager::CShadowWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, m_pManager->IsAlphaShadow() ? RGB(0, 0, 0) : GetColorManager()->GetColor(COLOR_BTNSHADOW));
}

void CTKShadowManager::CShadowWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Every resize with a positive size, including the SetWindowPos calls in CreateShadow and
    // OffsetShadows, refills the alpha pixels at the new size.
    if (cx > 0 && cy > 0 && m_pManager->IsAlphaShadow() && m_hOwner && m_pManager->m_pfnUpdateLayeredWindow)
        UpdateAlphaPixels(cx, cy);
}

void CTKShadowManager::CShadowWnd::UpdateAlphaPixels(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    // Row y starts at y*width DWORDs; each DWORD holds alpha, red, green, blue from the high byte
    // down.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap || !bits) {
        if (bitmap) ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return;
    }
    BOOL lighter = (m_pManager->m_nFlags & ForceShadows) != 0;
    // ForceShadows gives a lighter shadow: k and s halve the alpha values below.
    int k = lighter ? 1 : 2;
    int s = lighter ? 3 : 6;
    COLORREF color = m_pManager->m_clrShadow;
    DWORD* pixels = static_cast<DWORD*>(bits);
    // The colour is scaled by f and alpha clamped to 255, since AC_SRC_ALPHA reads the colour as
    // already multiplied by alpha.
    auto put = [&](int x, int y, double f, int alpha) {
        BYTE r = static_cast<BYTE>(GetRValue(color) * f), g = static_cast<BYTE>(GetGValue(color) * f),
             b = static_cast<BYTE>(GetBValue(color) * f);
        pixels[y * width + x] = (static_cast<DWORD>(std::min(alpha, 255)) << 24) | (r << 16) | (g << 8) | b;
    };
    // Every pixel is worked out on its own, so a strip shorter than its two
    // end blocks simply has the nearer end's values.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (m_nKind == KindCorner) {
                put(x, y, 1.0, lighter ? 60 : 120);
            } else if (m_nKind == KindBottom) {
                // Alpha grows toward the popup, for a 4-pixel strip with k 2 from 30 at the lower
                // row to 120 at the top; both ends fade over 4 columns as i*j*s, so with s 6 the
                // outermost top-row pixel gets 1*4*6 = 24.
                int j = height - y;                       // rows up from the lower edge
                int i = std::min(x + 1, width - x);       // columns in from the nearer end
                if (i <= 4 && j <= 4) put(x, y, i * j / 20.0, i * j * s);
                else put(x, y, j / 4.0, 15 * k * j);
            } else {
                // Only the top end fades here, since the bottom strip already covers the square
                // below the right strip.
                int i = width - x;  // columns in from the outer edge
                int j = y + 1;      // rows down from the top
                if (i <= 4 && j <= 4) put(x, y, i * j / 20.0, i * j * s);
                else put(x, y, i / 4.0, 15 * k * i);
            }
        }
    }
    // The bitmap is selected only for the update and deselected before it is deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    CRect window = GetScreenRect();
    POINT destination = {window.left, window.top};
    SIZE size = {width, height};
    POINT source = {0, 0};
    // A constant alpha of 255 leaves the per-pixel alpha as is, and the destination is the
    // window's own screen position, so it does not move.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    m_pManager->m_pfnUpdateLayeredWindow(m_hWnd, nullptr, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}
