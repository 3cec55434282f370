/*
 * Holds what the progress dialogs share. The taskbar-list factory and the tick clock are
 * process-wide hooks kept in atomics, so tests can swap them while dialog threads read them. The
 * open and close helpers disable and re-enable the main window around a modeless dialog.
 * CProgressDialog routes a worker's reports to its own thread: a report from that thread is
 * handled at once, one from any other thread is posted, and text refreshes are merged through an
 * atomic flag. StartTaskbarProgress makes the taskbar list, and the destructor switches the
 * progress off and releases it.
 */
#include "ui/ProgressDialogSupport.h"

#include <atomic>

#include "toolkit/resources/ResourceManager.h"

namespace {

ITaskbarList3* CreateSystemTaskbarList()
{
    ITaskbarList3* taskbar = nullptr;
    // Any failure, such as a system without the taskbar object, gives null, and every user of the
    // list treats null as no taskbar mirroring.
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_ALL, IID_ITaskbarList3,
                                  reinterpret_cast<void**>(&taskbar))))
        return nullptr;
    return taskbar;
}

DWORD SystemTicks() { return ::GetTickCount(); }

// Set by tests before a dialog exists, read by the dialogs' threads.
std::atomic<TaskbarListFactory> g_taskbarFactory{&CreateSystemTaskbarList};
std::atomic<TickSource> g_tickSource{&SystemTicks};

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

// Null until the application installs a slot; a slot may itself return null while there is no
// frame.
std::atomic<MinimisedDialogSlot> g_minimisedSlot{nullptr};

HWND* RememberedDialog()
{
    MinimisedDialogSlot slot = g_minimisedSlot.load();
    return slot ? slot() : nullptr;
}

}  // namespace

TaskbarListFactory SetTaskbarListFactory(TaskbarListFactory factory)
{
    // A null argument puts back the system factory, so the stored factory is never null and
    // CreateTaskbarList can call it without a check.
    return g_taskbarFactory.exchange(factory ? factory : &CreateSystemTaskbarList);
}

ITaskbarList3* CreateTaskbarList() { return g_taskbarFactory.load()(); }

void SetMainTaskbarState(ITaskbarList3* taskbar, TBPFLAG state)
{
    if (taskbar) taskbar->SetProgressState(MainWindow(), state);
}

LRESULT ShowTaskbarProgress(ITaskbarList3* taskbar, WPARAM done, LPARAM total)
{
    // The total goes through LONGLONG first, so a negative LPARAM becomes a large unsigned value
    // rather than being zero-extended.
    if (taskbar)
        taskbar->SetProgressValue(MainWindow(), static_cast<ULONGLONG>(done),
                                  static_cast<ULONGLONG>(static_cast<LONGLONG>(total)));
    return 0;
}

void ReleaseTaskbarList(ITaskbarList3*& taskbar)
{
    if (!taskbar) return;
    // The button's progress is cleared before the last reference goes, so the taskbar keeps no
    // stale bar after the dialog.
    SetMainTaskbarState(taskbar, TBPF_NOPROGRESS);
    taskbar->Release();
    taskbar = nullptr;
}

TickSource SetProgressTickSource(TickSource source) { return g_tickSource.exchange(source ? source : &SystemTicks); }

DWORD ProgressTickCount() { return g_tickSource.load()(); }

bool OpenProgressDialog(CDialog& dialog, UINT templateId)
{
    CWnd* main = AfxGetMainWnd();
    // The main window is disabled before the dialog exists, so it takes no input in between; the
    // failure branch undoes this.
    if (main && main->m_hWnd) main->EnableWindow(FALSE);
    if (!dialog.CreateIndirect(GetResourceManager()->LoadDialogTemplate(templateId), main)) {
        if (main && main->m_hWnd) main->EnableWindow(TRUE);
        return false;
    }
    dialog.UpdateWindow();
    dialog.ShowWindow(SW_SHOW);
    return true;
}

void CloseProgressDialog(CDialog& dialog)
{
    dialog.EndDialog(0);
    // The main window is looked up again rather than taken from the dialog, so it is re-enabled
    // even when the dialog's parent changed or was never set.
    if (HWND main = MainWindow()) ::EnableWindow(main, TRUE);
}

void SetMinimisedDialogSlot(MinimisedDialogSlot slot) { g_minimisedSlot = slot; }

