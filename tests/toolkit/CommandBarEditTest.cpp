// Edit boxes in a tool bar docked in a frame, driven by real input: the grey
// hint, typing, Enter and Escape, the spin buttons (steps, held repeats,
// read-only, the owner applying a spin, and owners that remove the box, its
// bar or end the program from inside the spin loop), the buddy button, the
// editing keys and the Cut / Copy / Paste menu, with the rich-edit library
// and without it; and the shell auto-completion watch (one watch for the
// focused box, the suggestion drop-down trusted and fed the page keys).
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "tests/toolkit/EditBoxSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/EditWindowServices.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/images/GraphicBitmapPng.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/themes/OfficeTheme.h"

#include <shlwapi.h>

// Failures show the texts.
inline void PrintTo(const CString& text, std::ostream* out)
{
    const CStringA narrow = AfxWideToMultiByte(text, text.GetLength(), CP_UTF8);
    *out << '"' << static_cast<const char*>(narrow) << '"';
}

namespace {

using namespace commandbartest;

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<LPCWSTR>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(LPCWSTR text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(data), text, bytes);
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

// Loads nothing: the libraries of the edit windows are missing.
HMODULE FailingLoader(LPCSTR)
{
    return nullptr;
}

// The rich-edit library missing for the life of the object.
struct NoRichEdit {
    NoRichEdit() { SetEditLibraryLoaderForTesting(&FailingLoader); }
    ~NoRichEdit() { SetEditLibraryLoaderForTesting(nullptr); }
};

// A frame with a tool bar docked on top holding a button and an edit box
// "Find" (id 2000) with the hint "Search"; the notifications the box sends
// its site are recorded, and the site answers them as the test says.
class EditBar {
public:
    EditBar()
    {
        // Real colours and fonts: the box's frame and window show them.
        holder.pm->RefreshMetrics();
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        // The box's command has a handler: the idle pass keeps it enabled.
        frame.commands.insert(2000);
        toolBar->SetCommandBarManager(manager);
        toolBar->SetTitle(L"Find");
        AddButtons(toolBar, 1);
        edit = static_cast<CTKControlEdit*>(toolBar->GetControls()->Add(tkctEdit, 2000));
        edit->SetCaption(L"Find");
        edit->SetStyle(tkbsCaption);
        edit->SetWidth(160);
        edit->SetEditHint(L"Search");
        frame.siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != TKWM_CONTROLNOTIFY) return 0;
            const auto* record = reinterpret_cast<const NMTKCONTROL*>(lParam);
            codes.push_back(record->hdr.code);
            return answer ? answer(record) : 0;
        };
        toolBar->SetPosition(tkbpTop);
        frame.SetForegroundWindow();
        PumpIdleUntil([this] { return Window() && IsWindowVisible(Window()); });
    }
    ~EditBar()
    {
        frame.siteAnswer = nullptr;
        manager->CloseTrackedPopups();
        if (toolBar->m_hWnd) toolBar->DestroyWindow();
        frame.DestroyWindow();
        PumpIdle(20);
    }
    HWND Window() const { return edit && edit->GetEditCtrl() ? edit->GetEditCtrl()->m_hWnd : nullptr; }
    POINT BarPoint(CPoint p) const { return ScreenPoint(toolBar->m_hWnd, p.x, p.y); }
    void ClickIntoText()
    {
        CRect r;
        GetWindowRect(Window(), &r);
        Click(CPoint(r.left + 10, r.CenterPoint().y));
        PumpIdleUntil([this] { return GetFocus() == Window(); });
        PumpIdle(40);  // the posted select-all
    }
    void Type(const wchar_t* text)
    {
        for (const wchar_t* p = text; *p; ++p) Press(static_cast<WORD>(VkKeyScanW(*p) & 0xFF), 20);
        PumpIdle(30);
    }
    size_t CountCode(UINT code) const { return std::count(codes.begin(), codes.end(), code); }

    PaintManagerHolder holder;
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> toolBar;
    CTKControlEdit* edit = nullptr;
    std::vector<UINT> codes;
    std::function<LRESULT(const NMTKCONTROL*)> answer;
};

class EditBoxTest : public CommandBarTest {};

