// The scroll bar drawn inside bars (layout, hit codes, the tracking loop
// under the real pointer, its looks), the progress control and the slider
// look.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "tests/toolkit/ControlsSupport.h"
#include "tests/toolkit/ThemeWindowSupport.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/commandbars/ScrollBase.h"
#include "toolkit/resources/PropExchange.h"

#include <functional>
#include <vector>

using namespace commandbartest;
using namespace controlstest;
using painttest::WindowlessScrollBar;

namespace {

// A painter with fixed metrics for layout tables.
struct FixedPainter : CTKScrollBarPaintManager {
    // Sets all four arrow metrics to one size, so the vertical and horizontal "page 0" rows of the
    // layout table expect the same numbers; a thumb of 0 leaves the length to the layout (17 for a
    // page of 10 over 0..99), while a non-zero value fixes it, as the "fixed thumb" row shows with
    // 11.
    explicit FixedPainter(int arrow = 17, int thumb = 0) : CTKScrollBarPaintManager(nullptr)
    {
        m_cxHScroll = m_cyHScroll = m_cyVScroll = m_cxVScroll = arrow;
        m_nThumbLength = thumb;
    }
};

// One recorded scroll command; the tick time lets the held-arrow test measure the delay before
// repeating and the spacing between repeats.
struct Command {
    int code;
    int position;
    DWORD time;
};

// A window that hosts one scroll bar: it scrolls a position within
// [min, max - page + 1] as a list would, records every command with its
// time, and starts the tracking loop on a left press over the bar.
class ScrollHost : public CWnd, public CTKScrollBase {
public:
    CTKScrollBarPaintManager* painter;
    CRect bar;
    // Range 0..99 with a page of 10 and position 50, so the last reachable position is 99 - 10 + 1
    // = 90, the value drags and clamps end at.
    SCROLLINFO info = {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 50, 0};
    std::vector<Command> commands;
    // Called after the position is clamped and the layout redone, so a handler sees the new state;
    // a handler may also destroy the host, which WindowProc guards against through s_deleted.
    std::function<void(int code)> onCommand;  // runs after a command is applied
    // What the press left behind when the loop returned.
    int lockAfter = -1;
    // Starts TRUE so that a test expecting the capture to be gone fails if nothing was recorded.
    BOOL captureAfter = TRUE;
    int quitAfter = -1;
    // When set, the destructor writes TRUE through it, and WindowProc reads it after the tracking
    // loop to avoid touching a host that a command handler deleted; only this static is read in
    // that case.
    static BOOL* s_deleted;
    // Filled by the destructor with whether m_pTracking was still set, so a test can check that
    // the loop let go before the host died.
    static BOOL s_trackingAtDeath;

    // The painter is borrowed; the tests keep it alive on the stack for longer than the host.
    ScrollHost(CTKScrollBarPaintManager* p, const CRect& rect, BOOL vertical) : painter(p), bar(rect)
    {
        m_layout.vertical = vertical;
    }
    ~ScrollHost() override
    {
        s_trackingAtDeath = m_pTracking != nullptr;
        if (s_deleted) *s_deleted = TRUE;
    }
    // Topmost and brought to the foreground because the tests drive it with synthetic input; the
    // layout is computed before the first paint so DrawScrollBar sees real thumb and arrow
    // positions.
    BOOL CreateAt(CPoint origin, const wchar_t* title)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, title, WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(origin, CSize(260, 260)),
                      nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        RecalcBarLayout();
        Invalidate();
        UpdateWindow();
        return TRUE;
    }
    // Keeps only the commands with the given code, in the order they arrived.
    std::vector<Command> Of(int code) const
    {
        std::vector<Command> out;
        for (const Command& c : commands)
            if (c.code == code) out.push_back(c);
        return out;
    }
    // Takes a coordinate along the bar's axis (client y when vertical, client x when horizontal)
    // and, by default, the middle of the bar across it; with the fixture's bar (20,20,37,220),
    // BarScreen(212) is client (28,212), inside the down arrow at 203..220.
    CPoint BarScreen(int along, int across = -1) const
    {
        if (across < 0) across = m_layout.vertical ? (bar.left + bar.right) / 2 : (bar.top + bar.bottom) / 2;
        return ScreenPoint(m_hWnd, m_layout.vertical ? across : along, m_layout.vertical ? along : across);
    }

