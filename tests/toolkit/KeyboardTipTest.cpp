// Key tips: the letters each tip gets from its caption, how tips that share
// a first letter are told apart, and tips over a menu bar and two tool bars
// narrowed and run with real keys.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/KeyboardTip.h"

#include <string>
#include <vector>

namespace {

// One row of the letters table: each inner vector is one tip, holding its caption, then an
// optional given text, then an optional prefix; a null or missing entry leaves that field unset,
// and `expected` lists the texts in tip order after assignment.
struct LettersCase {
    const char* name;
    std::vector<std::vector<const wchar_t*>> tips;  // caption, given text, prefix
    std::vector<const wchar_t*> expected;
};

TEST(KeyboardTipLetters, TableOfCaptions)
{
    const LettersCase cases[] = {
        {"mnemonics shared by two: the first free letter after the shared one",
         {{L"&File"}, {L"&Format"}, {L"F&ind"}},
         {L"FI", L"FO", L"I"}},
        {"the letter after a space is taken: first free letters",
         {{L"Save"}, {L"Save As"}, {L"Save All"}},
         {L"SA", L"SV", L"SE"}},
        {"a free letter after a space wins", {{L"Print"}, {L"Print preview"}}, {L"PR", L"PP"}},
        {"digits once the captions run out of letters", {{L"A"}, {L"A"}, {L"A"}}, {L"A1", L"A2", L"A3"}},
        {"a given text starting the group keeps it but does not reserve its letter",
         {{L"Open", L"OP"}, {L"Options"}, {L"Other"}},
         {L"OP", L"OP", L"OT"}},
        {"a later given two-letter text takes its letter away from the first",
         {{L"Open"}, {L"Options", L"OP"}},
         {L"OE", L"OP"}},
        {"a prefix replaces the mnemonic; '&&' is no mnemonic",
         {{L"&Edit", nullptr, L"x"}, {L"Fish && Chips"}},
         {L"X", L"F"}},
        {"an empty caption gives no letters", {{L""}, {L"view"}}, {L"", L"V"}},
    };
    // Every row builds fresh tips, so nothing carries from one row to the next. The whole vector
    // is assigned in one call because a tip's letters depend on its neighbours: in the first row,
    // File and Format share F and become FI and FO, while F&ind alone keeps I.
    for (const LettersCase& c : cases) {
        std::vector<TKKeyboardTipLetters> tips;
        for (const auto& t : c.tips) {
            TKKeyboardTipLetters tip;
            tip.caption = t[0];
            // Both the size and the pointer are checked: `{L"&Edit", nullptr, L"x"}` has three
            // entries but a null text, so only the prefix is set.
            if (t.size() > 1 && t[1]) tip.text = t[1];
            if (t.size() > 2 && t[2]) tip.prefix = t[2];
            tips.push_back(tip);
        }
        AssignKeyboardTipLetters(tips);
        // ASSERT rather than EXPECT, because the loop below indexes `c.expected[i]`, which is only
        // valid when the sizes match.
        ASSERT_EQ(c.expected.size(), tips.size());
        for (size_t i = 0; i < tips.size(); ++i)
            EXPECT_EQ(std::wstring(c.expected[i]), std::wstring(static_cast<LPCWSTR>(tips[i].text)))
                << c.name << " #" << i;
    }
}

using namespace commandbartest;

// Function-local counter shared by CountBeep and the tests; SetUp sets it back to 0 for each test.
int& Beeps()
{
    static int beeps = 0;
    return beeps;
}

// Installed as the tips' beep function in SetUp, so a refused key is counted rather than heard.
BOOL WINAPI CountBeep(UINT)
{
    ++Beeps();
    return TRUE;
}

// A button whose keyboard activation hides the tips (as an edit box's
// does) before it runs.
class HidingButton : public CTKControlButton {
public:
    // With no parent there is no manager, so nothing is hidden, but the base activation still runs
    // in either case.
    void ActivateFromKeyboard() override
    {
        if (CTKCommandBarManager* manager = m_pParent ? m_pParent->GetCommandBarManager() : nullptr)
            manager->HideKeyboardTips();
        CTKControlButton::ActivateFromKeyboard();
    }
};

class KeyboardTipsTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        // The beep function is set before any tip can show; TearDown sets it back to nullptr.
        CTKCommandBarKeyboardTip::SetBeepFunction(&CountBeep);
        Beeps() = 0;
        manager->SetSite(&frame);
        ::SetWindowPos(frame.m_hWnd, HWND_TOP, 0, 0, 500, 240, SWP_SHOWWINDOW);
        menu->SetType(tkbtMenuBar);
        menu->SetTitle(L"Menu");
        int id = 3000;
        for (const wchar_t* caption : {L"&File", L"&Format", L"F&ind", L"&Print"}) {
            CTKControl* c = menu->GetControls()->Add(tkctButton, id++);
            c->SetCaption(caption);
            c->SetStyle(tkbsCaption);
        }
        hiding = static_cast<HidingButton*>(menu->GetControls()->AddWithId(new HidingButton, 3010));
        hiding->SetCaption(L"&Zoom");
        hiding->SetStyle(tkbsCaption);
        // 3003 is &Print. Disabling it makes its tip translucent, and typing P then only beeps.
        frame.updates[3003] = [](CCmdUI* ui) { ui->Enable(FALSE); };
        frame.commands = {3000, 3001, 3002, 3003, 3010};
        int top = 0;
        // The bars are laid out 40 pixels apart, at rows 10–36, 50–76 and 90–116 in the frame.
        for (TestBar* bar : {menu.get(), standard.get(), drawing.get()}) {
            bar->SetPaintManager(holder.pm);
            manager->AddCommandBar(bar);
            ASSERT_TRUE(bar->Create(&frame, CRect(10, top + 10, 460, top + 36)));
            top += 40;
        }
        standard->SetTitle(L"Standard");
        drawing->SetTitle(L"Drawing");
        AddButtons(standard, 2, 4000);
        AddButtons(drawing, 2, 5000);
        // The keys the tests press go to the focused window, so the frame takes the foreground and
        // the focus before any test runs.
        frame.SetForegroundWindow();
        frame.SetFocus();
        PumpIdle(100);
    }
    void TearDown() override
    {
        // Tips are hidden first, then the beep function is dropped, then the menu's tracking ends.
        // The bars are destroyed before the frame that holds them.
        manager->HideKeyboardTips();
        CTKCommandBarKeyboardTip::SetBeepFunction(nullptr);
        menu->SetTrackingMode(0, TRUE, FALSE);
        for (TestBar* bar : {menu.get(), standard.get(), drawing.get()})
            if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    // Texts come out in the manager's array order, which is the order the expected vectors are
    // written in.
    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (CTKCommandBarKeyboardTip* tip : manager->m_arrKeyboardTips)
            texts.push_back(static_cast<LPCWSTR>(tip->m_strTip));
        return texts;
    }
    // Returns the first tip with exactly this text, or nullptr if none has it.
    CTKCommandBarKeyboardTip* Tip(const wchar_t* text)
    {
        for (CTKCommandBarKeyboardTip* tip : manager->m_arrKeyboardTips)
            if (tip->m_strTip == text) return tip;
        return nullptr;
    }
    // The menu bar enters keyboard tracking, then shows level-1 tips; pumping lets the tip windows
    // appear.
    void Show()
    {
        menu->SetTrackingMode(1, TRUE, TRUE);
        manager->ShowKeyboardTips(menu, 1);
        PumpIdle(50);
    }
    // "&Open" on the menu bar, open, with the popup (New, Close) under it.
    bool OpenPopup(CTKPopupBar* popup)
    {
        // Returns true only when the popup really opened and has a window, so callers can ASSERT
        // on the result.
        CTKControlPopup* open = CTKControlPopup::CreateControlPopup(tkctPopup);
        open->SetCaption(L"&Open");
        menu->GetControls()->InsertAt(open);
        popup->SetPaintManager(holder.pm);
        AddButtons(popup, 2, 6000);
        popup->GetControl(0)->SetCaption(L"New");
        popup->GetControl(1)->SetCaption(L"Close");
        open->SetCommandBar(popup);
        menu->OnRecalcLayout();
        menu->SetTrackingMode(1, TRUE, TRUE);
        menu->SetSelected(open->m_nIndex, 2);
        return menu->SetPopupedControl(open->m_nIndex, 2) && popup->m_hWnd;
    }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<TestBar> menu, standard, drawing;
    HidingButton* hiding = nullptr;
};

