// The drawing theme of the command bars: bars, popup bars and controls
// measure and draw themselves by calling the paint manager that serves them
// (the bar's own, else its manager's, else its root bar's, else the global
// instance, made with theme 0 on first use). Measuring and drawing share one
// operation with a draw flag: without it nothing is painted and the size is
// returned.
//
// The paint manager owns the metrics (text height, margins, split-button
// widths), the fonts of the bars, a 63-entry colour table (indexes 0 to 29
// the system colours, 30 to 62 derived ones; any larger value passes as a
// COLORREF), the "STATUS" and "BUTTON" visual styles, the painters of
// scroll bars, galleries, sliders and progress bars and the popups' shadow
// manager. Themes differ only in the virtual operations they override; the
// abstract ones have no base body. Fonts, colours and visual styles are made
// by RefreshMetrics, which installing a theme runs.
//
// The base class draws the controls of bars and popups
// (PaintManagerControls.cpp) and the status bar, message bar, key tips,
// check glyphs, fills and popup animations (PaintManagerStatusBar.cpp,
// PaintManagerAnimation.cpp).
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/WinThemeWrapper.h"
#include "toolkit/themes/StatusBarRecords.h"

class CTKCommandBar;
class CTKCommandBarKeyboardTip;
class CTKCommandBarManager;
class CTKControl;
class CTKControlGalleryPaintManager;
class CTKFramePaintManager;
class CTKImageManagerIcon;
class CTKProgressPaintManager;
class CTKRibbonPaintManager;
class CTKShadowManager;
class CTKSliderPaintManager;

// A font of the paint manager; while it is standard it is made again from
// the system's fonts at every refresh.
class CTKPaintManagerFont : public CFont {
public:
    CTKPaintManagerFont() : m_bStandardFont(TRUE) {}
    ~CTKPaintManagerFont() override {}

    BOOL m_bStandardFont;
};

// Kinds of DrawSpecialControl.
enum TKSpecialControl {
    tkscExpandButton = 0,    // the expand button of a docked tool bar
    tkscExpandItem = 1,      // the expand item at the bottom of a popup
    tkscCloseButton = 2,     // the close button of a floating bar's title
    tkscCustomizeButton = 3  // the customise button of a floating bar's title
};

// Whether a control's selected or pressed value came from the keyboard (2
// or 3).
inline BOOL IsKeyboardState(int value)
{
    return value == 2 || value == 3;
}

// Kinds of AnimatePopup.
enum TKPopupAnimation { tkpaNone = 0, tkpaSlide = 2, tkpaUnfold = 3, tkpaFade = 4 };

class CTKPaintManager : public CCmdTarget {
    DECLARE_DYNAMIC(CTKPaintManager)
public:
    CTKPaintManager();
    ~CTKPaintManager() override;

    // --- Virtual operations, in the order every theme overrides them. ---

