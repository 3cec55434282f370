/*
 * Turns markup attribute text into the small value objects declared in the header, and gives most
 * of them their hashing and equality. Local helpers read blanks, signs, digits and decimals from
 * wide strings, and the exported grammars for integers, doubles, float lists and colours build on
 * them. Each type's Convert takes a markup string and wraps one grammar. It returns a new or
 * shared object, or nullptr when the input is not a string or, for most types, when it does not
 * parse. Common values (enum 0 to 7, true, false, the empty, blank and line-feed strings, and the
 * zero thickness) are created into function-local static holders on first request and reused
 * afterwards. Colours are stored with red in the low byte and alpha on top.
 */
#include "toolkit/markup/MarkupValues.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "toolkit/markup/MarkupBuilder.h"

namespace {

// Blank means space or a code from 9 to 13 (tab through carriage return); other Unicode spaces are
// not blanks.
bool IsBlank(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

// Folds only ASCII A to Z, so the case-insensitive comparisons below ignore case only for ASCII
// letters.
wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? (wchar_t)(c - L'A' + L'a') : c; }

// Shared by every base: ReadDigits rejects a value at or above its base, so 'a' counts as a digit
// only in base 16.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

int32_t Saturate(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// Digits in a base, accumulated with saturation (the magnitude stops
// growing past 2^32, enough to saturate either sign).
const wchar_t* ReadDigits(const wchar_t* p, int base, int64_t& magnitude, bool& any)
{
    // Returns the first unread position even when no digit was read, so callers must check `any`.
    magnitude = 0;
    any = false;
    for (;; ++p) {
        int d = HexDigit(*p);
        if (d < 0 || d >= base) break;
        any = true;
        // Once magnitude reaches 2^33 it stops growing; that is already beyond both 32-bit limits,
        // so Saturate still gives the right bound while the 64-bit value cannot overflow.
        if (magnitude < ((int64_t)1 << 33)) magnitude = magnitude * base + d;
    }
    return p;
}

struct NamedColor {
    const wchar_t* name;
    uint32_t rgb;  // 0xRRGGBB
};

// The colour keywords of CSS (the spellings with "gray"), and Transparent.
const NamedColor kNamedColors[] = {
    {L"aliceblue", 0xF0F8FF}, {L"antiquewhite", 0xFAEBD7}, {L"aqua", 0x00FFFF},
    {L"aquamarine", 0x7FFFD4}, {L"azure", 0xF0FFFF}, {L"beige", 0xF5F5DC},
    {L"bisque", 0xFFE4C4}, {L"black", 0x000000}, {L"blanchedalmond", 0xFFEBCD},
    {L"blue", 0x0000FF}, {L"blueviolet", 0x8A2BE2}, {L"brown", 0xA52A2A},
    {L"burlywood", 0xDEB887}, {L"cadetblue", 0x5F9EA0}, {L"chartreuse", 0x7FFF00},
    {L"chocolate", 0xD2691E}, {L"coral", 0xFF7F50}, {L"cornflowerblue", 0x6495ED},
    {L"cornsilk", 0xFFF8DC}, {L"crimson", 0xDC143C}, {L"cyan", 0x00FFFF},
    {L"darkblue", 0x00008B}, {L"darkcyan", 0x008B8B}, {L"darkgoldenrod", 0xB8860B},
    {L"darkgray", 0xA9A9A9}, {L"darkgreen", 0x006400}, {L"darkkhaki", 0xBDB76B},
    {L"darkmagenta", 0x8B008B}, {L"darkolivegreen", 0x556B2F}, {L"darkorange", 0xFF8C00},
    {L"darkorchid", 0x9932CC}, {L"darkred", 0x8B0000}, {L"darksalmon", 0xE9967A},
    {L"darkseagreen", 0x8FBC8F}, {L"darkslateblue", 0x483D8B}, {L"darkslategray", 0x2F4F4F},
    {L"darkturquoise", 0x00CED1}, {L"darkviolet", 0x9400D3}, {L"deeppink", 0xFF1493},
    {L"deepskyblue", 0x00BFFF}, {L"dimgray", 0x696969}, {L"dodgerblue", 0x1E90FF},
    {L"firebrick", 0xB22222}, {L"floralwhite", 0xFFFAF0}, {L"forestgreen", 0x228B22},
    {L"fuchsia", 0xFF00FF}, {L"gainsboro", 0xDCDCDC}, {L"ghostwhite", 0xF8F8FF},
    {L"gold", 0xFFD700}, {L"goldenrod", 0xDAA520}, {L"gray", 0x808080},
    {L"green", 0x008000}, {L"greenyellow", 0xADFF2F}, {L"honeydew", 0xF0FFF0},
    {L"hotpink", 0xFF69B4}, {L"indianred", 0xCD5C5C}, {L"indigo", 0x4B0082},
    {L"ivory", 0xFFFFF0}, {L"khaki", 0xF0E68C}, {L"lavender", 0xE6E6FA},
    {L"lavenderblush", 0xFFF0F5}, {L"lawngreen", 0x7CFC00}, {L"lemonchiffon", 0xFFFACD},
    {L"lightblue", 0xADD8E6}, {L"lightcoral", 0xF08080}, {L"lightcyan", 0xE0FFFF},
    {L"lightgoldenrodyellow", 0xFAFAD2}, {L"lightgray", 0xD3D3D3}, {L"lightgreen", 0x90EE90},
    {L"lightpink", 0xFFB6C1}, {L"lightsalmon", 0xFFA07A}, {L"lightseagreen", 0x20B2AA},
    {L"lightskyblue", 0x87CEFA}, {L"lightslategray", 0x778899}, {L"lightsteelblue", 0xB0C4DE},
    {L"lightyellow", 0xFFFFE0}, {L"lime", 0x00FF00}, {L"limegreen", 0x32CD32},
    {L"linen", 0xFAF0E6}, {L"magenta", 0xFF00FF}, {L"maroon", 0x800000},
    {L"mediumaquamarine", 0x66CDAA}, {L"mediumblue", 0x0000CD}, {L"mediumorchid", 0xBA55D3},
    {L"mediumpurple", 0x9370DB}, {L"mediumseagreen", 0x3CB371}, {L"mediumslateblue", 0x7B68EE},
    {L"mediumspringgreen", 0x00FA9A}, {L"mediumturquoise", 0x48D1CC}, {L"mediumvioletred", 0xC71585},
    {L"midnightblue", 0x191970}, {L"mintcream", 0xF5FFFA}, {L"mistyrose", 0xFFE4E1},
    {L"moccasin", 0xFFE4B5}, {L"navajowhite", 0xFFDEAD}, {L"navy", 0x000080},
    {L"oldlace", 0xFDF5E6}, {L"olive", 0x808000}, {L"olivedrab", 0x6B8E23},
    {L"orange", 0xFFA500}, {L"orangered", 0xFF4500}, {L"orchid", 0xDA70D6},
    {L"palegoldenrod", 0xEEE8AA}, {L"palegreen", 0x98FB98}, {L"paleturquoise", 0xAFEEEE},
    {L"palevioletred", 0xDB7093}, {L"papayawhip", 0xFFEFD5}, {L"peachpuff", 0xFFDAB9},
    {L"peru", 0xCD853F}, {L"pink", 0xFFC0CB}, {L"plum", 0xDDA0DD},
    {L"powderblue", 0xB0E0E6}, {L"purple", 0x800080}, {L"red", 0xFF0000},
    {L"rosybrown", 0xBC8F8F}, {L"royalblue", 0x4169E1}, {L"saddlebrown", 0x8B4513},
    {L"salmon", 0xFA8072}, {L"sandybrown", 0xF4A460}, {L"seagreen", 0x2E8B57},
    {L"seashell", 0xFFF5EE}, {L"sienna", 0xA0522D}, {L"silver", 0xC0C0C0},
    {L"skyblue", 0x87CEEB}, {L"slateblue", 0x6A5ACD}, {L"slategray", 0x708090},
    {L"snow", 0xFFFAFA}, {L"springgreen", 0x00FF7F}, {L"steelblue", 0x4682B4},
    {L"tan", 0xD2B48C}, {L"teal", 0x008080}, {L"thistle", 0xD8BFD8},
    {L"tomato", 0xFF6347}, {L"turquoise", 0x40E0D0}, {L"violet", 0xEE82EE},
    {L"wheat", 0xF5DEB3}, {L"white", 0xFFFFFF}, {L"whitesmoke", 0xF5F5F5},
    {L"yellow", 0xFFFF00}, {L"yellowgreen", 0x9ACD32},
};

// Compares through the terminator, so a prefix never matches: "red" against "redx" fails at the
// terminator of "red".
bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (;; ++a, ++b) {
        if (Lower(*a) != Lower(*b)) return false;
        // Reached only when both characters are equal, so *a being 0 means both strings ended
        // together.
        if (!*a) return true;
    }
}

// Digits with at most one decimal point, no exponent; false without digits
// or at a second point. Advances `p` past what it read.
bool ReadDecimal(const wchar_t*& p, double& value)
{
    double v = 0, scale = 1;
    bool point = false, digits = false;
    // Integer digits use v*10+d; each fraction digit adds d times the next power of 0.1, so "2.5"
    // gives 2, then scale 0.1 and v = 2.5.
    for (;; ++p) {
        wchar_t c = *p;
        if (c >= L'0' && c <= L'9') {
            digits = true;
            if (point) {
                scale *= 0.1;
                v += (c - L'0') * scale;
            } else {
                v = v * 10 + (c - L'0');
            }
        } else if (c == L'.') {
            // A second point fails with p left on it, so "1.2.3" is rejected rather than read as
            // 1.2.
            if (point) return false;
            point = true;
        } else {
            break;
        }
    }
    value = v;
    // A lone "." sets no digit and fails, while "5." and ".5" succeed.
    return digits;
}

// nullptr for anything that is not a markup string, which every Convert below turns into a nullptr
// result.
const CTKMarkupString* TextOf(CTKMarkupObject* value) { return MarkupCast<CTKMarkupString>(value); }

}  // namespace

