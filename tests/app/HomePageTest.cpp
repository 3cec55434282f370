// The framework's frame opens the home page: banner, logo, version, the
// grid of mode buttons, the links and the language caption where they
// belong; the pointer over a mode button shows its description on the green
// frame and takes the picture away; the news line shows the feed's text and
// link (served from this process), and nothing for the feeds that carry no
// news, and a page that goes while its request waits ends the news thread
// first; each mode button opens its page and Home (Back on the phone face)
// returns; the caption's language menu rebuilds the page in German; command
// 49153 shows the About box; each link shows its whole text. Screenshots in
// test-output.
#include <gtest/gtest.h>

#include "app/UiLanguage.h"
#include "app/VantrelApp.h"
#include "app/pages/AndroidPages.h"
#include "app/pages/HomePage.h"
#include "engine/model/ResString.h"
#include "tests/app/LiveAllocations.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/TinyServer.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace pagetest;

std::wstring TextOf(HWND h)
{
    wchar_t text[4096] = {};
    ::GetWindowTextW(h, text, 4096);
    return text;
}

CDRPageHome2* HomePage(TestFrame<CDRMainFrame>& frame)
{
    return dynamic_cast<CDRPageHome2*>(frame.controller()->GetTopPage());
}

bool Close(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool Greenish(COLORREF c)
{
    return GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
}

std::string Ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// Sets the test application's news address for one test.
struct NewsAddress {
    explicit NewsAddress(const CString& url) { SetTestNewsFeedUrl(url); }
    ~NewsAddress() { SetTestNewsFeedUrl(nullptr); }
};

// The language stored before a test comes back after it.
class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        HKEY key = TestApp().GetAppRegistryKey();
        DWORD size = sizeof m_stored;
        m_hadChoice = key && RegQueryValueExW(key, L"nSelectLang", nullptr, nullptr,
                                               reinterpret_cast<BYTE*>(&m_stored), &size) == ERROR_SUCCESS;
        if (key) RegCloseKey(key);
        SelectUiLanguage(9);
        MoveTo(1000, 760);
    }
    void TearDown() override
    {
        if (m_hadChoice) {
            TestApp().WriteProfileInt(L"", L"nSelectLang", static_cast<int>(m_stored));
        } else if (HKEY key = TestApp().GetAppRegistryKey()) {
            RegDeleteValueW(key, L"nSelectLang");
            RegCloseKey(key);
        }
        SelectUiLanguage(9);
    }
    bool m_hadChoice = false;
    DWORD m_stored = 0;
};

