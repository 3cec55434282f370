// The big-card road of the program: a card of the size users bring, 4,000
// photos in sixteen folders with every tenth deleted (the bigcard fixture,
// made by mkfs.fat, mcopy and mdel), linked as drive W: and scanned through
// the real program with real input. The browser's total counts the card's
// files, live and deleted, and the carved files of its free clusters (what
// scan_image.exe's tree holds over the same image), and no "#2" copy;
// one folder saved through "Save >" holds exactly the card's photos of that
// folder, byte for byte. Then a card whose deleted photo lost the high word
// of its start cluster (its entry points 65,536 clusters before the photo):
// the browser shows the photo's "#2" sibling once, and saved it has the
// photo's bytes.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "engine/log/LogSinks.h"
#include "tests/app/ProgramProcess.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using programtest::ClassOf;
using programtest::FindTopLevel;
using programtest::Program;
using programtest::TextOf;
using testshots::PathFromEnv;
using testshots::SaveScreenshot;

// A scan of the big card takes the program much longer than one of the
// small cards: its full scan reads 300 MB and its tree holds 4,000 files.
constexpr DWORD kScanMs = 600000;
constexpr DWORD kSaveMs = 300000;

// ---------------------------------------------------------------------------
// The program's windows, real input and the worker's log, as the other
// roads of the program test see them.

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(h) != s->id) return TRUE;
    s->found = h;
    return FALSE;
}

HWND FindChild(HWND parent, int id)
{
    ChildSearch s = {id, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND TopPage(HWND main)
{
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) return c;
    return nullptr;
}

void MovePointer(HWND h, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(h, &p);
    const int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (p.x * 65535 + (w - 1) / 2) / (w - 1);
    input.mi.dy = (p.y * 65535 + (hgt - 1) / 2) / (hgt - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Sleep(40);
}

void Click(HWND h, int x, int y)
{
    MovePointer(h, x, y);
    for (DWORD flags : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
        Sleep(60);
    }
}

void ClickCentre(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    Click(h, r.right / 2, r.bottom / 2);
}

void ClickButton(HWND page, int id)
{
    HWND button = FindChild(page, id);
    ASSERT_NE(nullptr, button) << id;
    ClickCentre(button);
}

void PressKey(WORD vk, bool shift = false)
{
    INPUT keys[4] = {};
    int n = 0;
    auto add = [&](WORD key, DWORD flags) {
        keys[n].type = INPUT_KEYBOARD;
        keys[n].ki.wVk = key;
        keys[n].ki.dwFlags = flags;
        ++n;
    };
    if (shift) add(VK_SHIFT, 0);
    add(vk, 0);
    add(vk, KEYEVENTF_KEYUP);
    if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
    SendInput(n, keys, sizeof keys[0]);
    Sleep(50);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wScan = keys[1].ki.wScan = c;
        keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
        keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof keys[0]);
        Sleep(30);
    }
}

