// Draws the parts of the ribbon that are not ordinary command-bar controls:
// its background, the tab row and its tabs (ordinary and contextual), the
// group area, groups with their caption and option button, collapsed
// groups, the quick-access area, the system button, the caption the ribbon
// draws for its frame, contextual headers, group scroll buttons, popup
// backgrounds and the buttons of button groups. Pictures and colours come
// from the theme-image set; ordinary controls are drawn by the owning
// command-bar paint manager. It also owns the tab paint manager of the
// ribbon's tab row.
#pragma once
#include "toolkit/common/KeptDrawings.h"
#include "toolkit/tabs/TabPaintManager.h"
#include "toolkit/themes/PaintManager.h"

class CTKCommandBar;
class CTKControl;
class CTKResourceImage;
class CTKRibbonBar;
class CTKRibbonGroup;
class CTKRibbonTab;
class CTKRibbonTabContextHeaders;

class CTKRibbonPaintManager : public CCmdTarget {
public:
    class CRibbonAppearanceSet;
    class CRibbonColorSet;

    explicit CTKRibbonPaintManager(CTKPaintManager* paintManager);
    ~CTKRibbonPaintManager() override;

    // --- The drawing operations, in slot order. ---
    // "CONTEXTTAB<colour>CLIENT" for a contextual tab, else "RIBBONGROUPS".
    virtual void FillGroupsArea(CDC* dc, CTKRibbonTab* tab, CRect rect);
    virtual void FillRibbonBar(CDC* dc, CTKRibbonBar* bar);
    virtual void RefreshMetrics();
    virtual void DrawGroup(CDC* dc, CTKRibbonGroup* group);
    // A collapsed group's large button; its size (at least 42 wide).
    virtual CSize DrawGroupPopupButton(CDC* dc, CTKControl* control, BOOL draw);
    // The group's option button; always 15 x 14.
    virtual CSize DrawGroupOptionButton(CDC* dc, CTKControl* button, BOOL draw);
    virtual void DrawRibbonTab(CDC* dc, CTKRibbonTab* tab);
    // The band behind the tabs of each contextual header, from `top`.
    virtual void FillContextTabBackground(CDC* dc, CTKRibbonBar* bar, int top);
    virtual void FillGroupPopupBar(CDC* dc, CTKCommandBar* popupBar, CTKRibbonGroup* group);
    virtual void DrawRibbonFrameCaption(CDC* dc, CTKRibbonBar* bar, BOOL active);
    virtual void DrawRibbonCaptionBar(CDC* dc, CTKRibbonBar* bar);
    virtual void DrawFlatFrameEdges(CDC* dc, CTKRibbonBar* bar);
    virtual void DrawSystemButton(CDC* dc, CTKControl* control, CRect rect);
    virtual void DrawContextHeaders(CDC* dc, CTKRibbonBar* bar, CTKRibbonTabContextHeaders* headers);
    virtual void DrawQuickAccessButton(CDC* dc, CTKControl* control);
    virtual void DrawQuickAccessMoreButton(CDC* dc, CTKControl* control);
    virtual void DrawGroupsScrollButton(CDC* dc, CTKControl* control, BOOL scrollLeft);
    virtual void FillMorePopupBar(CDC* dc, CTKCommandBar* popup);
    virtual void FillSystemPopupBar(CDC* dc, CTKCommandBar* popup);
    virtual void DrawSystemMenuButton(CDC* dc, CTKControl* control);
    // A button of a run of grouped buttons; FALSE (nothing drawn) when the
    // control is not one or its picture is missing.
    virtual BOOL DrawButtonGroupControl(CDC* dc, CTKControl* control);
    virtual CTKTabPaintManager* CreateTabPaintManager();

    // --- Helpers. ---
    // The theme-image set's picture of that name, null for none.
    static CTKResourceImage* LoadImage(LPCWSTR name);
    // The paint manager's edit height when 22 or more, else 22.
    int GetRowHeight() const;
    // "BLUE", "YELLOW", "GREEN", "RED", "PURPLE", "CYAN", "ORANGE" for 1 to
    // 7, empty for any other number.
    static CString GetContextColorName(int color);
    // The image name of a contextual part: `pattern` with the colour name.
    static CString GetContextImageName(LPCWSTR pattern, int color);
    void DrawFrameIcon(CDC* dc, CTKRibbonBar* bar, CRect rect, HICON icon);
    void DrawCaptionTextOnGlass(CDC* dc, CRect rect, const CString& text, CWnd* window, BOOL active);
    // The part lies on the glass of a composited frame: the bar is visible,
    // its frame composited, and the rectangle meets its caption (with the
    // tab row below it when the frame is flat).
    BOOL IsInRibbonContent(CTKRibbonBar* bar, CRect rect) const;
    void FillTabPopupToolBar(CDC* dc, CTKCommandBar* bar);
    // The selected, focused and hot state a tab is drawn in; `backstage`:
    // no tab shows selected while a backstage view is open.
    void GetTabState(CTKRibbonTab* tab, BOOL& selected, BOOL& focused, BOOL& hot, BOOL backstage = TRUE) const;
    // The system button is the round one: no button style, in a ribbon that
    // shows its caption and its tabs.
    static BOOL IsRoundSystemButton(CTKControl* control);
    CTKTabPaintManager* GetTabPaintManager() const { return m_pTabPaintManager; }
    CTKPaintManager* GetPaintManager() const { return m_pPaintManager; }