    // A control that sits in a popup bar: the item's caption, shortcut and
    // size.
    virtual CSize DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw);
    // A control that sits in a tool bar, menu bar or other non-popup bar.
    virtual CSize DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw);
    // The faces of a split button's command part and drop-down part.
    virtual void DrawSplitButtonFrame(CDC* dc, CTKControl* control, CRect rect) = 0;
    // Measures (base) or draws a combo box.
    virtual CSize DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw);
    // Index 5 when the control is enabled, else 15.
    virtual COLORREF GetControlEditBackColor(CTKControl* control);
    // Measures (base) or draws an edit box.
    virtual CSize DrawControlEdit(CDC* dc, CTKControl* control, BOOL draw);
    // A control shown as an item of a customisation list (control may be
    // null: the empty item); the icon cell's size.
    virtual CSize DrawControlListItem(CDC* dc, CTKControl* control, CRect rect, BOOL selected, BOOL draw,
                                      CTKCommandBarManager* manager) = 0;
    // Background and border of a bar.
    virtual void FillCommandBar(CDC* dc, CTKCommandBar* bar) = 0;
    // The face of a control by its states.
    virtual void DrawControlFace(CDC* dc, CTKControl* control);
    virtual COLORREF GetControlTextColor(CTKControl* control);
    virtual COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped,
                                       int barType, int barPosition) = 0;
    // The face rectangle of a control in these states.
    virtual void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                                    BOOL popuped, int barType, int barPosition) = 0;
    // The title strip of a floating bar (themes: grippers); its size.
    virtual CSize DrawCommandBarGripper(CDC* dc, CTKCommandBar* bar, BOOL draw);
    // The separator before a control that begins a group. Measured (no
    // control, draw FALSE) it gives the room a separator takes: cx along the
    // bar's rows (or a popup's column), cy across them.
    virtual CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) = 0;
    // The rectangle of the control from which a popup opens.
    virtual void AdjustExcludeRect(CRect& rect, CTKControl* control, BOOL vertical) = 0;
    virtual void DrawStatusBarPane(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane);
    // The face of a button pane that is hot, pressed or checked; whether one
    // was drawn.
    virtual BOOL DrawStatusBarButtonFace(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane);
    // Without a dc: every switch gets width 18 and the pane's width is
    // returned; with one the switches are drawn and 0 returned.
    virtual int DrawStatusBarSwitchPane(CDC* dc, CRect rect, TKSTATUSBARSWITCHPANE* pane);
    virtual void DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane);
    virtual void DrawStatusBarPaneSeparator(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane);
    // The size gripper in the status bar's client rectangle.
    virtual void DrawStatusBarGripper(CDC* dc, CRect rect);
    virtual void FillDockBar(CDC* dc, CWnd* dockBar);
    virtual void FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar);
    virtual void DrawMessageBarButton(CDC* dc, const TKMESSAGEBARBUTTON* button);
    virtual void FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar);
    // Re-reads fonts, colours, visual styles and the sub-painters.
    virtual void RefreshMetrics();
    // Expand and floating-caption buttons (TKSpecialControl). The
    // parameter: kind 0 measuring, the bar's size (CSize*); kind 0 drawing,
    // whether controls are hidden (BOOL*, may be null).
    virtual CSize DrawSpecialControl(CDC* dc, int kind, CTKControl* control, CTKCommandBar* bar, BOOL draw,
                                     LPVOID parameter);
    // Widths of a bar's border on each side (left, top, right, bottom).
    virtual CRect GetCommandBarBorders(CTKCommandBar* bar);
    // The tear-off strip at the top of a popup.
    virtual CSize DrawTearOffGripper(CDC* dc, CRect rect, BOOL selected, BOOL draw) = 0;
    // The resize gripper of a resizable popup (kind 2: at the top).
    virtual void DrawPopupResizeGripper(CDC* dc, CRect rect, int kind) = 0;
    // An icon in the states of its control.
    virtual void DrawImage(CDC* dc, CPoint point, CSize size, CTKImageManagerIcon* icon, BOOL selected,
                           BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, BOOL toolBarImage) = 0;
    // The gripper of a dialog bar.
    virtual CSize DrawDialogBarGripper(CDC* dc, CTKCommandBar* dialogBar, BOOL draw) = 0;
    // The command part of a split button.
    virtual CRect GetSplitButtonCommandRect(CTKControl* control);
    // The window region of a bar; none in the base class.
    virtual void SetCommandBarRegion(CTKCommandBar* bar);
    // The glyphs of check-box and radio controls (13 x 13).
    virtual CSize DrawCheckBoxMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                   BOOL enabled);
    virtual CSize DrawRadioButtonMark(CDC* dc, CRect rect, BOOL draw, BOOL selected, BOOL pressed, int checked,
                                      BOOL enabled);
    // A strip of a popup (its icon column, or the column beside a hidden
    // item); nothing in the base class.
    virtual void FillIntersectRect(CDC* dc, int x, int y, int width, int height, BOOL iconColumn);
    // The theme id of the class.
    virtual int GetCurrentTheme() = 0;
    virtual CFont* GetControlFont(CTKControl* control);
    virtual CFont* GetCommandBarFont(CTKCommandBar* bar);
    // 1 vertical, 2 horizontal.
    virtual int GetControlTextOrientation(CTKControl* control);
    virtual void RefreshFonts();
    virtual void RefreshStandardColors();
    virtual void DrawPopupCheckMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color);
    virtual void DrawPopupRadioMark(CDC* dc, CRect rect, BOOL enabled, COLORREF color);
    virtual void DrawComboExpandMark(CDC* dc, CRect rect, COLORREF color);
    // A button of the MDI child's frame in a menu bar (Marlett glyphs).
    virtual void DrawControlMDIButton(CDC* dc, CTKControl* control);
    virtual void DrawDropDownGlyph(CDC* dc, CTKControl* control, CPoint point, BOOL selected, BOOL popuped,
                                   BOOL enabled, BOOL vertical);
    // Shows the source's picture of the rectangle on the destination in
    // animationSteps frames (TKPopupAnimation).
    virtual void AnimatePopup(CDC* destination, CDC* source, CRect rect, int animationType);
    // Unfolds the items a popup shows on expanding; the frames drawn.
    virtual int AnimateExpanding(CTKCommandBar* bar, CDC* destination, CDC* source, BOOL expandDown);
    // The caption of a popup or list item of a right-to-left bar before it
    // is drawn; left as it is.
    virtual void AdjustControlCaption(CString& caption);
    // The width of a popup's icon column, 0 for other bars.
    virtual int GetPopupBarGripperWidth(CTKCommandBar* bar);
    virtual CTKControlGalleryPaintManager* GetGalleryPaintManager();
    virtual CTKSliderPaintManager* GetSliderPaintManager();
    virtual CTKProgressPaintManager* GetProgressPaintManager();
    // The painters of a ribbon's frame and of the ribbon. The frame's is
    // made on first request: in system colours here, from theme pictures in
    // the Office 2007 theme.
    virtual CTKFramePaintManager* GetFramePaintManager();
    virtual CTKRibbonPaintManager* GetRibbonPaintManager();
    // Index 12 over the rectangle (the client rectangle is for themes).
    virtual void FillWorkspace(CDC* dc, CRect rect, CRect client);
    // A key tip in its window; with regionOnly its window region (none in
    // the base class).
    virtual void DrawKeyboardTip(CDC* dc, CTKCommandBarKeyboardTip* tip, BOOL regionOnly);
    virtual BOOL IsFlatCommandBar(CTKCommandBar* bar);
    // The icon cell of popup items.
    virtual CSize GetPopupBarImageSize(CTKCommandBar* bar);
    // One line of caption text, drawn or measured (DT_CALCRECT).
    virtual CSize DrawControlText(CDC* dc, const CString& text, CRect rect, UINT format, BOOL draw, BOOL selected,
                                  BOOL enabled);

    // --- Metrics and colours. ---
    // The effective colour of table index 0..62; a larger value is a
    // COLORREF and comes back as it is.
    COLORREF GetColor(UINT index) const;
    // Custom values of the listed entries; they survive every refresh.
    void SetColors(int count, const UINT* indexes, const COLORREF* colors);
    // The XP colour scheme the Office 2003 family follows.
    int GetCurrentSystemTheme() const;
    // The text height, at least 22.
    int GetControlHeight() const;
    // The drop-down part of a large split button (the caption strip of a
    // large button).
    int GetSplitDropDownHeight() const;
    // 16 x 16, or 32 x 32 for the large size (or from the text height).
    CSize GetLargeIconSize(BOOL large) const;
    // The icon's aspect ratio fitted into width x height; (width, height)
    // without an icon or for an empty one.
    CSize GetStretchIconSize(CTKImageManagerIcon* icon, int width, int height) const;
    // Makes the four bar fonts from the LOGFONT (null: only records the
    // choice of the system font).
    void SetCommandBarsFontIndirect(const LOGFONTW* logFont, BOOL useStandardFace = FALSE);
    // Measures or draws a control: edits and combo boxes by their own
    // operations, controls of popup bars as popup items, the rest as
    // controls of tool bars.
    CSize DrawControl(CDC* dc, CTKControl* control, BOOL draw);
    // Splits a large button's caption at the space nearest its middle (not
    // its first character; captions under 4 characters stay whole); FALSE
    // when it stays on one line.
    BOOL SplitLargeCaption(const CString& caption, CString& first, CString& second) const;
    // The size of an edit (or combo) box and, for the control to keep, the
    // width of its label column and a combo box's drop-down button.
    CSize MeasureEditControl(CDC* dc, CTKControl* control, BOOL comboBox, int* labelColumn = nullptr,
                             int* dropWidth = nullptr);
    // A control's size with its own width and height where it sets them
    // (swapped for controls standing vertically).
    static CSize AdjustControlSize(const CTKControl* control, CSize size, BOOL vertical);

    // --- Drawing helpers; colours are table indexes or COLORREFs above 62. ---
    // Fills unless the fill is -1, then frames in the border colour when it
    // differs from the fill and is not -1.
    void Rectangle(CDC* dc, CRect rect, int fillIndex, int borderIndex);
    void Draw3dRect(CDC* dc, CRect rect, int topLeftIndex, int bottomRightIndex);
    // One-pixel lines from the first to the second coordinate (end left out).
    void HorizontalLine(CDC* dc, int x0, int y, int x1, COLORREF color);
    void VerticalLine(CDC* dc, int x, int y0, int y1, COLORREF color);
    void Line(CDC* dc, int x0, int y0, int x1, int y1);
    void Line(CDC* dc, int x0, int y0, int x1, int y1, int colorIndex);
    // A disc with an anti-aliased rim in a square; nothing for a rectangle
    // that is not square.
    void AlphaEllipse(CDC* dc, CRect rect, COLORREF edge, COLORREF fill);
    // DrawText, or with composition (a glass frame) through a buffered
    // paint of the "GLOBALS" visual style.
    void DrawTextApi(CDC* dc, const CString& text, LPRECT rect, UINT format, BOOL composited);
    void GradientFill(CDC* dc, LPCRECT rect, COLORREF from, COLORREF to, BOOL horizontal, LPCRECT clip = nullptr);
    // Sets the alpha byte of every pixel of the rectangle to 255.
    void FillAlphaChannel(CDC* dc, CRect rect);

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
    // global instance itself keeps it and drops the caller's extra
    // reference, when the caller added one.
    static void SetCustomTheme(CTKPaintManager* paintManager);
    // Releases the global instance (also at process exit).
    static void ReleaseGlobalInstance();
    // The number of paint managers alive (leak checks).
    static LONG GetInstanceCount();

    // --- Seams: the system's fonts and the animations' sleeping. ---
    // Fills the non-client metrics and the icon-title font; FALSE leaves
    // them zero. Null: the system's.
    typedef BOOL (*SystemFontsSource)(NONCLIENTMETRICSW* metrics, LOGFONTW* iconTitle);
    static void SetSystemFontsSource(SystemFontsSource source);
    // Sleeps between animation frames (null: Sleep).
    typedef void (*SleepFunction)(DWORD milliseconds);
    static void SetSleepFunction(SleepFunction sleep);

    // --- Fields. ---
    COLORREF m_clrText;                                // status-bar pane text
    COLORREF m_clrInfoText;
    CTKPaintManagerColorGradient m_grcDisabledIcon;    // a missing disabled icon is made from these
    CTKPaintManagerColor m_clrFloatingCaptionBack;     // title strip of a floating bar
    CTKPaintManagerColor m_clrFloatingCaptionText;
    BOOL m_bThickCheckMark;
    BOOL m_bStatusBarVisualStyle;
    BOOL m_bCheckBoxVisualStyle;
    BOOL m_bClearTypeText;
    BOOL m_bFlatToolBar;
    BOOL m_bFlatMenuBar;
    int m_nPopupTextGap;         // icon column to caption, and label to field
    BOOL m_bPopupFrameOption;    // the default theme frames hot popup items
    BOOL m_bCaptionSpacingOption;
    BOOL m_bPopupLabelIconColumn;
    BOOL m_bWrapLargeCaptions;
    CTKPaintManagerFont m_fontSmCaption;
    CTKPaintManagerFont m_fontIcon;
    CTKPaintManagerFont m_fontIconBold;
    CTKPaintManagerFont m_fontStatus;
    int m_nSplitDropWidth;
    int m_nPopupSplitDropWidth;
    BOOL m_bLargeIconsFromText;
    int m_nRibbonOption;
    CTKControlGalleryPaintManager* m_pGalleryPaintManager;
    CTKSliderPaintManager* m_pSliderPaintManager;
    CTKProgressPaintManager* m_pProgressPaintManager;
    CTKRibbonPaintManager* m_pRibbonPaintManager;
    CTKFramePaintManager* m_pFramePaintManager;
    typedef BOOL(WINAPI* SetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD);
    SetLayeredWindowAttributesProc m_pfnSetLayeredWindowAttributes;
    CRect m_rcRibbonMargins;
    BOOL m_bKeepTahoma;          // the bar font's face was the preferred face once
    CString m_strFaceName;       // preferred face of the bar font
    int m_nTextHeight;           // height of " " in the regular bar font plus 6
    CFont m_fontRegular;
    CFont m_fontBold;
    CFont m_fontVertical;
    CFont m_fontVerticalBold;
    int m_nEditHeight;           // below 1: text height + 7
    int m_nFontHeight;           // above 0: the bar font's height in points-like units
    BOOL m_bUseSystemFont;
    BOOL m_bEmbossDisabledText;
    CTKWinThemeWrapper m_themeStatusBar;
    CTKWinThemeWrapper m_themeButton;
    int m_nThemeId;
    BOOL m_bFadedIcons;
    BOOL m_bUseDisabledIcons;
    BOOL m_bIconShadow;
    BOOL m_bAutoDisabledIcons;
    int m_nAnimationSteps;
    int m_nAnimationDuration;    // milliseconds
    int m_nKeyboardCuesOverride;  // 0 or more: replaces the bar's answer
    CTKPaintManagerColor m_arrColors[CTKColorManager::ColorCount];
    int m_nSystemThemeSetting;
    CTKShadowManager* m_pShadowManager;
    BOOL m_bShowShadow = TRUE;   // popup bars cast drop shadows

