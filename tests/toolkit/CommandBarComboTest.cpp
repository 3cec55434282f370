// Combo boxes in a tool bar docked in a frame, driven by real keys and the
// real pointer: completion of typed text from the list, Escape, the keys that
// open and close the drop-down, the rows the list opens with, typing and the
// wheel in a drop-down list, the order of the combo notifications, list-box
// styles, the gallery drop-down, the Office look, and loading hostile saved
// values.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "tests/toolkit/EditBoxSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlComboBoxPopup.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/EditWindowServices.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/themes/OfficeTheme.h"

#include <algorithm>
#include <vector>

namespace {

using namespace commandbartest;

// Used for the control id and as the frame command whose count the tests read; the bar's setup
// registers it in the frame's commands.
const int kComboId = 2100;

// The frame counts the close requests that reach it, and keeps open.
class ComboFrame : public TestFrame {
public:
    // Counts both WM_CLOSE and the SC_CLOSE system command, so the Alt+F4 test passes whichever of
    // the two reaches the frame.
    int closeRequests = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The system uses the low four bits of an SC_ value internally, so wParam is masked before
        // the compare.
        if ((message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) || message == WM_CLOSE) {
            ++closeRequests;
            // Returning 0 swallows the request: the frame stays open for the rest of the test and
            // for the destructor's own DestroyWindow.
            return 0;
        }
        return TestFrame::WindowProc(message, wParam, lParam);
    }
};

// A frame with a tool bar docked on top holding a button and a combo box
// (id 2100) 160 wide with the given items; the combo notifications (codes 1
// to 10) are recorded in order.
class ComboBar {
public:
    // The manager gets its site and paint manager before the tool bar is attached to it, and the
    // items and the notification recorder are in place before SetPosition docks the bar, so
    // notifications from the first layout and focus are already recorded.
    ComboBar(BOOL editable, std::initializer_list<LPCWSTR> items, CTKPaintManager* paintManager = nullptr)
    {
        CTKPaintManager* pm = paintManager ? paintManager : holder.pm;
        pm->RefreshMetrics();
        manager->SetSite(&frame);
        manager->SetPaintManager(pm);
        frame.commands.insert(kComboId);
        toolBar->SetCommandBarManager(manager);
        toolBar->SetTitle(L"Fruit");
        AddButtons(toolBar, 1);
        // The static_cast relies on Add with tkctComboBox returning a combo box control.
        combo = static_cast<CTKControlComboBox*>(toolBar->GetControls()->Add(tkctComboBox, kComboId));
        combo->SetWidth(160);
        combo->SetEditable(editable);
        for (LPCWSTR item : items) combo->AddString(item);
        // The answer is always 0, so each notification goes on to its normal routing; the lambda
        // only records the combo codes, CBN_SELCHANGE (1) through CBN_SELENDCANCEL (10).
        frame.siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != TKWM_CONTROLNOTIFY) return 0;
            const UINT code = reinterpret_cast<const NMTKCONTROL*>(lParam)->hdr.code;
            if (code >= 1 && code <= 10) codes.push_back(code);
            return 0;
        };
        toolBar->SetPosition(tkbpTop);
        frame.SetForegroundWindow();
        // A drop-down list has no edit, so Edit() is null and only the laid-out width is waited
        // for; an editable combo also waits until its edit window is visible.
        PumpIdleUntil([this] { return combo->GetRect().Width() > 0 && (!Edit() || IsWindowVisible(Edit())); });
        PumpIdle(30);
    }
    // siteAnswer is cleared first because its lambda captures this and writes to codes; the popups
    // close before the windows go, and the pointer is parked away so the next test does not start
    // over a control.
    ~ComboBar()
    {
        frame.siteAnswer = nullptr;
        manager->CloseTrackedPopups();
        if (toolBar->m_hWnd) toolBar->DestroyWindow();
        frame.DestroyWindow();
        PumpIdle(20);
        MoveTo(700, 500);
    }
    // Null for a non-editable combo, which the drop-down list test asserts.
    HWND Edit() const { return combo->GetEditCtrl() ? combo->GetEditCtrl()->m_hWnd : nullptr; }
    // DYNAMIC_DOWNCAST gives null when the combo's command bar is not a plain list, as with the
    // gallery popup.
    CTKControlComboBoxList* List() const { return DYNAMIC_DOWNCAST(CTKControlComboBoxList, combo->GetCommandBar()); }
    HWND ListWindow() const { return List() ? List()->m_hWnd : nullptr; }
    BOOL ListShown() const { return ListWindow() && IsWindowVisible(ListWindow()); }
    // Five pixels in from the combo's right edge, in screen coordinates for the real pointer.
    POINT DropButton() const
    {
        const CRect r = combo->GetRect();
        return ScreenPoint(toolBar->m_hWnd, r.right - 5, r.CenterPoint().y);
    }
    void ClickIntoText()
    {
        CRect r;
        GetWindowRect(Edit(), &r);
        // The click lands 10 pixels inside the edit's left edge; after focus arrives the extra
        // pump lets the posted select-all run so typed text replaces the old text.
        Click(CPoint(r.left + 10, r.CenterPoint().y));
        PumpIdleUntil([this] { return GetFocus() == Edit(); });
        PumpIdle(40);  // the posted select-all
    }
    void Type(const wchar_t* text)
    {
        // Only the low byte of VkKeyScanW, the virtual key, is used and the shift state is
        // dropped, so only characters typed without Shift come out as written.
        for (const wchar_t* p = text; *p; ++p) Press(static_cast<WORD>(VkKeyScanW(*p) & 0xFF), 20);
        PumpIdle(30);
    }
    std::pair<int, int> Selection() const
    {
        DWORD start = 0, end = 0;
        // EM_GETSEL with two pointers fills the start and end of the selection.
        SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }

    PaintManagerHolder holder;
    ComboFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> toolBar;
    CTKControlComboBox* combo = nullptr;
    // Combo notification codes in arrival order; tests clear it between phases.
    std::vector<UINT> codes;
};