// ------------------------------------------------------------------ grammars

int32_t MarkupParseInt(const wchar_t* text)
{
    // Null text reads as 0, like text without digits; "-12px" gives -12 and "px" gives 0.
    if (!text) return 0;
    const wchar_t* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    // The sign is consumed even when no digit follows, which then yields 0.
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    int64_t magnitude;
    bool any;
    ReadDigits(p, 10, magnitude, any);
    return Saturate(negative ? -magnitude : magnitude);
}

bool MarkupScanInt(const wchar_t*& pos, int32_t& value)
{
    const wchar_t* p = pos;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    int base = 10;
    // Hexadecimal needs a hex digit after the "0x"; otherwise "0x" falls to the octal branch,
    // reads the single 0 and stops at the x.
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexDigit(p[2]) >= 0) {
        base = 16;
        p += 2;
    } else if (p[0] == L'0') {
        base = 8;
    }
    int64_t magnitude;
    bool any;
    p = ReadDigits(p, base, magnitude, any);
    // On failure pos is untouched, including the blanks and sign that were skipped.
    if (!any) return false;
    value = Saturate(negative ? -magnitude : magnitude);
    pos = p;
    return true;
}

bool MarkupNamedColor(const wchar_t* text, uint32_t& color)
{
    // The first character must be a letter, so names with leading blanks or digits are refused
    // before the table walk.
    if (!text || !std::iswalpha((wint_t)text[0])) return false;
    if (EqualNoCase(text, L"Transparent")) {
        // Zero alpha over white.
        color = 0x00FFFFFF;
        return true;
    }
    for (const NamedColor& c : kNamedColors) {
        if (EqualNoCase(text, c.name)) {
            // The table holds 0xRRGGBB; the bytes are swapped into the stored order with alpha
            // 0xFF, so "red" 0xFF0000 becomes 0xFF0000FF.
            uint32_t r = (c.rgb >> 16) & 0xFF, g = (c.rgb >> 8) & 0xFF, b = c.rgb & 0xFF;
            color = 0xFF000000u | (b << 16) | (g << 8) | r;
            return true;
        }
    }
    return false;
}

