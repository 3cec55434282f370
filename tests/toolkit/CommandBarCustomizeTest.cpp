// Customising: where a control dragged over a bar would go (and the marker
// that shows it) in horizontal, vertical, wrapped, multi-column and empty
// bars, and what a drop does, onto another place or onto the control itself;
// the right button's context menu of the customise window.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlDragTracker.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/resources/ResourceManager.h"

namespace {

using namespace commandbartest;

class CustomizeTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        bar->SetCommandBarManager(manager);
        bar->SetPaintManager(holder.pm);
        AddButtons(bar, 4);
    }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    // Controls side by side from x = 2 (23 x 22, 2 apart), or stacked.
    void Place(BOOL vertical)
    {
        for (int i = 0; i < bar->GetControlCount(); ++i)
            bar->GetControl(i)->SetRect(vertical ? CRect(2, 2 + 25 * i, 24, 25 + 25 * i)
                                                 : CRect(2 + 25 * i, 2, 25 + 25 * i, 24));
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<TestBar> bar;
};

TEST_F(CustomizeTest, FindInsertPositionTable)
{
    struct Case {
        const char* name;
        int position, type;
        BOOL multiColumn;
        int groupAt, rowAt;  // the control that starts a group / a row (-1 none)
        CPoint point;
        int index;
        BOOL after;
        CRect marker;
    } cases[] = {
        {"left half: before", tkbpTop, tkbtNormal, FALSE, -1, -1, {30, 10}, 1, FALSE, {27, 2, 33, 24}},
        {"right half: after, outside", tkbpTop, tkbtNormal, FALSE, -1, -1, {45, 10}, 1, TRUE, {50, 2, 56, 24}},
        {"after, the next starts a group: inside", tkbpTop, tkbtNormal, FALSE, 2, -1, {45, 10}, 1, TRUE, {44, 2, 50, 24}},
        {"after the last: inside", tkbpTop, tkbtNormal, FALSE, -1, -1, {95, 10}, 3, TRUE, {94, 2, 100, 24}},
        {"a row start takes the point below its top", tkbpTop, tkbtNormal, FALSE, -1, 3, {10, 30}, 3, FALSE, {2, 26, 8, 48}},
        {"a point above a row start ends the search", tkbpTop, tkbtNormal, FALSE, -1, 3, {10, 10}, 0, FALSE, {2, 2, 8, 24}},
        {"after, the next starts a row: inside", tkbpTop, tkbtNormal, FALSE, -1, 3, {70, 10}, 2, TRUE, {69, 2, 75, 24}},
        {"vertical: after, below", tkbpLeft, tkbtNormal, FALSE, -1, -1, {10, 40}, 1, TRUE, {2, 50, 24, 56}},
        {"vertical: after, the next starts a group", tkbpLeft, tkbtNormal, FALSE, 2, -1, {10, 40}, 1, TRUE, {2, 44, 24, 50}},
        {"vertical: before, top", tkbpLeft, tkbtNormal, FALSE, -1, -1, {10, 28}, 1, FALSE, {2, 27, 24, 33}},
        {"multi-column popup: only the column under the point", tkbpPopup, tkbtPopup, TRUE, -1, -1, {150, 10}, 2, FALSE,
         {104, 2, 204, 8}},
    };
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        bar->SetType(c.type);
        bar->m_bMultiColumn = c.multiColumn;
        Place(c.position == tkbpLeft || c.type == tkbtPopup);
        if (c.multiColumn)
            for (int i = 0; i < 4; ++i)
                bar->GetControl(i)->SetRect(CRect(2 + 102 * (i / 2), 2 + 22 * (i % 2), 102 + 102 * (i / 2), 24 + 22 * (i % 2)));
        if (c.rowAt >= 0) {
            bar->GetControl(c.rowAt)->SetRect(CRect(2, 26, 25, 48));
            bar->GetControl(c.rowAt)->m_bRowStart = TRUE;
        }
        if (c.groupAt >= 0) bar->GetControl(c.groupAt)->m_bBeginGroup = TRUE;
        CRect marker;
        int index = -2;
        BOOL after = -1;
        bar->FindInsertPosition(nullptr, c.point, marker, index, after);
        EXPECT_EQ(c.index, index) << c.name;
        EXPECT_EQ(c.after, after) << c.name;
        EXPECT_EQ(c.marker, marker) << c.name;
        EXPECT_EQ(c.position == tkbpLeft || c.type == tkbtPopup, bar->m_bMarkerHorizontal) << c.name;
        // Over the dragged control itself there is no marker.
        bar->FindInsertPosition(bar->GetControl(index), c.point, marker, index, after);
        EXPECT_TRUE(marker.IsRectEmpty()) << c.name;
        for (int i = 0; i < 4; ++i) bar->GetControl(i)->m_bRowStart = bar->GetControl(i)->m_bBeginGroup = FALSE;
    }
}

