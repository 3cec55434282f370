// The Office 2003 look of the command bars (theme 2): two-colour gradients
// on tool bars, dock bars, popups' icon columns and expand buttons, orange
// button states, and one fixed colour set for each of the XP colour schemes
// (blue, olive green, silver) laid over the colours derived from the system
// colours. It is the base of the Whidbey and Visual Studio looks.
#pragma once
#include "toolkit/themes/OfficeTheme.h"

class CTKOffice2003Theme : public CTKOfficeTheme {
    DECLARE_DYNAMIC(CTKOffice2003Theme)
public:
    CTKOffice2003Theme();
    ~CTKOffice2003Theme() override;

    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane) override;
    void DrawStatusBarGripper(CDC* dc, CRect rect) override;
    void FillDockBar(CDC* dc, CWnd* dockBar) override;
    void FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                             LPVOID parameter) override;
    CRect GetCommandBarBorders(CTKCommandBar* bar) override;
    CSize DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw) override;
    CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 2; }
    // A bar that is not flat and may dock somewhere: its tool bars are
    // rounded.
    virtual BOOL HasRoundedToolBarLook(CTKCommandBar* bar);

    CTKPaintManagerColorGradient m_grcDockBar;
    CTKPaintManagerColorGradient m_grcToolBarFace;
    CTKPaintManagerColorGradient m_grcExpandButton;
    CTKPaintManagerColorGradient m_grcExpandBall;
    CTKPaintManagerColorGradient m_grcPopupColumnExpanded;
    CTKPaintManagerColorGradient m_grcPopupColumn;
    CTKPaintManagerColorGradient m_grcPopuped;
    CTKPaintManagerColor m_clrToolBarBorder;
    CTKPaintManagerColor m_clrStatusPaneBorder;
    CTKPaintManagerColor m_clrTearOffTrack;
    BOOL m_bLunaColorsApplied;
    BOOL m_bSingleLineSeparators;
    BOOL m_bGripperWithoutHighlight;
    int m_nSeparatorInset;
    CImageList m_ilExpandBall;
    CTKPaintManagerColorGradient m_grcChecked;
    CTKPaintManagerColorGradient m_grcPressed;
    CTKPaintManagerColorGradient m_grcHot;

    // The shade of the expand ball's pixel (x, y), 255 transparent.
    static int ExpandBallShade(int x, int y);

protected:
    // A table entry's standard value (what the colour refresh writes).
    void SetStandardColor(UINT index, COLORREF color) { m_arrColors[index].SetStandardValue(color); }
    // The dock bars' gradient across the area from its left edge, at least
    // half the full screen wide.
    void FillDockGradient(CDC* dc, CRect area);
    // What lies behind a docked bar: its parent's dock gradient mapped into
    // the bar (the dark colour for a dock bar of those styles when `side`).
    void FillBehindBar(CDC* dc, CTKCommandBar* bar, BOOL side);
    // The gradient, horizontal or vertical, with a frame of the colour.
    void FillGradientRect(CDC* dc, CRect rect, const CTKPaintManagerColorGradient& gradient, BOOL horizontal,
                          COLORREF frame);
    void GradientRect(CDC* dc, CRect rect, const CTKPaintManagerColorGradient& gradient, BOOL horizontal);
    // The 2 x 2 dots of grippers.
    void Dot(CDC* dc, int x, int y, UINT colorIndex) { dc->FillSolidRect(x, y, 2, 2, GetColor(colorIndex)); }
    // The expand button's arrow (and the two chevrons when controls are
    // hidden) in the button's rectangle: a highlight copy one pixel down
    // and right, then colour 45 when hot, else 46.
    void DrawExpandGlyph(CDC* dc, CRect r, BOOL vertical, BOOL hidden, BOOL hot);
    // Remakes the expand ball from the ball gradient.
    void RefreshExpandBall();
    // Applies the XP scheme's fixed colour set (1 blue, 2 olive, 3 silver).
    void ApplyLunaColors(int scheme);
};

// The frame of softened corners that the Visual Studio looks draw around
// hot items and tool bars.
void DrawRoundedFrame(CDC* dc, CRect rect, COLORREF color);