TEST_F(HomePageTest, TheFrameOpensTheHomePageWithTheNews)
{
    // UTF-8 text: an accented letter and two ideographs.
    TinyServer server(Ok("<?xml version=\"1.0\" encoding=\"UTF-8\"?><feed><News>Neu: caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</News>"
                         "<Url>http://news.example/today</Url></feed>"));
    NewsAddress address(server.Url());
    TestFrame<CDRMainFrame> frame;
    ASSERT_EQ(1u, frame.controller()->GetPages().size());
    CDRPageHome2* home = HomePage(frame);
    ASSERT_TRUE(home);
    EXPECT_EQ(frame.Client(), RectInParent(home->m_hWnd));
    const int cx = frame.Client().Width(), cy = frame.Client().Height();

    // The grid: the tall Complete Recovery on the left, modes 0 and 2 in the
    // middle, 3 and 4 on the right.
    const int x0 = (cx - 710) / 2;
    const struct {
        int mode;
        CRect rect;
    } grid[] = {{1, CRect(x0, 153, x0 + 230, 453)},
                {0, CRect(x0 + 240, 153, x0 + 470, 298)},
                {2, CRect(x0 + 240, 308, x0 + 470, 453)},
                {3, CRect(x0 + 480, 153, x0 + 710, 298)},
                {4, CRect(x0 + 480, 308, x0 + 710, 453)}};
    for (const auto& g : grid) {
        HWND button = home->GetModeButton(g.mode).m_hWnd;
        ASSERT_TRUE(button);
        EXPECT_EQ(g.rect, RectInParent(button)) << g.mode;
        EXPECT_EQ(137 + g.mode, ::GetDlgCtrlID(button));
    }
    CString title;
    frame.controller()->GetModeTitle(title, 3);
    EXPECT_EQ(std::wstring(title) + L"\n" + LoadResString(273), TextOf(home->GetModeButton(3).m_hWnd));

    // The links in one centred row 50 pixels above the bottom, 18 apart.
    CRect first = RectInParent(home->GetLink(0).m_hWnd), last = RectInParent(home->GetLink(3).m_hWnd);
    EXPECT_EQ(cy - 50, first.top);
    EXPECT_EQ(cy - 50, last.top);
    EXPECT_LE(std::abs(first.left - (cx - last.right)), 1);
    EXPECT_EQ(RectInParent(home->GetLink(1).m_hWnd).left, first.right + 18);
    EXPECT_EQ(L"Website", TextOf(home->GetLink(0).m_hWnd));
    EXPECT_EQ(L"Support", TextOf(home->GetLink(1).m_hWnd));

    // The language caption at the banner's right.
    CRect caption = RectInParent(home->GetLanguageCaption().m_hWnd);
    EXPECT_EQ(CPoint(cx - caption.Width() - 34, 68), caption.TopLeft());
    EXPECT_EQ(std::wstring(L"\u00A0EN \u25BC"), home->GetLanguageCaption().GetPlainText().GetString());

    // The news arrives: the line along the bottom shows its text and link.
    CBottomPromptWnd& news = home->GetNewsLine();
    ASSERT_TRUE(PumpUntil([&] { return news.IsWindowVisible() != FALSE; }, 10000));
    EXPECT_EQ(L"Neu: caf\u00E9 \u65E5\u672C", TextOf(news.m_hWnd));
    EXPECT_STREQ(L"http://news.example/today", news.GetLink().GetURL());
    EXPECT_EQ(CRect(0, cy - 26, cx, cy), RectInParent(news.m_hWnd));

    Pump(300);
    auto shot = Screenshot(L"home-page");
    // The banner's gradient from its top to its last row, the line under it
    // and the page's grey.
    EXPECT_TRUE(Close(RGB(54, 54, 54), ClientPixel(*shot, home->m_hWnd, cx - 5, 0), 1));
    EXPECT_TRUE(Close(RGB(31, 31, 31), ClientPixel(*shot, home->m_hWnd, cx - 5, 105), 2));
    EXPECT_TRUE(Close(RGB(223, 223, 223), ClientPixel(*shot, home->m_hWnd, cx - 5, 106), 1));
    EXPECT_TRUE(Close(RGB(243, 243, 243), ClientPixel(*shot, home->m_hWnd, 5, 130), 1));
    // The logo's white name on the banner, the version right of the logo.
    int light = 0;
    for (int x = 36 + 62; x < 36 + 150; ++x)
        light += GetRValue(ClientPixel(*shot, home->m_hWnd, x, 30 + 26)) > 200;
    EXPECT_GT(light, 5) << "no logo name";
    int version = 0;
    for (int x = 286; x < 330; ++x)
        for (int y = 56; y < 76; ++y) version += GetRValue(ClientPixel(*shot, home->m_hWnd, x, y)) > 200;
    EXPECT_GT(version, 10) << "no version";

    // The pointer over mode 0: the green frame, no picture (the file of the
    // picture is white), the description; away: the picture again.
    HWND deleted = home->GetModeButton(0).m_hWnd;
    const int fileX = (230 - 96) / 2 + 62, fileY = (145 - 20 - 96) / 2 + 20;
    EXPECT_TRUE(Close(RGB(255, 255, 255), ScreenPixel(deleted, fileX, fileY), 8));
    EXPECT_FALSE(Greenish(ScreenPixel(deleted, 5, 40)));
    Glide(CentreOf(deleted));
    ASSERT_TRUE(PumpUntil([&] { return home->GetModeButton(0).IsHighlighted() != FALSE; }, 2000));
    Pump(200);
    Screenshot(L"home-page-hover");
    EXPECT_TRUE(Greenish(ScreenPixel(deleted, 5, 40)));
    EXPECT_TRUE(Greenish(ScreenPixel(deleted, fileX, fileY)));
    Glide(ScreenPoint(home->m_hWnd, 20, 130));
    ASSERT_TRUE(PumpUntil([&] { return !home->GetModeButton(0).IsHighlighted(); }, 2000));
    Pump(200);
    EXPECT_TRUE(Close(RGB(255, 255, 255), ScreenPixel(deleted, fileX, fileY), 8));
    EXPECT_FALSE(Greenish(ScreenPixel(deleted, 5, 40)));
}

