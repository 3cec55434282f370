// The command bar as a window in a frame: its painting (on the screen and
// through WM_PRINTCLIENT), separators, the insertion marker and the redraw
// lock; the command-update pass through the frame's handlers, the status
// texts of hot controls, help hit tests, shaped popups and the accessible
// object; and how the object and its window end.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/images/GraphicBitmapPng.h"

#include <oleacc.h>

namespace {

using namespace commandbartest;

// Fixture: five buttons with control 2 starting a group, created in a 300 x 26 rectangle of the
// frame and pumped idle once, so layout and the command-update pass have run before each test
// body.
class WindowTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        bar->SetPaintManager(holder.pm);
        AddButtons(bar, 5);
        bar->GetControl(2)->SetBeginGroup(TRUE);
        ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 310, 36)));
        PumpIdle();
    }
    void TearDown() override
    {
        // A test that has already released the bar leaves the holder empty, and both steps are
        // skipped. Otherwise the window goes first and then the last reference.
        if (bar.get()) {
            if (bar->m_hWnd) bar->DestroyWindow();
            bar.Forget()->InternalRelease();
        }
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    // The bar's client area as 32-bit pixels (alpha cleared).
    std::vector<DWORD> Pixels(HDC source)
    {
        // The block copied is the client size taken from the source's origin, so the source must
        // hold the bar's client area at 0,0: a window DC of the bar, or a memory DC it has printed
        // into.
        CRect client;
        bar->GetClientRect(&client);
        BYTE* bits = nullptr;
        HDC memory = CreateCompatibleDC(source);
        HBITMAP dib = CreateDIBSection32(source, client.Width(), client.Height(), &bits);
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, client.Width(), client.Height(), source, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt, so the flush makes sure the DIB bits hold the copy before they
        // are read.
        GdiFlush();
        std::vector<DWORD> pixels(reinterpret_cast<DWORD*>(bits),
                                  reinterpret_cast<DWORD*>(bits) + client.Width() * client.Height());
        // Only the colour bytes are compared, so two pictures that differ only in the alpha byte
        // count as equal.
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        return pixels;
    }
    std::vector<DWORD> PrintClient()
    {
        // Renders through WM_PRINTCLIENT into a 32-bit DIB selected into a memory DC, expects the
        // bar to answer 1, and then reads the result back through Pixels.
        CRect client;
        bar->GetClientRect(&client);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BYTE* bits = nullptr;
        HBITMAP dib = CreateDIBSection32(screen, client.Width(), client.Height(), &bits);
        HGDIOBJ old = SelectObject(memory, dib);
        EXPECT_EQ(1, bar->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT));
        std::vector<DWORD> pixels = Pixels(memory);
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return pixels;
    }
    // Client coordinates, as GetRect gives them; callers that need screen points convert them.
    CPoint Centre(int index) { return bar->GetControl(index)->GetRect().CenterPoint(); }

    // Members are destroyed in reverse order: the bar goes before the paint manager holder, and
    // the frame goes last.
    TestFrame frame;
    PaintManagerHolder holder;
    Owned<TestBar> bar;
};

