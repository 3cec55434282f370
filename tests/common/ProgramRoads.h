// What the program's road tests (tests/app, app_window_tests) share: the
// program's windows seen from this process, real input through the
// system's queue, the screen's pixels, the worker's log held as the
// supervisor holds it, folder trees of the program read across the process
// boundary, the save target drive, and the steps the roads begin and end
// with (the worker started, the card scanned, the browser page left).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "engine/log/LogSinks.h"
#include "tests/app/ProgramProcess.h"
#include "tests/common/Screenshot.h"
#include "tests/common/WaitUntil.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace programroads {

using programtest::ClassOf;
using programtest::FindTopLevel;
using programtest::MatchWindow;
using programtest::Program;
using programtest::TextOf;
using programtest::WindowSearch;
using testshots::PathFromEnv;
using testshots::SaveScreenshot;

// ---------------------------------------------------------------------------
// Windows

// A child (deep) with the control id, of the class when one is given.
HWND FindChild(HWND parent, int id, const wchar_t* cls = nullptr);
// A visible child (deep) with the control id, waited for up to `ms`.
HWND WaitForVisibleChild(HWND parent, int id, DWORD ms);
// A visible child (deep) whose text is `text`, waited for up to `ms`.
HWND WaitForChildText(HWND parent, const std::wstring& text, DWORD ms);
RECT RectInParent(HWND h);
RECT ClientOf(HWND h);
// The page on top of the main window: its visible child.
HWND TopPage(HWND main);
// Waits until `page` is the main window's only page shown, at the size of
// its client area (the page stack shows a new page before it hides the old
// one and sizes the new one), and the main window takes input.
bool WaitForPage(HWND main, HWND page, int ms = 10000);
// A visible dialog of the process with the caption, waited for until it
// takes input (WaitForInput).
HWND WaitForDialog(DWORD pid, const wchar_t* caption, DWORD ms);
// Waits until a top-level window takes input: it is the foreground and
// active window and its thread's focus, if any, lies in it. Under Wine the
// window system's activation of a new window may come a moment after the
// window shows, and it moves the focus again: a click before it may be
// undone by it.
bool WaitForInput(HWND top, int ms = 5000);
// Where the input of the program of a top-level window stands (active,
// focus, capture, foreground, the window under the pointer), for a failure's
// message.
std::string InputState(HWND top);
// A message to a window of the program, sent from a thread of its own that
// has taken no input and no X events: the test's thread, which moves the
// pointer and clicks, now and then stayed for good inside Wine's
// SendMessageW to the program (with SendMessageTimeoutW too: its timeout
// never came) while the program's thread sat idle in its message loop. No
// answer in 30 s fails the test (and gives 0) instead of holding it up.
LRESULT AskProgram(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0);
// An edit control's text (another process's: WM_GETTEXT, which the system
// carries across).
std::wstring EditText(HWND edit);
// Waits until the window and its visible children have nothing left to
// paint; whether they got there within `ms`.
bool WaitPainted(HWND h, int ms = 5000);
// Waits until the window has its thread's keyboard focus. The system gives
// a key to the window that has the focus when the key is sent: keys that
// follow a click wait for the focus the click gives.
bool WaitForFocus(HWND h, int ms = 5000);

// ---------------------------------------------------------------------------
// Input: each step waits until the system has taken it.

void MovePointer(HWND h, int x, int y, DWORD flags = 0);
// The pointer to a point of the screen.
void MovePointerTo(POINT screen, DWORD flags = 0);
// Buttons where the pointer was last moved (tests/common/RealInput.h says
// why the input carries the place).
void MouseButton(DWORD flags);
// A click of the left button where the pointer was last moved, its press
// and release as one input (tests/common/RealInput.h says why).
void Click();
void ClickCentre(HWND h);
// Two clicks of the left button where the pointer is, sent at once, so that
// however slow the machine they come within the double-click time.
void DoubleClick();
void ClickButton(HWND page, int id);
// Keys typed into the focused window of the program.
void TypeText(const std::wstring& text);
void PressKey(WORD vk, bool shift = false);
// A question box of the process saying `text`, answered by a click on the
// button; its caption (empty when none came within `timeoutMs`).
std::wstring AnswerQuestion(DWORD pid, const wchar_t* text, const wchar_t* button, DWORD timeoutMs = 10000);

// ---------------------------------------------------------------------------
// Pixels

COLORREF PixelAt(HWND h, int x, int y);
bool Near(COLORREF a, COLORREF b, int tolerance = 1);
std::string Hex(COLORREF c);
// Waits until the pixel shows the colour (the screen follows the window).
bool WaitForPixel(HWND h, int x, int y, COLORREF c, DWORD ms = 2000, int tolerance = 1);

