// The report's helpers: the offered files and their sizes, the zip
// archive's name, the text-or-hex choice and the hex dump, the note in a
// multi-byte code page, the guard around the mail call, and the program
// file's first icon.
#include <gtest/gtest.h>

#include "report/ErrorReportDlg.h"
#include "report/ReportDetailsDlg.h"
#include "report/StructuredGuard.h"
#include "tests/common/IconPixels.h"
#include "tests/report/ReportTestSupport.h"

#include <shellapi.h>

#include <string>
#include <vector>

using namespace reporttest;
using testshots::PathFromEnv;

namespace {

// Each case rewrites the same file, and the call must replace the text it starts with. Sizes round
// to the nearest kilobyte with a minimum of 1. So 511 bytes gives 1, 1535 bytes (1.499 KB) gives
// 1, 1536 gives 2, and 1536000 gives "1,500" with a separator. Every result ends in a space.
TEST(ReportFilesTest, SizesShowInWholeKilobytesRoundedToTheNearest)
{
    TempFolder folder(L"report-sizes");
    struct Case {
        size_t bytes;
        const wchar_t* text;  // null: not offered
    };
    const Case cases[] = {
        {0, nullptr}, {1, L"1 KB "}, {511, L"1 KB "}, {512, L"1 KB "}, {1535, L"1 KB "},
        {1536, L"2 KB "}, {1536000, L"1,500 KB "},
    };
    for (const Case& c : cases) {
        std::wstring path = folder / L"sized.bin";
        ASSERT_TRUE(WriteBytes(path, std::string(c.bytes, 'x')));
        CString text = L"left over";
        // An empty file is not offered and leaves the text empty. A missing file is not offered
        // either.
        bool offered = FormatReportFileSize(path.c_str(), text);
        EXPECT_EQ(c.text != nullptr, offered) << c.bytes;
        EXPECT_EQ(CString(c.text ? c.text : L""), text) << c.bytes;
    }
    CString text;
    EXPECT_FALSE(FormatReportFileSize((folder / L"missing.log").c_str(), text));
}

TEST(ReportFilesTest, OnlyTheLogAndTheFirstDumpThatHoldSomethingAndAreFreeAreOffered)
{
    TempFolder folder(L"report-list");
    CDlg dialog(L"support@orvelarecovery.com", L"Orvela support");
    // Copies the program folder into the dialog's fixed buffer, limited to 520 characters.
    lstrcpynW(dialog.m_programFolder, folder.Path().c_str(), 520);

    BuildReportFileList(dialog);
    EXPECT_TRUE(dialog.m_files.empty()) << "nothing there";

    ASSERT_TRUE(WriteBytes(folder / L"rivaziz.log", ""));
    // Two dumps are written, but only kexodump0 is a candidate: while it is held the list stays
    // empty, even though kexodump1 is free.
    ASSERT_TRUE(WriteBytes(folder / L"kexodump0.dmp", std::string(3000, 'M')));
    ASSERT_TRUE(WriteBytes(folder / L"kexodump1.dmp", std::string(3000, 'M')));
    {
        // A file that another process still holds is not offered.
        HANDLE held = CreateFileW((folder / L"kexodump0.dmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        BuildReportFileList(dialog);
        // The handle is closed only after the list is built, so the builder sees the dump held.
        CloseHandle(held);
        EXPECT_TRUE(dialog.m_files.empty()) << "an empty log and a held dump";
    }

    ASSERT_TRUE(WriteBytes(folder / L"rivaziz.log", "line\r\n"));
    BuildReportFileList(dialog);
    // The log comes first, then the dump. The 6-byte log shows as 1 KB, 3000 bytes show as 3 KB,
    // and the log is marked for sending.
    ASSERT_EQ(2u, dialog.m_files.size());
    const ReportFileEntry& log = *dialog.m_files[0];
    EXPECT_EQ(CString((folder / L"rivaziz.log").c_str()), log.path);
    EXPECT_EQ(CString(L"log file"), log.description);
    EXPECT_EQ(CString(L"Text Document"), log.type);
    EXPECT_EQ(CString(L"1 KB "), log.sizeText);
    EXPECT_EQ(1, log.send);
    const ReportFileEntry& dump = *dialog.m_files[1];
    EXPECT_EQ(CString((folder / L"kexodump0.dmp").c_str()), dump.path);
    EXPECT_EQ(CString(L"crash dump file"), dump.description);
    EXPECT_EQ(CString(L"DMP File"), dump.type);
    EXPECT_EQ(CString(L"3 KB "), dump.sizeText);
}

TEST(ReportFilesTest, TheArchiveIsNamedAfterTheProgramFile)
{
    struct Case {
        const wchar_t *folder, *file, *zip;
    };
    // Only the last dot within the file name starts an extension. Recover.1.exe loses just .exe. A
    // name that starts with a dot keeps it and gains .zip.
    const Case cases[] = {
        {L"C:\\Tools\\", L"Recover.exe", L"C:\\Tools\\Recover.zip"},
        {L"C:\\Tools\\", L"Recover.1.exe", L"C:\\Tools\\Recover.1.zip"},
        {L"C:\\Tools\\", L"Recover", L"C:\\Tools\\Recover.zip"},
        // A dot in the folder stays where it is.
        {L"C:\\My.Tools\\", L"Recover", L"C:\\My.Tools\\Recover.zip"},
        {L"C:\\Tools\\", L".profile", L"C:\\Tools\\.profile.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(CString(c.zip), ReportZipPath(c.folder, c.file)) << c.file;
}

TEST(ReportFilesTest, TextNeedsFewerThanFiveOddBytesInTheFirstHundred)
{
    struct Case {
        std::string bytes;
        bool text;
    };
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "line " + std::to_string(i) + "\r\n\tend\f\v";
    // Each case is padded with zeros to at least 100 bytes. 96 letters leave 4 zeros and pass, 95
    // leave 5 and fail, and 20 leave 80. Tab, CR, LF, form feed and vertical tab are not counted.
    // The 50 zeros after byte 100 are ignored. 7f 80 01 02 count as four odd bytes; adding ff
    // makes five.
    const Case cases[] = {
        {lines, true},
        {std::string(96, 'a'), true},       // four zeros of fill
        {std::string(95, 'a'), false},      // five
        {std::string(20, 'a'), false},      // a short text shows in hex
        {std::string(100, 'a') + std::string(50, '\0'), true},
        {std::string(40, 'a') + "\x7f\x80\x01\x02" + std::string(56, 'b'), true},
        {std::string(40, 'a') + "\x7f\x80\x01\x02\xff" + std::string(55, 'b'), false},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> buffer(std::max<size_t>(c.bytes.size(), 100), 0);
        memcpy(buffer.data(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.text, IsTextBuffer(buffer.data(), buffer.size())) << c.bytes.size();
    }

    // Bytes past the given size are never read: data right before a page
    // that cannot be read.
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Two pages are committed and the second is made inaccessible, so reading a single byte past
    // the data raises an access violation.
    BYTE* pages = static_cast<BYTE*>(VirtualAlloc(nullptr, si.dwPageSize * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(nullptr, pages);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    BYTE* end = pages + si.dwPageSize;
    memset(end - 40, 'a', 40);
    // 40 bytes that end at the page edge are judged not text, and 97 bytes are judged text, both
    // without reading past the end.
    EXPECT_FALSE(IsTextBuffer(end - 40, 40));
    memset(end - 97, 'a', 97);
    EXPECT_TRUE(IsTextBuffer(end - 97, 97));
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(ReportFilesTest, TheHexDumpShowsWholeLinesOfLittleEndianWords)
{
    std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    // Each line shows 16 bytes as four little-endian 32-bit words, so "ABCD" prints as 44434241.
    // The same bytes then follow as characters, with '.' for unprintable ones. A partial line is
    // filled with zero words and dots.
    EXPECT_EQ(CString(L"0x00000000: 44434241 48474645 4c4b4a49 504f4e4d ABCDEFGHIJKLMNOP\r\n"
                      L"0x00000010: 54535251 00000000 00000000 00000000 QRST............\r\n"),
              FormatHexDump(reinterpret_cast<const BYTE*>(twenty.data()), 20));
    BYTE bytes[32];
    // Bytes 0, 9, 18 and 27 give the word 1b120900. Byte 14 is 0x7e and prints as '~'; 0x87 and
    // above print as '.'.
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<BYTE>(i * 9);
    EXPECT_EQ(CString(L"0x00000000: 1b120900 3f362d24 635a5148 877e756c ....$-6?HQZclu~.\r\n"
                      L"0x00000010: aba29990 cfc6bdb4 f3eae1d8 170e05fc ................\r\n"
                      L"0x00000020: 00000000 00000000 00000000 00000000 ................\r\n"),
              FormatHexDump(bytes, 32));
}

TEST(ReportFilesTest, TheNoteKeepsEveryCharacterInAMultiByteCodePage)
{
    const wchar_t note[] = L"\x30c7\x30fc\x30bf\x304c\x6d88\x3048\x307e\x3057\x305f\x3002 data lost";
    std::string ansi = NoteToAnsi(note, 932);
    // In code page 932 the ten leading characters take two bytes each and the ten of " data lost"
    // take one each, 30 bytes in all. Converting back must return the note unchanged.
    EXPECT_EQ(30u, ansi.size()) << "ten characters of two bytes and ten of one";
    wchar_t back[64] = {};
    MultiByteToWideChar(932, 0, ansi.c_str(), -1, back, 64);
    EXPECT_STREQ(note, back);
    EXPECT_EQ("plain", NoteToAnsi(L"plain", CP_ACP));
}

volatile int* g_nowhere = nullptr;
// Writing through the null pointer raises an access violation inside the guard.
void Fault(void*) { *g_nowhere = 1; }
// Raises a structured exception with a custom code, with no C++ exception involved.
void RaiseMemory(void*) { RaiseException(0xE0000001, 0, 0, nullptr); }
// Throws and catches its own C++ exception, so the guard sees a normal return.
void CatchOwn(void* out)
{
    try {
        throw 7;
    } catch (int v) {
        *static_cast<int*>(out) = v;
    }
}

class GuardWindow : public CWnd {
public:
    std::vector<bool> results;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only WM_APP runs the guarded calls, inside message handling. Every other message takes
        // the default path.
        if (message != WM_APP) return CWnd::WindowProc(message, wParam, lParam);
        results.push_back(CallWithStructuredGuard(Fault, nullptr));
        results.push_back(CallWithStructuredGuard(RaiseMemory, nullptr));
        return 1;
    }
};

TEST(ReportFilesTest, TheGuardTurnsStructuredExceptionsIntoFailure)
{
    EXPECT_FALSE(CallWithStructuredGuard(Fault, nullptr));
    EXPECT_FALSE(CallWithStructuredGuard(RaiseMemory, nullptr));
    int caught = 0;
    EXPECT_TRUE(CallWithStructuredGuard(CatchOwn, &caught)) << "what the callee handles passes";
    EXPECT_EQ(7, caught);

    // Inside a window procedure as well (the mail goes from a button).
    GuardWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"guard", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // SendMessage from the window's own thread runs WindowProc directly and returns its 1, so both
    // results exist before DestroyWindow.
    EXPECT_EQ(1, window.SendMessage(WM_APP));
    window.DestroyWindow();
    ASSERT_EQ(2u, window.results.size());
    EXPECT_FALSE(window.results[0]);
    EXPECT_FALSE(window.results[1]);
}

TEST(ReportFilesTest, TheProgramFilesFirstIconIsTheProgramIcon)
{
    std::wstring program = PathFromEnv("ORVELA_PROGRAM");
    // Index 0 is the file's first icon. A negative index names an icon resource by id, here 128.
    HICON first = ExtractIconW(GetModuleHandleW(nullptr), program.c_str(), 0);
    HICON programIcon = ExtractIconW(GetModuleHandleW(nullptr), program.c_str(), -128);
    // ExtractIcon returns 0 or 1 when it finds no icon, so both handles must be above 1.
    ASSERT_GT(reinterpret_cast<UINT_PTR>(first), 1u);
    ASSERT_GT(reinterpret_cast<UINT_PTR>(programIcon), 1u);
    // The icons are compared by their pixels drawn on white, because two extractions give
    // different handles.
    EXPECT_TRUE(testicons::IconOnWhite(first) == testicons::IconOnWhite(programIcon)) << "the first icon is not icon 128";
    DestroyIcon(first);
    DestroyIcon(programIcon);
}

}  // namespace