// Each link's window holds its whole text: on the screen its ink reaches as
// far right as the same text drawn without a window edge ("Twitter"'s last
// letter reaches past its advance width).
TEST_F(HomePageTest, TheLinksShowTheirWholeText)
{
    NewsAddress address(L"http://127.0.0.1:1/news.xml");
    TestFrame<CDRMainFrame> frame;
    CDRPageHome2* home = HomePage(frame);
    ASSERT_TRUE(home);
    Pump(200);
    auto shot = Screenshot(L"home-page-links");
    const COLORREF background = RGB(243, 243, 243);
    auto ink = [&](COLORREF c) {
        return std::abs(GetRValue(c) - GetRValue(background)) + std::abs(GetGValue(c) - GetGValue(background)) +
                   std::abs(GetBValue(c) - GetBValue(background)) > 90;
    };
    for (int i = 0; i < 4; ++i) {
        HWND link = home->GetLink(i).m_hWnd;
        const std::wstring text = TextOf(link);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const CRect client = ClientOf(link);
        // The text as the link draws it, on a canvas wider than the link.
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width() + 40, client.Height());
        HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        HGDIOBJ oldFont = ::SelectObject(memory, reinterpret_cast<HFONT>(::SendMessageW(link, WM_GETFONT, 0, 0)));
        RECT whole = {0, 0, client.Width() + 40, client.Height()};
        HBRUSH paper = ::CreateSolidBrush(background);
        ::FillRect(memory, &whole, paper);
        ::DeleteObject(paper);
        ::SetBkMode(memory, TRANSPARENT);
        ::SetTextColor(memory, RGB(70, 70, 70));
        ::DrawTextW(memory, text.c_str(), -1, &whole, DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK);
        int drawnRight = -1, shownRight = -1;
        for (int x = 0; x < whole.right; ++x)
            for (int y = 0; y < client.Height(); ++y) {
                if (ink(::GetPixel(memory, x, y))) drawnRight = x;
                if (x < client.Width() && ink(ClientPixel(*shot, link, x, y))) shownRight = x;
            }
        ::SelectObject(memory, oldFont);
        ::SelectObject(memory, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
        ASSERT_GT(drawnRight, 0);
        EXPECT_LT(drawnRight, client.Width()) << "the window cuts the text";
        EXPECT_EQ(drawnRight, shownRight);
    }
}