// The colours of a saved PNG file.
class SavedPicture {
public:
    explicit SavedPicture(const std::wstring& path);
    ~SavedPicture();
    SavedPicture(const SavedPicture&) = delete;
    SavedPicture& operator=(const SavedPicture&) = delete;
    bool Loaded() const;
    // The colour at a client point of a window, as it was when saved.
    COLORREF At(HWND h, int x, int y) const;

private:
    ULONG_PTR m_token = 0;
    Gdiplus::Bitmap* m_bitmap = nullptr;
};

// A picture's pixels, top-down.
struct Decoded {
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
};
// A source file's pixels as GDI+ decodes them.
Decoded DecodeFile(const std::wstring& path);
// This test's own thumbnail of a source photo, as the grid's worker makes
// it: GDI+ decodes the file and gives its thumbnail of the size that fits
// 88 x 64 with the photo's shape.
Decoded ThumbnailOf(const std::wstring& path);

// ---------------------------------------------------------------------------
// The drive page and the browser page

// The rows window of the list of a page (the list at (6, 100)), or null.
HWND ListRows(HWND page);
// The drive list's rows window of the program's main window, or null.
HWND DriveRows(HWND main);
// Waits until the drive list of the page shows the external drive's icon
// (frame 1) in its first row, the image drive M:; its rows window, or null.
HWND WaitForFirstDiskIcon(HWND page);
// Clicks the drive list's first row, then moves the selection with the
// arrow keys: `down` rows down (the last row when it is more than the list
// has), then `up` rows up.
void SelectRow(HWND page, int down, int up);

// The thumbnail grid's cell i, in grid client coordinates: 103-pixel cells
// 133 apart from (3, 3); the grid of the browser is wide enough for four
// in a row.
RECT GridCell(int i);
// A cell's check box on the screen: 0 unchecked, 1 checked, 2 partly
// checked, hot or not; -1 none of them.
int GridBox(HWND grid, int i);
// How far the screen at (left, top) of a window's client area lies from
// the picture: the mean difference of a colour channel (255 for no
// picture).
double DistanceFrom(const testshots::ScreenPixels& shot, HWND h, int left, int top, const Decoded& picture);
// How far the cell's picture lies from the thumbnail, centred in the cell's
// 88 x 64 picture area (6 pixels in from its top-left corner).
double PictureDistance(const testshots::ScreenPixels& shot, HWND grid, int i, const Decoded& thumbnail);

// What the browser page asks before it lets the found files go.
extern const wchar_t kLeaveQuestion[];
// What the save steps ask for a target on the scanned card.
extern const wchar_t kOnCardQuestion[];

// A folder tree of the program (the browser's, the shell tree of the save
// dialog, the settings' type tree), seen from this process: items are
// walked with messages that carry no pointer; texts and rectangles travel
// through a buffer in the program's memory.
class ProgramTree {
public:
    ProgramTree(DWORD pid, HWND tree);
    ~ProgramTree();
    ProgramTree(const ProgramTree&) = delete;
    ProgramTree& operator=(const ProgramTree&) = delete;
    bool Ready() const { return m_buffer != nullptr; }
    HWND Window() const { return m_tree; }

    HTREEITEM Next(HTREEITEM item, UINT how) const;
    HTREEITEM Caret() const { return Next(nullptr, TVGN_CARET); }
    std::wstring Text(HTREEITEM item) const;
    // The children's texts of an item (null: the top level).
    std::vector<std::wstring> Children(HTREEITEM parent) const;
    HTREEITEM Child(HTREEITEM parent, const std::wstring& text) const;
    bool Expanded(HTREEITEM item) const;
    // The item's label (tree client coordinates).
    RECT Label(HTREEITEM item) const;
    // A click on the label (the tree holds a press there until the release).
    void ClickLabel(HTREEITEM item) const;
    // The item opened with a click on its button; whether it is open. The
    // button opens on the press. A click on the label (then the right
    // arrow) once selected nothing under load and left the focus where it
    // was, as the tree does when a pointer move comes between the press
    // and the release and it takes the press for the start of a drag.
    bool Open(HTREEITEM item) const;
    // The item's check box as the screen shows it (its 16 x 13 frame lies
    // 35 pixels left of the label): 0 unchecked, 1 checked, 2 partly
    // checked, hot or not; -1 none of them.
    int Box(HTREEITEM item) const;
    // A click on the item's check box; whether it then shows checked.
    bool Check(HTREEITEM item) const;

private:
    LRESULT Ask(UINT message, WPARAM w, LPARAM l) const;
    // A point in the item's button (tree client coordinates); -1, -1 when
    // it has none.
    POINT Button(HTREEITEM item) const;
    HWND m_tree;
    HANDLE m_process = nullptr;
    char* m_buffer = nullptr;
};

// ---------------------------------------------------------------------------
// The worker and its log

