// A skinned frame on the screen under real input: a 600x400 overlapped
// frame with an icon, its border and caption drawn by the frame paint
// manager through the frame skin hook. The screenshots (test-output
// skinned-frame*.png) show the root at the rounded corners, the theme INI's
// border colours, the icon at x 7 and the title after it; the caption
// buttons light, press and send their system command only when released
// over them; the frame turns inactive, keeps its caption across
// SetWindowText, maximises into a square region and moves by its caption.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/images/ResourceImages.h"

#include <vector>

namespace {

using namespace painttest;
using namespace controlstest;

// Glyph colours of the caption-button pictures' frames: normal, hot (or
// pressed with the pointer outside), pressed.
const COLORREF kGlyphNormal = RGB(40, 60, 90), kGlyphHot = RGB(20, 40, 120), kGlyphPressed = RGB(10, 20, 60);
// The caption's top rows in the active and inactive pictures.
const COLORREF kCaptionActive = RGB(227, 236, 248), kCaptionInactive = RGB(235, 237, 240);

// A frame that records the system commands it gets; close is only recorded.
class SkinnedFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOMMAND) {
            commands.push_back(static_cast<UINT>(wParam & 0xFFF0));
            if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class SkinnedFrameTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), L"OFFICE2007AQUA_INI", FALSE);
        theme->RefreshMetrics();
        theme->frame.RefreshMetrics();
        ASSERT_TRUE(frame.CreateEx(WS_EX_TOPMOST, nullptr, L"Recovery - Photo.jpg", WS_OVERLAPPEDWINDOW,
                                   CRect(100, 80, 700, 480), nullptr, 0));
        frame.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_ERROR)));
        hook = new CTKFrameSkinHook(frame.m_hWnd, theme);
        ASSERT_TRUE(hook->Attach());
        frame.ShowWindow(SW_SHOW);
        frame.SetForegroundWindow();
        Pump(150);
    }
    void TearDown() override
    {
        delete hook;
        if (frame.m_hWnd) frame.DestroyWindow();
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
        CommandBarTest::TearDown();
    }
    CRect WindowRect() const
    {
        CRect r;
        frame.GetWindowRect(&r);
        return r;
    }
    // A caption button by its command, in window coordinates.
    const TKFRAMECAPTIONBUTTON* Button(UINT id) const
    {
        for (const TKFRAMECAPTIONBUTTON& b : hook->m_arrCaptionButtons)
            if (b.nId == id) return &b;
        return nullptr;
    }
    POINT ScreenCentre(UINT id) const
    {
        const CRect r = Button(id)->rcButton;
        return {WindowRect().left + r.CenterPoint().x, WindowRect().top + r.CenterPoint().y};
    }
    // Pixels of that colour within a window rectangle of a screenshot.
    int Count(const testshots::ScreenPixels& shot, CRect r, COLORREF color) const
    {
        r.OffsetRect(WindowRect().TopLeft());
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += shot.At(x, y) == color;
        return n;
    }
    COLORREF At(const testshots::ScreenPixels& shot, int x, int y) const
    {
        return shot.At(WindowRect().left + x, WindowRect().top + y);
    }
    CRect RegionBox(bool* corner = nullptr) const
    {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        RECT box = {};
        if (GetWindowRgn(frame.m_hWnd, region) != ERROR) GetRgnBox(region, &box);
        if (corner) *corner = PtInRegion(region, 0, 0) != FALSE;
        DeleteObject(region);
        return CRect(box);
    }
    std::unique_ptr<testshots::ScreenPixels> Shot(const wchar_t* name = nullptr)
    {
        Pump(120);
        if (name) return Screenshot(name);
        HBITMAP bitmap = testshots::CaptureScreen();
        auto pixels = std::make_unique<testshots::ScreenPixels>(bitmap);
        DeleteObject(bitmap);
        return pixels;
    }

    Owned<FrameTheme> theme;
    SkinnedFrame frame;
    CTKFrameSkinHook* hook = nullptr;
};

