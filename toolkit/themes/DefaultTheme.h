// The classic three-dimensional look of the command bars (theme 0): faces of
// the button-face colour, raised and sunken frames of the highlight and
// shadow colours, a highlight-coloured bar behind the hot popup item,
// embossed disabled icons. The Visual Studio 6 look (theme 8) is the same
// with a double gripper.
#pragma once
#include "toolkit/themes/PaintManager.h"

class CTKDefaultTheme : public CTKPaintManager {
    DECLARE_DYNAMIC(CTKDefaultTheme)
public:
    CTKDefaultTheme();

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
    void RefreshMetrics() override;
    CSize DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                             LPVOID parameter) override;
    CRect GetCommandBarBorders(CTKCommandBar* bar) override;
    CSize DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw) override;
    void DrawPopupResizeGripper(CDC* dc, CRect rect, int kind) override;
    void DrawImage(CDC* dc, CPoint point, CSize size, CTKImageManagerIcon* icon, BOOL selected, BOOL pressed,
                   BOOL enabled, BOOL checked, BOOL popuped, BOOL toolBarImage) override;
    CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) override;
    int GetCurrentTheme() override { return 0; }
    CSize GetPopupBarImageSize(CTKCommandBar* bar) override;

    // --- Operations of the classic looks. ---
    // The frame of an edit or combo field.
    virtual void DrawControlEditFrame(CDC* dc, CRect rect, BOOL enabled, int selected);
    virtual void DrawComboBoxDropButton(CDC* dc, CRect rect, BOOL enabled, BOOL selected, BOOL dropped);
    // The spin buttons of an edit box (its spin rectangle, pressed value 4
    // the upper and 5 the lower button).
    virtual void DrawEditSpinButtons(CDC* dc, CTKControl* edit, CRect spin);
    // The parts of an edit box inside its field: the edit icon left of the
    // text, the spin buttons and the buddy button with its icon.
    void DrawEditFieldParts(CDC* dc, CTKControl* control);

    int m_nNormalTextColorIndex;  // enabled text that is not hot

protected:
    // The dither of face and highlight that checked controls show.
    void DrawCheckedPattern(CDC* dc, CRect rect);
};

// The classic look with a double gripper (theme 8).
class CTKVisualStudio6Theme : public CTKDefaultTheme {
public:
    CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw) override;
};
