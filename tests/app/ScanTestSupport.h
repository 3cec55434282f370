// Helpers of the tests of the media scan and its progress dialogs: a
// fixture image read as a disk whose reads can be made to wait, a clock the
// dialogs read, a recording taskbar list, and real input from a helper
// thread while the test's thread runs a scan with its dialogs.
#pragma once
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "tests/common/WaitUntil.h"
#include "tests/toolkit/ControlsSupport.h"
#include "ui/ProgressDialogSupport.h"

namespace scantest {

inline std::wstring FixturePath(const char* name)
{
    const char* dir = getenv("ORVELA_FIXTURES");
    std::string path = std::string(dir ? dir : ".") + "/" + name;
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return L"Z:" + wide;
}

// A fixture image read as a disk. Once armed, a read that touches the
// sectors [gateFirst, gateEnd) after the whole disk has been read once (a
// tree build after the full pass) signals `waiting` and waits for
// `release`.
class GatedDisk : public IStorageDev {
public:
    explicit GatedDisk(const char* image)
        : m_disk(FixturePath(image).c_str()), m_waiting(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~GatedDisk() override
    {
        CloseHandle(m_waiting);
        CloseHandle(m_release);
    }
    bool IsOpen() { return m_disk.IsDeviceHandleValid() && m_disk.GetSectorCount() > 0; }

    void Arm(uint64_t first, uint64_t end)
    {
        ResetEvent(m_waiting);
        ResetEvent(m_release);
        m_passDone = false;
        m_gateFirst = first;
        m_gateEnd = end;
        m_armed = true;
    }
    void Disarm()
    {
        m_armed = false;
        SetEvent(m_release);
    }
    HANDLE Waiting() const { return m_waiting; }
    void Release() { SetEvent(m_release); }

    bool Read(void* buffer, uint64_t first, uint64_t count) override
    {
        if (m_armed) {
            if (first + count >= m_disk.GetSectorCount()) m_passDone = true;
            if (m_passDone && first < m_gateEnd && first + count > m_gateFirst) {
                SetEvent(m_waiting);
                WaitForSingleObject(m_release, 60000);
            }
        }
        return m_disk.Read(buffer, first, count);
    }
    uint64_t GetSectorCount() override { return m_disk.GetSectorCount(); }
    int GetKind() override { return kDevKindDisk; }

private:
    CDiskDev m_disk;
    HANDLE m_waiting;
    HANDLE m_release;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_passDone{false};
    std::atomic<uint64_t> m_gateFirst{0};
    std::atomic<uint64_t> m_gateEnd{0};
};

// The dialogs' clock, set by the test.
inline std::atomic<DWORD>& TestNow()
{
    static std::atomic<DWORD> now{1000000};
    return now;
}
inline DWORD TestTicks() { return TestNow().load(); }

class TestClock {
public:
    TestClock() : m_previous(SetProgressTickSource(&TestTicks)) {}
    ~TestClock() { SetProgressTickSource(m_previous); }
    void Advance(DWORD ms) { TestNow() += ms; }

private:
    TickSource m_previous;
};

// A taskbar list that records what the dialogs ask of it.
class RecordingTaskbar final : public ITaskbarList3 {
public:
    struct Call {
        std::string what;  // "state" or "value"
        ULONGLONG a;       // the state, or the completed amount
        ULONGLONG b;       // the total
    };
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<Call> Taken()
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Calls();
    }
    static ITaskbarList3* Make() { return new RecordingTaskbar; }
    static ITaskbarList3* Fail() { return nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override
    {
        Record({"value", done, total});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG state) override
    {
        Record({"state", static_cast<ULONGLONG>(state), 0});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

private:
    static void Record(const Call& call)
    {
        std::lock_guard<std::mutex> guard(Lock());
        Calls().push_back(call);
    }
    ULONG m_refs = 1;
};

// Installs the recording list (or the failing factory) for the test's time.
class TaskbarFake {
public:
    explicit TaskbarFake(bool fail = false)
        : m_previous(SetTaskbarListFactory(fail ? &RecordingTaskbar::Fail : &RecordingTaskbar::Make))
    {
        std::lock_guard<std::mutex> guard(RecordingTaskbar::Lock());
        RecordingTaskbar::Calls().clear();
    }
    ~TaskbarFake() { SetTaskbarListFactory(m_previous); }

private:
    TaskbarListFactory m_previous;
};

// Read without a message: the helpers below look from a second thread.
inline std::wstring WindowText(HWND h) { return controlstest::WindowTextOf(h); }

struct TitledSearch {
    const wchar_t* title;
    HWND found;
};

inline BOOL CALLBACK MatchOwnTitled(HWND h, LPARAM p)
{
    auto* s = reinterpret_cast<TitledSearch*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h) && WindowText(h) == s->title) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of this process with the title, waited for up
// to `ms` (from any thread; nothing is pumped, no message is sent).
inline HWND WaitForOwnWindow(const wchar_t* title, DWORD ms)
{
    TitledSearch s = {title, nullptr};
    WaitUntil([&] {
        EnumWindows(&MatchOwnTitled, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, static_cast<int>(ms));
    return s.found;
}

// A real click at the centre of a window, from a helper thread (no pump).
inline void ClickFromHelper(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    controlstest::MovePointerFor(h, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    realinput::Clicks(1);
}

// The window that has the keyboard focus in the thread of `h`, read without
// a message.
inline HWND FocusOfThreadOf(HWND h)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Clicks into an edit from a helper thread and waits until it has the focus,
// so that the keys that follow go to it.
inline bool ClickIntoEdit(HWND edit)
{
    ClickFromHelper(edit);
    return WaitUntil([&] { return FocusOfThreadOf(edit) == edit; }, 5000);
}

// The button of a dialog with this text ("&Yes", "Cancel", ...), or null.
inline HWND DialogButton(HWND dialog, const wchar_t* text)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (WindowText(c) == text) return c;
    return nullptr;
}

// The text of a message box's static controls.
inline std::wstring MessageText(HWND box)
{
    std::wstring text;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (_wcsicmp(cls, L"Static") == 0) text += WindowText(c);
    }
    return text;
}

inline BOOL CALLBACK CollectOwnDialog(HWND h, LPARAM p)
{
    wchar_t cls[32] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    GetClassNameW(h, cls, 32);
    if (pid == GetCurrentProcessId() && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(h))
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
}

// The visible dialog boxes of this process, message boxes and progress
// dialogs alike.
inline std::vector<HWND> OwnDialogs()
{
    std::vector<HWND> found;
    EnumWindows(&CollectOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

inline bool HasProgressBar(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (_wcsicmp(cls, L"msctls_progress32") == 0) return true;
    }
    return false;
}

// A message box of this process saying `text`, or null.
inline HWND FindOwnMessageBox(const std::wstring& text)
{
    for (HWND h : OwnDialogs())
        if (!HasProgressBar(h) && MessageText(h) == text) return h;
    return nullptr;
}

const wchar_t kBuilding[] = L"Building directory tree";
const wchar_t kAbort[] = L"Abort building?";

// Clicks Cancel of the visible tree-build dialog and Yes in its question;
// false when either did not show.
inline bool CancelTheTreeBuild()
{
    HWND dialog = WaitForOwnWindow(kBuilding, 10000);
    if (!dialog) return false;
    ClickFromHelper(GetDlgItem(dialog, IDCANCEL));
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = FindOwnMessageBox(kAbort)) != nullptr; }, 10000)) return false;
    ClickFromHelper(DialogButton(box, L"&Yes"));
    return WaitUntil([&] { return WindowText(dialog) == L"Cancelling..."; }, 5000);
}

