// The ribbon's input on a themed frame, driven by real input: the caption
// it draws hit-tests as the frame's (drag, double-click, system menu reach
// the frame), Alt shows the first level of key tips (numbered quick-access
// commands, tabs, system button), a tab's letters show its group controls'
// tips ("Z" before a collapsed group), Alt and a digit run a quick-access
// command once (the key tips then at their second level), the backstage
// view's enabled rule, customise drops and presses on a group's empty space,
// the ribbon's answer to a reset, and the quick-access text over the
// caption before Windows 7 on a maximised frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/FrameSkinHook.h"
#include "toolkit/commandbars/KeyboardTip.h"
#include "toolkit/ribbon/RibbonBackstageView.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/themes/RibbonTheme.h"

namespace {

using namespace ribbontest;

// Messages sent to one window on this thread, recorded by a call hook.
class SentMessages {
public:
    explicit SentMessages(HWND target)
    {
        Target() = target;
        Seen().clear();
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Record, nullptr, ::GetCurrentThreadId());
    }
    ~SentMessages() { ::UnhookWindowsHookEx(m_hook); }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (UINT m : Seen()) n += m == message;
        return n;
    }

private:
    static HWND& Target()
    {
        static HWND target = nullptr;
        return target;
    }
    static std::vector<UINT>& Seen()
    {
        static std::vector<UINT> seen;
        return seen;
    }
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == Target()) Seen().push_back(message->message);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

const int kQuickAccessCount = 19;
const int kFirstQuickAccessId = 800;

class RibbonInputTest : public RibbonThemeTest {
protected:
    void SetUp() override
    {
        RibbonThemeTest::SetUp();
        frame = std::make_unique<TestFrame>();
        manager = new CTKCommandBarManager;
        manager->SetSite(frame.get());
        manager->AddCommandBar(bar);
        ASSERT_TRUE(bar->CreateToolBar(frame.get(), FALSE));
        for (const wchar_t* caption : {L"&Home", L"&Insert", L"&View"}) bar->InsertTab(-1, caption);
        for (int i = 0; i < kQuickAccessCount; ++i) {
            bar->m_pQuickAccessControls->Add(tkctButton, kFirstQuickAccessId + i);
            frame->commands.insert(kFirstQuickAccessId + i);
        }
        // Home: a group that keeps its buttons and one that collapses first
        // when the frame narrows.
        CTKRibbonTab* home = bar->GetTab(0);
        const wchar_t* groupCaptions[] = {L"Clipboard", L"Styles"};
        for (int g = 0; g < 2; ++g) {
            CTKRibbonGroup* group = home->GetGroups()->InsertAt(g, new CTKRibbonGroup());
            group->SetCaption(groupCaptions[g]);  // after insertion: its button follows
            groups.push_back(group);
            for (int i = 0; i < (g == 0 ? 2 : 12); ++i) {
                Owned<CTKControlButton> source;
                source->m_nId = 900 + g * 20 + i;
                source->SetCaption(g == 0 ? (i == 0 ? L"Paste" : L"Copy") : L"Style");
                source->SetStyle(tkbsIconAndCaptionBelow);
                frame->commands.insert(source->m_nId);
                group->Add(source);
            }
        }
        bar->SetCurSel(0);
        ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
        Resize(1000);
        frame->SetForegroundWindow();
        frame->SetFocus();
        Pump(50);
    }
    void TearDown() override
    {
        manager->HideKeyboardTips();
        bar->SetTrackingMode(FALSE);
        bar->EnableFrameTheme(FALSE);
        bar->DestroyWindow();
        manager->InternalRelease();
        frame.reset();
        RibbonThemeTest::TearDown();
    }