// The root shows at the rounded corners; the border columns carry the INI's
// colours; the caption is the picture's with the icon at x 7 and the title
// from x 28; SetWindowText and a new icon keep the drawn caption.
TEST_F(SkinnedFrameTest, DrawsBorderCaptionIconAndTitle)
{
    ASSERT_EQ(CSize(600, 400), WindowRect().Size());
    ASSERT_EQ(4, hook->m_nBorderWidth);
    auto shot = Shot(L"skinned-frame");
    const COLORREF black = RGB(0, 0, 0);
    for (CPoint p : {CPoint(0, 0), CPoint(3, 0), CPoint(0, 1), CPoint(0, 3), CPoint(599, 0), CPoint(596, 0)})
        EXPECT_EQ(Hex(black), Hex(At(*shot, p.x, p.y))) << p.x << "," << p.y;
    const COLORREF* c = theme->frame.m_clrBorderActive;
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Hex(c[x]), Hex(At(*shot, x, 200))) << x;
        EXPECT_EQ(Hex(c[x]), Hex(At(*shot, 599 - x, 200))) << x;
    }
    EXPECT_EQ(Hex(c[0]), Hex(At(*shot, 300, 399)));
    EXPECT_TRUE(Near(At(*shot, 300, 2), kCaptionActive, 12)) << Hex(At(*shot, 300, 2));
    // IDI_ERROR's red from x 7 on, none before.
    auto red = [&](const testshots::ScreenPixels& s, int from, int to) {
        int n = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = from; x < to; ++x) {
                const COLORREF p = At(s, x, y);
                n += GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
            }
        return n;
    };
    EXPECT_EQ(0, red(*shot, 0, 7));
    EXPECT_GT(red(*shot, 7, 7 + GetSystemMetrics(SM_CXSMICON)), 10);
    // The title's ink starts at 28 (icon width + 12).
    const COLORREF text = theme->frame.m_clrCaptionTextActive;
    auto titleLeft = [&](const testshots::ScreenPixels& s) {
        for (int x = 24; x < 400; ++x)
            for (int y = 4; y < 21; ++y)
                if (Near(At(s, x, y), text, 40)) return x;
        return -1;
    };
    const int left = titleLeft(*shot);
    EXPECT_GE(left, 28);
    EXPECT_LE(left, 31);

    // New text and icon go through the default procedure, which must not
    // paint the system's caption over the drawn one.
    auto titleInk = [&](const testshots::ScreenPixels& s) {
        std::vector<bool> ink;
        for (int y = 4; y < 21; ++y)
            for (int x = 28; x < 300; ++x) ink.push_back(Near(At(s, x, y), text, 40));
        return ink;
    };
    const std::vector<bool> before = titleInk(*shot);
    frame.SetWindowText(L"Recovery - Card 2 - Holiday.jpg");
    frame.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(nullptr, IDI_WARNING)));
    shot = Shot(L"skinned-frame-new-title");
    EXPECT_NE(before, titleInk(*shot));
    EXPECT_EQ(left, titleLeft(*shot));
    EXPECT_TRUE(Near(At(*shot, 300, 2), kCaptionActive, 12)) << Hex(At(*shot, 300, 2));
    EXPECT_TRUE(Near(At(*shot, 450, 2), kCaptionActive, 12)) << Hex(At(*shot, 450, 2));
    EXPECT_EQ(Hex(black), Hex(At(*shot, 0, 0)));
    EXPECT_EQ(0, red(*shot, 7, 7 + GetSystemMetrics(SM_CXSMICON)));  // the warning icon is yellow
    for (const TKFRAMECAPTIONBUTTON& b : hook->m_arrCaptionButtons)
        EXPECT_GT(Count(*shot, b.rcButton, kGlyphNormal), 4) << b.nId;
}

// The hit test answers the drawn buttons, the icon and the caption; where
// the system would have its own buttons there is only caption.
TEST_F(SkinnedFrameTest, HitTestFollowsTheDrawnCaption)
{
    ASSERT_EQ(3u, hook->m_arrCaptionButtons.size());
    auto hit = [&](int x, int y) {
        return frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(WindowRect().left + x, WindowRect().top + y));
    };
    struct Case {
        UINT id;
        LRESULT code;
    } cases[] = {{SC_CLOSE, HTCLOSE}, {SC_MAXIMIZE, HTMAXBUTTON}, {SC_MINIMIZE, HTMINBUTTON}};
    for (const Case& c : cases) {
        const CPoint centre = Button(c.id)->rcButton.CenterPoint();
        EXPECT_EQ(c.code, hit(centre.x, centre.y)) << c.id;
    }
    EXPECT_EQ(HTSYSMENU, hit(10, 12));
    const int leftmost = Button(SC_MINIMIZE)->rcButton.left;
    for (int x = 30; x < leftmost; ++x) {
        const LRESULT code = hit(x, 12);
        ASSERT_EQ(HTCAPTION, code) << x;
    }
    EXPECT_EQ(HTCLIENT, hit(300, 200));
    EXPECT_EQ(HTLEFT, hit(1, 200));
}

