/*
 * Computes the toolkit's palette of indexed colours from the system colours and the detected
 * visual theme, and keeps per-index custom overrides and gradient pairs on top of it.
 * RefreshColors fills the standard table in stages: system colours, defaults copied from them,
 * blends, contrast corrections measured in a weighted RGB space, and finally gradient pairs from
 * RefreshGradientColors. Lookups prefer a custom colour and fall back to the standard one;
 * GetLunaColor first prefers the theme table for indices from 30. GetColorManager builds one
 * shared manager on first use.
 */
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/WinThemeWrapper.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

// A colour in the weighted space of the distance measure.
struct Weighted {
    // Each channel lies between 0 and its range constant, so distances count green most and blue
    // least.
    double r, g, b;
};

// White maps to (195, 390, 65), whose length is about 440.9. kWhiteLength stands for that length
// when a target is measured down from white.
const double kRangeR = 195.0, kRangeG = 390.0, kRangeB = 65.0;
const double kWhiteLength = 442.0;

Weighted ToWeighted(COLORREF c)
{
    return {GetRValue(c) * kRangeR / 255.0, GetGValue(c) * kRangeG / 255.0, GetBValue(c) * kRangeB / 255.0};
}

// Maps a weighted channel back to 0..255 with rounding. The value is clamped to 0..range first;
// for example, 97.5 on the red range of 195 gives 127.5 + 0.5, which truncates to 128.
int Channel(double value, double range)
{
    if (!(value > 0)) value = 0;  // also NaN
    if (value > range) value = range;
    int c = static_cast<int>(value * (255.0 / range) + 0.5);
    return std::clamp(c, 0, 255);
}

COLORREF FromWeighted(const Weighted& w)
{
    return RGB(Channel(w.r, kRangeR), Channel(w.g, kRangeG), Channel(w.b, kRangeB));
}

double Len(const Weighted& w)
{
    return std::sqrt(w.r * w.r + w.g * w.g + w.b * w.b);
}

// Reflects a colour through the weighted box, so it is measured from white instead of black.
Weighted Complement(const Weighted& w)
{
    return {kRangeR - w.r, kRangeG - w.g, kRangeB - w.b};
}

// The low byte of every channel multiplied by mul / div (integer).
COLORREF ScaleChannels(COLORREF c, int mul, int div)
{
    // Truncates: (200, 100, 50) scaled by 235 / 200 gives (235, 117, 58). The callers keep results
    // within 255 through their choice of mul.
    return RGB(GetRValue(c) * mul / div, GetGValue(c) * mul / div, GetBValue(c) * mul / div);
}

int MaxChannel(COLORREF c)
{
    return std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
}

bool Contains(const wchar_t* text, const wchar_t* part)
{
    return wcsstr(text, part) != nullptr;
}

// Lowercases in place up to the terminator, so the name checks below can use fixed lowercase
// strings.
void Lower(wchar_t* text)
{
    for (; *text; ++text) *text = static_cast<wchar_t>(std::towlower(*text));
}

}  // namespace

// Stores the standard value, then the custom value, as DWORDs. Loading reads them in the same
// order and replaces both.
void CTKPaintManagerColor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_clrStandardValue) << static_cast<DWORD>(m_clrCustomValue);
    } else {
        DWORD standard = 0, custom = 0;
        ar >> standard >> custom;
        m_clrStandardValue = standard;
        m_clrCustomValue = custom;
    }
}

void CTKPaintManagerColorGradient::SetStandardValue(COLORREF light, COLORREF dark, float factor)
{
    clrLight.SetStandardValue(light);
    clrDark.SetStandardValue(dark);
    m_fGradientFactor = factor;
}

void CTKPaintManagerColorGradient::SetStandardValueFrom(const CTKPaintManagerColorGradient& other)
{
    SetStandardValue(other.clrLight.GetColor(), other.clrDark.GetColor(), other.m_fGradientFactor);
}