TEST_F(KeyboardTipsTest, TipsStandAtTheirControlsAndBarsAndNarrowAsKeysAreTyped)
{
    Show();
    ASSERT_EQ(1, manager->GetKeyboardTipLevel(menu));
    EXPECT_EQ(0, manager->GetKeyboardTipLevel(standard));
    // Seven tips: five for the menu bar's controls in order, then one for each other bar, taken
    // from its title.
    EXPECT_EQ((std::vector<std::wstring>{L"FI", L"FO", L"I", L"P", L"Z", L"S", L"D"}), Texts());
    // A control's tip: its corner at (left + 12, bottom - 11), at least
    // 16 x 15; a bar's at its window's top-left corner.
    CTKCommandBarKeyboardTip* file = Tip(L"FI");
    ASSERT_TRUE(file && file->m_hWnd && file->IsWindowVisible());
    CRect window;
    file->GetWindowRect(&window);
    const CRect fileRect = menu->GetControl(0)->GetRect();
    // The anchor is in the bar's client coordinates. For example, a File rect with left 0 and
    // bottom 22 puts the tip's corner at client point (12, 11), mapped to the screen.
    EXPECT_EQ(CPoint(ScreenPoint(menu->m_hWnd, fileRect.left + 12, fileRect.bottom - 11)), window.TopLeft());
    EXPECT_GE(window.Width(), 16);
    EXPECT_GE(window.Height(), 15);
    EXPECT_TRUE(file->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(frame.m_hWnd, ::GetWindow(file->m_hWnd, GW_OWNER));  // the bar's top-level window
    CRect standardWindow;
    standard->GetWindowRect(&standardWindow);
    Tip(L"S")->GetWindowRect(&window);
    EXPECT_EQ(standardWindow.TopLeft(), window.TopLeft());
    // The disabled control's tip is translucent.
    CTKCommandBarKeyboardTip* print = Tip(L"P");
    ASSERT_TRUE(print && print->m_hWnd);
    ASSERT_TRUE(print->GetExStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(print->m_hWnd, nullptr, &alpha, &flags));
    // Alpha 150 out of 255 marks a disabled control's tip; an enabled one such as FI is not
    // layered at all.
    EXPECT_EQ(150, alpha);
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags);
    EXPECT_FALSE(Tip(L"FI")->GetExStyle() & WS_EX_LAYERED);
    // The image is only kept for inspection; nothing is compared against it.
    auto shot = Screenshot(L"key-tips");
    (void)shot;

    // A letter no tip has beeps and keeps all; F narrows to FI and FO.
    Press('Q');
    EXPECT_EQ(1, Beeps());
    EXPECT_EQ(7u, Texts().size());
    // F fits both FI and FO: those two stay, the typed count becomes 1, and no command runs yet.
    Press('F');
    EXPECT_EQ((std::vector<std::wstring>{L"FI", L"FO"}), Texts());
    EXPECT_EQ(1, manager->m_nKeyboardTipsTyped);
    EXPECT_EQ(0, frame.commandCount[3001]);
    // O runs Format once and the tips go.
    Press('O');
    // The second letter completes FO, so Format (3001) runs and File (3000) does not.
    EXPECT_EQ(1, frame.commandCount[3001]);
    EXPECT_EQ(0, frame.commandCount[3000]);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(0, manager->GetKeyboardTipLevel(menu));
}

