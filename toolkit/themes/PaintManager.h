// The drawing theme of the command bars: bars, popup bars and controls
// measure and draw themselves by calling the paint manager that serves them
// (the bar's own, else its manager's, else its root bar's, else the global
// instance, made with theme 0 on first use). Measuring and drawing share one
// operation with a draw flag: without it nothing is painted and the size is
// returned.
//
// Themes differ only in the operations they override; the abstract ones have
// no base body.
#pragma once
#include "platform/mfc/Afx.h"

class CTKCommandBar;
class CTKControl;
class CTKImageManagerIcon;

class CTKPaintManager : public CCmdTarget {
    DECLARE_DYNAMIC(CTKPaintManager)
public:
    CTKPaintManager();
    ~CTKPaintManager() override;

    // Colour of table index 0..62 (the colour manager's table: the system
    // colours 0..29 and the derived colours 30..62); a larger value is a
    // COLORREF and returned as it is.
    COLORREF GetColor(int index) const;
    // The text height, at least 22.
    int GetControlHeight() const;
    // The drop-down part of a large split button (the caption strip of a
    // large button).
    int GetSplitDropDownHeight() const;
    // 16 x 16, or 32 x 32 for the large size (or from the text height).
    CSize GetLargeIconSize(BOOL large) const;
    // Measures or draws a control: edits and combo boxes by their own
    // operations, controls of popup bars as popup items, the rest as
    // controls of tool bars.
    CSize DrawControl(CDC* dc, CTKControl* control, BOOL draw);
    // A control's size with its own width and height where it sets them
    // (swapped for controls standing vertically).
    static CSize AdjustControlSize(const CTKControl* control, CSize size, BOOL vertical);

    // --- Virtual operations. ---
    virtual CSize DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw);
    virtual CSize DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw);
    virtual CSize DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw);
    virtual CSize DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw);
    // Background and border of a bar.
    virtual void FillCommandBar(CDC* dc, CTKCommandBar* bar) = 0;
    // The face of a control by its states.
    virtual void DrawControlFace(CDC* dc, CTKControl* control);
    virtual COLORREF GetControlTextColor(CTKControl* control);
    virtual COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped,
                                       int barType, int barPosition) = 0;
    virtual void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                                    BOOL popuped, int barType, int barPosition) = 0;
    // The title strip of a floating bar (themes: grippers); its size.
    virtual CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw);
    // The separator before a control that begins a group. Measured (no
    // control, draw FALSE) it gives the room a separator takes: cx along the
    // bar's rows (or a popup's column), cy across them.
    virtual CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) = 0;
    // Re-reads fonts, colours and metrics.
    virtual void RefreshMetrics();
    // Widths of a bar's border on each side (left, top, right, bottom).
    virtual CRect GetCommandBarBorders(CTKCommandBar* bar);
    // The window region of a bar; none in the base class.
    virtual void SetCommandBarRegion(CTKCommandBar* bar);
    // An icon in the states of its control.
    virtual void DrawImage(CDC* dc, CPoint point, CSize size, CTKImageManagerIcon* icon, BOOL selected,
                           BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, BOOL toolBarImage);
    // The theme id of the class.
    virtual int GetCurrentTheme() = 0;
    virtual CFont* GetControlFont(CTKControl* control);
    virtual CFont* GetCommandBarFont(CTKCommandBar* bar);
    // 1 vertical, 2 horizontal.
    virtual int GetControlTextOrientation(CTKControl* control);
    virtual void RefreshFonts();
    virtual BOOL IsFlatCommandBar(CTKCommandBar* bar);
    // The icon cell of popup items.
    virtual CSize GetPopupBarImageSize(CTKCommandBar* bar);
    // The width of a popup's icon column, 0 for other bars.
    virtual int GetPopupBarGripperWidth(CTKCommandBar* bar);
    // One line of caption text, drawn or measured (DT_CALCRECT).
    virtual CSize DrawControlText(CDC* dc, const CString& text, CRect rect, UINT format, BOOL draw, BOOL selected,
                                  BOOL enabled);

    // --- The global instance. ---
    // The paint manager of bars, controls and managers that have none of
    // their own: made with theme 0 on first use.
    static CTKPaintManager* GetGlobalInstance();
    // A new paint manager of the theme id (any id it does not know gives
    // the default theme); the id is recorded in it.
    static CTKPaintManager* CreateTheme(int id);
    // Installs CreateTheme(id) as the global instance.
    static void SetTheme(int id);
    // Installs the object (taking over the caller's reference) as the
    // global instance with theme id 10 and refreshes it. Installing the
    // global instance itself changes nothing.
    static void SetCustomTheme(CTKPaintManager* paintManager);
    // Releases the global instance (also at process exit).
    static void ReleaseGlobalInstance();

    int m_nThemeId;
    int m_nTextHeight;     // height of " " in the regular bar font plus 6
    int m_nEditHeight;     // below 1: text height + 7
    int m_nPopupTextGap;   // between the icon column and a popup item's caption
    int m_nSplitDropWidth;
    int m_nPopupSplitDropWidth;
    BOOL m_bFlatToolBar;
    BOOL m_bFlatMenuBar;
    BOOL m_bLargeIconsFromText;
    BOOL m_bEmbossDisabledText;
    BOOL m_bUseSystemFont;
    CFont m_fontRegular;
    CFont m_fontBold;
    CFont m_fontVertical;
    CFont m_fontVerticalBold;
};
