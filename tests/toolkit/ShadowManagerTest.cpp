// Drop shadows of popup windows: where the strips go, the alpha of their
// pixels for both strengths (read from the DIB handed to
// UpdateLayeredWindow), the plain strips without per-pixel alpha, a
// submenu's shadow kept off its parent, following the owner's hide, show and
// end, and following its size (also mirrored).
#include <gtest/gtest.h>

#include "toolkit/commandbars/ShadowManager.h"

#include <map>
#include <vector>

namespace {

// What UpdateLayeredWindow was given, by window.
struct LayeredCall {
    // Filled by CaptureUpdateLayeredWindow from the size, blend and flags each call passes.
    int width = 0, height = 0;
    // One DWORD per pixel, row after row as the DIB lays them out, with the alpha in the top byte;
    // stays empty when the source bitmap is not a DIB section.
    std::vector<DWORD> pixels;
    BLENDFUNCTION blend = {};
    DWORD flags = 0;
};
// Keyed by shadow window; a later call for the same window replaces the earlier record, so each
// entry holds that window's last paint.
std::map<HWND, LayeredCall> g_layered;
// Counts every call, including ones whose pixels could not be read, so a test can check that no
// layered update happened at all.
int g_layeredCalls = 0;

// SetUp puts this in the manager's UpdateLayeredWindow pointer, so layered shadows are recorded
// rather than shown, and it always reports success.
BOOL WINAPI CaptureUpdateLayeredWindow(HWND hWnd, HDC, POINT*, SIZE* size, HDC source, POINT*, COLORREF,
                                       BLENDFUNCTION* blend, DWORD flags)
{
    ++g_layeredCalls;
    LayeredCall call;
    call.width = size->cx;
    call.height = size->cy;
    call.blend = *blend;
    call.flags = flags;
    DIBSECTION dib = {};
    HGDIOBJ bitmap = ::GetCurrentObject(source, OBJ_BITMAP);
    // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap gives
    // the smaller BITMAP size, and then no pixels are kept.
    if (::GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits) {
        const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
        // Reads size.cx * size.cy DWORDs as 32-bit pixels, for example 100 * 4 = 400 for the
        // bottom strip of a 100-pixel-wide owner.
        call.pixels.assign(bits, bits + size->cx * size->cy);
    }
    g_layered[hWnd] = call;
    return TRUE;
}

HWND CreateOwner(const CRect& rect, DWORD exStyle = 0)
{
    // The class is registered once, on the first call, because the static is initialised only
    // then; its white background keeps the owners plain on screen.
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"ShadowOwner";
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    // A visible popup placed at the rectangle's screen position, so strip positions can be checked
    // in screen coordinates.
    return ::CreateWindowExW(exStyle, L"ShadowOwner", L"", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                             rect.Height(), nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

class ShadowManagerTest : public ::testing::Test {
protected:
    // The globals outlive each test, so they are cleared here; m_bAlphaShadow is set so the
    // layered path runs whatever the manager decided on its own.
    void SetUp() override
    {
        manager = new CTKShadowManager;
        manager->m_pfnUpdateLayeredWindow = CaptureUpdateLayeredWindow;
        manager->m_bAlphaShadow = TRUE;
        g_layered.clear();
        g_layeredCalls = 0;
    }
    // Destroying each owner left over has to remove its shadows and any hook sink the manager
    // installed, which the two checks confirm.
    void TearDown() override
    {
        for (HWND owner : owners)
            if (::IsWindow(owner)) ::DestroyWindow(owner);
        EXPECT_TRUE(manager->m_lstShadow.IsEmpty());
        EXPECT_EQ(0, CTKHookManager::GetInstance()->GetSinkCount());
        manager->InternalRelease();
    }
    // Every owner is recorded so TearDown can destroy the ones a test left open.
    HWND Owner(const CRect& rect, DWORD exStyle = 0)
    {
        owners.push_back(CreateOwner(rect, exStyle));
        return owners.back();
    }
    // Walks the manager's list in order and keeps the shadows whose m_hOwner is this window.
    std::vector<CTKShadowManager::CShadowWnd*> Shadows(HWND owner) const
    {
        std::vector<CTKShadowManager::CShadowWnd*> found;
        for (POSITION pos = manager->m_lstShadow.GetHeadPosition(); pos;) {
            CTKShadowManager::CShadowWnd* shadow = manager->m_lstShadow.GetNext(pos);
            if (shadow->m_hOwner == owner) found.push_back(shadow);
        }
        return found;
    }
    // Returns the first shadow of that kind for the owner, or null when there is none.
    CTKShadowManager::CShadowWnd* Shadow(HWND owner, int kind) const
    {
        for (auto* shadow : Shadows(owner))
            if (shadow->m_nKind == kind) return shadow;
        return nullptr;
    }
    // The top byte of the pixel at column x, row y, using the width the call recorded.
    static int Alpha(const LayeredCall& call, int x, int y) { return call.pixels[y * call.width + x] >> 24; }

    CTKShadowManager* manager = nullptr;
    std::vector<HWND> owners;
};

TEST_F(ShadowManagerTest, NoShadowWhileTheSystemSettingIsOffUnlessForced)
{
    BOOL dropShadow = TRUE;
    ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &dropShadow, 0);
    ASSERT_FALSE(dropShadow);  // Wine's default
    HWND owner = Owner(CRect(100, 100, 200, 180));
    // With the system setting off and no options set, SetShadow adds nothing.
    manager->SetShadow(owner, CRect(0, 0, 0, 0));
    EXPECT_TRUE(manager->m_lstShadow.IsEmpty());
    manager->SetShadowForRect(10, 10, 50, 50, owner);  // needs both option bits
    EXPECT_TRUE(manager->m_lstShadow.IsEmpty());

    manager->SetShadowOptions(CTKShadowManager::ForceShadows);
    manager->SetShadow(owner, CRect(0, 0, 0, 0));
    // Only the bottom and right strips: an unshaped owner gets no corner pixel.
    ASSERT_EQ(2u, Shadows(owner).size());
    // Strips are 4 pixels thick and start 4 in: the owner spans 100..200 by 100..180, so the
    // bottom strip runs 104..204 below y 180.
    EXPECT_EQ(CRect(104, 180, 204, 184), Shadow(owner, CTKShadowManager::CShadowWnd::KindBottom)->GetScreenRect());
    EXPECT_EQ(CRect(200, 104, 204, 180), Shadow(owner, CTKShadowManager::CShadowWnd::KindRight)->GetScreenRect());
    for (auto* shadow : Shadows(owner)) {
        EXPECT_TRUE(shadow->IsWindowVisible());
        EXPECT_TRUE(shadow->GetExStyle() & WS_EX_LAYERED);
        EXPECT_TRUE(shadow->GetExStyle() & WS_EX_TOOLWINDOW);
    }
    manager->RemoveShadow(owner);
    EXPECT_TRUE(manager->m_lstShadow.IsEmpty());
}

TEST_F(ShadowManagerTest, AlphaOfEveryPixelForBothStrengths)
{
    struct Case {
        int flags;
        BOOL systemSetting;
        int k, s, corner;
    };
    // k scales the middle of a strip, s the end blocks, and corner is the corner pixel's alpha,
    // which equals the middle's full value, 15 * k * 4.
    const Case cases[] = {
        {CTKShadowManager::ForceShadows, FALSE, 1, 3, 60},  // forced: lighter
        {0, TRUE, 2, 6, 120},                               // the system's setting
    };
    for (const Case& c : cases) {
        manager->SetShadowOptions(c.flags);
        ::SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(c.systemSetting)), 0);
        HWND owner = Owner(CRect(100, 100, 200, 180));
        // A shaped owner gets the corner pixel too.
        ::SetWindowRgn(owner, ::CreateEllipticRgn(0, 0, 100, 80), FALSE);
        g_layered.clear();
        manager->SetShadow(owner, CRect(0, 0, 0, 0));
        ::SystemParametersInfoW(SPI_SETDROPSHADOW, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(FALSE)), 0);
        // Bottom, right and corner, the last because of the elliptical region.
        ASSERT_EQ(3u, Shadows(owner).size()) << c.flags;

