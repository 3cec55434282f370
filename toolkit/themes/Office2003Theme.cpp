/*
 * Paints the Office 2003 look of command bars: gradient tool bar faces, dock fills, dotted
 * grippers, two-tone separators, expand buttons with their glyphs, tear-off strips and status bar
 * borders. RefreshMetrics first derives every gradient from the current system colours, then, when
 * the system theme is one of the XP colour schemes, ApplyLunaColors overwrites them from the fixed
 * kLunaSets rows and sets m_bLunaColorsApplied. The drawing methods read that flag to choose
 * between a gradient and a flat standard colour. RefreshExpandBall must run after the colours are
 * final, because it bakes the ball gradient into an image list. Any position, kind or state not
 * handled here falls through to CTKOfficeTheme.
 */
#include "toolkit/themes/Office2003Theme.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/ShadowManager.h"
#include "toolkit/common/DrawHelpers.h"

#include <algorithm>

// Registers MFC runtime class information, so IsKindOf sees this theme as a CTKOfficeTheme.
IMPLEMENT_DYNAMIC(CTKOffice2003Theme, CTKOfficeTheme)

namespace {

// The expand ball's shades, one row per y, x from 0 to 15.
const unsigned char kBallShades[16][16] = {
    {255, 255, 255, 255, 234, 234, 234, 198, 198, 198, 198, 252, 255, 255, 255, 255},
    {255, 255, 255, 234, 252, 252, 234, 234, 198, 180, 144, 144, 198, 255, 255, 255},
    {255, 255, 234, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 180, 255, 255},
    {255, 234, 252, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 108, 198, 255},
    {252, 234, 252, 252, 252, 252, 234, 198, 198, 180, 144, 126, 108, 90, 90, 252},
    {234, 234, 234, 234, 234, 234, 234, 198, 180, 180, 144, 126, 108, 90, 72, 180},
    {198, 234, 234, 234, 234, 234, 198, 198, 180, 144, 126, 108, 90, 90, 72, 108},
    {180, 198, 198, 198, 198, 198, 180, 180, 144, 126, 126, 108, 90, 72, 72, 72},
    {180, 180, 180, 180, 180, 180, 144, 144, 126, 126, 108, 90, 90, 72, 54, 54},
    {180, 144, 144, 144, 144, 144, 144, 126, 126, 108, 108, 90, 72, 54, 36, 90},
    {198, 126, 126, 126, 126, 126, 126, 126, 108, 90, 72, 54, 54, 36, 36, 126},
    {252, 126, 108, 108, 108, 108, 108, 72, 72, 54, 54, 36, 36, 18, 18, 234},
    {255, 198, 90, 90, 90, 72, 72, 54, 54, 36, 36, 18, 18, 0, 108, 255},
    {255, 255, 144, 54, 54, 54, 36, 36, 18, 18, 18, 0, 0, 54, 255, 255},
    {255, 255, 255, 126, 36, 36, 18, 18, 18, 0, 0, 0, 72, 255, 255, 255},
    {255, 255, 255, 255, 234, 90, 36, 18, 0, 0, 54, 180, 255, 255, 255, 255},
};

// One XP colour scheme's fixed set.
struct LunaSet {
    // Light and dark ends plus factor for m_grcDockBar; ApplyLunaColors copies each pair and
    // factor into the gradient member of the same name.
    COLORREF dockBar[2];
    float dockBarFactor;
    COLORREF toolBarFace[2];
    float toolBarFaceFactor;
    COLORREF expandButton[2];
    float expandButtonFactor;
    COLORREF popupColumnExpanded[2];
    float popupColumnExpandedFactor;
    // Pairs without their own factor; ApplyLunaColors gives m_grcPopuped and m_grcExpandBall a
    // factor of 0.5.
    COLORREF popuped[2];
    COLORREF expandBall[2];
    // Single colours for the members of the same names, set with SetStandardValue.
    COLORREF toolBarBorder, statusPaneBorder, tearOffTrack, floatingCaptionBack;
    // Gradient ends for m_grcDisabledIcon, which also gets a factor of 0.5.
    COLORREF disabledIcon[2];
    // Handed to the shadow manager rather than stored as a theme colour.
    COLORREF shadow;
    // Entries 12, 51, 52, 53, 56, 38, 39, 40, 41, 43, 32 (and 37, 50), 30.
    COLORREF entries[12];
};

// Position k names the standard colour that receives entries[k], so the order here must match the
// order of LunaSet::entries in every row of kLunaSets.
const UINT kLunaEntries[12] = {12, 51, 52, 53, 56, 38, 39, 40, 41, 43, 32, 30};

// ApplyLunaColors picks kLunaSets[scheme - 1], so scheme 1, 2 and 3 select these rows in order;
// callers pass only those values.
const LunaSet kLunaSets[3] = {
    {// blue
     {RGB(158, 190, 245), RGB(196, 218, 250)}, 0.5f,
     {RGB(221, 236, 254), RGB(129, 169, 226)}, 0.75f,
     {RGB(117, 166, 241), RGB(0, 53, 145)}, 0.75f,
     {RGB(203, 221, 246), RGB(121, 161, 220)}, 0.5f,
     {RGB(227, 239, 255), RGB(147, 181, 231)},
     {RGB(227, 239, 254), RGB(129, 169, 226)},
     RGB(59, 97, 156), RGB(211, 211, 211), RGB(169, 199, 240), RGB(42, 102, 201),
     {RGB(233, 236, 242), RGB(97, 122, 172)},
     RGB(22, 30, 54),
     {RGB(144, 153, 174), RGB(216, 231, 252), RGB(158, 190, 245), RGB(203, 225, 252), RGB(189, 211, 247),
      RGB(39, 65, 118), RGB(106, 140, 203), RGB(109, 150, 208), RGB(246, 246, 246), RGB(0, 45, 150),
      RGB(0, 0, 128), RGB(196, 219, 249)}},
    {// olive green
     {RGB(217, 217, 167), RGB(242, 241, 228)}, 0.5f,
     {RGB(244, 247, 222), RGB(183, 198, 145)}, 0.3f,
     {RGB(176, 194, 140), RGB(96, 119, 107)}, 0.3f,
     {RGB(230, 230, 209), RGB(164, 180, 120)}, 0.3f,
     {RGB(236, 240, 213), RGB(194, 206, 159)},
     {RGB(236, 240, 213), RGB(184, 198, 147)},
     RGB(96, 128, 88), RGB(211, 211, 211), RGB(197, 212, 159), RGB(116, 134, 94),
     {RGB(243, 244, 240), RGB(131, 144, 113)},
     RGB(31, 34, 25),
     {RGB(151, 160, 123), RGB(226, 231, 191), RGB(171, 192, 138), RGB(216, 227, 182), RGB(222, 227, 189),
      RGB(81, 94, 51), RGB(96, 128, 88), RGB(159, 174, 122), RGB(244, 244, 238), RGB(117, 141, 94),
      RGB(63, 93, 56), RGB(209, 222, 173)}},
    {// silver
     {RGB(215, 215, 229), RGB(243, 243, 247)}, 0.5f,
     {RGB(249, 249, 255), RGB(156, 155, 183)}, 0.75f,
     {RGB(179, 178, 200), RGB(118, 116, 146)}, 0.75f,
     {RGB(215, 215, 226), RGB(133, 131, 162)}, 0.5f,
     {RGB(233, 231, 241), RGB(186, 185, 205)},
     {RGB(232, 232, 241), RGB(176, 174, 197)},
     RGB(124, 124, 148), RGB(236, 234, 218), RGB(192, 192, 211), RGB(122, 121, 153),
     {RGB(247, 245, 249), RGB(122, 121, 153)},
     RGB(36, 32, 41),
     {RGB(155, 154, 179), RGB(223, 223, 234), RGB(177, 176, 195), RGB(214, 211, 231), RGB(214, 215, 231),
      RGB(84, 84, 117), RGB(110, 109, 143), RGB(168, 167, 190), RGB(253, 250, 255), RGB(124, 124, 148),
      RGB(75, 75, 111), RGB(219, 218, 228)}},
};

// Forwards the weight unchanged to BlendColorsPercent.
COLORREF Blend(COLORREF a, COLORREF b, int w)
{
    return BlendColorsPercent(a, b, w);
}

// The bar's first control that the keyboard reaches, or null.
CTKControl* FirstVisibleControl(CTKCommandBar* bar)
{
    CTKControls* controls = bar->GetControls();
    if (!controls) return nullptr;
    // Searching forward from -1 starts at index 0; a negative result means no control qualifies.
    const int index = controls->FindNextNavigable(-1, +1);
    return index >= 0 ? bar->GetControl(index) : nullptr;
}

}  // namespace