// The worker's log, held as the supervisor holds it: the shared section is
// made here, so the worker ("-run") writes into it; its text is drained into
// a file and read from there.
class WorkerLog {
public:
    WorkerLog();
    ~WorkerLog();
    WorkerLog(const WorkerLog&) = delete;
    WorkerLog& operator=(const WorkerLog&) = delete;
    bool Ready() const;
    // Everything written since the log was made.
    std::string Text();
    // The first line that starts with `prefix` after `from` characters,
    // waited for up to `ms`; empty when none came.
    std::string WaitForLine(const std::string& prefix, size_t from, DWORD ms);

private:
    CFMappingLog m_log;
    std::wstring m_path;
    HANDLE m_file;
};

// Starts the worker (of the program, or of the program at `path`) and
// waits for its main window, brought to the front and painted; null when
// none opened.
HWND StartWorker(Program& worker, const std::wstring& path = L"");

// The files= of the FOUND lines of scan_image.exe over a fixture image: the
// files of the trees the engine builds (every type, no merge of the
// application's); 0 when it gave none within `ms`.
uint64_t FilesFoundByTheBench(const std::string& image, DWORD ms = 120000);

int ThreadsOf(DWORD pid);
// The process's thread count comes back to `expected` within `ms`.
bool ThreadsComeBackTo(DWORD pid, int expected, DWORD ms);

// Dialog boxes of the worker while they show, looked for every millisecond
// by a thread of this test (which only reads the program's windows): the
// first sight of each records the main window's state; for a photograph
// the program's threads but its interface's are held while it paints. A
// dialog of a few milliseconds may show between two looks, so what was
// seen is never asked for: only the state it was seen in.
struct ShownDialog {
    std::wstring title;
    bool mainEnabled;
};

class DialogWatch {
public:
    DialogWatch(DWORD pid, HWND main, std::vector<std::pair<std::wstring, std::wstring>> shots);
    ~DialogWatch();
    void Stop();
    // After Stop.
    const std::vector<ShownDialog>& Shown() const { return m_shown; }
    // Every dialog with the title that was seen showed over a disabled main
    // window.
    bool NeverOverEnabledMain(const std::wstring& title) const;

private:
    void Run();
    void Photograph(HWND dialog, const wchar_t* name);

    DWORD m_pid;
    HWND m_main;
    std::vector<std::pair<std::wstring, std::wstring>> m_shots;
    std::vector<ShownDialog> m_shown;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// ---------------------------------------------------------------------------
// Files and the save target

// The files below a folder (Windows path), as paths relative to it.
void ListFiles(const std::wstring& folder, const std::wstring& relative, std::vector<std::wstring>& out);
std::string FileBytesOf(const std::wstring& path);
// A file's last-write time (0 when it cannot be read).
uint64_t LastWriteOf(const std::wstring& path);
void RemoveTree(const std::wstring& folder);

// The save target "SAVED (O:)": an empty folder of the fixtures, one for
// each test suite (the roads run side by side), linked as drive O: of the
// test's Wine prefix while the object lives.
class TargetDrive {
public:
    TargetDrive();
    ~TargetDrive();
    TargetDrive(const TargetDrive&) = delete;
    TargetDrive& operator=(const TargetDrive&) = delete;
    // What was saved, as paths relative to the folder.
    std::vector<std::wstring> Saved() const;
    std::wstring folder;
    bool linked = false;
};

// The path edit of the save-target dialog cleared and given a text.
void TypeTargetPath(HWND dialog, const std::wstring& path);

// ---------------------------------------------------------------------------
// The steps of the roads

// A road of the program: the worker started with its log held here, its
// main window and the drive page.
class ProgramRoad : public ::testing::Test {
protected:
    void SetUp() override;

    // Next on the card's partition (the list's last row): the scan's result
    // line (empty when none came) and the browser page that follows it
    // (null when none came).
    std::string ScanTheCard(HWND& browser, DWORD ms = 60000);
    // The browser's 100CANON opened: DCIM selected by a click and opened
    // with the right arrow, then 100CANON clicked.
    void OpenCanonFolder(const ProgramTree& tree, HTREEITEM& card, HTREEITEM& dcim, HTREEITEM& canon);
    // The checked files saved with "Save >" to the path typed into the save
    // dialog; the "Saving result:" line of the log. `shot` names the
    // screenshot of the result, when given; `ms` bounds the save.
    std::string SaveChecked(HWND browser, const std::wstring& path, const wchar_t* shot = nullptr, DWORD ms = 60000);
    // Back on the browser page, answered Yes: the drive page again.
    void LeaveTheBrowserPage();
    // The main window closed; the worker ends with 0.
    void CloseTheProgram();

    WorkerLog log;
    Program worker;
    HWND main = nullptr;
    HWND drivePage = nullptr;
    HWND next = nullptr;
};

}  // namespace programroads
