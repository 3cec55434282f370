// The application menu in the default theme's system colours, shown on the
// test display with real input: bottom buttons right-aligned in the bottom
// border, the recently used files numbered in a column of their own, pins
// that light and toggle under the mouse, a file chosen by its text; the
// system button's size, double click and the clicks the menu lets through
// to it. Screenshots are kept in the test output.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "tests/toolkit/ControlsSupport.h"
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"

namespace {

using namespace commandbartest;
using namespace painttest;

using PinableFileItem = CTKRibbonControlSystemRecentFileList::CControlPinableFileItem;

const int kFirstMru = 0xE110;

// The twelve files, the most recent first; the fifth has an ampersand.
std::wstring FilePath(int i)
{
    return i == 4 ? L"C:\\Photos\\a&b.txt" : L"C:\\Photos\\holiday" + std::to_wstring(i + 1) + L".jpg";
}

int g_closes = 0;
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK CountCloseProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        ++g_closes;
        return 0;
    }
    return ::CallWindowProcW(g_frameProc, hWnd, message, wParam, lParam);
}

class SystemMenuTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        theme->RefreshMetrics();
        manager->SetSite(&frame);
        frame.commands = {2000, 2001, 2002, 2003, 2100, 2101};
        saved = App().m_pRecentFileList;
        files = new CRecentFileList(0, L"Recent File List", L"File%d", 12);
        for (int i = 11; i >= 0; --i) files->Add(FilePath(i).c_str());
        App().m_pRecentFileList = files;
        frame.SetForegroundWindow();
        PumpIdle();
    }
    void TearDown() override
    {
        for (CTKCommandBar* menu : menus)
            if (menu->m_hWnd) menu->SetTrackingMode(FALSE);
        for (CTKCommandBar* menu : menus) menu->InternalRelease();
        App().m_pRecentFileList = saved;
        delete files;
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }

    // A menu of `commands` commands, then the recent-file list when asked,
    // then `buttons` bottom buttons; held until the test ends.
    CTKRibbonSystemPopupBar* MakeMenu(int commands, BOOL recentFiles, int buttons)
    {
        auto* menu = new CTKRibbonSystemPopupBar;
        menus.push_back(menu);
        menu->SetCommandBarManager(manager);
        menu->SetPaintManager(theme);
        menu->SetCommandOwner(&frame);
        const wchar_t* captions[] = {L"&New", L"&Open...", L"&Save", L"Save &As..."};
        for (int i = 0; i < commands; ++i) AddControl(menu, tkctButton, 2000 + i, captions[i % 4]);
        if (recentFiles) {
            list = static_cast<CTKRibbonControlSystemRecentFileList*>(
                menu->GetControls()->AddWithId(new CTKRibbonControlSystemRecentFileList, 2200));
            list->SetCaption(L"Recent Documents");
        }
        const wchar_t* bottom[] = {L"Options", L"Exit"};
        for (int i = 0; i < buttons; ++i) {
            CTKControl* button = menu->GetControls()->AddWithId(new CTKRibbonControlSystemPopupBarButton, 2100 + i);
            button->SetCaption(bottom[i % 2]);
        }
        return menu;
    }
    CTKRibbonSystemPopupBar* Show(CTKRibbonSystemPopupBar* menu, int x = 120, int y = 80)
    {
        EXPECT_TRUE(menu->PopupAt(x, y));
        PumpIdle(30);
        return menu;
    }
    static CSize ClientSize(CWnd* window)
    {
        CRect client;
        window->GetClientRect(&client);
        return client.Size();
    }
    POINT At(CTKCommandBar* bar, int x, int y) { return ScreenPoint(bar->m_hWnd, x, y); }

    Owned<CTKDefaultTheme> theme;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    std::vector<CTKCommandBar*> menus;
    CRecentFileList* files = nullptr;
    CRecentFileList* saved = nullptr;
    CTKRibbonControlSystemRecentFileList* list = nullptr;
};

