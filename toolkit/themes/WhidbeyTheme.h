// The flatter, greyer looks of the Office 2003 family: Whidbey (theme 4)
// changes only colours, taken from the colour manager's visual style and
// never the orange button set; Visual Studio 2008 (theme 7) adds rounded hot
// popup items and menu-bar items, separators with a light line and a
// separated icon column in popups, and colours for Aero.
#pragma once
#include "toolkit/themes/Office2003Theme.h"

class CTKWhidbeyTheme : public CTKOffice2003Theme {
    DECLARE_DYNAMIC(CTKWhidbeyTheme)
public:
    CTKWhidbeyTheme();

    void RefreshMetrics() override;
    int GetCurrentTheme() override { return 4; }
};

class CTKVisualStudio2008Theme : public CTKWhidbeyTheme {
    DECLARE_DYNAMIC(CTKVisualStudio2008Theme)
public:
    CTKVisualStudio2008Theme();

    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CTKCommandBar* bar) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 7; }

    CTKPaintManagerColorGradient m_grcPopupHot;
    CTKPaintManagerColor m_clrPopupHotBorder;
    CTKPaintManagerColor m_clrPopupHotText;
};
