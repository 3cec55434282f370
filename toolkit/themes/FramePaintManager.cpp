/*
 * Paints a skinned window frame and builds its window region with stepped corners. The painting
 * covers side and bottom borders in four-colour bands, a caption from three-slice images with
 * icon, caption buttons and title, status-bar side strips, and bottom-corner images.
 * RefreshMetrics loads the border and caption colours, the flat-frame flag and the caption font
 * from the Window section of the resource images, so it must run before drawing. DrawFrame is the
 * entry point: MeasureFrame turns the hook's window into a FrameGeometry that DrawFrameBorders and
 * DrawCaptionContent share. Images are looked up by name on each use, and each caller skips a
 * missing one.
 */
#include "toolkit/themes/FramePaintManager.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/resources/ResourceManager.h"

#include <algorithm>
#include <vector>

namespace {

// Transparency key for DrawImageTransparent: pixels of this colour in a skin image are not drawn.
const COLORREF kMagenta = RGB(255, 0, 255);

// A one-colour rectangle; nothing for an empty or inverted extent.
void Fill(CDC* dc, int x, int y, int width, int height, COLORREF color)
{
    if (width > 0 && height > 0) dc->FillSolidRect(x, y, width, height, color);
}

}  // namespace

// The caption height starts at 17 and all colours at zero until RefreshMetrics fills them.
CTKFramePaintManager::CTKFramePaintManager(CTKPaintManager* paintManager)
    : m_bFrameStatusBar(FALSE), m_bRoundBottomCorners(FALSE), m_nCaptionHeight(17), m_clrCaptionTextActive(0),
      m_clrCaptionTextInactive(0), m_clrCaptionTitleActive(0), m_pPaintManager(paintManager), m_nFlatFrame(0)
{
    for (int i = 0; i < 4; ++i) m_clrBorderActive[i] = m_clrBorderInactive[i] = 0;
}

CTKFramePaintManager::~CTKFramePaintManager()
{
    // Frees the caption font only if RefreshMetrics created one.
    if (m_fontCaption.m_hObject) m_fontCaption.DeleteObject();
}

CTKResourceImage* CTKFramePaintManager::Image(LPCWSTR name)
{
    // May return null when the skin has no image of that name.
    return GetResourceImages()->LoadFile(name);
}

void CTKFramePaintManager::RefreshMetrics()
{
    // Clears the drag-icon cache so the next GetFrameSmallIcon queries the window again.
    m_hwndDragIcon = nullptr;
    // The caption height is the system caption height, but never less than 17.
    m_nCaptionHeight = std::max(::GetSystemMetrics(SM_CYCAPTION), 17);
    CTKResourceImages* images = GetResourceImages();
    // Four border colours per activation state, read as BorderActive0–3 and BorderInactive0–3.
    for (int i = 0; i < 4; ++i) {
        wchar_t key[32];
        wsprintfW(key, L"BorderActive%d", i);
        m_clrBorderActive[i] = images->GetImageColor(L"Window", key);
        wsprintfW(key, L"BorderInactive%d", i);
        m_clrBorderInactive[i] = images->GetImageColor(L"Window", key);
    }
    m_clrCaptionTitleActive = images->GetImageColor(L"Window", L"CaptionTextActiveTitle");
    m_clrCaptionTextInactive = images->GetImageColor(L"Window", L"CaptionTextInActive");
    m_clrCaptionTextActive = images->GetImageColor(L"Window", L"CaptionTextActive");
    // A nonzero FlatFrame selects the flat band layout in DrawFrameBorders and DrawFrame.
    m_nFlatFrame = images->GetImageInt(L"Window", L"FlatFrame", 0);

    // The font is rebuilt only when it is absent or marked standard, so a font set from outside is
    // kept.
    if (m_fontCaption.m_bStandardFont || !m_fontCaption.m_hObject) {
        NONCLIENTMETRICSW metrics = {};
        NonClientMetricsInit(&metrics);
        LOGFONTW font = metrics.lfCaptionFont;
        font.lfWeight = FW_NORMAL;
        if (m_pPaintManager && m_pPaintManager->m_bClearTypeText && GetOSVersionInfo()->IsWinXPOrGreater())
            font.lfQuality = CLEARTYPE_QUALITY;
        if (m_pPaintManager && m_pPaintManager->m_bKeepTahoma && FontExists(m_pPaintManager->m_strFaceName))
            lstrcpynW(font.lfFaceName, m_pPaintManager->m_strFaceName, LF_FACESIZE);
        // Negative LOGFONT heights give character height; any from -1 to -10 is raised to -11, so
        // -9 becomes -11.
        if (font.lfHeight >= -10 && font.lfHeight <= -1) font.lfHeight = -11;
        font.lfCharSet = GetResourceManager()->GetFontCharset();
        if (m_fontCaption.m_hObject) m_fontCaption.DeleteObject();
        m_fontCaption.CreateFontIndirect(&font);
    }
}