    void Resize(int width) { ResizeRibbonFrame(bar, frame.get(), width); }
    void Relayout() { RelayoutRibbon(bar, frame.get()); }
    POINT Screen(CPoint p) const { return ScreenPoint(bar->GetSafeHwnd(), p.x, p.y); }
    // The middle of the title: caption space that holds no control.
    CPoint CaptionPoint() const
    {
        const CRect caption = bar->GetCaptionRect();
        return CPoint(bar->GetTitleRect().CenterPoint().x, (std::max(caption.top, 0L) + caption.bottom) / 2);
    }
    // The shown tips by their letters.
    std::map<std::wstring, CCmdTarget*> Tips() const
    {
        std::map<std::wstring, CCmdTarget*> tips;
        for (CTKCommandBarKeyboardTip* tip : manager->m_arrKeyboardTips)
            if (tip->m_bVisible) tips[static_cast<LPCWSTR>(tip->m_strTip)] = tip->m_pOwner;
        return tips;
    }
    // The owner of the tip of those letters, null for none.
    static CCmdTarget* Owner(const std::map<std::wstring, CCmdTarget*>& tips, const wchar_t* letters)
    {
        auto it = tips.find(letters);
        return it == tips.end() ? nullptr : it->second;
    }
    static std::string Describe(const std::map<std::wstring, CCmdTarget*>& tips)
    {
        std::string text;
        for (const auto& [letters, owner] : tips) text += std::string(letters.begin(), letters.end()) + " ";
        return text;
    }
    void PressAlt()
    {
        KeyDown(VK_MENU);
        KeyUp(VK_MENU, 50);
    }

    std::unique_ptr<TestFrame> frame;
    CTKCommandBarManager* manager = nullptr;
    std::vector<CTKRibbonGroup*> groups;
};

TEST_F(RibbonInputTest, CaptionHitTestTable)
{
    const CRect caption = bar->GetCaptionRect();
    CTKControl* quick = bar->m_pQuickAccessControls->GetAt(0);
    const int sysMenuX = ::GetSystemMetrics(SM_CXSMICON) + 6;
    ASSERT_GT(quick->GetRect().left, sysMenuX) << "the frame icon's place is free";
    const int middle = (std::max(caption.top, 0L) + caption.bottom) / 2;
    struct Case {
        const char* name;
        CPoint point;
        int expected;
    } cases[] = {
        {"empty caption", CaptionPoint(), HTCAPTION},
        {"the frame icon's place", CPoint(sysMenuX, middle), HTSYSMENU},
        {"a quick-access command", quick->GetRect().CenterPoint(), 0},
        {"a caption button", bar->GetControls()->FindControl(SC_CLOSE)->GetRect().CenterPoint(), 0},
        {"a tab", bar->GetTab(1)->GetRect().CenterPoint(), 0},
        {"the groups row", CPoint(500, bar->GetGroupsRect().CenterPoint().y), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, bar->HitTestCaption(c.point)) << c.name;
    if (caption.top + 5 > 0) {
        EXPECT_EQ(HTTOP, bar->HitTestCaption(CPoint(300, 0)));
    }

    // Empty tab-row space is caption only with a flat frame.
    const CRect lastTab = bar->GetTab(2)->GetRect();
    const CPoint tabRowSpace(lastTab.right + 40, lastTab.CenterPoint().y);
    ASSERT_FALSE(bar->GetControls()->HitTest(tabRowSpace) && bar->GetControls()->HitTest(tabRowSpace) != bar->GetControlTab());
    EXPECT_EQ(0, bar->HitTestCaption(tabRowSpace));
    ribbon->m_nFlatFrame = 1;
    EXPECT_EQ(HTCAPTION, bar->HitTestCaption(tabRowSpace));
    EXPECT_EQ(0, bar->HitTestCaption(bar->GetTab(1)->GetRect().CenterPoint()));
    ribbon->m_nFlatFrame = 0;

    // Nothing without frame theming.
    bar->EnableFrameTheme(FALSE);
    EXPECT_EQ(0, bar->HitTestCaption(CaptionPoint()));
}

TEST_F(RibbonInputTest, CaptionDragAndDoubleClickReachTheFrame)
{
    CRect before;
    frame->GetWindowRect(&before);
    const POINT from = Screen(CaptionPoint());
    MoveTo(from);
    // The frame's move loop takes the moves: nothing pumps between them.
    RunSteps({[] { SendMouse(MOUSEEVENTF_LEFTDOWN); }, [from] { SendMouse(MOUSEEVENTF_MOVE, from.x + 20, from.y + 10); },
              [from] { SendMouse(MOUSEEVENTF_MOVE, from.x + 60, from.y + 40); }, [] { SendMouse(MOUSEEVENTF_LEFTUP); },
              [] {}});
    CRect after;
    EXPECT_TRUE(PumpUntil(
        [&] {
            frame->GetWindowRect(&after);
            return after.left == before.left + 60 && after.top == before.top + 40;
        },
        3000))
        << after.left - before.left << ", " << after.top - before.top;

    // A double-click maximises the frame (its default handling), another
    // restores it.
    Pump(600);
    MoveTo(Screen(CaptionPoint()));
    PressAndRelease(nullptr, 30);
    LeftDown(10);
    LeftUp(30);
    EXPECT_TRUE(PumpUntil([&] { return frame->IsZoomed() != FALSE; }, 3000));
    Relayout();
    Pump(600);
    MoveTo(Screen(CaptionPoint()));
    PressAndRelease(nullptr, 30);
    LeftDown(10);
    LeftUp(30);
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsZoomed(); }, 3000));
}

