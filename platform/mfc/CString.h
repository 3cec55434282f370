// The framework string: a growable, NUL-terminated text of wide (CStringW,
// CString) or narrow (CStringA) characters that converts implicitly to a C
// string pointer. Narrow and wide strings convert into each other through the
// ANSI code page. Format follows the Windows printf rules: in a wide format
// "%s" is a wide string.
#pragma once
#include <windows.h>
#include <oleauto.h>

#include <cstdarg>
#include <string>
#include <type_traits>

// All text lives in one std::basic_string, which keeps its own terminator. The pointer from
// GetString or operator PCXSTR stays valid only until the next change to the string.
template <typename T>
class CStringT {
public:
    using XCHAR = T;
    using YCHAR = typename std::conditional<std::is_same<T, wchar_t>::value, char, wchar_t>::type;
    using PXSTR = T*;
    using PCXSTR = const T*;
    using PCYSTR = const YCHAR*;

    CStringT() {}
    CStringT(const CStringT& other) = default;
    CStringT(CStringT&& other) noexcept = default;
    // A null pointer gives an empty string; otherwise the text is copied up to its NUL.
    CStringT(PCXSTR text) { if (text) m_str = text; }
    // Length -1 makes the conversion run up to and including the source's NUL.
    CStringT(PCYSTR text) { if (text) Convert(text, -1); }
    // Exactly length characters are copied, embedded NULs included; a length of 0 or less gives an
    // empty string.
    CStringT(PCXSTR text, int length) { if (text && length > 0) m_str.assign(text, static_cast<size_t>(length)); }
    CStringT(PCYSTR text, int length) { if (text && length > 0) Convert(text, length); }
    // A repeat count of 0 or less gives an empty string.
    CStringT(T ch, int repeat = 1) { if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch); }
    CStringT(const std::basic_string<T>& text) : m_str(text) {}
    CStringT(const std::basic_string<YCHAR>& text) { Convert(text.c_str(), static_cast<int>(text.size())); }
    CStringT(const CStringT<YCHAR>& other) { Convert(other.GetString(), other.GetLength()); }

    CStringT& operator=(const CStringT& other) = default;
    CStringT& operator=(CStringT&& other) noexcept = default;
    // Assigning null empties the string.
    CStringT& operator=(PCXSTR text) { if (text) m_str = text; else m_str.clear(); return *this; }
    // Clearing first leaves the string empty when text is null, since Convert is then skipped.
    CStringT& operator=(PCYSTR text) { m_str.clear(); if (text) Convert(text, -1); return *this; }
    CStringT& operator=(T ch) { m_str.assign(1, ch); return *this; }
    CStringT& operator=(const std::basic_string<T>& text) { m_str = text; return *this; }
    CStringT& operator=(const CStringT<YCHAR>& other) { m_str.clear(); Convert(other.GetString(), other.GetLength()); return *this; }

    operator PCXSTR() const { return m_str.c_str(); }
    PCXSTR GetString() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const std::basic_string<T>& Str() const { return m_str; }

    // The index is not checked here; callers keep it within 0..GetLength()-1.
    T GetAt(int i) const { return m_str[static_cast<size_t>(i)]; }
    void SetAt(int i, T ch) { m_str[static_cast<size_t>(i)] = ch; }
    T operator[](int i) const { return m_str[static_cast<size_t>(i)]; }

    // Buffer access: the buffer holds at least minLength characters and a
    // terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
    PXSTR GetBuffer(int minLength = 0)
    {
        // The string only grows here, padded with NULs; it never shrinks, so longer content stays
        // until ReleaseBuffer.
        if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
        return &m_str[0];
    }
    PXSTR GetBufferSetLength(int length)
    {
        // A negative length is treated as 0.
        m_str.resize(static_cast<size_t>(length < 0 ? 0 : length));
        return &m_str[0];
    }
    void ReleaseBuffer(int newLength = -1)
    {
        // After GetBufferSetLength(10) and writing "abc" followed by a NUL, ReleaseBuffer() sets
        // the length to 3.
        if (newLength < 0) {
            size_t n = 0;
            while (n < m_str.size() && m_str[n] != 0) ++n;
            m_str.resize(n);
        } else if (static_cast<size_t>(newLength) <= m_str.size()) {
            m_str.resize(static_cast<size_t>(newLength));
        }
    }
    // Only capacity is reserved; the length and content do not change.
    void Preallocate(int length) { if (length > 0) m_str.reserve(static_cast<size_t>(length)); }

    CStringT& operator+=(const CStringT& s) { m_str += s.m_str; return *this; }
    CStringT& operator+=(PCXSTR s) { if (s) m_str += s; return *this; }
    // Text of the other width is converted to a temporary first and then appended.
    CStringT& operator+=(PCYSTR s) { return *this += CStringT(s); }
    CStringT& operator+=(T ch) { m_str += ch; return *this; }
    void Append(PCXSTR s) { if (s) m_str += s; }
    void Append(PCXSTR s, int n) { if (s && n > 0) m_str.append(s, static_cast<size_t>(n)); }
    void AppendChar(T ch) { m_str += ch; }

    int Compare(PCXSTR s) const;
    int CompareNoCase(PCXSTR s) const;

    CStringT Left(int n) const;
    CStringT Right(int n) const;
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    int Find(T ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int ReverseFind(T ch) const;
    int FindOneOf(PCXSTR chars) const;
    int Replace(T oldCh, T newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(T ch);
    int Insert(int index, T ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    // Both trims use the same rule for whitespace, and the order does not change the result.
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(PCXSTR chars) { return TrimRight(chars).TrimLeft(chars); }
    CStringT& TrimLeft();
    CStringT& TrimLeft(PCXSTR chars);
    CStringT& TrimRight();
    CStringT& TrimRight(PCXSTR chars);
    CStringT SpanIncluding(PCXSTR chars) const;
    CStringT SpanExcluding(PCXSTR chars) const;
    // The next token after `start` separated by any of `delims`; start
    // becomes -1 after the last one.
    CStringT Tokenize(PCXSTR delims, int& start) const;

    void Format(PCXSTR format, ...);
    void FormatV(PCXSTR format, va_list args);
    void AppendFormat(PCXSTR format, ...);
    void AppendFormatV(PCXSTR format, va_list args);

    // Loads the string-table entry from the module that holds it; FALSE
    // (and an empty string) when there is none.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* target) const;

    // Each operator+ copies the left side and appends, leaving both operands unchanged.
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, T b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(T a, const CStringT& b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    // A comparison with a pointer goes through Compare, so null compares equal to an empty string;
    // two CStrings compare their content exactly.
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    // Ordering goes by code-unit value and is case-sensitive.
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.m_str > b.m_str; }

private:
    // Convert is defined separately for each width and replaces the whole text, using the ANSI
    // code page.
    void Convert(PCYSTR text, int length);
    std::basic_string<T> m_str;
};

using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;
using CString = CStringW;


// Narrow-to-wide and wide-to-narrow conversions in a given code page.
CStringW AfxMultiByteToWide(const char* text, int length, UINT codePage);
CStringA AfxWideToMultiByte(const wchar_t* text, int length, UINT codePage);

// Specialised per character width in CString.cpp.
template <> void CStringT<wchar_t>::Convert(const char* text, int length);
template <> void CStringT<char>::Convert(const wchar_t* text, int length);
template <> BOOL CStringT<wchar_t>::LoadString(HINSTANCE instance, UINT id);
template <> BOOL CStringT<char>::LoadString(HINSTANCE instance, UINT id);
template <> BSTR CStringT<wchar_t>::AllocSysString() const;
template <> BSTR CStringT<char>::AllocSysString() const;

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;