// Tool windows and windows without a system menu get no caption icon. Otherwise the small icon
// comes from WM_GETICON, then the class small icon.
HICON CTKFramePaintManager::GetFrameSmallIcon(CWnd* frame)
{
    if (!frame || !frame->m_hWnd) return nullptr;
    const HWND hwnd = frame->m_hWnd;
    const DWORD style = frame->GetStyle(), exStyle = frame->GetExStyle();
    if ((exStyle & WS_EX_TOOLWINDOW) || !(style & WS_SYSMENU)) return nullptr;
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd, GCLP_HICONSM));
    if (icon) return icon;
    const BOOL dialogFrame = (style & WS_DLGFRAME) && !(style & WS_BORDER);
    // Without an icon, non-dialog frames ask WM_QUERYDRAGICON with a 100 ms timeout. The answer is
    // cached per window handle, and the stock IDI_WINLOGO stands in when none comes; dialog frames
    // get null.
    if (!dialogFrame && !(exStyle & WS_EX_DLGMODALFRAME)) {
        if (hwnd != m_hwndDragIcon) {
            DWORD_PTR answer = 0;
            m_hwndDragIcon = hwnd;
            m_hDragIcon = ::SendMessageTimeoutW(hwnd, WM_QUERYDRAGICON, 0, 0, SMTO_NORMAL, 100, &answer)
                              ? reinterpret_cast<HICON>(answer)
                              : nullptr;
        }
        return m_hDragIcon ? m_hDragIcon : ::LoadIconW(nullptr, IDI_WINLOGO);
    }
    return nullptr;
}

HICON CTKFramePaintManager::GetFrameLargeIcon(CWnd* frame)
{
    if (!frame || !frame->m_hWnd) return nullptr;
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(frame->m_hWnd, WM_GETICON, ICON_BIG, 0));
    // Falls back to the class large icon when WM_GETICON gives none.
    return icon ? icon : reinterpret_cast<HICON>(::GetClassLongPtrW(frame->m_hWnd, GCLP_HICON));
}