        const LayeredCall& bottom = g_layered[Shadow(owner, CTKShadowManager::CShadowWnd::KindBottom)->m_hWnd];
        ASSERT_EQ(100, bottom.width);
        ASSERT_EQ(4, bottom.height);
        // A source alpha of 255 with AC_SRC_ALPHA means only the per-pixel alpha shapes the strip.
        EXPECT_EQ(static_cast<DWORD>(ULW_ALPHA), bottom.flags);
        EXPECT_EQ(AC_SRC_ALPHA, bottom.blend.AlphaFormat);
        EXPECT_EQ(255, bottom.blend.SourceConstantAlpha);
        // Row y = 4 - j: with j = 4, row 0 holds the strongest middle value, 15 * 1 * 4 = 60 when
        // forced; the end blocks fade as i * j * s, so at i = j = 4 the forced value is 48.
        for (int j = 1; j <= 4; ++j) {
            int y = 4 - j;
            EXPECT_EQ(15 * c.k * j, Alpha(bottom, 50, y));
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(i * j * c.s, Alpha(bottom, i - 1, y));    // left end
                EXPECT_EQ(i * j * c.s, Alpha(bottom, 100 - i, y));  // right end
            }
        }
        const LayeredCall& right = g_layered[Shadow(owner, CTKShadowManager::CShadowWnd::KindRight)->m_hWnd];
        ASSERT_EQ(4, right.width);
        // 76 = 80 - 4, because the right strip starts 4 pixels below the owner's top.
        ASSERT_EQ(76, right.height);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(15 * c.k * i, Alpha(right, 4 - i, 40));
            EXPECT_EQ(15 * c.k * i, Alpha(right, 4 - i, 75));  // no block at the lower end
            for (int j = 1; j <= 4; ++j) EXPECT_EQ(i * j * c.s, Alpha(right, 4 - i, j - 1));
        }
        // Black shadows: the colour part stays 0.
        EXPECT_EQ(0u, bottom.pixels[3 * 100 + 50] & 0xFFFFFF);
        const LayeredCall& corner = g_layered[Shadow(owner, CTKShadowManager::CShadowWnd::KindCorner)->m_hWnd];
        // The corner window is a single pixel.
        ASSERT_EQ(1u, corner.pixels.size());
        EXPECT_EQ(c.corner, Alpha(corner, 0, 0));
        ::DestroyWindow(owner);
        // Destroying the owner removes its shadows without a RemoveShadow call.
        EXPECT_TRUE(manager->m_lstShadow.IsEmpty());
    }
}

