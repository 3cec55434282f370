// The classic three-dimensional look of the command bars (theme 0): faces of
// the button-face colour, raised and sunken frames of the highlight and
// shadow colours, a highlight-coloured bar behind the hot popup item.
#pragma once
#include "toolkit/themes/PaintManager.h"

class CTKDefaultTheme : public CTKPaintManager {
    DECLARE_DYNAMIC(CTKDefaultTheme)
public:
    CTKDefaultTheme();

    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    CRect GetCommandBarBorders(CTKCommandBar* bar) override;
    int GetCurrentTheme() override { return 0; }

    int m_nNormalTextColorIndex;  // enabled text that is not hot
};