TEST_F(EditBoxTest, HintTypingEnterAndEscapeWithAndWithoutRichEdit)
{
    for (int rich = 1; rich >= 0; --rich) {
        std::unique_ptr<NoRichEdit> plain(rich ? nullptr : new NoRichEdit);
        EditBar bar;
        const char* mode = rich ? "rich edit" : "plain edit";
        ASSERT_NE(nullptr, bar.Window()) << mode;
        WCHAR className[32] = {};
        GetClassNameW(bar.Window(), className, 32);
        EXPECT_STREQ(rich ? L"RichEdit20W" : L"Edit", className) << mode;
        EXPECT_EQ(1, SendMessageW(bar.Window(), WM_USER + 9800, 0, 0)) << mode;

        // Empty and unfocused: the hint, grey where the window can colour it.
        EXPECT_EQ(std::wstring(L"Search"), WindowText(bar.Window())) << mode;
        EXPECT_EQ(CString(), bar.edit->GetDisplayText()) << mode;
        if (rich) {
            CHARFORMAT2W format = {};
            format.cbSize = sizeof format;
            SendMessageW(bar.Window(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
            EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), format.crTextColor);
            auto shot = Screenshot(L"commandbar-edit-hint");
            (void)shot;
        }
        // The window lies right of the caption, inside the control.
        CRect window;
        GetWindowRect(bar.Window(), &window);
        bar.toolBar->ScreenToClient(&window);
        const CRect control = bar.edit->GetRect();
        EXPECT_EQ(control.left + bar.edit->m_nLabelWidth + 4, window.left) << mode;
        EXPECT_EQ(control.top + 3, window.top) << mode;
        EXPECT_EQ(control.right - 3, window.right) << mode;

        // Focus: the hint goes, the bar tracks, 256; typing notifies 768.
        bar.ClickIntoText();
        ASSERT_EQ(bar.Window(), GetFocus()) << mode;
        EXPECT_TRUE(bar.edit->IsFocused()) << mode;
        EXPECT_NE(0, bar.toolBar->GetTrackingMode()) << mode;
        EXPECT_EQ(std::wstring(), WindowText(bar.Window())) << mode;
        EXPECT_EQ(1u, bar.CountCode(0x100)) << mode;
        bar.Type(L"abc");
        EXPECT_EQ(CString(L"abc"), bar.edit->GetEditText()) << mode;
        EXPECT_EQ(3u, bar.CountCode(0x300)) << mode;

        // Enter runs the command.
        Press(VK_RETURN);
        PumpIdle(30);
        EXPECT_EQ(1, bar.frame.commandCount[2000]) << mode;

        // Escape (in a tool bar) restores the text of the focus' arrival and
        // lets the bar see the key: tracking ends, the hint is back.
        bar.ClickIntoText();
        bar.Type(L"zz");
        Press(VK_ESCAPE);
        PumpIdleUntil([&] { return GetFocus() != bar.Window(); });
        EXPECT_FALSE(bar.edit->IsFocused()) << mode;
        EXPECT_EQ(0, bar.toolBar->GetTrackingMode()) << mode;
        EXPECT_GE(bar.CountCode(0x200), 1u) << mode;
        EXPECT_EQ(CString(L"abc"), bar.edit->GetDisplayText()) << mode;
        EXPECT_EQ(0, CTKMouseManager::GetThreadInstance()->m_nLock) << mode;
    }
}

// In a popup bar of the Office look the field is framed in colour 53 at
// rest and 32 while the box is selected; Escape restores the text of the
// focus' arrival and is the box's own there: the popup stays open.
TEST_F(EditBoxTest, InAnOfficePopupTheFrameShowsTheSelectionAndEscapeRestores)
{
    EditBar bar;
    bar.frame.commands.insert(3000);
    Owned<CTKOfficeTheme> office;
    office->RefreshMetrics();
    Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(bar.manager));
    popup->SetPaintManager(office);
    popup->SetCommandOwner(&bar.frame);
    auto* edit = static_cast<CTKControlEdit*>(popup->GetControls()->Add(tkctEdit, 2000));
    edit->SetCaption(L"Find");
    edit->SetWidth(160);
    edit->SetEditText(L"abc");
    AddButtons(popup, 1, 3000);
    ASSERT_TRUE(popup->PopupAt(300, 150));
    ASSERT_TRUE(PumpIdleUntil([&] { return edit->GetEditCtrl() && ::IsWindowVisible(edit->GetEditCtrl()->m_hWnd); }));
    const HWND window = edit->GetEditCtrl()->m_hWnd;
    const CRect r = edit->GetRect();
    const CPoint frameTop(r.right - 8, r.top);  // on the field's frame, clear of the window
    const CPoint other = popup->GetControl(1)->GetRect().CenterPoint();
    struct Case {
        const char* name;
        CPoint pointer;
        UINT color;
    } cases[] = {{"at rest", other, 53}, {"selected", r.CenterPoint(), 32}, {"at rest again", other, 53}};
    for (const Case& c : cases) {
        MoveTo(ScreenPoint(popup->m_hWnd, c.pointer.x, c.pointer.y));
        const COLORREF expected = office->GetColor(c.color);
        EXPECT_TRUE(PumpIdleUntil([&] { return ScreenPixel(popup->m_hWnd, frameTop.x, frameTop.y) == expected; }))
            << c.name;
        auto shot = Screenshot(c.color == 32 ? L"commandbar-edit-popup-selected" : L"commandbar-edit-popup");
        EXPECT_EQ(expected, ClientPixel(*shot, popup->m_hWnd, frameTop.x, frameTop.y)) << c.name;
    }

    CRect text;
    GetWindowRect(window, &text);
    Click(CPoint(text.left + 10, text.CenterPoint().y));
    ASSERT_TRUE(PumpIdleUntil([&] { return GetFocus() == window; }));
    PumpIdle(40);
    bar.Type(L"zz");
    EXPECT_EQ(CString(L"zz"), edit->GetEditText());
    Press(VK_ESCAPE);
    EXPECT_TRUE(PumpIdleUntil([&] { return !edit->IsFocused(); }));
    EXPECT_EQ(CString(L"abc"), edit->GetDisplayText());
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    popup->SetTrackingMode(FALSE);
}