TEST_F(HomePageTest, FeedsWithoutNewsLeaveTheLineHidden)
{
    // 2,046 letters, a character of two UTF-16 units across the cut and more
    // behind: 3,000 characters, cut to 2,046 without half a character.
    const std::string longNews = std::string(2046, 'x') + "\xF0\x9F\x98\x80" + std::string(952, 'y');
    const struct {
        const char* name;
        std::string response;
        bool shown;
        std::wstring text, link;
    } cases[] = {
        {"url only", Ok("<n><Url>http://news.example/</Url></n>"), true, L"", L"http://news.example/"},
        {"long", Ok("<n><News>" + longNews + "</News><Url>http://l/</Url></n>"), true, std::wstring(2046, L'x'),
         L"http://l/"},
        {"neither", Ok("<n><Other>x</Other><News><b>bold</b></News></n>"), false, L"", L""},
        {"malformed", Ok("<n><News>x</n>"), false, L"", L""},
        {"404", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, L"", L""},
        {"closed port", "", false, L"", L""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TinyServer> server;
        CString url = L"http://127.0.0.1:1/news.xml";
        if (!c.response.empty()) {
            server = std::make_unique<TinyServer>(c.response);
            url = server->Url();
        }
        NewsAddress address(url);
        const int threads = ProcessThreadCount();
        TestFrame<CDRMainFrame> frame;
        CDRPageHome2* home = HomePage(frame);
        ASSERT_TRUE(home) << c.name;
        CBottomPromptWnd& news = home->GetNewsLine();
        if (c.shown) {
            ASSERT_TRUE(PumpUntil([&] { return news.IsWindowVisible() != FALSE; }, 10000)) << c.name;
            EXPECT_EQ(c.text, TextOf(news.m_hWnd)) << c.name;
            EXPECT_STREQ(c.link.c_str(), news.GetLink().GetURL()) << c.name;
        } else {
            // The news thread has ended without a word.
            PumpUntil([&] { return ProcessThreadCount() <= threads; }, 5000);
            Pump(100);
            EXPECT_FALSE(news.IsWindowVisible()) << c.name;
            EXPECT_EQ(L"", TextOf(news.m_hWnd)) << c.name;
        }
    }
}

// A news server that takes the request and never answers until the test
// ends (or, as a last resort, until a minute has passed).
class SilentServer {
public:
    SilentServer() : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        int len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_listen, 1);
        m_thread = std::thread([this] {
            SOCKET s = accept(m_listen, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            char buf[4096];
            recv(s, buf, sizeof buf, 0);
            requested = true;
            WaitForSingleObject(m_release, 60000);
            closesocket(s);
        });
    }
    ~SilentServer()
    {
        Release();
        closesocket(m_listen);
        if (m_thread.joinable()) m_thread.join();
        CloseHandle(m_release);
        WSACleanup();
    }
    // Gives up on the request: closes its connection unanswered.
    void Release() { SetEvent(m_release); }
    CString Url() const
    {
        CString url;
        url.Format(L"http://127.0.0.1:%d/news/slow.xml", m_port);
        return url;
    }
    std::atomic<bool> requested{false};

private:
    HANDLE m_release;
    SOCKET m_listen;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(HomePageTest, ThePageGoesAtOnceAndItsNewsThreadEndsWithoutIt)
{
    SilentServer server;
    NewsAddress address(server.Url());
    HANDLE thread = nullptr;
    {
        TestFrame<CDRMainFrame> frame;
        CDRPageHome2* home = HomePage(frame);
        ASSERT_TRUE(home);
        ASSERT_TRUE(PumpUntil([&] { return server.requested.load(); }, 10000)) << "no news request";
        ASSERT_TRUE(home->GetNewsThread());
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), home->GetNewsThread(), GetCurrentProcess(), &thread,
                                    SYNCHRONIZE, FALSE, 0));
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 0)) << "the request waits";
        // The page goes with the frame while its request still waits for
        // the server.
    }
    // The page went at once; where closing the session does not abort the
    // request (Wine), the thread ends on its own when the server gives up,
    // holding nothing of the page.
    server.Release();
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 100000))
        << "the news thread never ended";
    CloseHandle(thread);
}

