// The flat look of the command bars (theme 1): no 3D frames; a hot control
// gets a one-pixel frame and a light fill of the highlight family, a checked
// control a lighter frame and fill, an open popup is joined to the control
// that opened it, popups have an icon column of their own colour, idle icons
// are faded and hot ones raised over a shadow. Every colour is an entry 30
// to 61 of the colour table. The Office 2003 family derives from it.
#pragma once
#include "toolkit/themes/DefaultTheme.h"

class CTKOfficeTheme : public CTKDefaultTheme {
    DECLARE_DYNAMIC(CTKOfficeTheme)
public:
    CTKOfficeTheme();

    CSize DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw) override;
    void DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect) override;
    CSize DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw) override;
    CSize DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw) override;
    CSize DrawControlListItem(CDC* dc, CTKControl* control, CRect rect, BOOL selected, BOOL draw,
                              CTKCommandBarManager* manager) override;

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
    void DrawPopupResizeGripper(CDC* dc, CRect rect, int kind) override;
    void DrawImage(CDC* dc, CPoint point, CSize size, CTKImageManagerIcon* icon, BOOL selected, BOOL pressed,
                   BOOL enabled, BOOL checked, BOOL popuped, BOOL toolBarImage) override;
    CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) override;
    CSize DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                           BOOL enabled) override;
    CSize DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                              BOOL enabled) override;
    void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn) override;
    int GetCurrentTheme() override { return 1; }

    // --- Operations of the flat looks. ---
    // The divider of a split popup item, or its open drop part.
    virtual void DrawSplitButtonPopupPart(CDC* dc, CTKControl* control);
    // The submenu arrow of a popup item.
    virtual void DrawPopupBarArrow(CDC* dc, CTKControl* control);
    // The band behind a label of a popup.
    virtual void FillPopupLabel(CDC* dc, CRect rect);

protected:
    // The client rectangle framed twice in the colour with rounded inner
    // corners (floating bars).
    void DrawFloatingFrame(CDC* dc, CRect client, COLORREF frame);
};