TEST_F(WindowTest, ControlsAreDrawnAtTheirRectanglesAndPrintingGivesTheSamePicture)
{
    // Each button is 23 x 22 with a 2-pixel margin. Control 2 starts a group, so it sits after two
    // buttons (46) plus 6 for the separator: left 2+46+6 = 54, right 54+23 = 77.
    EXPECT_EQ(CRect(2, 2, 25, 24), bar->GetControl(0)->GetRect());
    EXPECT_EQ(CRect(2 + 46 + 6, 2, 2 + 69 + 6, 24), bar->GetControl(2)->GetRect());
    bar->RedrawWindow();
    PumpIdle();
    for (int i = 0; i < 5; ++i) {
        CPoint c = Centre(i);
        // Each control's centre must show its own colour. Point (200, 12) lies past the last
        // control (it ends at 123), so it shows the bar's background.
        EXPECT_EQ(ControlColor(i), WindowPixel(bar->m_hWnd, c.x, c.y)) << i;
    }
    EXPECT_EQ(kBarBackground, WindowPixel(bar->m_hWnd, 200, 12));
    Screenshot(L"commandbar-window");

    HDC window = ::GetDC(bar->m_hWnd);
    std::vector<DWORD> shown = Pixels(window);
    ::ReleaseDC(bar->m_hWnd, window);
    std::vector<DWORD> printed = PrintClient();
    ASSERT_EQ(shown.size(), printed.size());
    size_t differing = 0;
    // Counts the pixels that differ instead of stopping at the first one, so a failure reports how
    // much of the picture is off.
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != printed[i];
    EXPECT_EQ(0u, differing);

    // Separators: before a group start, never before the first control.
    holder.pm->separators.clear();
    PrintClient();
    EXPECT_EQ((std::vector<int>{2}), holder.pm->separators);
    // Control 0 now also starts a group and control 1 is hidden. Control 0 is first, so it gets no
    // separator, and control 2 still gets one.
    bar->GetControl(0)->SetBeginGroup(TRUE);
    bar->GetControl(1)->SetVisible(FALSE);
    holder.pm->separators.clear();
    PrintClient();
    EXPECT_EQ((std::vector<int>{2}), holder.pm->separators);
    // With control 0 hidden too, control 2 is the first drawn, so its group start draws nothing.
    bar->GetControl(0)->SetVisible(FALSE);
    holder.pm->separators.clear();
    PrintClient();
    EXPECT_TRUE(holder.pm->separators.empty());  // the group start is the first drawn
}

TEST_F(WindowTest, TheInsertionMarkerDrawnTwiceRestoresThePicture)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection32(screen, 300, 26, &bits);
    HGDIOBJ old = SelectObject(memory, dib);
    CDC* dc = CDC::FromHandle(memory);
    // The bar is drawn straight into the DIB, with no window involved, so the marker's effect can
    // be compared against this exact picture.
    bar->DrawCommandBar(dc, CRect(0, 0, 300, 26));
    std::vector<DWORD> before = Pixels(memory);
    for (BOOL horizontal : {FALSE, TRUE}) {
        bar->m_rcMarker = CRect(20, 1, 28, 25);
        bar->m_bMarkerHorizontal = horizontal;
        // The first draw must change the picture and the second must undo it, in both
        // orientations. The marker rectangle is the same for both.
        bar->DrawInsertionMarker(dc);
        EXPECT_NE(before, Pixels(memory)) << horizontal;
        bar->DrawInsertionMarker(dc);
        EXPECT_EQ(before, Pixels(memory)) << horizontal;
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowTest, ARedrawAskedForUnderTheLockHappensOnceWhenItIsReleased)
{
    PumpIdle();
    // The lock is counted: after two locks, only the second unlock draws. The three Redraw calls
    // and the control's check change collapse into one pending redraw flag.
    bar->draws = 0;
    bar->LockRedraw();
    bar->LockRedraw();
    for (int i = 0; i < 3; ++i) bar->Redraw();
    bar->GetControl(1)->SetChecked(1);  // a control's own repaint waits too
    PumpIdle();
    EXPECT_EQ(0, bar->draws);
    EXPECT_TRUE(bar->GetPendingWork() & tkpwRedraw);
    bar->UnlockRedraw();
    PumpIdle();
    EXPECT_EQ(0, bar->draws);
    bar->UnlockRedraw();
    PumpIdle();
    EXPECT_EQ(1, bar->draws);
    EXPECT_FALSE(bar->GetPendingWork() & tkpwRedraw);
    // Unlocking with the count already at zero neither draws nor leaves work pending.
    bar->UnlockRedraw();  // not locked: nothing
    PumpIdle();
    EXPECT_EQ(1, bar->draws);
}

