// Small pieces the modal loops of bars and controls share: a reference held
// for a scope, the message source of a loop that runs while a window holds
// the mouse capture, and the inverted frame drawn on the desktop while the
// user drags an edge.
#pragma once
#include "platform/mfc/Afx.h"

// Holds a reference on a reference-counted object for a scope (null holds
// nothing).
class TKHoldReference {
public:
    explicit TKHoldReference(CCmdTarget* target) : m_pTarget(target)
    {
        if (m_pTarget) m_pTarget->InternalAddRef();
    }
    ~TKHoldReference()
    {
        if (m_pTarget) m_pTarget->InternalRelease();
    }
    TKHoldReference(const TKHoldReference&) = delete;
    TKHoldReference& operator=(const TKHoldReference&) = delete;

private:
    CCmdTarget* m_pTarget;
};

// The messages of a modal loop that lasts while `window` holds the capture.
// Next gives the next message of the thread's queue, FALSE once the capture
// went elsewhere (also without a message telling it) or on WM_QUIT; the quit
// is posted again with its code when the loop object goes, so that the outer
// message loop still ends.
class TKTrackingMessageLoop {
public:
    explicit TKTrackingMessageLoop(HWND window) : m_hwnd(window), m_bQuit(FALSE), m_nQuitCode(0) {}
    ~TKTrackingMessageLoop()
    {
        if (m_bQuit) ::PostQuitMessage(static_cast<int>(m_nQuitCode));
    }
    TKTrackingMessageLoop(const TKTrackingMessageLoop&) = delete;
    TKTrackingMessageLoop& operator=(const TKTrackingMessageLoop&) = delete;

    BOOL Next(MSG& msg)
    {
        for (;;) {
            if (m_bQuit || ::GetCapture() != m_hwnd) return FALSE;
            if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message != WM_QUIT) return TRUE;
                m_bQuit = TRUE;
                m_nQuitCode = msg.wParam;
                return FALSE;
            }
            ::MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
    BOOL IsQuit() const { return m_bQuit; }

private:
    HWND m_hwnd;
    BOOL m_bQuit;
    WPARAM m_nQuitCode;
};

// A frame two pixels thick inverted on the desktop while window updates are
// locked; inverting again removes it. End (or the destructor) removes the
// frame, ends the lock and gives the device context back.
class TKDesktopDragFrame {
public:
    explicit TKDesktopDragFrame(const CRect& rect) : m_rect(rect), m_bShown(FALSE)
    {
        HWND desktop = ::GetDesktopWindow();
        m_bLocked = ::LockWindowUpdate(desktop);
        m_hdc = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bLocked ? DCX_LOCKWINDOWUPDATE : 0));
        Invert(m_rect);
        m_bShown = TRUE;
    }
    ~TKDesktopDragFrame() { End(); }
    TKDesktopDragFrame(const TKDesktopDragFrame&) = delete;
    TKDesktopDragFrame& operator=(const TKDesktopDragFrame&) = delete;

    void MoveTo(const CRect& rect)
    {
        if (m_bShown) Invert(m_rect);
        m_rect = rect;
        Invert(m_rect);
        m_bShown = TRUE;
    }
    void End()
    {
        if (m_bShown) Invert(m_rect);
        m_bShown = FALSE;
        if (m_hdc) ::ReleaseDC(::GetDesktopWindow(), m_hdc);
        m_hdc = nullptr;
        if (m_bLocked) ::LockWindowUpdate(nullptr);
        m_bLocked = FALSE;
    }

private:
    void Invert(const CRect& r)
    {
        if (!m_hdc) return;
        const int t = 2;
        ::PatBlt(m_hdc, r.left, r.top, r.Width(), t, DSTINVERT);
        ::PatBlt(m_hdc, r.left, r.bottom - t, r.Width(), t, DSTINVERT);
        ::PatBlt(m_hdc, r.left, r.top + t, t, r.Height() - 2 * t, DSTINVERT);
        ::PatBlt(m_hdc, r.right - t, r.top + t, t, r.Height() - 2 * t, DSTINVERT);
    }

    CRect m_rect;
    BOOL m_bShown;
    BOOL m_bLocked;
    HDC m_hdc;
};