class ComboBoxTest : public CommandBarTest {};

// Typing completes from the list; Backspace and text no item starts with
// do not.
TEST_F(ComboBoxTest, TypedTextCompletesFromTheList)
{
    ComboBar bar(TRUE, {L"Abacus", L"Banana", L"Cherry"});
    bar.combo->SetAutoSelect(TRUE);
    ASSERT_NE(nullptr, bar.Edit());
    bar.ClickIntoText();
    ASSERT_TRUE(bar.combo->IsFocused());

    // "ab" matches "Abacus" regardless of case: the text becomes the item, the completed tail from
    // 2 to 6 is selected so the next key replaces it, and item 0 becomes current.
    bar.Type(L"ab");
    EXPECT_EQ(std::wstring(L"Abacus"), WindowText(bar.Edit()));
    EXPECT_EQ(std::make_pair(2, 6), bar.Selection()) << "acus selected";
    EXPECT_EQ(0, bar.combo->GetCurSel());
    auto shot = Screenshot(L"commandbar-combo-completion");
    (void)shot;

    // Backspace deletes the selected tail, leaving "Ab" with the caret at 2; no completion follows
    // and no item is current.
    Press(VK_BACK);
    PumpIdle(30);
    EXPECT_EQ(std::wstring(L"Ab"), WindowText(bar.Edit())) << "no completion after Backspace";
    EXPECT_EQ(std::make_pair(2, 2), bar.Selection());
    EXPECT_EQ(-1, bar.combo->GetCurSel());

    // Selecting all makes the next typing replace "Ab".
    SendMessageW(bar.Edit(), EM_SETSEL, 0, -1);
    bar.Type(L"zq");
    EXPECT_EQ(std::wstring(L"zq"), WindowText(bar.Edit()));
    EXPECT_EQ(-1, bar.combo->GetCurSel()) << "no item starts with zq";
    // Of the five edits (two letters, Backspace, two more letters) at least four must report an
    // edit change.
    EXPECT_GE(std::count(bar.codes.begin(), bar.codes.end(), UINT(CBN_EDITCHANGE)), 4);
}