bool MarkupParseColor(const wchar_t* text, uint32_t& color)
{
    if (!text) return false;
    // Text not starting with '#' is treated as a colour name.
    if (text[0] != L'#') return MarkupNamedColor(text, color);
    size_t n = wcslen(text);
    if (n != 7 && n != 9) return false;
    uint32_t fields[4] = {0xFF, 0, 0, 0};
    // Seven characters are "#RRGGBB" and leave alpha at its 0xFF default; nine are "#AARRGGBB" and
    // read alpha first. The index i-first maps the slots onto character pairs after the '#'.
    int first = n == 9 ? 0 : 1;
    for (int i = first; i < 4; ++i) {
        int hi = HexDigit(text[1 + 2 * (i - first)]), lo = HexDigit(text[2 + 2 * (i - first)]);
        if (hi < 0 || lo < 0) return false;
        fields[i] = (uint32_t)(hi * 16 + lo);
    }
    // Reorders the A, R, G, B fields to alpha on top and red in the low byte: "#FF8000" gives
    // 0xFF0080FF.
    color = (fields[0] << 24) | (fields[3] << 16) | (fields[2] << 8) | fields[1];
    return true;
}

bool MarkupParseDouble(const wchar_t*& pos, double& value, wchar_t terminator, bool mustEnd)
{
    const wchar_t* p = pos;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
    double v;
    if (!ReadDecimal(p, v)) return false;
    // The number must end at the end, a blank or the terminator; "1.5x" fails here instead of
    // leaving the x for the caller.
    if (*p && !IsBlank(*p) && !(terminator && *p == terminator)) return false;
    while (IsBlank(*p)) ++p;
    // At most one terminator is consumed: with ',' the text "1.5 , 2" returns 1.5 and leaves pos
    // on the "2".
    if (terminator && *p == terminator) ++p;
    while (IsBlank(*p)) ++p;
    if (mustEnd && *p) return false;
    // A long digit string can overflow the double to infinity; that is rejected rather than
    // returned.
    if (!std::isfinite(v)) return false;
    value = negative ? -v : v;
    // pos moves only on success, so a failed call leaves the caller's position as it was.
    pos = p;
    return true;
}