TEST_F(EditBoxTest, EditingKeysReachTheWindowWhileTheBarTracks)
{
    for (int rich = 1; rich >= 0; --rich) {
        std::unique_ptr<NoRichEdit> plain(rich ? nullptr : new NoRichEdit);
        EditBar bar;
        const char* mode = rich ? "rich edit" : "plain edit";
        bar.edit->SetEditText(L"hello");
        bar.ClickIntoText();
        ASSERT_NE(0, bar.toolBar->GetTrackingMode()) << mode;
        // Everything is selected on the focus' arrival.
        {
            HeldKey ctrl(VK_CONTROL);
            Press('C');
        }
        EXPECT_EQ(std::wstring(L"hello"), ClipboardText()) << mode;
        Press(VK_END);
        Press(VK_BACK);
        EXPECT_EQ(std::wstring(L"hell"), WindowText(bar.Window())) << mode;
        SendMessageW(bar.Window(), EM_SETSEL, 4, 4);
        {
            HeldKey ctrl(VK_CONTROL);
            Press('V');
        }
        // Wine's rich edit pastes over the whole text here (measured); the
        // plain edit window inserts at the caret.
        const std::wstring pasted = WindowText(bar.Window());
        EXPECT_EQ(rich ? std::wstring(L"hello") : std::wstring(L"hellhello"), pasted) << mode;
        {
            HeldKey ctrl(VK_CONTROL);
            Press('Z');
        }
        const std::wstring undone = WindowText(bar.Window());
        EXPECT_NE(pasted, undone) << mode;
        SendMessageW(bar.Window(), EM_SETSEL, 0, -1);
        {
            HeldKey ctrl(VK_CONTROL);
            Press('X');
        }
        EXPECT_EQ(std::wstring(), WindowText(bar.Window())) << mode;
        EXPECT_EQ(undone, ClipboardText()) << mode;
        // The bar kept tracking through all of it.
        EXPECT_NE(0, bar.toolBar->GetTrackingMode()) << mode;
        EXPECT_TRUE(bar.edit->IsFocused()) << mode;
    }
}

// The popup the edit box's context menu shows, inspected (and a command
// chosen by a click) from a timer while its loop runs.
struct MenuProbe {
    std::vector<std::pair<int, int>> items;  // id, enabled
    int choose = 0;                          // the id clicked, 0: Escape
    static MenuProbe*& Current()
    {
        static MenuProbe* probe = nullptr;
        return probe;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        MenuProbe* probe = Current();
        const CTKMouseManager::CTrackArray& tracked = CTKMouseManager::GetThreadInstance()->GetTrackArray();
        CTKPopupBar* popup = nullptr;
        for (INT_PTR i = 0; i < tracked.GetSize(); ++i)
            if (auto* p = DYNAMIC_DOWNCAST(CTKPopupBar, tracked[i]); p && p->m_hWnd && IsWindowVisible(p->m_hWnd)) popup = p;
        if (!popup) return;  // not open yet: the next tick looks again
        KillTimer(nullptr, id);
        for (int i = 0; i < popup->GetControlCount(); ++i)
            probe->items.push_back({popup->GetControl(i)->m_nId, popup->GetControl(i)->GetEnabled() ? 1 : 0});
        for (int i = 0; i < popup->GetControlCount(); ++i) {
            if (popup->GetControl(i)->m_nId != probe->choose) continue;
            const CPoint c = popup->GetControl(i)->GetRect().CenterPoint();
            const POINT p = ScreenPoint(popup->m_hWnd, c.x, c.y);
            SendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            SendMouse(MOUSEEVENTF_LEFTUP);
            return;
        }
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    }
};