TEST_F(CustomizeTest, DropsInsertCopiesOrToggleTheSeparator)
{
    bar->SetBarPosition(tkbpTop);
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 200, 28)));
    Place(FALSE);
    CTKControl* second = bar->GetControl(1);
    // Onto itself: right half more than 4 pixels away adds the separator,
    // left half removes it, within 4 pixels nothing changes; always 5.
    struct Self {
        CPoint point, start;
        BOOL group;
    } selfCases[] = {{{45, 10}, {38, 10}, TRUE}, {{44, 10}, {42, 12}, TRUE}, {{30, 10}, {38, 10}, FALSE},
                     {{46, 10}, {44, 14}, FALSE}};
    for (const Self& s : selfCases) {
        Place(FALSE);
        DROPEFFECT effect = DROPEFFECT_MOVE;
        bar->OnCustomizeDrop(second, effect, s.point, s.start);
        EXPECT_EQ(5u, effect);
        EXPECT_EQ(s.group, second->m_bBeginGroup) << s.point.x;
        EXPECT_EQ(4, bar->GetControlCount());
    }
    // Before a group's first control: the separator moves in front of the copy.
    Owned<TestBar> other;
    AddButtons(other, 1, 7000);
    Place(FALSE);
    bar->GetControl(2)->SetBeginGroup(TRUE);
    Place(FALSE);
    DROPEFFECT effect = DROPEFFECT_MOVE;
    bar->OnCustomizeDrop(other->GetControl(0), effect, CPoint(54, 10), CPoint(500, 500));
    ASSERT_EQ(5, bar->GetControlCount());
    EXPECT_EQ(7000, bar->GetControl(2)->m_nId);
    EXPECT_TRUE(bar->GetControl(2)->m_bBeginGroup);
    EXPECT_FALSE(bar->GetControl(3)->m_bBeginGroup);
    EXPECT_EQ(bar->GetControl(2), manager->GetDragControl());
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
    manager->SetDragControl(nullptr);

    // An empty bar: the marker 2 pixels inside, the drop first.
    bar->GetControls()->RemoveAll();
    CRect marker;
    int index = 0;
    BOOL after = FALSE;
    bar->FindInsertPosition(other->GetControl(0), CPoint(50, 10), marker, index, after);
    EXPECT_EQ(-1, index);
    EXPECT_TRUE(after);
    EXPECT_EQ(CRect(2, 2, 8, 26), marker);
    EXPECT_FALSE(bar->m_bMarkerHorizontal);
    bar->OnCustomizeDrop(other->GetControl(0), effect, CPoint(50, 10), CPoint(500, 500));
    ASSERT_EQ(1, bar->GetControlCount());
    EXPECT_EQ(7000, bar->GetControl(0)->m_nId);
    manager->SetDragControl(nullptr);
}

// Dragging over shows the marker while customising; leaving clears it.
TEST_F(CustomizeTest, DragOverShowsTheMarkerAndLeaveClearsIt)
{
    bar->SetBarPosition(tkbpTop);
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 200, 28)));
    Place(FALSE);
    Owned<TestBar> other;
    AddButtons(other, 1, 7000);
    EXPECT_EQ(static_cast<DROPEFFECT>(-1), bar->OnCustomizeDragEnter(other->GetControl(0), CPoint(45, 10)));
    EXPECT_EQ(CRect(50, 2, 56, 24), bar->m_rcMarker);
    bar->OnCustomizeDragLeave();
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
    bar->m_bCustomizable = FALSE;
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), bar->OnCustomizeDragOver(other->GetControl(0), CPoint(45, 10)));
    EXPECT_TRUE(bar->m_rcMarker.IsRectEmpty());
}

