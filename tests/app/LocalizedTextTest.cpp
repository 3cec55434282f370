// Helpers of the interface: segment reordering, size texts, fonts, the PNG
// resource stream and the one HTTP download.
#include <gtest/gtest.h>

#include <winsock2.h>

#include "tests/common/TinyServer.h"
#include "ui/Fonts.h"
#include "ui/HttpGetText.h"
#include "ui/LocalizedText.h"
#include "ui/PngResource.h"
#include "ui/ScrollBars.h"
#include "ui/TextFormat.h"

#include <string>
#include <thread>

namespace {

// Each marker has the form @ plus one digit from 1 to 9 plus a braced segment. The segment
// numbered 1 goes into the first marked place, the segment numbered 2 into the second, and so on.
// So in the first case b, numbered 1, takes the place of @2{a}. Markers numbered 0 or with two
// digits, unclosed markers, or a numbering with a gap (3 with no 2) leave the text as it stands.
TEST(ReorderMarkedSegmentsTest, Cases)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"In @2{a} files, @1{b}.", L"In b files, a."},
        {L"@1{x}", L"x"},
        {L"@0{x}", L"@0{x}"},
        {L"@12{x}", L"@12{x}"},
        {L"ends with @", L"ends with @"},
        {L"ends with @1", L"ends with @1"},
        {L"@1{", L"@1{"},
        {L"a@1{}b", L"ab"},
        {L"no markers at all", L"no markers at all"},
        {L"@2{first} and @1{second} and @3{third}", L"second and first and third"},
        // A marker naming a segment that is not there: left as it stands.
        {L"@3{a} @1{b}", L"@3{a} @1{b}"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.out, ReorderMarkedSegments(c.in)) << c.in;
}

TEST(FormatByteSizeTest, Cases)
{
    struct Case {
        int64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0.000 B"},
        {5, L"5.000 B"},
        {500, L"500.0 B"},
        {1023, L"1023 B"},
        {1024, L"1.000 KB"},
        {1536, L"1.500 KB"},
        {10 * 1024, L"10.00 KB"},
        {1024LL * 1024 * 1024 * 1024 * 1024, L"1024 TB"},
        {4096LL * 1024 * 1024 * 1024 * 1024, L"4096 TB"},
    };
    // Four significant digits are shown: 5 becomes "5.000", 500 becomes "500.0" and 1023 stays
    // "1023". The unit changes at 1024, and TB is the largest unit, so 4096 TB is not turned into
    // a larger one.
    for (const Case& c : cases) EXPECT_STREQ(c.text, FormatByteSize(c.bytes)) << c.bytes;
}

TEST(LocalizedTextTest, FileSystemCodeNames)
{
    // This numbering differs from the list models': here 1 is NTFS and 4 is FAT32, while 0 and 5
    // have no name.
    EXPECT_STREQ(L"NTFS", FileSystemCodeName(1));
    EXPECT_STREQ(L"FAT32", FileSystemCodeName(4));
    EXPECT_STREQ(L"", FileSystemCodeName(0));
    EXPECT_STREQ(L"", FileSystemCodeName(5));
}

TEST(LocalizedTextTest, FontsByPixelHeight)
{
    HFONT font = CreateFontByHeight(11, L"Tahoma", FW_BOLD);
    ASSERT_NE(nullptr, font);
    LOGFONTW lf;
    GetObjectW(font, sizeof lf, &lf);
    // GDI treats a negative lfHeight as the character height in pixels, without internal leading.
    EXPECT_EQ(-11, lf.lfHeight);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
    DeleteObject(font);
}