TEST_F(RibbonInputTest, IconPlaceOpensTheSystemMenu)
{
    const CRect caption = bar->GetCaptionRect();
    const CPoint icon(::GetSystemMetrics(SM_CXSMICON) / 2 + 2, (std::max(caption.top, 0L) + caption.bottom) / 2);
    ASSERT_EQ(HTSYSMENU, bar->HitTestCaption(icon));
    SentMessages sent(frame->GetSafeHwnd());
    // The menu runs a loop of its own: Escape closes it from a timer.
    MoveTo(Screen(icon));
    RunSteps({[] { SendMouse(MOUSEEVENTF_LEFTDOWN); }, [] { SendMouse(MOUSEEVENTF_LEFTUP); },
              [] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); }, [] {}});
    EXPECT_EQ(1u, sent.Count(0x313));
    // The right button on the caption opens it too.
    MoveTo(Screen(CaptionPoint()));
    RunSteps({[] { SendMouse(MOUSEEVENTF_RIGHTDOWN); }, [] { SendMouse(MOUSEEVENTF_RIGHTUP); },
              [] { Key(VK_ESCAPE, false); Key(VK_ESCAPE, true); }, [] {}});
    EXPECT_EQ(2u, sent.Count(0x313));
}

TEST_F(RibbonInputTest, AltShowsNumberedQuickAccessTabAndSystemButtonTips)
{
    CTKControl* system = bar->AddSystemButton(new CTKControlPopup());
    system->SetCaption(L"&File");
    Relayout();
    int visible = 0;
    for (int i = 0; i < kQuickAccessCount; ++i) visible += bar->m_pQuickAccessControls->GetAt(i)->IsVisible() ? 1 : 0;
    ASSERT_EQ(kQuickAccessCount, visible) << "every quick-access command fits at 1000 px";

    PressAlt();
    ASSERT_TRUE(PumpUntil([&] { return manager->GetKeyboardTipBar() == bar.get(); }, 2000));
    EXPECT_EQ(1, manager->GetKeyboardTipLevel(bar));
    EXPECT_TRUE(bar->GetTrackingMode());
    Screenshot(L"ribbon-key-tips");
    const std::map<std::wstring, CCmdTarget*> tips = Tips();
    const wchar_t* numbers[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9",
                                L"01", L"02", L"03", L"04", L"05", L"06", L"07", L"08", L"09"};
    for (int i = 0; i < 18; ++i) {
        auto it = tips.find(numbers[i]);
        ASSERT_NE(tips.end(), it) << numbers[i];
        EXPECT_EQ(bar->m_pQuickAccessControls->GetAt(i), it->second) << numbers[i];
    }
    CCmdTarget* nineteenth = bar->m_pQuickAccessControls->GetAt(18);
    for (const auto& [text, owner] : tips) EXPECT_NE(nineteenth, owner) << "the 19th has no tip";
    EXPECT_EQ(bar->GetTab(0), Owner(tips, L"H"));
    EXPECT_EQ(bar->GetTab(1), Owner(tips, L"I"));
    EXPECT_EQ(bar->GetTab(2), Owner(tips, L"V"));
    EXPECT_EQ(system, Owner(tips, L"F"));
    EXPECT_EQ(22u, tips.size()) << Describe(tips);

    // A tab's letter: the tab selected and its groups' tips (level 2).
    Press('I', 80);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedTab() == bar->GetTab(1); }, 2000));
    EXPECT_TRUE(bar->GetControlTab()->IsFocused());
    Press(VK_ESCAPE, 50);
}