    BOOL IsBarEnabled() const override { return TRUE; }
    // Returns null until the window exists, so nothing reaches a host window before CreateAt.
    CWnd* GetHostWindow() const override { return m_hWnd ? const_cast<ScrollHost*>(this) : nullptr; }
    CRect GetBarRect() const override { return bar; }
    void GetScrollRange(SCROLLINFO* out) const override { *out = info; }
    CTKScrollBarPaintManager* GetBarPaintManager() const override { return painter; }
    CCmdTarget* GetScrollOwner() const override { return const_cast<ScrollHost*>(this); }
    // Repaints only the bar rectangle and does it at once, so each change is drawn while the
    // tracking loop is still running.
    void RedrawBar() override
    {
        if (m_hWnd) RedrawWindow(bar, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Scrolls as a list would and clamps to [nMin, nMax - nPage + 1]: from 85, a page down gives
    // 95, then 90; SB_THUMBPOSITION and SB_ENDSCROLL only get recorded.
    void DoScrollCommand(int code, int position) override
    {
        commands.push_back({code, position, GetTickCount()});
        int p = info.nPos, last = info.nMax - static_cast<int>(info.nPage) + 1;
        switch (code) {
        case SB_LINEUP: --p; break;
        case SB_LINEDOWN: ++p; break;
        case SB_PAGEUP: p -= info.nPage; break;
        case SB_PAGEDOWN: p += info.nPage; break;
        case SB_THUMBTRACK: p = position; break;
        default: break;
        }
        // With the inner min taken first, a last position below nMin still gives nMin.
        info.nPos = std::max(info.nMin, std::min(p, last));
        // A thumb-track leaves the layout as the tracking loop drew it; every other code
        // recomputes it from the new position.
        if (code != SB_THUMBTRACK) RecalcBarLayout();
        if (onCommand) onCommand(code);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps;
            // The DC belongs to BeginPaint, so it is attached only for drawing and detached before
            // EndPaint releases it.
            HDC hdc = ::BeginPaint(m_hWnd, &ps);
            CDC dc;
            dc.Attach(hdc);
            // Clears the whole 260 x 260 client area to white so that the look test reads only the
            // bar's own pixels against a known background.
            dc.FillSolidRect(CRect(0, 0, 260, 260), RGB(255, 255, 255));
            painter->DrawScrollBar(&dc, this);
            dc.Detach();
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        if (message == WM_LBUTTONDOWN) {
            // The casts to short keep coordinates left of or above the client area negative.
            CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            // A press off the bar is swallowed without starting the tracking loop.
            if (HitTestBar(point) == HitNone) return 0;
            // Runs the tracking loop, which returns only when the press is over; the shift state
            // selects the centre-on-click behaviour tested below.
            TrackMouse(m_hWnd, point, &m_layout, (wParam & MK_SHIFT) != 0);
            // The loop may have run a command that deleted this host, in which case no member may
            // be touched; otherwise this records what the loop left behind and removes a WM_QUIT
            // it posted again, keeping its exit code so the test's pump goes on.
            if (!s_deleted || !*s_deleted) {
                lockAfter = CTKMouseManager::GetThreadInstance()->m_nLock;
                captureAfter = ::GetCapture() == m_hWnd;
                MSG quit;
                if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitAfter = static_cast<int>(quit.wParam);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Destroying the window leaves the object alive; the tests end its life with InternalRelease
    // after DestroyWindow.
    void PostNcDestroy() override {}
};
BOOL* ScrollHost::s_deleted = nullptr;
BOOL ScrollHost::s_trackingAtDeath = FALSE;

// Presses the left button where the pointer is, then, from a timer that the
// tracking loop dispatches, makes one move per tick (each seen on its own)
// and releases after the last.
std::vector<CPoint>& PendingMoves()
{
    // Shared between the test and the timer callback; each tick takes one point from the front.
    static std::vector<CPoint> moves;
    return moves;
}
// A thread timer callback, so it runs only when the tracking loop dispatches WM_TIMER; one move
// per tick keeps each move a separate message instead of being merged with the next one.
void CALLBACK NextMove(HWND, UINT, UINT_PTR id, DWORD)
{
    std::vector<CPoint>& moves = PendingMoves();
    // With no moves left it stops the timer before releasing, so no further tick sends anything
    // after the button is up.
    if (moves.empty()) {
        KillTimer(nullptr, id);
        SendMouse(MOUSEEVENTF_LEFTUP);
        PressReleased() = true;
        return;
    }
    SendMouse(MOUSEEVENTF_MOVE, moves.front().x, moves.front().y);
    moves.erase(moves.begin());
}
// The queue and flag are reset before the timer starts and the button goes down, so the first
// tick, 80 ms later inside the loop, sees the new moves; the last 80 ms of pumping delivers what
// the loop sends after the release.
void PressMovesAndRelease(std::vector<CPoint> moves)
{
    PendingMoves() = std::move(moves);
    PressReleased() = false;
    SetTimer(nullptr, 0, 80, NextMove);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpUntil([] { return PressReleased(); }, 5000);
    Pump(80);
}

// The thread's system colours as the drawing reads them.
COLORREF Sys(int index)
{
    // GetColor takes the index as a COLORREF, so the index is cast; the pixel checks compare
    // against whatever the toolkit's colour manager gives.
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

}  // namespace

// --- Layout and hit codes. ---

TEST(ScrollBaseTest, LayoutTable)
{
    // In every row, trackSpan = downArrowStart - upArrowEnd - thumbLength: for "page 0", 183 - 17
    // - 17 = 149, and 92 = 17 + about 75, for 50 across that span. The two clamp rows show the
    // position held to [min, max], 500 to 99 and -3 to 5, and a bar of 20 giving each arrow half
    // of it.
    struct Case {
        const char* name;
        CRect bar;
        BOOL vertical;
        int fixedThumb;
        int min, max, page, pos;
        int position, upArrowEnd, downArrowStart, thumbLength, trackSpan, thumbStart;
    } cases[] = {
        {"range equals page", CRect(0, 0, 17, 200), TRUE, 0, 0, 9, 10, 0, 0, 17, 183, 166, 0, 16},
        {"page 0", CRect(0, 0, 17, 200), TRUE, 0, 0, 99, 0, 50, 50, 17, 183, 17, 149, 92},
        {"horizontal page 0", CRect(0, 0, 200, 17), FALSE, 0, 0, 99, 0, 50, 50, 17, 183, 17, 149, 92},
        {"shorter than two arrows", CRect(0, 0, 17, 20), TRUE, 0, 0, 99, 10, 0, 0, 10, 10, 8, -8, 10},
        {"fixed thumb", CRect(0, 0, 17, 200), TRUE, 11, 0, 99, 10, 0, 0, 17, 183, 11, 155, 17},
        {"position clamped to max", CRect(0, 0, 17, 200), TRUE, 0, 0, 99, 10, 500, 99, 17, 183, 17, 149, 181},
        {"position clamped to min", CRect(0, 10, 17, 210), TRUE, 0, 5, 99, 10, -3, 5, 27, 193, 17, 149, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedPainter painter(17, c.fixedThumb);
        WindowlessScrollBar s;
        s.painter = &painter;
        s.bar = c.bar;
        s.m_layout.vertical = c.vertical;
        s.info = {sizeof(SCROLLINFO), SIF_ALL, c.min, c.max, static_cast<UINT>(c.page), c.pos, 0};
        // Everything the layout reads (painter, bar, orientation, range) is set before this call.
        s.RecalcBarLayout();
        const ScrollBarLayout& l = s.GetLayout();
        EXPECT_EQ(c.position, l.position);
        EXPECT_EQ(c.upArrowEnd, l.upArrowEnd);
        EXPECT_EQ(c.downArrowStart, l.downArrowStart);
        EXPECT_EQ(c.thumbLength, l.thumbLength);
        EXPECT_EQ(c.trackSpan, l.trackSpan);
        EXPECT_EQ(c.thumbStart, l.thumbStart);
        EXPECT_EQ(c.thumbStart + c.thumbLength, l.thumbEnd);
        // The track starts where the up arrow ends in every row.
        EXPECT_EQ(l.upArrowEnd, l.trackStart);
    }
}

TEST(ScrollBaseTest, HitCodesAndPositionsFromPixels)
{
    FixedPainter painter;
    WindowlessScrollBar s;
    s.painter = &painter;
    s.bar = CRect(0, 0, 17, 200);
    s.info.nPos = 50;
    s.RecalcBarLayout();
    // 100 = 17 + 83: position 50 out of 90 reachable positions across a 149-pixel span, so the
    // thumb covers 100..116.
    ASSERT_EQ(100, s.GetLayout().thumbStart);
    struct {
        CPoint point;
        int code;
    } hits[] = {{{5, 5}, 60}, {{5, 16}, 60}, {{5, 17}, 62}, {{5, 99}, 62}, {{5, 100}, 64}, {{5, 116}, 64},
                {{5, 117}, 63}, {{5, 182}, 63}, {{5, 183}, 61}, {{5, 199}, 61}, {{17, 50}, 0}, {{5, 200}, 0}};
    // Each boundary pixel belongs to the region after it: the code changes at 17, 100, 117 and
    // 183, while x = 17 and y = 200, just past the bar, give 0.
    for (const auto& h : hits) EXPECT_EQ(h.code, s.HitTestBar(h.point)) << h.point.y;
    // Once popupStart is set, points below it get their own code and the pixel at popupStart keeps
    // the track's code.
    s.m_layout.popupStart = 150;
    EXPECT_EQ(65, s.HitTestBar(CPoint(5, 151)));
    EXPECT_EQ(63, s.HitTestBar(CPoint(5, 150)));

    // The track runs from 17 for 149 pixels; its end gives max - page + 1.
    EXPECT_EQ(0, s.PositionFromPixel(&s.GetLayout(), 10));
    EXPECT_EQ(90, s.PositionFromPixel(&s.GetLayout(), 166));
    EXPECT_EQ(90, s.PositionFromPixel(&s.GetLayout(), 300));
    EXPECT_EQ(45, s.PositionFromPixel(&s.GetLayout(), 17 + 74));
}

// --- The tracking loop under the real pointer. ---

class ScrollTrackingTest : public ::testing::Test {
protected:
    // Declared before host, so the painter exists when the host is built with its address.
    FixedPainter painter{17};
    // Bar 17 wide and 200 tall at (20,20): arrows 20..37 and 203..220, track 37..203, span 166 -
    // 17 = 149.
    ScrollHost* host = new ScrollHost(&painter, CRect(20, 20, 37, 220), TRUE);
    void SetUp() override
    {
        // The style is set before the window is created, so the first paint already uses it.
        host->SetBarStyle(CTKScrollBase::StyleFlat);
        ASSERT_TRUE(host->CreateAt(CPoint(60, 60), L"Scroll tracking"));
        // Synthetic input goes to the foreground window, so the test waits until the host actually
        // has it.
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == host->m_hWnd; }, 3000));
        Pump(50);
    }
    void TearDown() override
    {
        // A test that takes over the host sets this to null, and then neither the window nor the
        // reference is touched here.
        if (host) {
            if (host->m_hWnd) host->DestroyWindow();
            host->InternalRelease();
        }
        // Moves the pointer away so that it does not rest over the next test's window.
        MoveTo(700, 500);
    }
};

TEST_F(ScrollTrackingTest, AHeldArrowScrollsAtThePressAfter400msThenEvery50ms)
{
    // 212 lies inside the down arrow (203..220); the button is held for 750 ms.
    MoveTo(host->BarScreen(212));
    PressAndRelease(nullptr, 750);
    std::vector<Command> down = host->Of(SB_LINEDOWN);
    ASSERT_GE(down.size(), 3u);
    // The first gap, from the press to the first repeat, must be the long one; every later gap is
    // shorter but still at least 40 ms.
    DWORD first = down[1].time - down[0].time;
    EXPECT_GE(first, 350u);
    for (size_t i = 2; i < down.size(); ++i) {
        EXPECT_GE(down[i].time - down[i - 1].time, 40u);
        EXPECT_LT(down[i].time - down[i - 1].time, first);
    }
    // The loop closes with SB_ENDSCROLL and gives back the lock and the capture it took.
    EXPECT_EQ(SB_ENDSCROLL, host->commands.back().code);
    EXPECT_EQ(0, host->lockAfter);
    EXPECT_FALSE(host->captureAfter);
}

TEST_F(ScrollTrackingTest, ThePageRegionShrinksAsTheThumbPassesThePointer)
{
    // Thumb at 37 + 83 = 120 for position 50; the pointer waits at 170.
    ASSERT_EQ(120, host->GetLayout().thumbStart);
    MoveTo(host->BarScreen(170));
    PressAndRelease(nullptr, 1000);
    // 50 -> 60 -> 70 -> 80: the thumb (169..186) then covers the pointer;
    // at 70 (153..170) the region from 170 still holds it.
    EXPECT_EQ(3u, host->Of(SB_PAGEDOWN).size());
    // Ending at 80 rather than 90 shows the loop stopped paging once the thumb covered the
    // pointer, although the button stayed down for a second.
    EXPECT_EQ(80, host->info.nPos);
    EXPECT_EQ(SB_ENDSCROLL, host->commands.back().code);
}

TEST_F(ScrollTrackingTest, AThumbDragTracksToTheLastPageAndEndsWithPositionThenEnd)
{
    // 128 is inside the thumb, which covers 120..137 at position 50.
    MoveTo(host->BarScreen(128));
    // 250 lies inside the drag rectangle (up to 220 + 2 x 17), past the track.
    PressMovesAndRelease({host->BarScreen(150), host->BarScreen(250)});
    std::vector<Command>& c = host->commands;
    ASSERT_GE(c.size(), 4u);
    // A press on the thumb first reports the current position, 50, before any move.
    EXPECT_EQ(SB_THUMBTRACK, c.front().code);
    EXPECT_EQ(50, c.front().position);
    // 250 is past the track's end, so the last track clamps to 90; the release then reports 90
    // once more with SB_THUMBPOSITION before the end.
    EXPECT_EQ(SB_THUMBTRACK, c[c.size() - 3].code);
    EXPECT_EQ(90, c[c.size() - 3].position);
    EXPECT_EQ(SB_THUMBPOSITION, c[c.size() - 2].code);
    EXPECT_EQ(90, c[c.size() - 2].position);
    EXPECT_EQ(SB_ENDSCROLL, c.back().code);
}

TEST_F(ScrollTrackingTest, AThumbDraggedOutOfTheDragRectangleSnapsBack)
{
    MoveTo(host->BarScreen(128));
    // 8 x 17 = 136 pixels across is the edge of the drag rectangle.
    PressMovesAndRelease({host->BarScreen(180), host->BarScreen(180, 28 + 17 * 8 + 10)});
    std::vector<Command> track = host->Of(SB_THUMBTRACK);
    ASSERT_GE(track.size(), 3u);
    // The move to 180 takes the thumb forward; leaving the rectangle returns it to the press
    // position, and the release commits that position.
    EXPECT_GT(track[1].position, 50);
    EXPECT_EQ(50, track.back().position);
    EXPECT_EQ(50, host->Of(SB_THUMBPOSITION).at(0).position);
}

TEST_F(ScrollTrackingTest, AShiftClickCentresTheThumbUnderThePointer)
{
    MoveTo(host->BarScreen(170));
    {
        // HeldKey keeps shift down only for this block, so the release and later tests see it up.
        HeldKey shift(VK_SHIFT);
        PressAndRelease(nullptr, 100);
    }
    std::vector<Command> track = host->Of(SB_THUMBTRACK);
    ASSERT_EQ(2u, track.size());
    // The first track reports the position at the press, and the second puts the thumb's middle
    // under the pointer, so the pixel used is 170 minus half the 17-pixel thumb.
    EXPECT_EQ(50, track[0].position);
    EXPECT_EQ(host->PositionFromPixel(&host->GetLayout(), 170 - 17 / 2), track[1].position);
    // With shift, a press on the track moves the thumb and pages nothing.
    EXPECT_TRUE(host->Of(SB_PAGEDOWN).empty());
}

TEST_F(ScrollTrackingTest, AThumbThatFillsTheTrackDoesNotDrag)
{
    // Range 0..9 with a page of 10: the thumb fills the whole track, so there is nowhere to drag
    // it.
    host->info = {sizeof(SCROLLINFO), SIF_ALL, 0, 9, 10, 0, 0};
    host->RecalcBarLayout();
    MoveTo(host->BarScreen(100));
    PressAndRelease(nullptr, 100);
    EXPECT_TRUE(host->commands.empty());
    // Even without a drag, the press gives back the mouse manager's lock.
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->m_nLock);
}

// The owner removing the host from a command (here: destroying its window
// and dropping its last reference) ends the loop; the host lives until the
// loop has let everything go.
TEST_F(ScrollTrackingTest, AnOwnerThatDestroysTheHostEndsTheLoopSafely)
{
    BOOL deleted = FALSE;
    ScrollHost::s_deleted = &deleted;
    // Starts TRUE so that the check fails if the destructor never runs.
    ScrollHost::s_trackingAtDeath = TRUE;
    ScrollHost* victim = host;
    // The fixture pointer is cleared, so TearDown leaves the dead host alone.
    host = nullptr;
    victim->onCommand = [victim](int code) {
        // Only a line-down command, sent at the press on the down arrow, ends the host.
        if (code != SB_LINEDOWN) return;
        victim->onCommand = nullptr;
        victim->DestroyWindow();
        victim->InternalRelease();
    };
    MoveTo(victim->BarScreen(212));
    PressAndRelease(nullptr, 300);
    // Cleared before the checks so that no later host writes through a pointer to this test's
    // local.
    ScrollHost::s_deleted = nullptr;
    EXPECT_TRUE(deleted);
    // The destructor found no tracking object, so the loop had dropped it before the last
    // reference went.
    EXPECT_FALSE(ScrollHost::s_trackingAtDeath);
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->m_nLock);
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ScrollTrackingTest, QuitDuringTheLoopIsPostedAgainAndEverythingIsReleased)
{
    host->onCommand = [&](int code) {
        // The quit is posted on the first line-down only, so later commands do not post it again.
        if (code == SB_LINEDOWN && host->Of(SB_LINEDOWN).size() == 1) ::PostQuitMessage(7);
    };
    MoveTo(host->BarScreen(212));
    PressAndRelease(nullptr, 200);
    // The loop posted WM_QUIT again with its exit code, and WindowProc took it off the queue after
    // the loop, so 7 comes from that message.
    EXPECT_EQ(7, host->quitAfter);
    EXPECT_EQ(0, host->lockAfter);
    EXPECT_FALSE(host->captureAfter);
    EXPECT_EQ(1u, host->Of(SB_LINEDOWN).size());
}

// --- Looks. ---

TEST(ScrollBarLooksTest, FlatClassicAndThemedBars)
{
    // Real system metrics, so the arrow and thumb sizes match what the screen shows.
    CTKScrollBarPaintManager painter(nullptr);
    painter.RefreshMetrics();
    struct Look {
        int style;
        ScrollHost* host;
    } looks[] = {{CTKScrollBase::StyleFlat, nullptr}, {1, nullptr}, {CTKScrollBase::StyleThemed, nullptr}};
    int x = 40;
    for (Look& look : looks) {
        look.host = new ScrollHost(&painter, CRect(20, 20, 37, 220), TRUE);
        look.host->SetBarStyle(look.style);
        ASSERT_TRUE(look.host->CreateAt(CPoint(x, 60), L"Look"));
        // Windows are 260 wide, so a step of 280 keeps them apart in one screenshot.
        x += 280;
    }
    Pump(150);
    auto shot = Screenshot(L"scrollbar-looks");
    // The flat look: a 3D-face arrow with its highlight edge and the glyph
    // in black; the thumb in 3D face.
    HWND flat = looks[0].host->m_hWnd;
    // The up arrow spans client 20..36 in both directions: its top-left pixel is the highlight
    // edge and its bottom-right pixel the shadow.
    EXPECT_EQ(Sys(COLOR_3DHILIGHT), ClientPixel(*shot, flat, 20, 20));
    EXPECT_EQ(Sys(COLOR_3DSHADOW), ClientPixel(*shot, flat, 36, 36));
    bool glyph = false;
    // Searches the arrow's inside, two pixels in from each edge, for any black glyph pixel.
    for (int y = 22; y < 35; ++y)
        for (int gx = 22; gx < 35; ++gx) glyph |= ClientPixel(*shot, flat, gx, y) == RGB(0, 0, 0);
    EXPECT_TRUE(glyph);
    const ScrollBarLayout& l = looks[0].host->GetLayout();
    EXPECT_EQ(Sys(COLOR_3DFACE), ClientPixel(*shot, flat, 28, (l.thumbStart + l.thumbEnd) / 2));
    // Classic: the thumb is a raised edge around 3D face too.
    EXPECT_EQ(Sys(COLOR_3DFACE), ClientPixel(*shot, looks[1].host->m_hWnd, 28, (l.thumbStart + l.thumbEnd) / 2));
    for (Look& look : looks) {
        look.host->DestroyWindow();
        look.host->InternalRelease();
    }
}

// --- Progress. ---

namespace {

// Counts RedrawProgress calls so the table can tell which setters ask for a redraw.
struct CountingProgress : CTKProgressBase {
    int redraws = 0;
    CRect rect = CRect(0, 0, 100, 16);
    CTKProgressPaintManager* painter = nullptr;
    CRect GetProgressRect() override { return rect; }
    void RedrawProgress() override { ++redraws; }
    CTKProgressPaintManager* GetProgressPaintManager() override { return painter; }
};

// Draws the progress base into a bitmap of its size and reads pixels.
class ProgressPicture {
public:
    // A memory DC on a screen-compatible bitmap, first filled with RGB(1, 2, 3) so any pixel the
    // painter leaves shows that colour.
    ProgressPicture(CTKProgressPaintManager& painter, CTKProgressBase& progress, CSize size)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc.Attach(::CreateCompatibleDC(screen));
        m_bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        m_dc.FillSolidRect(CRect(CPoint(0, 0), size), RGB(1, 2, 3));
        painter.DrawProgress(&m_dc, &progress);
    }
    // The old bitmap goes back in before deletion, and the DC is detached so the CDC does not
    // delete it a second time.
    ~ProgressPicture()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc.Detach());
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    CDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

}  // namespace