std::wstring EditText(HWND edit)
{
    wchar_t text[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
    return text;
}

struct CaptionedDialog {
    DWORD pid;
    const wchar_t* caption;
    HWND hit;
};

BOOL CALLBACK MatchCaptionedDialog(HWND h, LPARAM p)
{
    auto* look = reinterpret_cast<CaptionedDialog*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    if (owner == look->pid && ClassOf(h) == L"#32770" && TextOf(h) == look->caption && IsWindowVisible(h)) {
        look->hit = h;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForDialog(DWORD pid, const wchar_t* caption, DWORD ms)
{
    CaptionedDialog look = {pid, caption, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(MatchCaptionedDialog, reinterpret_cast<LPARAM>(&look));
            return look.hit != nullptr;
        },
        static_cast<int>(ms));
    return look.hit;
}

// The worker's log, held as the supervisor holds it.
class WorkerLog {
public:
    WorkerLog() : m_log(0)
    {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + L"orvela-bigcard-log.txt";
        m_file = CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    ~WorkerLog()
    {
        CloseHandle(m_file);
        DeleteFileW(m_path.c_str());
    }
    bool Ready() const { return m_log.HasView() && m_file != INVALID_HANDLE_VALUE; }
    std::string Text()
    {
        m_log.SaveAsFile(m_file);
        std::ifstream in(m_path.c_str(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string WaitForLine(const std::string& prefix, size_t from, DWORD ms)
    {
        std::string line;
        WaitUntil(
            [&] {
                const std::string text = Text();
                const size_t at = text.find(prefix, from);
                const size_t end = at == std::string::npos ? at : text.find_first_of("\r\n", at);
                if (end != std::string::npos) line = text.substr(at, end - at);
                return !line.empty();
            },
            static_cast<int>(ms));
        return line;
    }

private:
    CFMappingLog m_log;
    std::wstring m_path;
    HANDLE m_file;
};

// The browser's folder tree, read across the process boundary.
class ProgramTree {
public:
    ProgramTree(DWORD pid, HWND tree) : m_tree(tree)
    {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_buffer = static_cast<char*>(
                VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    ~ProgramTree()
    {
        if (m_buffer) VirtualFreeEx(m_process, m_buffer, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    bool Ready() const { return m_buffer != nullptr; }
    HTREEITEM Next(HTREEITEM item, UINT how) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageW(m_tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Caret() const { return Next(nullptr, TVGN_CARET); }
    std::wstring Text(HTREEITEM item) const
    {
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = reinterpret_cast<LPWSTR>(m_buffer + 512);
        tv.cchTextMax = 256;
        wchar_t text[257] = {};
        if (!WriteProcessMemory(m_process, m_buffer, &tv, sizeof tv, nullptr) ||
            !SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_buffer)) ||
            !ReadProcessMemory(m_process, m_buffer + 512, text, 256 * sizeof(wchar_t), nullptr))
            return std::wstring();
        return text;
    }
    HTREEITEM Child(HTREEITEM parent, const std::wstring& text) const
    {
        for (HTREEITEM c = parent ? Next(parent, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
            if (Text(c) == text) return c;
        return nullptr;
    }
    bool Expanded(HTREEITEM item) const
    {
        return (SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    RECT Label(HTREEITEM item) const
    {
        RECT r = {};
        memcpy(&r, &item, sizeof item);
        if (!WriteProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr) ||
            !SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_buffer)) ||
            !ReadProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr))
            return RECT{};
        return r;
    }
    // Selected by a click on its label and opened with the right arrow.
    bool Open(HTREEITEM item) const
    {
        const RECT label = Label(item);
        Click(m_tree, label.left + 8, (label.top + label.bottom) / 2);
        if (!WaitUntil([&] { return Caret() == item; }, 5000)) return false;
        PressKey(VK_RIGHT);
        return WaitUntil([&] { return Expanded(item); }, 5000);
    }
    // A click on the item's check box (16 x 13, 35 pixels left of its label).
    void ClickBox(HTREEITEM item) const
    {
        const RECT label = Label(item);
        Click(m_tree, label.left - 35 + 8, (label.top + label.bottom) / 2);
    }

private:
    HWND m_tree;
    HANDLE m_process = nullptr;
    char* m_buffer = nullptr;
};

// ---------------------------------------------------------------------------
// Files

void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring rel = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder + L"\\" + name, rel, out);
        else
            out.push_back(rel);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::string FileBytesOf(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void RemoveTree(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    ListFiles(folder, L"", files);
    for (const std::wstring& f : files) DeleteFileW((folder + L"\\" + f).c_str());
    // Folders deepest first: a longer path never comes before its parent.
    std::vector<std::wstring> folders;
    for (const std::wstring& f : files)
        for (size_t at = f.find(L'\\'); at != std::wstring::npos; at = f.find(L'\\', at + 1))
            folders.push_back(folder + L"\\" + f.substr(0, at));
    std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    for (const std::wstring& f : folders) RemoveDirectoryW(f.c_str());
    RemoveDirectoryW(folder.c_str());
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The file name of a path, from its second character on: a deleted FAT
// entry has lost its first one.
std::wstring NameAfterFirst(const std::wstring& path)
{
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    return name.empty() ? name : name.substr(1);
}

// A folder of the fixtures linked as a drive while the object lives: the
// save target O: (an empty folder), or the card image as W:.
class LinkedDrive {
public:
    LinkedDrive(wchar_t letter, const std::string& folder, const std::string& image, ULONG fsType = 0)
        : m_letter(letter)
    {
        m_linked = DefineImageDrive(letter, folder, image, DRIVE_FIXED, fsType);
    }
    ~LinkedDrive()
    {
        if (m_linked) DefineImageDrive(m_letter, "", "");
    }
    bool Linked() const { return m_linked; }

private:
    wchar_t m_letter;
    bool m_linked;
};

std::string Fixtures()
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    return fixtures ? fixtures : "";
}

std::wstring WindowsPath(const std::string& unix)
{
    std::wstring path = L"Z:";
    for (char c : unix) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// The files= of scan_image.exe's FOUND lines over a fixture image: the
// files of the trees the engine builds, without any merge of the
// application's.
uint64_t FilesFoundByTheBench(const std::string& image)
{
    const std::wstring exe = PathFromEnv("ORVELA_SCAN_IMAGE");
    if (exe.empty()) return 0;
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring out = std::wstring(dir) + L"orvela-bigcard-scan.txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    const std::string path = Fixtures() + "/" + image;
    std::wstring line = L"\"" + exe + L"\" " + std::wstring(path.begin(), path.end());
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, kScanMs);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(file);
    std::ifstream in(out.c_str());
    std::string text;
    uint64_t files = 0;
    while (std::getline(in, text)) {
        if (text.rfind("FOUND ", 0) != 0) continue;
        const size_t at = text.find(" files=");
        if (at != std::string::npos) files += std::stoull(text.substr(at + 7));
    }
    DeleteFileW(out.c_str());
    return files;
}

// ---------------------------------------------------------------------------
// The road

class BigCardRoad : public ::testing::Test {
protected:
    // The card image linked as W: and the worker started; W:'s partition,
    // the drive list's last row, scanned with Next. The
    // scan's result line (empty when none came); `browser` is the browser
    // page that followed it.
    std::string ScanCard(const std::string& image, HWND& browser)
    {
        browser = nullptr;
        card.reset(new LinkedDrive(L'W', Fixtures() + "/mnt", Fixtures() + "/" + image, 2));
        if (!card->Linked()) return std::string();
        if (!log.Ready() || !worker.Start(L"-run")) return std::string();
        main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
        if (!main) return std::string();
        SetForegroundWindow(main);
        drivePage = GetWindow(main, GW_CHILD);
        HWND next = FindChild(drivePage, 7003);
        if (!next) return std::string();
        // The window settled, as the other roads start (the program lists
        // the image drives, W: among them, while it opens).
        Sleep(1000);
        // W: is the last disk: its partition is the list's last row.
        Click(drivePage, 300, 148);
        for (int i = 0; i < 60; ++i) PressKey(VK_DOWN);
        const size_t logged = log.Text().size();
        ClickCentre(next);
        const std::string result = log.WaitForLine("OnScanResult:", logged, kScanMs);
        if (!result.empty())
            WaitUntil([&] { return (browser = TopPage(main)) != drivePage && browser && FindChild(browser, 6874); },
                      30000);
        std::cout << result << std::endl;
        return result;
    }

    // The checked files saved to O: through "Save >", the path typed into
    // the save dialog; the "Saving result:" line.
    std::string SaveCheckedToO(HWND browser)
    {
        const size_t logged = log.Text().size();
        ClickButton(browser, 7003);
        HWND dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
        if (!dialog) return "no save dialog";
        HWND edit = FindChild(dialog, 1001);
        if (!edit) return "no path edit";
        ClickCentre(edit);
        PressKey(VK_END);
        PressKey(VK_HOME, true);
        PressKey(VK_BACK);
        TypeText(L"O:\\");
        if (!WaitUntil([&] { return EditText(edit) == L"O:\\"; }, 5000)) return "the path edit holds " + Narrow(EditText(edit));
        ClickButton(dialog, IDOK);
        HWND result = WaitForDialog(worker.Id(), L"Saving result", kSaveMs);
        if (!result) return "no \"Saving result\"";
        const std::string said = log.WaitForLine("Saving result:", logged, 10000);
        ClickButton(result, IDOK);
        WaitUntil([&] { return !IsWindow(result) && !IsWindow(dialog); }, 10000);
        return said;
    }

    void TearDown() override
    {
        if (main && IsWindow(main)) {
            PostMessageW(main, WM_CLOSE, 0, 0);
            // The browser page asks before its found files go.
            HWND question = FindTopLevel(L"#32770", worker.Id(), 0, 10000);
            if (HWND yes = question ? GetDlgItem(question, IDYES) : nullptr) ClickCentre(yes);
            EXPECT_EQ(0u, worker.WaitForExit(30000));
        }
        card.reset();
    }

    // The save target O: made empty and linked; skipped without a mount
    // manager that links drives.
    std::wstring LinkTarget()
    {
        const std::string folder = Fixtures() + "/save-target-bigcard";
        const std::wstring path = WindowsPath(folder);
        RemoveTree(path);
        CreateDirectoryW(path.c_str(), nullptr);
        std::ofstream((path + L"\\.windows-label").c_str(), std::ios::binary) << "SAVED";
        target.reset(new LinkedDrive(L'O', folder, folder + "/no-device"));
        return target->Linked() ? path : std::wstring();
    }

    WorkerLog log;
    Program worker;
    HWND main = nullptr;
    HWND drivePage = nullptr;
    std::unique_ptr<LinkedDrive> card, target;
};

// The big card: the browser's total is the card's 4,000 files and the
// carved files of its free clusters, with no "#2" copy among them; the
// folder DCIM/105CANON, checked and saved, is the card's folder byte for
// byte (the deleted photos under their names without the first letter).
TEST_F(BigCardRoad, TheTotalIsTheCardsFilesAndASavedFolderIsTheCardsFolder)
{
    const std::string fixtures = Fixtures();
    std::ifstream list(fixtures + "/bigcard.txt");
    ASSERT_TRUE(list.good()) << "no bigcard fixture";
    uint64_t live = 0, deleted = 0;
    std::string state, path;
    while (list >> state >> path) (state == "deleted" ? deleted : live) += 1;
    ASSERT_EQ(4000u, live + deleted);
    // The engine's own trees of the card (no "#2" merge): the card's files
    // and what the carving of its free clusters adds.
    const uint64_t engineFiles = FilesFoundByTheBench("bigcard.img");
    std::cout << "bigcard: " << live << " live, " << deleted << " deleted; the engine's trees hold " << engineFiles
              << " files" << std::endl;
    ASSERT_GE(engineFiles, live + deleted) << "scan_image.exe found fewer files than the card holds";

    HWND browser = nullptr;
    const std::string result = ScanCard("bigcard.img", browser);
    if (!card->Linked()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    SaveScreenshot(L"bigcard-browser.png");
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;
    unsigned files = 0;
    ASSERT_EQ(1, sscanf(result.c_str(), "OnScanResult: trees=%*d files=%u", &files)) << result;
    EXPECT_EQ(engineFiles, files) << files - engineFiles << " files more than the card and its carved files";

    // DCIM/105CANON checked through its box and saved to O:.
    const std::wstring saved = LinkTarget();
    if (saved.empty()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ProgramTree tree(worker.Id(), FindChild(browser, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM partition = tree.Child(nullptr, L"1 FAT32 (BIGCARD)");
    ASSERT_NE(nullptr, partition);
    HTREEITEM dcim = tree.Child(partition, L"DCIM");
    ASSERT_NE(nullptr, dcim);
    ASSERT_TRUE(tree.Open(dcim));
    HTREEITEM folder = tree.Child(dcim, L"105CANON");
    ASSERT_NE(nullptr, folder);
    tree.ClickBox(folder);
    const std::string said = SaveCheckedToO(browser);
    std::cout << said << std::endl;
    SaveScreenshot(L"bigcard-saved.png");

    std::vector<std::wstring> files105;
    ListFiles(saved, L"", files105);
    files105.erase(std::remove(files105.begin(), files105.end(), std::wstring(L".windows-label")), files105.end());
    const std::wstring source = WindowsPath(fixtures + "/bigcard/DCIM/105CANON");
    std::vector<std::wstring> originals;
    ListFiles(source, L"", originals);
    ASSERT_EQ(250u, originals.size());
    std::map<std::wstring, std::wstring> byName;  // the name without its first letter -> the source
    for (const std::wstring& o : originals) byName[NameAfterFirst(o)] = source + L"\\" + o;
    int equal = 0;
    for (const std::wstring& rel : files105) {
        EXPECT_EQ(0u, rel.find(L"1 FAT32\\DCIM\\105CANON\\")) << Narrow(rel);
        EXPECT_EQ(std::wstring::npos, rel.find(L"#2")) << Narrow(rel);
        auto original = byName.find(NameAfterFirst(rel));
        if (original == byName.end()) {
            ADD_FAILURE() << "not on the card: " << Narrow(rel);
            continue;
        }
        if (FileBytesOf(original->second) == FileBytesOf(saved + L"\\" + rel))
            ++equal;
        else
            ADD_FAILURE() << "not the card's bytes: " << Narrow(rel);
    }
    EXPECT_EQ(250u, files105.size());
    EXPECT_EQ(250, equal);
    EXPECT_NE(std::string::npos, said.find(" 250 files have already been recovered.")) << said;
    RemoveTree(saved);
}

// The damaged card: the deleted IMG_0003.JPG's entry points 65,536
// clusters before the photo. The browser shows the entry and, once, its
// "#2" sibling; the whole card saved, the sibling holds the photo's bytes
// and the live photos theirs.
TEST_F(BigCardRoad, AnEntryThatLostItsHighClusterWordGetsOneSiblingWithThePhoto)
{
    const std::string fixtures = Fixtures();
    const std::wstring photos = WindowsPath(fixtures + "/bigcard-damaged");
    ASSERT_FALSE(FileBytesOf(photos + L"\\IMG_0003.JPG").empty()) << "no bigcard-damaged fixture";
    HWND browser = nullptr;
    const std::string result = ScanCard("bigcard-damaged.img", browser);
    if (!card->Linked()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;

    const std::wstring saved = LinkTarget();
    if (saved.empty()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ProgramTree tree(worker.Id(), FindChild(browser, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM partition = tree.Child(nullptr, L"1 FAT32 (DAMAGED)");
    ASSERT_NE(nullptr, partition);
    tree.ClickBox(partition);
    const std::string said = SaveCheckedToO(browser);
    std::cout << said << std::endl;
    SaveScreenshot(L"bigcard-damaged-saved.png");

    std::vector<std::wstring> files;
    ListFiles(saved, L"", files);
    std::vector<std::wstring> siblings;
    for (const std::wstring& rel : files) {
        std::wcout << L"saved: " << rel << std::endl;
        if (rel.find(L"#2") != std::wstring::npos) siblings.push_back(rel);
    }
    ASSERT_EQ(1u, siblings.size()) << "\"#2\" siblings";
    EXPECT_EQ(L"MG_0003#2.JPG", NameAfterFirst(siblings[0])) << Narrow(siblings[0]);
    EXPECT_EQ(0u, siblings[0].find(L"1 FAT32\\")) << Narrow(siblings[0]);
    EXPECT_TRUE(FileBytesOf(photos + L"\\IMG_0003.JPG") == FileBytesOf(saved + L"\\" + siblings[0]))
        << "the sibling has not the photo's bytes";
    for (const wchar_t* live : {L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0004.JPG"})
        EXPECT_TRUE(FileBytesOf(photos + L"\\" + live) == FileBytesOf(saved + L"\\1 FAT32\\" + live))
            << Narrow(live);
    RemoveTree(saved);
}

}  // namespace