TEST_F(ComboBoxTest, EscapeRestoresSelectionAndText)
{
    ComboBar bar(TRUE, {L"Abacus", L"Banana", L"Cherry"});
    bar.combo->SetCurSel(0);
    bar.ClickIntoText();
    // Down moves from item 0 to item 1, which shows its text in the edit.
    Press(VK_DOWN);
    PumpIdleUntil([&] { return bar.combo->GetCurSel() == 1; });
    EXPECT_EQ(std::wstring(L"Banana"), WindowText(bar.Edit()));
    // Escape takes the focus away and restores the selection and text the combo had before Down.
    Press(VK_ESCAPE);
    PumpIdleUntil([&] { return !bar.combo->IsFocused(); });
    EXPECT_FALSE(bar.combo->IsFocused());
    EXPECT_EQ(0, bar.combo->GetCurSel());
    EXPECT_EQ(CString(L"Abacus"), bar.combo->GetEditText());
    // A lock count of zero shows the mouse manager was unlocked on the way out.
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->m_nLock);
}

// F4 and Alt+Down open and close the list; Alt+F4 is the frame's.
TEST_F(ComboBoxTest, KeysToggleTheListAndAltF4ReachesTheFrame)
{
    ComboBar bar(TRUE, {L"Abacus", L"Banana", L"Cherry"});
    bar.ClickIntoText();
    struct Step {
        const char* name;
        WORD modifier;
        WORD key;
    } steps[] = {{"F4", 0, VK_F4}, {"Alt+Down", VK_MENU, VK_DOWN}};
    // Each key is pressed twice, the first opening the list and the second closing it, with the
    // focus staying in the combo both times.
    for (const Step& s : steps) {
        for (BOOL open : {TRUE, FALSE}) {
            {
                // The unique_ptr stays null when there is no modifier; the inner block releases
                // the held modifier right after the key, before pumping.
                std::unique_ptr<HeldKey> held(s.modifier ? new HeldKey(s.modifier) : nullptr);
                Press(s.key);
            }
            EXPECT_TRUE(PumpIdleUntil([&] { return bar.ListShown() == open; })) << s.name << " open " << open;
            EXPECT_EQ(open, bar.combo->GetPopuped()) << s.name;
            EXPECT_TRUE(bar.combo->IsFocused()) << s.name;
        }
    }
    {
        // With the combo focused, Alt+F4 must still reach the frame rather than be taken as F4.
        HeldKey alt(VK_MENU);
        Press(VK_F4);
    }
    EXPECT_TRUE(PumpIdleUntil([&] { return bar.frame.closeRequests > 0; }));
}

// The list opens as many rows high as it has items, one at least, at most
// the combo's drop-down count.
TEST_F(ComboBoxTest, ListRowsFollowTheItems)
{
    struct Case {
        int items;
        int maxRows;
        int rows;
    } cases[] = {{3, 12, 3}, {0, 12, 1}, {20, 12, 12}, {20, 5, 5}};
    for (const Case& c : cases) {
        // A fresh ComboBar per case, so every case starts with its own frame, bar and empty combo.
        ComboBar bar(TRUE, {});
        for (int i = 0; i < c.items; ++i) bar.combo->AddString(CString(L"Item ") + CString(std::to_wstring(i).c_str()));
        bar.combo->SetDropDownItemCount(c.maxRows);
        bar.ClickIntoText();
        Press(VK_F4);
        ASSERT_TRUE(PumpIdleUntil([&] { return bar.ListShown(); })) << c.items;
        CRect window;
        GetWindowRect(bar.ListWindow(), &window);
        const int rowHeight = static_cast<int>(SendMessageW(bar.ListWindow(), LB_GETITEMHEIGHT, 0, 0));
        // The height is rows times the item height plus 4; with a 16-pixel item height and 3 rows
        // that is 52.
        EXPECT_EQ(rowHeight * c.rows + 4, window.Height()) << c.items << " items";
        EXPECT_EQ(bar.combo->GetRect().Width(), window.Width());
        if (c.items == 3) {
            auto shot = Screenshot(L"commandbar-combo-list");
            (void)shot;
        }
        Press(VK_ESCAPE);
        PumpIdleUntil([&] { return !bar.ListShown(); });
    }
}