// Draws a one-pixel frame whose corners are cut and softened; the straight edges start three
// pixels in from each corner. A rect 10 wide gets a top edge 4 pixels long, from left + 3 to left
// + 6, and a rect 6 wide or less gets no top or bottom edge at all.
void DrawRoundedFrame(CDC* dc, CRect rect, COLORREF color)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (r - l > 6) {
        dc->FillSolidRect(l + 3, t, r - l - 6, 1, color);
        dc->FillSolidRect(l + 3, b - 1, r - l - 6, 1, color);
    }
    if (b - t > 6) {
        dc->FillSolidRect(l, t + 3, 1, b - t - 6, color);
        dc->FillSolidRect(r - 1, t + 3, 1, b - t - 6, color);
    }
    // Each corner: the pixel diagonally inside, then the edge pixels beside
    // the corner at 60 and 120 of 255.
    struct Corner {
        // Each entry names a corner pixel and the direction (dx, dy) pointing into the rect from
        // it.
        int x, y, dx, dy;
    } corners[4] = {{l, t, 1, 1}, {r - 1, t, -1, 1}, {l, b - 1, 1, -1}, {r - 1, b - 1, -1, -1}};
    for (const Corner& c : corners) {
        // The solid pixel sits one step diagonally inside the corner, rounding it off.
        dc->SetPixel(c.x + c.dx, c.y + c.dy, color);
        const struct {
            int x, y, alpha;
        } soft[4] = {{c.x + c.dx, c.y, 60}, {c.x, c.y + c.dy, 60}, {c.x + 2 * c.dx, c.y, 120}, {c.x, c.y + 2 * c.dy, 120}};
        for (const auto& p : soft) {
            const COLORREF under = dc->GetPixel(p.x, p.y);
            // GetPixel gives CLR_INVALID for a point outside the clipping region, and such pixels
            // are left untouched.
            if (under == CLR_INVALID) continue;
            dc->SetPixel(p.x, p.y, BlendColorsPercent(color, under, p.alpha * 100 / 255));
        }
    }
}

