// The Office 2007 look of the command bars (theme 5): the Office 2003 look
// with its colours read from the theme INI of the theme-image set, the
// status bar, message bar and MDI workspace drawn from theme pictures and
// gradients, and image-drawn painters of galleries, sliders and progress
// bars. It owns the image-drawn frame paint manager of skinned frames and
// the ribbon paint manager.
#pragma once
#include "toolkit/commandbars/ScrollBarPaintManager.h"
#include "toolkit/themes/Office2003Theme.h"

class CTKResourceImage;
class CTKResourceImages;

class CTKOffice2007Theme : public CTKOffice2003Theme {
    DECLARE_DYNAMIC(CTKOffice2007Theme)
public:
    CTKOffice2007Theme();
    ~CTKOffice2007Theme() override;

    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL checked, BOOL popuped, int barType,
                               int barPosition) override;
    void DrawStatusBarPaneBorder(CDC* dc, CRect rect, const TKSTATUSBARPANE* pane, BOOL gripperPane) override;
    void DrawStatusBarGripper(CDC* dc, CRect rect) override;
    void FillMessageBar(CDC* dc, const TKMESSAGEBAR* messageBar) override;
    void DrawMessageBarButton(CDC* dc, const TKMESSAGEBARBUTTON* button) override;
    void FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar) override;
    void RefreshMetrics() override;
    int GetCurrentTheme() override { return 5; }
    // Made on first use, refreshed once and kept with the theme.
    CTKFramePaintManager* GetFramePaintManager() override;
    CTKRibbonPaintManager* GetRibbonPaintManager() override;
    void FillWorkspace(CDC* dc, CRect rect, CRect client) override;

    CTKResourceImages* GetImages() const { return m_pImages; }
    // The set's picture of that name, null when the theme has none.
    CTKResourceImage* LoadImage(LPCWSTR name) const;
    // Frame `state` of `states` of the picture over the target with sizing
    // margins, magenta left out unless `opaque`; FALSE (nothing drawn) when
    // it is missing. On `glass` (a part over a composited ribbon) the
    // picture keeps or gets its alpha.
    BOOL DrawImageFrame(CDC* dc, LPCWSTR name, const CRect& target, int state, int states,
                        const CRect& margins = CRect(0, 0, 0, 0), BOOL opaque = FALSE, BOOL glass = FALSE) const;

    CTKResourceImages* m_pImages;
    COLORREF m_clrMenuBarText;
    COLORREF m_clrStatusBarShadow;
    CTKPaintManagerColorGradient m_grcStatusBarTop;
    CTKPaintManagerColorGradient m_grcStatusBarBottom;
    COLORREF m_clrWorkspaceTop;
    COLORREF m_clrWorkspaceMiddle;
    COLORREF m_clrWorkspaceBottom;
    CTKPaintManagerColorGradient m_grcMessageBar;
    COLORREF m_clrMessageBarFrame;
    COLORREF m_clrMessageBarFace;

protected:
    // A colour of the theme INI, -1 when the key is missing.
    COLORREF IniColor(LPCWSTR section, LPCWSTR key) const;
    void SetIniGradient(CTKPaintManagerColorGradient& gradient, LPCWSTR section, LPCWSTR darkKey, LPCWSTR lightKey,
                        float factor) const;
};

// Galleries in the ribbon: their face, labels, the column of up, down and
// popup buttons, and their own scroll bars in the light (style 5) and dark
// (style 6) pictures.
class CTKControlGalleryOffice2007Theme : public CTKControlGalleryPaintManager {
public:
    explicit CTKControlGalleryOffice2007Theme(CTKOffice2007Theme* owner) : CTKControlGalleryPaintManager(owner) {}
    void DrawScrollBar(CDC* dc, CTKScrollBase* bar) override;
    void RefreshMetrics() override;
    void DrawLabel(CDC* dc, GalleryItem* item, CRect rect) override;
    void FillControl(CDC* dc, CTKControlGallery* gallery, CRect rect) override;
    void DrawScrollButtons(CDC* dc, CTKControlGallery* gallery) override;

    COLORREF m_clrSelectedFace = (COLORREF)-1;
    COLORREF m_clrNormalFace = (COLORREF)-1;
    COLORREF m_clrBorder = (COLORREF)-1;

private:
    CTKOffice2007Theme* Theme() const { return static_cast<CTKOffice2007Theme*>(m_pPaintManager); }
};

// The zoom slider drawn from its track, tick, minus, plus and thumb pictures.
class CTKSliderOffice2007Theme : public CTKSliderPaintManager {
public:
    explicit CTKSliderOffice2007Theme(CTKOffice2007Theme* owner) : CTKSliderPaintManager(owner) {}
    void DrawScrollBar(CDC* dc, CTKScrollBase* bar) override;
    void RefreshMetrics() override;

private:
    CTKOffice2007Theme* Theme() const { return static_cast<CTKOffice2007Theme*>(m_pPaintManager); }
};

// Progress bars drawn from the trough and chunk pictures, the chunk ending
// in its glowing columns.
class CTKProgressOffice2007Theme : public CTKProgressPaintManager {
public:
    explicit CTKProgressOffice2007Theme(CTKOffice2007Theme* owner) : CTKProgressPaintManager(owner)
    {
        m_nBarHeight = 12;
    }
    void DrawProgress(CDC* dc, CTKProgressBase* progress) override;

private:
    CTKOffice2007Theme* Theme() const { return static_cast<CTKOffice2007Theme*>(m_pPaintManager); }
};
