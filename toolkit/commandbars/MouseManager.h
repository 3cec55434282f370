// The mouse of a UI thread while popup bars are open: the bars whose popups
// are open (tracked), closed by a click elsewhere; mouse moves outside them
// forwarded to them; the window the mouse is over, told when it leaves; and
// trusted windows whose clicks never close the popups.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBar;

class CTKMouseManager : public CNoTrackObject {
public:
    class CTrackArray : public CArray<CTKCommandBar*, CTKCommandBar*> {};
    class CTrustedArray : public CArray<HWND, HWND> {};

    enum { MouseLeaveTimerId = 113341, MouseLeaveInterval = 50 };

    CTKMouseManager();
    ~CTKMouseManager() override;

    // This thread's mouse manager (made on first use, gone with the thread);
    // null when `create` is FALSE and the thread has none.
    static CTKMouseManager* GetThreadInstance(BOOL create = TRUE);
    // Deletes this thread's manager (at exit).
    static void DestroyThreadInstance();
    // The mouse managers alive in the process (leak checks).
    static LONG GetInstanceCount();

    void SetTrack(CTKCommandBar* bar);
    void RemoveTrack(CTKCommandBar* bar);
    // Every tracked bar is told that its tracking is lost, the first first.
    void SendTrackLostRecurse();
    void LockTrackRecurse(BOOL lock);
    // With a recursive popup open: the bars outside the lock close.
    void CloseUnlockedTracked();
    BOOL IsBarOutsideTracking(const CTKCommandBar* bar) const;
    BOOL IsTrackedLock(const CTKCommandBar* bar = nullptr) const;
    // WM_MOUSELEAVE for the window when the mouse has left it.
    void TrackMouseLeave(HWND hWnd);
    void AddTrustedWindow(HWND hWnd);
    void RemoveTrustedWindow(HWND hWnd);
    CTKCommandBar* TrackedBarFromPoint(CPoint screenPoint) const;
    BOOL IsClickOutside(const CTKCommandBar* bar, UINT message) const;
    // A bar that selects a control tells this; the previous one lets its
    // selection go.
    void SetSelected(CTKCommandBar* bar);
    // A bar that goes is forgotten.
    void RemoveBar(CTKCommandBar* bar);

    const CTrackArray& GetTrackArray() const { return m_arrTracked; }
    BOOL IsTrusted(HWND hWnd) const;

    int m_nLock;  // above 0: a release outside the bars does not close them
    CTrackArray m_arrTracked;
    HHOOK m_hHookMouse;
    CTKCommandBar* m_pSelected;
    HWND m_hWndMouseOver;
    BOOL m_bExpandedMenus;
    CTrustedArray m_arrTrusted;
    BOOL m_bSkipNextButtonUp;

    // The last point the mouse hook saw, (-1, -1) when none.
    static CPoint s_ptLastMouse;

private:
    // TRUE when the hook eats the message.
    BOOL OnHookMouse(UINT message, CPoint screenPoint);
    static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK MouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD);
};

// Whether `ancestor` is met following the window's parents and owners.
BOOL IsDescendantWindow(HWND ancestor, HWND hWnd);