TEST_F(KeyboardTipsTest, ADisabledTipOnlyBeepsAndARunThatHidesTheTipsIsSafe)
{
    Show();
    // P is the disabled Print's tip: it beeps once, runs nothing, and leaves all seven tips.
    Press('P');
    EXPECT_EQ(1, Beeps());
    EXPECT_EQ(0, frame.commandCount[3003]);
    EXPECT_EQ(7u, Texts().size());
    // Zoom's activation hides (and so deletes) the tips before it runs.
    Press('Z');
    // Zoom runs once even though its activation deleted the tips mid-run, and it adds no beep.
    EXPECT_EQ(1, frame.commandCount[3010]);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(1, Beeps());
}

// A bar's tip gives it the keyboard; right to left, tips end at their
// anchor; a popup shows tips for its own controls only.
TEST_F(KeyboardTipsTest, BarTipsRightToLeftAndPopups)
{
    Show();
    // D is the Drawing bar's tip. The tips go away and that bar takes the keyboard, with its first
    // control selected.
    Press('D');
    EXPECT_TRUE(Texts().empty());
    EXPECT_NE(0, drawing->GetTrackingMode());
    EXPECT_EQ(0, drawing->GetSelected());
    drawing->SetTrackingMode(0, TRUE, FALSE);

    // Right to left, the tip's right edge, not its left, sits at the anchor's x.
    manager->m_bRightToLeft = TRUE;
    manager->ShowKeyboardTips(menu, 1);
    CRect window;
    Tip(L"FI")->GetWindowRect(&window);
    const CRect fileRect = menu->GetControl(0)->GetRect();
    EXPECT_EQ(ScreenPoint(menu->m_hWnd, fileRect.left + 12, fileRect.bottom - 11).x, window.right);
    manager->HideKeyboardTips();
    manager->m_bRightToLeft = FALSE;

    Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(manager));
    ASSERT_TRUE(OpenPopup(popup));
    manager->ShowKeyboardTips(popup, 1);
    // Only the popup's own New and Close get tips; the menu bar's tips are not shown with them.
    EXPECT_EQ((std::vector<std::wstring>{L"N", L"C"}), Texts());
    manager->HideKeyboardTips();
    menu->SetTrackingMode(0, TRUE, FALSE);
}

