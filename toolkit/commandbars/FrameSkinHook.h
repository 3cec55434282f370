// The state of a skinned frame and the helpers that the frame paint manager
// and the ribbon call: which paint manager draws, whether the system caption
// shows, the caption height, the frame status bar, the window region (or,
// with desktop composition, the frame's extension into the client area),
// the caption buttons and the frame's refresh. Attached, the hook subclasses
// the frame through the hook manager and answers its non-client messages:
// it draws the border and caption through the frame paint manager, hit-tests
// and tracks its own caption buttons, and keeps the default window procedure
// from painting the system's caption over the drawn one.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/HookManager.h"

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

class CTKFrameSkinHook : public CTKHookManagerHookAble {
public:
    CTKFrameSkinHook(HWND frame, CTKPaintManager* paintManager, CTKCommandBarManager* manager = nullptr);
    ~CTKFrameSkinHook() override;

    // Starts skinning the frame: subclasses it, lays the caption buttons
    // out, sets the region and redraws the frame. FALSE without a window.
    BOOL Attach();
    // Gives the frame its system look back (no region, system caption).
    void Detach();
    BOOL IsAttached() const { return m_bAttached; }

    DWORD GetStyle(BOOL extended = FALSE) const;
    CTKPaintManager* GetPaintManager() const;
    CTKFramePaintManager* GetFrameTheme() const;
    BOOL IsMDIChildMaximized() const;
    BOOL IsCaptionVisible() const;
    // A ribbon bar draws the frame's caption row: it is attached, visible,
    // shown at its size, in its caption mode and docked at the top.
    BOOL IsRibbonCaption() const;
    int GetCaptionHeight() const;
    // A visible MFC status bar drawn as part of the frame; its height.
    BOOL HasFrameStatusBar(int* height = nullptr) const;
    BOOL IsActive() const { return m_bActive; }
    void SetActive(BOOL active) { m_bActive = active; }
    void DelayRefreshFrame();
    void RefreshFrame();
    void UpdateFrameRegion(int width, int height, BOOL force = FALSE);
    void UpdateFrameRegionNow();
    // The ribbon paint manager's edges of a flat frame beside the ribbon,
    // drawn into the frame's window device context.
    void LayoutRibbonCaption(CDC* dc);
    // Fills the caption-button records. While a ribbon draws the caption
    // they mirror its caption-button controls; otherwise they are laid out
    // from the frame's styles: squares as high as the caption from the
    // right edge, close, restore or maximise, minimise.
    void LayoutCaptionButtons();
    // The caption button of the hook's own under a point in window
    // coordinates, or null (the ribbon's buttons track their own presses).
    TKFRAMECAPTIONBUTTON* CaptionButtonFromPoint(CPoint point);
    // Draws the border and caption now through the frame paint manager.
    void RedrawFrame();

    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;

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
    BOOL m_bAttached;
    UINT m_nTrackedButton;  // the pressed caption button's command while the press is tracked, 0 none

private:
    // The window procedure under the hook.
    LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
    // The same with WS_VISIBLE cleared around it, so that the default
    // procedure draws no system caption; the frame is drawn again after.
    LRESULT CallPreviousUnpainted(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HitTest(CPoint screenPoint);
    // The client area below the frame's top border only, while the ribbon
    // draws the caption in it.
    void CalcClientArea(WPARAM calcValidRects, LPARAM lParam);
    // The records of the ribbon's caption-button controls.
    void MirrorRibbonCaptionButtons(std::vector<TKFRAMECAPTIONBUTTON>& buttons) const;
    // Point of a mouse message in window coordinates.
    CPoint WindowPoint(CPoint screenPoint) const;
    // Hot state from the pointer; TRUE when a button changed.
    BOOL SetHotButton(const TKFRAMECAPTIONBUTTON* hot);
    void EndTracking(BOOL execute);
};
