// The flat look of the command bars (theme 1) as far as its descendants
// need it: flat state rectangles and text colours of the colour-table
// entries 30 to 61, flat bar fills, line grippers and separators, the
// tear-off strip and the icon column of popups. Popup items, images,
// check glyphs, edits, combo boxes and split buttons are still drawn by the
// classic look it derives from.
#pragma once
#include "toolkit/themes/DefaultTheme.h"

class CTKOfficeTheme : public CTKDefaultTheme {
    DECLARE_DYNAMIC(CTKOfficeTheme)
public:
    CTKOfficeTheme();

    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical) override;
    void DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane) override;
    void DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane) override;
    CSize DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw) override;
    CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 1; }

protected:
    // The client rectangle framed twice in the colour with rounded inner
    // corners (floating bars).
    void DrawFloatingFrame(CDC* dc, CRect client, COLORREF frame);
};
