/*
 * Implements the string operations on the single std::basic_string member. Index and count
 * arguments are clamped or checked, so values out of range give an empty string or -1 and never
 * index past the text. Helper overloads in the anonymous namespace let one template body reach the
 * narrow or the wide C runtime function. Conversions between widths go through the two code-page
 * converters, and the narrow LoadString and AllocSysString work on a wide copy. Both widths are
 * instantiated explicitly at the end, which the header's extern template declarations depend on.
 */
#include "platform/mfc/CString.h"
#include "platform/mfc/AfxResources.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <cctype>
#include <algorithm>

namespace {


int CompareIgnoreCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
int CompareIgnoreCase(const char* a, const char* b) { return _stricmp(a, b); }

wchar_t ToUpper(wchar_t c) { return static_cast<wchar_t>(towupper(c)); }
// The cast to unsigned char keeps negative chars out of toupper, whose argument must fit in
// unsigned char or be EOF; ToLower and IsSpace cast the same way.
char ToUpper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }
wchar_t ToLower(wchar_t c) { return static_cast<wchar_t>(towlower(c)); }
char ToLower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// Windows printf semantics in both widths (msvcrt's own functions).
int CountFormatted(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
int CountFormatted(const char* f, va_list a) { return _vscprintf(f, a); }
int PrintFormatted(wchar_t* buf, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(buf, n, f, a); }
int PrintFormatted(char* buf, size_t n, const char* f, va_list a) { return _vsnprintf(buf, n, f, a); }

}  // namespace

// The first call only measures the output and the second one fills it. With length -1 the count
// includes the terminating NUL, so ReleaseBuffer(-1) cuts the string at that NUL. For example,
// "ab" with -1 gives n = 3 and a final length of 2. An explicit length writes no terminator, so
// all n characters are kept.
CStringW AfxMultiByteToWide(const char* text, int length, UINT codePage)
{
    CStringW out;
    if (!text || length == 0) return out;
    int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    // A failed measure, for example from bytes that are invalid in the code page, returns an empty
    // string.
    if (n <= 0) return out;
    wchar_t* buf = out.GetBufferSetLength(n);
    MultiByteToWideChar(codePage, 0, text, length, buf, n);
    out.ReleaseBuffer(length < 0 ? -1 : n);
    return out;
}

// This mirrors AfxMultiByteToWide with no default character and no used-default flag. Length -1
// counts the NUL, and ReleaseBuffer trims at that NUL.
CStringA AfxWideToMultiByte(const wchar_t* text, int length, UINT codePage)
{
    CStringA out;
    if (!text || length == 0) return out;
    int n = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return out;
    char* buf = out.GetBufferSetLength(n);
    WideCharToMultiByte(codePage, 0, text, length, buf, n, nullptr, nullptr);
    out.ReleaseBuffer(length < 0 ? -1 : n);
    return out;
}

template <>
void CStringT<wchar_t>::Convert(const char* text, int length)
{
    // The string is replaced as a whole; a null or empty source gives an empty string.
    m_str = AfxMultiByteToWide(text, length, CP_ACP).Str();
}

template <>
void CStringT<char>::Convert(const wchar_t* text, int length)
{
    m_str = AfxWideToMultiByte(text, length, CP_ACP).Str();
}