// The bottom buttons stand right-aligned in the 29-pixel bottom border, 22
// high, 6 apart, and take no room of the commands: the menu has the size it
// has without them.
TEST_F(SystemMenuTest, BottomButtonsRightAlignedInTheBottomBorder)
{
    CTKRibbonSystemPopupBar* plain = Show(MakeMenu(3, FALSE, 0), 500, 80);
    CTKRibbonSystemPopupBar* menu = Show(MakeMenu(3, FALSE, 2));
    Screenshot(L"ribbon-application-menu");
    const CSize size = ClientSize(menu);
    EXPECT_EQ(ClientSize(plain), size);
    EXPECT_EQ(CRect(6, 18, 6, 29), menu->GetBorders());
    EXPECT_EQ(18, menu->GetControl(0)->GetRect().top);
    EXPECT_EQ(6, menu->GetControl(0)->GetRect().left);
    EXPECT_EQ(size.cy - 29, menu->GetControl(2)->GetRect().bottom);

    const CRect options = menu->GetControl(3)->GetRect(), exit = menu->GetControl(4)->GetRect();
    EXPECT_EQ(size.cx - 5, exit.right);
    EXPECT_EQ(exit.left - 6, options.right);
    for (const CRect& r : {options, exit}) {
        EXPECT_EQ(size.cy - 25, r.top);
        EXPECT_EQ(22, r.Height());
        EXPECT_GT(r.Width(), 0);
    }
    for (int i = 3; i < 5; ++i) EXPECT_TRUE(menu->GetControl(i)->IsVisible()) << i;
}

// Twelve files: "&1 name" to "&9 name", the tenth and later without a
// number; an ampersand of a name doubled so that it shows. They stand in a
// column of their own under the list's caption, temporary items with the
// full path as tooltip; while customising only the caption shows.
TEST_F(SystemMenuTest, RecentFilesNumberedToNine)
{
    CTKRibbonSystemPopupBar* menu = Show(MakeMenu(2, TRUE, 1));
    Screenshot(L"ribbon-recent-files");
    ASSERT_EQ(2 + 1 + 12 + 1, menu->GetControlCount());
    const CRect caption = list->GetRect();
    EXPECT_GE(caption.left, menu->GetControl(0)->GetRect().right);
    EXPECT_EQ(27, caption.Height());
    for (int i = 0; i < 12; ++i) {
        CTKControl* item = menu->GetControl(3 + i);
        SCOPED_TRACE(i);
        ASSERT_TRUE(item->IsKindOf(&CTKRibbonControlSystemRecentFileList::CControlFileItem::classCControlFileItem));
        EXPECT_EQ(kFirstMru + i, item->m_nId);
        EXPECT_TRUE(item->m_bTemporary);
        EXPECT_EQ(DWORD(0x48), item->GetFlags());
        EXPECT_EQ(CString(FilePath(i).c_str()), item->GetTooltip());
        std::wstring title = i == 4 ? L"a&&b.txt" : L"holiday" + std::to_wstring(i + 1) + L".jpg";
        if (i < 9) title = L"&" + std::to_wstring(i + 1) + L" " + title;
        EXPECT_EQ(CString(title.c_str()), item->GetCaption());
        EXPECT_EQ(caption.left, item->GetRect().left);
        EXPECT_EQ(21, item->GetRect().Height());
    }
    menu->SetTrackingMode(FALSE);

    // Customising: the items go, the caption stays.
    CCmdTarget context;
    manager->SetCustomizeMode(&context);
    list->OnCalcDynamicSize(0);
    manager->SetCustomizeMode(nullptr);
    EXPECT_EQ(2 + 1 + 1, menu->GetControlCount());
    EXPECT_EQ(0u, list->m_dwHideFlags);
}