void MinimiseWithMainWindow(CWnd* dialog)
{
    // The dialog hides before the main window is minimised; the remembered handle is what lets
    // restoring the frame show it again.
    dialog->ShowWindow(SW_HIDE);
    if (HWND* remembered = RememberedDialog()) *remembered = dialog->m_hWnd;
    // The main window is enabled first because a disabled window is still disabled after it is
    // restored.
    if (HWND main = MainWindow()) {
        ::EnableWindow(main, TRUE);
        ::ShowWindow(main, SW_MINIMIZE);
    }
}

void ForgetMinimisedDialog(HWND dialog)
{
    HWND* remembered = RememberedDialog();
    if (remembered && *remembered == dialog) *remembered = nullptr;
}

namespace {
// Posted by a worker: write the dialog's texts.
const UINT WM_PROGRESS_TEXTS = WM_APP + 0x150;
}  // namespace

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_TASKBAR_PROGRESS, &CProgressDialog::OnTaskbarProgress)
    ON_MESSAGE(WM_PROGRESS_TEXTS, &CProgressDialog::OnWriteTexts)
END_MESSAGE_MAP()

CProgressDialog::~CProgressDialog()
{
    // The frame must not keep a handle to a dialog that is going away, so it forgets this one
    // before the taskbar list is released.
    ForgetMinimisedDialog(m_hWnd);
    ReleaseTaskbarList(m_pTaskbar);
}

void CProgressDialog::StartTaskbarProgress()
{
    m_pTaskbar = CreateTaskbarList();
    SetMainTaskbarState(m_pTaskbar, TBPF_INDETERMINATE);
}

void CProgressDialog::Deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!target) return;
    // On the window's own thread the message is sent and handled before returning; from a worker
    // it is posted, so the worker never blocks on the interface thread.
    if (::GetWindowThreadProcessId(target, nullptr) == ::GetCurrentThreadId())
        ::SendMessageW(target, message, wParam, lParam);
    else
        ::PostMessageW(target, message, wParam, lParam);
}

void CProgressDialog::MirrorOnTaskbar(int position, int range)
{
    if (m_pTaskbar) Deliver(m_hWnd, WM_TASKBAR_PROGRESS, static_cast<WPARAM>(position), range);
}

void CProgressDialog::RefreshTextsSoon()
{
    if (!m_hWnd) return;
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        WriteTexts();
        return;
    }
    // Only the request that turns the flag from false to true posts, so any number of worker calls
    // before the dialog handles the message give one WriteTexts.
    if (!m_textsPending.exchange(true)) ::PostMessageW(m_hWnd, WM_PROGRESS_TEXTS, 0, 0);
}

CString CProgressDialog::GetElapsedText()
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_elapsedText;
}

CString CProgressDialog::GetRemainingText()
{
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_remainingText;
}

void CProgressDialog::EnterAndEscapeAsSpace(MSG& msg)
{
    // Only key-down and key-up messages are changed, so WM_CHAR and other messages pass through as
    // they are.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE))
        msg.wParam = VK_SPACE;
}

void CProgressDialog::PumpQueueEnterEscapeAsSpace()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EnterAndEscapeAsSpace(msg);
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CProgressDialog::PumpOwnThread()
{
    if (!m_hWnd || ::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId()) return;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT taken off the queue here is posted again, so the outer message loop still sees
        // it and ends.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        // PreTranslateMessage gets each message first, so the dialog's keyboard handling works
        // while this loop runs instead of the modal loop.
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

LRESULT CProgressDialog::OnWriteTexts(WPARAM, LPARAM)
{
    // The flag is cleared before writing, so a report that arrives while the texts are being
    // written posts a fresh refresh instead of being lost.
    m_textsPending = false;
    WriteTexts();
    return 0;
}

void CProgressDialog::OnSysCommand(UINT id, LPARAM lParam)
{
    // The low four bits of a system-command id are used by the system, so they are masked off
    // before the comparison.
    if ((id & 0xFFF0) == SC_MINIMIZE) {
        MinimiseWithMainWindow(this);
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

LRESULT CProgressDialog::OnTaskbarProgress(WPARAM wParam, LPARAM lParam)
{
    return ShowTaskbarProgress(m_pTaskbar, wParam, lParam);
}