TEST(LocalizedTextTest, AMissingPngGivesAnEmptyStream)
{
    PngResourceStream png(GetModuleHandleW(nullptr), L"NO_SUCH.PNG");
    // A missing resource still yields a stream, and that stream is empty.
    ASSERT_NE(nullptr, png.GetStream());
    STATSTG stat = {};
    ASSERT_EQ(S_OK, png.GetStream()->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(0u, stat.cbSize.QuadPart);
}

TEST(LocalizedTextTest, APngStreamHoldsACopyOfTheResource)
{
    const BYTE expected[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
    // Each of the two constructions yields a stream with the full 12 bytes, read from the start.
    // The 32-byte read returns only those 12 bytes.
    for (int round = 0; round < 2; ++round) {
        PngResourceStream png(GetModuleHandleW(nullptr), L"TESTIMAGE");
        ASSERT_NE(nullptr, png.GetStream());
        STATSTG stat = {};
        ASSERT_EQ(S_OK, png.GetStream()->Stat(&stat, STATFLAG_NONAME));
        EXPECT_EQ(sizeof expected, stat.cbSize.QuadPart);
        BYTE read[32] = {};
        ULONG got = 0;
        ASSERT_TRUE(SUCCEEDED(png.GetStream()->Read(read, sizeof read, &got)));
        ASSERT_EQ(sizeof expected, got);
        EXPECT_EQ(0, memcmp(expected, read, got));
    }
}

// A window whose vertical bar is a control of its own, as a splitter pane's.
class CPaneWnd : public CWnd {
public:
    CScrollBar* m_pVertical = nullptr;
    // Only the vertical bar comes from a separate control. The horizontal bar can then be shown
    // only by the window style.
    CScrollBar* GetScrollBarCtrl(int bar) const override { return bar == SB_VERT ? m_pVertical : nullptr; }
};

TEST(LocalizedTextTest, ScrollBarsByStyleOrByAnEnabledControl)
{
    struct Case {
        DWORD style;
        bool control, enabled;
        BOOL horizontal, vertical;
    } cases[] = {
        {0, false, false, FALSE, FALSE},
        {WS_HSCROLL, false, false, TRUE, FALSE},
        {WS_VSCROLL | WS_HSCROLL, false, false, TRUE, TRUE},
        {0, true, true, FALSE, TRUE},
        {0, true, false, FALSE, FALSE},
        {WS_VSCROLL, true, false, FALSE, TRUE},
    };
    // Without a control, each answer follows WS_HSCROLL and WS_VSCROLL. With a control, the
    // vertical answer is TRUE when the control is enabled or WS_VSCROLL is set.
    for (const Case& c : cases) {
        CPaneWnd pane;
        ASSERT_TRUE(pane.Attach(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | c.style, 0, 0, 200, 100, nullptr,
                                                nullptr, nullptr, nullptr)));
        CScrollBar bar;
        if (c.control) {
            ASSERT_TRUE(bar.Attach(CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, 180, 0, 20, 100,
                                                   pane.m_hWnd, nullptr, nullptr, nullptr)));
            bar.EnableWindow(c.enabled);
            pane.m_pVertical = &bar;
        }
        // Starting at -1, a value that was never written fails both comparisons.
        BOOL horizontal = -1, vertical = -1;
        QueryScrollBarPresence(&pane, &horizontal, &vertical);
        EXPECT_EQ(c.horizontal, horizontal) << c.style << " " << c.control << c.enabled;
        EXPECT_EQ(c.vertical, vertical) << c.style << " " << c.control << c.enabled;
        if (bar.m_hWnd) ::DestroyWindow(bar.Detach());
        ::DestroyWindow(pane.Detach());
    }
}

TEST(HttpGetTextTest, ReturnsTheBodyOfA200AndNothingElse)
{
    {
        // Only a 200 status gives the body, and a 404 gives an empty text even though it has a
        // body.
        TinyServer server("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 18\r\n\r\n<news>hello</news>");
        EXPECT_STREQ("<news>hello</news>", HttpGetText(server.Url()));
    }
    {
        TinyServer server("HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
        EXPECT_STREQ("", HttpGetText(server.Url()));
    }
    {
        // One read of at most 4096 bytes.
        std::string body(10000, 'x');
        TinyServer server("HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n" + body);
        // A body of 10000 bytes comes back as between 1 and 4096 bytes.
        CStringA text = HttpGetText(server.Url());
        EXPECT_GT(text.GetLength(), 0);
        EXPECT_LE(text.GetLength(), 4096);
    }
    // Nobody listening: an internet exception inside, nothing outside.
    EXPECT_STREQ("", HttpGetText(L"http://127.0.0.1:1/nothing"));
}

}  // namespace