TEST_F(WindowTest, LayoutWaitsForTheIdlePass)
{
    bar->layouts = 0;
    // Both changes only mark layout as pending. The idle pass then lays out once for the two, not
    // once each.
    bar->GetControl(1)->SetWidth(40);
    bar->GetControl(3)->SetBeginGroup(TRUE);
    EXPECT_EQ(0, bar->layouts);
    EXPECT_TRUE(bar->GetPendingWork() & tkpwLayout);
    PumpIdle();
    EXPECT_EQ(1, bar->layouts);
    // Control 0 ends at 2+23 = 25, and the new width of 40 puts control 1's right edge at 65.
    EXPECT_EQ(CRect(25, 2, 65, 24), bar->GetControl(1)->GetRect());
    // Hidden windows are left alone until shown.
    bar->ShowWindow(SW_HIDE);
    // While the window is hidden the pending layout waits, and showing it lets the next idle pass
    // run it.
    bar->GetControl(1)->SetWidth(30);
    PumpIdle();
    EXPECT_EQ(1, bar->layouts);
    bar->ShowWindow(SW_SHOW);
    PumpIdle();
    EXPECT_EQ(2, bar->layouts);
}

TEST_F(WindowTest, TheUpdatePassSetsControlsAndChildWindowsFromTheHandlers)
{
    // 5 .. 8: more buttons; 9: a child edit window.
    AddButtons(bar, 4, 1005);
    // After AddButtons, indices 5..8 carry ids 1005..1008. The edit window is not a control and is
    // reached only through its id 1010.
    CTKControl* c[9];
    for (int i = 0; i < 9; ++i) c[i] = bar->GetControl(i);
    c[3]->SetChecked(1);
    c[4]->SetChecked(1);
    c[5]->SetFlags(tkcfManualUpdate);
    Owned<CTKControlAction> action;
    action->m_nId = 1006;
    c[6]->SetAction(action);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 250, 2, 40, 20, bar->m_hWnd,
                                reinterpret_cast<HMENU>(1010), nullptr, nullptr);
    BOOL actionOn = TRUE;
    frame.updates[1000] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame.updates[1001] = [](CCmdUI* ui) { ui->SetCheck(1); };
    frame.updates[1002] = [](CCmdUI* ui) { ui->SetText(L"Renamed"); };
    frame.updates[1003] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame.updates[1004] = [](CCmdUI* ui) {
        ui->SetCheck(1);
        ui->Enable(FALSE);
    };
    frame.updates[1005] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    frame.updates[1006] = [&actionOn](CCmdUI* ui) { ui->Enable(actionOn); };
    frame.updates[1010] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    PumpIdle();

    EXPECT_EQ(0, c[0]->GetEnabled());
    EXPECT_EQ(1, c[1]->GetChecked());
    EXPECT_EQ(CString(L"Renamed"), c[2]->GetCaption());
    EXPECT_EQ(0, c[3]->GetEnabled());
    // A handler that only disables clears a check the control had before the pass. Control 4's
    // handler checks and disables, so its check stays.
    EXPECT_EQ(0, c[3]->GetChecked());  // disabling clears the check ...
    EXPECT_EQ(1, c[4]->GetChecked());  // ... unless the handler set one
    EXPECT_EQ(1, c[5]->GetEnabled());  // manual update: skipped
    // tkcfManualUpdate keeps the pass from asking the frame at all, so the handler for 1005 is
    // never called.
    EXPECT_EQ(0, frame.updateCalls[1005]);
    // A control with an action reports -1 while enabled and 0 once the action's handler disables
    // it.
    EXPECT_EQ(-1, c[6]->m_nEnabled);   // follows its action
    actionOn = FALSE;
    PumpIdle();
    EXPECT_EQ(0, c[6]->m_nEnabled);
    EXPECT_FALSE(IsWindowEnabled(edit));

    // No notifications: the controls are not updated.
    bar->m_bNoNotify = TRUE;
    // With m_bNoNotify set the pass does not call the handlers, which the unchanged call count
    // shows.
    int calls = frame.updateCalls[1000];
    PumpIdle();
    EXPECT_EQ(calls, frame.updateCalls[1000]);
    bar->m_bNoNotify = FALSE;
    // The action is detached before its Owned holder goes at the end of the test.
    c[6]->SetAction(nullptr);
    DestroyWindow(edit);
}