// ---------------------------------------------------------------------------
// The drag itself, with the real pointer: a press on a button of the first
// bar while customising starts it; steps queued from a timer that the drag's
// loop dispatches move the pointer, hold Ctrl, press Escape and release.

// Records what the drags gave.
class DragManager : public CTKCommandBarManager {
public:
    DROPEFFECT TrackCustomizeDrag(CTKControl* control, BOOL copyCursorAlways) override
    {
        ++drags;
        result = CTKCommandBarManager::TrackCustomizeDrag(control, copyCursorAlways);
        return result;
    }
    int drags = 0;
    DROPEFFECT result = 99;
};

// A bar that counts the leaves and drops the drag gives it.
class CountingBar : public TestBar {
public:
    void OnCustomizeDragLeave() override
    {
        ++leaves;
        TestBar::OnCustomizeDragLeave();
    }
    void OnCustomizeDrop(CTKControl* control, DROPEFFECT& effect, CPoint point, CPoint start) override
    {
        ++drops;
        TestBar::OnCustomizeDrop(control, effect, point, start);
    }
    int leaves = 0;
    int drops = 0;
};

// One step of a drag: it runs once `ready` holds (at most 3 s of waiting).
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};
struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    DWORD waitingSince = 0;
    std::string failure;  // the step that waited in vain
};
Script& CurrentScript()
{
    static Script script;
    return script;
}
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    Script& s = CurrentScript();
    if (s.next >= s.steps.size()) return;
    Step& step = s.steps[s.next];
    if (step.ready && !step.ready()) {
        if (!s.waitingSince) s.waitingSince = GetTickCount();
        if (GetTickCount() - s.waitingSince < 3000) return;
        s.failure = "step " + std::to_string(s.next) + " waited in vain";
        s.next = s.steps.size();
        // Ends whatever runs: Escape, then the button.
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
        SendMouse(MOUSEEVENTF_LEFTUP);
        return;
    }
    s.waitingSince = 0;
    ++s.next;
    if (step.act) step.act();
}

class DragTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        manager->SetSite(&frame);
        for (CountingBar* bar : {first.get(), second.get()}) {
            bar->SetCommandBarManager(manager);
            bar->SetPaintManager(holder.pm);
            bar->SetBarPosition(tkbpTop);
        }
        AddButtons(first, 4, 1000);
        AddButtons(second, 2, 2000);
        menuControl = CTKControlPopup::CreateControlPopup(tkctPopup);
        menuControl->m_nId = 3000;
        second->GetControls()->InsertAt(menuControl);
        Owned<CTKPopupBar> menu(CTKPopupBar::CreatePopupBar(manager));
        menu->SetPaintManager(holder.pm);
        AddButtons(menu, 2, 4000);
        menuControl->SetCommandBar(menu);
        ASSERT_TRUE(first->Create(&frame, CRect(0, 0, 200, 28)));
        ASSERT_TRUE(second->Create(&frame, CRect(0, 60, 200, 88)));
        manager->SetCustomizeMode(context);
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        KillTimer(nullptr, timer);
        if (GetCapture()) ReleaseCapture();
        manager->SetCustomizeMode(nullptr);
        second->SetPopupedControl(-1, FALSE);
        for (CountingBar* bar : {first.get(), second.get()})
            if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    static POINT Center(CTKCommandBar* bar, int index)
    {
        CPoint c = bar->GetControl(index)->GetRect().CenterPoint();
        return ScreenPoint(bar->m_hWnd, c.x, c.y);
    }
    // Presses on the first bar's button `index` and runs the steps inside
    // the drag; the drag's result (99: no drag ran).
    DROPEFFECT Drag(int index, std::vector<Step> steps)
    {
        MoveTo(Center(first, index));
        // A press soon after the last one would be a double click.
        static DWORD lastPress = GetTickCount() - GetDoubleClickTime();
        const DWORD since = GetTickCount() - lastPress;
        if (since <= GetDoubleClickTime()) Pump(GetDoubleClickTime() - since + 50);
        lastPress = GetTickCount();
        Script& s = CurrentScript();
        s = Script();
        s.steps = std::move(steps);
        const int before = manager->drags;
        timer = SetTimer(nullptr, 0, 30, RunStep);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        // The queue is pumped here until the drag and its steps are over;
        // a quit the drag leaves behind is kept for the test.
        quitCode = -1;
        const DWORD start = GetTickCount();
        while (!(manager->drags > before && s.next >= s.steps.size()) && GetTickCount() - start < 10000) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quitCode = static_cast<int>(msg.wParam);
                } else if (!AfxPreTranslateMessage(&msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            }
            Sleep(5);
        }
        EXPECT_GT(manager->drags, before);
        EXPECT_GE(s.next, s.steps.size());
        KillTimer(nullptr, timer);
        timer = 0;
        EXPECT_EQ("", s.failure);
        PumpIdle();
        return manager->drags > before ? manager->result : 99;
    }
    // Steps: the drag has the capture; the pointer glides to a point.
    Step Started() const
    {
        HWND site = frame.m_hWnd;
        return {[site] { return GetCapture() == site; }, nullptr};
    }
    static Step GlideTo(POINT to)
    {
        return GlideTo([to] { return to; });
    }
    static Step GlideTo(std::function<POINT()> where)
    {
        return {nullptr, [where] {
                    const POINT to = where();
                    POINT from;
                    GetCursorPos(&from);
                    for (int i = 1; i <= 4; ++i)
                        SendMouse(MOUSEEVENTF_MOVE, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
                }};
    }
    // Waits until the bar under the pointer is `target` and the cursor the
    // one of `kind` (0 no drop, 1 move, 2 copy).
    Step Over(CTKCommandBar* target, int kind) const
    {
        ControlDragTracker* tracker = manager->GetDragTracker();
        return {[tracker, target, kind] { return tracker->GetTarget() == target && GetCursor() == tracker->GetCursor(kind); },
                nullptr};
    }
    static Step Send(std::function<void()> act) { return {nullptr, std::move(act)}; }
    static Step Release() { return Send([] { SendMouse(MOUSEEVENTF_LEFTUP); }); }
    static std::vector<int> Ids(CTKCommandBar* bar)
    {
        std::vector<int> ids;
        for (int i = 0; i < bar->GetControlCount(); ++i) ids.push_back(bar->GetControl(i)->m_nId);
        return ids;
    }
    POINT OffAllBars() { return ScreenPoint(frame.m_hWnd, 400, 200); }
    int Lock() { return manager->GetMouseManager()->m_nLock; }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CCmdTarget> context;
    Owned<DragManager> manager;
    Owned<CountingBar> first;
    Owned<CountingBar> second;
    CTKControlPopup* menuControl = nullptr;
    UINT_PTR timer = 0;
    int quitCode = -1;  // a WM_QUIT found after the last drag
};

TEST_F(DragTest, TheToolkitCursorsAndTheBarsRegistered)
{
    ControlDragTracker* tracker = manager->GetDragTracker();
    CTKResourceManager* resources = GetResourceManager();
    EXPECT_EQ(resources->LoadCursor(9310), tracker->GetCursor(0));
    EXPECT_EQ(resources->LoadCursor(9309), tracker->GetCursor(1));
    EXPECT_EQ(resources->LoadCursor(9308), tracker->GetCursor(2));
    EXPECT_NE(nullptr, tracker->GetCursor(0));
    EXPECT_NE(tracker->GetCursor(1), tracker->GetCursor(2));
    // Both bars; a combo box's list registers not, a destroyed bar goes.
    EXPECT_EQ(2, tracker->GetBarCount());
    Owned<TestBar> list;
    list->SetCommandBarManager(manager);
    list->SetBarPosition(tkbpList);
    ASSERT_TRUE(list->Create(&frame, CRect(0, 100, 100, 120)));
    EXPECT_EQ(2, tracker->GetBarCount());
    list->DestroyWindow();
    second->DestroyWindow();
    EXPECT_EQ(1, tracker->GetBarCount());

    // Without a window to capture the mouse nothing happens to the button.
    manager->SetSite(nullptr);
    MoveTo(Center(first, 1));
    LeftDown();
    LeftUp();
    EXPECT_EQ(1, manager->drags);
    EXPECT_EQ(5u, manager->result);
    EXPECT_EQ(4, first->GetControlCount());
    manager->SetSite(&frame);
}