// A right click into the edit window, the probe watching the menu it opens.
void RightClickWithProbe(EditBar& bar, MenuProbe& probe)
{
    MenuProbe::Current() = &probe;
    SetTimer(nullptr, 0, 60, &MenuProbe::OnTimer);
    CRect r;
    GetWindowRect(bar.Window(), &r);
    MoveTo(CPoint(r.left + 8, r.CenterPoint().y));
    RightDown();
    RightUp();
}

TEST_F(EditBoxTest, ContextMenuOffersCutCopyPasteByTheRule)
{
    for (int rich = 1; rich >= 0; --rich) {
        std::unique_ptr<NoRichEdit> plain(rich ? nullptr : new NoRichEdit);
        EditBar bar;
        const char* mode = rich ? "rich edit" : "plain edit";
        struct Case {
            const char* name;
            bool readOnly;
            bool selection;
            bool clipboard;
            std::vector<std::pair<int, int>> items;
        } cases[] = {
            {"selection, clipboard", false, true, true, {{ID_EDIT_CUT, 1}, {ID_EDIT_COPY, 1}, {ID_EDIT_PASTE, 1}}},
            {"no selection", false, false, true, {{ID_EDIT_CUT, 0}, {ID_EDIT_COPY, 0}, {ID_EDIT_PASTE, 1}}},
            {"empty clipboard", false, true, false, {{ID_EDIT_CUT, 1}, {ID_EDIT_COPY, 1}, {ID_EDIT_PASTE, 0}}},
            {"read-only", true, true, true, {{ID_EDIT_CUT, 0}, {ID_EDIT_COPY, 1}, {ID_EDIT_PASTE, 0}}},
        };
        for (const Case& c : cases) {
            if (c.clipboard) SetClipboardText(L"clip");
            else if (OpenClipboard(nullptr)) {
                EmptyClipboard();
                CloseClipboard();
            }
            bar.edit->SetReadOnly(c.readOnly);
            bar.edit->SetEditText(L"words");
            bar.ClickIntoText();
            if (!c.selection) SendMessageW(bar.Window(), EM_SETSEL, 2, 2);
            MenuProbe probe;
            RightClickWithProbe(bar, probe);
            PumpIdleUntil([&] { return !probe.items.empty(); });
            PumpIdle(60);
            EXPECT_EQ(c.items, probe.items) << mode << ": " << c.name;
            Press(VK_ESCAPE);
            PumpIdle(30);
        }
        // Copy chosen from the menu copies the selection.
        bar.edit->SetReadOnly(FALSE);
        bar.edit->SetEditText(L"copied");
        bar.ClickIntoText();
        MenuProbe probe;
        probe.choose = ID_EDIT_COPY;
        RightClickWithProbe(bar, probe);
        PumpIdleUntil([&] { return ClipboardText() == L"copied"; });
        EXPECT_EQ(std::wstring(L"copied"), ClipboardText()) << mode;
        // The menu gave the lock back: the box holds it while focused.
        EXPECT_EQ(bar.edit->IsFocused() ? 1 : 0, CTKMouseManager::GetThreadInstance()->m_nLock) << mode;
        Press(VK_ESCAPE);
        PumpIdle(30);
    }
}