TEST(ProgressTest, SetPosAndSetRangeTable)
{
    // One object runs through all the steps, so positions and redraw counts add up across the
    // rows.
    CountingProgress p;
    struct Step {
        const char* what;
        bool range;
        int a, b;
        int pos, redraws;
    } steps[] = {
        {"inside", false, 40, 0, 40, 1},       {"unchanged", false, 40, 0, 40, 1},
        {"below the minimum", false, -5, 0, 0, 2}, {"above the maximum", false, 250, 0, 100, 3},
        {"same range", true, 0, 100, 100, 3}, {"narrower range keeps the position", true, 10, 50, 100, 4},
        {"next SetPos clamps", false, 100, 0, 50, 5}, {"empty range", true, 20, 20, 50, 6},
        {"SetPos in an empty range", false, 7, 0, 20, 7},
    };
    // Traced: 40 redraws once, 40 again does not, -5 and 250 clamp to 0 and 100, the same range
    // does not redraw, a narrower 10..50 redraws but leaves 100 until the next SetPos clamps it to
    // 50, and in the empty range 20..20 any SetPos gives 20.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.range)
            p.SetRange(s.a, s.b);
        else
            p.SetPos(s.a);
        EXPECT_EQ(s.pos, p.GetPos());
        EXPECT_EQ(s.redraws, p.redraws);
    }
    int lo = 0, hi = 0;
    p.GetRange(lo, hi);
    EXPECT_EQ(20, lo);
    EXPECT_EQ(20, hi);
}

