/*
 * Drives the program under test from outside, as a user would: it finds windows and dialogs by
 * enumerating them, waits until pages, focus and painting settle, and sends real pointer and key
 * input. State is read across the process boundary: tree-view items through a buffer allocated
 * inside the program, colours from the screen, and the worker's log saved to a temporary file.
 * Pictures are decoded with GDI+ and compared with screen shots. ProgramRoad chains these helpers
 * into test steps: SetUp starts the worker and waits for the drive list, then a scan, a tree walk,
 * a save to a folder-backed drive letter, leaving the browser page and closing. DialogWatch
 * records, on a thread of its own, every dialog the worker shows.
 */
#include "tests/common/ProgramRoads.h"

#include <tlhelp32.h>

#include "tests/common/ImageDrives.h"
#include "tests/common/PictureMarkers.h"
#include "tests/common/RealInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <sstream>

namespace programroads {

// AnswerQuestion compares this with the concatenated text of a dialog's static controls, whole and
// exact, including the trailing space, so it has to match the program's text as it stands.
const wchar_t kLeaveQuestion[] = L"Are you sure you want to leave this interface? You'll need to do the scan again. ";
// Kept character for character as the program shows it, since questions are matched by exact text.
const wchar_t kOnCardQuestion[] = L"The destination path you have selected is on the source partition/disk. We "
                                  L"stronngly suggest you use another drive.\n Do you want to continue?";

// ---------------------------------------------------------------------------
// Windows

namespace {

// Criteria handed to MatchChild through the LPARAM of EnumChildWindows: a null cls accepts any
// class, a false visible accepts hidden windows too, and found stays null when nothing matched.
struct ChildSearch {
    int id;
    const wchar_t* cls;
    bool visible;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match. EnumChildWindows walks all
// descendants, not only direct children, so the match may be nested.
BOOL CALLBACK MatchChild(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(h) != s->id || (s->cls && ClassOf(h) != s->cls) || (s->visible && !IsWindowVisible(h)))
        return TRUE;
    s->found = h;
    return FALSE;
}

struct TextSearch {
    std::wstring text;
    HWND found;
};

// Only a visible window whose whole text equals the sought text matches; a partial match is not
// enough.
BOOL CALLBACK MatchText(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<TextSearch*>(p);
    if (TextOf(h) != s->text || !IsWindowVisible(h)) return TRUE;
    s->found = h;
    return FALSE;
}

struct CaptionedDialog {
    DWORD pid;
    const wchar_t* caption;
    HWND hit;
};

// Looks through top-level windows, keeping the first visible one of the given process that has the
// dialog class and exactly this caption.
BOOL CALLBACK MatchCaptionedDialog(HWND h, LPARAM p)
{
    auto* look = reinterpret_cast<CaptionedDialog*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(h, &owner);
    // "#32770" is the system's class for dialog boxes, so message boxes match as well as the
    // program's own dialogs.
    if (owner == look->pid && ClassOf(h) == L"#32770" && TextOf(h) == look->caption && IsWindowVisible(h)) {
        look->hit = h;
        return FALSE;
    }
    return TRUE;
}

// Whether the window has something left to paint (the window system keeps
// the update region of every window, whichever process it belongs to).
bool NeedsPaint(HWND h) { return GetUpdateRect(h, nullptr, FALSE) != FALSE; }

// Stops at the first visible descendant that still has an update region. Hidden windows are passed
// over because they are never painted.
BOOL CALLBACK FindUnpainted(HWND h, LPARAM p)
{
    if (!IsWindowVisible(h) || !NeedsPaint(h)) return TRUE;
    *reinterpret_cast<bool*>(p) = true;
    return FALSE;
}

}  // namespace

// Returns the first descendant with the control id, visible or not, or null when none has it.
HWND FindChild(HWND parent, int id, const wchar_t* cls)
{
    ChildSearch s = {id, cls, false, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// s persists across retries. The returned handle is null when no visible descendant with that id
// appeared within ms.
HWND WaitForVisibleChild(HWND parent, int id, DWORD ms)
{
    ChildSearch s = {id, nullptr, true, nullptr};
    WaitUntil([&] {
        EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(ms));
    return s.found;
}

// Null when no visible descendant showed exactly this text within ms.
HWND WaitForChildText(HWND parent, const std::wstring& text, DWORD ms)
{
    TextSearch s = {text, nullptr};
    WaitUntil([&] {
        EnumChildWindows(parent, MatchText, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(ms));
    return s.found;
}

// The two corners of the RECT are mapped as two POINTs from screen to the parent's client
// coordinates. For a top-level window GetParent gives null, and the rect stays in screen
// coordinates.
RECT RectInParent(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ClientOf(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return r;
}

// GW_CHILD starts at the top of the children's z order, so with stacked pages this gives the
// topmost visible page, or null when none is visible.
HWND TopPage(HWND main)
{
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) return c;
    return nullptr;
}

// The page counts as in place only when every other child of main is hidden and the page exactly
// covers main's client area. Even then the wait goes on until main is able to take input.
bool WaitForPage(HWND main, HWND page, int ms)
{
    return WaitUntil([&] {
        for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (c != page && IsWindowVisible(c)) return false;
        const RECT r = RectInParent(page), client = ClientOf(main);
        return IsWindowVisible(page) && EqualRect(&r, &client);
    }, ms) && WaitForInput(main, ms);
}

// A dialog that is found is also waited on, through WaitForInput, until it is foreground and
// active. That wait's result is not checked, and the handle is returned either way.
HWND WaitForDialog(DWORD pid, const wchar_t* caption, DWORD ms)
{
    CaptionedDialog look = {pid, caption, nullptr};
    WaitUntil([&] {
        EnumWindows(MatchCaptionedDialog, reinterpret_cast<LPARAM>(&look));
        return look.hit != nullptr;
    }, static_cast<int>(ms));
    if (look.hit) WaitForInput(look.hit);
    return look.hit;
}

// Ready for input means top is the foreground window and the active window of its own thread, and
// the focus is either nowhere, on top itself, or inside top.
bool WaitForInput(HWND top, int ms)
{
    const DWORD thread = GetWindowThreadProcessId(top, nullptr);
    return WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetForegroundWindow() == top && GetGUIThreadInfo(thread, &info) && info.hwndActive == top &&
               (!info.hwndFocus || info.hwndFocus == top || IsChild(top, info.hwndFocus));
    }, ms);
}

// SendMessageW blocks until the program's window thread handles the message. Running it on its own
// thread lets the test give up after 30 s. In that case the thread is detached rather than joined,
// the result is 0, and a failure is recorded together with the input state.
LRESULT AskProgram(HWND window, UINT message, WPARAM w, LPARAM l)
{
    std::promise<LRESULT> promise;
    std::future<LRESULT> answer = promise.get_future();
    std::thread asker([=](std::promise<LRESULT> p) { p.set_value(SendMessageW(window, message, w, l)); },
                      std::move(promise));
    if (answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready) {
        asker.join();
        return answer.get();
    }
    asker.detach();
    ADD_FAILURE() << "the program gave no answer to message " << message << " in 30 s ("
                  << InputState(GetAncestor(window, GA_ROOT)) << ")";
    return 0;
}

// With SMTO_ABORTIFHUNG the call gives up on a hung program or after 2 s. The zeroed buffer then
// yields an empty string. The 511 count includes the terminator, so at most 510 characters come
// back.
std::wstring EditText(HWND edit)
{
    wchar_t text[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
    return text;
}

// Done once neither the window nor any visible descendant has anything left to paint. A destroyed
// window counts as painted, so waiting on a window that closes still ends.
bool WaitPainted(HWND h, int ms)
{
    return WaitUntil([&] {
        if (!IsWindow(h)) return true;
        bool unpainted = NeedsPaint(h);
        if (!unpainted) EnumChildWindows(h, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
        return !unpainted;
    }, ms);
}

// Checks the focus of the window's own thread, not the system's foreground, so it also holds for a
// window inside an inactive top-level window.
bool WaitForFocus(HWND h, int ms)
{
    const DWORD thread = GetWindowThreadProcessId(h, nullptr);
    return WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == h;
    }, ms);
}

namespace {

// A one-line description for failure messages: handle, class, id, state, parent and screen rect.
// For a dialog it adds each direct child's text in brackets, so a message box's words show up.
// Wide text is narrowed character by character, which only keeps ASCII intact.
std::string Described(HWND h)
{
    if (!h) return "none";
    std::ostringstream out;
    const std::wstring cls = ClassOf(h);
    out << h << " " << std::string(cls.begin(), cls.end()) << " id " << GetDlgCtrlID(h)
        << (IsWindowVisible(h) ? "" : " hidden") << (IsWindowEnabled(h) ? "" : " disabled") << " in "
        << GetParent(h);
    RECT r = {};
    GetWindowRect(h, &r);
    out << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    if (cls == L"#32770") {
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const std::wstring text = TextOf(c);
            out << " [" << std::string(text.begin(), text.end()) << "]";
        }
    }
    return out.str();
}

}  // namespace

// Snapshot of the input state of top's thread for failure messages. Only the left button's state
// is reported.
std::string InputState(HWND top)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info);
    POINT at = {};
    GetCursorPos(&at);
    std::ostringstream out;
    out << "active " << Described(info.hwndActive) << "; focus " << Described(info.hwndFocus) << "; capture "
        << Described(info.hwndCapture) << "; foreground " << Described(GetForegroundWindow()) << "; pointer "
        << at.x << "," << at.y << " over " << Described(WindowFromPoint(at)) << "; buttons "
        << ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? "down" : "up");
    return out.str();
}