    BOOL m_bHotTrackingGroups;
    int m_nTabsHeight;
    CTKPaintManagerFont m_fontGroupCaption;
    COLORREF m_clrRecentFileListEdgeShadow;
    COLORREF m_clrRecentFileListEdgeHighLight;
    int m_nGroupSpacing;
    int m_nGroupCaptionHeight;
    CTKTabPaintManager* m_pTabPaintManager;   // one reference
    COLORREF m_clrRibbonFace;
    COLORREF m_clrGroupCaptionText;
    COLORREF m_clrFileButtonText;
    COLORREF m_clrMinimizedFrameEdgeHighLight;
    COLORREF m_clrMinimizedFrameEdgeShadow;
    CTKPaintManager* m_pPaintManager;          // the theme that made this (no reference)
    int m_nFrameCaptionHeight;
    COLORREF m_clrRibbonInactiveFace;
    CRect m_rcFileButtonMargin;
    int m_nFileButtonImageCount;
    int m_nFlatFrame;
    HICON m_hCachedFrameIcon;
    int m_bCachedFrameIconAlpha;
    // The frame icon as drawn over the caption (scaling an icon costs).
    CTKKeptDrawings m_frameIconDrawings;

protected:
    // Frame `state` of `states` of the picture over the target with the
    // sizing margins; `transparent` -1 draws every pixel. FALSE when the
    // picture is missing.
    static BOOL DrawImageFrame(CDC* dc, CTKResourceImage* image, const CRect& target, int state, int states,
                               const CRect& margins, COLORREF transparent, BOOL glass = FALSE);
    // The frame at its natural size centred on the rectangle's centre.
    static void DrawImageCentered(CDC* dc, CTKResourceImage* image, const CRect& rect, int state, int states,
                                  COLORREF transparent);
    // Frame of the quick-access-like 3-state pictures: popped up or
    // pressed 2, selected 1, else 0.
    static int GetButtonState(CTKControl* control);
    // The quick-access area behind the controls in the caption.
    void DrawQuickAccessArea(CDC* dc, CTKRibbonBar* bar, int top);
    CRect GetGroupCaptionRect(CTKRibbonGroup* group) const;
    // The group's caption text in its band.
    void DrawGroupCaption(CDC* dc, CTKRibbonGroup* group);
    // A collapsed group's icon and two-line caption; its size.
    CSize DrawGroupPopupButtonContent(CDC* dc, CTKControl* control, BOOL draw);
    // The frame's title centred in the ribbon's caption.
    void DrawFrameTitle(CDC* dc, CTKRibbonBar* bar, BOOL active);
    // Moves a system button that reaches above its bar down to 0; the shift.
    static int ShiftSystemButton(CRect& rect);
    // The round button's custom icon centred, else the frame's large icon;
    // with `wideOnly` only a custom icon wider than 32 pixels (FALSE when
    // there is none).
    BOOL DrawSystemButtonIcon(CDC* dc, CTKControl* control, CRect rect, BOOL wideOnly, int offset = 0);
    // Whether the control is a button of a grouping group, and whether it
    // starts and ends its run.
    static BOOL GetButtonGroupRun(CTKControl* control, BOOL& starts, BOOL& ends);
    // The system button again where the application menu covers it, and the
    // recent-file list's background (none for -1).
    void FillSystemPopupBarParts(CDC* dc, CTKCommandBar* popup, COLORREF listBackground);
};

// The ribbon's tab shapes: its tabs drawn as pictures by the ribbon paint
// manager, the header as high as the ribbon's tab row plus one.
class CTKRibbonPaintManager::CRibbonAppearanceSet : public CTKTabPaintManager::CAppearanceSetPropertyPageFlat {
public:
    explicit CRibbonAppearanceSet(CTKRibbonPaintManager* ribbonPaintManager);
    int GetButtonHeight(const CTKTabManager* manager) override;
    void DrawTabControl(CTKTabManager* manager, CDC* dc, CRect rcControl) override;
    void DrawSingleButton(CDC* dc, CTKTabManagerItem* item) override;
    void DrawText(CDC* dc, CTKTabManager* manager, const CString& text, LPRECT rc, UINT format) override;

    CTKRibbonPaintManager* m_pRibbonPaintManager;
};

// The Office 2003 tab colours with the ribbon's four tab text colours.
class CTKRibbonPaintManager::CRibbonColorSet : public CTKTabPaintManager::CColorSetOffice2003 {
public:
    explicit CRibbonColorSet(CTKRibbonPaintManager* ribbonPaintManager);
    void SetTextColor(CDC* dc, CTKTabManagerItem* item) override;

    CTKRibbonPaintManager* m_pRibbonPaintManager;
    CTKPaintManagerColor m_clrRibbonNormalText;
    CTKPaintManagerColor m_clrRibbonSelectedText;
    CTKPaintManagerColor m_clrRibbonHighlightText;
};
