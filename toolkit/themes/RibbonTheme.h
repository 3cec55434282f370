// The command-bar look that goes with the ribbon (theme 6): the Office 2007
// look with buttons, split buttons, combo and edit boxes, check and radio
// glyphs, popup items, the status bar and key tips drawn from the pictures
// of the theme-image set, falling back to the Office 2003 drawing where a
// picture is missing. Its metrics grow with the bar font, whose preferred
// face is "Segoe UI".
#pragma once
#include "toolkit/themes/Office2007Theme.h"

class CTKRibbonBar;

class CTKRibbonTheme : public CTKOffice2007Theme {
    DECLARE_DYNAMIC(CTKRibbonTheme)
public:
    CTKRibbonTheme();
    ~CTKRibbonTheme() override;

    void DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect) override;
    CSize DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw) override;
    COLORREF GetControlEditBackColor(CTKControl* control) override;
    CSize DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw) override;
    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    COLORREF GetControlTextColor(CTKControl* control) override;
    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void AdjustExcludeRect(CRect&, CTKControl*, BOOL) override {}
    int DrawStatusBarSwitchPane(CDC* dc, CRect rect, TKSTATUSBARSWITCHPANE* pane) override;
    void DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane) override;
    void DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane) override;
    void DrawStatusBarGripper(CDC* dc, CRect rect) override;
    void FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                             LPVOID parameter) override;
    void DrawPopupResizeGripper(CDC* dc, CRect rect, int kind) override;
    void SetCommandBarRegion(CTKCommandBar* bar) override;
    CSize DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                           BOOL enabled) override;
    CSize DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                              BOOL enabled) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 6; }
    void RefreshFonts() override;
    void DrawPopupCheckMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color) override;
    void DrawPopupRadioMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color) override;
    void DrawDropDownGlyph(CDC* dc, CTKControl* control, CPoint point, BOOL selected, BOOL popuped, BOOL enabled,
                           BOOL vertical) override;
    void DrawKeyboardTip(CDC* dc, CTKCommandBarKeyboardTip* tip, BOOL regionOnly) override;
    void DrawSplitButtonPopupPart(CDC* dc, CTKControl* control) override;
    void DrawPopupBarArrow(CDC* dc, CTKControl* control) override;
    void FillPopupLabel(CDC* dc, CRect rect) override;
    void DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin) override;

    // The frames of a split button's command part (of 6) and drop-down part
    // (of 5), -1 where the part is not drawn: from its effective enabled
    // state (4: drop-down part disabled, 5: command part disabled),
    // selected, pressed, checked and open states, and whether the frame
    // keeps no group spacing.
    static void GetSplitButtonFrames(int enabled, int selected, int pressed, BOOL checked, BOOL popuped,
                                     BOOL noGroupSpacing, int& command, int& dropDown);
    // The frame of the 4-frame button strip for a control of a bar, -1 for
    // none.
    static int GetButtonFrame(int selected, int pressed, BOOL enabled, BOOL checked, BOOL popuped);
    // The rounded region of popups and key tips (corner pixels left out);
    // the caller owns it.
    static HRGN CreateRoundedRegion(int width, int height);

    COLORREF m_clrEditNormal;
    COLORREF m_clrEditSelected;
    COLORREF m_clrEditDisabledBorder;
    COLORREF m_clrRibbonText;
    COLORREF m_clrRibbonGrayText;
    COLORREF m_clrMenuSeparator;
    COLORREF m_clrPopupGripperShadow;
    BOOL m_bNoGroupSpacing;

private:
    // A colour of the theme INI, or the default when the key is missing.
    COLORREF IniColorOr(LPCWSTR section, LPCWSTR key, COLORREF defaultValue) const;
    // The part `rect` of the control lies on the glass of its visible,
    // composited ribbon bar: its pictures are drawn with their alpha.
    BOOL IsOnRibbonGlass(CTKControl* control, const CRect& rect);
    // The text of an enabled control standing directly on a ribbon bar.
    COLORREF GetRibbonTextColor(CTKRibbonBar* bar, CTKControl* control) const;
    // A frame of the picture at its natural size, centred in the rectangle.
    BOOL DrawImageCentred(CDC* dc, LPCWSTR name, const CRect& rect, int state, int states) const;
};
