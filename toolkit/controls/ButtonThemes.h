// The button theme variants: flat (1), ultra-flat (2), Office 2000 (3),
// Office XP (4), Office 2003 (5) and resource pictures (6). They change only
// colours, push-button backgrounds and the glyphs of check boxes, radio
// buttons and group boxes; layout, text, image, arrow, focus and caption
// drawing stay the default theme's, and while a button uses the visual style
// every variant draws like the default theme. The program's own button
// themes derive from the resource theme.
#pragma once
#include "toolkit/controls/ButtonTheme.h"

class CTKButtonFlatTheme : public CTKButtonTheme {
public:
    CTKButtonFlatTheme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
};

class CTKButtonUltraFlatTheme : public CTKButtonTheme {
public:
    CTKButtonUltraFlatTheme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
    void RefreshMetrics(CTKButton* button) override;
    void DrawCheckBox(CDC* dc, CTKButton* button) override;
    void DrawRadioButton(CDC* dc, CTKButton* button) override;
    void DrawGroupBox(CDC* dc, CTKButton* button) override;

    // Anti-aliased disc: the rim colour lies exactly on the radius, inside
    // is the fill colour, outside the DC's pixels stay.
    static void DrawSmoothCircle(CDC* dc, int left, int top, int right, int bottom, COLORREF rim, COLORREF fill);

    CTKPaintManagerColor m_crPushedBack;
    CTKPaintManagerColor m_crHotBack;
    CTKPaintManagerColor m_crCheckedBack;
    // Check-box and radio glyphs take the hot and pushed colours.
    BOOL m_bThemeGlyphColors;

protected:
    // The colours of the ultra-flat family from the current colours.
    void RefreshFlatColors(COLORREF background);
    // Fill and frame of the push background, the default-button frame with
    // `defaultFrame`, the normal fill in `normalFill`.
    void DrawFlatBackground(CDC* dc, CTKButton* button, BOOL defaultFrame, COLORREF normalFill);
};

class CTKButtonOffice2000Theme : public CTKButtonUltraFlatTheme {
public:
    CTKButtonOffice2000Theme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
};

class CTKButtonOfficeXPTheme : public CTKButtonUltraFlatTheme {
public:
    CTKButtonOfficeXPTheme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
    void RefreshMetrics(CTKButton* button) override;
};

class CTKButtonOffice2003Theme : public CTKButtonOfficeXPTheme {
public:
    CTKButtonOffice2003Theme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
    void RefreshMetrics(CTKButton* button) override;

    BOOL m_bThemedSystemColors;
};

class CTKButtonResourceTheme : public CTKButtonUltraFlatTheme {
public:
    CTKButtonResourceTheme();
    void DrawButtonBackground(CDC* dc, CTKButton* button) override;
    void RefreshMetrics(CTKButton* button) override;
    void DrawCheckBox(CDC* dc, CTKButton* button) override;
    void DrawRadioButton(CDC* dc, CTKButton* button) override;
};