HRGN CTKFramePaintManager::CreateFrameRegion(CTKFrameSkinHook* hook, int w, int h)
{
    // Maximized windows get no region (null).
    if (hook->GetStyle() & WS_MAXIMIZE) return nullptr;
    // The top four rows step inward by 4, 2, 1 and 1 pixels to cut the corners: at w = 100 the
    // first row spans 4–96.
    std::vector<RECT> rects = {{4, 0, w - 4, 1}, {2, 1, w - 2, 2}, {1, 2, w - 1, 3}, {1, 3, w - 1, 4}, {0, 4, w, h - 4}};
    // The bottom is stepped the same way only with a border wider than 3 and either rounded bottom
    // corners or a frame status bar; otherwise it is square.
    const BOOL rounded = (m_bRoundBottomCorners || hook->HasFrameStatusBar()) && hook->m_nBorderWidth > 3;
    if (rounded) {
        rects.push_back({1, h - 4, w - 1, h - 2});
        rects.push_back({2, h - 2, w - 2, h - 1});
        rects.push_back({4, h - 1, w - 4, h});
    } else {
        rects.push_back({0, h - 4, w, h});
    }
    // A frame under 8 pixels (a tiny or minimising one) would give inverted
    // rectangles or ones outside the frame: each is kept within the frame,
    // with an empty extent where nothing is left.
    w = std::max(w, 0);
    h = std::max(h, 0);
    for (RECT& r : rects) {
        // Example with w = 5: the first row {4,0,1,1} becomes {4,0,4,1}, an empty rectangle.
        r.left = std::min(std::max(static_cast<int>(r.left), 0), w);
        r.top = std::min(std::max(static_cast<int>(r.top), 0), h);
        r.right = std::min(std::max(static_cast<int>(r.right), static_cast<int>(r.left)), w);
        r.bottom = std::min(std::max(static_cast<int>(r.bottom), static_cast<int>(r.top)), h);
    }
    // RGNDATA is a header followed directly by the rectangles, so one byte buffer holds both.
    const size_t size = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
    std::vector<BYTE> data(size);
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(rects.size());
    region->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    region->rdh.rcBound = {0, 0, w, h};
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(region->Buffer));
    // A null transform keeps the region in window coordinates.
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(size), region);
}

int CTKFramePaintManager::GetCaptionGlyphSize(int buttonWidth)
{
    // Picks the glyph size used in the image name: widths below 15 give 13, below 27 give 17,
    // otherwise 23; a 20-pixel button gives 17.
    return buttonWidth < 15 ? 13 : buttonWidth < 27 ? 17 : 23;
}

void CTKFramePaintManager::DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL enabled)
{
    // Glyph frame index: 3 disabled, 2 pressed and hot, 1 hot or pressed alone, 0 at rest, out of
    // a five-frame strip.
    const int frame = !enabled ? 3 : pressed ? (hot ? 2 : 1) : hot ? 1 : 0;
    const int size = GetCaptionGlyphSize(rect.Width());
    LPCWSTR name = id == SC_CLOSE ? L"CLOSE" : id == SC_MINIMIZE ? L"MINIMIZE" : id == SC_MAXIMIZE ? L"MAXIMIZE" : L"RESTORE";
    // A button face is drawn only when hot or pressed. A per-button face image falls back to the
    // generic one, and hot-and-pressed uses its second frame.
    if (hot || pressed) {
        wchar_t faceName[64];
        wsprintfW(faceName, L"FRAMECAPTION%sBUTTON", name);
        CTKResourceImage* face = Image(faceName);
        if (!face) face = Image(L"FRAMECAPTIONBUTTON");
        if (face)
            face->DrawImageTransparent(dc, rect, face->GetSource(hot && pressed ? 1 : 0, 2), CRect(3, 3, 3, 3), kMagenta);
    }
    wchar_t glyphName[64];
    wsprintfW(glyphName, L"FRAMECAPTION%s%d", name, size);
    CTKResourceImage* glyph = Image(glyphName);
    if (!glyph) return;
    const CRect source = glyph->GetSource(frame, 5);
    // Centres the glyph's natural size in the button.
    const CPoint at((rect.left + rect.right - source.Width()) / 2, (rect.top + rect.bottom - source.Height()) / 2);
    glyph->DrawImageTransparent(dc, CRect(at, source.Size()), source, CRect(0, 0, 0, 0), kMagenta);
}