TEST_F(EditBoxTest, SpinSteps)
{
    EditBar bar;
    bar.edit->SetShowSpinButtons(TRUE);
    PumpIdle(30);
    struct Case {
        const wchar_t* text;
        int step;
        int direction;
        const wchar_t* result;
    } cases[] = {
        {L"7", 5, 1, L"15"},
        {L"7", 5, -1, L"0"},
        {L"7", 1, 1, L"8"},
        {L"7", 1, -1, L"6"},
        {L"-7", 5, 1, L"0"},
        {L"  +12 apples", 1, -1, L"11"},
        {L"apples", 1, 1, L"1"},
        {L"", 20, -1, L"-20"},
        // Long digit strings saturate; steps stay within the int range.
        {L"99999999999999999999", 1, 1, L"2147483647"},
        {L"-99999999999999999999", 1, -1, L"-2147483648"},
        {L"2147483647", 5, 1, L"2147483645"},
        {L"2147483640", 20, 1, L"2147483640"},
        {L"-2147483648", 5, -1, L"-2147483645"},
    };
    for (const Case& c : cases) {
        bar.edit->SetEditText(c.text);
        bar.codes.clear();
        bar.edit->Spin(c.step, c.direction);
        EXPECT_EQ(CString(c.result), bar.edit->GetDisplayText()) << c.text << " " << c.step << " " << c.direction;
        EXPECT_EQ(std::wstring(c.result), WindowText(bar.Window())) << c.text;
        ASSERT_EQ(2u, bar.codes.size()) << c.text;
        EXPECT_EQ(c.direction > 0 ? 0x1008u : 0x1009u, bar.codes[0]);
        EXPECT_EQ(TKN_EXECUTE, bar.codes[1]);
    }
    // An owner that applies the spin itself keeps the text.
    int delta = 0;
    bar.answer = [&](const NMTKCONTROL* record) -> LRESULT {
        if (record->hdr.code != 0x1008) return 0;
        delta = static_cast<const NMTKCONTROLSPIN*>(record)->nDelta;
        return 1;
    };
    bar.edit->SetEditText(L"7");
    bar.edit->Spin(5, 1);
    EXPECT_EQ(5, delta);
    EXPECT_EQ(CString(L"7"), bar.edit->GetDisplayText());
}

DWORD g_fakeNow = 0;
DWORD FastClock()
{
    return g_fakeNow += 6000;  // every look at the clock: six seconds later
}

TEST_F(EditBoxTest, SpinButtonsByPointerAndKeys)
{
    EditBar bar;
    bar.edit->SetShowSpinButtons(TRUE);
    bar.toolBar->OnRecalcLayout();
    PumpIdle(30);
    const CRect spin = bar.edit->GetSpinButtonsRect();
    ASSERT_FALSE(spin.IsRectEmpty());
    const POINT up = bar.BarPoint(CPoint(spin.CenterPoint().x, spin.top + 3));
    const POINT down = bar.BarPoint(CPoint(spin.CenterPoint().x, spin.bottom - 3));

    // A short press steps once, at the press; the pressed half is drawn.
    struct Case {
        POINT at;
        const wchar_t* result;
    } cases[] = {{up, L"8"}, {down, L"6"}};
    for (const Case& c : cases) {
        bar.edit->SetEditText(L"7");
        MoveTo(c.at);
        int pressedDuring = 0;
        PressAndRelease([&] { pressedDuring = bar.edit->GetPressed(); }, 120);
        EXPECT_EQ(CString(c.result), bar.edit->GetDisplayText());
        EXPECT_EQ(c.at.y == up.y ? 4 : 5, pressedDuring);
        EXPECT_EQ(0, bar.edit->GetPressed());
        EXPECT_EQ(nullptr, GetCapture());
        EXPECT_FALSE(KillTimer(bar.toolBar->m_hWnd, CTKControlEdit::SpinTimerId));
    }
    auto shot = Screenshot(L"commandbar-edit-spin");
    (void)shot;

    // Held past five seconds (the clock runs fast): steps of 20.
    CTKControlEdit::SetClockForTesting(&FastClock);
    bar.edit->SetEditText(L"7");
    MoveTo(up);
    PressAndRelease(nullptr, 900);
    CTKControlEdit::SetClockForTesting(nullptr);
    const int value = _wtoi(bar.edit->GetDisplayText());
    EXPECT_GE(value, 40);
    EXPECT_EQ(0, value % 20) << value;

    // Read-only: neither the buttons nor Up and Down spin.
    bar.edit->SetReadOnly(TRUE);
    bar.edit->SetEditText(L"7");
    MoveTo(up);
    PressAndRelease(nullptr, 80);
    EXPECT_EQ(CString(L"7"), bar.edit->GetDisplayText());
    bar.ClickIntoText();
    Press(VK_UP);
    EXPECT_EQ(CString(L"7"), bar.edit->GetDisplayText());
    bar.edit->SetReadOnly(FALSE);
    Press(VK_UP);
    EXPECT_EQ(CString(L"8"), bar.edit->GetDisplayText());
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(CString(L"6"), bar.edit->GetDisplayText());
    EXPECT_EQ(bar.Window(), GetFocus());
}

// What the site does when the box asks it about a spin.
enum class OwnerAct { RemoveBox, DestroyBar, Quit };