bool MarkupParseFloatToken(const wchar_t*& pos, float& value)
{
    const wchar_t* p = pos;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    // Only '-' is accepted as a sign here; a leading '+' makes ReadDecimal fail.
    if (*p == L'-') negative = true, ++p;
    double v;
    if (!ReadDecimal(p, v)) return false;
    // Exactly one comma or one blank is consumed after the number; any other character fails. "1
    // ,2" therefore fails, since the comma then starts the next token.
    if (*p == L',' || IsBlank(*p)) ++p;
    else if (*p) return false;
    float f = (float)(negative ? -v : v);
    // The double may fit while the float does not, so the check is made after narrowing.
    if (!std::isfinite(f)) return false;
    value = f;
    pos = p;
    return true;
}

bool MarkupParseFloatList(const wchar_t* text, std::vector<float>& values)
{
    // Cleared first; on failure the vector keeps the values read before the bad token.
    values.clear();
    if (!text) return false;
    const wchar_t* p = text;
    // An empty string yields true with no values, and a trailing comma such as "1,2," is accepted
    // with two values.
    while (*p) {
        float f;
        if (!MarkupParseFloatToken(p, f)) return false;
        while (IsBlank(*p)) ++p;
        values.push_back(f);
    }
    return true;
}

// ------------------------------------------------------------------ Int, Double, Enum, Bool

bool CTKMarkupInt::IsEqual(const CTKMarkupObject* other) const
{
    return other && other->GetType() == GetType() && static_cast<const CTKMarkupInt*>(other)->m_value == m_value;
}

CTKMarkupObject* CTKMarkupInt::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    return text ? new CTKMarkupInt(MarkupParseInt(text->GetText())) : nullptr;
}

uint32_t CTKMarkupDouble::GetHashCode() const
{
    double v = m_value == 0 ? 0.0 : m_value;  // -0 and 0 compare equal
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    // Folds the 64-bit pattern into 32 bits by XORing its halves, so equal values, -0 included,
    // hash alike.
    return (uint32_t)(bits ^ (bits >> 32));
}

bool CTKMarkupDouble::IsEqual(const CTKMarkupObject* other) const
{
    return other && other->GetType() == GetType() &&
           static_cast<const CTKMarkupDouble*>(other)->m_value == m_value;
}

CTKMarkupObject* CTKMarkupDouble::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    if (!text) return nullptr;
    const wchar_t* p = text->GetText();
    double d;
    // Terminator 0 with mustEnd makes the whole text one number with optional blanks around it;
    // "1.5 2" fails.
    return MarkupParseDouble(p, d, 0, true) ? new CTKMarkupDouble(d) : nullptr;
}

bool CTKMarkupEnum::IsEqual(const CTKMarkupObject* other) const
{
    return other && other->GetType() == GetType() && static_cast<const CTKMarkupEnum*>(other)->m_value == m_value;
}