// The checked, pressed and hot gradients are set only here; RefreshMetrics and ApplyLunaColors
// never change them, so they are the same in every scheme.
CTKOffice2003Theme::CTKOffice2003Theme()
    : m_bLunaColorsApplied(FALSE), m_bSingleLineSeparators(FALSE), m_bGripperWithoutHighlight(FALSE),
      m_nSeparatorInset(4)
{
    m_grcChecked.SetStandardValue(RGB(255, 213, 140), RGB(255, 173, 85), 0.5f);
    m_grcPressed.SetStandardValue(RGB(254, 142, 75), RGB(255, 209, 139), 0.5f);
    m_grcHot.SetStandardValue(RGB(255, 243, 200), RGB(255, 213, 151), 0.5f);
    // The status bar uses the visual style when one is open; DrawStatusBarGripper and
    // DrawStatusBarPaneBorder test this.
    m_bStatusBarVisualStyle = TRUE;
    m_bFadedIcons = FALSE;
    m_bIconShadow = FALSE;
}

// Frees the image list built by RefreshExpandBall.
CTKOffice2003Theme::~CTKOffice2003Theme()
{
    m_ilExpandBall.DeleteImageList();
}

// No bounds check: x and y must lie in 0..15, and the table is indexed row first, [y][x].
int CTKOffice2003Theme::ExpandBallShade(int x, int y)
{
    return kBallShades[y][x];
}

// ---------------------------------------------------------------------------
// Colours

void CTKOffice2003Theme::ApplyLunaColors(int scheme)
{
    // scheme must be 1, 2 or 3.
    const LunaSet& set = kLunaSets[scheme - 1];
    m_grcDockBar.SetStandardValue(set.dockBar[0], set.dockBar[1], set.dockBarFactor);
    m_grcToolBarFace.SetStandardValue(set.toolBarFace[0], set.toolBarFace[1], set.toolBarFaceFactor);
    m_grcExpandButton.SetStandardValue(set.expandButton[0], set.expandButton[1], set.expandButtonFactor);
    m_grcPopupColumnExpanded.SetStandardValue(set.popupColumnExpanded[0], set.popupColumnExpanded[1],
                                              set.popupColumnExpandedFactor);
    m_grcPopuped.SetStandardValue(set.popuped[0], set.popuped[1], 0.5f);
    m_grcExpandBall.SetStandardValue(set.expandBall[0], set.expandBall[1], 0.5f);
    m_clrToolBarBorder.SetStandardValue(set.toolBarBorder);
    m_clrStatusPaneBorder.SetStandardValue(set.statusPaneBorder);
    m_clrTearOffTrack.SetStandardValue(set.tearOffTrack);
    m_clrFloatingCaptionBack.SetStandardValue(set.floatingCaptionBack);
    m_grcDisabledIcon.SetStandardValue(set.disabledIcon[0], set.disabledIcon[1], 0.5f);
    m_pShadowManager->SetShadowColor(set.shadow);
    // Writes the twelve per-scheme standard colours through kLunaEntries.
    for (int i = 0; i < 12; ++i) SetStandardColor(kLunaEntries[i], set.entries[i]);
    // Colours 37 and 50 take the same value as colour 32, entries[10].
    SetStandardColor(37, set.entries[10]);
    SetStandardColor(50, set.entries[10]);
    // These four are the same for every scheme.
    SetStandardColor(31, RGB(255, 238, 194));
    SetStandardColor(33, RGB(254, 128, 62));
    SetStandardColor(36, RGB(255, 192, 111));
    SetStandardColor(47, RGB(0, 0, 0));
    // Read by DrawStateRectangle, DrawDialogBarGripper, DrawSpecialControl and RefreshMetrics to
    // pick gradients over flat fills.
    m_bLunaColorsApplied = TRUE;
}

// The order matters: the base refresh updates GetColor, the system-derived gradients follow, then
// any Luna set overwrites them, and the popup column and expand ball are derived last from the
// final values.
void CTKOffice2003Theme::RefreshMetrics()
{
    CTKOfficeTheme::RefreshMetrics();

    // Blend weights are passed unchanged to BlendColorsPercent.
    m_grcPopupColumnExpanded.SetStandardValue(Blend(GetColor(5), GetColor(42), 550), GetColor(42));
    m_grcToolBarFace.SetStandardValue(Blend(GetColor(15), GetColor(5), 205), GetColor(15));
    m_grcDockBar.SetStandardValue(GetColor(15), Blend(GetColor(15), GetColor(5), 205));
    m_clrTearOffTrack.SetStandardValue(GetColor(30));
    m_clrToolBarBorder.SetStandardValue(GetColor(30));
    m_clrFloatingCaptionBack.SetStandardValue(GetColor(16));
    m_grcPopuped.SetStandardValue(GetColor(41), Blend(GetColor(5), GetColor(15), 550));
    m_grcExpandButton.SetStandardValue(Blend(GetColor(51), GetColor(16), 51), GetColor(16));
    // Cleared before the scheme switch, so a theme that matches no case keeps the system-derived
    // colours and the flat-fill drawing paths.
    m_bLunaColorsApplied = FALSE;
    m_grcExpandBall.SetStandardValue(GetColor(41), Blend(GetColor(5), GetColor(15), 550));
    m_clrStatusPaneBorder.SetStandardValue(Blend(GetColor(15), GetColor(5), 70));
    SetStandardColor(55, GetColorManager()->GetColor(55));

    // Collapses four gradients to plain button face; this runs before the scheme switch, so a
    // matched Luna scheme later sets them again.
    if (GetColorManager()->IsLowResolution(nullptr)) {
        for (CTKPaintManagerColorGradient* g : {&m_grcToolBarFace, &m_grcDockBar, &m_grcPopuped, &m_grcExpandButton})
            g->SetStandardValueSingle(GetColor(COLOR_BTNFACE));
    }

    // Royale and Aero use the blue set alongside Blue; any other theme applies no set.
    switch (GetCurrentSystemTheme()) {
    case CTKColorManager::ThemeBlue:
    case CTKColorManager::ThemeRoyale:
    case CTKColorManager::ThemeAero:
        ApplyLunaColors(1);
        break;
    case CTKColorManager::ThemeOlive:
        ApplyLunaColors(2);
        break;
    case CTKColorManager::ThemeSilver:
        ApplyLunaColors(3);
        break;
    default:
        break;
    }
    // These overrides only accompany a Luna set.
    if (m_bLunaColorsApplied) {
        for (UINT index : {58u, 60u, 35u}) SetStandardColor(index, RGB(141, 141, 141));
        SetStandardColor(61, m_clrFloatingCaptionBack.GetColor());
    }
    // Copied after the switch so the popup column matches whichever tool bar face ended up in
    // force.
    m_grcPopupColumn.SetStandardValueFrom(m_grcToolBarFace);
    // Must come last: it reads m_grcExpandBall as set above.
    RefreshExpandBall();
}