TEST_F(WindowTest, HandlersMayRemoveControlsOrReleaseTheBarDuringThePass)
{
    // Removing every control from inside a handler ends the pass. The handler is called once and
    // the bar is left empty.
    frame.updates[1001] = [this](CCmdUI*) { bar->GetControls()->RemoveAll(); };
    PumpIdle();
    EXPECT_EQ(0, bar->GetControlCount());
    EXPECT_EQ(1, frame.updateCalls[1001]);

    Owned<TestBar> other;
    other->SetPaintManager(holder.pm);
    AddButtons(other, 3, 2000);
    ASSERT_TRUE(other->Create(&frame, CRect(10, 50, 310, 76), 0xE806));
    HWND otherWindow = other->m_hWnd;
    TestBar* released = other.get();
    // Releasing the last reference from inside a handler destroys the bar's window during the
    // pass. Afterwards only the fixture's bar is counted.
    frame.updates[2000] = [&other](CCmdUI*) {
        if (other.get()) other.Forget()->InternalRelease();
    };
    frame.updates[2001] = [](CCmdUI* ui) { ui->Enable(FALSE); };
    PumpIdle();
    EXPECT_EQ(nullptr, other.get());
    EXPECT_FALSE(IsWindow(otherWindow));
    EXPECT_EQ(1, CTKCommandBar::GetInstanceCount());
    (void)released;
}

TEST_F(WindowTest, AHotControlsDescriptionGoesToTheStatusBarExceptRightAfterItsClick)
{
    CTKControl* first = bar->GetControl(0);
    CTKControl* second = bar->GetControl(1);
    first->SetDescription(L"First button");
    frame.statusTexts.clear();
    // Selecting a control posts its description and deselecting posts an empty text. The site
    // hears TKWM_CONTROLSELECTED with the control's pointer, then with 0.
    bar->OnControlSelected(TRUE, first);
    bar->OnControlSelected(FALSE, first);
    EXPECT_EQ((std::vector<std::wstring>{L"First button", L""}), frame.statusTexts);
    ASSERT_EQ(2u, frame.Count(TKWM_CONTROLSELECTED));
    EXPECT_EQ(reinterpret_cast<WPARAM>(first), frame.siteMessages[frame.siteMessages.size() - 2].wParam);
    EXPECT_EQ(0u, frame.siteMessages.back().wParam);

    // The control just clicked becomes hot again: no text, and none when
    // it loses the mouse; the next time its description shows again.
    frame.statusTexts.clear();
    // While the clicked index names the control, selecting and deselecting it posts nothing, and
    // deselecting resets the index to -1.
    bar->SetClickedControl(0);
    first->SetSelected(1);
    first->SetSelected(0);
    EXPECT_TRUE(frame.statusTexts.empty());
    EXPECT_EQ(-1, bar->GetClickedControl());
    first->SetSelected(1);
    EXPECT_EQ((std::vector<std::wstring>{L"First button"}), frame.statusTexts);
    first->SetSelected(0);
    // Another control clears the clicked index.
    bar->SetClickedControl(0);
    frame.statusTexts.clear();
    // A different control becoming hot also resets the index. It has no description, so the status
    // text is empty.
    second->SetSelected(1);
    EXPECT_EQ(-1, bar->GetClickedControl());
    EXPECT_EQ((std::vector<std::wstring>{L""}), frame.statusTexts);  // no description: the idle prompt
    second->SetSelected(0);
}

TEST_F(WindowTest, HelpHitTestsAndHelpMode)
{
    bar->GetControl(0)->SetHelpId(77);
    auto hit = [this](CPoint p) { return bar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(p.x, p.y)); };
    // A help id gives 0x10000 plus that id, and a control without one gives 0x10000 plus its
    // command id (1001). Away from the controls the answer is 0x50000 plus the bar's dialog id,
    // and 0 once that id is 0.
    EXPECT_EQ(0x10000 + 77, hit(Centre(0)));
    EXPECT_EQ(0x10000 + 1001, hit(Centre(1)));
    EXPECT_EQ(0x50000 + 0xE805, hit(CPoint(280, 12)));
    bar->SetDlgCtrlID(0);
    EXPECT_EQ(0, hit(CPoint(280, 12)));

    CTKControl* popup = bar->GetControls()->Add(tkctPopup, 0);
    bar->OnRecalcLayout();
    auto ncHit = [this](CPoint client) {
        bar->ClientToScreen(&client);
        return bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
    };
    // Only in the frame's help mode does a popup control answer HTMENU. A button answers HTCLIENT
    // in either mode.
    frame.m_bHelpMode = TRUE;
    EXPECT_EQ(HTMENU, ncHit(popup->GetRect().CenterPoint()));
    EXPECT_EQ(HTCLIENT, ncHit(Centre(0)));
    frame.m_bHelpMode = FALSE;
    EXPECT_EQ(HTCLIENT, ncHit(Centre(0)));  // the window's own answer
}