TEST_F(ShadowManagerTest, StripsShorterThanTheirEndBlocksStayInsideTheirPixels)
{
    manager->SetShadowOptions(CTKShadowManager::ForceShadows);
    manager->SetShadowColor(RGB(200, 100, 40));
    // Bottom strip 3 pixels wide, right strip 2 pixels high.
    HWND owner = Owner(CRect(100, 100, 103, 106));
    manager->SetShadow(owner, CRect(0, 0, 0, 0));
    const LayeredCall& bottom = g_layered[Shadow(owner, CTKShadowManager::CShadowWnd::KindBottom)->m_hWnd];
    ASSERT_EQ(3, bottom.width);
    ASSERT_EQ(12u, bottom.pixels.size());
    // The middle column is 2 in from either end.
    EXPECT_EQ(2 * 1 * 3, Alpha(bottom, 1, 3));
    EXPECT_EQ(1 * 4 * 3, Alpha(bottom, 2, 0));
    const LayeredCall& right = g_layered[Shadow(owner, CTKShadowManager::CShadowWnd::KindRight)->m_hWnd];
    ASSERT_EQ(2, right.height);
    // Column 0 is i = 4 and row 1 is j = 2, giving 4 * 2 * 3 = 24.
    EXPECT_EQ(4 * 2 * 3, Alpha(right, 0, 1));
    // The colour scaled by i * j / 20: (4 * 2 / 20) of 200, 100, 40 in BGRA.
    EXPECT_EQ(0x50u, (right.pixels[4] >> 16) & 0xFF);
    EXPECT_EQ(0x28u, (right.pixels[4] >> 8) & 0xFF);
    EXPECT_EQ(0x10u, right.pixels[4] & 0xFF);
}

