// The hyperlink under the real pointer and keyboard: the hover colour only
// over a centred link's text, not its margins; Space opens it through the
// shell seam and marks it visited; the shell's failures come up as message
// boxes with their texts, read off the box and closed with Enter.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/controls/HyperLink.h"

#include <string>
#include <vector>

namespace {

using namespace controlstest;

struct ShellCall {
    std::wstring verb, file;
};
std::vector<ShellCall> g_shellCalls;
INT_PTR g_shellResult = 42;

HINSTANCE WINAPI FakeShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_shellCalls.push_back({verb ? verb : L"", file ? file : L""});
    return reinterpret_cast<HINSTANCE>(g_shellResult);
}

class LinkHost : public CWnd {
public:
    CTKHyperLink link;
    bool Create()
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, L"Link", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(200, 200, 540, 300),
                      nullptr, 0))
            return false;
        SetForegroundWindow();
        if (!link.Create(L"Visit the site", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, 10, 330, 40), this, 5))
            return false;
        Pump(150);
        return true;
    }
};

// Counts link-coloured and hover-coloured pixels of the link.
struct Inks {
    int link = 0, hover = 0;
};
Inks CountInks(CTKHyperLink& link, const wchar_t* shotName)
{
    link.RedrawWindow();
    Pump(60);
    auto shot = Screenshot(shotName);
    CRect r;
    link.GetClientRect(&r);
    Inks inks;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            COLORREF c = ClientPixel(*shot, link.m_hWnd, x, y);
            int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
            if (blue > 160 && red < 90 && green < 90) ++inks.link;
            if (red > 160 && blue < 90 && green < 90) ++inks.hover;
        }
    return inks;
}

TEST(HyperLinkTest, HoverOnlyOverTheTextOfACentredLink)
{
    CTKHyperLink::SetShellExecute(&FakeShellExecute);
    LinkHost host;
    ASSERT_TRUE(host.Create());
    // In the left margin: the link colour, not hot.
    MoveTo(ScreenPoint(host.link.m_hWnd, 8, 15), 200);
    EXPECT_FALSE(host.link.IsHot());
    Inks margin = CountInks(host.link, L"link-margin");
    EXPECT_GT(margin.link, 0);
    EXPECT_EQ(0, margin.hover);
    // Over the text: the hover colour.
    MoveTo(ScreenPoint(host.link.m_hWnd, 160, 15));
    EXPECT_TRUE(PumpUntil([&] { return host.link.IsHot() != FALSE; }, 1000));
    Inks text = CountInks(host.link, L"link-hover");
    EXPECT_GT(text.hover, 0);
    EXPECT_EQ(0, text.link);
    // Back to the right margin.
    MoveTo(ScreenPoint(host.link.m_hWnd, 315, 15));
    EXPECT_TRUE(PumpUntil([&] { return !host.link.IsHot(); }, 1000));
    host.DestroyWindow();
    CTKHyperLink::SetShellExecute(nullptr);
}

TEST(HyperLinkTest, SpaceOpensThroughTheShellAndMarksItVisited)
{
    CTKHyperLink::SetShellExecute(&FakeShellExecute);
    g_shellCalls.clear();
    g_shellResult = 42;
    LinkHost host;
    ASSERT_TRUE(host.Create());
    EXPECT_STREQ(L"Visit the site", host.link.GetURL());  // its own text
    EXPECT_FALSE(host.link.GetVisited());
    host.link.SetFocus();
    Press(VK_SPACE);
    ASSERT_EQ(1u, g_shellCalls.size());
    EXPECT_EQ(L"open", g_shellCalls[0].verb);
    EXPECT_EQ(L"Visit the site", g_shellCalls[0].file);
    EXPECT_TRUE(host.link.GetVisited());
    host.DestroyWindow();
    CTKHyperLink::SetShellExecute(nullptr);
}

// The text of the message box that comes up, closed with Enter.
std::wstring g_boxText;
BOOL CALLBACK FindBoxText(HWND child, LPARAM)
{
    wchar_t cls[32] = {}, text[512] = {};
    GetClassNameW(child, cls, 32);
    GetWindowTextW(child, text, 512);
    if (_wcsicmp(cls, L"Static") == 0 && wcslen(text) > g_boxText.size()) g_boxText = text;
    return TRUE;
}
BOOL CALLBACK FindBox(HWND hWnd, LPARAM)
{
    wchar_t cls[32] = {};
    GetClassNameW(hWnd, cls, 32);
    if (wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(hWnd)) return TRUE;
    EnumChildWindows(hWnd, FindBoxText, 0);
    SetForegroundWindow(hWnd);
    Key(VK_RETURN, false);
    Key(VK_RETURN, true);
    return FALSE;
}
void CALLBACK CloseBox(HWND, UINT, UINT_PTR id, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
    if (!g_boxText.empty()) KillTimer(nullptr, id);
}

TEST(HyperLinkTest, ShellFailuresAreReportedInWords)
{
    CTKHyperLink::SetShellExecute(&FakeShellExecute);
    LinkHost host;
    ASSERT_TRUE(host.Create());
    struct Case {
        INT_PTR result;
        const wchar_t* text;  // null: no message
    } cases[] = {{0, L"The operating system is out of memory or resources."},
                 {2, L"The specified file was not found."},
                 {4, L"An unknown error number 4 occured."},
                 {42, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        g_shellResult = c.result;
        g_boxText.clear();
        UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseBox);
        BOOL opened = host.link.GotoURL();
        KillTimer(nullptr, timer);
        EXPECT_EQ(c.text == nullptr, opened != FALSE);
        EXPECT_EQ(std::wstring(c.text ? c.text : L""), g_boxText);
    }
    host.DestroyWindow();
    CTKHyperLink::SetShellExecute(nullptr);
}

}  // namespace