protected:
    // The ribbon's collapsed-group buttons use the large-caption layout.
    friend class CTKRibbonPaintManager;
    // Steps of the two layouts of PaintManagerControls.cpp.
    CSize DrawControlCheckBox(CDC* dc, CTKControl* control, CRect rect, BOOL draw, BOOL vertical);
    CSize DrawControlLargeButton(CDC* dc, CTKControl* control, CTKImageManagerIcon* icon, CSize iconSize,
                                 CRect rect, BOOL draw, BOOL vertical);
    CSize DrawControlCaptionBelow(CDC* dc, CTKControl* control, CTKImageManagerIcon* icon, CSize iconSize,
                                  CRect rect, BOOL draw);
    CSize DrawCaptionLine(CDC* dc, CTKControl* control, const CString& caption, CRect rect, BOOL draw,
                          BOOL arrow, BOOL centre, BOOL vertical);
    CSize DrawCaptionTwoLines(CDC* dc, CTKControl* control, const CString& caption, CRect rect, BOOL draw,
                              BOOL arrow, BOOL vertical);
    void DrawCaptionText(CDC* dc, CTKControl* control, const CString& caption, CRect rect, BOOL centre,
                         BOOL vertical);
    CSize DrawIconAndCaption(CDC* dc, CTKControl* control, const CString& caption, BOOL hasIcon, CSize cell,
                             CRect rect, BOOL draw, BOOL arrow, BOOL vertical);
    // Whether tool-bar captions show their mnemonics: the override when it
    // is set, else the control's bar.
    BOOL IsKeyboardCuesVisible(CTKControl* control) const;
    // The 8-point Marlett font of the DC's resolution (MDI and title buttons).
    void CreateMarlettFont(CDC* dc, CFont& font);
    // Draws an edit or combo box's icon and label outside popups.
    void DrawEditLabel(CDC* dc, CTKControl* control);
    // A combo box draws its text (or icon) in its field left of the drop
    // button.
    void DrawComboBoxText(CDC* dc, CTKControl* control, const CRect& field, int dropWidth);

    // The system's non-client metrics and icon-title font (or the seam's).
    static BOOL ReadSystemFonts(NONCLIENTMETRICSW* metrics, LOGFONTW* iconTitle);
    // A standard font (or one without a handle) is made again from the
    // LOGFONT.
    static void RecreateFont(CTKPaintManagerFont& font, const LOGFONTW& logFont);

    static SleepFunction s_pfnSleep;
};
