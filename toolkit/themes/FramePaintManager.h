// The non-client area of a skinned top-level frame, drawn from theme images
// and the theme INI's [Window] colours: border columns and rows, the caption
// band with the window icon, the caption buttons and the title, the
// status-bar edges and rounded bottom corners; and the window region that
// rounds the frame's top corners. The frame skin hook drives it.
#pragma once
#include "toolkit/themes/PaintManager.h"

class CTKFrameSkinHook;
class CTKResourceImage;

class CTKFramePaintManager {
public:
    explicit CTKFramePaintManager(CTKPaintManager* paintManager);
    virtual ~CTKFramePaintManager();

    // A new region for the frame at that size (the caller owns it), null for
    // a maximised window.
    virtual HRGN CreateFrameRegion(CTKFrameSkinHook* hook, int width, int height);
    // The whole non-client area into the window's device context.
    virtual void DrawFrame(CDC* dc, CTKFrameSkinHook* hook);
    virtual void DrawFrameCaptionButton(CDC* dc, CRect rect, int id, BOOL hot, BOOL pressed, BOOL enabled);
    virtual void RefreshMetrics();
    virtual void DrawCaptionText(CDC* dc, CRect rect, CWnd* frame, BOOL active);

    // The icon of the caption (null for none) and the large icon.
    HICON GetFrameSmallIcon(CWnd* frame);
    HICON GetFrameLargeIcon(CWnd* frame);
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    // The glyph size of a caption button of that width: 13, 17 or 23.
    static int GetCaptionGlyphSize(int buttonWidth);

    BOOL m_bFrameStatusBar;
    BOOL m_bRoundBottomCorners;
    CTKPaintManagerFont m_fontCaption;
    int m_nCaptionHeight;
    COLORREF m_clrBorderActive[4];
    COLORREF m_clrBorderInactive[4];
    COLORREF m_clrCaptionTextActive;
    COLORREF m_clrCaptionTextInactive;
    COLORREF m_clrCaptionTitleActive;
    CTKPaintManager* m_pPaintManager;
    int m_nFlatFrame;

protected:
    // What the drawing of a frame needs of its window and hook, in window
    // coordinates: size, border widths, caption bottom, frame status bar.
    struct FrameGeometry {
        CWnd* frame = nullptr;
        int w = 0, h = 0;
        int border = 0, bottomBorder = 0, captionBottom = 0;
        BOOL active = FALSE, maximized = FALSE, statusBar = FALSE;
        int statusHeight = 0;
    };
    static FrameGeometry MeasureFrame(CTKFrameSkinHook* hook);
    // The border columns beside the client area and the rows below it.
    void DrawFrameBorders(CDC* dc, const FrameGeometry& g);
    // Into the caption band: the small icon, the caption buttons and the
    // title, which ends at the leftmost button.
    void DrawCaptionContent(CDC* dc, CTKFrameSkinHook* hook, const FrameGeometry& g);

    // The theme image of that name, null when missing.
    static CTKResourceImage* Image(LPCWSTR name);

private:
    // The drag icon of the window last asked: a window without an icon
    // answers it by searching its module's resources, too slow for every
    // paint.
    HWND m_hwndDragIcon = nullptr;
    HICON m_hDragIcon = nullptr;
};