TEST_F(HomePageTest, ModeButtonsOpenTheirPagesAndHomeReturns)
{
    TestFrame<CDRMainFrame> frame;
    CDRPageHome2* home = HomePage(frame);
    ASSERT_TRUE(home);
    const struct {
        int mode;
        const wchar_t* title;
    } cases[] = {{0, L"Deleted Recovery"},
                 {1, L"Complete Recovery"},
                 {2, L"Lost Partition Recovery"},
                 {3, L"Digital Media Recovery"},
                 {4, nullptr}};
    for (const auto& c : cases) {
        Click(CentreOf(home->GetModeButton(c.mode).m_hWnd), 100);
        ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 2; }, 5000)) << c.mode;
        EXPECT_EQ(c.mode, frame.controller()->GetMode());
        CWnd* top = frame.controller()->GetTopPage();
        EXPECT_FALSE(home->IsWindowVisible());
        EXPECT_EQ(frame.Client(), RectInParent(top->m_hWnd)) << c.mode;
        UINT back = IDC_WIZARD_HOME;
        if (c.title) {
            auto* drives = dynamic_cast<CDRPartiRecPage*>(top);
            ASSERT_TRUE(drives) << c.mode;
            EXPECT_STREQ(c.title, drives->GetHeader()->GetTitle());
        } else {
            ASSERT_TRUE(dynamic_cast<CAndroidRecoveryFace*>(top));
            back = IDC_FACE_BACK;
        }
        Click(CentreOf(::GetDlgItem(top->m_hWnd, static_cast<int>(back))), 100);
        ASSERT_TRUE(PumpUntil([&] { return frame.controller()->GetPages().size() == 1; }, 5000)) << c.mode;
        EXPECT_TRUE(home->IsWindowVisible());
        EXPECT_EQ(frame.Client(), RectInParent(home->m_hWnd));
    }
}

TEST_F(HomePageTest, GermanFromTheCaptionRebuildsThePage)
{
    TestFrame<CDRMainFrame> frame;
    CDRPageHome2* old = HomePage(frame);
    ASSERT_TRUE(old);
    HWND oldPage = old->m_hWnd, oldButton = old->GetModeButton(0).m_hWnd;
    HWND oldCaption = old->GetLanguageCaption().m_hWnd;

    // The menu opens on the press; German is the fifth item.
    static MenuKeys menu;
    menu.TypeWhenShown({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    MoveTo(CentreOf(oldCaption));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(menu.Done());
    EXPECT_TRUE(menu.seen);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(oldPage); }, 5000));
    EXPECT_FALSE(::IsWindow(oldButton));
    EXPECT_FALSE(::IsWindow(oldCaption));
    ASSERT_EQ(1u, frame.controller()->GetPages().size());
    CDRPageHome2* page = HomePage(frame);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(frame.Client(), RectInParent(page->m_hWnd));
    EXPECT_EQ(std::wstring(L"\u00A0DE \u25BC"), page->GetLanguageCaption().GetPlainText().GetString());
    EXPECT_EQ(0u, TextOf(page->GetModeButton(0).m_hWnd).find(L"Gel\u00F6schte Dateien wiederherstellen\n"));
    // The title comes from the configuration again (the test application's
    // is the product's).
    EXPECT_EQ(L"Orvela Photo Recovery 1.0", TextOf(frame.hwnd()));
    Screenshot(L"home-page-german");
}

TEST_F(HomePageTest, TheAboutCommandShowsTheAboutBox)
{
    TestFrame<CDRMainFrame> frame;
    CDRPageHome2* home = HomePage(frame);
    ASSERT_TRUE(home);
    std::atomic<bool> seen{false};
    std::thread closer([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 200 && !dialog; ++i) {
            Sleep(25);
            dialog = FindOwnDialog();
        }
        seen = dialog != nullptr;
        if (dialog) ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    home->SendMessage(WM_COMMAND, IDC_HOME_ABOUT, 0);
    JoinPumping(closer);
    EXPECT_TRUE(seen);
    // The page goes on as it was.
    EXPECT_EQ(home, frame.controller()->GetTopPage());
    EXPECT_TRUE(home->IsWindowVisible());
}

}  // namespace
