// The framework's own program opens its home page first: banner, mode
// buttons and the news line with the text of the feed a local web server
// serves; with a news server that never answers, the page answers the
// pointer at once and the program closes at once; the lost-partition road
// from the home page over the lost-partition disk image, to the browser.
// Screenshots in test-output.
#include <winsock2.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "resources/resource.h"
#include "tests/common/HostTools.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace programroads;


std::wstring FrameworkProgram()
{
    return PathFromEnv("ORVELA_FRAMEWORK_PROGRAM");
}

int FreePort()
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    closesocket(s);
    WSACleanup();
    return ntohs(addr.sin_port);
}

bool PortAnswers(int port)
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    closesocket(s);
    WSACleanup();
    return ok;
}

// A python3 server of the host on a free loopback port while the object
// lives, ended by its process id: `arguments` follow "python3", with PORT
// standing for the port.
class HostServer {
public:
    explicit HostServer(std::string arguments) : m_port(FreePort())
    {
        const size_t at = arguments.find("PORT");
        if (at != std::string::npos) arguments.replace(at, 4, std::to_string(m_port));
        std::string pid;
        hosttools::RunHostTool("python3 " + arguments + " >/dev/null 2>&1 & echo $!", &pid, 20000);
        m_pid = atoi(pid.c_str());
        // Python starts in a moment on a quiet machine, in many seconds on a
        // loaded one.
        m_ready = m_pid > 0 && WaitUntil([&] { return PortAnswers(m_port); }, 60000);
    }
    ~HostServer()
    {
        if (m_pid > 0) hosttools::RunHostTool("kill " + std::to_string(m_pid), nullptr, 10000);
    }
    bool Ready() const { return m_ready; }
    std::wstring Url(const wchar_t* path) const { return L"http://127.0.0.1:" + std::to_wstring(m_port) + path; }

private:
    int m_port;
    int m_pid = 0;
    bool m_ready = false;
};

// A file of the test-output folder with the bytes given; its Unix path.
std::string WriteOutputFile(const std::wstring& name, const std::string& bytes)
{
    const std::wstring dir = PathFromEnv("ORVELA_TEST_OUTPUT") + L"\\home";
    CreateDirectoryW(PathFromEnv("ORVELA_TEST_OUTPUT").c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    std::ofstream out((dir + L"\\" + name).c_str(), std::ios::binary);
    out << bytes;
    out.close();
    return hosttools::UnixPath(dir + L"\\" + name);
}

// The news address of the framework's program, for the programs started
// while the object lives.
struct ProgramNewsAddress {
    explicit ProgramNewsAddress(const std::wstring& url) { SetEnvironmentVariableW(L"ORVELA_NEWS_URL", url.c_str()); }
    ~ProgramNewsAddress() { SetEnvironmentVariableW(L"ORVELA_NEWS_URL", nullptr); }
};

TEST(FrameworkProgramTest, TheHomePageComesFirstWithTheServersNews)
{
    const std::string folder = WriteOutputFile(
        L"feed.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed><News>Neu: caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC</News>"
                     "<Url>http://news.example/today</Url></feed>\n");
    HostServer server("-m http.server PORT --bind 127.0.0.1 --directory '" +
                      folder.substr(0, folder.rfind('/')) + "'");
    if (!server.Ready()) {
        ORVELA_SKIP_UNLESS_CI("no python3 web server here");
        return;
    }
    ProgramNewsAddress address(server.Url(L"/feed.xml"));
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(L"Orvela Recovery Suite " + std::to_wstring(ORVELA_VERSION_MAJOR) + L"." +
                  std::to_wstring(ORVELA_VERSION_MINOR),
              TextOf(main));

    // The five mode buttons of the home page, the news line with the feed's
    // text in the bottom 26 pixels.
    for (int id = 137; id <= 141; ++id) EXPECT_NE(nullptr, FindChild(main, id)) << id;
    HWND home = GetParent(FindChild(main, 137));
    ASSERT_NE(nullptr, home);
    EXPECT_EQ(L"Complete Recovery", TextOf(FindChild(main, 138)).substr(0, 17));
    HWND news = WaitForChildText(home, L"Neu: caf\u00E9 \u65E5\u672C", 15000);
    ASSERT_NE(nullptr, news) << "no news line";
    const RECT client = ClientOf(home);
    EXPECT_EQ(client.bottom - 26, RectInParent(news).top);
    EXPECT_EQ(client.right, RectInParent(news).right);
    WaitPainted(main);
    const std::wstring shot = SaveScreenshot(L"framework-home-page.png");
    SavedPicture saved(shot);
    ASSERT_TRUE(saved.Loaded());
    // The banner's ends.
    EXPECT_TRUE(Near(RGB(54, 54, 54), saved.At(home, client.right - 5, 0))) << Hex(saved.At(home, client.right - 5, 0));
    EXPECT_TRUE(Near(RGB(31, 31, 31), saved.At(home, client.right - 5, 105), 2))
        << Hex(saved.At(home, client.right - 5, 105));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

TEST(FrameworkProgramTest, ANewsServerThatNeverAnswersHoldsNothingUp)
{
    // Accepts every connection and never says a word.
    const std::string script = WriteOutputFile(
        L"silent-server.py",
        "import socket, sys, time\n"
        "s = socket.socket()\n"
        "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
        "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
        "s.listen(8)\n"
        "held = []\n"
        "while True:\n"
        "    held.append(s.accept())\n");
    HostServer server("'" + script + "' PORT");
    if (!server.Ready()) {
        ORVELA_SKIP_UNLESS_CI("no python3 here");
        return;
    }
    ProgramNewsAddress address(server.Url(L"/feed.xml"));
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    HWND media = FindChild(main, 140);
    ASSERT_NE(nullptr, media);
    // The page answers the pointer at once: Digital Media Recovery opens
    // the drive page.
    const DWORD start = GetTickCount();
    ClickCentre(media);
    EXPECT_NE(nullptr, WaitForVisibleChild(main, 7003, 5000));
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(media); }, 5000));
    // And the program closes at once, the news thread still waiting.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(5000));
}