CTKMarkupEnum* CTKMarkupEnum::CreateValue(int32_t value)
{
    static MarkupObjectHolder shared[8];
    // Values outside 0 to 7 get a fresh object on each call.
    if (value < 0 || value > 7) return new CTKMarkupEnum(value);
    MarkupObjectHolder& h = shared[value];
    // Each slot is filled on first request, and the same object is handed out afterwards.
    if (!h.Peek()) h.Set(new CTKMarkupEnum(value));
    return static_cast<CTKMarkupEnum*>(h.Get());
}

bool CTKMarkupBool::IsEqual(const CTKMarkupObject* other) const
{
    return other && other->GetType() == GetType() && static_cast<const CTKMarkupBool*>(other)->m_value == m_value;
}

CTKMarkupBool* CTKMarkupBool::CreateTrueValue()
{
    static MarkupObjectHolder shared;
    // Created on first call and reused, so every true value from CreateValue is the same object.
    if (!shared.Peek()) shared.Set(new CTKMarkupBool(true));
    return static_cast<CTKMarkupBool*>(shared.Get());
}

CTKMarkupBool* CTKMarkupBool::CreateFalseValue()
{
    static MarkupObjectHolder shared;
    // Same lazy sharing as the true value, in its own holder.
    if (!shared.Peek()) shared.Set(new CTKMarkupBool(false));
    return static_cast<CTKMarkupBool*>(shared.Get());
}

CTKMarkupObject* CTKMarkupBool::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    if (!text) return nullptr;
    // Case-insensitive match on the whole text with no blank trimming, so " true" gives nullptr.
    if (EqualNoCase(text->GetText(), L"True")) return CreateTrueValue();
    if (EqualNoCase(text->GetText(), L"False")) return CreateFalseValue();
    return nullptr;
}

// ------------------------------------------------------------------ Color

bool CTKMarkupColor::IsEqual(const CTKMarkupObject* other) const
{
    return other && other->GetType() == GetType() && static_cast<const CTKMarkupColor*>(other)->m_value == m_value;
}

void CTKMarkupColor::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    uint32_t color;
    const CTKMarkupString* text = TextOf(content);
    // A string that parses as a colour is stored directly; any other content goes to the base
    // class.
    if (text && MarkupParseColor(text->GetText(), color)) {
        m_value = color;
        // This path consumes the caller's reference to the content, since the string is not kept.
        content->Release();
        return;
    }
    CTKMarkupObject::SetContentObject(builder, content);
}

CTKMarkupObject* CTKMarkupColor::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    uint32_t color;
    if (!text || !MarkupParseColor(text->GetText(), color)) return nullptr;
    // Alpha is passed separately because the one-argument constructor forces an opaque alpha,
    // which would make Transparent opaque.
    return new CTKMarkupColor((uint8_t)(color >> 24), color);
}

// ------------------------------------------------------------------ String

CTKMarkupString::CTKMarkupString(const wchar_t* text, int32_t length)
{
    // Null text gives an empty string; a negative length means measure up to the terminator.
    if (!text) length = 0;
    else if (length < 0) length = (int32_t)wcslen(text);
    m_length = length;
    // One extra unit is always allocated so GetText returns a terminated string, even for length
    // 0; with an explicit length, embedded zeros are copied too.
    m_text = new wchar_t[(size_t)length + 1];
    if (length) wmemcpy(m_text, text, (size_t)length);
    m_text[length] = 0;
}

CTKMarkupString::~CTKMarkupString() { delete[] m_text; }

uint32_t CTKMarkupString::GetHashCode() const
{
    uint32_t h = 0;
    // Multiply-by-33 hash over exactly m_length units: "ab" gives 97, then 97*33+98 = 3299.
    for (int32_t i = 0; i < m_length; ++i) h = h * 33 + (uint32_t)m_text[i];
    return h;
}

bool CTKMarkupString::IsEqual(const CTKMarkupObject* other) const
{
    if (!other || other->GetType() != GetType()) return false;
    const CTKMarkupString* s = static_cast<const CTKMarkupString*>(other);
    // Lengths are compared first, and wmemcmp is skipped at length 0.
    return s->m_length == m_length && (m_length == 0 || wmemcmp(s->m_text, m_text, (size_t)m_length) == 0);
}