// Counts the dialogs of this thread that start with a title: it sees a
// dialog however briefly it shows.
inline std::atomic<int> g_dialogsSeen{0};
inline const wchar_t* g_dialogTitle = nullptr;
inline LRESULT CALLBACK CountDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    auto* m = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_INITDIALOG && g_dialogTitle && WindowText(m->hwnd) == g_dialogTitle)
        ++g_dialogsSeen;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class DialogCounter {
public:
    explicit DialogCounter(const wchar_t* title)
    {
        g_dialogTitle = title;
        g_dialogsSeen = 0;
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &CountDialogs, nullptr, GetCurrentThreadId());
    }
    ~DialogCounter() { UnhookWindowsHookEx(m_hook); }
    int Seen() const { return g_dialogsSeen.load(); }

private:
    HHOOK m_hook;
};

// Answers this process's message boxes from a helper thread (No where the
// box asks, else OK) and keeps their texts.
class BoxAnswerer {
public:
    BoxAnswerer() : m_thread([this] { Run(); }) { m_texts.reserve(16); }
    ~BoxAnswerer()
    {
        m_stop = true;
        controlstest::JoinPumping(m_thread);
    }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.clear();
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts.size();
    }

private:
    void Run()
    {
        while (!m_stop) {
            Sleep(40);  // the watcher's own polling tick
            for (HWND box : OwnDialogs()) {
                if (HasProgressBar(box)) continue;
                const bool question = DialogButton(box, L"&No") != nullptr;
                if (!question && !DialogButton(box, L"OK")) continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_texts.push_back(MessageText(box));
                }
                PostMessageW(box, WM_COMMAND, question ? IDNO : IDOK, 0);
                WaitUntil([&] { return m_stop || !IsWindow(box) || !IsWindowVisible(box); }, 5000);
            }
        }
    }
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

}  // namespace scantest