TEST(FrameworkProgramTest, LostPartitionsFromTheHomePageToTheBrowser)
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    const std::string dir(fixtures);
    // The lost-partition disk as drive Y:, after every image drive: the
    // last disk of the list.
    const LinkedDrive drive(L'Y', dir + "/mnt", dir + "/lost-mbr.img");
    if (!drive.Linked()) {
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive");
        return;
    }
    Program worker;
    HWND main = StartWorker(worker, FrameworkProgram());
    ASSERT_NE(nullptr, main);
    HWND lost = FindChild(main, 139);
    ASSERT_NE(nullptr, lost);
    EXPECT_EQ(L"Lost Partition Recovery\n", TextOf(lost).substr(0, 24));
    ClickCentre(lost);
    HWND next = WaitForVisibleChild(main, 7003, 10000);
    ASSERT_NE(nullptr, next);
    HWND drives = GetParent(next);
    // The drive list filled and drawn, Y: the last disk.
    EXPECT_NE(nullptr, WaitForFirstDiskIcon(drives)) << "the first disk's icon is not drawn";
    SelectRow(drives, 60, 0);

    // Next: the search under its dialog over the disabled main window (as
    // far as it is seen: the small disk's is quick), then the page of what
    // it found.
    DialogWatch watch(worker.Id(), main, {});
    ClickCentre(next);
    HWND fullScan = WaitForVisibleChild(main, 171, 30000);
    watch.Stop();
    EXPECT_TRUE(watch.NeverOverEnabledMain(L"Quick scan lost partitons"));
    ASSERT_NE(nullptr, fullScan) << "no lost-partition page";
    HWND page = GetParent(GetParent(fullScan));
    EXPECT_NE(drives, page);
    // The drive page is hidden once the new page is in place.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(drives); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    WaitPainted(main);
    SaveScreenshot(L"framework-lost-partitions.png");

    // Next without a row asks for one.
    ClickCentre(FindChild(page, 7003));
    EXPECT_FALSE(AnswerQuestion(worker.Id(), L"Please select a partition to recover.", L"OK").empty());

    // A double click on the first row, LOSTB: its tree in the browser, DIR
    // in its volume.
    HWND rows = ListRows(page);
    ASSERT_NE(nullptr, rows);
    MovePointer(rows, 200, 24);
    DoubleClick();
    HWND tree = WaitForVisibleChild(main, 1, 30000);
    ASSERT_NE(nullptr, tree) << "no browser";
    ProgramTree browserTree(worker.Id(), tree);
    ASSERT_TRUE(browserTree.Ready());
    HTREEITEM volume = browserTree.Next(nullptr, TVGN_ROOT);
    ASSERT_NE(nullptr, volume);
    EXPECT_NE(nullptr, browserTree.Child(volume, L"DIR")) << "the volume holds " << browserTree.Children(volume).size();
    WaitPainted(main);
    SaveScreenshot(L"framework-lost-browser.png");

    PostMessageW(main, WM_CLOSE, 0, 0);
    AnswerQuestion(worker.Id(), kLeaveQuestion, L"&Yes");
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

}  // namespace