// A customise window takes the capture during the drag and hears of the
// drag control's changes in place of the site.
TEST_F(DragTest, TheCustomizeWindowCapturesAndHearsOfTheDragControl)
{
    class Recorder : public CWnd {
    public:
        int changes = 0;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == TKWM_DRAGCONTROLCHANGED) ++changes;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"Customize", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    manager->GetDragTracker()->SetCustomizeWindow(&window);
    const size_t atSite = frame.Count(TKWM_DRAGCONTROLCHANGED);
    const HWND hwnd = window.m_hWnd;
    EXPECT_EQ(5u, Drag(1, {{[hwnd] { return GetCapture() == hwnd; }, nullptr}, Release()}));
    EXPECT_EQ(1, window.changes);  // the pressed button became the drag control
    EXPECT_EQ(atSite, frame.Count(TKWM_DRAGCONTROLCHANGED));
    manager->SetDragControl(nullptr);
    manager->GetDragTracker()->SetCustomizeWindow(nullptr);
    window.DestroyWindow();
}

// What a drag gives, from a press on the first bar's second button (1001).
TEST_F(DragTest, RealDragsTable)
{
    const CRect target = second->GetControl(0)->GetRect();
    const POINT onSecond = ScreenPoint(second->m_hWnd, target.left + 4, target.CenterPoint().y);
    CountingBar* bar = second;
    // The marker drawn on the bar under the pointer, kept as a screenshot.
    const Step markerShown = {[bar] {
                                  const CRect& m = bar->m_rcMarker;
                                  return !m.IsRectEmpty() && ScreenPixel(bar->m_hWnd, m.left, m.top + 3) != kBarBackground;
                              },
                              [] { Screenshot(L"customize-drag-marker"); }};
    const Step escape = Send([] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); });
    const Step rightButton = Send([] { SendMouse(MOUSEEVENTF_RIGHTDOWN); SendMouse(MOUSEEVENTF_RIGHTUP); });
    const Step ended = {[] { return GetCapture() == nullptr && GetCursor() == LoadCursorW(nullptr, IDC_ARROW); }, nullptr};
    const Step ctrlDown = Send([] { Key(VK_CONTROL, false); }), ctrlUp = Send([] { Key(VK_CONTROL, true); });
    const std::vector<int> firstAll = {1000, 1001, 1002, 1003}, secondAll = {2000, 2001, 3000};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        DROPEFFECT result;
        std::vector<int> first, second;
        int leaves;  // told to the other bar
        bool quit;
    } cases[] = {
        {"press and release", {Started(), Release()}, 5, firstAll, secondAll, 0, false},
        {"dropped on the other bar: moved", {Started(), GlideTo(onSecond), Over(second, 1), markerShown, Release()},
         DROPEFFECT_MOVE, {1000, 1002, 1003}, {1001, 2000, 2001, 3000}, 0, false},
        {"Ctrl switches the cursor at once, both ways: copied",
         {Started(), GlideTo(onSecond), Over(second, 1), ctrlDown, Over(second, 2), ctrlUp, Over(second, 1), ctrlDown,
          Over(second, 2), Release(), ctrlUp},
         DROPEFFECT_COPY, firstAll, {1001, 2000, 2001, 3000}, 0, false},
        {"off every bar: the button goes", {Started(), GlideTo(OffAllBars()), Over(nullptr, 0), Release()},
         DROPEFFECT_NONE, {1000, 1002, 1003}, secondAll, 0, false},
        {"Escape over the other bar", {Started(), GlideTo(onSecond), Over(second, 1), escape, ended, Release()}, 5,
         firstAll, secondAll, 1, false},
        {"the right button over the other bar",
         {Started(), GlideTo(onSecond), Over(second, 1), rightButton, ended, Release()}, 5, firstAll, secondAll, 1,
         false},
        // The capture taken away while the button is still down is no drop.
        {"the capture lost over the other bar",
         {Started(), GlideTo(onSecond), Over(second, 1), Send([] { ReleaseCapture(); }), ended, Release()}, 5,
         firstAll, secondAll, 1, false},
        {"a quit over the other bar",
         {Started(), GlideTo(onSecond), Over(second, 1), Send([] { PostQuitMessage(9); }), ended, Release()}, 5,
         firstAll, secondAll, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int lock = Lock();
        second->leaves = second->drops = 0;
        EXPECT_EQ(c.result, Drag(1, c.steps));
        EXPECT_EQ(c.first, Ids(first));
        EXPECT_EQ(c.second, Ids(second));
        EXPECT_TRUE(second->m_rcMarker.IsRectEmpty());
        EXPECT_EQ(c.result == DROPEFFECT_MOVE || c.result == DROPEFFECT_COPY ? 1 : 0, second->drops);
        EXPECT_EQ(c.leaves, second->leaves);
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_EQ(lock, Lock());
        EXPECT_EQ(c.quit ? 9 : -1, quitCode);
        // The bars as they were.
        if (first->GetControlCount() < 4) first->GetControls()->Add(tkctButton, 1001, nullptr, 1);
        first->OnRecalcLayout();
        if (second->GetControlCount() > 3) second->GetControls()->Remove(second->GetControl(0));
        second->OnRecalcLayout();
        manager->SetDragControl(nullptr);
        PumpIdle();
    }
}

