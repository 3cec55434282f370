// The toolkit's colour table and the colour values that themes hold.
//
// Colour indices 0 to 29 are the Windows system colours; 30 to 62 are
// toolkit colours derived from them by blending and contrast correction, so
// that the flat, Office-like look follows the user's colour scheme. Any value
// above 62 passed as an index is a literal COLORREF and comes back unchanged.
// A second table holds the fixed colours of the XP visual styles, and ten
// gradient slots the two-colour gradients of bars and tabs.
#pragma once
#include "platform/mfc/Afx.h"

// A colour with a standard value and an optional custom value (-1: unset);
// the custom value wins when set.
class CTKPaintManagerColor {
public:
    CTKPaintManagerColor() : m_clrStandardValue((COLORREF)-1), m_clrCustomValue((COLORREF)-1) {}
    explicit CTKPaintManagerColor(COLORREF standard) : m_clrStandardValue(standard), m_clrCustomValue((COLORREF)-1) {}
    virtual ~CTKPaintManagerColor() {}

    operator COLORREF() const { return GetColor(); }
    COLORREF GetColor() const { return m_clrCustomValue != (COLORREF)-1 ? m_clrCustomValue : m_clrStandardValue; }
    COLORREF GetStandardColor() const { return m_clrStandardValue; }
    void SetStandardValue(COLORREF color) { m_clrStandardValue = color; }
    void SetCustomValue(COLORREF color) { m_clrCustomValue = color; }
    BOOL IsCustomValue() const { return m_clrCustomValue != (COLORREF)-1; }
    // Standard value, then custom value, 32 bits each.
    virtual void Serialize(CArchive& ar);

    COLORREF m_clrStandardValue;
    COLORREF m_clrCustomValue;
};

// A two-colour gradient from the light to the dark colour. A factor of 0.5
// is a plain gradient; any other places the blended middle colour
// (CTKDrawHelpers::GradientFillGradient).
class CTKPaintManagerColorGradient {
public:
    CTKPaintManagerColorGradient() : m_fGradientFactor(0.5f) {}
    virtual ~CTKPaintManagerColorGradient() {}

    void SetStandardValue(COLORREF light, COLORREF dark, float factor = 0.5f);
    // The other gradient's effective colours become this one's standard
    // values; its factor is copied.
    void SetStandardValueFrom(const CTKPaintManagerColorGradient& other);
    // Light and dark the same colour, factor 0.5.
    void SetStandardValueSingle(COLORREF color) { SetStandardValue(color, color, 0.5f); }
    // Light colour, dark colour, then the factor as a 32-bit float.
    virtual void Serialize(CArchive& ar);

    CTKPaintManagerColor clrLight;
    CTKPaintManagerColor clrDark;
    float m_fGradientFactor;
};

// Per channel (a x w + b x (d - w) + d / 2) / d, with d = 100 for w below 100
// (a percentage of a) and d = 1000 from 100 up (tenths of a percent).
COLORREF BlendColorsPercent(COLORREF a, COLORREF b, int w);

class CTKColorManager : public CCmdTarget {
public:
    // Detected or chosen look of the XP visual styles.
    enum SystemTheme {
        ThemeNone = 0,     // classic look, low colour, or visual styles off
        ThemeBlue = 1,     // Luna "normalcolor"
        ThemeOlive = 2,    // Luna "homestead"
        ThemeSilver = 3,   // Luna "metallic"
        ThemeRoyale = 4,
        ThemeAero = 5,
        ThemeAuto = 6,     // 6 and 7: the detected style is used
        ThemeUnknown = 7,
    };
    enum { ColorCount = 63, GradientSlots = 10 };

    CTKColorManager();
    ~CTKColorManager() override;

    // The colour of an index 0 to 62 (custom when set, else standard); any
    // value above 62 is returned unchanged.
    COLORREF GetColor(COLORREF index) const;
    // For 30 to 62 the XP style's colour when it has one, else GetColor.
    COLORREF GetLunaColor(COLORREF index) const;
    void SetColor(int index, COLORREF custom);
    // Gradient slot 1 to 10.
    CTKPaintManagerColorGradient& GetGradientColor(int slot);

    // Device with 1 to 8 bits per pixel; a null DC asks for the desktop.
    BOOL IsLowResolution(HDC dc) const;
    int GetCurrentSystemTheme() const;
    int GetDetectedSystemTheme() const { return m_systemTheme; }
    BOOL IsLunaColorsDisabled() const { return m_bLunaColorsDisabled; }
    void DisableLunaColors(BOOL disabled) { m_bLunaColorsDisabled = disabled; }
    // ThemeAuto follows the detected style; the next refresh applies it.
    void SetLunaTheme(int theme) { m_themeOverride = theme; }

    void RefreshColors();
    void RefreshGradientColors();

    // Where the system colours and the desktop's colour depth are read
    // (GetSysColor and the screen unless replaced; tests put known values in).
    typedef COLORREF (*SysColorSource)(int index);
    typedef int (*ScreenDepthSource)();
    void SetSysColorSource(SysColorSource source) { m_pfnGetSysColor = source; }
    void SetScreenDepthSource(ScreenDepthSource source) { m_pfnScreenDepth = source; }

    // Colour distance in the weighted space (R x 195/255, G x 390/255,
    // B x 65/255; white is 442 long).
    static double Distance(COLORREF a, COLORREF b);
    static double Length(COLORREF c) { return Distance(c, 0); }
    static double ScaleDistance(double length, double x);
    static BOOL IsColorDistanceAbove(COLORREF a, COLORREF b, BOOL scale, double x);
    // b moved straight toward a until it lies the scaled distance x from a.
    static COLORREF LimitDistance(COLORREF a, COLORREF b, double x);
    // b darkened or lightened along its own direction until it lies the
    // scaled distance x from a.
    static COLORREF AdjustContrast(COLORREF a, COLORREF b, double x);

    int DetectSystemTheme();

private:
    COLORREF SysColor(int index) const;
    void SetXPColors(int theme);

    CTKPaintManagerColorGradient m_gradients[GradientSlots];
    BOOL m_bRoyaleRecognised = TRUE;
    BOOL m_bAeroRecognised = TRUE;
    BOOL m_bLunaColorsDisabled = FALSE;
    COLORREF m_standard[ColorCount];
    COLORREF m_custom[ColorCount];
    COLORREF m_luna[ColorCount];
    SysColorSource m_pfnGetSysColor = nullptr;
    ScreenDepthSource m_pfnScreenDepth = nullptr;
    int m_themeOverride = ThemeAuto;
    int m_systemTheme = ThemeNone;
};

// The process-wide colour table, computed on first use.
CTKColorManager* GetColorManager();
// Recomputes it (after a system colour or theme change).
void RefreshColorManager();