TEST_F(ShadowManagerTest, WithoutAlphaTwoPixelStripsArePaintedInTheButtonShadowColour)
{
    manager->m_bAlphaShadow = FALSE;
    manager->SetShadowOptions(CTKShadowManager::ForceShadows);
    HWND owner = Owner(CRect(100, 100, 200, 180));
    manager->SetShadow(owner, CRect(0, 0, 0, 0));
    auto* bottom = Shadow(owner, CTKShadowManager::CShadowWnd::KindBottom);
    auto* right = Shadow(owner, CTKShadowManager::CShadowWnd::KindRight);
    ASSERT_TRUE(bottom && right);
    // Without alpha the strips are 2 pixels thick and start 2 in.
    EXPECT_EQ(CRect(102, 180, 202, 182), bottom->GetScreenRect());
    EXPECT_EQ(CRect(200, 102, 202, 180), right->GetScreenRect());
    EXPECT_FALSE(bottom->GetExStyle() & WS_EX_LAYERED);
    // The plain strips never go through UpdateLayeredWindow.
    EXPECT_EQ(0, g_layeredCalls);
    // Forces the paint now, so the screen pixel at (150, 181), inside the bottom strip, holds the
    // colour when it is read.
    bottom->UpdateWindow();
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), ::GetPixel(screen, 150, 181));
    ::ReleaseDC(nullptr, screen);
}

TEST_F(ShadowManagerTest, SubmenuShadowIsClippedByItsParentAndJoinsItsStrip)
{
    manager->SetShadowOptions(CTKShadowManager::ForceShadows);
    HWND parent = Owner(CRect(100, 100, 200, 300));
    // Both menus pass group key 1, which lets the submenu's shadow be clipped by the parent.
    manager->SetShadow(parent, CRect(0, 0, 0, 0), 1);
    // The submenu opens to the left, overlapping the parent's right part.
    HWND sub = Owner(CRect(20, 150, 180, 250));
    manager->SetShadow(sub, CRect(0, 0, 0, 0), 1);
    auto* subRight = Shadow(sub, CTKShadowManager::CShadowWnd::KindRight);
    ASSERT_TRUE(subRight);
    EXPECT_TRUE(subRight->m_bRegion);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(subRight->m_hWnd, region));
    CRect box;
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    // The submenu's right strip spans 180..184 by 154..250, which lies wholly inside the parent's
    // 100..200 by 100..300.
    EXPECT_TRUE(box.IsRectEmpty());  // all of it lies over the parent
    // A different group key leaves the shadow whole.
    HWND other = Owner(CRect(20, 150, 180, 250));
    manager->SetShadow(other, CRect(0, 0, 0, 0), 2);
    EXPECT_FALSE(Shadow(other, CTKShadowManager::CShadowWnd::KindRight)->m_bRegion);
    // The exclude rectangle clips with its option.
    manager->SetShadowOptions(CTKShadowManager::ForceShadows | CTKShadowManager::ClipByExclude);
    HWND excluded = Owner(CRect(400, 100, 500, 200));
    // The bottom strip, 404..504 by 180..204, meets the exclude rectangle; the right strip at x
    // 500..504 does not, so only the bottom one gets a region.
    manager->SetShadow(excluded, CRect(400, 190, 450, 220), 3);
    EXPECT_TRUE(Shadow(excluded, CTKShadowManager::CShadowWnd::KindBottom)->m_bRegion);
    EXPECT_FALSE(Shadow(excluded, CTKShadowManager::CShadowWnd::KindRight)->m_bRegion);
    manager->RemoveShadow(parent);
    manager->RemoveShadow(sub);
    manager->RemoveShadow(other);
    manager->RemoveShadow(excluded);
}