// ---------------------------------------------------------------------------
// Input

void MovePointer(HWND h, int x, int y, DWORD flags)
{
    // Coordinates arrive relative to h's client area and are converted to the screen before the
    // move.
    POINT p = {x, y};
    ClientToScreen(h, &p);
    MovePointerTo(p, flags);
}

void MovePointerTo(POINT p, DWORD flags) { realinput::MovePointerTo(p, flags); }

void MouseButton(DWORD flags)
{
    realinput::SendButtons(flags);
    // The system's own state of the button follows the input it took.
    const int button = flags & (MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP) ? VK_RBUTTON : VK_LBUTTON;
    // Down or up is taken from the flags. The wait lets GetAsyncKeyState catch up with the input,
    // so the next input is not sent before the system registered the button state. For example,
    // MOUSEEVENTF_RIGHTUP waits until VK_RBUTTON reads up. The wait's 2 s outcome is not checked.
    const bool down = (flags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN)) != 0;
    WaitUntil([&] { return ((GetAsyncKeyState(button) & 0x8000) != 0) == down; }, 2000);
}

void Click() { realinput::Clicks(1); }

void ClickCentre(HWND h)
{
    RECT r = ClientOf(h);
    // The centre in client coordinates: a 100 x 30 client is clicked at 50,15.
    MovePointer(h, r.right / 2, r.bottom / 2);
    Click();
}

