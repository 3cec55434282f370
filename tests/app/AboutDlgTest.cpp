// The about box from a test window's command: its caption, the product line
// with the window title, the link (opened through its seam), Enter and
// Escape; a language document's dialog 100 replaces the template.
#include <gtest/gtest.h>

#include "app/AboutDlg.h"
#include "app/UiLanguage.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/WaitUntil.h"
#include "toolkit/resources/ResourceManagerXML.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;

const UINT kAboutCommand = 49153;

class AboutHost : public CWnd {
public:
    INT_PTR result = -42;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != kAboutCommand) return CWnd::OnCommand(wParam, lParam);
        CAboutDlg dialog;
        result = dialog.DoModal();
        return TRUE;
    }
};

std::vector<std::wstring> g_opened;
std::atomic<int> g_openCount{0};
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(std::wstring(verb ? verb : L"") + L" " + (file ? file : L""));
    ++g_openCount;
    return reinterpret_cast<HINSTANCE>(42);
}

HWND FindDialog(DWORD ms)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindOwnDialog()) != nullptr; }, static_cast<int>(ms));
    return found;
}

// Brings the box to the front for keys typed from another thread.
void Activate(HWND box)
{
    SetForegroundWindow(box);
    WaitUntil([&] { return GetForegroundWindow() == box; }, 2000);
}

// Read from the watcher thread: without a message.
std::wstring Text(HWND h) { return WindowTextOf(h); }

struct Seen {
    std::wstring caption, product, link;
    bool maker = false;  // the copyright line names the maker as the version resource does
};

// Opens the box with the command, lets `act` work on it from another thread
// and returns what it showed and DoModal's result.
INT_PTR RunAbout(AboutHost& host, Seen& seen, std::function<void(HWND)> act)
{
    std::thread watcher([&] {
        HWND box = FindDialog(5000);
        if (!box) return;
        // Filled in once the dialog has initialised.
        WaitUntil([&] { return !Text(GetDlgItem(box, IDC_ABOUT_PRODUCT)).empty(); }, 5000);
        seen.caption = Text(box);
        seen.product = Text(GetDlgItem(box, IDC_ABOUT_PRODUCT));
        seen.link = Text(GetDlgItem(box, IDC_ABOUT_LINK));
        seen.maker = FindWindowExW(box, nullptr, L"Static", L"(C) 2026 Orvela") != nullptr;
        act(box);
    });
    host.result = -42;
    host.PostMessage(WM_COMMAND, kAboutCommand);
    PumpUntil([&] { return host.result != -42; }, 8000);
    JoinPumping(watcher);
    return host.result;
}

TEST(AboutDlgTest, ShowsTheProductAndTheLinkAndEndsWithEnterOrEscape)
{
    TestApp();
    SelectUiLanguage(9);
    AboutHost host;
    host.CreateEx(0, nullptr, L"About host", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr);
    host.SetForegroundWindow();
    Pump(100);
    CTKHyperLink::SetShellExecute(&RecordOpen);
    g_opened.clear();
    g_openCount = 0;
    Seen seen;
    INT_PTR result = RunAbout(host, seen, [](HWND box) {
        HWND link = GetDlgItem(box, IDC_ABOUT_LINK);
        RECT r;
        GetWindowRect(link, &r);
        MovePointerFor(link, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        ClickHere();
        WaitUntil([] { return g_openCount > 0; }, 5000);
        Activate(box);
        Key(VK_RETURN, false);
        Key(VK_RETURN, true);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"About", seen.caption);
    EXPECT_EQ(L"Orvela Photo Recovery 1.0", seen.product);
    EXPECT_TRUE(seen.maker);
    // The link shows the site it opens.
    EXPECT_EQ(L"www.orvelarecovery.com", seen.link);
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(0u, g_opened[0].find(L"open https://" + seen.link + L"/")) << g_opened[0];

    result = RunAbout(host, seen, [](HWND box) {
        Activate(box);
        Key(VK_ESCAPE, false);
        Key(VK_ESCAPE, true);
    });
    EXPECT_EQ(IDCANCEL, result);
    CTKHyperLink::SetShellExecute(nullptr);
    host.DestroyWindow();
}

TEST(AboutDlgTest, ALanguageDocumentReplacesTheTemplate)
{
    TestApp();
    const char document[] =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<resource CompactMode=\"1\" Language=\"Test\" LANGID=\"1031\">\n"
        "  <dialog id=\"100\" caption=\"Info\" position=\"0, 0, 222, 93\" style=\"-2134638528\" "
        "fontface=\"Tahoma\" fontsize=\"9\">\n"
        "    <control id=\"1004\" class=\"STATIC\" caption=\"x\" position=\"42, 13, 172, 8\"/>\n"
        "    <control id=\"1007\" class=\"STATIC\" caption=\"www\" position=\"42, 45, 85, 8\"/>\n"
        "    <control id=\"1\" class=\"BUTTON\" caption=\"Gut\" position=\"86, 72, 50, 14\" style=\"1342242817\"/>\n"
        "  </dialog>\n"
        "</resource>\n";
    auto* node = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"resource");
    ASSERT_TRUE(node->LoadFromString(document, strlen(document)));
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(node)));
    AboutHost host;
    host.CreateEx(0, nullptr, L"About host", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr);
    host.SetForegroundWindow();
    Pump(100);
    Seen seen;
    std::wstring ok;
    INT_PTR result = RunAbout(host, seen, [&](HWND box) {
        ok = Text(GetDlgItem(box, IDOK));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"Info", seen.caption);
    EXPECT_EQ(L"Gut", ok);
    EXPECT_EQ(L"Orvela Photo Recovery 1.0", seen.product);
    host.DestroyWindow();
    SelectUiLanguage(9);
}

}  // namespace
