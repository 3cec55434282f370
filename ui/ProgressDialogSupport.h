// What the progress dialogs of a long operation share: opening one over
// the disabled main window and closing it again, the mirror of their bar on
// the main window's taskbar button (ITaskbarList3, made by one factory that
// tests replace), the tick clock of their refresh throttles (also settable
// by tests), and minimising a running dialog together with the main window.
#pragma once
#include "platform/mfc/Afx.h"

#include <shobjidl.h>

#include <atomic>
#include <mutex>

// Delivered by a progress dialog to itself (CProgressDialog::Deliver):
// wParam the completed amount, lParam the total, both in the units of its
// progress bar.
const UINT WM_TASKBAR_PROGRESS = WM_USER + 4353;

// Makes the taskbar list object of a dialog; null when there is none.
typedef ITaskbarList3* (*TaskbarListFactory)();
// Null restores the system's object; returns the factory used before.
TaskbarListFactory SetTaskbarListFactory(TaskbarListFactory factory);
ITaskbarList3* CreateTaskbarList();
// The main window's taskbar progress state, when the list exists.
void SetMainTaskbarState(ITaskbarList3* taskbar, TBPFLAG state);
// The handler of WM_TASKBAR_PROGRESS: completed as an unsigned value, the
// total sign-extended. Returns 0.
LRESULT ShowTaskbarProgress(ITaskbarList3* taskbar, WPARAM done, LPARAM total);
// Switches the main window's taskbar progress off and releases the list.
void ReleaseTaskbarList(ITaskbarList3*& taskbar);

// The milliseconds clock of the dialogs (GetTickCount unless a test sets a
// source); null restores it. Returns the source used before.
typedef DWORD (*TickSource)();
TickSource SetProgressTickSource(TickSource source);
DWORD ProgressTickCount();

// Disables the main window, creates the dialog modeless from the template
// (taken through the resource manager) with the main window as parent, and
// shows and updates it. False when the window could not be made (the main
// window is enabled again then).
bool OpenProgressDialog(CDialog& dialog, UINT templateId);
// Ends the dialog (EndDialog with 0) and enables the main window again; the
// window itself goes with the dialog object.
void CloseProgressDialog(CDialog& dialog);

// Where the main frame remembers the progress dialog minimised with it
// (restoring the frame shows it again): the application installs the slot;
// null while there is no frame.
typedef HWND* (*MinimisedDialogSlot)();
void SetMinimisedDialogSlot(MinimisedDialogSlot slot);

// SC_MINIMIZE of a running progress dialog: the dialog hides, the main frame
// remembers it and the main window is enabled and minimised.
void MinimiseWithMainWindow(CWnd* dialog);
// The frame forgets its minimised dialog when it is this one.
void ForgetMinimisedDialog(HWND dialog);

// The base of the progress dialogs: the taskbar list, minimising with the
// main window, and how a worker's reports reach the dialog. A report made on
// the dialog's own thread takes effect at once; one made by a worker is
// posted, so that the worker never waits for the interface's thread (each
// such wait costs a round trip through Wine's server and the scheduling of
// a busy machine).
class CProgressDialog : public CDialog {
public:
    CProgressDialog() : m_pTaskbar(nullptr), m_textsPending(false) {}
    // The frame forgets the dialog; the taskbar progress is switched off and
    // the list released.
    ~CProgressDialog() override;

    ITaskbarList3* GetTaskbar() const { return m_pTaskbar; }
    // The elapsed and the remaining time as last written for their controls.
    CString GetElapsedText();
    CString GetRemainingText();

protected:
    // Enter and Escape of a key message become the space bar: they press
    // the focused button instead of ending the dialog.
    static void EnterAndEscapeAsSpace(MSG& msg);
    // Dispatches every message waiting for the calling thread, Enter and
    // Escape as the space bar.
    static void PumpQueueEnterEscapeAsSpace();
    // Makes the taskbar list; when there is one, the main window's button
    // shows the indeterminate state.
    void StartTaskbarProgress();
    // A message to the dialog or one of its controls: sent on the dialog's
    // thread, posted from any other.
    void Deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
    // The bar's position of its range on the taskbar (WM_TASKBAR_PROGRESS),
    // when the taskbar list exists.
    void MirrorOnTaskbar(int position, int range);
    // Has WriteTexts run on the dialog's thread: at once there; from a
    // worker once soon, however many requests come meanwhile.
    void RefreshTextsSoon();
    // Writes the dialog's texts into their controls (the dialog's thread).
    virtual void WriteTexts() {}
    // On the dialog's own thread: each waiting message is offered to
    // PreTranslateMessage, then dispatched (a quit is put back and ends the
    // pumping). Elsewhere nothing: only the dialog's thread has anything.
    void PumpOwnThread();

    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg LRESULT OnTaskbarProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWriteTexts(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    ITaskbarList3* m_pTaskbar;
    std::atomic<bool> m_textsPending;
    // The time texts, written by a worker or the timer and read by
    // WriteTexts; the lock is never held while a message is sent.
    std::mutex m_textLock;
    CString m_elapsedText;
    CString m_remainingText;
};