TEST(ProgressTest, ClassicPixelsAndAFillThatNeverLeavesTheBar)
{
    // FillProgress colours: a shadow frame, one pixel of face inside it, and highlight columns for
    // the fill.
    CTKProgressPaintManager painter(nullptr);  // no theme: the classic look
    COLORREF face = Sys(COLOR_3DFACE), frame = Sys(COLOR_3DSHADOW), fill = Sys(COLOR_HIGHLIGHT);
    struct Case {
        const char* what;
        CRect rect;
        int min, max, pos;  // pos set before the range, unclamped by it
        int filled;          // columns of the inner rectangle in highlight
    } cases[] = {
        {"half", CRect(0, 0, 100, 16), 0, 100, 50, 48},
        {"full", CRect(0, 0, 100, 16), 0, 100, 100, 96},
        {"position beyond a narrowed range", CRect(0, 0, 100, 16), 0, 50, 80, 96},
        {"position below a raised range", CRect(0, 0, 100, 16), 90, 100, 20, 0},
        {"empty range", CRect(0, 0, 100, 16), 30, 30, 50, 0},
        {"inner width below 2: frame only", CRect(0, 0, 5, 16), 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingProgress p;
        p.rect = c.rect;
        p.SetPos(c.pos);
        p.SetRange(c.min, c.max);
        // Four columns wider than the bar, so the column just past it can show that nothing was
        // drawn there.
        ProgressPicture picture(painter, p, CSize(c.rect.Width() + 4, 16));
        int right = c.rect.right - 1, mid = 8;
        EXPECT_EQ(frame, picture.At(0, mid));
        EXPECT_EQ(frame, picture.At(right, mid));
        EXPECT_EQ(frame, picture.At(right - 2, 0));
        EXPECT_EQ(RGB(1, 2, 3), picture.At(right + 1, mid));  // nothing past the bar
        EXPECT_EQ(face, picture.At(right - 1, mid));           // the gap inside the frame
        // The inner area runs from column 2 to right - 2, 96 columns for a width of 100: half
        // fills 48, a position past the range fills all 96, one below it or an empty range fills
        // none.
        for (int x = 2; x < c.rect.right - 2; ++x) EXPECT_EQ(x - 2 < c.filled ? fill : face, picture.At(x, mid)) << x;
    }
}

TEST(ProgressTest, DefaultSizeInABarAndSavedKeysRoundTrip)
{
    Owned<CTKControlProgress> progress;
    CDC* none = nullptr;
    // No DC is needed for the size; 100 x 16 by default, and SetHeight changes only the height.
    EXPECT_EQ(CSize(100, 16), progress->GetSize(none));
    progress->SetHeight(20);
    EXPECT_EQ(CSize(100, 20), progress->GetSize(none));

    progress->SetRange(-5, 50);
    progress->SetPos(20);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive px(&ar);
        progress->DoPropExchange(&px);
    }
    file.SeekToBegin();
    Owned<CTKControlProgress> loaded;
    {
        CArchive ar(&file, CArchive::load);
        CTKPropExchangeArchive px(&ar);
        loaded->DoPropExchange(&px);
    }
    int lo = 0, hi = 0;
    loaded->GetRange(lo, hi);
    EXPECT_EQ(-5, lo);
    EXPECT_EQ(50, hi);
    EXPECT_EQ(20, loaded->GetPos());

    Owned<CTKControl> clone(progress->Clone());
    auto* copy = dynamic_cast<CTKControlProgress*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(20, copy->GetPos());
    // The clone carries both the position and the maximum.
    EXPECT_EQ(50, copy->m_nMax);
}

