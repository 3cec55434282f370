// The painters that a command-bar paint manager owns for the controls that
// draw scroll bars, sliders, galleries and progress bars. Each is made with
// its owning paint manager and refreshed with it.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/WinThemeWrapper.h"

class CTKPaintManager;
class CTKScrollBase;
class CTKProgressBase;
class CTKControlGallery;
class GalleryItem;

// The metrics of scroll bars drawn inside bars: arrow lengths, thickness and
// an optional fixed thumb length.
class CTKScrollBarPaintManager {
public:
    explicit CTKScrollBarPaintManager(CTKPaintManager* owner);
    virtual ~CTKScrollBarPaintManager();
    // The bar in its look (GetBarStyle): flat with Marlett glyphs, classic
    // frame controls, or the "SCROLLBAR" visual style.
    virtual void DrawScrollBar(CDC* dc, CTKScrollBase* bar);
    // Re-reads the system's scroll-bar metrics and the "SCROLLBAR" visual
    // style.
    virtual void RefreshMetrics();

    CTKPaintManager* GetPaintManager() const { return m_pPaintManager; }
    // An arrow of the flat look: the Marlett glyph centred in `rect`.
    void DrawArrowGlyph(CDC* dc, CRect rect, BOOL horizontal, BOOL first, BOOL enabled);
    // The pressed part (while tracking with the pointer inside, or dragging
    // the thumb) and the hot one (when not tracking) as the bar is drawn now.
    static void BarParts(const CTKScrollBase* bar, int& pressed, int& hot);
    // Whether the range scrolls and the bar is enabled.
    static BOOL BarEnabled(const CTKScrollBase* bar);

    int m_cxHScroll;        // arrow length of horizontal bars
    int m_cyHScroll;        // thickness of horizontal bars
    int m_cyVScroll;        // arrow length of vertical bars
    int m_cxVScroll;        // thickness of vertical bars
    int m_nThumbLength;     // 0: proportional thumb
    CTKWinThemeWrapper m_themeScrollBar;

protected:
    CTKPaintManager* m_pPaintManager;

private:
    CTKScrollBarPaintManager(const CTKScrollBarPaintManager&) = delete;
    CTKScrollBarPaintManager& operator=(const CTKScrollBarPaintManager&) = delete;
};

// The zoom-style slider of a bar.
class CTKSliderPaintManager : public CTKScrollBarPaintManager {
public:
    explicit CTKSliderPaintManager(CTKPaintManager* owner) : CTKScrollBarPaintManager(owner) {}
    // A horizontal track with ticks, minus and plus discs and a pentagon
    // thumb; vertical bars draw nothing.
    void DrawScrollBar(CDC* dc, CTKScrollBase* bar) override;
    // The base metrics, then arrows and thickness 16 and a thumb of 11.
    void RefreshMetrics() override;
};

// The frame, labels and scroll buttons of galleries.
class CTKControlGalleryPaintManager : public CTKScrollBarPaintManager {
public:
    explicit CTKControlGalleryPaintManager(CTKPaintManager* owner) : CTKScrollBarPaintManager(owner) {}
    void RefreshMetrics() override;
    // A label row: its fill, a line under it and the bold caption.
    virtual void DrawLabel(CDC* dc, GalleryItem* item, CRect rect);
    // The gallery's background, border and separator.
    virtual void FillControl(CDC* dc, CTKControlGallery* gallery, CRect rect);
    // The ribbon form's column of up, down and popup buttons.
    virtual void DrawScrollButtons(CDC* dc, CTKControlGallery* gallery);

    int m_nScrollUpHeight = 19;
    int m_nScrollDownHeight = 19;
    int m_nScrollWidth = 16;  // the three-button column of a ribbon gallery
};

// Progress bars in bars, classic or in the "PROGRESS" visual style.
class CTKProgressPaintManager {
public:
    explicit CTKProgressPaintManager(CTKPaintManager* owner) : m_pPaintManager(owner) {}
    virtual ~CTKProgressPaintManager() {}
    // The bar with its filled part, classic or in the visual style.
    virtual void DrawProgress(CDC* dc, CTKProgressBase* progress);
    // Reopens the "PROGRESS" visual style.
    virtual void RefreshMetrics();

    CTKPaintManager* GetPaintManager() const { return m_pPaintManager; }

    CTKWinThemeWrapper m_themeProgress;
    CTKPaintManager* m_pPaintManager;
    int m_nBarHeight = 16;  // height of a progress control without its own

private:
    CTKProgressPaintManager(const CTKProgressPaintManager&) = delete;
    CTKProgressPaintManager& operator=(const CTKProgressPaintManager&) = delete;
};