// Hover, press, leave and release over each caption button, by real input:
// the face and glyph frames follow, and the system command comes only from
// a release over the pressed button.
TEST_F(SkinnedFrameTest, CaptionButtonsTrackThePress)
{
    const POINT elsewhere = {WindowRect().left + 300, WindowRect().top + 12};
    struct Case {
        UINT id;
        const wchar_t* shot;
        bool redFace;
    } cases[] = {{SC_CLOSE, L"skinned-frame-close-pressed", true},
                 {SC_MINIMIZE, L"skinned-frame-minimize-pressed", false},
                 {SC_MAXIMIZE, L"skinned-frame-maximize-pressed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        frame.commands.clear();
        const CRect r = Button(c.id)->rcButton;
        const CPoint face(r.left + 2, r.bottom - 3);
        auto faceIs = [&](const testshots::ScreenPixels& s, bool drawn) {
            const COLORREF p = At(s, face.x, face.y);
            const bool warm = GetRValue(p) > GetBValue(p) + 40;  // the faces are red or amber, the caption blue
            EXPECT_EQ(drawn, warm) << Hex(p);
            if (drawn) {
                EXPECT_EQ(c.redFace, GetRValue(p) > 2 * GetGValue(p)) << Hex(p);
            }
        };

        MoveTo(elsewhere);
        MoveTo(ScreenCentre(c.id), 80);
        EXPECT_TRUE(Button(c.id)->bHot);
        auto shot = Shot();
        EXPECT_GT(Count(*shot, r, kGlyphHot), 4);
        faceIs(*shot, true);

        LeftDown(80);
        EXPECT_TRUE(Button(c.id)->bPressed);
        shot = Shot(c.shot);
        EXPECT_GT(Count(*shot, r, kGlyphPressed), 4);
        faceIs(*shot, true);

        // Pressed with the pointer away: hot glyph frame, the face's first frame.
        MoveTo(elsewhere, 80);
        EXPECT_FALSE(Button(c.id)->bHot);
        EXPECT_TRUE(Button(c.id)->bPressed);
        shot = Shot();
        EXPECT_GT(Count(*shot, r, kGlyphHot), 4);
        EXPECT_EQ(0, Count(*shot, r, kGlyphPressed));
        LeftUp(120);
        EXPECT_TRUE(frame.commands.empty()) << frame.commands.size();
        EXPECT_FALSE(Button(c.id)->bPressed);
        shot = Shot();
        EXPECT_GT(Count(*shot, r, kGlyphNormal), 4);
        faceIs(*shot, false);
        ASSERT_EQ(nullptr, GetCapture());

        // Released over it: the command, once.
        MoveTo(ScreenCentre(c.id), 80);
        LeftDown(60);
        LeftUp(150);
        ASSERT_EQ(1u, frame.commands.size());
        EXPECT_EQ(c.id, frame.commands[0]);
        if (c.id == SC_MINIMIZE) {
            EXPECT_TRUE(frame.IsIconic());
            frame.ShowWindow(SW_RESTORE);
            frame.SetForegroundWindow();
            Pump(150);
        }
    }
    // Close was only recorded; maximise maximised.
    EXPECT_TRUE(IsWindow(frame.m_hWnd));
    EXPECT_TRUE(frame.IsZoomed());
}

// Maximised: a square region inset by the border and a restore button;
// restoring by that button brings the rounded region back. The same size
// twice sets nothing unless forced.
TEST_F(SkinnedFrameTest, MaximiseAndRestoreSwapTheRegion)
{
    bool corner = true;
    EXPECT_EQ(CRect(0, 0, 600, 400), RegionBox(&corner));
    EXPECT_FALSE(corner);
    MoveTo(ScreenCentre(SC_MAXIMIZE));
    LeftDown(60);
    LeftUp(200);
    ASSERT_TRUE(frame.IsZoomed());
    const CRect w = WindowRect();
    EXPECT_EQ(CRect(4, 4, w.Width() - 4, w.Height() - 4), RegionBox());
    ASSERT_NE(nullptr, Button(SC_RESTORE));
    EXPECT_EQ(nullptr, Button(SC_MAXIMIZE));
    auto shot = Shot(L"skinned-frame-maximized");
    // The buttons from the right edge, drawn there.
    EXPECT_EQ(w.Width() - 4, Button(SC_CLOSE)->rcButton.right);
    EXPECT_GT(Count(*shot, Button(SC_CLOSE)->rcButton, kGlyphNormal), 4);
    EXPECT_TRUE(Near(At(*shot, w.Width() / 2, 6), kCaptionActive, 30)) << Hex(At(*shot, w.Width() / 2, 6));

    MoveTo(ScreenCentre(SC_RESTORE));
    LeftDown(60);
    LeftUp(200);
    ASSERT_FALSE(frame.IsZoomed());
    EXPECT_EQ(CRect(0, 0, 600, 400), RegionBox(&corner));
    EXPECT_FALSE(corner);

    frame.SetWindowRgn(nullptr, FALSE);
    hook->UpdateFrameRegion(600, 400);
    EXPECT_EQ(CRect(0, 0, 0, 0), RegionBox());
    hook->UpdateFrameRegionNow();
    EXPECT_EQ(CRect(0, 0, 600, 400), RegionBox());
}

// Another window active: the inactive pictures and border colours; back
// again: the active ones.
TEST_F(SkinnedFrameTest, InactiveFrameTakesTheInactiveLook)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP | WS_VISIBLE | WS_BORDER,
                               CRect(750, 500, 950, 650), nullptr, 0));
    other.SetForegroundWindow();
    Pump(150);
    EXPECT_FALSE(hook->IsActive());
    auto shot = Shot(L"skinned-frame-inactive");
    const COLORREF* c = theme->frame.m_clrBorderInactive;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Hex(c[x]), Hex(At(*shot, x, 200))) << x;
    EXPECT_TRUE(Near(At(*shot, 300, 2), kCaptionInactive, 12)) << Hex(At(*shot, 300, 2));
    other.DestroyWindow();
    frame.SetForegroundWindow();
    Pump(150);
    EXPECT_TRUE(hook->IsActive());
    shot = Shot();
    EXPECT_EQ(Hex(theme->frame.m_clrBorderActive[0]), Hex(At(*shot, 0, 200)));
}