TEST_F(RibbonInputTest, TabLettersShowGroupTipsWithZOnCollapsedGroups)
{
    // Narrow enough for the twelve-button group to collapse.
    Resize(420);
    ASSERT_FALSE(groups[0]->IsReduced());
    ASSERT_TRUE(groups[1]->IsReduced());
    bar->SetCurSel(2);
    ASSERT_TRUE(bar->PreviewAccelerator('H'));
    EXPECT_EQ(bar->GetTab(0), bar->GetSelectedTab());
    ASSERT_TRUE(PumpUntil([&] { return manager->GetKeyboardTipLevel(bar) == 2; }, 2000));
    Screenshot(L"ribbon-key-tips-groups");
    const std::map<std::wstring, CCmdTarget*> tips = Tips();
    ASSERT_EQ(3u, tips.size()) << Describe(tips);
    SCOPED_TRACE(Describe(tips));
    EXPECT_EQ(groups[0]->GetAt(0), Owner(tips, L"P"));
    EXPECT_EQ(groups[0]->GetAt(1), Owner(tips, L"C"));
    // The collapsed group's button: "Z" and a letter of its caption.
    const auto collapsed = std::find_if(tips.begin(), tips.end(), [&](const auto& tip) {
        return tip.second == static_cast<CCmdTarget*>(groups[1]->GetControlGroupPopup());
    });
    ASSERT_NE(tips.end(), collapsed);
    EXPECT_EQ(L'Z', collapsed->first[0]);
    for (int i = 0; i < groups[1]->GetCount(); ++i)
        for (const auto& [text, owner] : tips) EXPECT_NE(groups[1]->GetAt(i), owner) << "collapsed away";

    // A letter no tab carries is not taken.
    manager->HideKeyboardTips();
    bar->SetTrackingMode(FALSE);
    EXPECT_FALSE(bar->PreviewAccelerator('Q'));
    EXPECT_FALSE(bar->GetTrackingMode());
}

TEST_F(RibbonInputTest, AltAndADigitRunAQuickAccessCommandOnce)
{
    PressAlt();
    ASSERT_TRUE(PumpUntil([&] { return manager->GetKeyboardTipBar() == bar.get(); }, 2000));
    Press('2', 80);
    EXPECT_TRUE(PumpUntil([&] { return frame->commandCount[kFirstQuickAccessId + 1] == 1; }, 2000));
    Pump(200);
    EXPECT_EQ(1, frame->commandCount[kFirstQuickAccessId + 1]);
    EXPECT_EQ(nullptr, manager->GetKeyboardTipBar());

    // Straight from the bar: the n-th visible command, once; a disabled one
    // is not taken.
    EXPECT_TRUE(bar->PreviewAccelerator('9'));
    EXPECT_TRUE(PumpUntil([&] { return frame->commandCount[kFirstQuickAccessId + 8] == 1; }, 2000));
    bar->SetTrackingMode(FALSE);
    bar->m_pQuickAccessControls->GetAt(2)->SetEnabled(FALSE);
    EXPECT_FALSE(bar->PreviewAccelerator('3'));
    Pump(100);
    EXPECT_EQ(0, frame->commandCount[kFirstQuickAccessId + 2]);
}

// A quick-access command run by its digit runs at the second key-tip level
// (what it opens goes on from there).
TEST_F(RibbonInputTest, ADigitRunsItsCommandAtTheSecondKeyTipLevel)
{
    class LevelProbe : public CTKControlButton {
    public:
        int level = -1;
        void OnExecute() override
        {
            if (CTKCommandBarManager* m = GetCommandBarManager()) level = m->GetKeyboardTipLevel();
            CTKControlButton::OnExecute();
        }
    };
    auto* probe = new LevelProbe;
    probe->m_nId = 795;
    frame->commands.insert(795);
    bar->m_pQuickAccessControls->InsertAt(probe, 0);
    Relayout();
    // The frame's Alt+digit (shown key tips take a typed digit as a tip).
    EXPECT_TRUE(bar->PreviewAccelerator('1'));
    EXPECT_TRUE(PumpUntil([&] { return frame->commandCount[795] == 1; }, 2000));
    EXPECT_EQ(2, probe->level);
}

TEST_F(RibbonInputTest, DoubleClickOnAnotherTabSelectsWithoutMinimising)
{
    // The first click selects the tab: the double-click does not count as
    // one on the selected tab.
    const POINT insert = Screen(bar->GetTab(1)->GetRect().CenterPoint());
    MoveTo(insert);
    PressAndRelease(nullptr, 30);
    LeftDown(10);
    LeftUp(30);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetSelectedTab() == bar->GetTab(1); }, 2000));
    Pump(100);
    EXPECT_FALSE(bar->IsRibbonMinimized());
    EXPECT_EQ(0u, frame->Count(TKWM_RIBBONMINIMIZE));
}

