// The small value classes that markup properties store: integers, doubles,
// enumerations, booleans, colours, strings, thicknesses, number lists and
// system-colour keys; their text grammars and the shared instances of the
// common values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/markup/MarkupObject.h"

struct MarkupRect {
    int32_t left, top, right, bottom;
};

struct MarkupSize {
    int32_t cx, cy;
};

// Layout arithmetic runs in 64 bits and saturates to 32.
inline int32_t MarkupSaturate(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

class CTKMarkupInt : public CTKMarkupObject {
public:
    explicit CTKMarkupInt(int32_t value = 0) : m_value(value) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override { return (uint32_t)m_value; }
    bool IsEqual(const CTKMarkupObject* other) const override;
    int32_t GetValue() const { return m_value; }
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

private:
    int32_t m_value;
};

class CTKMarkupDouble : public CTKMarkupObject {
public:
    explicit CTKMarkupDouble(double value = 0) : m_value(value) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override;
    bool IsEqual(const CTKMarkupObject* other) const override;
    double GetValue() const { return m_value; }
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

private:
    double m_value;
};

class CTKMarkupEnum : public CTKMarkupObject {
public:
    explicit CTKMarkupEnum(int32_t value = 0) : m_value(value) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override { return (uint32_t)m_value; }
    bool IsEqual(const CTKMarkupObject* other) const override;
    int32_t GetValue() const { return m_value; }
    // Shared for 0 to 7, a new object otherwise; one reference for the caller.
    static CTKMarkupEnum* CreateValue(int32_t value);

private:
    int32_t m_value;
};

class CTKMarkupBool : public CTKMarkupObject {
public:
    explicit CTKMarkupBool(bool value = false) : m_value(value ? 1 : 0) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override { return (uint32_t)m_value; }
    bool IsEqual(const CTKMarkupObject* other) const override;
    bool GetValue() const { return m_value != 0; }
    static CTKMarkupBool* CreateTrueValue();
    static CTKMarkupBool* CreateFalseValue();
    static CTKMarkupBool* CreateValue(bool value) { return value ? CreateTrueValue() : CreateFalseValue(); }
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

private:
    int32_t m_value;
};

// 0xAABBGGRR: the low 24 bits are a COLORREF, alpha on top.
class CTKMarkupColor : public CTKMarkupObject {
public:
    CTKMarkupColor() : m_value(0xFF000000u) {}
    // Opaque.
    explicit CTKMarkupColor(uint32_t colorRef) : m_value(colorRef | 0xFF000000u) {}
    CTKMarkupColor(uint8_t alpha, uint32_t colorRef) : m_value(((uint32_t)alpha << 24) | (colorRef & 0xFFFFFFu)) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override { return m_value; }
    bool IsEqual(const CTKMarkupObject* other) const override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    uint32_t GetValue() const { return m_value; }
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

private:
    uint32_t m_value;
};

class CTKMarkupString : public CTKMarkupObject {
public:
    // Copies `length` code units (-1: up to the terminator).
    explicit CTKMarkupString(const wchar_t* text = nullptr, int32_t length = -1);
    ~CTKMarkupString() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override;
    bool IsEqual(const CTKMarkupObject* other) const override;
    const wchar_t* GetText() const { return m_text; }
    int32_t GetLength() const { return m_length; }
    // The shared empty, blank and line-feed strings, else a new object.
    static CTKMarkupString* CreateValue(const wchar_t* text, int32_t length = -1);

private:
    wchar_t* m_text;
    int32_t m_length;
};

class CTKMarkupThickness : public CTKMarkupObject {
public:
    CTKMarkupThickness() : left(0), top(0), right(0), bottom(0) {}
    CTKMarkupThickness(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    uint32_t GetHashCode() const override;
    bool IsEqual(const CTKMarkupObject* other) const override;
    static CTKMarkupThickness* GetZero();
    // The rectangle shrunk by the thickness (unchanged without one); right
    // and bottom never pass left and top.
    static MarkupRect DeflateRect(const MarkupRect& rect, const CTKMarkupThickness* thickness);
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

    int32_t left, top, right, bottom;
};

class CTKMarkupDoubleCollection : public CTKMarkupObject {
public:
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    std::vector<float>& GetValues() { return m_values; }
    const std::vector<float>& GetValues() const { return m_values; }
    static CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value);

private:
    std::vector<float> m_values;
};

// A system colour named by index (the platform's system colour numbering).
class CTKMarkupColorKey : public CTKMarkupObject {
public:
    explicit CTKMarkupColorKey(int32_t index = 0) : m_index(index) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_index;
};

class CTKMarkupBrushKey : public CTKMarkupObject {
public:
    explicit CTKMarkupBrushKey(int32_t index = 0) : m_index(index) {}
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    int32_t GetIndex() const { return m_index; }

private:
    int32_t m_index;
};

// Text grammars.
bool MarkupParseColor(const wchar_t* text, uint32_t& color);
bool MarkupNamedColor(const wchar_t* text, uint32_t& color);
// A decimal number without exponent; advances `pos`. The number ends at a
// blank, the terminator (when not 0) or the end; one terminator is skipped,
// then blanks. With mustEnd nothing may follow. Non-finite values fail.
bool MarkupParseDouble(const wchar_t*& pos, double& value, wchar_t terminator, bool mustEnd);
bool MarkupParseFloatToken(const wchar_t*& pos, float& value);
bool MarkupParseFloatList(const wchar_t* text, std::vector<float>& values);
// The leading integer as the standard wide-to-integer conversion reads it
// (blanks, sign, decimal digits, the rest ignored; no digits: 0), saturated
// to 32 bits.
int32_t MarkupParseInt(const wchar_t* text);
// One integer as the "%i" scan reads it (blanks, sign, 0x hexadecimal, 0
// octal), saturated to 32 bits; false without digits.
bool MarkupScanInt(const wchar_t*& pos, int32_t& value);