CTKMarkupString* CTKMarkupString::CreateValue(const wchar_t* text, int32_t length)
{
    static MarkupObjectHolder empty, blank, lineFeed;
    // The length is measured before choosing a shared string, so a single space passed with -1
    // still gets the shared blank.
    if (text && length < 0) length = (int32_t)wcslen(text);
    MarkupObjectHolder* shared = nullptr;
    const wchar_t* sharedText = nullptr;
    if (!text || length == 0) {
        shared = &empty;
        sharedText = L"";
    } else if (length == 1 && text[0] == L' ') {
        shared = &blank;
        sharedText = L" ";
    } else if (length == 1 && text[0] == L'\n') {
        shared = &lineFeed;
        sharedText = L"\n";
    }
    if (!shared) return new CTKMarkupString(text, length);
    // Each shared string is created once, from its literal, on the first request that needs it.
    if (!shared->Peek()) shared->Set(new CTKMarkupString(sharedText));
    return static_cast<CTKMarkupString*>(shared->Get());
}

// ------------------------------------------------------------------ Thickness

uint32_t CTKMarkupThickness::GetHashCode() const
{
    // Same multiply-by-33 scheme as the string hash, over left, top, right and bottom in that
    // order.
    uint32_t h = (uint32_t)left;
    h = h * 33 + (uint32_t)top;
    h = h * 33 + (uint32_t)right;
    return h * 33 + (uint32_t)bottom;
}

bool CTKMarkupThickness::IsEqual(const CTKMarkupObject* other) const
{
    if (!other || other->GetType() != GetType()) return false;
    const CTKMarkupThickness* t = static_cast<const CTKMarkupThickness*>(other);
    return t->left == left && t->top == top && t->right == right && t->bottom == bottom;
}

CTKMarkupThickness* CTKMarkupThickness::GetZero()
{
    static MarkupObjectHolder zero;
    // Created on first call; callers share one zero thickness.
    if (!zero.Peek()) zero.Set(new CTKMarkupThickness);
    return static_cast<CTKMarkupThickness*>(zero.Get());
}

MarkupRect CTKMarkupThickness::DeflateRect(const MarkupRect& rect, const CTKMarkupThickness* t)
{
    if (!t) return rect;
    MarkupRect r;
    // Edges move in 64 bits and then saturate, so an edge near the 32-bit limit cannot wrap.
    r.left = Saturate((int64_t)rect.left + t->left);
    r.top = Saturate((int64_t)rect.top + t->top);
    r.right = Saturate((int64_t)rect.right - t->right);
    r.bottom = Saturate((int64_t)rect.bottom - t->bottom);
    // A thickness wider than the rectangle leaves zero size: {0,0,10,10} deflated by left 4 and
    // right 8 gives left 4 and right 2, and right is clamped to 4.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

CTKMarkupObject* CTKMarkupThickness::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    if (!text) return nullptr;
    const wchar_t* p = text->GetText();
    // Without any comma the text is one value for all four sides: "5" gives 5,5,5,5 and "abc"
    // gives zeros.
    if (!wcschr(p, L',')) {
        int32_t v = MarkupParseInt(p);
        return new CTKMarkupThickness(v, v, v, v);
    }
    // "%i, %i, %i, %i": a comma must follow each number directly; blanks
    // after it are optional.
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // The comma must come right after the previous number; "1 ,2,3,4" fails because a
            // blank comes first.
            if (*p != L',') return nullptr;
            ++p;
            while (IsBlank(*p)) ++p;
        }
        // MarkupScanInt skips blanks before each number itself. Text after the fourth number is
        // ignored, and "1,2,3,4" gives left 1, top 2, right 3, bottom 4.
        if (!MarkupScanInt(p, v[i])) return nullptr;
    }
    return new CTKMarkupThickness(v[0], v[1], v[2], v[3]);
}

// ------------------------------------------------------------------ DoubleCollection

CTKMarkupObject* CTKMarkupDoubleCollection::Convert(CTKMarkupBuilder*, CTKMarkupObject* value)
{
    const CTKMarkupString* text = TextOf(value);
    if (!text) return nullptr;
    CTKMarkupDoubleCollection* list = new CTKMarkupDoubleCollection;
    if (!MarkupParseFloatList(text->GetText(), list->m_values)) {
        // The new list is released before returning nullptr, since the caller never receives it.
        list->Release();
        return nullptr;
    }
    return list;
}
