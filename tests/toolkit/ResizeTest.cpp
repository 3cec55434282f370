// The resizable dialog: children anchored to stretch, to follow half and a
// quarter of the change and to keep to the corner come back exactly to
// their rectangles after many sizes up and down; the size grip is dragged
// for real; the minimum and fixed sizes reach WM_GETMINMAXINFO; a dialog
// without a sizing border gets no grip; the placement is saved only when a
// profile section was given.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/controls/Resize.h"

#include <map>

namespace {

using namespace controlstest;

// Test dialog that anchors four controls by fractions of the size change. Judging by the checks
// below, the four values move left, top, right and bottom by that share of the width or height
// change. It also exposes the item list so the stored anchors can be read.
class AnchoredDialog : public CTKResizeDialog {
public:
    AnchoredDialog(UINT id, int flags) : CTKResizeDialog(id, nullptr, flags) {}
    BOOL OnInitDialog() override
    {
        // The base set-up runs before the four registrations, and TRUE is returned whatever it
        // answers.
        CTKResizeDialog::OnInitDialog();
        SetResize(301, nullptr, CTKResizeRect(0, 0, 1, 1));
        SetResize(302, nullptr, CTKResizeRect(0.5f, 1, 0.5f, 1));
        // Control 303 moves its left and top by a quarter and its right and bottom by three
        // quarters, so it grows by half the change. With dx = 100 its left moves 25, its right
        // moves 75, and its width grows 50.
        SetResize(303, nullptr, CTKResizeRect(0.25f, 0.25f, 0.75f, 0.75f));
        // Control 304 follows the bottom-right corner without changing size, so its left moves by
        // the whole dx.
        SetResize(304, nullptr, CTKResizeRect(1, 1, 1, 1));
        return TRUE;
    }
    using CTKResize::m_arrItems;
};

// Returns the client-relative rectangle of each of the four controls and of the grip. An id with
// no window is skipped, so the map's size tells how many exist.
std::map<int, CRect> ChildRects(CWnd* dialog)
{
    std::map<int, CRect> rects;
    for (int id : {301, 302, 303, 304, static_cast<int>(CTKSizeIcon::ControlId)}) {
        HWND child = GetDlgItem(dialog->m_hWnd, id);
        if (!child) continue;
        CRect r;
        GetWindowRect(child, &r);
        dialog->ScreenToClient(&r);
        rects[id] = r;
    }
    return rects;
}

CSize ClientSizeOf(CWnd* wnd)
{
    CRect r;
    wnd->GetClientRect(&r);
    return r.Size();
}

// Sizes the window so that its client area, not the window itself, reaches the request. The frame
// is the window size minus the client size. For example, asking for a 400-wide client with a
// 316-wide window and a 300-wide client sets the window to 416. Pump lets the resulting sizing
// messages run before anyone measures.
void SizeClientTo(CWnd* wnd, CSize client)
{
    CRect window, inner;
    wnd->GetWindowRect(&window);
    wnd->GetClientRect(&inner);
    wnd->SetWindowPos(nullptr, 0, 0, client.cx + window.Width() - inner.Width(),
                      client.cy + window.Height() - inner.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(30);
}

TEST(ResizeTest, ChildrenReturnExactlyToTheirRectangles)
{
    AnchoredDialog dialog(300, 0);
    ASSERT_TRUE(dialog.Create(300));
    // Places the dialog at a fixed spot. SWP_NOSIZE keeps the template's size, which becomes the
    // starting size.
    dialog.SetWindowPos(nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    Pump(100);
    // The starting size is read after showing and pumping. The later check shows that this size is
    // also the dialog's minimum.
    const CSize start = ClientSizeOf(&dialog);
    const auto before = ChildRects(&dialog);
    ASSERT_EQ(5u, before.size());  // four controls and the grip

    // Many sizes up and down, odd steps included.
    const int steps[][2] = {{100, 60}, {37, 13}, {-20, 51}, {301, 199}, {1, 1}, {55, 3}, {222, 111}, {7, 9}};
    // Three rounds over the same steps. Any drift from rounding relative to the previous size
    // would grow from round to round and show in the final exact comparison.
    for (int round = 0; round < 3; ++round)
        for (const auto& s : steps) {
            SizeClientTo(&dialog, CSize(start.cx + s[0], start.cy + s[1]));
            CSize now = ClientSizeOf(&dialog);
            auto rects = ChildRects(&dialog);
            // The change is taken from the measured size, not the requested one, because the
            // window can be clamped. The step {-20, 51} asks for less than the starting width,
            // which is the minimum, so dx comes out 0.
            int dx = now.cx - start.cx, dy = now.cy - start.cy;
            // The stretched edit grows by exactly the change; the grip keeps to the corner.
            EXPECT_EQ(before.at(301).Width() + dx, rects[301].Width());
            EXPECT_EQ(before.at(301).Height() + dy, rects[301].Height());
            EXPECT_EQ(before.at(304).left + dx, rects[304].left);
            EXPECT_EQ(before.at(CTKSizeIcon::ControlId).bottom + dy, rects[CTKSizeIcon::ControlId].bottom);
            // Control 302 moves its left and right by the same half, so its width never changes.
            EXPECT_EQ(before.at(302).Width(), rects[302].Width());
        }
    SizeClientTo(&dialog, start);
    EXPECT_EQ(start, ClientSizeOf(&dialog));
    auto after = ChildRects(&dialog);
    // After all the steps every rectangle must be back exactly, not just close.
    for (const auto& [id, r] : before) EXPECT_EQ(r, after[id]) << "control " << id;

    // Below the minimum the window stops at its first size.
    SizeClientTo(&dialog, CSize(start.cx / 2, start.cy / 2));
    // Half the starting size is asked for, but the starting size comes back.
    EXPECT_EQ(start, ClientSizeOf(&dialog));

    // The group box was made transparent for the layout.
    EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(dialog.m_hWnd, 304), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    // A second registration adds its anchors.
    dialog.SetResize(302, nullptr, CTKResizeRect(0.5f, 0, 0.5f, 0));
    // The expected (1, 1, 1, 1) is 302's (0.5, 1, 0.5, 1) plus (0.5, 0, 0.5, 0). So item 2 holds
    // 302, with one entry ahead of the four controls.
    EXPECT_EQ(CTKResizeRect(1, 1, 1, 1), dialog.m_arrItems[2]->m_rrcAnchors);

    // The grip dragged with the mouse grows the window.
    CRect grip = after[CTKSizeIcon::ControlId];
    // The centre of the grip, converted from client to screen coordinates for the synthetic mouse.
    POINT at = ScreenPoint(dialog.m_hWnd, grip.left + grip.Width() / 2, grip.top + grip.Height() / 2);
    MoveTo(at, 150);
    // The drag goes in two moves to 60 by 40 pixels from the press point. The thresholds checked
    // below, 40 and 25, stay under that.
    PressAndRelease([at] {
        SendMouse(MOUSEEVENTF_MOVE, at.x + 30, at.y + 20);
        SendMouse(MOUSEEVENTF_MOVE, at.x + 60, at.y + 40);
    });
    // Waits up to 2000 ms for the drag's sizing to land before measuring.
    PumpUntil([&] { return ClientSizeOf(&dialog).cx > start.cx + 40; }, 2000);
    CSize dragged = ClientSizeOf(&dialog);
    EXPECT_GT(dragged.cx, start.cx + 40);
    EXPECT_GT(dragged.cy, start.cy + 25);
    // The stretched edit followed the drag by exactly the growth of the client width.
    EXPECT_EQ(before.at(301).Width() + dragged.cx - start.cx, ChildRects(&dialog)[301].Width());
    Screenshot(L"resize-dialog");
    dialog.DestroyWindow();
}

TEST(ResizeTest, MinMaxInfoFollowsTheFlags)
{
    // Each case gives the constructor flags, an optional maximum client size (0 means none), and
    // which fields of MINMAXINFO should be written.
    struct Case {
        int flags;
        CSize max;
        bool fixedWidth, fixedHeight, minimum;
    } cases[] = {
        {0, CSize(0, 0), false, false, true},
        {CTKResize::FixedWidth, CSize(0, 0), true, false, true},
        {CTKResize::FixedHeight, CSize(0, 0), false, true, true},
        {CTKResize::NoMinimumSize, CSize(0, 0), false, false, false},
        {0, CSize(700, 500), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        AnchoredDialog dialog(300, c.flags);
        ASSERT_TRUE(dialog.Create(300));
        // Only the last case calls SetMaxSize, with a 700 by 500 client.
        if (c.max.cx) dialog.SetMaxSize(c.max);
        CRect window, client;
        dialog.GetWindowRect(&window);
        dialog.GetClientRect(&client);
        int frameX = window.Width() - client.Width(), frameY = window.Height() - client.Height();
        MINMAXINFO info = {};
        const LONG untouched = 12345;
        // The 12345 sentinel shows which fields the handler wrote. A field still at 12345 was left
        // alone.
        info.ptMaxSize = info.ptMaxTrackSize = info.ptMinTrackSize = CPoint(untouched, untouched);
        dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // FixedWidth and FixedHeight pin the maximised size to the current window size on that
        // axis.
        EXPECT_EQ(c.fixedWidth ? window.Width() : untouched, info.ptMaxSize.x);
        EXPECT_EQ(c.fixedHeight ? window.Height() : untouched, info.ptMaxSize.y);
        // The minimum tracking size is the current window size unless NoMinimumSize is set.
        EXPECT_EQ(c.minimum ? window.Width() : untouched, info.ptMinTrackSize.x);
        EXPECT_EQ(c.minimum ? window.Height() : untouched, info.ptMinTrackSize.y);
        // The maximum tracking size is the SetMaxSize client size plus the frame, for example 700
        // + frameX. Failing that it is the current width when the width is fixed; otherwise it
        // stays untouched.
        LONG maxX = c.max.cx ? frameX + c.max.cx : c.fixedWidth ? window.Width() : untouched;
        LONG maxY = c.max.cy ? frameY + c.max.cy : c.fixedHeight ? window.Height() : untouched;
        EXPECT_EQ(maxX, info.ptMaxTrackSize.x);
        EXPECT_EQ(maxY, info.ptMaxTrackSize.y);
        dialog.DestroyWindow();
    }
}

TEST(ResizeTest, NoGripWithoutASizingBorder)
{
    AnchoredDialog fixed(310, 0);
    ASSERT_TRUE(fixed.Create(310));
    EXPECT_EQ(nullptr, GetDlgItem(fixed.m_hWnd, CTKSizeIcon::ControlId));
    // NoSizeIcon is set although the constructor got 0, so the flag is derived from the dialog's
    // style.
    EXPECT_TRUE(fixed.GetFlags() & CTKResize::NoSizeIcon);
    // The grip is not among the layout items either.
    for (INT_PTR i = 0; i < fixed.GetItemCount(); ++i)
        EXPECT_NE(CTKSizeIcon::ControlId, GetDlgCtrlID(fixed.GetItem(i)->m_hWnd));
    fixed.DestroyWindow();
}

TEST(ResizeTest, PlacementIsSavedOnlyWithASection)
{
    // SetRegistryKey makes the MFC profile calls read and write the registry under
    // HKEY_CURRENT_USER\Software\<key>\<app>.
    CWinApp app(L"OrvelaResizeTest");
    app.SetRegistryKey(L"OrvelaPhotoRecoveryTests");
    // Returns the byte count stored under the section, or 0 when nothing is there. The buffer MFC
    // allocates is freed with delete[].
    auto saved = [&app](LPCWSTR section) {
        BYTE* data = nullptr;
        UINT bytes = 0;
        BOOL found = app.GetProfileBinary(section, L"WindowPlacement", &data, &bytes);
        delete[] data;
        return found ? bytes : 0u;
    };
    {
        AnchoredDialog dialog(300, 0);
        ASSERT_TRUE(dialog.Create(300));
        dialog.DestroyWindow();
    }
    // Without SetPlacementSection nothing is stored, here checked under an empty section name.
    EXPECT_EQ(0u, saved(L""));
    {
        AnchoredDialog dialog(300, 0);
        dialog.SetPlacementSection(L"Preview");
        ASSERT_TRUE(dialog.Create(300));
        dialog.DestroyWindow();
    }
    // A stored value of exactly sizeof(WINDOWPLACEMENT) shows the whole structure was written when
    // the dialog was destroyed.
    EXPECT_EQ(static_cast<UINT>(sizeof(WINDOWPLACEMENT)), saved(L"Preview"));
    // Removes the test key tree so the next run starts with no saved placement.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvelaPhotoRecoveryTests");
}

}  // namespace