// Renders the 16x16 ball into an image list, mixing m_grcExpandBall's light and dark ends by each
// shade in kBallShades; a shade of 255 becomes transparent.
void CTKOffice2003Theme::RefreshExpandBall()
{
    m_ilExpandBall.DeleteImageList();
    // first is the light end, reached at shade 255; second is the dark end, reached at shade 0.
    const COLORREF first = m_grcExpandBall.clrLight.GetColor(), second = m_grcExpandBall.clrDark.GetColor();
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // Integer blend from b toward a. For a = 227, b = 147 and s = 126: 147 - (-80 * 126 / 255) =
    // 147 - (-39) = 186, the division truncating toward zero.
    auto channel = [](int a, int b, int s) { return b - (b - a) * s / 255; };
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            const int s = kBallShades[y][x];
            // Pure green is the mask key passed to Add below, so these pixels draw as transparent.
            COLORREF c = RGB(0, 255, 0);
            if (s != 255)
                c = RGB(channel(GetRValue(first), GetRValue(second), s), channel(GetGValue(first), GetGValue(second), s),
                        channel(GetBValue(first), GetBValue(second), s));
            ::SetPixel(memory, x, y, c);
        }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // The bitmap is deselected and its DC deleted before Add, which copies it into the list; the
    // bitmap itself is then deleted. If Create fails, the list has no handle and
    // DrawSpecialControl skips the ball.
    if (m_ilExpandBall.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1)) m_ilExpandBall.Add(bitmap, RGB(0, 255, 0));
    ::DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------
// Fills

void CTKOffice2003Theme::GradientRect(CDC* dc, CRect rect, const CTKPaintManagerColorGradient& gradient,
                                      BOOL horizontal)
{
    // Empty rects are skipped before reaching the draw helper.
    if (rect.IsRectEmpty()) return;
    GetDrawHelpers()->GradientFillGradient(dc, rect, gradient, horizontal);
}

void CTKOffice2003Theme::FillGradientRect(CDC* dc, CRect rect, const CTKPaintManagerColorGradient& gradient,
                                          BOOL horizontal, COLORREF frame)
{
    GradientRect(dc, rect, gradient, horizontal);
    // The frame covers the gradient's outermost pixel ring.
    dc->Draw3dRect(rect, frame, frame);
}