// In a drop-down list a letter selects the next item starting with it, and
// the wheel over the closed list moves the selection by one.
TEST_F(ComboBoxTest, DropDownListTakesLettersAndTheWheel)
{
    ComboBar bar(FALSE, {L"Apple", L"Banana", L"Blueberry", L"Cherry"});
    ASSERT_EQ(nullptr, bar.Edit());
    bar.combo->SetCurSel(0);
    Click(bar.DropButton());
    ASSERT_TRUE(PumpIdleUntil([&] { return bar.ListShown(); }));
    // From Apple (0), 'B' moves to Banana (1), then Blueberry (2), then wraps to Banana (1), the
    // next item after the current one starting with B.
    for (int expected : {1, 2, 1}) {
        Press('B');
        EXPECT_TRUE(PumpIdleUntil([&] { return bar.combo->GetCurSel() == expected; })) << expected;
    }
    EXPECT_EQ(CString(L"Banana"), bar.combo->GetListText());
    Press(VK_RETURN);
    ASSERT_TRUE(PumpIdleUntil([&] { return !bar.ListShown(); }));
    EXPECT_EQ(1, bar.combo->GetCurSel()) << "chosen";

    // With the list closed, a downward turn (negative delta) moves forward 1 to 2 to 3 and an
    // upward turn moves back to 2, without opening the list.
    bar.combo->ActivateFromKeyboard();
    ASSERT_TRUE(bar.combo->IsFocused());
    const POINT over = bar.DropButton();
    MoveTo(over);
    struct Turn {
        int delta;
        int selection;
    } turns[] = {{-WHEEL_DELTA, 2}, {-WHEEL_DELTA, 3}, {WHEEL_DELTA, 2}};
    for (const Turn& t : turns) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        // The negative delta is carried in the DWORD mouseData field as SendInput expects.
        input.mi.mouseData = static_cast<DWORD>(t.delta);
        SendInput(1, &input, sizeof input);
        EXPECT_TRUE(PumpIdleUntil([&] { return bar.combo->GetCurSel() == t.selection; })) << t.selection;
        EXPECT_FALSE(bar.ListShown());
    }
}

// Choosing from the list: 3, 7, 1, 9, 8, 4; leaving it with Escape cancels.
TEST_F(ComboBoxTest, NotificationsComeInOrder)
{
    ComboBar bar(TRUE, {L"Abacus", L"Banana", L"Cherry"});
    Click(bar.DropButton());
    ASSERT_TRUE(PumpIdleUntil([&] { return bar.ListShown(); }));
    CRect item;
    SendMessageW(bar.ListWindow(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    const POINT second = ScreenPoint(bar.ListWindow(), item.left + 20, item.CenterPoint().y);
    // Gliding first lets the list track the hot item before the click chooses it.
    Glide(second);
    Click(second);
    ASSERT_TRUE(PumpIdleUntil([&] { return !bar.ListShown() && !bar.combo->IsFocused(); }));
    // Exactly one WM_COMMAND for the combo comes with the choice.
    EXPECT_EQ((std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_KILLFOCUS}),
              bar.codes);
    EXPECT_EQ(std::wstring(L"Banana"), WindowText(bar.Edit()));
    EXPECT_EQ(1, bar.frame.commandCount[kComboId]);

    bar.codes.clear();
    Click(bar.DropButton());
    ASSERT_TRUE(PumpIdleUntil([&] { return bar.ListShown(); }));
    Press(VK_ESCAPE);
    ASSERT_TRUE(PumpIdleUntil([&] { return !bar.ListShown(); }));
    // Leaving with Escape gives no selection change and sends CBN_CLOSEUP before CBN_SELENDCANCEL;
    // item 1 chosen earlier stays current.
    EXPECT_EQ((std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL, CBN_KILLFOCUS}), bar.codes);
    EXPECT_EQ(1, bar.combo->GetCurSel());
    EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->m_nLock);
}

