// The native look of the command bars (theme 3): tool bars, rebars, menus,
// combo boxes, spin buttons and small window frames drawn by the Windows
// visual styles. Where a style it needs is missing (the classic look, styles
// switched off) every operation draws as the classic look does.
#pragma once
#include "toolkit/themes/DefaultTheme.h"

class CTKNativeXPTheme : public CTKDefaultTheme {
    DECLARE_DYNAMIC(CTKNativeXPTheme)
public:
    CTKNativeXPTheme();
    ~CTKNativeXPTheme() override;

    void DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect) override;
    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    void DrawControlFace(CDC* dc, CTKControl* control) override;
    COLORREF GetControlTextColor(CTKControl* control) override;
    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical) override;
    void FillDockBar(CDC* dc, CWnd* dockBar) override;
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                             LPVOID parameter) override;
    CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 3; }
    void DrawPopupCheckMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color) override;
    void DrawPopupRadioMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color) override;
    void DrawControlMDIButton(CDC* dc, CTKControl* control) override;
    int GetPopupBarGripperWidth(CTKCommandBar* bar) override;
    void DrawControlEditFrame(CDC* dc, CRect rect, BOOL enabled, int selected) override;
    void DrawComboBoxDropButton(CDC* dc, CRect rect, BOOL enabled, BOOL selected, BOOL dropped) override;
    void DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin) override;

    // Both the "REBAR" and the "TOOLBAR" styles are open and the program is
    // themed.
    BOOL IsNativeThemed();

    CTKWinThemeWrapper m_themeRebar;
    CTKWinThemeWrapper m_themeToolBar;
    CTKWinThemeWrapper m_themeComboBox;
    CTKWinThemeWrapper m_themeWindow;
    CTKWinThemeWrapper m_themeSpin;
    CTKWinThemeWrapper m_themeMenu;
    COLORREF m_clrRebarEdgeShadow;
    COLORREF m_clrRebarEdgeHighlight;
    BOOL m_bFlatMenus;
    COLORREF m_clrToolBarHotText;
    COLORREF m_clrToolBarPressedText;

private:
    BOOL IsMenuThemed() { return m_themeMenu.IsAppThemed(); }
    HRESULT Draw(CTKWinThemeWrapper& theme, CDC* dc, int part, int state, CRect rect)
    {
        return theme.DrawThemeBackground(dc->GetSafeHdc(), part, state, rect, nullptr);
    }
};
