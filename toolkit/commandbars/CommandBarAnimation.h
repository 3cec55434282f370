// The painting of one command bar: every repaint request of the bar and its
// WM_PAINT come here. This version paints straight through an off-screen
// buffer on every paint and turns repaint requests into invalidations; the
// picture cache and the fades of changed controls build on the same entry
// points.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBar;

class CTKCommandBarAnimation {
public:
    explicit CTKCommandBarAnimation(CTKCommandBar* owner);
    virtual ~CTKCommandBarAnimation();

    // A repaint of the rectangle (null: all) of the bar, faded when
    // `animate` and fades are on.
    void RedrawRect(LPCRECT rect, BOOL animate);
    // The bar's WM_PAINT.
    void OnPaint(CPaintDC& dc);
    void OnTimer();
    void StopAnimations();
    // The bar's window is going.
    void OnDestroy();

    CTKCommandBar* m_pOwner;
    CBitmap m_bmpCache;
    BOOL m_bDirty;
    UINT_PTR m_nTimerId;
    BOOL m_bAnimationEnabled;
    BOOL m_bKeepCache;

    static const UINT_PTR kTimerId = 707907;
};