// Fills with the dock bar gradient across at least half the full-screen width.
void CTKOffice2003Theme::FillDockGradient(CDC* dc, CRect area)
{
    // Widening keeps the ramp independent of the bar's size: a 200-pixel bar on a screen whose
    // full-screen width is 1280 gets a 640-pixel span, so it shows only the start of the gradient.
    area.right = area.left + std::max(static_cast<int>(area.Width()), ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
    GradientRect(dc, area, m_grcDockBar, TRUE);
}

// Paints the dock background that shows around the bar's rounded edges.
void CTKOffice2003Theme::FillBehindBar(CDC* dc, CTKCommandBar* bar, BOOL side)
{
    CWnd* parent = bar->GetParent();
    if (!parent) return;
    // For side bars whose parent has any of these style bits set, a flat dark fill replaces the
    // gradient.
    if (side && (parent->GetStyle() & 0x4100)) {
        CRect client;
        bar->GetClientRect(&client);
        dc->FillSolidRect(client, m_grcDockBar.clrDark.GetColor());
        return;
    }
    CRect area;
    parent->GetWindowRect(&area);
    // Converts the parent's screen rect into bar coordinates, so the gradient lines up with the
    // one the parent itself paints.
    bar->ScreenToClient(&area);
    FillDockGradient(dc, area);
}

// Branches on the bar's position and look; each branch paints the whole client area and returns.
void CTKOffice2003Theme::FillCommandBar(CDC* dc, CTKCommandBar* bar)
{
    CRect client;
    bar->GetClientRect(&client);
    const int position = bar->GetPosition();
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;

    if (position == tkbpPopup) {
        CTKOfficeTheme::FillCommandBar(dc, bar);
        return;
    }
    if (IsFlatCommandBar(bar)) {
        // Positions up to tkbpRight with a parent lay the gradient out over the parent's area, so
        // the flat bar blends into its dock.
        if (position <= tkbpRight && bar->GetParent()) {
            CRect area;
            bar->GetParent()->GetWindowRect(&area);
            bar->ScreenToClient(&area);
            FillDockGradient(dc, area);
        } else {
            FillDockGradient(dc, client);
        }
        if (position == tkbpFloating) DrawFloatingFrame(dc, client, GetColor(61));
        return;
    }
    if (position == tkbpTop || position == tkbpBottom) {
        // Covers the client area, then FillBehindBar paints the dock fill over it.
        Rectangle(dc, client, COLOR_BTNFACE, -1);
        FillBehindBar(dc, bar, FALSE);
        ::ExcludeClipRect(dc->GetSafeHdc(), l, t, l + 3, b);
        ExcludeCornerPixels(dc->GetSafeHdc(), l + 3, t + 1, r, b - 1);
        CTKControl* first = FirstVisibleControl(bar);
        // The gradient ends one pixel below the first navigable control. With b = 26 and that
        // control's bottom at 23, faceBottom is 24: the gradient covers rows 1..23 and row 24 gets
        // the solid dark fill.
        const int faceBottom = first ? first->GetRect().bottom + 1 : b;
        GradientRect(dc, CRect(l, t + 1, r, std::min(faceBottom, b)), m_grcToolBarFace, FALSE);
        if (faceBottom < b - 1) dc->FillSolidRect(l, faceBottom, r - l, b - 1 - faceBottom, m_grcToolBarFace.clrDark);
        // Bottom border line, inset 5 on the left and 2 on the right.
        if (r - l - 7 > 0) dc->FillSolidRect(l + 5, b - 1, r - l - 7, 1, m_clrToolBarBorder);
        ::SelectClipRgn(dc->GetSafeHdc(), nullptr);
        return;
    }
    // Mirrors the top and bottom case: the top 3 rows are clipped, the gradient runs across, and
    // the border sits on the right column.
    if (position == tkbpLeft || position == tkbpRight) {
        Rectangle(dc, client, COLOR_BTNFACE, -1);
        FillBehindBar(dc, bar, TRUE);
        ::ExcludeClipRect(dc->GetSafeHdc(), l, t, r, t + 3);
        ExcludeCornerPixels(dc->GetSafeHdc(), l + 1, t + 3, r - 1, b);
        CTKControl* first = FirstVisibleControl(bar);
        const int faceRight = first ? first->GetRect().right + 1 : r;
        GradientRect(dc, CRect(l + 1, t, std::min(faceRight, r), b), m_grcToolBarFace, TRUE);
        if (b - t - 7 > 0) dc->FillSolidRect(r - 1, t + 5, 1, b - t - 7, m_clrToolBarBorder);
        ::SelectClipRgn(dc->GetSafeHdc(), nullptr);
        return;
    }
    // Floating bars with the rounded look get a caption band, then a gradient restarted for each
    // row of controls.
    if (position == tkbpFloating && HasRoundedToolBarLook(bar)) {
        Rectangle(dc, client, 30, -1);
        DrawFloatingFrame(dc, client, GetColor(61));
        CTKFontDC font(dc, &m_fontSmCaption);
        const int blank = dc->GetTextExtent(CString(L" ")).cy;
        font.ReleaseFont();
        // Caption band height from the small caption font's blank: a height of 13 gives 17 and 16
        // gives 18.
        const int band = blank < 15 ? 17 : blank + 2;
        const CRect face(l + 2, t + band, r - 2, b - 2);
        int rowStart = face.top;
        for (int i = 0; i < bar->GetControlCount(); ++i) {
            CTKControl* control = bar->GetControl(i);
            if (!control->IsVisible()) continue;
            const CRect cr = control->GetRect();
            // A control lying wholly below the current row start begins a new row; the gradient
            // fills down to its bottom, clamped to the face.
            if (cr.top > rowStart && cr.bottom > rowStart) {
                GradientRect(dc, CRect(face.left, rowStart, face.right, std::min<int>(cr.bottom, face.bottom)),
                             m_grcToolBarFace, FALSE);
                rowStart = cr.bottom;
            }
        }
        // Fills whatever lies below the last row.
        GradientRect(dc, CRect(face.left, rowStart, face.right, face.bottom), m_grcToolBarFace, FALSE);
        const COLORREF frame = GetColor(61);
        // Fills the inner corner pixels with the frame colour.
        for (CPoint p : {CPoint(2, 2), CPoint(r - 3, 2), CPoint(2, b - 3), CPoint(r - 3, b - 3)}) dc->SetPixel(p, frame);
        return;
    }
    CTKOfficeTheme::FillCommandBar(dc, bar);
}

// True for non-flat bars with any alignment flag in tkbfAlignAny.
BOOL CTKOffice2003Theme::HasRoundedToolBarLook(CTKCommandBar* bar)
{
    return !IsFlatCommandBar(bar) && (bar->GetFlags() & tkbfAlignAny) != 0;
}

void CTKOffice2003Theme::FillDockBar(CDC* dc, CWnd* dockBar)
{
    CRect client;
    dockBar->GetClientRect(&client);
    // Uses the same style test as FillBehindBar, so dock bars and the side bars in them share a
    // flat fill.
    if (dockBar->GetStyle() & 0x4100) dc->FillSolidRect(client, m_grcDockBar.clrDark.GetColor());
    else FillDockGradient(dc, client);
}

// The dock gradient fills the whole client area; the frame gets the tool bar border and an
// info-background inside.
void CTKOffice2003Theme::FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar)
{
    FillDockGradient(dc, messageBar->rcClient);
    CRect frame = messageBar->rcFrame;
    dc->Draw3dRect(frame, m_clrToolBarBorder, m_clrToolBarBorder);
    frame.DeflateRect(1, 1);
    Rectangle(dc, frame, COLOR_INFOBK, -1);
}

// Expanded icon columns use their own gradient; other popup columns share the tool bar face
// colours.
void CTKOffice2003Theme::FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn)
{
    GradientRect(dc, CRect(x, y, x + width, y + height), iconColumn ? m_grcPopupColumnExpanded : m_grcPopupColumn,
                 TRUE);
}

