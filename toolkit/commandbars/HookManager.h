// Objects that watch the messages of a window they did not create. The hook
// manager subclasses such a window once and asks its hook-able objects,
// most recently added first, about every message; command bars are hook-able
// so that they see the messages of the windows around them while they track,
// and the popups' shadows follow their owner this way.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/ToolkitLifetime.h"

class CTKHookManagerHookAble {
public:
    // What OnHookMessage answers.
    enum { NotHandled = 0, Handled = 1, StopAsking = 2 };

    CTKHookManagerHookAble() : m_bAutoDestroy(FALSE) {}
    virtual ~CTKHookManagerHookAble() {}

    // NotHandled: ask the next one; Handled: `result` goes back to the
    // sender and the window procedure does not run; StopAsking: the window
    // procedure runs without asking the others.
    virtual int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result)
    {
        (void)hWnd;
        (void)message;
        (void)wParam;
        (void)lParam;
        (void)result;
        return NotHandled;
    }

    BOOL m_bAutoDestroy;  // deleted by the window's hook when that goes away
};

// Sent to a window whose hook goes away: wParam is the procedure of the
// leaving hook, lParam the procedure it had replaced. A subclasser installed
// over the leaving hook takes lParam as its own previous procedure and
// answers non-zero. Registered at start-up (CommandBarClasses.cpp).
extern const UINT WM_HOOKMANAGER_SINKREMOVED;

//
// The manager subclasses windows for hook-able objects: one hook (sink) per window, made
// on the first SetHook and gone with the last RemoveHook or the window.
// Used on the thread that owns the windows.
class CTKHookManager {
public:
    // One subclassed window and the objects that watch it.
    class CHookSink : public CArray<CTKHookManagerHookAble*, CTKHookManagerHookAble*> {
    public:
        explicit CHookSink(HWND hWnd);
        ~CHookSink() override;

        // Asks the hook-able objects, last added first; TRUE when one of
        // them handled the message (`result` holds its answer).
        BOOL OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result);
        // Takes the subclassing back; FALSE when another subclasser, which
        // does not know the removal message, sits over this hook: then the
        // hook must stay as a pass-through until the window goes.
        BOOL Unhook();
        INT_PTR Find(CTKHookManagerHookAble* hookable) const;

        WNDPROC m_pOldWndProc;  // the procedure installed before the hook
        HWND m_hWnd;
        BOOL m_bUnicode;
        BOOL m_bWindowDestroyed;  // going because its window is destroyed
        int m_nDispatchDepth;     // messages being dispatched through it
        BOOL m_bDeletePending;    // out of the map, deleted after dispatch
    };

    static CTKHookManager* GetInstance();
    ~CTKHookManager();

    void SetHook(HWND hWnd, CTKHookManagerHookAble* hookable);
    void RemoveHook(HWND hWnd, CTKHookManagerHookAble* hookable);
    void RemoveHookAll(CTKHookManagerHookAble* hookable);
    void RemoveSink(HWND hWnd, BOOL destroyed);
    void RemoveAll();

    CHookSink* Lookup(HWND hWnd) const;
    INT_PTR GetSinkCount() const { return m_mapSinks.GetCount(); }

    static LRESULT CALLBACK HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    CTKHookManager();
    // Forgets the sinks of windows that went without WM_NCDESTROY (their
    // thread ended); their handles may come back for other windows.
    void DropDeadSinks();
    void DeleteSink(CHookSink* sink);

    CMap<HWND, HWND, CHookSink*, CHookSink*> m_mapSinks;
};