TEST_F(EditBoxTest, SpinLoopEndsWhenTheOwnerRemovesTheBoxOrTheBarOrQuits)
{
    struct Case {
        const char* name;
        OwnerAct act;
    } cases[] = {{"box removed", OwnerAct::RemoveBox}, {"bar destroyed", OwnerAct::DestroyBar}, {"quit", OwnerAct::Quit}};
    for (const Case& c : cases) {
        EditBar bar;
        bar.edit->SetShowSpinButtons(TRUE);
        bar.toolBar->OnRecalcLayout();
        PumpIdle(30);
        bar.edit->SetEditText(L"7");
        const HWND host = bar.toolBar->m_hWnd;
        const CRect spin = bar.edit->GetSpinButtonsRect();
        int asked = 0;
        // The first spin (at the press) passes; the first repeat acts.
        bar.answer = [&](const NMTKCONTROL* record) -> LRESULT {
            if (record->hdr.code != 0x1008 || ++asked != 2) return 0;
            switch (c.act) {
            case OwnerAct::RemoveBox:
                bar.toolBar->GetControls()->Remove(bar.edit);
                bar.edit = nullptr;
                break;
            case OwnerAct::DestroyBar:
                bar.toolBar->DestroyWindow();
                break;
            case OwnerAct::Quit:
                PostQuitMessage(7);
                break;
            }
            return 0;
        };
        MoveTo(bar.BarPoint(CPoint(spin.CenterPoint().x, spin.top + 3)));
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        // The loop runs inside this dispatch and must end by itself while
        // the button is still down.
        bool quit = false;
        WPARAM quitCode = 0;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 1500 && !quit) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    quitCode = msg.wParam;
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
        EXPECT_GE(asked, 2) << c.name;
        EXPECT_EQ(nullptr, GetCapture()) << c.name;
        if (IsWindow(host)) {
            EXPECT_FALSE(KillTimer(host, CTKControlEdit::SpinTimerId)) << c.name;
        }
        EXPECT_EQ(c.act == OwnerAct::Quit, quit) << c.name;
        if (quit) {
            EXPECT_EQ(7u, quitCode);
        }
        // No spin after the owner acted.
        EXPECT_EQ(2, asked) << c.name;
        SendMouse(MOUSEEVENTF_LEFTUP);
        PumpIdle(30);
        if (bar.edit) {
            EXPECT_EQ(0, bar.edit->GetPressed()) << c.name;
        }
    }
}

TEST_F(EditBoxTest, BuddyButtonNotifiesOnlyOnReleaseInside)
{
    EditBar bar;
    bar.edit->SetBuddyButtonId(3000);
    bar.toolBar->OnRecalcLayout();
    PumpIdle(30);
    const CRect buddy = bar.edit->GetBuddyButtonRect();
    ASSERT_FALSE(buddy.IsRectEmpty());
    const POINT inside = bar.BarPoint(buddy.CenterPoint());
    const POINT outside = bar.BarPoint(CPoint(buddy.CenterPoint().x, buddy.bottom + 30));
    struct Case {
        const char* name;
        bool leave;
        size_t notified;
    } cases[] = {{"released inside", false, 1}, {"released outside", true, 0}};
    for (const Case& c : cases) {
        bar.codes.clear();
        MoveTo(inside);
        int pressedDuring = 0;
        PressAndRelease([&] {
            pressedDuring = bar.edit->GetPressed();
            if (c.leave) SendMouse(MOUSEEVENTF_MOVE, outside.x, outside.y);
        }, 120);
        EXPECT_EQ(6, pressedDuring) << c.name;
        EXPECT_EQ(c.notified, bar.CountCode(0x100A)) << c.name;
        EXPECT_EQ(0, bar.edit->GetPressed()) << c.name;
        EXPECT_EQ(nullptr, GetCapture()) << c.name;
    }
}

// An opaque 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF color)
{
    BYTE* bits = nullptr;
    HBITMAP image = CreateDIBSection32(nullptr, 16, 16, &bits);
    auto* pixels = reinterpret_cast<DWORD*>(bits);
    for (int i = 0; i < 16 * 16; ++i)
        pixels[i] = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info = {TRUE, 0, 0, mask, image};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(image);
    DeleteObject(mask);
    return icon;
}