// ---------------------------------------------------------------------------
// Control states

void CTKOffice2003Theme::DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled,
                                            BOOL checked, BOOL popuped, int barType, int barPosition)
{
    // An open popup wins over every other state, with or without Luna colours.
    if (popuped) {
        FillGradientRect(dc, rect, m_grcPopuped, FALSE, GetColor(43));
        return;
    }
    // Without Luna colours, on popup bars or at positions after tkbpFloating, the base theme draws
    // the state.
    if (!m_bLunaColorsApplied || barType == tkbtPopup || barPosition > tkbpFloating) {
        CTKOfficeTheme::DrawStateRectangle(dc, rect, selected, pressed, enabled, checked, popuped, barType,
                                           barPosition);
        return;
    }
    // Side bars run the gradient across instead of down.
    const BOOL horizontal = barPosition == tkbpLeft || barPosition == tkbpRight;
    const CTKPaintManagerColorGradient* gradient = nullptr;
    UINT frame = 0;
    if (enabled) {
        // A checked value of 2 draws flat colour 51 with frame 50 when not selected, and the
        // pressed gradient when selected.
        if (checked == 2 && !pressed) {
            if (selected) gradient = &m_grcPressed, frame = 50;
            else {
                Rectangle(dc, rect, 51, 50);
                return;
            }
        } else if (checked == 1 && !pressed) {
            if (selected) gradient = &m_grcPressed, frame = 50;
            else gradient = &m_grcChecked, frame = 37;
        } else if (IsKeyboardState(pressed) || (selected && pressed == 1)) {
            gradient = &m_grcPressed, frame = 50;
        } else if (selected || pressed) {
            gradient = &m_grcHot, frame = 32;
        }
    } else if (IsKeyboardState(selected)) {
        gradient = checked ? &m_grcPressed : &m_grcHot, frame = 50;
    } else if (checked) {
        gradient = &m_grcChecked, frame = 58;
    }
    // When no case matched, as for an enabled, unchecked control neither selected nor pressed,
    // nothing is drawn and the bar fill shows through.
    if (gradient) FillGradientRect(dc, rect, *gradient, horizontal, GetColor(frame));
}

// ---------------------------------------------------------------------------
// Grippers, separators, borders

CSize CTKOffice2003Theme::DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw)
{
    // Dialog bars get the captioned gripper.
    if (bar->IsDialogBar()) return DrawDialogBarGripper(dc, bar, draw);
    const int position = bar->GetPosition();
    CRect client;
    bar->GetClientRect(&client);
    // With no DC, only the size is returned.
    draw = draw && dc;
    if (position == tkbpTop || position == tkbpBottom) {
        // Dots every 4 pixels from y = 5 while y0 < height - 7: a 26-pixel bar gets dots at 5, 9,
        // 13 and 17.
        for (int y0 = 5; draw && y0 < client.Height() - 7; y0 += 4) {
            Dot(dc, 6, y0, 38);
            // The highlight dot sits one pixel down and right of each dark dot.
            if (!m_bGripperWithoutHighlight) Dot(dc, 7, y0 + 1, COLOR_WINDOW);
        }
        return CSize(6, 0);
    }
    if (position == tkbpLeft || position == tkbpRight) {
        for (int x0 = 5; draw && x0 < client.Width() - 7; x0 += 4) {
            Dot(dc, x0, 6, 38);
            if (!m_bGripperWithoutHighlight) Dot(dc, x0 + 1, 7, COLOR_WINDOW);
        }
        return CSize(0, 9);
    }
    return CTKOfficeTheme::DrawCommandBarGripper(dc, bar, draw);
}

CSize CTKOffice2003Theme::DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw)
{
    // The band is at least 25 high: text height 16 gives 25 and 22 gives 28.
    const int height = std::max(m_nTextHeight + 6, 25);
    if (draw && dc && dialogBar) {
        CRect client;
        dialogBar->GetClientRect(&client);
        client.DeflateRect(3, 3);
        const CRect band(client.left, client.top, client.right, client.top + height);
        HWND focus = ::GetFocus();
        // Active when the focus is the bar itself or any window inside it.
        const BOOL active = focus && (focus == dialogBar->m_hWnd || ::IsChild(dialogBar->m_hWnd, focus));
        // Focused bars show the checked gradient under Luna colours and flat colour 36 otherwise.
        if (!active) GradientRect(dc, band, m_grcToolBarFace, FALSE);
        else if (m_bLunaColorsApplied) GradientRect(dc, band, m_grcChecked, FALSE);
        else Rectangle(dc, band, 36, -1);
        for (int y0 = band.top + 4; y0 < band.bottom - 5; y0 += 4) {
            Dot(dc, 6, y0 + 1, COLOR_WINDOW);
            Dot(dc, 5, y0, 38);
        }
    }
    // Reserves 8 pixels across and the band height down.
    return CSize(8, height);
}

