// The state of a skinned frame and the helpers that the frame paint manager
// and the ribbon call: which paint manager draws, whether the system caption
// shows, the caption height, the frame status bar, the window region (or,
// with desktop composition, the frame's extension into the client area),
// the caption buttons and the frame's refresh. Subclassing the frame and
// answering its non-client messages come with the hook manager.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CTKCommandBarManager;
class CTKFramePaintManager;
class CTKPaintManager;
class CTKRibbonBar;

// One caption button: its rectangle in window coordinates, its system
// command and its states.
struct TKFRAMECAPTIONBUTTON {
    CRect rcButton;
    UINT nId = 0;
    BOOL bHot = FALSE;
    BOOL bPressed = FALSE;
    BOOL bEnabled = TRUE;
};

class CTKFrameSkinHook {
public:
    CTKFrameSkinHook(HWND frame, CTKPaintManager* paintManager, CTKCommandBarManager* manager = nullptr);
    virtual ~CTKFrameSkinHook();

    DWORD GetStyle(BOOL extended = FALSE) const;
    CTKPaintManager* GetPaintManager() const;
    CTKFramePaintManager* GetFrameTheme() const;
    BOOL IsMDIChildMaximized() const;
    BOOL IsCaptionVisible() const;
    int GetCaptionHeight() const;
    // A visible MFC status bar drawn as part of the frame; its height.
    BOOL HasFrameStatusBar(int* height = nullptr) const;
    BOOL IsActive() const { return m_bActive; }
    void SetActive(BOOL active) { m_bActive = active; }
    void DelayRefreshFrame();
    void RefreshFrame();
    void UpdateFrameRegion(int width, int height, BOOL force = FALSE);
    void UpdateFrameRegionNow();
    // Lays the caption buttons out from the frame's styles: squares as high
    // as the caption from the right edge, close, restore or maximise,
    // minimise.
    void LayoutCaptionButtons();

    HWND m_hwndFrame;
    CTKRibbonBar* m_pRibbonBar;
    CTKCommandBarManager* m_pCommandBarManager;
    CTKPaintManager* m_pPaintManager;
    CSize m_szCachedSize;
    BOOL m_bDelayedRefresh;
    int m_nBorderWidth;
    BOOL m_bComposition;
    BOOL m_bInUpdate;
    BOOL m_bActive;
    int m_nExtendedTop;  // the last extension of the frame into the client area, -1 none
    std::vector<TKFRAMECAPTIONBUTTON> m_arrCaptionButtons;
};