TEST_F(WindowTest, APopupWithAShapedWindowKeepsPointsOutsideItsShape)
{
    CRect window;
    bar->GetWindowRect(&window);
    // Without the top-left 10 x 10 corner.
    HRGN shape = CreateRectRgn(0, 0, window.Width(), window.Height());
    HRGN corner = CreateRectRgn(0, 0, 10, 10);
    CombineRgn(shape, shape, corner, RGN_DIFF);
    DeleteObject(corner);
    SetWindowRgn(bar->m_hWnd, shape, TRUE);
    CPoint inCorner(window.left + 3, window.top + 3), centre = window.CenterPoint();
    // As a top bar, a point in the cut corner still counts as inside. Once the bar is a popup, the
    // window shape decides.
    EXPECT_TRUE(bar->IsPointInBar(inCorner));  // only popups look at the shape
    bar->SetBarPosition(tkbpPopup);
    EXPECT_FALSE(bar->IsPointInBar(inCorner));
    EXPECT_TRUE(bar->IsPointInBar(centre));
    EXPECT_FALSE(bar->IsPointInBar(CPoint(window.right + 5, centre.y)));
    bar->SetBarPosition(tkbpTop);
}

TEST_F(WindowTest, TheAccessibleObjectAnswersForTheBarAndItsControls)
{
    CTKControl* print = bar->GetControl(1);
    print->SetCaption(L"&Print\tCtrl+P");
    CTKControl* popup = bar->GetControls()->Add(tkctPopup, 0);
    bar->OnRecalcLayout();
    IAccessible* accessible = bar->GetAccessible();
    // Child ids are 1-based: child(2) is control 1, and child(6) is the popup added last. That
    // makes 5 buttons plus the popup, 6 children in all.
    auto child = [](LONG id) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    };
    VARIANT self;
    VariantInit(&self);

    long count = 0;
    EXPECT_EQ(S_OK, accessible->get_accChildCount(&count));
    EXPECT_EQ(6, count);
    VARIANT role;
    struct RoleCase {
        int type;
        LONG role;
    } roles[] = {{tkbtMenuBar, ROLE_SYSTEM_MENUBAR}, {tkbtNormal, ROLE_SYSTEM_TOOLBAR}, {tkbtPopup, ROLE_SYSTEM_MENUPOPUP}};
    for (const RoleCase& r : roles) {
        bar->SetType(r.type);
        ASSERT_EQ(S_OK, accessible->get_accRole(self, &role));
        EXPECT_EQ(r.role, role.lVal) << r.type;
    }
    bar->SetType(tkbtNormal);
    ASSERT_EQ(S_OK, accessible->get_accRole(child(2), &role));
    EXPECT_EQ(ROLE_SYSTEM_PUSHBUTTON, role.lVal);
    ASSERT_EQ(S_OK, accessible->get_accRole(child(6), &role));
    EXPECT_EQ(ROLE_SYSTEM_BUTTONMENU, role.lVal);
    (void)popup;

    BSTR name = nullptr;
    ASSERT_EQ(S_OK, accessible->get_accName(child(2), &name));
    // The name drops the mnemonic marker but keeps the tab and the shortcut text.
    EXPECT_STREQ(L"Print\tCtrl+P", name);
    SysFreeString(name);
    IDispatch* dispatch = nullptr;
    // Ids past the last child or below zero are refused with E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, accessible->get_accChild(child(7), &dispatch));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accChild(child(-2), &dispatch));
    EXPECT_EQ(E_INVALIDARG, accessible->get_accName(child(7), &name));
    ASSERT_EQ(S_OK, accessible->get_accChild(child(2), &dispatch));
    ASSERT_NE(nullptr, dispatch);
    dispatch->Release();

    long left, top, width, height;
    ASSERT_EQ(S_OK, accessible->accLocation(&left, &top, &width, &height, child(2)));
    CRect screen = print->GetRect();
    bar->ClientToScreen(&screen);
    // accLocation gives a left, top, width and height that match the control's rectangle in screen
    // coordinates.
    EXPECT_EQ(CRect(left, top, left + width, top + height), screen);

    VARIANT hit;
    EXPECT_EQ(S_FALSE, accessible->accHitTest(screen.left - 200, screen.top - 200, &hit));
    EXPECT_EQ(VT_EMPTY, hit.vt);
    ASSERT_EQ(S_OK, accessible->accHitTest(screen.CenterPoint().x, screen.CenterPoint().y, &hit));
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(2, hit.lVal);

    VARIANT state;
    // Control 1 is made hot, so child 2 answers with the hot state and child 1 with the plain one.
    // Hiding the bar adds the same 0x8000 bit to a child's state.
    bar->SetSelected(1);
    ASSERT_EQ(S_OK, accessible->get_accState(child(2), &state));
    EXPECT_EQ(0x300086, state.lVal);
    ASSERT_EQ(S_OK, accessible->get_accState(child(1), &state));
    EXPECT_EQ(0x300000, state.lVal);
    ASSERT_EQ(S_OK, accessible->get_accState(self, &state));
    EXPECT_EQ(0, state.lVal);
    bar->visible = FALSE;
    ASSERT_EQ(S_OK, accessible->get_accState(child(2), &state));
    EXPECT_EQ(0x308086, state.lVal);
    bar->visible = TRUE;
    bar->ClearSelection();

    // Through the window, as an accessibility client asks.
    IAccessible* fromWindow = nullptr;
    // The client route goes through the window and WM_GETOBJECT. Its check only runs when that
    // call succeeds and yields an object.
    if (SUCCEEDED(AccessibleObjectFromWindow(bar->m_hWnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&fromWindow))) &&
        fromWindow) {
        count = 0;
        EXPECT_EQ(S_OK, fromWindow->get_accChildCount(&count));
        EXPECT_EQ(6, count);
        fromWindow->Release();
    }
    EXPECT_EQ(E_FAIL, bar->SendMessage(WM_GETOBJECT, 0, 5555));  // no control of that id
}