CSize CTKOffice2003Theme::DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw)
{
    // A null bar is treated as top-docked, which also keeps bar from being dereferenced on the
    // next line.
    const int position = bar ? bar->GetPosition() : tkbpTop;
    const BOOL floatingToolBar = position == tkbpFloating && bar->GetType() != tkbtPopup;
    const BOOL horizontal = position == tkbpTop || position == tkbpBottom || floatingToolBar;
    const BOOL side = position == tkbpLeft || position == tkbpRight;
    // Size queries: floating tool bars reserve 6 pixels across; all others ask the base theme.
    if (!draw || !control || !dc) {
        if (floatingToolBar) return CSize(6, 0);
        return CTKOfficeTheme::DrawCommandBarSeparator(dc, bar, control, draw);
    }
    // Popups and any other position are drawn by the base theme.
    if (!horizontal && !side) return CTKOfficeTheme::DrawCommandBarSeparator(dc, bar, control, draw);
    const int i = m_nSeparatorInset;
    const CRect r = control->GetRect(), row = control->GetRowRect();
    const COLORREF dark = GetColor(39), light = GetColor(COLOR_BTNHIGHLIGHT);
    // Both helpers skip spans whose length is zero or less.
    auto hline = [dc](int x0, int y, int x1, COLORREF c) {
        if (x1 > x0) dc->FillSolidRect(x0, y, x1 - x0, 1, c);
    };
    auto vline = [dc](int x, int y0, int y1, COLORREF c) {
        if (y1 > y0) dc->FillSolidRect(x, y0, 1, y1 - y0, c);
    };
    if (horizontal) {
        if (!control->m_bRowStart) {
            vline(r.left - 4, row.top + i, row.bottom - i, dark);
            if (!m_bSingleLineSeparators) vline(r.left - 3, row.top + i + 1, row.bottom - i + 1, light);
        } else if (!floatingToolBar) {
            hline(row.left + i, row.top - 4, row.right, dark);
            hline(row.left + i + 1, row.top - 3, row.right + 1, light);
        }
    } else {
        // On side bars a new column gets a vertical line just right of the previous column's rect;
        // otherwise a horizontal line sits above the control.
        if (control->m_bRowStart) {
            vline(row.right + 2, row.top + i, row.bottom, dark);
            vline(row.right + 3, row.top + i + 1, row.bottom + 1, light);
        } else {
            hline(row.left + i, r.top - 4, row.right - i, dark);
            if (!m_bSingleLineSeparators) hline(row.left + i + 1, r.top - 3, row.right - i + 1, light);
        }
    }
    // Drawing calls return an empty size.
    return CSize(0, 0);
}

CRect CTKOffice2003Theme::GetCommandBarBorders(CTKCommandBar* bar)
{
    // Top and bottom bars get 4 pixels on the left and 2 on the other sides.
    if (bar && (bar->GetPosition() == tkbpTop || bar->GetPosition() == tkbpBottom)) return CRect(4, 2, 2, 2);
    return CTKOfficeTheme::GetCommandBarBorders(bar);
}

// ---------------------------------------------------------------------------
// Expand buttons, tear-off strip, status bar

CSize CTKOffice2003Theme::DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                             LPVOID parameter)
{
    // The expand row of a popup: the face, the ball centred on the row, then two chevrons.
    if (kind == tkscExpandItem) {
        if (draw && dc && control) {
            DrawControlFace(dc, control);
            const CRect r = control->GetRect();
            const int c = r.CenterPoint().x, t = r.top;
            if (m_ilExpandBall.GetSafeHandle())
                ImageList_Draw(m_ilExpandBall, 0, dc->GetSafeHdc(), c - 7, t + 1, ILD_NORMAL);
            CTKPenDC pen(dc->GetSafeHdc(), RGB(0, 0, 0));
            // Rows 5 and 6 make one two-pixel chevron, rows 9 and 10 the second.
            for (int k : {5, 6, 9, 10}) {
                POINT points[3] = {{c - 2, t + k}, {c, t + k + 2}, {c + 3, t + k - 1}};
                ::Polyline(dc->GetSafeHdc(), points, 3);
            }
        }
        // The row is always 18 high.
        return CSize(0, 18);
    }
    // The remaining kinds need a control.
    if (!control) return CSize(0, 0);
    if (kind != tkscExpandButton) return CTKOfficeTheme::DrawSpecialControl(dc, kind, control, bar, draw, parameter);

    const int position = bar ? bar->GetPosition() : tkbpTop;
    const BOOL vertical = position == tkbpLeft || position == tkbpRight || position == tkbpPopup;
    // In the layout pass, parameter points to the bar's CSize and the button becomes a 12-pixel
    // strip at its far end: 200x26 horizontal gives (188, 1, 200, 26).
    if (!draw) {
        if (parameter) {
            const CSize size = *static_cast<CSize*>(parameter);
            control->SetRect(vertical ? CRect(0, size.cy - 12, size.cx, size.cy)
                                      : CRect(size.cx - 12, 1, size.cx, size.cy));
        }
        return CSize(0, 0);
    }
    if (!dc) return CSize(0, 0);
    const CRect r = control->GetRect();
    HDC hdc = dc->GetSafeHdc();
    // SaveDC and RestoreDC undo the clip exclusions below before the glyph is drawn.
    const int saved = ::SaveDC(hdc);
    // The corners on the bar's outer edge stay round, and the inner edge
    // keeps a line of what lies behind.
    if (!vertical) {
        ::ExcludeClipRect(hdc, r.right - 1, r.top, r.right, r.top + 1);
        ::ExcludeClipRect(hdc, r.right - 1, r.bottom - 1, r.right, r.bottom);
        ::ExcludeClipRect(hdc, r.left, r.top, r.left + 1, r.bottom);
    } else {
        ::ExcludeClipRect(hdc, r.left, r.bottom - 1, r.left + 1, r.bottom);
        ::ExcludeClipRect(hdc, r.right - 1, r.bottom - 1, r.right, r.bottom);
        ::ExcludeClipRect(hdc, r.left, r.top, r.right, r.top + 1);
    }
    // An open popup takes precedence over hover.
    const BOOL hot = control->GetSelected() != 0, popuped = control->GetPopuped() != 0;
    if (popuped) {
        if (m_bLunaColorsApplied) GradientRect(dc, r, m_grcPressed, vertical);
        else Rectangle(dc, r, 36, -1);
    } else if (!hot) {
        GradientRect(dc, r, m_grcExpandButton, vertical);
    } else if (m_bLunaColorsApplied) {
        GradientRect(dc, r, m_grcHot, vertical);
    } else {
        Rectangle(dc, r, 31, -1);
    }
    ::RestoreDC(hdc, saved);

    // In the drawing pass the same parameter is read as a BOOL marking hidden controls, so callers
    // pass a different type in each pass.
    const BOOL hidden = parameter && *static_cast<BOOL*>(parameter);
    // The glyph switches to its hot colour only when hovered and not open.
    DrawExpandGlyph(dc, r, vertical, hidden, hot && !popuped);
    return CSize(0, 0);
}