// List-box styles in the bar's style field reach the window; the gripper
// bit never does. The items survive the window made anew.
TEST_F(ComboBoxTest, ListBoxStylesReachTheWindow)
{
    ComboBar bar(FALSE, {L"Pear", L"Apple"});
    // The list bar exists before the drop-down is ever shown.
    CTKControlComboBoxList* list = bar.List();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(tkbpList, list->GetPosition());
    EXPECT_FALSE(list->IsCustomizable());
    WCHAR className[16] = {};
    GetClassNameW(bar.ListWindow(), className, 16);
    EXPECT_STREQ(L"ListBox", className) << "LISTBOX";
    // The style is set before the list is opened, so the window shown carries it.
    list->SetBarStyle(LBS_SORT | 0x400000);
    Click(bar.DropButton());
    ASSERT_TRUE(PumpIdleUntil([&] { return bar.ListShown(); }));
    const LONG style = GetWindowLongW(bar.ListWindow(), GWL_STYLE);
    EXPECT_EQ(LBS_SORT, style & LBS_SORT);
    EXPECT_EQ(0, style & 0x400000);
    CString first;
    list->GetText(0, first);
    // "Pear" was added before "Apple", so "Apple" first proves the sort, and a count of 2 that the
    // items were carried over.
    EXPECT_EQ(CString(L"Apple"), first) << "sorted";
    EXPECT_EQ(2, list->GetCount());
}

// The gallery drop-down: the gallery's items are the choices.
TEST_F(ComboBoxTest, GalleryDropDownChoosesItems)
{
    ComboBar bar(TRUE, {});
    Owned<CTKControlAction> action;
    GalleryItemCollection* items = new GalleryItemCollection;
    items->itemWidth = 60;
    items->itemHeight = 24;
    // Three items 60 by 24 in the collection the action targets; the gallery in the popup takes
    // its items through that action.
    for (LPCWSTR name : {L"Red", L"Green", L"Blue"}) items->AddItem(300, name);
    action->m_nId = 600;
    action->m_pTarget = items;
    bar.frame.commands.insert(600);
    Owned<CTKControlComboBoxGalleryPopupBar> popup;
    popup->SetCommandBarManager(bar.manager);
    auto* gallery = new CTKControlGallery;
    gallery->m_nId = 600;
    gallery->m_nWidth = 200;
    gallery->m_nHeight = 60;
    gallery->SetAction(action);
    popup->GetControls()->InsertAt(gallery);
    bar.combo->SetCommandBar(popup);
    bar.combo->SetAutoSelect(TRUE);
    // FindString from -1 searches every item by prefix, so "g" finds Green at index 1.
    ASSERT_EQ(1, popup->FindString(-1, L"g"));
    ASSERT_EQ(popup.get(), bar.combo->GetListPopup());

    bar.ClickIntoText();
    bar.Type(L"gr");
    EXPECT_EQ(std::wstring(L"Green"), WindowText(bar.Edit()));
    EXPECT_EQ(std::make_pair(2, 5), bar.Selection());
    Press(VK_F4);
    ASSERT_TRUE(PumpIdleUntil([&] { return popup->m_hWnd && IsWindowVisible(popup->m_hWnd); }));
    // Opening the popup makes the typed item, Green, the current selection.
    EXPECT_EQ(1, bar.combo->GetCurSel()) << "the typed item is the gallery's hot item";
    auto shot = Screenshot(L"commandbar-combo-gallery");
    (void)shot;

    bar.codes.clear();
    // The item rectangle is in the popup's client coordinates and is converted to screen
    // coordinates for the pointer.
    const CRect third = gallery->GetItemDrawRect(2);
    const POINT at = ScreenPoint(popup->m_hWnd, third.CenterPoint().x, third.CenterPoint().y);
    Glide(at);
    // Hovering alone already makes the third item current, before the click.
    ASSERT_TRUE(PumpIdleUntil([&] { return bar.combo->GetCurSel() == 2; }));
    Click(at);
    ASSERT_TRUE(PumpIdleUntil([&] { return !popup->m_hWnd || !IsWindowVisible(popup->m_hWnd); }));
    EXPECT_EQ(CString(L"Blue"), bar.combo->GetEditText());
    ASSERT_GE(bar.codes.size(), 3u);
    // Only the first three codes are checked, since more may follow them.
    EXPECT_EQ((std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}),
              std::vector<UINT>(bar.codes.begin(), bar.codes.begin() + 3));
}