TEST_F(WindowTest, TheLastReleaseDestroysTheWindowAndADestroyedWindowKeepsTheObject)
{
    Owned<TestBar> other;
    // A bar whose window is destroyed stays counted until its last reference is released. 2 is the
    // fixture's bar plus this one.
    ASSERT_TRUE(other->Create(&frame, CRect(10, 50, 310, 76), 0xE806));
    other->DestroyWindow();
    EXPECT_EQ(nullptr, other->m_hWnd);
    EXPECT_EQ(2, CTKCommandBar::GetInstanceCount());
    other.Forget()->InternalRelease();
    EXPECT_EQ(1, CTKCommandBar::GetInstanceCount());

    Owned<TestBar> live;
    ASSERT_TRUE(live->Create(&frame, CRect(10, 50, 310, 76), 0xE806));
    HWND window = live->m_hWnd;
    // Releasing the last reference of a bar that still has a window destroys that window as well.
    live.Forget()->InternalRelease();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, CTKCommandBar::GetInstanceCount());

    // Without a paint manager of its own (or a manager's) a bar paints with
    // the global one, the default theme.
    Owned<TestBar> plain;
    // The bar was never given a paint manager, so GetPaintManager yields the global instance,
    // which runs the default theme with id 0.
    CTKPaintManager* global = plain->GetPaintManager();
    EXPECT_EQ(CTKPaintManager::GetGlobalInstance(), global);
    EXPECT_EQ(0, global->m_nThemeId);
    EXPECT_EQ(0, global->GetCurrentTheme());
    EXPECT_TRUE(global->IsKindOf(RUNTIME_CLASS(CTKDefaultTheme)));
}

}  // namespace