void CTKFramePaintManager::DrawCaptionText(CDC* dc, CRect rect, CWnd* frame, BOOL active)
{
    CString text;
    frame->GetWindowText(text);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_fontCaption);
    dc->SetTextColor(active ? m_clrCaptionTextActive : m_clrCaptionTextInactive);

    CDocument* document = nullptr;
    if ((frame->GetStyle() & FWS_PREFIXTITLE) && frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        document = static_cast<CFrameWnd*>(frame)->GetActiveDocument();
    const CString title = document ? document->GetTitle() : CString();
    const int n = title.GetLength(), length = text.GetLength();
    // Splits the text when the frame has FWS_PREFIXTITLE, its window text ends with the active
    // document's title, and the layout is not right-to-left. For "App - Doc" with title "Doc", the
    // lead "App - " is drawn first.
    const BOOL split = n > 0 && length >= n && text.Right(n) == title && !(frame->GetExStyle() & WS_EX_LAYOUTRTL);
    if (split) {
        const CString lead = text.Left(length - n);
        dc->DrawText(lead, rect, format);
        // The title starts 2 pixels past the lead and is drawn only if more than 5 pixels remain;
        // it takes the title colour only while active.
        rect.left += dc->GetTextExtent(lead).cx + 2;
        if (rect.left < rect.right - 5) {
            if (active) dc->SetTextColor(m_clrCaptionTitleActive);
            dc->DrawText(title, rect, format);
        }
    } else {
        dc->DrawText(text, rect, format);
    }
    // Restores the DC's previous font.
    dc->SelectObject(oldFont);
}

CTKFramePaintManager::FrameGeometry CTKFramePaintManager::MeasureFrame(CTKFrameSkinHook* hook)
{
    FrameGeometry g;
    g.frame = CWnd::FromHandle(hook->m_hwndFrame);
    CRect window, client;
    g.frame->GetWindowRect(&window);
    g.frame->GetClientRect(&client);
    g.frame->ClientToScreen(&client);
    g.w = window.Width();
    g.h = window.Height();
    g.active = hook->IsActive();
    g.maximized = (hook->GetStyle() & WS_MAXIMIZE) != 0;
    // Border widths come from the gap between window and client rectangles, both in screen
    // coordinates.
    g.border = client.left - window.left;
    g.bottomBorder = window.bottom - client.bottom;
    g.captionBottom = hook->GetCaptionHeight();
    g.statusBar = hook->HasFrameStatusBar(&g.statusHeight);
    return g;
}

void CTKFramePaintManager::DrawFrameBorders(CDC* dc, const FrameGeometry& g)
{
    const int w = g.w, h = g.h, B = g.border, v = g.bottomBorder, cb = g.captionBottom;
    const int H1 = h - cb;
    // H1 is the side height below the caption. With a status bar the inner columns stop a status
    // height plus one pixel earlier, leaving the status area to DrawFrame.
    const int H2 = g.statusBar ? H1 - g.statusHeight - 1 : H1;
    const COLORREF* c = g.active ? m_clrBorderActive : m_clrBorderInactive;
    const BOOL flat = m_nFlatFrame != 0;

    // Outer columns.
    if (B > 0) {
        // The outermost column uses colour 0 over the full height, the next colour 1.
        Fill(dc, 0, cb, 1, H1, c[0]);
        Fill(dc, w - 1, cb, 1, H1, c[0]);
    }
    if (B > 1) {
        Fill(dc, 1, cb, 1, H2, c[1]);
        Fill(dc, w - 2, cb, 1, H2, c[1]);
    }
    // Inner columns.
    if (flat) {
        // Flat: colour 2 fills a band B-3 wide from x = 2, and colour 3 takes the single column at
        // B-1, with the right side mirrored.
        if (B >= 3) {
            Fill(dc, 2, cb, B - 3, H2, c[2]);
            Fill(dc, B - 1, cb, 1, H2, c[3]);
            Fill(dc, w - B + 1, cb, B - 3, H2, c[2]);
            Fill(dc, w - B, cb, 1, H2, c[3]);
        }
    } else {
        // Raised: colour 2 at x = 2 and colour 3 from x = 3 for B-3 pixels; with B = 4 the columns
        // read colours 0, 1, 2, 3.
        if (B >= 3) {
            Fill(dc, 2, cb, 1, H2, c[2]);
            Fill(dc, w - 3, cb, 1, H2, c[2]);
        }
        if (B >= 4) {
            Fill(dc, 3, cb, B - 3, H2, c[3]);
            Fill(dc, w - B, cb, B - 3, H2, c[3]);
        }
    }
    // Bottom rows.
    Fill(dc, 0, h - 1, w, 1, g.active ? (g.maximized ? c[3] : c[0]) : m_clrBorderInactive[0]);
    // Bottom borders over one pixel get colour 3, or in flat mode a colour-3 row at the top of the
    // band with colour 2 below it.
    if (v > 1) {
        if (flat) {
            Fill(dc, B, h - v, w - 2 * B, 1, c[3]);
            Fill(dc, 1, h - v + 1, w - 2, v - 2, c[2]);
        } else {
            Fill(dc, 1, h - v, w - 2, v - 1, c[3]);
        }
    }
}

