// The drop shadows of popup bars: a paint manager owns one shadow manager,
// which keeps small top-level shadow windows along the right and bottom
// edges of each shadowed popup (and one pixel at the inner corner of a shaped
// one). With per-pixel alpha the shadows are 4-pixel gradients, otherwise
// 2-pixel strips in the button-shadow colour. They follow their owner through
// the hook manager: they hide, show and go with it.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/HookManager.h"

class CTKShadowManager : public CCmdTarget {
public:
    // Option bits.
    enum { ForceShadows = 0x1, ClipByExclude = 0x2 };

    // One shadow window.
    class CShadowWnd : public CWnd, public CTKHookManagerHookAble {
    public:
        enum { KindRight = 0, KindBottom = 1, KindCorner = 2 };

        explicit CShadowWnd(CTKShadowManager* manager);
        ~CShadowWnd() override;

        // Cuts the part under a screen rectangle out of the shadow.
        void ClipRect(const CRect& rect);
        int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;
        CRect GetScreenRect() const;

        int m_nKind;
        BOOL m_bRegion;
        HWND m_hOwner;
        UINT_PTR m_nGroupKey;
        BOOL m_bFixed;
        CTKShadowManager* m_pManager;

    protected:
        // Fills the layered window's pixels.
        void UpdateAlphaPixels(int width, int height);

        afx_msg void OnPaint();
        afx_msg void OnSize(UINT type, int cx, int cy);
        DECLARE_MESSAGE_MAP()
    };

    CTKShadowManager();
    ~CTKShadowManager() override;

    // Shadows for a popup window; `exclude` (screen) clips them with the
    // ClipByExclude option, shadows of one group key clip each other's owners.
    void SetShadow(HWND owner, const CRect& exclude, UINT_PTR groupKey = 0);
    // Shadows that stay with a screen rectangle (only with both option bits).
    void SetShadowForRect(int left, int top, int right, int bottom, HWND owner);
    void RemoveShadow(HWND owner);
    // Follows a change of the owner's width by dx and its height by dy.
    void OffsetShadows(HWND owner, int dx, int dy);

    // The colour of the alpha shadows (black unless a theme says otherwise).
    void SetShadowColor(COLORREF color) { m_clrShadow = color; }
    COLORREF GetShadowColor() const { return m_clrShadow; }
    void SetShadowOptions(int options) { m_nFlags = options; }
    int GetShadowOptions() const { return m_nFlags; }
    // Shadows are drawn with per-pixel alpha: UpdateLayeredWindow exists and
    // the display has more than 256 colours.
    BOOL IsAlphaShadow() const { return m_bAlphaShadow; }

    typedef BOOL(WINAPI* UpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);

    BOOL m_bUseSaveBits;                              // shadow windows save the bits under them
    UpdateLayeredWindowProc m_pfnUpdateLayeredWindow;  // null when the system lacks it
    CList<CShadowWnd*, CShadowWnd*> m_lstShadow;
    BOOL m_bAlphaShadow;
    int m_nFlags;
    COLORREF m_clrShadow;

protected:
    void CreateShadow(int kind, const CRect& rect, const CRect& exclude, HWND owner, BOOL fixed, UINT_PTR groupKey);
    // Lengthens a new strip over the strip of an earlier popup it meets.
    void JoinShadows(CShadowWnd* shadow);
    // Takes a shadow out of the list and destroys it.
    void DestroyShadow(CShadowWnd* shadow);

    friend class CShadowWnd;
};