// The two colours come first and the factor last in both directions, so the stored and loaded
// layouts match.
void CTKPaintManagerColorGradient::Serialize(CArchive& ar)
{
    clrLight.Serialize(ar);
    clrDark.Serialize(ar);
    if (ar.IsStoring()) ar << m_fGradientFactor;
    else ar >> m_fGradientFactor;
}

// A w under 100 is a percentage of a; 100 or more is read in thousandths. So w 30 gives 30 % of a
// and 70 % of b, while w 165 gives 16.5 % of a. Each channel rounds to nearest by adding half the
// divisor.
COLORREF BlendColorsPercent(COLORREF a, COLORREF b, int w)
{
    int d = w < 100 ? 100 : 1000;
    auto mix = [&](int ca, int cb) { return (ca * w + cb * (d - w) + d / 2) / d; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// The custom and theme tables start at (COLORREF)-1, meaning unset. Gradient slots 8 to 10 get
// fixed pairs here because RefreshGradientColors only sets slots 1 to 7.
CTKColorManager::CTKColorManager()
{
    for (int i = 0; i < ColorCount; ++i) {
        m_standard[i] = 0;
        m_custom[i] = (COLORREF)-1;
        m_luna[i] = (COLORREF)-1;
    }
    m_gradients[7].SetStandardValue(0x8CD5FF, 0x55ADFF);
    m_gradients[8].SetStandardValue(0x4B8EFE, 0x8BCFFF);
    m_gradients[9].SetStandardValue(0xC8F2FF, 0x97D4FF);
    RefreshColors();
}

CTKColorManager::~CTKColorManager() {}

COLORREF CTKColorManager::GetColor(COLORREF index) const
{
    // Values of ColorCount and above are plain colours and come back unchanged, so callers may
    // pass either an index or a COLORREF.
    if (index >= ColorCount) return index;
    return m_custom[index] != (COLORREF)-1 ? m_custom[index] : m_standard[index];
}

COLORREF CTKColorManager::GetLunaColor(COLORREF index) const
{
    // Theme colours exist only for indices 30 and above, and only where SetXPColors filled them.
    if (index >= 30 && index < ColorCount && m_luna[index] != (COLORREF)-1) return m_luna[index];
    return GetColor(index);
}

void CTKColorManager::SetColor(int index, COLORREF custom)
{
    // Out-of-range indices are ignored; storing (COLORREF)-1 clears the override.
    if (index >= 0 && index < ColorCount) m_custom[index] = custom;
}

CTKPaintManagerColorGradient& CTKColorManager::GetGradientColor(int slot)
{
    // Slots are numbered from 1 and clamped, so 0 gives slot 1 and anything past GradientSlots
    // gives the last slot.
    return m_gradients[std::clamp(slot, 1, static_cast<int>(GradientSlots)) - 1];
}

COLORREF CTKColorManager::SysColor(int index) const
{
    // When set, the m_pfnGetSysColor hook replaces the system call.
    return m_pfnGetSysColor ? m_pfnGetSysColor(index) : ::GetSysColor(index);
}

BOOL CTKColorManager::IsLowResolution(HDC dc) const
{
    unsigned bits;
    if (dc) {
        bits = static_cast<unsigned>(::GetDeviceCaps(dc, BITSPIXEL));
    } else if (m_pfnScreenDepth) {
        bits = static_cast<unsigned>(m_pfnScreenDepth());
    } else {
        HDC desktop = ::GetDC(nullptr);
        bits = static_cast<unsigned>(::GetDeviceCaps(desktop, BITSPIXEL));
        ::ReleaseDC(nullptr, desktop);
    }
    // Unsigned wraparound makes this true only for 1 to 8 bits per pixel. 8 gives 7 < 8 and 16
    // gives 15, while 0 wraps to the largest value and counts as not low.
    return bits - 1 < 8;
}

int CTKColorManager::GetCurrentSystemTheme() const
{
    // An explicit override wins; Auto and Unknown fall back to the detected theme.
    return m_themeOverride == ThemeAuto || m_themeOverride == ThemeUnknown ? m_systemTheme : m_themeOverride;
}

double CTKColorManager::Distance(COLORREF a, COLORREF b)
{
    Weighted wa = ToWeighted(a), wb = ToWeighted(b);
    // Euclidean distance in the weighted space; black to white is about 440.9.
    return Len({wa.r - wb.r, wa.g - wb.g, wa.b - wb.b});
}

double CTKColorManager::ScaleDistance(double length, double x)
{
    // Both inputs are truncated to int. The factor falls linearly from 2 at length 0 to 1 at
    // length 220 and beyond, so darker references need a larger distance. For example, length 110
    // and x 35 give 1.5 × 35 = 52.5.
    int l = static_cast<int>(length), d = static_cast<int>(x);
    return (2.0 - std::min(l, 220) / 220.0) * d;
}

BOOL CTKColorManager::IsColorDistanceAbove(COLORREF a, COLORREF b, BOOL scale, double x)
{
    if (scale) x = ScaleDistance(Length(a), x);
    double d = Distance(a, b);
    // Squares are compared, so no root is needed for the threshold.
    return d * d > x * x;
}

// Moves b along the line toward a by the fraction f, leaving it at distance z from a. With d 100
// and z 60, f is 0.4 and b covers 40 % of the way. Equal colours return b, which avoids dividing
// by zero.
COLORREF CTKColorManager::LimitDistance(COLORREF a, COLORREF b, double x)
{
    double z = ScaleDistance(Length(a), x);
    double d = Distance(a, b);
    if (d <= 0) return b;
    Weighted wa = ToWeighted(a), wb = ToWeighted(b);
    double f = (d - z) / d;
    return FromWeighted({wb.r + f * (wa.r - wb.r), wb.g + f * (wa.g - wb.g), wb.b + f * (wa.b - wb.b)});
}

// Finds a colour on the line from black through b that lies at distance z from a. If a is darker
// than b, the target t is measured down from white. When t is not below a's length, both colours
// are complemented so the line runs from white, and the result is complemented back.
COLORREF CTKColorManager::AdjustContrast(COLORREF a, COLORREF b, double x)
{
    double lengthA = Length(a);
    double z = ScaleDistance(lengthA, x);
    double t = lengthA < Length(b) ? kWhiteLength - z : z;
    Weighted wa = ToWeighted(a), wb = ToWeighted(b);
    bool complement = !(t < lengthA);
    if (complement) {
        wa = Complement(wa);
        wb = Complement(wb);
    }
    // The floor keeps the direction finite when b is black, or white before complementing.
    double u = std::max(Len(wb), 0.001);
    Weighted dir = {wb.r / u, wb.g / u, wb.b / u};
    double p = wa.r * dir.r + wa.g * dir.g + wa.b * dir.b;
    Weighted foot = {p * dir.r, p * dir.g, p * dir.b};
    double h = Len({wa.r - foot.r, wa.g - foot.g, wa.b - foot.b});
    // p is a's projection on the line and h its distance from the line. Stepping back from the
    // foot by sqrt(z² − h²) lands at distance z from a, on the side nearer the origin. When h
    // exceeds z, the root is clamped to 0 and the foot itself, the closest point on the line, is
    // used.
    double along = p - std::sqrt(std::max(0.0, z * z - h * h));
    Weighted result = {along * dir.r, along * dir.g, along * dir.b};
    if (complement) result = Complement(result);
    return FromWeighted(result);
}

// A theme is reported only with theming active and more than 8 bits per pixel. Royale and Aero
// need their recognition flags set, and anything unmatched is ThemeNone.
int CTKColorManager::DetectSystemTheme()
{
    CTKWinThemeWrapper wrapper;
    if (!wrapper.IsAppThemeReady() || IsLowResolution(nullptr)) return ThemeNone;
    wchar_t file[260] = {}, color[260] = {}, size[260] = {};
    if (FAILED(wrapper.GetCurrentThemeName(file, 260, color, 260, size, 260))) return ThemeNone;
    Lower(file);
    Lower(color);
    // Names are compared lowercased. A Luna file with an unknown colour scheme falls through to
    // the checks below.
    if (Contains(file, L"luna.msstyles") || Contains(file, L"winxp.luna.cjstyles")) {
        if (wcscmp(color, L"normalcolor") == 0) return ThemeBlue;
        if (wcscmp(color, L"homestead") == 0) return ThemeOlive;
        if (wcscmp(color, L"metallic") == 0) return ThemeSilver;
    }
    if (m_bRoyaleRecognised && (Contains(file, L"royale.msstyles") || Contains(file, L"winxp.royale.cjstyles")))
        return ThemeRoyale;
    if (m_bAeroRecognised && Contains(file, L"aero.msstyles")) return ThemeAero;
    return ThemeNone;
}

void CTKColorManager::SetXPColors(int theme)
{
    struct Row {
        int index;
        COLORREF blue, olive, silver;
    };
    static const Row rows[] = {
        {30, 0xF5BE9E, 0xA7D9D9, 0xE5D7D7}, {31, 0xC2EEFF, 0xC2EEFF, 0xC2EEFF}, {32, 0x800000, 0x385D3F, 0x6F4B4B},
        {33, 0x3E80FE, 0x3E80FE, 0x3E80FE}, {36, 0x6FC0FF, 0x6FC0FF, 0x6FC0FF}, {37, 0x800000, 0x385D3F, 0x6F4B4B},
        {38, 0x764127, 0x335E51, 0x755454}, {39, 0xCB8C6A, 0x588060, 0x8F6D6E}, {40, 0xD0966D, 0x7AAE9F, 0xBEA7A8},
        {41, 0xF6F6F6, 0xEEF4F4, 0xFFFAFD}, {43, 0x962D00, 0x5E8D75, 0x947C7C}, {47, 0x000000, 0x000000, 0x000000},
        {50, 0x800000, 0x385D3F, 0x6F4B4B}, {59, 0x361E16, 0x19221F, 0x292024},
    };
    // The whole table is reset first, so a theme outside Blue to Aero leaves every index unset and
    // GetLunaColor falls back to GetColor.
    for (COLORREF& c : m_luna) c = (COLORREF)-1;
    if (theme < ThemeBlue || theme > ThemeAero) return;
    // Themes in range other than Olive and Silver take the blue column.
    for (const Row& row : rows)
        m_luna[row.index] = theme == ThemeOlive ? row.olive : theme == ThemeSilver ? row.silver : row.blue;
}

// Order matters because later steps read entries written earlier. In low-resolution mode, every
// step after the theme colours is skipped except the gradients, which leaves the plain
// system-colour defaults.
void CTKColorManager::RefreshColors()
{
    COLORREF* c = m_standard;
    // The theme is detected before anything reads GetCurrentSystemTheme.
    m_systemTheme = DetectSystemTheme();
    const BOOL lowResolution = IsLowResolution(nullptr);

    c[0] = 0;
    // Indices 1 to 29 are the system colour indices themselves; 0 is forced to black.
    for (int i = 1; i < 30; ++i) c[i] = SysColor(i);

    // Default toolkit colours: plain system colours (target, source).
    static const BYTE defaults[][2] = {
        {30, 15}, {51, 15}, {53, 15}, {55, 15}, {56, 15}, {31, 5},  {36, 5},  {41, 5},  {32, 13}, {33, 13},
        {37, 13}, {50, 13}, {34, 16}, {38, 16}, {39, 16}, {40, 16}, {42, 16}, {43, 16}, {48, 16}, {52, 16},
        {54, 16}, {57, 16}, {60, 16}, {61, 16}, {35, 17}, {58, 17}, {44, 8},  {45, 7},  {46, 18}, {47, 14},
        {49, 14}, {59, 0},
    };
    // Each toolkit index starts as a copy of another entry; for example, 30 copies the button face
    // (15) and 59 copies index 0, which is black.
    for (const auto& d : defaults) c[d[0]] = c[d[1]];
    c[62] = 0;

    SetXPColors(m_bLunaColorsDisabled ? ThemeNone : GetCurrentSystemTheme());

    if (lowResolution) {
        RefreshGradientColors();
        return;
    }

    // High contrast means a black face with white button text, or the reverse. In that case the
    // blends are skipped and colours are copied from highlight, highlight text and button text.
    const bool highContrast = (c[15] == 0 && c[18] == RGB(255, 255, 255)) ||
                              (c[15] == RGB(255, 255, 255) && c[18] == 0);
    if (highContrast) {
        c[31] = c[36] = c[50] = c[13];
        c[45] = c[14];
        c[32] = c[37] = c[38] = c[43] = c[18];
    } else {
        struct Blend {
            int target, a, b, w;
        };
        const Blend blends[] = {
            {30, 5, 15, 165}, {31, 13, 5, 30}, {33, 13, 5, 50}, {41, 15, 5, 143}, {35, 17, 5, 70}, {38, 16, 5, 75},
            {39, 16, 5, 70},  {43, 46, 16, 20}, {61, 46, 16, 15}, {40, 16, 5, 90}, {42, 15, 16, 90},
        };
        // Weights follow BlendColorsPercent: {30, 5, 15, 165} makes 30 from 16.5 % of the window
        // colour and 83.5 % of the face.
        for (const Blend& b : blends) c[b.target] = BlendColorsPercent(c[b.a], c[b.b], b.w);
    }

    if (IsColorDistanceAbove(c[15], c[30], TRUE, 35)) c[30] = LimitDistance(c[15], c[30], 35);

    struct Fix {
        int target, reference, color, x;
    };
    const Fix fixes[] = {
        {31, 30, 31, 50},  {32, 30, 13, 100}, {33, 30, 33, 30},  {35, 41, 35, 80},  {37, 33, 37, 100},
        {38, 30, 38, 85},  {39, 30, 39, 50},  {43, 41, 43, 100}, {61, 30, 61, 100}, {40, 30, 40, 80},
        {44, 41, 44, 180}, {45, 31, 45, 180}, {46, 30, 46, 180}, {47, 33, 47, 180},
    };
    // For each row, target is recomputed by AdjustContrast when reference and color are not far
    // enough apart. Rows run in order, so later rows such as 37 (reference 33) and 45 (reference
    // 31) see corrected values.
    for (const Fix& f : fixes)
        if (!IsColorDistanceAbove(c[f.reference], c[f.color], TRUE, f.x))
            c[f.target] = AdjustContrast(c[f.reference], c[f.color], f.x);

    // Colour 35 is then pulled back to within the scaled distance 145 of colour 41.
    if (IsColorDistanceAbove(c[41], c[35], TRUE, 145)) c[35] = LimitDistance(c[41], c[35], 145);

    if (!highContrast) {
        // Per channel, with integer truncation: half of 30, 40 % of the window colour and 10 % of
        // the highlight. Channel 0 is red, in the low byte.
        auto part = [&](int channel) {
            auto get = [&](COLORREF v) { return static_cast<int>((v >> (8 * channel)) & 0xFF); };
            return get(c[30]) / 2 + get(c[5]) * 40 / 100 + get(c[13]) * 10 / 100;
        };
        c[36] = RGB(part(0), part(1), part(2));
    }

    // Colour 48: the button face brightened by 35 on its largest channel.
    int m = MaxChannel(c[15]);
    // Example: a face of (236, 233, 216) has m 236 and mul 255, giving (255, 251, 233). A black
    // face gets a fixed dark grey instead, which avoids dividing by zero.
    c[48] = m == 0 ? RGB(0x23, 0x23, 0x23) : ScaleChannels(c[15], m + std::min(35, 255 - m), m);
    // Colour 49: the button shadow darkened by 43 on its largest channel.
    if (c[15] == 0) {
        c[49] = RGB(0x7F, 0x7F, 0x7F);
    } else {
        int s = MaxChannel(c[16]);
        // Example: a shadow of (172, 168, 153) is scaled by 129/172 to (129, 126, 114); a black
        // shadow stays black.
        c[49] = s == 0 ? 0 : ScaleChannels(c[16], std::max(0, s - 43), s);
    }

    // Three quarters of colour 31 per channel, truncated.
    c[34] = ScaleChannels(c[31], 3, 4);
    c[22] = RGB(std::min(255, GetRValue(c[15]) + 15), std::min(255, GetGValue(c[15]) + 15),
                std::min(255, GetBValue(c[15]) + 15));
    c[53] = c[30];
    // 58 goes through GetColor, so a custom value for 40 wins here, while 60 copies the standard
    // 40.
    c[58] = GetColor(40);
    c[60] = c[40];

    RefreshGradientColors();

    CTKWinThemeWrapper tree;
    tree.OpenThemeData(nullptr, L"TREEVIEW");
    COLORREF border = 0;
    // With the tree-view theme active, colour 57 takes the returned theme colour; otherwise it
    // keeps its default copy.
    if (tree.GetHandle() && tree.IsAppThemed() && SUCCEEDED(tree.GetThemeColor(0, 0, 3801, &border)))
        c[57] = border;
}

void CTKColorManager::RefreshGradientColors()
{
    const COLORREF* c = m_standard;
    int theme = m_bLunaColorsDisabled ? ThemeNone : GetCurrentSystemTheme();
    auto set = [&](int slot, COLORREF light, COLORREF dark, float factor = 0.5f) {
        m_gradients[slot - 1].SetStandardValue(light, dark, factor);
    };
    if (theme == ThemeOlive) {
        m_standard[54] = 0x588060;
        set(1, 0x82C0AF, 0x447A63);
        set(2, 0xA7D9D9, 0xE4F1F2);
        set(3, 0x6F8E78, 0x435B49);
        set(4, 0xDEF7F4, 0x91C6B7, 0.3f);
        set(5, 0xEDFFFF, 0x92C7B8, 0.3f);
        set(6, 0xD1E6E6, 0x78B4A4, 0.3f);
        set(7, 0xD5F0EC, 0x9FCEC2);
    } else if (theme == ThemeSilver) {
        m_standard[54] = 0x947C7C;
        set(1, 0xBFA7A8, 0x916F70);
        set(2, 0xE5D7D7, 0xF7F3F3);
        set(3, 0xBFA7A8, 0x977677);
        set(4, 0xFFF9F9, 0xB79B9C, 0.75f);
        set(5, 0xFFF9F9, 0xB99D9F, 0.75f);
        set(6, 0xE2D7D7, 0x9E7E80, 0.75f);
        set(7, 0xF1E7E9, 0xCDB9BA);
    } else if (theme == ThemeBlue || theme == ThemeRoyale || theme == ThemeAero) {
        m_standard[54] = 0x962D00;
        set(1, 0xD68759, 0x962D00);
        set(2, 0xF5BE9E, 0xFADAC4);
        set(3, 0xD68759, 0x962D00);
        set(4, 0xFEECDD, 0xE2A981, 0.75f);
        set(5, 0xFFEFE3, 0xE4AD87);
        set(6, 0xF6DDCB, 0xDCA179);
        set(7, 0xFFEFE3, 0xE7B593);
    } else {
        set(1, c[16], c[16]);
        set(2, c[15], BlendColorsPercent(c[15], c[5], 215));
        set(3, c[15], c[16]);
        set(4, BlendColorsPercent(c[15], c[5], 205), c[15]);
        set(5, BlendColorsPercent(c[15], c[5], 145), BlendColorsPercent(c[15], c[5], 93));
        set(6, BlendColorsPercent(c[15], c[5], 40), BlendColorsPercent(c[15], c[16], 95));
        set(7, BlendColorsPercent(c[15], c[5], 165), BlendColorsPercent(c[15], c[5], 42));
    }
    // At 8 bits per pixel or fewer, slots 2 and 4 are reduced to the face colour alone.
    if (IsLowResolution(nullptr)) {
        m_gradients[1].SetStandardValueSingle(c[15]);
        m_gradients[3].SetStandardValueSingle(c[15]);
    }
}

// The function-local static is built on the first call, and its constructor runs RefreshColors;
// every caller shares it.
CTKColorManager* GetColorManager()
{
    static CTKColorManager manager;
    return &manager;
}

void RefreshColorManager()
{
    // Re-reads system colours, theme and gradients into the shared manager; custom overrides stay
    // in place.
    GetColorManager()->RefreshColors();
}