bool NearColor(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// The buddy button shows its command's icon and the edit icon sits left of
// the text, each centred in its place.
TEST_F(EditBoxTest, BuddyButtonAndEditIconsAreDrawn)
{
    EditBar bar;
    Owned<CTKImageManager> images;
    const COLORREF buddyColor = RGB(220, 30, 140), iconColor = RGB(30, 120, 220);
    ASSERT_TRUE(images->SetIcon(IconHandle(SolidIcon(buddyColor)), 3000, CSize(16, 16)));
    ASSERT_TRUE(images->SetIcon(IconHandle(SolidIcon(iconColor)), 3001, CSize(16, 16)));
    bar.toolBar->SetImageManager(images);
    bar.edit->m_nEditIconId = 3001;
    bar.edit->SetBuddyButtonId(3000);
    const CRect r = bar.edit->GetRect();
    const int textLeft = r.left + bar.edit->m_nLabelWidth + 4;
    ASSERT_TRUE(PumpIdleUntil([&] {
        CRect window;
        GetWindowRect(bar.Window(), &window);
        bar.toolBar->ScreenToClient(&window);
        return window.left == textLeft + 16 + 2;
    }));
    const CPoint buddy = bar.edit->GetBuddyButtonRect().CenterPoint();
    const CPoint icon(textLeft + 8, r.CenterPoint().y);
    HWND host = bar.toolBar->m_hWnd;
    EXPECT_TRUE(PumpIdleUntil([&] {
        return NearColor(buddyColor, ScreenPixel(host, buddy.x, buddy.y)) &&
               NearColor(iconColor, ScreenPixel(host, icon.x, icon.y));
    }));
    auto shot = Screenshot(L"commandbar-edit-icons");
    EXPECT_TRUE(NearColor(buddyColor, ClientPixel(*shot, host, buddy.x, buddy.y)));
    EXPECT_TRUE(NearColor(iconColor, ClientPixel(*shot, host, icon.x, icon.y)));
    // The button's face is around the icon, the icon's column left of the text.
    EXPECT_FALSE(NearColor(buddyColor, ClientPixel(*shot, host, buddy.x - 9, buddy.y)));
    EXPECT_FALSE(NearColor(iconColor, ClientPixel(*shot, host, icon.x - 9, icon.y)));
}

TEST_F(EditBoxTest, HiddenWhenDockedVertically)
{
    EditBar bar;
    struct Case {
        const char* name;
        DWORD layout;
        bool shown;
    } cases[] = {{"docked left", LM_VERTDOCK | LM_COMMIT, false}, {"docked on top", LM_HORZ | LM_HORZDOCK | LM_COMMIT, true}};
    for (const Case& c : cases) {
        bar.toolBar->CalcDockingLayout(32767, c.layout);
        EXPECT_EQ(c.shown, IsWindowVisible(bar.Window()) != FALSE) << c.name;
        EXPECT_EQ(c.shown ? 0u : static_cast<DWORD>(tkhfType), bar.edit->m_dwHideFlags & tkhfType) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Auto-completion

const DWORD kAutoComplete = SHACF_FILESYSTEM | SHACF_AUTOSUGGEST_FORCE_ON;

bool IsKeyboardClient(CTKHookManagerHookAble* client)
{
    CTKKeyboardManager* keys = CTKKeyboardManager::GetThreadInstance(FALSE);
    return keys && keys->m_lstHookClients.Find(client) != nullptr;
}

TEST_F(EditBoxTest, OneWatchForTheFocusedBoxAndNoneOutlivesIt)
{
    EditBar bar;
    bar.frame.commands.insert(2001);
    auto* second = static_cast<CTKControlEdit*>(bar.toolBar->GetControls()->Add(tkctEdit, 2001));
    second->SetWidth(120);
    bar.edit->SetAutoComplete(kAutoComplete);
    second->SetAutoComplete(kAutoComplete);
    bar.toolBar->OnRecalcLayout();
    PumpIdle(30);
    ASSERT_NE(nullptr, bar.edit->GetAutoComplete());
    ASSERT_NE(nullptr, second->GetAutoComplete());
    EXPECT_EQ(nullptr, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());

    // Focus into the first box, then over to the second: one watch, the
    // second's.
    bar.ClickIntoText();
    EXPECT_EQ(bar.edit->GetAutoComplete(), CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    SetFocus(second->GetEditCtrl()->m_hWnd);
    PumpIdle(30);
    EXPECT_EQ(second->GetAutoComplete(), CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    EXPECT_FALSE(IsKeyboardClient(bar.edit->GetAutoComplete()));
    EXPECT_TRUE(IsKeyboardClient(second->GetAutoComplete()));
    // The first box taking the focus back takes the watch over even when
    // the second never lost it (no kill focus in between).
    bar.edit->GetAutoComplete()->EnableWatch(TRUE);
    EXPECT_EQ(bar.edit->GetAutoComplete(), CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    EXPECT_FALSE(IsKeyboardClient(second->GetAutoComplete()));
    bar.edit->GetAutoComplete()->EnableWatch(FALSE);
    second->GetAutoComplete()->EnableWatch(TRUE);

    // Turned off while focused: object, hook and client go.
    CTKHookManagerHookAble* object = second->GetAutoComplete();
    second->SetAutoComplete(0);
    EXPECT_EQ(nullptr, second->GetAutoComplete());
    EXPECT_EQ(nullptr, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    EXPECT_FALSE(IsKeyboardClient(object));

    // The focused window destroyed (its box removed): nothing stays.
    second->SetAutoComplete(kAutoComplete);
    SetFocus(bar.Window());
    PumpIdle(30);
    object = bar.edit->GetAutoComplete();
    ASSERT_EQ(object, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    bar.toolBar->GetControls()->Remove(bar.edit);
    bar.edit = nullptr;
    PumpIdle(30);
    EXPECT_EQ(nullptr, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
    EXPECT_FALSE(IsKeyboardClient(object));
}

// A stand-in for the shell's suggestion drop-down: a top-level window of
// its class with a first child and the list after it, which records its
// key presses.
class SuggestDropDown {
public:
    SuggestDropDown()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &DefProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Auto-Suggest Dropdown";
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        RegisterClassW(&wc);
        wc.lpfnWndProc = &ListProc;
        wc.lpszClassName = L"TKTestSuggestList";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"Auto-Suggest Dropdown", L"",
                               WS_POPUP | WS_BORDER, 100, 300, 200, 120, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
        list = CreateWindowExW(0, L"TKTestSuggestList", L"", WS_CHILD | WS_VISIBLE, 0, 10, 200, 110, hwnd, nullptr,
                               nullptr, nullptr);
        Keys().clear();
    }
    ~SuggestDropDown() { DestroyWindow(hwnd); }
    void Show(bool show)
    {
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    static std::vector<WPARAM>& Keys()
    {
        static std::vector<WPARAM> keys;
        return keys;
    }
    HWND hwnd = nullptr;
    HWND list = nullptr;

private:
    static LRESULT CALLBACK DefProc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return DefWindowProcW(h, m, w, l);
    }
    static LRESULT CALLBACK ListProc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_KEYDOWN) Keys().push_back(w);
        if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return DefWindowProcW(h, m, w, l);
    }
};

TEST_F(EditBoxTest, SuggestionDropDownIsTrustedAndGetsThePageKeys)
{
    EditBar bar;
    bar.edit->SetAutoComplete(kAutoComplete);
    ASSERT_NE(nullptr, bar.edit->GetAutoComplete());
    bar.ClickIntoText();
    CTKControlComboBoxAutoCompleteWnd* watch = bar.edit->GetAutoComplete();
    ASSERT_EQ(watch, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());

    SuggestDropDown dropDown;
    dropDown.Show(true);
    EXPECT_EQ(dropDown.hwnd, watch->GetDropDown());
    EXPECT_TRUE(CTKMouseManager::GetThreadInstance()->IsTrusted(dropDown.hwnd));
    MSG posted;
    EXPECT_TRUE(PeekMessageW(&posted, bar.Window(), TKWM_AUTOCOMPLETEDROPDOWN, TKWM_AUTOCOMPLETEDROPDOWN, PM_NOREMOVE));

    // Page Down goes to the list; the box keeps the focus and its text.
    bar.Type(L"ab");
    Press(VK_NEXT);
    EXPECT_EQ(std::vector<WPARAM>{VK_NEXT}, SuggestDropDown::Keys());
    EXPECT_EQ(std::wstring(L"ab"), WindowText(bar.Window()));
    // A click into it keeps the bar tracking and the box focused.
    RECT r;
    GetWindowRect(dropDown.list, &r);
    Click(CPoint(r.left + 20, r.top + 20));
    PumpIdle(60);
    EXPECT_NE(0, bar.toolBar->GetTrackingMode());
    EXPECT_TRUE(bar.edit->IsFocused());

    // Hidden: forgotten and no longer trusted.
    dropDown.Show(false);
    EXPECT_EQ(nullptr, watch->GetDropDown());
    EXPECT_FALSE(CTKMouseManager::GetThreadInstance()->IsTrusted(dropDown.hwnd));
}

TEST_F(EditBoxTest, MissingShellAutoCompletionLeavesAWorkingBox)
{
    NoRichEdit noLibraries;  // shlwapi does not load either
    EditBar bar;
    bar.edit->SetAutoComplete(kAutoComplete);
    EXPECT_EQ(nullptr, bar.edit->GetAutoComplete());
    EXPECT_EQ(kAutoComplete, bar.edit->m_dwAutoCompleteFlags);
    bar.ClickIntoText();
    bar.Type(L"ok");
    EXPECT_EQ(CString(L"ok"), bar.edit->GetEditText());
    EXPECT_EQ(nullptr, CTKControlComboBoxAutoCompleteWnd::GetWatchOwner());
}

}  // namespace