// --- Slider. ---

TEST(SliderTest, TicksAtTheRangeEndsSitOnTheNarrowedTrackEnds)
{
    PaintManagerHolder holder;
    CTKSliderPaintManager painter(holder.pm);
    painter.RefreshMetrics();
    WindowlessScrollBar s;
    s.painter = &painter;
    // A horizontal slider 120 by 16; its ends sit 16 pixels in from each side.
    s.bar = CRect(0, 0, 120, 16);
    s.m_layout.vertical = FALSE;
    s.info = {sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 50, 0};
    // 150 is past the maximum of 100, so its tick is left out.
    double ticks[] = {0.0, 100.0, 150.0};
    s.SetTicks(ticks, 3);
    s.RecalcBarLayout();
    ASSERT_EQ(16, s.GetLayout().upArrowEnd);
    ASSERT_EQ(104, s.GetLayout().downArrowStart);

    CountingProgress unused;
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(screen));
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 120, 16);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // The sentinel colour shows which pixels the painter did not touch.
    dc.FillSolidRect(CRect(0, 0, 120, 16), RGB(1, 2, 3));
    painter.DrawScrollBar(&dc, &s);
    // mid = 7, ticks from y0 = 4; the narrowed track runs 22..98.
    COLORREF light = Sys(COLOR_3DHILIGHT), shadow = Sys(COLOR_3DSHADOW);
    // Each tick at a range end draws a shadow pixel one column before and above a highlight pixel,
    // at 21/22 and 97/98.
    EXPECT_EQ(light, ::GetPixel(dc, 22, 6));
    EXPECT_EQ(shadow, ::GetPixel(dc, 21, 4));
    EXPECT_EQ(light, ::GetPixel(dc, 98, 6));
    EXPECT_EQ(shadow, ::GetPixel(dc, 97, 4));
    // The track lines between them, and the tick beyond the range is not drawn.
    EXPECT_EQ(shadow, ::GetPixel(dc, 40, 7));
    EXPECT_EQ(light, ::GetPixel(dc, 40, 8));
    EXPECT_EQ(RGB(1, 2, 3), ::GetPixel(dc, 40, 5));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc.Detach());
}