// Over the menu button of the other bar its popup opens, and the popup takes
// the drop like any bar.
TEST_F(DragTest, DroppedIntoTheOtherBarsMenu)
{
    CTKPopupBar* menu = static_cast<CTKPopupBar*>(menuControl->GetCommandBar());
    const POINT onMenuButton = Center(second, 2);
    auto menuShown = [menu] { return menu->m_hWnd && IsWindowVisible(menu->m_hWnd); };
    auto firstItem = [menu] {
        const CRect r = menu->GetControl(0)->GetRect();
        return ScreenPoint(menu->m_hWnd, r.CenterPoint().x, r.top + 3);
    };
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), Drag(0, {Started(), GlideTo(onMenuButton), Over(second, 1), {menuShown, nullptr},
                                        GlideTo(firstItem), Over(menu, 1), Release()}));
    EXPECT_EQ(std::vector<int>({1000, 4000, 4001}), Ids(menu));
    EXPECT_EQ(std::vector<int>({1001, 1002, 1003}), Ids(first));
}

// Where a bar's window lies inside another's, both are under the pointer:
// the one registered later takes the drag.
TEST_F(DragTest, OverlappingBarsTheLaterRegisteredWins)
{
    Owned<CountingBar> inner;
    inner->SetCommandBarManager(manager);
    inner->SetPaintManager(holder.pm);
    AddButtons(inner, 1, 5000);
    ASSERT_TRUE(inner->Create(second, CRect(120, 2, 190, 26)));
    const POINT over = ScreenPoint(inner->m_hWnd, 40, 10);
    ControlDragTracker* tracker = manager->GetDragTracker();
    for (CountingBar* winner : {inner.get(), second.get()}) {
        tracker->UnregisterBar(winner);
        tracker->RegisterBar(winner);
        EXPECT_EQ(5u, Drag(1, {Started(), GlideTo(over), Over(winner, 1),
                               Send([] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); }),
                               {[] { return GetCapture() == nullptr; }, nullptr}, Release()}));
    }
    inner->DestroyWindow();
}