// Pinable files: the pin lights alone under the mouse and the item again
// back on the text; a click on the pin toggles its picture and the list's
// flag and keeps the menu open; a click on the text runs 0xE110 + i.
TEST_F(SystemMenuTest, PinsToggleUnderTheMouseAndTheTextOpensTheFile)
{
    files->m_strOriginal = L"PinableRecentFileList";
    files->CreatePinArray();
    files->SetPinned(1, TRUE);
    CTKRibbonSystemPopupBar* menu = Show(MakeMenu(1, TRUE, 0));
    ASSERT_EQ(1 + 1 + 12, menu->GetControlCount());
    ASSERT_TRUE(menu->GetControl(2)->IsKindOf(&PinableFileItem::classCControlPinableFileItem));
    auto* first = static_cast<PinableFileItem*>(menu->GetControl(2));
    EXPECT_EQ(0, first->GetChecked());
    EXPECT_EQ(1, menu->GetControl(3)->GetChecked());

    const CRect r = first->GetRect();
    const int middle = (r.top + r.bottom) / 2;
    const POINT text = At(menu, r.left + 40, middle), pin = At(menu, r.right - 14, middle);
    MoveTo(text);
    EXPECT_TRUE(PumpUntil([&] { return first->GetSelected() == 1; }, 2000)) << first->GetSelected();
    MoveTo(pin);
    EXPECT_TRUE(PumpUntil([&] { return first->GetSelected() == 5; }, 2000)) << first->GetSelected();
    Screenshot(L"ribbon-pin-hot");
    MoveTo(text);
    EXPECT_TRUE(PumpUntil([&] { return first->GetSelected() == 1; }, 2000)) << first->GetSelected();

    // The pin's picture as the screen shows it.
    auto pinPixels = [&] {
        std::vector<COLORREF> pixels;
        for (int y = middle - 8; y < middle + 8; ++y)
            for (int x = r.right - 22; x < r.right - 6; ++x) pixels.push_back(ScreenPixel(menu->m_hWnd, x, y));
        return pixels;
    };
    MoveTo(pin);
    EXPECT_TRUE(PumpUntil([&] { return first->GetSelected() == 5; }, 2000));
    // Unpinned and lit, once the screen holds still.
    std::vector<COLORREF> lying;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::vector<COLORREF> before = pinPixels();
            Pump(50);
            lying = pinPixels();
            return lying == before;
        },
        2000));
    LeftDown();
    LeftUp();
    EXPECT_TRUE(PumpUntil([&] { return first->GetChecked() == 1; }, 2000));
    EXPECT_TRUE(files->IsPinned(0));
    EXPECT_TRUE(files->IsPinned(1));
    EXPECT_NE(nullptr, menu->m_hWnd);
    EXPECT_TRUE(PumpUntil([&] { return pinPixels() != lying; }, 2000)) << "the pin's picture did not change";
    Screenshot(L"ribbon-pinned");
    EXPECT_EQ(0, frame.commandCount[kFirstMru]);

    // The third file's text.
    const CRect third = menu->GetControl(4)->GetRect();
    Click(At(menu, third.left + 40, (third.top + third.bottom) / 2));
    EXPECT_TRUE(PumpUntil([&] { return frame.commandCount[kFirstMru + 2] == 1; }, 2000));
    EXPECT_TRUE(PumpUntil([&] { return menu->m_hWnd == nullptr; }, 2000));
    EXPECT_EQ(0, frame.commandCount[kFirstMru + 1]);
}

// A pin flag of an index outside the list's pins reads as unpinned and is
// written nowhere.
TEST_F(SystemMenuTest, PinOutsideTheListWritesNothing)
{
    files->m_strOriginal = L"PinableRecentFileList";
    files->CreatePinArray();
    files->SetPinned(2, TRUE);
    Owned<CTKRibbonControlSystemRecentFileList> owner;
    Owned<PinableFileItem> item;
    item->m_pFileList = owner;
    for (int index : {-1, 12, 100000}) {
        item->m_nFileIndex = index;
        item->SetChecked(1);
        EXPECT_EQ(1, item->GetChecked());
        EXPECT_FALSE(files->IsPinned(index)) << index;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(i == 2, !!files->IsPinned(i)) << index << " " << i;
        item->SetChecked(0);
    }
    item->m_nFileIndex = 3;
    item->SetChecked(1);
    EXPECT_TRUE(files->IsPinned(3));
}