TEST_F(ShadowManagerTest, ShadowsFollowTheOwnersHideShowAndEnd)
{
    manager->SetShadowOptions(CTKShadowManager::ForceShadows);
    HWND owner = Owner(CRect(100, 100, 200, 180));
    HWND second = Owner(CRect(300, 100, 400, 180));
    manager->SetShadow(owner, CRect(0, 0, 0, 0));
    manager->SetShadow(second, CRect(0, 0, 0, 0));
    ::ShowWindow(owner, SW_HIDE);
    // Hiding one owner hides only its own shadows.
    for (auto* shadow : Shadows(owner)) EXPECT_FALSE(shadow->IsWindowVisible());
    for (auto* shadow : Shadows(second)) EXPECT_TRUE(shadow->IsWindowVisible());
    ::ShowWindow(owner, SW_SHOWNA);
    for (auto* shadow : Shadows(owner)) EXPECT_TRUE(shadow->IsWindowVisible());
    ::DestroyWindow(owner);
    EXPECT_TRUE(Shadows(owner).empty());
    // Destroying the first owner leaves the second owner's two strips in place.
    EXPECT_EQ(2u, Shadows(second).size());
    ::DestroyWindow(second);
}

TEST_F(ShadowManagerTest, OffsetFollowsTheOwnersSizeAlsoMirrored)
{
    manager->SetShadowOptions(CTKShadowManager::ForceShadows | CTKShadowManager::ClipByExclude);
    for (DWORD exStyle : {0ul, static_cast<unsigned long>(WS_EX_LAYOUTRTL)}) {
        HWND owner = Owner(CRect(100, 100, 200, 180), exStyle);
        ::SetWindowRgn(owner, ::CreateEllipticRgn(0, 0, 100, 80), FALSE);
        manager->SetShadow(owner, CRect(0, 0, 0, 0));
        manager->SetShadowForRect(300, 300, 320, 320, owner);  // fixed: never moved
        ASSERT_EQ(5u, Shadows(owner).size());
        // The offsets act as growth of the owner by 10 across and 20 down, giving a new bottom of
        // y 200 and a new right edge of x 210.
        manager->OffsetShadows(owner, 10, 20);
        bool rtl = exStyle != 0;
        for (auto* shadow : Shadows(owner)) {
            CRect r = shadow->GetScreenRect();
            if (shadow->m_bFixed) {
                EXPECT_TRUE(r == CRect(304, 320, 324, 324) || r == CRect(320, 304, 324, 320));
            } else if (shadow->m_nKind == CTKShadowManager::CShadowWnd::KindBottom) {
                // Mirrored, the growth goes to the left: the bottom strip gains 10 on its left
                // end, while the right strip and the corner keep their x.
                EXPECT_EQ(rtl ? CRect(94, 200, 204, 204) : CRect(104, 200, 214, 204), r);
            } else if (shadow->m_nKind == CTKShadowManager::CShadowWnd::KindRight) {
                EXPECT_EQ(rtl ? CRect(200, 104, 204, 200) : CRect(210, 104, 214, 200), r);
            } else {
                EXPECT_EQ(rtl ? CRect(199, 199, 200, 200) : CRect(209, 199, 210, 200), r);
            }
        }
        ::DestroyWindow(owner);
        EXPECT_TRUE(Shadows(owner).empty());
    }
}

}  // namespace