// Draws the expand glyph twice: first offset one pixel down-right in the highlight colour, then in
// place in colour 45 when hot or 46 otherwise, which gives an embossed look.
void CTKOffice2003Theme::DrawExpandGlyph(CDC* dc, CRect r, BOOL vertical, BOOL hidden, BOOL hot)
{
    for (int pass = 0; pass < 2; ++pass) {
        const int o = pass == 0 ? 1 : 0;
        const COLORREF color = GetColor(pass == 0 ? COLOR_BTNHIGHLIGHT : hot ? 45u : 46u);
        const int l = r.left + o, t = r.top + o, right = r.right + o, bottom = r.bottom + o;
        if (!vertical) {
            // Horizontal: a 5-pixel bar above a downward triangle near the bottom; hidden controls
            // add two small right-pointing triangles near the top.
            const int c = (l + right) / 2;
            dc->FillSolidRect(c - 2, bottom - 10, 5, 1, color);
            DrawFilledTriangle(dc, CPoint(c - 2, bottom - 7), CPoint(c + 2, bottom - 7), CPoint(c, bottom - 5), color);
            if (hidden) {
                DrawFilledTriangle(dc, CPoint(l + 3, t + 5), CPoint(l + 4, t + 6), CPoint(l + 3, t + 7), color);
                DrawFilledTriangle(dc, CPoint(l + 7, t + 5), CPoint(l + 8, t + 6), CPoint(l + 7, t + 7), color);
            }
        } else {
            // Vertical: the same marks turned a quarter, with the bar and triangle at the right
            // and the pair of triangles pointing down.
            const int m = (t + bottom) / 2;
            dc->FillSolidRect(right - 10, m - 2, 1, 5, color);
            DrawFilledTriangle(dc, CPoint(right - 5, m), CPoint(right - 7, m - 2), CPoint(right - 7, m + 2), color);
            if (hidden) {
                DrawFilledTriangle(dc, CPoint(l + 5, t + 3), CPoint(l + 6, t + 4), CPoint(l + 7, t + 3), color);
                DrawFilledTriangle(dc, CPoint(l + 5, t + 7), CPoint(l + 6, t + 8), CPoint(l + 7, t + 7), color);
            }
        }
    }
}

// Draws the tear-off strip of a popup: an outline in colour 41, a track filled flat or in the hot
// colours when selected, and a row of dots centred on it.
CSize CTKOffice2003Theme::DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw)
{
    if (draw && dc) {
        CRect area(1, 1, rect.right + 1, rect.bottom - rect.top + 1);
        Rectangle(dc, area, 41, -1);
        area.DeflateRect(1, 1);
        if (selected) Rectangle(dc, area, 31, 32);
        else dc->FillSolidRect(area, m_clrTearOffTrack);
        // A popup narrower than 22 pixels has no room for dots.
        const int h = std::min(static_cast<int>(rect.Width()) / 2 - 10, 32);
        const int m = area.CenterPoint().x;
        for (int x0 = m - h + 3; h > 0 && x0 - 3 < m + h; x0 += 4) {
            Dot(dc, x0 - 2, 5, COLOR_BTNHIGHLIGHT);
            Dot(dc, x0 - 3, 4, 38);
        }
    }
    // The strip is always 9 high.
    return CSize(0, 9);
}

void CTKOffice2003Theme::DrawStatusBarGripper(CDC* dc, CRect rect)
{
    // With the visual style on and themed, the base theme draws the gripper.
    if (m_bStatusBarVisualStyle && m_themeStatusBar.IsAppThemed()) {
        CTKOfficeTheme::DrawStatusBarGripper(dc, rect);
        return;
    }
    const int cx = rect.Width(), cy = rect.Height() - 1;
    // Three diagonal groups 5 pixels apart, each three shadow lines and one highlight line.
    for (int k : {0, 5, 10}) {
        for (int j = 0; j < 3; ++j) Line(dc, cx - k - j, cy, cx, cy - k - j - 1, COLOR_BTNSHADOW);
        Line(dc, cx - k - 3, cy, cx, cy - k - 4, COLOR_BTNHIGHLIGHT);
    }
}

// Themed status bars skip CTKOfficeTheme and use CTKPaintManager's border directly.
void CTKOffice2003Theme::DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane)
{
    if (m_bStatusBarVisualStyle && m_themeStatusBar.IsAppThemed()) {
        CTKPaintManager::DrawStatusBarPaneBorder(dc, rect, pane, gripperPane);
        return;
    }
    // Otherwise a flat one-pixel frame in the pane border colour.
    dc->Draw3dRect(rect, m_clrStatusPaneBorder, m_clrStatusPaneBorder);
}