// A target whose window goes during the drag hears nothing more of it (no
// leave, no drop), and the drag goes on.
TEST_F(DragTest, ATargetDestroyedDuringTheDragIsForgotten)
{
    const POINT onSecond = Center(second, 0);
    CountingBar* bar = second;
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), Drag(1, {Started(), GlideTo(onSecond), Over(second, 1),
                                        Send([bar] { bar->DestroyWindow(); }), GlideTo(OffAllBars()),
                                        Over(nullptr, 0), Release()}));
    EXPECT_EQ(0, second->leaves);
    EXPECT_EQ(0, second->drops);
    EXPECT_EQ(std::vector<int>({1000, 1002, 1003}), Ids(first));
    EXPECT_EQ(1, manager->GetDragTracker()->GetBarCount());
}

// A right press on a control while customising makes it the drag control
// and shows the customise window's context menu at the pointer, a menu
// whose commands go to the customise window; without a menu the press
// only selects.
TEST_F(DragTest, RightPressShowsTheCustomizeWindowsContextMenu)
{
    class Customize : public CWnd {
    public:
        std::vector<UINT> commands;
        BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override
        {
            if (code == CN_COMMAND && id == 5100) {
                if (!info) commands.push_back(id);
                return TRUE;  // handled, and the item enabled
            }
            return CWnd::OnCmdMsg(id, code, extra, info);
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), L"Customize", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ControlDragTracker* tracker = manager->GetDragTracker();
    tracker->SetCustomizeWindow(&window);
    // A menu of no manager: the customising one would customise it too.
    Owned<CTKPopupBar> menu(CTKPopupBar::CreatePopupBar(nullptr));
    menu->SetPaintManager(holder.pm);
    menu->GetControls()->Add(tkctButton, 5100)->SetCaption(L"Delete");
    tracker->SetContextMenu(menu);

    CTKControl* pressed = first->GetControl(1);
    const POINT at = Center(first, 1);
    MoveTo(at);
    CTKControl* dragControl = nullptr;
    CRect shown;
    Script& s = CurrentScript();
    s = Script();
    CTKPopupBar* popup = menu;
    CTKCommandBarManager* m = manager;
    s.steps = {{[popup] { return popup->m_hWnd && IsWindowVisible(popup->m_hWnd); },
                [&, popup, m] {
                    dragControl = m->GetDragControl();
                    popup->GetWindowRect(&shown);
                    Screenshot(L"customize-context-menu");
                    const CRect item = popup->GetControl(0)->GetRect();
                    MoveTo(ScreenPoint(popup->m_hWnd, item.CenterPoint().x, item.CenterPoint().y), 0);
                    SendMouse(MOUSEEVENTF_LEFTDOWN);
                    SendMouse(MOUSEEVENTF_LEFTUP);
                }},
               {[popup] { return !popup->m_hWnd || !IsWindowVisible(popup->m_hWnd); }, nullptr}};
    timer = SetTimer(nullptr, 0, 30, RunStep);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(PumpUntil([&] { return s.next >= s.steps.size(); }, 8000));
    KillTimer(nullptr, timer);
    timer = 0;
    EXPECT_EQ("", s.failure);
    EXPECT_EQ(pressed, dragControl);
    EXPECT_EQ(at.x, shown.left);
    EXPECT_EQ(at.y, shown.top);
    EXPECT_TRUE(PumpUntil([&] { return window.commands.size() == 1; }, 2000));
    EXPECT_EQ(std::vector<UINT>{5100}, window.commands);
    EXPECT_EQ(4, first->GetControlCount());

    // No menu: the control only becomes the drag control.
    tracker->SetContextMenu(nullptr);
    manager->SetDragControl(nullptr);
    MoveTo(Center(first, 2));
    RightDown();
    RightUp(60);
    EXPECT_EQ(first->GetControl(2), manager->GetDragControl());
    EXPECT_FALSE(menu->m_hWnd && IsWindowVisible(menu->m_hWnd));
    manager->SetDragControl(nullptr);
    tracker->SetCustomizeWindow(nullptr);
    window.DestroyWindow();
}

}  // namespace