// Escape over deeper tips steps back one level on the same bar, then
// leaves; a popup that grows while its tips show hides them and shows
// them again at their new places.
TEST_F(KeyboardTipsTest, EscapeStepsBackALevelAndAMovedPopupShowsItsTipsAgain)
{
    menu->SetTrackingMode(1, TRUE, TRUE);
    // Level 2 on the menu bar: the first Escape steps back to level 1 with all seven tips, and the
    // second removes the tips and ends tracking.
    manager->ShowKeyboardTips(menu, 2);
    PumpIdle(50);
    Press(VK_ESCAPE);
    EXPECT_EQ(1, manager->GetKeyboardTipLevel(menu));
    EXPECT_EQ(7u, Texts().size());
    EXPECT_NE(0, menu->GetTrackingMode());
    Press(VK_ESCAPE);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(0, manager->GetKeyboardTipLevel(menu));
    EXPECT_EQ(0, menu->GetTrackingMode());

    Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(manager));
    ASSERT_TRUE(OpenPopup(popup));
    manager->ShowKeyboardTips(popup, 1);
    ASSERT_EQ(2u, Texts().size());
    CRect before;
    popup->GetWindowRect(&before);
    // Adding Save makes the popup grow; the ASSERT_NE confirms its window rectangle really
    // changed.
    CTKControl* save = popup->GetControls()->Add(tkctButton, 6002);
    save->SetCaption(L"Save");
    popup->OnRecalcLayout();
    CRect after;
    popup->GetWindowRect(&after);
    ASSERT_NE(before, after);
    EXPECT_TRUE(Texts().empty()) << "tips left at the old places";
    // After pumping, the tips come back on the same popup at level 1, now with S for Save.
    PumpIdle(50);
    EXPECT_EQ(popup.get(), manager->GetKeyboardTipBar());
    EXPECT_EQ(1, manager->GetKeyboardTipLevel(popup));
    EXPECT_EQ((std::vector<std::wstring>{L"N", L"C", L"S"}), Texts());
    // Not while another bar's tips show: the posted timer leaves them.
    manager->ShowKeyboardTips(menu, 1);
    // The timer message is sent straight to the popup while the menu's tips show, and the menu
    // stays the tip bar.
    popup->SendMessage(WM_TIMER, CTKCommandBar::KeyboardTipTimerId, 0);
    EXPECT_EQ(menu.get(), manager->GetKeyboardTipBar());
    manager->HideKeyboardTips();
    menu->SetTrackingMode(0, TRUE, FALSE);
}

}  // namespace
