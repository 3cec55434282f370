// The report's colour label and link in a test dialog: a label with
// SS_CENTERIMAGE shows one centred line, one without wraps its text from the
// margins, an icon is centred; the link turns red and underlined under the
// pointer and back within 100 ms, a click tells the parent and opens
// nothing, and with opening on and a shell that fails, the browser command
// of ".htm" files runs with the URL in place of its "%1".
#include <gtest/gtest.h>

#include "report/ColorLabel.h"
#include "report/LinkLabel.h"
#include "report/ReportMessages.h"
#include "tests/report/ReportTestSupport.h"

#include <string>
#include <vector>

using namespace controlstest;
using namespace reporttest;

namespace {

// Dialog from template 900 whose controls the fixture subclasses; it records each registered
// link-click message it receives, so a test can count the clicks and check which control sent
// them.
class LabelsDialog : public CDialog {
public:
    LabelsDialog() : CDialog(900) {}
    CColorLabel centred, wrapped, icon;
    CLinkLabel link;
    std::vector<WPARAM> linkClicks;

protected:
    // Handler for the registered click message. It stores the sender's id from wParam and expects
    // lParam to be 0. Returning 0 ends the handling.
    LRESULT OnLinkClicked(WPARAM id, LPARAM lParam)
    {
        linkClicks.push_back(id);
        EXPECT_EQ(0, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LabelsDialog, CDialog)
    ON_REGISTERED_MESSAGE(WM_LINKLABEL_CLICKED_MSG, &LabelsDialog::OnLinkClicked)
END_MESSAGE_MAP()

// The box around the pixels of a window that match.
template <class Match>
CRect InkBox(HWND h, Match match, int* count = nullptr)
{
    CRect client;
    GetClientRect(h, &client);
    // The box starts inverted, with left at the right edge and right at -1, so the first match
    // sets all four sides. With no match the box stays inverted and the count is 0. A single match
    // at (3,4) gives the box (3,4,4,5).
    CRect box(client.right, client.bottom, -1, -1);
    int n = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (match(WindowPixel(h, x, y))) {
                ++n;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are one past the last matching pixel, as CRect expects, so
                // Width and Height count pixels.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (count) *count = n;
    return box;
}

// The longest run of matching pixels in one row.
template <class Match>
int LongestRun(HWND h, Match match)
{
    CRect client;
    GetClientRect(h, &client);
    int best = 0;
    for (int y = 0; y < client.bottom; ++y) {
        int run = 0;
        for (int x = 0; x < client.right; ++x) {
            // A run resets at each non-matching pixel and at each new row, so only horizontal runs
            // count. An underline makes a run much longer than any glyph does.
            run = match(WindowPixel(h, x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh dialog. An ASSERT failing in SetUp stops the test before its body
        // runs.
        ASSERT_TRUE(dlg.Create(900));
        // Moves the dialog to a fixed screen spot without resizing it, so pixel reads and pointer
        // positions land on known places.
        dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(dlg.centred.SubclassDlgItem(902, &dlg));
        ASSERT_TRUE(dlg.wrapped.SubclassDlgItem(903, &dlg));
        ASSERT_TRUE(dlg.icon.SubclassDlgItem(904, &dlg));
        ASSERT_TRUE(dlg.link.SubclassDlgItem(905, &dlg));
        // Black text on white lets IsBlack, and the not-white check in the icon case, tell ink
        // from background.
        for (CColorLabel* label : {&dlg.centred, &dlg.wrapped, &dlg.icon}) {
            label->m_textColor = RGB(0, 0, 0);
            label->SetBackgroundBrush(RGB(255, 255, 255));
        }
        dlg.ShowWindow(SW_SHOW);
        // Parks the pointer far from the dialog before the first paint, so the link starts in its
        // normal state. Pump then lets painting finish.
        MoveTo(1000, 700);
        Pump(150);
    }
    void TearDown() override { dlg.DestroyWindow(); }

    LabelsDialog dlg;
};

// The threshold is loose: the grey edges of smoothed text still count as ink when every channel is
// under 80.
bool IsBlack(COLORREF c)
{
    return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

TEST_F(LabelsTest, ColourLabelsCentreOneLineOrWrapFromTheMargins)
{
    CRect client;
    dlg.centred.GetClientRect(&client);
    int ink = 0;
    CRect line = InkBox(dlg.centred, IsBlack, &ink);
    ASSERT_GT(ink, 10);
    // The ink's centre must lie within 3 pixels of the client centre on both axes. A height under
    // 16 pixels means a single line.
    EXPECT_NEAR(client.Width() / 2, line.CenterPoint().x, 3);
    EXPECT_NEAR(client.Height() / 2, line.CenterPoint().y, 3);
    EXPECT_LT(line.Height(), 16) << "one line";

    // The margins are set after SetUp has painted, so Invalidate and Pump are needed before the
    // pixels show them. The text must start at the margin, with up to 3 pixels of slack on the
    // left and 5 on top.
    dlg.wrapped.m_leftMargin = 7;
    dlg.wrapped.m_topMargin = 5;
    dlg.wrapped.Invalidate();
    Pump(100);
    CRect text = InkBox(dlg.wrapped, IsBlack, &ink);
    ASSERT_GT(ink, 10);
    EXPECT_GE(text.left, 7);
    EXPECT_LE(text.left, 10);
    EXPECT_GE(text.top, 5);
    EXPECT_LE(text.top, 10);
    EXPECT_GT(text.Height(), 30) << "wrapped over several lines";

    // Loads icon resource 128 of the test program. The drawing is every pixel that is not white,
    // and its centre must be within 2 pixels of the client centre.
    dlg.icon.m_icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    ASSERT_NE(nullptr, dlg.icon.m_icon);
    dlg.icon.Invalidate();
    Pump(100);
    dlg.icon.GetClientRect(&client);
    CRect picture = InkBox(dlg.icon, [](COLORREF c) { return c != RGB(255, 255, 255); }, &ink);
    ASSERT_GT(ink, 50);
    EXPECT_NEAR(client.Width() / 2, picture.CenterPoint().x, 2);
    EXPECT_NEAR(client.Height() / 2, picture.CenterPoint().y, 2);
    Screenshot(L"report-labels");
}

TEST_F(LabelsTest, TheLinkTurnsRedAndUnderlinedUnderThePointer)
{
    // The colours are matched exactly, not by threshold, so smoothed edge pixels count as neither
    // colour.
    auto isRed = [](COLORREF c) { return c == RGB(255, 0, 0); };
    auto isLink = [](COLORREF c) { return c == RGB(0, 0, 238); };
    CRect client;
    dlg.link.GetClientRect(&client);
    int linkInk = 0;
    InkBox(dlg.link, isLink, &linkInk);
    EXPECT_GT(linkInk, 20);
    // No row may hold a run longer than 60% of the width before hovering. Under the pointer, a run
    // longer than 80% is the underline. For a client 100 pixels wide that is under 60 before and
    // over 80 after.
    EXPECT_LT(LongestRun(dlg.link, isLink), client.Width() * 6 / 10) << "no underline yet";

    POINT centre = ScreenPoint(dlg.link, client.Width() / 2, client.Height() / 2);
    MoveTo(centre);
    // A second move of one pixel inside the link, with a 100 ms wait, bounds how long the change
    // to red may take.
    MoveTo(centre.x + 1, centre.y, 100);
    int red = 0;
    InkBox(dlg.link, isRed, &red);
    EXPECT_GT(red, 20);
    EXPECT_GT(LongestRun(dlg.link, isRed), client.Width() * 8 / 10) << "underlined";
    Screenshot(L"report-link-hover");

    // Moving away and waiting 250 ms must restore the normal look: no red pixel and no long run.
    MoveTo(1000, 700, 250);
    InkBox(dlg.link, isRed, &red);
    EXPECT_EQ(0, red);
    EXPECT_LT(LongestRun(dlg.link, isLink), client.Width() * 6 / 10);
}

// Filled by the replacement calls below. Each test clears them before use. g_shell holds the verb
// and the file joined by a space.
std::vector<std::wstring> g_shell;
std::vector<std::string> g_commands;
// Replacement shell call. It records the request and returns 2, which is 32 or less, the range
// ShellExecute uses for failure.
HINSTANCE WINAPI FailingShell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_shell.push_back(std::wstring(verb) + L" " + file);
    return reinterpret_cast<HINSTANCE>(2);
}
// Replacement for WinExec. It records the command, expects SW_SHOW and returns 33; WinExec returns
// a value above 31 on success.
UINT WINAPI RecordWinExec(LPCSTR command, UINT show)
{
    g_commands.push_back(command);
    EXPECT_EQ(static_cast<UINT>(SW_SHOW), show);
    return 33;
}

TEST_F(LabelsTest, AClickTellsTheParentAndOpensNothing)
{
    // The replacements hold for the whole process. They are put back before any ASSERT can end the
    // test, so later tests get the original calls.
    CLinkLabel::Shell saved = CLinkLabel::Calls();
    CLinkLabel::Calls().execute = FailingShell;
    CLinkLabel::Calls().winExec = RecordWinExec;
    g_shell.clear();
    g_commands.clear();
    // With opening off and notifying on, the click must reach the parent and call neither the
    // shell nor WinExec.
    dlg.link.m_openUrl = 0;
    dlg.link.m_notifyParent = 1;
    CRect client;
    dlg.link.GetClientRect(&client);
    Click(ScreenPoint(dlg.link, client.Width() / 2, client.Height() / 2));
    MoveTo(1000, 700, 250);
    CLinkLabel::Calls() = saved;
    ASSERT_EQ(1u, dlg.linkClicks.size());
    EXPECT_EQ(905u, dlg.linkClicks[0]);
    EXPECT_TRUE(g_shell.empty());
    EXPECT_TRUE(g_commands.empty());
    int visited = 0;
    // A clicked link is drawn in a third colour. It is checked with the pointer away, so the hover
    // red does not cover it.
    InkBox(dlg.link, [](COLORREF c) { return c == RGB(85, 26, 139); }, &visited);
    EXPECT_GT(visited, 20) << "drawn in the visited colour";
}

// Keys of HKEY_CLASSES_ROOT made for a test and removed after it; an
// earlier ".htm" comes back.
class HtmBrowser {
public:
    HtmBrowser()
    {
        HKEY key = nullptr;
        // Remembers the default value of an existing .htm key so that the destructor can put it
        // back.
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".htm", 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            wchar_t value[512] = {};
            // One character less than the buffer is offered and the buffer starts zeroed, so
            // m_oldHtm ends even if the stored value has no terminator.
            DWORD size = sizeof value - sizeof(wchar_t);
            m_hadHtm = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
            m_oldHtm = value;
            RegCloseKey(key);
        }
    }
    ~HtmBrowser()
    {
        // Removes the test's file type first, then restores the saved .htm value or removes the
        // .htm key.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, kType);
        if (m_hadHtm) Set(L".htm", m_oldHtm.c_str());
        else RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
    }
    // The command; `bytes` (when given) is the stored size, so that a value
    // can lack its terminator.
    void Command(const std::wstring& command, DWORD bytes = 0)
    {
        // Points .htm at the test's own type, then gives that type an open command.
        Set(L".htm", kType);
        Set((std::wstring(kType) + L"\\shell\\open\\command").c_str(), command.c_str(),
            bytes ? bytes : static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    static void Set(const wchar_t* keyName, const wchar_t* value, DWORD bytes = 0)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                                 nullptr));
        // With no size given, the stored size includes the terminator: L"abc" is 4 wide
        // characters, which is 8 bytes.
        if (!bytes) bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
        RegCloseKey(key);
    }

    static constexpr const wchar_t* kType = L"OrvelaTestPage";

private:
    bool m_hadHtm = false;
    std::wstring m_oldHtm;
};

TEST(LinkTargetTest, AFailingShellHandsTheUrlToTheHtmBrowser)
{
    CLinkLabel::Shell saved = CLinkLabel::Calls();
    CLinkLabel::Calls().execute = FailingShell;
    CLinkLabel::Calls().winExec = RecordWinExec;
    const wchar_t* url = L"https://www.example.invalid/help";
    struct Case {
        const wchar_t* command;
        const char* expected;  // null: the shell's result stands
    };
    std::wstring tooLong(200, L'x');
    std::wstring unterminated(129, L'y');
    {
        HtmBrowser browser;
        // With no .htm key there is no command to fall back on. The shell's result comes back
        // unchanged, and WinExec is not called.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".htm");
        g_commands.clear();
        g_shell.clear();
        EXPECT_EQ(2, CLinkLabel::OpenLinkTarget(url, FALSE)) << "no .htm browser";
        EXPECT_TRUE(g_commands.empty());
        ASSERT_EQ(1u, g_shell.size());
        // FALSE asks the shell for "open". The loop below passes TRUE, and its last shell call,
        // "new", is checked after the loop.
        EXPECT_EQ(std::wstring(L"open ") + url, g_shell[0]);
        EXPECT_EQ(36, CLinkLabel::OpenLinkTarget(L"", FALSE));
    }
    // The command is cut where %1 starts, together with a quote right before it. A space and the
    // URL are then appended. Without %1 the whole command is kept. So "browser.exe %1" becomes
    // "browser.exe " plus " " plus the URL, which leaves two spaces.
    const Case cases[] = {
        {L"\"C:\\Browser\\browser.exe\" -url \"%1\" -extra", "\"C:\\Browser\\browser.exe\" -url  https://www.example.invalid/help"},
        {L"browser.exe %1", "browser.exe  https://www.example.invalid/help"},
        {L"browser.exe", "browser.exe https://www.example.invalid/help"},
        {tooLong.c_str(), nullptr},  // longer than the 260-byte buffer: missing
    };
    for (const Case& c : cases) {
        // A fresh HtmBrowser for each case removes the previous command and restores the registry
        // afterwards.
        HtmBrowser browser;
        browser.Command(c.command);
        g_commands.clear();
        INT_PTR result = CLinkLabel::OpenLinkTarget(url, TRUE);
        if (!c.expected) {
            EXPECT_EQ(2, result);
            EXPECT_TRUE(g_commands.empty());
            continue;
        }
        EXPECT_EQ(33, result);
        ASSERT_EQ(1u, g_commands.size());
        EXPECT_EQ(c.expected, g_commands[0]);
    }
    EXPECT_EQ(L"new https://www.example.invalid/help", g_shell.back()) << "a new window was asked for";
    {
        // A value stored without its terminator (what follows it in memory
        // is not a zero, else the registry would store one) ends where it
        // was stored.
        HtmBrowser browser;
        // The stored size covers only the 129 'y', so the 'z' after them in memory is not stored
        // and no terminator is either. The command must hold exactly those 129 characters.
        browser.Command(unterminated + L"z", static_cast<DWORD>(unterminated.size() * sizeof(wchar_t)));
        g_commands.clear();
        EXPECT_EQ(33, CLinkLabel::OpenLinkTarget(url, FALSE));
        ASSERT_EQ(1u, g_commands.size());
        EXPECT_EQ(std::string(129, 'y') + " https://www.example.invalid/help", g_commands[0]);
    }
    CLinkLabel::Calls() = saved;
}

}  // namespace