TEST_F(RibbonInputTest, PointerHighlightsTheGroupUnderIt)
{
    ribbon->m_bHotTrackingGroups = TRUE;
    MoveTo(Screen(groups[0]->GetRect().CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return bar->GetHighlightedGroup() == groups[0]; }, 2000));
    MoveTo(Screen(groups[1]->GetRect().CenterPoint()));
    EXPECT_TRUE(PumpUntil([&] { return bar->GetHighlightedGroup() == groups[1]; }, 2000));
    MoveTo(Screen(CaptionPoint()));
    EXPECT_TRUE(PumpUntil([&] { return bar->GetHighlightedGroup() == nullptr; }, 2000));
}

TEST_F(RibbonInputTest, BackstageDisablesAllButItsOwnControls)
{
    auto* system = static_cast<CTKRibbonControlSystemButton*>(bar->AddSystemButton(new CTKRibbonControlSystemButton));
    CTKControl* manual = bar->GetControls()->Add(tkctButton, 950);
    manual->SetFlags(tkcfManualUpdate);
    CTKControl* customize = bar->GetControls()->FindControl(CTKRibbonBar::IdQuickAccessCustomize);
    CTKControl* more = bar->GetControls()->FindControl(CTKRibbonBar::IdQuickAccessMore);
    customize->SetFlags(tkcfManualUpdate);
    more->SetFlags(tkcfManualUpdate);
    Relayout();
    CTKControl* popupButton = groups[1]->GetControlGroupPopup();
    popupButton->SetFlags(tkcfManualUpdate);
    struct Case {
        const char* name;
        CTKControl* control;
        int backstage;  // the bar's verdict while the backstage view shows
    } cases[] = {
        {"system button", system, -1},
        {"caption button", bar->GetControls()->FindControl(SC_CLOSE), -1},
        {"Flags 0x08", manual, -1},
        {"quick-access customise", customize, FALSE},
        {"quick-access more", more, FALSE},
        {"group popup button", popupButton, FALSE},
        {"quick-access command", bar->m_pQuickAccessControls->GetAt(0), FALSE},
        {"group control", groups[0]->GetAt(0), FALSE},
        {"tab strip", bar->GetControlTab(), FALSE},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.control) << c.name;
        EXPECT_EQ(-1, bar->IsControlEnabled(c.control)) << c.name << " without the backstage view";
    }
    auto* view = new CTKRibbonBackstageView;
    view->SetCommandBarManager(manager);
    system->SetCommandBar(view);
    view->InternalRelease();
    ASSERT_TRUE(view->Popup(system));
    ASSERT_TRUE(bar->IsBackstageVisible());
    for (const Case& c : cases) EXPECT_EQ(c.backstage, bar->IsControlEnabled(c.control)) << c.name;
    EXPECT_TRUE(system->GetEnabled());
    EXPECT_FALSE(bar->m_pQuickAccessControls->GetAt(0)->GetEnabled());
    // No key tips while it shows.
    bar->CreateKeyboardTips();
    EXPECT_TRUE(manager->m_arrKeyboardTips.empty());
    view->Close();
    EXPECT_FALSE(bar->IsBackstageVisible());
}

TEST_F(RibbonInputTest, BarDrawsItsCaptionAndGroupsThroughTheRibbonPainter)
{
    // What the ribbon painter draws for the caption and the group area is
    // what the window shows there.
    const CRect client = [&] {
        CRect r;
        bar->GetClientRect(&r);
        return r;
    }();
    ScreenDC screen;
    CDC memory;
    memory.CreateCompatibleDC(screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    ribbon->FillRibbonBar(&memory, bar);
    ribbon->DrawRibbonFrameCaption(&memory, bar, bar->GetFrameHook()->IsActive());
    ribbon->FillGroupsArea(&memory, bar->GetTab(0), bar->GetGroupsRect());
    const CPoint caption = CaptionPoint();
    const CPoint groupsArea(bar->GetGroupsRect().right - 8, bar->GetGroupsRect().CenterPoint().y);
    ASSERT_EQ(nullptr, groups[1]->GetRect().PtInRect(groupsArea) ? groups[1] : nullptr);
    const COLORREF expectedCaption = memory.GetPixel(caption.x, caption.y);
    const COLORREF expectedGroups = memory.GetPixel(groupsArea.x, groupsArea.y);
    memory.SelectObject(old);
    EXPECT_NE(::GetSysColor(COLOR_BTNFACE), expectedCaption);
    bar->RedrawWindow();
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(bar->GetSafeHwnd(), caption.x, caption.y) == expectedCaption; }, 2000));
    EXPECT_TRUE(
        PumpUntil([&] { return WindowPixel(bar->GetSafeHwnd(), groupsArea.x, groupsArea.y) == expectedGroups; }, 2000));
}