void CTKFramePaintManager::DrawCaptionContent(CDC* dc, CTKFrameSkinHook* hook, const FrameGeometry& g)
{
    const int topBorder = g.border;
    CRect title(7, topBorder, g.w, g.captionBottom - 3);
    if (HICON icon = GetFrameSmallIcon(g.frame)) {
        const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        // The icon sits 7 pixels in, centred between the top border and the caption bottom, then
        // raised one pixel.
        const int y = (g.captionBottom - topBorder - cy) / 2 + topBorder - 1;
        const BOOL rtl = IsDCRightToLeft(dc);
        // On a right-to-left DC the layout is switched to preserve bitmap orientation so the icon
        // is not mirrored, then switched back.
        if (rtl) SetDCLayout(dc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
        ::DrawIconEx(dc->GetSafeHdc(), 7, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
        if (rtl) SetDCLayout(dc, LAYOUT_RTL);
        // The title then starts 12 pixels past the icon width.
        title.left = cx + 12;
    }
    for (const TKFRAMECAPTIONBUTTON& button : hook->m_arrCaptionButtons) {
        // Caption buttons draw as enabled only while the frame is active, and each pulls the
        // title's right edge to its own left edge.
        DrawFrameCaptionButton(dc, button.rcButton, static_cast<int>(button.nId), button.bHot, button.bPressed,
                               button.bEnabled && g.active);
        title.right = std::min<int>(title.right, button.rcButton.left);
    }
    // The title also keeps the border width clear of the leftmost button.
    title.right -= g.border;
    DrawCaptionText(dc, title, g.frame, g.active);
}

void CTKFramePaintManager::DrawFrame(CDC* dc, CTKFrameSkinHook* hook)
{
    const FrameGeometry g = MeasureFrame(hook);
    const int w = g.w, h = g.h, B = g.border, v = g.bottomBorder, cb = g.captionBottom;
    const int topBorder = B;
    const COLORREF* c = g.active ? m_clrBorderActive : m_clrBorderInactive;
    const BOOL flat = m_nFlatFrame != 0;
    DrawFrameBorders(dc, g);

    const CRect margins(0, 5, 0, 3);
    // Skin images hold two frames: 0 for active, 1 for inactive.
    const int frameIndex = g.active ? 0 : 1;
    if (hook->IsCaptionVisible()) {
        // The caption band (0,0,w,cb) is composed in a CTKBufferDC: left and right slices at their
        // natural widths, the centre stretched between them, then icon, buttons and title.
        CTKBufferDC buffer(dc->GetSafeHdc(), CRect(0, 0, w, cb));
        CTKResourceImage* left = Image(L"FRAMETOPLEFT");
        CTKResourceImage* right = Image(L"FRAMETOPRIGHT");
        CTKResourceImage* center = Image(L"FRAMETOPCENTER");
        const int leftWidth = left ? left->GetExtent().cx : 0, rightWidth = right ? right->GetExtent().cx : 0;
        if (left) left->DrawImage(&buffer, CRect(0, 0, leftWidth, cb), left->GetSource(frameIndex, 2), margins);
        if (center)
            center->DrawImage(&buffer, CRect(leftWidth, 0, w - rightWidth, cb), center->GetSource(frameIndex, 2),
                              margins);
        if (right) right->DrawImage(&buffer, CRect(w - rightWidth, 0, w, cb), right->GetSource(frameIndex, 2), margins);
        DrawCaptionContent(&buffer, hook, g);
        // Flat frames close the caption with a colour-3 line between the borders.
        if (flat) Fill(&buffer, B, cb - 1, w - 2 * B, 1, c[3]);
    } else {
        CTKResourceImage* left = Image(L"FRAMETOPLEFT");
        CTKResourceImage* right = Image(L"FRAMETOPRIGHT");
        CTKResourceImage* center = Image(L"FRAMETOPCENTER");
        // Without a caption only the border slivers of the top images are drawn, B wide at the
        // sides and one top-border high strip in between; the hook then lays out the ribbon
        // caption.
        if (left && B > 0) {
            CRect source = left->GetSource(frameIndex, 2);
            source.right = source.left + B;
            left->DrawImage(dc, CRect(0, 0, B, cb), source, margins);
        }
        if (right && B > 0) {
            CRect source = right->GetSource(frameIndex, 2);
            source.left = source.right - B;
            right->DrawImage(dc, CRect(w - B, 0, w, cb), source, margins);
        }
        if (center && topBorder > 0) {
            CRect source = center->GetSource(frameIndex, 2);
            source.bottom = source.top + topBorder;
            center->DrawImage(dc, CRect(B, 0, w - B, topBorder), source, CRect(0, 0, 0, 0));
        }
        hook->LayoutRibbonCaption(dc);
    }

    if (g.statusBar) {
        const int s = g.statusHeight;
        // Flat frames fill the status-bar rows of each side with colour 2, plus a colour-3 inner
        // column when the bottom border is over one pixel.
        if (flat) {
            Fill(dc, 1, h - s - v, B - 1, s + 1, c[2]);
            Fill(dc, w - B, h - s - v, B - 1, s + 1, c[2]);
            if (v > 1) {
                Fill(dc, B - 1, h - s - v, 1, s, c[3]);
                Fill(dc, w - B, h - s - v, 1, s, c[3]);
            }
        } else if (B > 1 && s > 0) {
            for (int side = 0; side < 2; ++side) {
                CTKResourceImage* image = Image(side == 0 ? L"STATUSBARLIGHT" : L"STATUSBARDARK");
                if (!image) continue;
                const CRect target = side == 0 ? CRect(1, h - s - v, B, h - v) : CRect(w - B, h - s - v, w - 1, h - v);
                image->DrawImage(dc, target, CRect(0, 0, B - 1, image->GetExtent().cy), CRect(0, 0, 0, 0));
            }
        }
    }
    // Bottom-corner images, drawn transparently, cover the corners of frames with a status bar or
    // rounded corners and a border of at least 4.
    if ((g.statusBar || m_bRoundBottomCorners) && B >= 4) {
        for (int side = 0; side < 2; ++side) {
            CTKResourceImage* image = Image(side == 0 ? L"FRAMEBOTTOMLEFT" : L"FRAMEBOTTOMRIGHT");
            if (!image) continue;
            const CRect source = image->GetSource(frameIndex, 2);
            const int x = side == 0 ? 0 : w - source.Width();
            image->DrawImageTransparent(dc, CRect(CPoint(x, h - source.Height()), source.Size()), source,
                                        CRect(0, 0, 0, 0), kMagenta);
        }
    }
}