// Dragged by its caption (the system's move loop): the frame moves and keeps
// its drawn caption and region.
TEST_F(SkinnedFrameTest, CaptionDragMovesTheFrame)
{
    const CRect before = WindowRect();
    MoveTo(before.left + 250, before.top + 12);
    PressAndRelease([&] {
        for (int i = 1; i <= 4; ++i) SendMouse(MOUSEEVENTF_MOVE, before.left + 250 + 10 * i, before.top + 12 + 8 * i);
    }, 120);
    Pump(150);
    EXPECT_EQ(before.TopLeft() + CSize(40, 32), WindowRect().TopLeft());
    auto shot = Shot(L"skinned-frame-dragged");
    EXPECT_TRUE(Near(At(*shot, 300, 2), kCaptionActive, 12)) << Hex(At(*shot, 300, 2));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(At(*shot, 0, 0)));
    EXPECT_EQ(Hex(theme->frame.m_clrBorderActive[0]), Hex(At(*shot, 0, 200)));
}

// Detached, the frame has no region and the hook manager lets it go.
TEST_F(SkinnedFrameTest, DetachGivesTheFrameBack)
{
    ASSERT_NE(nullptr, CTKHookManager::GetInstance()->Lookup(frame.m_hWnd));
    hook->Detach();
    EXPECT_FALSE(hook->IsAttached());
    EXPECT_EQ(nullptr, CTKHookManager::GetInstance()->Lookup(frame.m_hWnd));
    EXPECT_EQ(CRect(0, 0, 0, 0), RegionBox());
}

}  // namespace