// The system button: styled, at least 56 x 23 and its double click runs its
// command; round, on a top-level frame, its double click closes the frame.
// Over the button the open menu lets clicks through to the bar.
TEST_F(SystemMenuTest, SystemButtonSizeDoubleClickAndClickThrough)
{
    Owned<TestBar> bar;
    bar->SetCommandBarManager(manager);
    bar->SetPaintManager(theme);
    auto* button = static_cast<CTKRibbonControlSystemButton*>(
        bar->GetControls()->AddWithId(new CTKRibbonControlSystemButton, 2300));
    button->SetCaption(L"File");
    button->SetCommandBar(MakeMenu(2, FALSE, 1));
    ASSERT_TRUE(bar->Create(&frame, CRect(10, 10, 400, 60)));
    PumpIdle();

    // Close requests are counted and dropped before the frame sees them.
    g_closes = 0;
    g_frameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frame.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountCloseProc)));

    ScreenDC screen;
    button->SetStyle(tkbsCaption);
    const CSize styled = button->GetSize(screen);
    EXPECT_GE(styled.cx, 56);
    EXPECT_GE(styled.cy, 23);
    EXPECT_TRUE(button->OnLButtonDblClk(button->GetRect().CenterPoint()));
    PumpIdle(30);
    EXPECT_EQ(0, g_closes);
    EXPECT_EQ(1, frame.commandCount[2300]);

    button->SetStyle(tkbsAutomatic);
    button->m_bCloseOnDoubleClick = FALSE;
    EXPECT_TRUE(button->OnLButtonDblClk(button->GetRect().CenterPoint()));
    EXPECT_EQ(0, g_closes);
    button->m_bCloseOnDoubleClick = TRUE;
    EXPECT_TRUE(button->OnLButtonDblClk(button->GetRect().CenterPoint()));
    EXPECT_EQ(1, g_closes);
    ::SetWindowLongPtrW(frame.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));

    // Open, the menu answers HTTRANSPARENT over the button, else its own.
    ASSERT_TRUE(button->OnSetPopup(TRUE));
    PumpIdle(30);
    auto* menu = static_cast<CTKRibbonSystemPopupBar*>(button->GetCommandBar());
    ASSERT_NE(nullptr, menu->m_hWnd);
    const POINT over = At(bar, button->GetRect().CenterPoint().x, button->GetRect().CenterPoint().y);
    EXPECT_EQ(HTTRANSPARENT, ::SendMessageW(menu->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(over.x, over.y)));
    const POINT inside = At(menu, 20, 25);
    EXPECT_NE(HTTRANSPARENT, ::SendMessageW(menu->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));
    bar->SetTrackingMode(FALSE);
    bar->DestroyWindow();
}

// In a ribbon showing its caption and tabs the round button's menu opens
// over the button's lower 18 pixels; a styled button's at its edge.
TEST_F(SystemMenuTest, RoundButtonMenuOpensOverItsLowerPart)
{
    Owned<CTKRibbonBar> ribbon;
    ribbon->SetPaintManager(theme);
    auto* button = static_cast<CTKRibbonControlSystemButton*>(
        ribbon->GetControls()->AddWithId(new CTKRibbonControlSystemButton, 2300));
    button->SetCommandBar(MakeMenu(1, FALSE, 0));
    const CRect orb(3, 3, 49, 48);
    CRect rect = orb;
    button->PlacePopupRect(rect, FALSE);
    EXPECT_EQ(CRect(3, 3, 49, 30), rect);
    button->SetStyle(tkbsCaption);
    rect = orb;
    button->PlacePopupRect(rect, FALSE);
    EXPECT_EQ(orb, rect);
    ribbon->GetControls()->RemoveAll();
}

// A page opened beside the commands is as high as the menu's command area
// (the menu less its borders), however few items it holds.
TEST_F(SystemMenuTest, PageBesideTheCommandsKeepsTheMenuHeight)
{
    frame.commands.insert(2010);
    CTKRibbonSystemPopupBar* menu = MakeMenu(4, FALSE, 1);
    auto* page = new CTKRibbonSystemPopupBarPage;
    page->SetCommandBarManager(manager);
    page->SetPaintManager(theme);
    AddControl(page, tkctButton, 2300, L"&Recent");
    auto* opener = static_cast<CTKControlPopup*>(menu->GetControls()->Add(tkctPopup, 2010, nullptr, 2));
    opener->SetCaption(L"&Print");
    opener->SetCommandBar(page);
    page->InternalRelease();
    Show(menu);

    const CRect item = opener->GetRect();
    Click(At(menu, item.left + 20, (item.top + item.bottom) / 2));
    EXPECT_TRUE(PumpUntil([&] { return page->m_hWnd && ::IsWindowVisible(page->m_hWnd); }, 2000));
    ASSERT_TRUE(page->m_hWnd);
    Screenshot(L"ribbon-application-menu-page");
    CRect menuRect, pageRect;
    menu->GetWindowRect(&menuRect);
    page->GetWindowRect(&pageRect);
    const int commandArea = menuRect.Height() - CTKRibbonSystemPopupBar::BorderTop - CTKRibbonSystemPopupBar::BorderBottom - 2;
    EXPECT_EQ(commandArea, page->m_nMinHeight);
    EXPECT_EQ(commandArea, pageRect.Height());
    EXPECT_GT(pageRect.Height(), 3 * item.Height());
    EXPECT_EQ(menuRect.top + CTKRibbonSystemPopupBar::BorderTop + 1, pageRect.top);
    menu->SetTrackingMode(FALSE);
}

}  // namespace