TEST(SliderTest, ItsThumbFollowsThePointerOutsideTheDragRectangle)
{
    PaintManagerHolder holder;
    CTKSliderPaintManager painter(holder.pm);
    painter.RefreshMetrics();
    // A horizontal bar 200 by 16 at (20,40) with page 0 and position 0, using the slider look and
    // no SetBarStyle.
    auto* host = new ScrollHost(&painter, CRect(20, 40, 220, 56), FALSE);
    host->info = {sizeof(SCROLLINFO), SIF_ALL, 0, 100, 0, 0, 0};
    ASSERT_TRUE(host->CreateAt(CPoint(60, 60), L"Slider"));
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == host->m_hWnd; }, 3000));
    const ScrollBarLayout& l = host->GetLayout();
    // The press lands on the thumb's middle so that it starts a drag.
    MoveTo(host->BarScreen((l.thumbStart + l.thumbEnd) / 2));
    // 48 is the bar's middle across; 48 + 128 + 20 lies far outside a drag rectangle as wide as
    // for a scroll bar, yet this thumb must still follow the pointer to 150.
    PressMovesAndRelease({host->BarScreen(150, 48 + 16 * 8 + 20)});
    Screenshot(L"slider");
    std::vector<Command> track = host->Of(SB_THUMBTRACK);
    ASSERT_GE(track.size(), 2u);
    EXPECT_GT(track.back().position, 50);
    // The release commits the position the last track reported.
    EXPECT_EQ(track.back().position, host->Of(SB_THUMBPOSITION).at(0).position);
    host->DestroyWindow();
    host->InternalRelease();
    MoveTo(700, 500);
}