void DoubleClick() { realinput::Clicks(2); }

void ClickButton(HWND page, int id)
{
    HWND button = FindChild(page, id);
    // In a void function ASSERT_NE returns at once on failure, so no click happens. The id is
    // streamed into the failure message.
    ASSERT_NE(nullptr, button) << id;
    // A window's activation may come a moment after a window over it closed:
    // a press before it would lose the focus to it, and the click with it.
    WaitForInput(GetAncestor(button, GA_ROOT));
    ClickCentre(button);
}

void TypeText(const std::wstring& text)
{
    std::vector<INPUT> keys;
    for (wchar_t c : text) {
        INPUT key = {};
        key.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the character travels in wScan, whatever the keyboard layout.
        // Every character becomes a down and an up event, and the single SendInput call keeps
        // other input from interleaving.
        key.ki.wScan = c;
        key.ki.dwFlags = KEYEVENTF_UNICODE;
        keys.push_back(key);
        key.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        keys.push_back(key);
    }
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof keys[0]);
}

void PressKey(WORD vk, bool shift)
{
    // Room for at most four events: Shift down, key down, key up, Shift up.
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
}

std::wstring AnswerQuestion(DWORD pid, const wchar_t* text, const wchar_t* button, DWORD timeoutMs)
{
    HWND box = nullptr, answer = nullptr;
    // Each pass takes a dialog of the process and joins the text of all its Static children. A
    // pass succeeds when that text equals text exactly and a child's text equals button, for
    // example "&Yes" with its mnemonic ampersand.
    WaitUntil([&] {
        WindowSearch s = {L"#32770", pid, 0, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        if (!s.found) return false;
        std::wstring said;
        // Reset on each pass, so a button found in an earlier dialog is not reused.
        answer = nullptr;
        for (HWND c = GetWindow(s.found, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (ClassOf(c) == L"Static") said += TextOf(c);
            if (TextOf(c) == button) answer = c;
        }
        box = s.found;
        return said == text && answer;
    }, static_cast<int>(timeoutMs));
    // An empty caption tells the caller that the question was not answered.
    if (!box || !answer) return std::wstring();
    const std::wstring caption = TextOf(box);
    WaitForInput(box);
    ClickCentre(answer);
    return caption;
}

// ---------------------------------------------------------------------------
// Pixels

COLORREF PixelAt(HWND h, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(h, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// Each channel is compared on its own: RGB(10,20,30) and RGB(12,20,27) are near with a tolerance
// of 3, but not with 2.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A COLORREF holds 0x00BBGGRR, so Hex(RGB(1,2,3)) gives "0x030201".
std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(c));
    return text;
}

bool WaitForPixel(HWND h, int x, int y, COLORREF c, DWORD ms, int tolerance)
{
    return WaitUntil([&] { return Near(PixelAt(h, x, y), c, tolerance); }, static_cast<int>(ms));
}

// Each SavedPicture keeps GDI+ started for its own lifetime, and the bitmap is deleted before the
// shutdown, in the destructor.
SavedPicture::SavedPicture(const std::wstring& path)
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    m_bitmap = Gdiplus::Bitmap::FromFile(path.c_str());
}

SavedPicture::~SavedPicture()
{
    delete m_bitmap;
    Gdiplus::GdiplusShutdown(m_token);
}

bool SavedPicture::Loaded() const { return m_bitmap && m_bitmap->GetLastStatus() == Gdiplus::Ok; }

// The point is given in h's client coordinates and converted to screen coordinates before the
// lookup, so the file is expected to hold the whole screen. The result is CLR_INVALID when the
// file did not load or the point falls outside the picture.
COLORREF SavedPicture::At(HWND h, int x, int y) const
{
    POINT p = {x, y};
    ClientToScreen(h, &p);
    Gdiplus::Color c;
    if (!Loaded() || m_bitmap->GetPixel(p.x, p.y, &c) != Gdiplus::Ok) return CLR_INVALID;
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

namespace {

// Row-major order, with y in the outer loop, so pixel x,y sits at index y * w + x, the way
// DistanceFrom reads it. Alpha is dropped.
Decoded PixelsOf(Gdiplus::Bitmap& bitmap, int w, int h)
{
    Decoded d;
    d.w = w;
    d.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            d.pixels.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
        }
    return d;
}

}  // namespace

// Gives an empty Decoded when GDI+ fails to start or the file does not load.
Decoded DecodeFile(const std::wstring& path)
{
    Decoded d;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return d;
    {
        Gdiplus::Bitmap photo(path.c_str());
        if (photo.GetLastStatus() == Gdiplus::Ok)
            d = PixelsOf(photo, static_cast<int>(photo.GetWidth()), static_cast<int>(photo.GetHeight()));
    }
    Gdiplus::GdiplusShutdown(token);
    return d;
}

// Fits the picture into 88 x 64 while keeping its aspect ratio. A picture smaller than 88 wide and
// 64 high keeps its size.
Decoded ThumbnailOf(const std::wstring& path)
{
    Decoded t;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return t;
    {
        Gdiplus::Bitmap photo(path.c_str());
        const int w = static_cast<int>(photo.GetWidth()), h = static_cast<int>(photo.GetHeight());
        if (photo.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0) {
            int tw = w, th = h;
            // Example: 4000 x 3000 has aspect 1.333, not above 1.375, so tw = 64 × 1.333 + 0.5 →
            // 85 and th = 64. For 1600 x 900 the aspect is 1.778, so tw = 88 and th = 88 / 1.778 +
            // 0.5 → 50.
            if (w >= 88 || h >= 64) {
                const float aspect = static_cast<float>(w) / static_cast<float>(h);
                if (aspect > 88.0f / 64.0f) {
                    tw = 88;
                    th = static_cast<int>(88.0f / aspect + 0.5f);
                } else {
                    tw = static_cast<int>(64.0f * aspect + 0.5f);
                    th = 64;
                }
            }
            Gdiplus::Image* small =
                photo.GetThumbnailImage(static_cast<UINT>(tw), static_cast<UINT>(th), nullptr, nullptr);
            // The thumbnail is drawn onto a 32-bit canvas so its pixels are read from a bitmap of
            // known size tw x th.
            Gdiplus::Bitmap canvas(tw, th, PixelFormat32bppARGB);
            {
                Gdiplus::Graphics g(&canvas);
                g.DrawImage(small, 0, 0);
            }
            delete small;
            t = PixelsOf(canvas, tw, th);
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return t;
}

// ---------------------------------------------------------------------------
// The drive page and the browser page

HWND ListRows(HWND page)
{
    HWND list = nullptr;
    // The list is recognised by its place on the page, a child whose rect starts at 6,100. When
    // several children share that place, the last one in z order is kept.
    for (HWND c = page ? GetWindow(page, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = RectInParent(c);
        if (r.left == 6 && r.top == 100) list = c;
    }
    // Inside the list, children at top 0 are passed over, and the first one below them is returned
    // as the rows window.
    for (HWND c = list ? GetWindow(list, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (RectInParent(c).top != 0) return c;
    return nullptr;
}

// The drive page is taken to be main's first child, the topmost in z order.
HWND DriveRows(HWND main) { return ListRows(GetWindow(main, GW_CHILD)); }

HWND WaitForFirstDiskIcon(HWND page)
{
    // Waits up to 10 s until the marker's pixel, 6 pixels further right in the rows window, has
    // exactly the marker's colour. The check is repeated on return, so a timeout gives null.
    const picturemarkers::Marker& usb = picturemarkers::kDiskIcon[1];
    HWND rows = nullptr;
    WaitUntil([&] {
        rows = ListRows(page);
        return rows && PixelAt(rows, 6 + usb.x, usb.y) == usb.colour;
    }, 10000);
    return rows && PixelAt(rows, 6 + usb.x, usb.y) == usb.colour ? rows : nullptr;
}

void SelectRow(HWND page, int down, int up)
{
    // The click gives the list the focus before the keys that follow it in
    // the program's queue reach it.
    MovePointer(page, 300, 100 + 24 + 24);
    Click();
    const DWORD thread = GetWindowThreadProcessId(page, nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus && info.hwndFocus == ListRows(page);
    }, 5000)) << "the list " << ListRows(page) << " has no focus: " << InputState(GetAncestor(page, GA_ROOT));
    // The arrow keys go out without waiting between them, and they reach the list in order because
    // of the focus check above.
    for (int i = 0; i < down; ++i) PressKey(VK_DOWN);
    for (int i = 0; i < up; ++i) PressKey(VK_UP);
}

RECT GridCell(int i)
{
    // Cells are 103 pixels square at a 133 pitch from 3,3. For example, cell 2 spans left 269 to
    // right 372.
    const int left = 3 + 133 * i, top = 3;
    return RECT{left, top, left + 103, top + 103};
}

int GridBox(HWND grid, int i)
{
    // "LISTCTRLCHKBOX.PNG"'s box, 13 x 13 at 21 pixels from the cell's
    // bottom-right corner.
    const RECT cell = GridCell(i);
    // For cell 0 the box's top-left corner is 85,85. The marker coordinates count from 1, hence
    // the −1.
    const int left = cell.right - 21, top = cell.bottom - 21;
    // Six marker frames are tried, and frame % 3 folds them into three states, so frames 0 and 3
    // both give 0. The result is −1 when no marker colour is within 3.
    for (int frame = 0; frame < 6; ++frame) {
        const picturemarkers::Marker& m = picturemarkers::kCheckBox[frame];
        if (Near(PixelAt(grid, left + m.x - 1, top + m.y - 1), m.colour, 3)) return frame % 3;
    }
    return -1;
}

// The mean absolute difference per channel, from 0 to 255. An empty picture scores 255, the worst
// value, so a picture that failed to decode never passes a small limit. Example: for a 2 x 1
// picture with one red channel off by 30, 30 / 6 = 5.
double DistanceFrom(const testshots::ScreenPixels& shot, HWND h, int left, int top, const Decoded& d)
{
    if (d.pixels.empty()) return 255;
    POINT origin = {left, top};
    ClientToScreen(h, &origin);
    double sum = 0;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            const COLORREF s = shot.At(origin.x + x, origin.y + y), e = d.pixels[static_cast<size_t>(y) * d.w + x];
            sum += std::abs(GetRValue(s) - GetRValue(e)) + std::abs(GetGValue(s) - GetGValue(e)) +
                   std::abs(GetBValue(s) - GetBValue(e));
        }
    return sum / (3.0 * d.w * d.h);
}

double PictureDistance(const testshots::ScreenPixels& shot, HWND grid, int i, const Decoded& t)
{
    const RECT cell = GridCell(i);
    // The thumbnail is centred in the 88 x 64 area that starts 6 pixels inside the cell. An 85 x
    // 64 thumbnail starts at cell.left + 7.
    return DistanceFrom(shot, grid, cell.left + 6 + (88 - t.w) / 2, cell.top + 6 + (64 - t.h) / 2, t);
}

ProgramTree::ProgramTree(DWORD pid, HWND tree) : m_tree(tree)
{
    // Tree-view messages carry pointers that the program itself dereferences, so their structures
    // have to sit in a 4 KiB buffer inside the program's own address space.
    m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (m_process)
        m_buffer =
            static_cast<char*>(VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

ProgramTree::~ProgramTree()
{
    if (m_buffer) VirtualFreeEx(m_process, m_buffer, 0, MEM_RELEASE);
    if (m_process) CloseHandle(m_process);
}

LRESULT ProgramTree::Ask(UINT message, WPARAM w, LPARAM l) const { return AskProgram(m_tree, message, w, l); }

HTREEITEM ProgramTree::Next(HTREEITEM item, UINT how) const
{
    return reinterpret_cast<HTREEITEM>(Ask(TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

std::wstring ProgramTree::Text(HTREEITEM item) const
{
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    // Buffer layout: TVITEMW at offset 0 and the 256-character text at offset 512, which is within
    // the 4,096 bytes. text has 257 slots, so a full 256-character read still ends in a zero.
    tv.pszText = reinterpret_cast<LPWSTR>(m_buffer + 512);
    tv.cchTextMax = 256;
    wchar_t text[257] = {};
    // The call fails, and an empty string is returned, when any of the three steps fails: writing
    // the request, the message, or reading the text back.
    if (!WriteProcessMemory(m_process, m_buffer, &tv, sizeof tv, nullptr) ||
        !Ask(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_buffer)) ||
        !ReadProcessMemory(m_process, m_buffer + 512, text, 256 * sizeof(wchar_t), nullptr))
        return std::wstring();
    return text;
}

std::vector<std::wstring> ProgramTree::Children(HTREEITEM parent) const
{
    std::vector<std::wstring> texts;
    // A null parent lists the top-level items, which are reached through TVGN_ROOT.
    for (HTREEITEM c = parent ? Next(parent, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
        texts.push_back(Text(c));
    return texts;
}

HTREEITEM ProgramTree::Child(HTREEITEM parent, const std::wstring& text) const
{
    for (HTREEITEM c = parent ? Next(parent, TVGN_CHILD) : Next(nullptr, TVGN_ROOT); c; c = Next(c, TVGN_NEXT))
        if (Text(c) == text) return c;
    return nullptr;
}

bool ProgramTree::Expanded(HTREEITEM item) const
{
    // TVM_GETITEMSTATE returns only the state bits named in the mask, here TVIS_EXPANDED.
    return (Ask(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) !=
           0;
}

RECT ProgramTree::Label(HTREEITEM item) const
{
    RECT r = {};
    // TVM_GETITEMRECT reads the item handle from the first bytes of the RECT and overwrites them
    // with the rect. TRUE asks for the text's rect only, in the tree's client coordinates. An
    // empty RECT is returned on failure.
    memcpy(&r, &item, sizeof item);
    if (!WriteProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr) ||
        !Ask(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_buffer)) ||
        !ReadProcessMemory(m_process, m_buffer, &r, sizeof r, nullptr))
        return RECT{};
    return r;
}

void ProgramTree::ClickLabel(HTREEITEM item) const
{
    const RECT label = Label(item);
    // 8 pixels into the label, vertically centred.
    MovePointer(m_tree, label.left + 8, (label.top + label.bottom) / 2);
    Click();
}

POINT ProgramTree::Button(HTREEITEM item) const
{
    const RECT label = Label(item);
    const int y = (label.top + label.bottom) / 2;
    // Hit-tests one pixel at a time, leftward from the label, until the point falls on this item's
    // expand button. The point 2 pixels further left is returned as the one to click. The result
    // is −1,−1 when no button is found or the memory access fails.
    for (int x = label.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit = {};
        hit.pt = {x, y};
        if (!WriteProcessMemory(m_process, m_buffer, &hit, sizeof hit, nullptr)) break;
        Ask(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(m_buffer));
        if (!ReadProcessMemory(m_process, m_buffer, &hit, sizeof hit, nullptr)) break;
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON)) return {x - 2, y};
    }
    return {-1, -1};
}

bool ProgramTree::Open(HTREEITEM item) const
{
    // An item that is already open is left alone, since a click would close it.
    if (Expanded(item)) return true;
    const std::wstring wide = Text(item);
    const std::string text(wide.begin(), wide.end());
    const POINT button = Button(item);
    if (button.x < 0) {
        ADD_FAILURE() << "\"" << text << "\" has no button";
        return false;
    }
    MovePointer(m_tree, button.x, button.y);
    Click();
    if (WaitUntil([&] { return Expanded(item); }, 3000)) return true;
    // Seen about once in ten clean-clone runs, on the settings dialog's
    // second opening: the press reached no window of the program (the focus
    // stayed where the dialog put it, the program idle, the pointer over the
    // button). Not yet explained: said in the output and clicked once more.
    std::cout << "a click on the button of \"" << text << "\" did not open it ("
              << InputState(GetAncestor(m_tree, GA_ROOT)) << "): clicked again" << std::endl;
    MovePointer(m_tree, button.x, button.y);
    Click();
    if (WaitUntil([&] { return Expanded(item); }, 3000)) return true;
    ADD_FAILURE() << "two clicks on the button of \"" << text << "\" did not open it: "
                  << InputState(GetAncestor(m_tree, GA_ROOT));
    return false;
}

int ProgramTree::Box(HTREEITEM item) const
{
    // A checked box is blue to its edge, a partly checked one only in its
    // middle.
    const RECT label = Label(item);
    // The box is taken to lie 35 pixels left of the label and 12 pixels high around the label's
    // middle. Edge and middle are sampled at 2,2 and 5,5 from its corner. The result is 1 for
    // checked, 2 for partly checked, 0 for unchecked and −1 for any other colouring. Blue means
    // the blue channel exceeds red by more than 80.
    const int x = label.left - 35, y = (label.top + label.bottom) / 2 - 6;
    const COLORREF edge = PixelAt(m_tree, x + 2, y + 2), middle = PixelAt(m_tree, x + 5, y + 5);
    auto blue = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 80; };
    auto paper = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; };
    if (blue(edge) && blue(middle)) return 1;
    if (paper(edge) && blue(middle)) return 2;
    if (paper(edge) && paper(middle)) return 0;
    return -1;
}

bool ProgramTree::Check(HTREEITEM item) const
{
    const RECT label = Label(item);
    // 8 pixels into the box.
    MovePointer(m_tree, label.left - 35 + 8, (label.top + label.bottom) / 2);
    Click();
    // True only once the box reads fully checked within 3 s.
    return WaitUntil([&] { return Box(item) == 1; }, 3000);
}

// ---------------------------------------------------------------------------
// The worker and its log

WorkerLog::WorkerLog() : m_log(0)
{
    // A fixed name in the temporary folder. CREATE_ALWAYS empties any earlier file, and
    // FILE_SHARE_READ lets Text reopen it for reading while this handle stays open.
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    m_path = std::wstring(dir) + L"orvela-worker-log.txt";
    m_file = CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
}

WorkerLog::~WorkerLog()
{
    // The handle is closed first, so that the delete can succeed.
    CloseHandle(m_file);
    DeleteFileW(m_path.c_str());
}

bool WorkerLog::Ready() const { return m_log.HasView() && m_file != INVALID_HANDLE_VALUE; }

std::string WorkerLog::Text()
{
    // The log is saved through the write handle and then read back whole, as bytes.
    m_log.SaveAsFile(m_file);
    std::ifstream in(m_path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The search starts at byte offset from. Callers pass the log's size taken before their action, so
// only newer text counts. Only a complete line, ended by CR or LF, is returned, starting at the
// prefix. Example: with "x\r\nOnScanResult: ok\r\n" and from 0, the line is "OnScanResult: ok".
// The result is empty on timeout.
std::string WorkerLog::WaitForLine(const std::string& prefix, size_t from, DWORD ms)
{
    std::string line;
    WaitUntil([&] {
        const std::string text = Text();
        const size_t at = text.find(prefix, from);
        if (at == std::string::npos) return false;
        const size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) return false;
        line = text.substr(at, end - at);
        return true;
    }, static_cast<int>(ms));
    return line;
}

HWND StartWorker(Program& worker, const std::wstring& path)
{
    // The worker gets 30 s to show its top-level window. The foreground wait's result is not
    // checked, and the window is returned once painted.
    if (!worker.Start(L"-run", nullptr, path)) return nullptr;
    HWND main = FindTopLevel(L"KEXOWnd", worker.Id(), 0, 30000);
    if (!main) return nullptr;
    SetForegroundWindow(main);
    WaitUntil([&] { return GetForegroundWindow() == main; }, 5000);
    WaitPainted(main);
    return main;
}

uint64_t FilesFoundByTheBench(const std::string& image, DWORD ms)
{
    const std::wstring exe = PathFromEnv("ORVELA_SCAN_IMAGE");
    const char* fixtures = getenv("ORVELA_FIXTURES");
    if (exe.empty() || !fixtures) return 0;
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring out = std::wstring(dir) + L"orvela-scan-image.txt";
    // The output file's handle is made inheritable so that the child process can use it as its
    // standard output. bInheritHandles is TRUE below.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    const std::string path = std::string(fixtures) + "/" + image;
    std::wstring line = L"\"" + exe + L"\" " + std::wstring(path.begin(), path.end());
    std::vector<wchar_t> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = file;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    uint64_t files = 0;
    // The child gets at most ms. The output is read whether it finished or not, and the file is
    // deleted afterwards.
    if (CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, ms);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(file);
    std::ifstream in(out.c_str());
    std::string text;
    while (std::getline(in, text)) {
        // rfind from position 0 is a starts-with test. The numbers of all "FOUND " lines are
        // summed: "files=12" and "files=3" give 15.
        if (text.rfind("FOUND ", 0) != 0) continue;
        const size_t at = text.find(" files=");
        if (at != std::string::npos) files += std::stoull(text.substr(at + 7));
    }
    DeleteFileW(out.c_str());
    return files;
}

int ThreadsOf(DWORD pid)
{
    // The snapshot covers every thread in the system and is filtered by owner. The result is −1
    // when no snapshot could be taken.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

bool ThreadsComeBackTo(DWORD pid, int expected, DWORD ms)
{
    return WaitUntil([&] { return ThreadsOf(pid) == expected; }, static_cast<int>(ms));
}

DialogWatch::DialogWatch(DWORD pid, HWND main, std::vector<std::pair<std::wstring, std::wstring>> shots)
    : m_pid(pid), m_main(main), m_shots(std::move(shots)), m_thread([this] { Run(); })
{
}

DialogWatch::~DialogWatch() { Stop(); }

void DialogWatch::Stop()
{
    // Run checks m_stop on every pass. After the join, m_thread is no longer joinable, so the
    // destructor's second call just returns.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

// m_shown is written by the watch thread, so read it after Stop. A title that never showed also
// gives true.
bool DialogWatch::NeverOverEnabledMain(const std::wstring& title) const
{
    for (const ShownDialog& d : m_shown)
        if (d.title == title && d.mainEnabled) return false;
    return true;
}

void DialogWatch::Run()
{
    // A new dialog may get the handle of one gone before it.
    std::vector<std::pair<HWND, std::wstring>> known;
    // Polls about every millisecond for a dialog of the process.
    while (!m_stop) {
        WindowSearch s = {L"#32770", m_pid, 0, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
        // The pair of handle and caption makes a new dialog that reuses an old handle count as
        // new. The same handle with the same caption is not recorded again.
        const std::pair<HWND, std::wstring> seen(s.found, s.found ? TextOf(s.found) : std::wstring());
        if (s.found && std::find(known.begin(), known.end(), seen) == known.end()) {
            known.push_back(seen);
            // The main window's state counts only while the dialog still
            // shows after it was read: a dialog seen in its last instant
            // may be gone, and the main window enabled again, by then.
            const bool mainEnabled = IsWindowEnabled(m_main) != FALSE;
            if (!IsWindowVisible(s.found)) continue;
            m_shown.push_back({seen.second, mainEnabled});
            // A dialog is photographed when its caption equals the first string of a shot pair.
            // The second string names the screenshot.
            for (const auto& shot : m_shots)
                if (shot.first == seen.second) Photograph(s.found, shot.second.c_str());
        }
        Sleep(1);
    }
}

// Suspends every thread of the program except the window thread, so the dialog stays as it is
// while still being able to paint. Threads that cannot be opened or suspended keep running. All
// held threads are resumed after the screenshot.
void DialogWatch::Photograph(HWND dialog, const wchar_t* name)
{
    const DWORD ui = GetWindowThreadProcessId(m_main, nullptr);
    std::vector<HANDLE> held;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != m_pid || entry.th32ThreadID == ui) continue;
        HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (t && SuspendThread(t) != static_cast<DWORD>(-1))
            held.push_back(t);
        else if (t)
            CloseHandle(t);
    }
    CloseHandle(snapshot);
    WaitPainted(dialog, 2000);
    std::wcout << L"screenshot: " << SaveScreenshot(name) << std::endl;
    for (HANDLE t : held) {
        ResumeThread(t);
        CloseHandle(t);
    }
}

// ---------------------------------------------------------------------------
// Files and the save target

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
    // An empty string when the file cannot be opened.
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t LastWriteOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // FILETIME's two halves form a single 64-bit count of 100-nanosecond intervals. The result is
    // 0 when the file is missing.
    return (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // Attributes are cleared first so that read-only files and folders can be deleted.
            // Failures are ignored, and the folder itself is removed last.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

TargetDrive::TargetDrive()
{
    const char* fixturesA = getenv("ORVELA_FIXTURES");
    if (!fixturesA) return;
    // The folder is named after the running test suite, or "program" outside a test. With fixtures
    // "/f/x" and suite Save, folder becomes "Z:\f\x\save-target-Save". The character-by-character
    // widening keeps only ASCII paths intact.
    std::string suite = "program";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        suite = test->test_suite_name();
    const std::string folderA = std::string(fixturesA) + "/save-target-" + suite;
    folder = L"Z:";
    for (char c : folderA) folder += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    // Any earlier content is removed, so every TargetDrive starts with an empty folder holding
    // only the label file.
    RemoveTree(folder);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) return;
    {
        std::ofstream label((folder + L"\\.windows-label").c_str(), std::ios::binary);
        label << "SAVED";
    }
    // linked records whether O was defined, so the destructor removes the definition only in that
    // case.
    linked = DefineImageDrive(L'O', folderA, folderA + "/no-device");
}

TargetDrive::~TargetDrive()
{
    if (linked) DefineImageDrive(L'O', "", "");
}

std::vector<std::wstring> TargetDrive::Saved() const
{
    std::vector<std::wstring> saved;
    ListFiles(folder, L"", saved);
    // The label file is dropped, and the rest is sorted, so tests can compare against a fixed
    // sorted list.
    saved.erase(std::remove(saved.begin(), saved.end(), std::wstring(L".windows-label")), saved.end());
    std::sort(saved.begin(), saved.end());
    return saved;
}

void TypeTargetPath(HWND dialog, const std::wstring& path)
{
    // Control 1001 is the dialog's path edit.
    HWND edit = FindChild(dialog, 1001);
    ASSERT_NE(nullptr, edit);
    ClickCentre(edit);
    ASSERT_TRUE(WaitForFocus(edit)) << "the path edit has no focus";
    // End followed by Shift+Home selects the line, and Backspace clears it before the typing.
    PressKey(VK_END);
    PressKey(VK_HOME, true);
    PressKey(VK_BACK);
    TypeText(path);
    // Waits until the edit holds exactly path, so the OK click that follows sends the typed text.
    ASSERT_TRUE(WaitUntil([&] { return EditText(edit) == path; }, 3000)) << "the edit holds \"" << EditText(edit) << "\"";
}

// ---------------------------------------------------------------------------
// The steps of the roads

void ProgramRoad::SetUp()
{
    // The log has to be ready before the worker starts, so that its lines can be read.
    ASSERT_TRUE(log.Ready());
    main = StartWorker(worker);
    ASSERT_NE(nullptr, main) << "no main window";
    drivePage = GetWindow(main, GW_CHILD);
    // Control 7003 on the drive page is the button that SetUp stores as next.
    next = FindChild(drivePage, 7003);
    ASSERT_TRUE(drivePage && next);
    // The drive list is filled and drawn.
    ASSERT_NE(nullptr, WaitForFirstDiskIcon(drivePage)) << "the first disk's icon is not drawn";
}

std::string ProgramRoad::ScanTheCard(HWND& browser, DWORD ms)
{
    // The log's current size marks where the search for this scan's result line begins.
    const size_t logged = log.Text().size();
    SelectRow(drivePage, 60, 0);
    ClickCentre(next);
    const std::string result = log.WaitForLine("OnScanResult:", logged, ms);
    browser = nullptr;
    // The browser is the top visible page that is not the drive page and contains control 6874. It
    // stays null when no result line came within ms.
    if (!result.empty() &&
        WaitUntil([&] { return (browser = TopPage(main)) != drivePage && browser && FindChild(browser, 6874); },
                  10000)) {
        EXPECT_TRUE(WaitForPage(main, browser)) << "the browser page is not in place";
    }
    std::cout << result << std::endl;
    return result;
}

void ProgramRoad::OpenCanonFolder(const ProgramTree& tree, HTREEITEM& card, HTREEITEM& dcim, HTREEITEM& canon)
{
    // A failing ASSERT returns at once and leaves later out-parameters as they were, so callers
    // have to check for fatal failures.
    card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    const std::vector<std::wstring> top = tree.Children(nullptr);
    ASSERT_NE(nullptr, card) << "top level: " << top.size() << " items, the first \"" << (top.empty() ? L"" : top[0])
                             << "\"";
    dcim = tree.Child(card, L"DCIM");
    ASSERT_NE(nullptr, dcim);
    ASSERT_TRUE(tree.Open(dcim)) << "DCIM did not open";
    canon = tree.Child(dcim, L"100CANON");
    ASSERT_NE(nullptr, canon);
    tree.ClickLabel(canon);
    ASSERT_TRUE(WaitUntil([&] { return tree.Caret() == canon; }, 3000));
}

std::string ProgramRoad::SaveChecked(HWND browser, const std::wstring& path, const wchar_t* shot, DWORD ms)
{
    // The log's current size is taken before the click, so only this save's result line counts.
    const size_t logged = log.Text().size();
    ClickButton(browser, 7003);
    HWND dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    EXPECT_NE(nullptr, dialog) << "no save dialog";
    if (!dialog) return std::string();
    TypeTargetPath(dialog, path);
    ClickButton(dialog, IDOK);
    HWND result = WaitForDialog(worker.Id(), L"Saving result", ms);
    if (!result) {
        // The path field is read for the failure message only, unless the dialog has already
        // closed.
        const std::wstring typed = IsWindow(dialog) ? EditText(FindChild(dialog, 1001)) : L"(the dialog has gone)";
        ADD_FAILURE() << "no \"Saving result\" for " << std::string(path.begin(), path.end()) << "; the path field: "
                      << std::string(typed.begin(), typed.end()) << "; " << InputState(dialog);
        return std::string();
    }
    const std::string said = log.WaitForLine("Saving result:", logged, 5000);
    std::cout << said << std::endl;
    // With shot given, the result dialog is saved as that screenshot once painted.
    if (shot) {
        WaitPainted(result);
        SaveScreenshot(shot);
    }
    ClickButton(result, IDOK);
    // Both the result box and the path dialog have to close within 5 s.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result) && !IsWindow(dialog); }, 5000));
    return said;
}

void ProgramRoad::LeaveTheBrowserPage()
{
    HWND page = nullptr;
    // The page may come a moment after the scan's result on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return (page = TopPage(main)) != drivePage && page && FindChild(page, 7002); }, 10000))
        << "no browser page";
    // The main window takes input again once the last dialog's loop has
    // ended.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, 10000));
    EXPECT_TRUE(WaitForPage(main, page)) << "the browser page is not in place";
    // The keys go to the page the user sees, not to the drive page's list
    // that the browser page hides (Enter there would start another scan).
    EXPECT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) && info.hwndFocus &&
               (info.hwndFocus == page || IsChild(page, info.hwndFocus)) && IsWindowVisible(info.hwndFocus);
    }, 5000)) << InputState(main);
    ClickButton(page, 7002);
    // An empty caption from AnswerQuestion means the leave question was not answered, and a
    // screenshot and the input state are written for diagnosis.
    const bool asked = !AnswerQuestion(worker.Id(), kLeaveQuestion, L"&Yes").empty();
    if (!asked) {
        SaveScreenshot(L"leave-not-asked.png");
        std::cout << "Back " << Described(FindChild(page, 7002)) << " not answered: " << InputState(main) << std::endl;
    }
    EXPECT_TRUE(asked) << "no question on Back";
    // Leaving counts as done only when the drive page is on top again and the browser page has
    // been destroyed.
    EXPECT_TRUE(WaitUntil([&] { return TopPage(main) == drivePage && !IsWindow(page); }, 5000));
}

void ProgramRoad::CloseTheProgram()
{
    // The message is posted, not sent, so the test cannot block on a program that is slow to
    // close. An exit within 20 s is expected, with WaitForExit giving 0.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, worker.WaitForExit(20000));
}

}  // namespace programroads