TEST_F(RibbonInputTest, ChangedFrameTitleIsRedrawnWithTheNextLayout)
{
    frame->SetWindowText(L"Another title");
    bar->SyncMdiButtons();
    EXPECT_TRUE(bar->m_dwRibbonState & CTKRibbonBar::StateCaptionChanged);
    Relayout();
    EXPECT_FALSE(bar->m_dwRibbonState & CTKRibbonBar::StateCaptionChanged);
    bar->SyncMdiButtons();
    EXPECT_FALSE(bar->m_dwRibbonState & CTKRibbonBar::StateCaptionChanged) << "the same title again";
}

TEST_F(RibbonInputTest, GroupControlTooltipCoversTheGroupsRow)
{
    CTKControl* paste = groups[0]->GetAt(0);
    paste->SetTooltip(L"Paste");
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    ASSERT_NE(-1, bar->OnToolHitTest(paste->GetRect().CenterPoint(), &info));
    EXPECT_EQ(bar->GetGroupsRect(), CRect(info.rect));
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW) ::free(info.lpszText);
}

TEST_F(RibbonInputTest, CustomiseDropGoesIntoGroupsNeverAmongQuickAccess)
{
    CCmdTarget context;
    bar->m_bCustomizable = TRUE;
    manager->SetCustomizeMode(&context);
    Owned<CTKControlButton> dragged;
    dragged->m_nId = 990;
    dragged->SetCaption(L"New");
    CRect marker;
    int index = 0;
    BOOL after = FALSE;
    bar->FindInsertPosition(dragged, bar->m_pQuickAccessControls->GetAt(3)->GetRect().CenterPoint(), marker, index,
                            after);
    EXPECT_EQ(-1, index) << "no place among the quick-access commands";
    EXPECT_TRUE(marker.IsRectEmpty());

    // The caption band of a group is empty group space: the group's end.
    const CRect group = groups[0]->GetRect();
    const CPoint empty(group.left + 5, group.bottom - 4);
    ASSERT_EQ(nullptr, bar->GetControls()->HitTest(empty));
    bar->FindInsertPosition(dragged, empty, marker, index, after);
    EXPECT_EQ(CRect(group.left + 2, group.top + 2, group.left + 8, group.top + 22), marker);
    DROPEFFECT effect = DROPEFFECT_COPY;
    bar->OnCustomizeDrop(dragged, effect, empty, CPoint(0, 0));
    ASSERT_EQ(3, groups[0]->GetCount());
    EXPECT_EQ(990, groups[0]->GetAt(2)->m_nId);
    EXPECT_EQ(groups[0], groups[0]->GetAt(2)->m_pRibbonGroup);
    EXPECT_EQ(groups[0]->GetAt(2), manager->GetDragControl());

    // Onto the left half of a group's control: before it, in its group.
    Relayout();
    const CRect paste = groups[0]->GetAt(0)->GetRect();
    dragged->m_nId = 991;
    bar->OnCustomizeDrop(dragged, effect, CPoint(paste.left + 2, paste.CenterPoint().y), CPoint(0, 0));
    ASSERT_EQ(4, groups[0]->GetCount());
    EXPECT_EQ(991, groups[0]->GetAt(0)->m_nId);
    manager->SetDragControl(nullptr);
    manager->SetCustomizeMode(nullptr);
}