template <typename T>
int CStringT<T>::Compare(PCXSTR s) const
{
    // A null argument compares as an empty string. The result of std::string::compare is reduced
    // to -1, 0 or 1.
    std::basic_string<T> other = s ? s : std::basic_string<T>();
    int c = m_str.compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <typename T>
int CStringT<T>::CompareNoCase(PCXSTR s) const
{
    // A static empty array stands in for null, because _wcsicmp and _stricmp need a valid pointer.
    static const T empty[1] = {0};
    return CompareIgnoreCase(m_str.c_str(), s ? s : empty);
}

template <typename T>
CStringT<T> CStringT<T>::Left(int n) const
{
    // substr stops at the end of the text, so n past the length returns the whole string.
    if (n <= 0) return CStringT();
    return CStringT(m_str.substr(0, static_cast<size_t>(n)));
}

template <typename T>
CStringT<T> CStringT<T>::Right(int n) const
{
    if (n <= 0) return CStringT();
    // An n at or past the length returns a copy of the whole string, which keeps size() - n from
    // wrapping below zero.
    if (n >= GetLength()) return *this;
    return CStringT(m_str.substr(m_str.size() - static_cast<size_t>(n)));
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int first) const
{
    return Mid(first, GetLength());
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int first, int count) const
{
    // Negative arguments become 0, and substr clamps count at the end: "hello".Mid(3, 10) gives
    // "lo".
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CStringT();
    return CStringT(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <typename T>
int CStringT<T>::Find(T ch, int start) const
{
    // Searching for a character needs start inside the text. The substring search below also
    // accepts start equal to the length, so Find("", 5) on "hello" returns 5.
    if (start < 0 || start >= GetLength()) return -1;
    size_t p = m_str.find(ch, static_cast<size_t>(start));
    return p == std::basic_string<T>::npos ? -1 : static_cast<int>(p);
}

template <typename T>
int CStringT<T>::Find(PCXSTR sub, int start) const
{
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = m_str.find(sub, static_cast<size_t>(start));
    return p == std::basic_string<T>::npos ? -1 : static_cast<int>(p);
}

template <typename T>
int CStringT<T>::ReverseFind(T ch) const
{
    // The search runs from the end of the whole text and returns -1 when the character is absent.
    size_t p = m_str.rfind(ch);
    return p == std::basic_string<T>::npos ? -1 : static_cast<int>(p);
}

template <typename T>
int CStringT<T>::FindOneOf(PCXSTR chars) const
{
    if (!chars) return -1;
    size_t p = m_str.find_first_of(chars);
    return p == std::basic_string<T>::npos ? -1 : static_cast<int>(p);
}

template <typename T>
int CStringT<T>::Replace(T oldCh, T newCh)
{
    int n = 0;
    for (T& c : m_str)
        if (c == oldCh) { c = newCh; ++n; }
    return n;
}

template <typename T>
int CStringT<T>::Replace(PCXSTR oldText, PCXSTR newText)
{
    // An empty pattern returns 0 at once, because find would match it at every position and p
    // advances by to.size(), which may be 0, so the loop would never end.
    if (!oldText || !*oldText) return 0;
    std::basic_string<T> from(oldText), to(newText ? newText : std::basic_string<T>());
    int n = 0;
    size_t p = 0;
    while ((p = m_str.find(from, p)) != std::basic_string<T>::npos) {
        m_str.replace(p, from.size(), to);
        // Resuming after the inserted text keeps a replacement that contains the pattern from
        // being matched again: replacing "a" with "aa" in "a" gives "aa" and a count of 1.
        p += to.size();
        ++n;
    }
    return n;
}

template <typename T>
int CStringT<T>::Remove(T ch)
{
    size_t before = m_str.size();
    // Erase-remove moves the kept characters forward in one pass, and the change in size is the
    // count removed.
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

template <typename T>
int CStringT<T>::Insert(int index, T ch)
{
    // The index is clamped into 0..length, so an insert always succeeds; the return value is the
    // new length.
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_str.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

template <typename T>
int CStringT<T>::Insert(int index, PCXSTR text)
{
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (text) m_str.insert(static_cast<size_t>(index), text);
    return GetLength();
}

template <typename T>
int CStringT<T>::Delete(int index, int count)
{
    if (index < 0) index = 0;
    // erase clamps count at the end of the text, and an index at or past the length changes
    // nothing.
    if (count > 0 && index < GetLength()) m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

template <typename T>
CStringT<T>& CStringT<T>::MakeUpper()
{
    // Each character is mapped on its own by the C runtime under the current locale, so the length
    // never changes.
    for (T& c : m_str) c = ToUpper(c);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeLower()
{
    for (T& c : m_str) c = ToLower(c);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft()
{
    // Whitespace is decided by isspace or iswspace under the current locale, not by a fixed set of
    // characters.
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(PCXSTR chars)
{
    if (!chars) return *this;
    // A text made only of characters from the set becomes empty.
    size_t i = m_str.find_first_not_of(chars);
    if (i == std::basic_string<T>::npos) m_str.clear();
    else m_str.erase(0, i);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(PCXSTR chars)
{
    if (!chars) return *this;
    // Here too a text made only of set characters is cleared; otherwise everything after the last
    // character outside the set is cut.
    size_t i = m_str.find_last_not_of(chars);
    if (i == std::basic_string<T>::npos) m_str.clear();
    else m_str.resize(i + 1);
    return *this;
}

template <typename T>
CStringT<T> CStringT<T>::SpanIncluding(PCXSTR chars) const
{
    if (!chars) return CStringT();
    // The leading run of characters from the set: "123abc" with "0123456789" gives "123". A null
    // set gives an empty string, but SpanExcluding below returns the whole string for a null set.
    size_t i = m_str.find_first_not_of(chars);
    return Left(i == std::basic_string<T>::npos ? GetLength() : static_cast<int>(i));
}

template <typename T>
CStringT<T> CStringT<T>::SpanExcluding(PCXSTR chars) const
{
    if (!chars) return *this;
    size_t i = m_str.find_first_of(chars);
    return Left(i == std::basic_string<T>::npos ? GetLength() : static_cast<int>(i));
}

template <typename T>
CStringT<T> CStringT<T>::Tokenize(PCXSTR delims, int& start) const
{
    // A start that is out of range, including one equal to the length, or null delimiters end the
    // scan with start = -1 and an empty token.
    if (start < 0 || start >= GetLength() || !delims) {
        start = -1;
        return CStringT();
    }
    // Delimiters before the token are skipped, so runs such as ",," never give empty tokens.
    size_t b = m_str.find_first_not_of(delims, static_cast<size_t>(start));
    if (b == std::basic_string<T>::npos) {
        start = -1;
        return CStringT();
    }
    size_t e = m_str.find_first_of(delims, b);
    if (e == std::basic_string<T>::npos) e = m_str.size();
    // start moves one past the delimiter that ended the token. For "a,,b": the first call gives
    // "a" and start 2, and the second gives "b" and start 4. The last token therefore leaves start
    // at the length, and the call after that returns -1.
    start = static_cast<int>(e < m_str.size() ? e + 1 : e);
    return CStringT(m_str.substr(b, e - b));
}

template <typename T>
void CStringT<T>::Format(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <typename T>
void CStringT<T>::FormatV(PCXSTR format, va_list args)
{
    // FormatV empties the string and then appends, so formatting shares the measuring and writing
    // of AppendFormatV.
    m_str.clear();
    AppendFormatV(format, args);
}

template <typename T>
void CStringT<T>::AppendFormat(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <typename T>
void CStringT<T>::AppendFormatV(PCXSTR format, va_list args)
{
    if (!format) return;
    va_list count;
    // Counting consumes a va_list, so it uses a copy and args stays intact for the second pass.
    va_copy(count, args);
    int n = CountFormatted(format, count);
    va_end(count);
    // An empty result or a format error leaves the text unchanged, which after Format means empty.
    if (n <= 0) return;
    size_t old = m_str.size();
    // One extra element gives the printf call room for its NUL. With "%d" and 42: n = 2, the
    // buffer grows by 3, "42" and NUL are written, and the final resize keeps 2.
    m_str.resize(old + static_cast<size_t>(n) + 1);
    int written = PrintFormatted(&m_str[old], static_cast<size_t>(n) + 1, format, args);
    m_str.resize(old + static_cast<size_t>(written < 0 ? 0 : std::min(written, n)));
}

template <>
BOOL CStringT<wchar_t>::LoadString(HINSTANCE instance, UINT id)
{
    m_str.clear();
    const wchar_t* res = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text in
    // res and returns its length. That text is not NUL-terminated, so exactly n characters are
    // copied.
    int n = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&res), 0);
    if (n <= 0 || !res) return FALSE;
    m_str.assign(res, static_cast<size_t>(n));
    return TRUE;
}

template <>
BOOL CStringT<char>::LoadString(HINSTANCE instance, UINT id)
{
    CStringW wide;
    // The result of the wide load is returned as it is; after a failed load the conversion of the
    // empty string leaves this string empty.
    BOOL ok = wide.LoadString(instance, id);
    m_str = AfxWideToMultiByte(wide.GetString(), wide.GetLength(), CP_ACP).Str();
    return ok;
}

template <typename T>
BOOL CStringT<T>::LoadString(UINT id)
{
    // When no module is found for the id, the string is emptied and FALSE is returned, as the
    // header promises.
    HINSTANCE instance = AfxFindStringResourceHandle(id);
    if (!instance) {
        m_str.clear();
        return FALSE;
    }
    return LoadString(instance, id);
}

template <>
BSTR CStringT<wchar_t>::AllocSysString() const
{
    // The explicit length keeps embedded NULs. The caller owns the BSTR and frees it with
    // SysFreeString.
    return ::SysAllocStringLen(m_str.c_str(), static_cast<UINT>(m_str.size()));
}

template <>
BSTR CStringT<char>::AllocSysString() const
{
    CStringW wide(*this);
    return wide.AllocSysString();
}

template <typename T>
BSTR CStringT<T>::SetSysString(BSTR* target) const
{
    // The BSTR that *target held before is freed and replaced, so target owns the new one; the
    // same pointer is also returned.
    BSTR s = AllocSysString();
    if (target) {
        ::SysFreeString(*target);
        *target = s;
    }
    return s;
}

// These explicit instantiations supply the code that the header's extern template lines keep other
// translation units from generating.
template class CStringT<wchar_t>;
template class CStringT<char>;
