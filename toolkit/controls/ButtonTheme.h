// Button themes: the objects that draw every pixel of a CTKButton. The
// button owns one theme at a time and asks it to draw; the theme asks the
// button (states, alignments, rectangle, text, image) through the button's
// virtual operations, so that a derived button changes what the theme sees.
//
// CTKButtonTheme is the default theme (id 0), the only one that draws with
// the Windows visual style; it holds the layout, text, image, drop-down
// arrow, focus, glyph and caption drawing that all themes share. The
// variants of ButtonThemes.h change colours, backgrounds and glyphs.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/WinThemeWrapper.h"

class CTKButton;

// Sets a control's drawing theme by id (wParam): buttons and tab controls
// answer it.
const UINT WM_TKSETCONTROLTHEME = WM_USER + 9035;

// A drawing theme chosen by an integer id; reference counted.
class CTKControlTheme : public CCmdTarget {
public:
    CTKControlTheme() : m_nThemeId(0) {}
    int GetThemeId() const { return m_nThemeId; }

protected:
    int m_nThemeId;
};

class CTKButtonTheme : public CTKControlTheme {
public:
    // Parts of a button (CalcRect).
    enum {
        RectCheckGlyph = 1,
        RectRadioGlyph = 2,
        RectCheckCaption = 3,
        RectRadioCaption = 4,
        RectGroupCaption = 5,
        RectGroupFrame = 6,
        RectPushCaption = 7,
    };

    CTKButtonTheme();
    ~CTKButtonTheme() override;

    virtual void DrawButtonBackground(CDC* dc, CTKButton* button);
    virtual void DrawFocusRect(CDC* dc, CTKButton* button);
    virtual void DrawButton(CDC* dc, CTKButton* button);
    virtual void DrawVisualStyleBackground(CDC* dc, CTKButton* button);
    virtual void RefreshMetrics(CTKButton* button);
    virtual void DrawButtonText(CDC* dc, CTKButton* button);
    virtual COLORREF GetTextColor(CTKButton* button);
    virtual void DrawCheckBox(CDC* dc, CTKButton* button);
    virtual void DrawRadioButton(CDC* dc, CTKButton* button);
    virtual void DrawGroupBox(CDC* dc, CTKButton* button);

    // The push button's text rectangle, DrawText flags and image rectangle.
    void CalcRects(CDC* dc, CTKButton* button, CRect* textRect, UINT* textFlags, CRect* imageRect);
    // The rectangle of one part (Rect... above).
    CRect CalcRect(CDC* dc, CTKButton* button, int part);
    void DrawPushButtonIcon(CDC* dc, CTKButton* button);
    void DrawPushButtonDropDown(CDC* dc, CTKButton* button);
    void DrawButtonCaption(CDC* dc, CTKButton* button);
    // The button uses the visual style: its own switch and the system's.
    BOOL UseVisualStyle(CTKButton* button);

    CTKWinThemeWrapper& GetThemeWrapper() { return m_themeButton; }
    BOOL GetOffsetWhenPushed() const { return m_bOffsetWhenPushed; }
    int GetFocusInset() const { return m_nFocusInset; }
    BOOL GetFlatGlyphs() const { return m_bFlatGlyphs; }
    void SetToolbarStyle(BOOL toolbar) { m_bToolbarStyle = toolbar; }

    CTKPaintManagerColor m_crDisabledText;
    CTKPaintManagerColor m_crLightEdge;
    CTKPaintManagerColor m_crShadowEdge;
    CTKPaintManagerColor m_crHighlight;
    CTKPaintManagerColor m_crDarkShadow;
    CTKPaintManagerColor m_crBackground;

protected:
    // The start of every background: nothing for an idle flat button, the
    // visual style's background for a button that uses it. TRUE when that
    // was all there is to draw.
    BOOL DrawSharedBackground(CDC* dc, CTKButton* button);
    // Text and image move by (1, 1) while pushed or checked.
    BOOL IsContentOffset(CTKButton* button);
    // A caption in markup: measured in the button's font, and rendered with
    // the colour as its default text colour. FALSE for a plain caption.
    BOOL MeasureMarkupCaption(CTKButton* button, int width, int height, CSize* size);
    BOOL RenderMarkupCaption(CDC* dc, CTKButton* button, const CRect& rect, COLORREF color);
    // Frame 0 .. 3 of a glyph: normal, hot, hot and pushed, disabled.
    static int GlyphState(CTKButton* button);

    CTKWinThemeWrapper m_themeButton;
    BOOL m_bOffsetWhenPushed;
    int m_nFocusInset;
    BOOL m_bFlatGlyphs;
    BOOL m_bToolbarStyle;
    int m_nBorderWidth, m_nBorderHeight;
    int m_nEdgeHeight, m_nEdgeWidth;
};

// A colour of the colour manager by index.
COLORREF TKColor(int index);