// While customising, a press on a group's empty space (its caption band)
// makes the group the one customised, framed in black; a control chosen
// afterwards takes its place. Outside customise mode the press selects
// nothing.
TEST_F(RibbonInputTest, CustomisePressOnEmptyGroupSpaceSelectsTheGroup)
{
    auto emptySpace = [&](CTKRibbonGroup* group) {
        const CRect r = group->GetRect();
        const CPoint p(r.left + 5, r.bottom - 4);
        EXPECT_EQ(nullptr, bar->GetControls()->HitTest(p));
        return Screen(p);
    };
    Click(emptySpace(groups[0]), 80);
    EXPECT_EQ(nullptr, manager->GetCustomizeGroup());

    CCmdTarget context;
    bar->m_bCustomizable = TRUE;
    manager->SetCustomizeMode(&context);
    for (CTKRibbonGroup* group : {groups[0], groups[1]}) {
        Pump(GetDoubleClickTime());
        Click(emptySpace(group), 80);
        EXPECT_EQ(group, manager->GetCustomizeGroup());
        const CRect r = group->GetRect();
        EXPECT_TRUE(PumpUntil([&] { return WindowPixel(bar->GetSafeHwnd(), r.left + 1, r.CenterPoint().y) == 0; }, 2000));
    }
    Screenshot(L"ribbon-customise-group");
    // The first group's frame went with its selection.
    const CRect first = groups[0]->GetRect();
    EXPECT_NE(0u, WindowPixel(bar->GetSafeHwnd(), first.left + 1, first.CenterPoint().y));

    manager->SetDragControl(groups[0]->GetAt(0));
    EXPECT_EQ(nullptr, manager->GetCustomizeGroup());
    manager->SetCustomizeGroup(groups[1]);
    EXPECT_EQ(nullptr, manager->GetDragControl());
    manager->SetCustomizeMode(nullptr);
    EXPECT_EQ(nullptr, manager->GetCustomizeGroup());
}

// A reset rebuilds the application's ribbon: the ribbon always has
// something to reset, customizable or not.
TEST_F(RibbonInputTest, TheRibbonAlwaysHasChangedControls)
{
    CTKMenuBar* menuBar = bar;
    for (BOOL customizable : {FALSE, TRUE}) {
        bar->m_bCustomizable = customizable;
        EXPECT_TRUE(menuBar->HasChangedControls()) << customizable;
        EXPECT_TRUE(bar->IsResettable()) << customizable;
    }
}

// The colour of a quick-access command's text on the caption: black from
// Windows 7 on; before it black on a frame at rest and white over the dark
// caption of a maximised frame (the frame maximised for real).
TEST_F(RibbonInputTest, QuickAccessTextBeforeWindows7FollowsTheMaximisedFrame)
{
    Owned<CTKRibbonTheme> look;
    look->RefreshMetrics();
    bar->EnableFrameTheme(FALSE);
    bar->SetPaintManager(look);
    ASSERT_TRUE(bar->EnableFrameTheme(TRUE));
    CTKControl* command = bar->m_pQuickAccessControls->Add(tkctButton, 790, nullptr, 0);
    command->SetCaption(L"HHHH");
    command->SetStyle(tkbsCaption);
    frame->commands.insert(790);
    struct Case {
        const char* name;
        DWORD minor;  // of Windows 6
        BOOL maximised;
        bool white;
    } cases[] = {
        {"Windows 7, at rest", 1, FALSE, false},
        {"Windows 7, maximised", 1, TRUE, false},
        {"Vista, at rest", 0, FALSE, false},
        {"Vista, maximised", 0, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof version;
        version.dwMajorVersion = 6;
        version.dwMinorVersion = c.minor;
        version.dwPlatformId = VER_PLATFORM_WIN32_NT;
        OSVersionInfo::Override(&version);
        frame->ShowWindow(c.maximised ? SW_MAXIMIZE : SW_RESTORE);
        ASSERT_TRUE(PumpUntil([&] { return !frame->IsZoomed() == !c.maximised; }, 3000));
        Relayout();
        ASSERT_TRUE(command->IsVisible());
        // On the glass caption of a composing desktop (set by hand: Wine
        // composes none).
        bar->GetFrameHook()->m_bComposition = TRUE;
        bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (c.white) Screenshot(L"ribbon-quick-access-vista-maximised");
        EXPECT_EQ(c.white ? RGB(255, 255, 255) : RGB(0, 0, 0), look->GetControlTextColor(command));
        bar->GetFrameHook()->m_bComposition = FALSE;
    }
    OSVersionInfo::Override(nullptr);
    frame->ShowWindow(SW_RESTORE);
    bar->EnableFrameTheme(FALSE);
    bar->SetPaintManager(theme);
}

}  // namespace
