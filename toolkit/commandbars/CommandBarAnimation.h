// The painting of one command bar: every repaint request of the bar and its
// WM_PAINT come here. The bar's whole client area is kept in a bitmap cache
// and painted from it; with fades on, a changed part of the bar (a control
// made hot, pressed or released) fades from the old picture to the new one
// in six steps of a 50 ms timer instead of switching at once.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKCommandBar;

class CTKCommandBarAnimation {
public:
    // One fading rectangle: its new and old pictures (32-bit bottom-up DIB
    // sections of its size), its step (1 to 6) and the rectangles repainted
    // plainly since, which it no longer draws over.
    struct CAnimateInfo {
        explicit CAnimateInfo(const CRect& rect);
        ~CAnimateInfo();
        BOOL Create(HDC dc);

        HBITMAP hNew;
        BYTE* pNewBits;
        HBITMAP hOld;
        BYTE* pOldBits;
        CRect rect;
        int step;
        std::vector<CRect> excluded;

    private:
        CAnimateInfo(const CAnimateInfo&) = delete;
        CAnimateInfo& operator=(const CAnimateInfo&) = delete;
    };

    explicit CTKCommandBarAnimation(CTKCommandBar* owner);
    virtual ~CTKCommandBarAnimation();

    // A repaint of the rectangle (null: all) of the bar, faded when
    // `animate` and fades are on.
    void RedrawRect(LPCRECT rect, BOOL animate);
    // The bar's WM_PAINT.
    void OnPaint(CPaintDC& dc);
    // The bar's WM_TIMER of kTimerId: one step of every fade.
    void OnTimer();
    // Frees every fade and stops the timer.
    void StopAnimations();
    // The bar's window is going: the cache and the fades go.
    void OnDestroy();
    int GetAnimationCount() const { return static_cast<int>(m_arrAnimations.size()); }

    CTKCommandBar* m_pOwner;
    CBitmap m_bmpCache;
    BOOL m_bDirty;
    UINT_PTR m_nTimerId;
    BOOL m_bAnimationEnabled;
    BOOL m_bKeepCache;
    std::vector<CAnimateInfo*> m_arrAnimations;

    static const UINT_PTR kTimerId = 707907;
    static const UINT kInterval = 50;
    static const int kSteps = 6;

private:
    BOOL IsAnimationEnabled() const { return m_bAnimationEnabled; }
    // Deletes the cache; a fade's last step copies from it, so the fades
    // stop with it.
    void DeleteCache();
    void StartAnimation(CAnimateInfo* info, HDC window);
    void DrawStep(HDC window, HDC cache, CAnimateInfo* info);
};