// The Office look of a drop-down list: the field in the window colour with
// the chosen text, highlighted while focused, and the drop button's mark.
TEST_F(ComboBoxTest, OfficeLookDrawsTextAndButton)
{
    Owned<CTKOfficeTheme> office;
    // The Office theme is the paint manager for this bar.
    ComboBar bar(FALSE, {L"Abacus", L"Banana"}, office);
    bar.combo->SetCurSel(1);
    bar.toolBar->Redraw(nullptr, FALSE);
    bar.toolBar->UpdateWindow();
    const CRect r = bar.combo->GetRect();
    // The text field lies inside the label and drop button, 3 pixels in from the top, bottom and
    // label, and 1 pixel left of the drop button.
    const CRect field(r.left + bar.combo->m_nLabelWidth + 3, r.top + 3, r.right - bar.combo->m_nDropDownWidth - 1,
                      r.bottom - 3);
    ASSERT_GT(bar.combo->m_nDropDownWidth, 0);
    // Counts pixels exactly equal to the colour inside the area, read back from the tool bar's
    // window.
    auto count = [&](const CRect& area, COLORREF color) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += WindowPixel(bar.toolBar->m_hWnd, x, y) == color;
        return n;
    };
    EXPECT_GT(count(field, GetSysColor(COLOR_WINDOWTEXT)), 10) << "the chosen text";
    EXPECT_GT(count(field, GetSysColor(COLOR_WINDOW)), field.Width() * field.Height() / 2);
    const CRect drop(r.right - bar.combo->m_nDropDownWidth, r.top, r.right, r.bottom);
    EXPECT_GT(count(drop, office->GetColor(46)), 3) << "the drop mark";
    auto shot = Screenshot(L"commandbar-combo-office");
    (void)shot;

    bar.combo->ActivateFromKeyboard();
    bar.toolBar->UpdateWindow();
    PumpIdle(30);
    // Focused, the highlight colour must cover more than a third of the field.
    EXPECT_GT(count(field, GetSysColor(COLOR_HIGHLIGHT)), field.Width() * field.Height() / 3) << "focused";
    EXPECT_GT(count(field, GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
}

// Saved values: stored and loaded back; sizes and counts from a damaged
// file stay within 0..32767 and the rows at 1 or more.
TEST_F(ComboBoxTest, SavedValuesLoadBackClamped)
{
    Owned<CTKControlComboBox> source;
    source->SetEditable(FALSE);
    source->SetWidth(140);
    source->SetDropDownItemCount(7);
    source->SetTextLimit(20);
    source->SetEditHint(L"Pick");
    source->AddString(L"One");
    source->AddString(L"Two");
    CTKPropExchangeXMLNode* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
    store->SetCompactMode(TRUE);
    // The combo's own values and the list's items are exchanged separately: the items go through
    // the list bar under the "List" section.
    source->DoPropExchange(store);
    if (CTKPropExchange* list = store->GetSection(L"List")) {
        source->GetCommandBar()->DoPropExchange(list);
        list->InternalRelease();
    }
    const CStringA text = store->SaveToString();
    store->InternalRelease();

    CTKPropExchangeXMLNode* load = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
    ASSERT_TRUE(load->LoadFromString(text));
    Owned<CTKControlComboBox> copy;
    copy->DoPropExchange(load);
    if (CTKPropExchange* list = load->GetSection(L"List")) {
        copy->GetCommandBar()->DoPropExchange(list);
        list->InternalRelease();
    }
    load->InternalRelease();
    EXPECT_FALSE(copy->GetEditable());
    EXPECT_EQ(140, copy->m_nWidth);
    EXPECT_EQ(7, copy->GetDropDownItemCount());
    EXPECT_EQ(20, copy->m_nTextLimit);
    EXPECT_EQ(CString(L"Pick"), copy->m_strEditHint);
    EXPECT_EQ(2, copy->GetCount());

    struct Case {
        const char* xml;
        int width, rows, limit;
        BOOL editable;
    } cases[] = {
        {"<settings CompactMode=\"1\" Width=\"999999\" DropDownItemCount=\"0\" TextLimit=\"-5\"/>", 32767, 1, 0, TRUE},
        {"<settings CompactMode=\"1\" DropDown=\"0\" Width=\"-40\" DropDownItemCount=\"2000000000\" "
         "TextLimit=\"70000\"/>",
         0, 32767, 32767, FALSE},
    };
    for (const Case& c : cases) {
        CTKPropExchangeXMLNode* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
        ASSERT_TRUE(px->LoadFromString(c.xml)) << c.xml;
        Owned<CTKControlComboBox> combo;
        combo->DoPropExchange(px);
        px->InternalRelease();
        EXPECT_EQ(c.width, combo->m_nWidth) << c.xml;
        EXPECT_EQ(c.rows, combo->GetDropDownItemCount()) << c.xml;
        EXPECT_EQ(c.limit, combo->m_nTextLimit) << c.xml;
        EXPECT_EQ(c.editable, combo->GetEditable()) << c.xml;
    }
}

// The list's saved items: item data is read from schema 37 on only, and a
// count the file does not back stops at the first item that is not there.
TEST_F(ComboBoxTest, SavedListItemsTakeTheirDataFromSchema37AndStopAtTheFirstMissing)
{
    struct Case {
        int schema;
        const char* items;
        int count;
        DWORD_PTR firstData;
    } cases[] = {
        {36, "<Count>2</Count><Item0>A</Item0><ItemData0>7</ItemData0><Item1>B</Item1>", 2, 0},
        {37, "<Count>2</Count><Item0>A</Item0><ItemData0>7</ItemData0><Item1>B</Item1>", 2, 7},
        {38, "<Count>2000000000</Count><Item0>A</Item0><ItemData0>9</ItemData0>", 1, 9},
    };
    for (const Case& c : cases) {
        char xml[400];
        snprintf(xml, sizeof xml, "<Settings><Schema>%d</Schema><Items>%s</Items></Settings>", c.schema, c.items);
        CTKPropExchangeXMLNode* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"Settings");
        ASSERT_TRUE(px->LoadFromString(xml)) << xml;
        // The schema is read before the list exchange, which depends on it when deciding whether
        // to read item data.
        px->ExchangeSchema();
        Owned<CTKControlComboBox> combo;
        combo->GetCommandBar()->DoPropExchange(px);
        px->InternalRelease();
        ASSERT_EQ(c.count, combo->GetCount()) << xml;
        auto* list = DYNAMIC_DOWNCAST(CTKControlComboBoxList, combo->GetCommandBar());
        ASSERT_NE(nullptr, list);
        // Item 0's data is read from the list window itself.
        EXPECT_EQ(c.firstData, static_cast<DWORD_PTR>(::SendMessageW(list->m_hWnd, LB_GETITEMDATA, 0, 0))) << xml;
    }
}

}  // namespace
