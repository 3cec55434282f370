/*
 * Stores settings as text in an XML document. ValueToText and TextToValue turn each typed value
 * into text and back; strings are escaped and dates are written year-day-month. ReadValueText and
 * WriteValueText put that text in an attribute of the section's element in compact mode, and
 * otherwise in a child element. OnBeforeExchange finds or creates the section's element lazily on
 * the first exchange, and the root also exchanges the "CompactMode" flag then. GetSection and
 * NewSectionOn make child exchanges that inherit direction and mode. The two enumerators walk
 * repeated sections either by element name or by the numbered names below a "Count".
 */
#include "toolkit/resources/PropExchange.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

namespace {

// Texts escape backslash, line feed, carriage return and tab.
CString Escape(const CString& text)
{
    CString out;
    // Each character is copied, and the four special ones become a backslash pair; for example, a,
    // tab, b becomes the four characters a, \, t, b.
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        switch (c) {
            case L'\\': out += L"\\\\"; break;
            case L'\n': out += L"\\n"; break;
            case L'\r': out += L"\\r"; break;
            case L'\t': out += L"\\t"; break;
            default: out += c; break;
        }
    }
    return out;
}

// The pairs are replaced one kind after the other; a doubled backslash is
// parked as two U+0001 characters meanwhile, so "\\n" stays a backslash and
// the letter n.
CString Unescape(CString text)
{
    // The doubled backslash must be parked first; otherwise the "\n" inside "\\n" would be turned
    // into a line feed.
    text.Replace(L"\\\\", L"\x01\x01");
    text.Replace(L"\\n", L"\n");
    text.Replace(L"\\r", L"\r");
    text.Replace(L"\\t", L"\t");
    text.Replace(L"\x01\x01", L"\\");
    return text;
}

CString FormatDate(const COleDateTime& date)
{
    // A null date becomes empty text, which TextToValue reads back as null.
    if (date.GetStatus() == COleDateTime::null) return CString();
    SYSTEMTIME st;
    if (date.GetStatus() != COleDateTime::valid || !date.GetAsSystemTime(st)) return CString(L"Invalid DateTime");
    // Day zero of COleDateTime is 1899-12-30, so a value on that day that has a time is a plain
    // time of day.
    bool hasTime = st.wHour || st.wMinute || st.wSecond;
    bool dayZero = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
    CString text;
    if (dayZero && hasTime) {
        text.Format(L"%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
    } else if (hasTime) {
        // Year, day, month: the order this store has always written.
        text.Format(L"%04d-%02d-%02dT%02d:%02d:%02d", st.wYear, st.wDay, st.wMonth, st.wHour, st.wMinute,
                    st.wSecond);
    } else {
        // The day comes before the month here as well; for example, day 4 of month 3 is written
        // "-04-03".
        text.Format(L"%04d-%02d-%02d", st.wYear, st.wDay, st.wMonth);
    }
    return text;
}

// FALSE when the text is neither a date nor a time of day.
BOOL ParseDate(const CString& text, COleDateTime& date)
{
    unsigned short year = 0, day = 0, month = 0, hour = 0, minute = 0, second = 0;
    // swscanf returns the number of fields it filled; the fields are taken in the same
    // year-day-month order that FormatDate writes.
    int n = swscanf(text.GetString(), L"%hu-%hu-%huT%hu:%hu:%hu", &year, &day, &month, &hour, &minute, &second);
    // A count of 3 is a date alone, and 5 or 6 is a date with hours and minutes (and seconds); 4,
    // with an hour but no minutes, is not accepted.
    if (n == 3 || n == 5 || n == 6) {
        date.SetDateTime(year, month, day, hour, minute, second);
        return date.GetStatus() == COleDateTime::valid;
    }
    // Fields that the time scan does not fill stay 0, whatever the date scan left in them; "12:30"
    // gives 12:30:00.
    hour = minute = second = 0;
    n = swscanf(text.GetString(), L"%hu:%hu:%hu", &hour, &minute, &second);
    if (n == 2 || n == 3) {
        date.SetTime(hour, minute, second);
        return date.GetStatus() == COleDateTime::valid;
    }
    return FALSE;
}

BOOL ValueToText(int type, const void* value, CString& text)
{
    switch (type) {
        case TKProp_Short:
        case TKProp_Long:
        case TKProp_Bool:
        // The value's bytes (as many as GetPropSize gives) fill the low bytes of a zeroed DWORD,
        // so the narrow types print unsigned; a Short of -1 writes "65535", and TextToValue's
        // low-byte copy turns that back into -1.
        case TKProp_Byte: {
            DWORD v = 0;
            memcpy(&v, value, CTKPropExchange::GetPropSize(type));
            text.Format(L"%i", static_cast<int>(v));
            return TRUE;
        }
        case TKProp_Float:
            // %g keeps six significant digits: 0.5 writes "0.5", and 1234567 writes "1.23457e+06".
            text.Format(L"%g", static_cast<double>(*static_cast<const float*>(value)));
            return TRUE;
        case TKProp_Double:
            text.Format(L"%g", *static_cast<const double*>(value));
            return TRUE;
        case TKProp_DateTime:
            text = FormatDate(*static_cast<const COleDateTime*>(value));
            return TRUE;
        case TKProp_Bstr: {
            BSTR b = *static_cast<const BSTR*>(value);
            text = Escape(CString(b ? b : L""));
            return TRUE;
        }
        case TKProp_String:
            text = Escape(*static_cast<const CString*>(value));
            return TRUE;
        case TKProp_Variant: {
            const COleVariant& v = *static_cast<const COleVariant*>(value);
            // A date variant goes through FormatDate, so that TextToValue recognises it and loads
            // it back as a date; every other variant loads back as text.
            if (v.vt == VT_DATE) {
                text = FormatDate(COleDateTime(v.date));
                return TRUE;
            }
            VARIANT s;
            VariantInit(&s);
            // The conversion to BSTR text uses locale 0, and the result is not escaped;
            // TextToValue does not unescape variants either.
            if (FAILED(VariantChangeTypeEx(&s, const_cast<COleVariant*>(&v), 0, 0, VT_BSTR))) return FALSE;
            text = s.bstrVal ? s.bstrVal : L"";
            VariantClear(&s);
            return TRUE;
        }
        case TKProp_Rect: {
            const RECT& r = *static_cast<const RECT*>(value);
            text.Format(L"%i, %i, %i, %i", static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                        static_cast<int>(r.bottom));
            return TRUE;
        }
        case TKProp_Size: {
            const SIZE& s = *static_cast<const SIZE*>(value);
            text.Format(L"%i, %i", static_cast<int>(s.cx), static_cast<int>(s.cy));
            return TRUE;
        }
        default: return FALSE;
    }
}

BOOL TextToValue(int type, const CString& text, void* value, const void* defaultValue)
{
    switch (type) {
        case TKProp_Short:
        case TKProp_Long:
        case TKProp_Bool:
        case TKProp_Byte: {
            // wcstol saturates at the 32-bit range; the low bytes are taken.
            long v = wcstol(text.GetString(), nullptr, 10);
            // Only the low bytes are kept: a Byte read from "300" becomes 44, and non-numeric text
            // gives 0.
            memcpy(value, &v, CTKPropExchange::GetPropSize(type));
            return TRUE;
        }
        case TKProp_Float:
            *static_cast<float*>(value) = static_cast<float>(wcstod(text.GetString(), nullptr));
            return TRUE;
        case TKProp_Double:
            *static_cast<double*>(value) = wcstod(text.GetString(), nullptr);
            return TRUE;
        case TKProp_DateTime: {
            COleDateTime& date = *static_cast<COleDateTime*>(value);
            // Both cases still return TRUE; the outcome is in the date's status (null for empty
            // text, invalid for unreadable text).
            if (text.IsEmpty()) {
                date.m_dt = 0;
                date.SetStatus(COleDateTime::null);
            } else if (!ParseDate(text, date)) {
                date.m_dt = 0;
                date.SetStatus(COleDateTime::invalid);
            }
            return TRUE;
        }
        case TKProp_Bstr:
            *static_cast<BSTR*>(value) = ::SysAllocString(Unescape(text));
            return TRUE;
        case TKProp_String:
            *static_cast<CString*>(value) = text.Find(L'\\') >= 0 ? Unescape(text) : text;
            return TRUE;
        case TKProp_Variant: {
            COleVariant& v = *static_cast<COleVariant*>(value);
            COleDateTime date;
            // Any text that ParseDate accepts becomes a date variant; anything else stays a string
            // variant.
            if (!text.IsEmpty() && ParseDate(text, date)) v = COleVariant(date);
            else v = text.GetString();
            return TRUE;
        }
        case TKProp_Rect: {
            int l, t, r, b;
            wchar_t rest;
            // The trailing %lc catches leftovers: "1, 2, 3, 4" fills 4 fields and is taken, while
            // "1, 2, 3, 4x" fills 5 and is not. The spaces in the format match any whitespace or
            // none, so "1,2,3,4" is accepted too.
            if (swscanf(text.GetString(), L"%d, %d, %d, %d %lc", &l, &t, &r, &b, &rest) == 4) {
                RECT& rc = *static_cast<RECT*>(value);
                rc.left = l;
                rc.top = t;
                rc.right = r;
                rc.bottom = b;
                return TRUE;
            }
            // Malformed text falls back to the default only when ExchangeProp passed one.
            if (!defaultValue) return FALSE;
            CTKPropExchange::CopyPropValue(type, value, defaultValue);
            return TRUE;
        }
        case TKProp_Size: {
            int cx, cy;
            wchar_t rest;
            // The same trailing-character check as for rectangles, here with two numbers.
            if (swscanf(text.GetString(), L"%d, %d %lc", &cx, &cy, &rest) == 2) {
                SIZE& s = *static_cast<SIZE*>(value);
                s.cx = cx;
                s.cy = cy;
                return TRUE;
            }
            if (!defaultValue) return FALSE;
            CTKPropExchange::CopyPropValue(type, value, defaultValue);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

BOOL IsXMLDOMAvailable()
{
    return TRUE;
}

CTKPropExchangeXMLNode::CTKPropExchangeXMLNode(BOOL loading, const CTKXMLNode& parent, LPCWSTR sectionName)
    : m_parentNode(parent), m_strSectionName(sectionName), m_strEncoding(L"UTF-8"), m_bCompactMode(TRUE)
{
    m_bLoading = loading;
    // The exchange works in the parent's document, which is the parent itself when the parent is a
    // document node.
    if (parent) m_document = parent.IsDocument() ? parent : parent.OwnerDocument();
}

BOOL CTKPropExchangeXMLNode::CreateDocument()
{
    // An existing document is kept, so LoadFromString reuses it.
    if (!m_document) m_document = CTKXMLNode::CreateDocument();
    return static_cast<bool>(m_document);
}

BOOL CTKPropExchangeXMLNode::LoadFromString(const char* text)
{
    return text ? LoadFromString(text, strlen(text)) : FALSE;
}

BOOL CTKPropExchangeXMLNode::LoadFromString(const char* bytes, size_t length)
{
    if (!CreateDocument()) return FALSE;
    if (!m_document.LoadBytes(bytes, length)) return FALSE;
    // The root's section is then looked up again in the new document at the next exchange, and the
    // CompactMode flag is read again with it.
    m_parentNode = m_document;
    m_sectionNode = CTKXMLNode();
    m_bInitialized = FALSE;
    return TRUE;
}

BOOL CTKPropExchangeXMLNode::LoadFromResource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return FALSE;
    DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    // Resource data carries no terminator of its own, so it is copied into a std::string, which
    // adds one.
    if (!bytes || size == 0) return FALSE;
    // The bytes up to the first NUL, as a NUL-terminated text.
    std::string text(bytes, size);
    return LoadFromString(text.c_str());
}

CStringA CTKPropExchangeXMLNode::SaveToString()
{
    // The section's element (and, when storing, the CompactMode flag) is written even when nothing
    // was exchanged.
    OnBeforeExchange();
    return m_document ? m_document.SaveUtf8() : CStringA();
}

BOOL CTKPropExchangeXMLNode::OnBeforeExchange()
{
    // Later calls only report whether the section's element was found.
    if (m_bInitialized) return m_document && m_parentNode && m_sectionNode;
    // This is set before the CompactMode exchange below, because that exchange calls back into
    // this method and must take the early return.
    m_bInitialized = TRUE;
    // Only a root creates a document; a child section always works inside the document of its
    // parent.
    if (!m_document && !m_bChildSection) {
        CreateDocument();
        m_parentNode = m_document;
    }
    if (!m_document || !m_parentNode) return FALSE;
    // When loading, a missing element makes this and every later call return FALSE, so each
    // exchange then falls back to its default or fails.
    m_sectionNode = GetSectionNode(m_parentNode, m_strSectionName);
    if (!m_sectionNode) return FALSE;
    if (!m_bChildSection) {
        // A document without the flag is read in element mode.
        BOOL compact = m_bCompactMode;
        ExchangeBoolDefault(this, L"CompactMode", compact, FALSE);
        m_bCompactMode = compact;
    }
    return TRUE;
}

CTKXMLNode CTKPropExchangeXMLNode::GetSectionNode(const CTKXMLNode& parent, const CString& name)
{
    CTKXMLNode node = parent.SelectSingleNode(name);
    // Loading reads the document as it is: a missing section stays missing.
    if (!node && !m_bLoading) node = const_cast<CTKXMLNode&>(parent).AppendElement(name);
    return node;
}

CTKXMLNode CTKPropExchangeXMLNode::GetValueNode(LPCWSTR name, BOOL create)
{
    // An unnamed value is the text of the section element itself, even in compact mode.
    if (!name || !*name) return m_sectionNode;
    CTKXMLNode node = m_sectionNode.SelectSingleNode(name);
    if (!node && create) node = m_sectionNode.AppendElement(name);
    return node;
}

BOOL CTKPropExchangeXMLNode::ReadValueText(const CTKXMLNode&, LPCWSTR name, CString& text)
{
    // The node argument is not used; the value is always looked up under m_sectionNode.
    if (m_bCompactMode && name && *name) return m_sectionNode.GetAttribute(name, text);
    CTKXMLNode node = GetValueNode(name, FALSE);
    if (!node) return FALSE;
    text = node.GetText();
    return TRUE;
}

BOOL CTKPropExchangeXMLNode::WriteValueText(LPCWSTR name, const CString& text)
{
    if (m_bCompactMode && name && *name) return m_sectionNode.SetAttribute(name, text);
    CTKXMLNode node = GetValueNode(name, TRUE);
    return node ? node.SetText(text) : FALSE;
}

BOOL CTKPropExchangeXMLNode::ExchangeProp(LPCWSTR name, int type, void* value, const void* defaultValue)
{
    if (m_bLoading) {
        // Defaults apply only while UseDefaultOnLoad is set; without one, a missing value leaves
        // the target untouched and returns FALSE.
        const void* def = m_bUseDefaultOnLoad ? defaultValue : nullptr;
        CString text;
        if (!OnBeforeExchange() || !ReadValueText(m_sectionNode, name, text)) {
            if (!def) return FALSE;
            CopyPropValue(type, value, def);
            return TRUE;
        }
        // The default is passed along so that a malformed rectangle or size can fall back to it.
        return TextToValue(type, text, value, def);
    }
    const void* def = m_bUseDefaultOnSave ? defaultValue : nullptr;
    // A value equal to its default is not written at all; loading with defaults recreates it.
    if (def && IsSamePropValue(type, value, def)) return TRUE;
    CString text;
    // Converting first means that a value which cannot be converted does not create the section's
    // element.
    if (!ValueToText(type, value, text)) return FALSE;
    if (!OnBeforeExchange()) return FALSE;
    return WriteValueText(name, text);
}

BOOL CTKPropExchangeXMLNode::IsSectionExists(LPCWSTR path)
{
    if (!OnBeforeExchange()) return FALSE;
    // The path is resolved relative to this section's element.
    return static_cast<bool>(m_sectionNode.SelectSingleNode(path));
}

CTKPropExchangeXMLNode* CTKPropExchangeXMLNode::NewSectionOn(const CTKXMLNode& node)
{
    CTKPropExchangeXMLNode* section = new CTKPropExchangeXMLNode(m_bLoading, node.Parent(), node.Name());
    section->InitSection(this);
    section->m_bCompactMode = m_bCompactMode;
    // The node is set directly and marked initialized, so the section stays on this exact element
    // instead of the first element of that name under the parent.
    section->m_sectionNode = node;
    section->m_bInitialized = TRUE;
    return section;
}

CTKPropExchange* CTKPropExchangeXMLNode::GetSection(LPCWSTR name)
{
    if (!OnBeforeExchange()) return nullptr;
    // The new section resolves its element under this one by name at its own first exchange; the
    // caller releases it.
    CTKPropExchangeXMLNode* section = new CTKPropExchangeXMLNode(m_bLoading, m_sectionNode, name);
    section->InitSection(this);
    section->m_bCompactMode = m_bCompactMode;
    return section;
}

void CTKPropExchangeXMLNode::EmptySection()
{
    CTKPropExchange::EmptySection();
    OnBeforeExchange();
    // The element is found, or when storing created, only to be removed; when loading, it
    // disappears from the loaded document too.
    if (m_sectionNode) m_sectionNode.RemoveFromParent();
    m_sectionNode = CTKXMLNode();
    // The next exchange makes the section again, empty.
    m_bInitialized = FALSE;
}

CTKPropExchangeEnumerator* CTKPropExchangeXMLNode::GetEnumerator(LPCWSTR sectionName)
{
    if (m_bLoading && OnBeforeExchange()) {
        CString count;
        // The indexed walk is used only when loading and the section holds a "Count" (an attribute
        // in compact mode); storing never writes one, so documents written by this store are read
        // back by CXMLEnumerator.
        if (ReadValueText(m_sectionNode, L"Count", count)) return new CIndexedEnumerator(this, sectionName);
    }
    return new CXMLEnumerator(this, sectionName);
}

CTKPropExchangeXMLNode::CXMLEnumerator::CXMLEnumerator(CTKPropExchangeXMLNode* container, LPCWSTR sectionName)
    : CTKPropExchangeEnumerator(container, sectionName), m_pXMLContainer(container)
{
}

POSITION CTKPropExchangeXMLNode::CXMLEnumerator::GetPosition(DWORD count, BOOL)
{
    m_current = 0;
    m_nodes.clear();
    if (!m_pXMLContainer->OnBeforeExchange()) return nullptr;
    // When storing, the count is only remembered, and compactCount is ignored; 1 serves purely as
    // a non-null position.
    if (m_pXMLContainer->IsStoring()) {
        m_storeCount = count;
        return count ? reinterpret_cast<POSITION>(1) : nullptr;
    }
    // An empty name walks every child element.
    m_nodes = m_pXMLContainer->m_sectionNode.SelectNodes(m_strSectionName.IsEmpty() ? CString(L"*") : m_strSectionName);
    m_nCount = static_cast<DWORD>(m_nodes.size());
    return m_nodes.empty() ? nullptr : reinterpret_cast<POSITION>(1);
}

CTKPropExchange* CTKPropExchangeXMLNode::CXMLEnumerator::GetNext(POSITION& pos)
{
    CTKXMLNode node;
    if (m_pXMLContainer->IsStoring()) {
        // Every stored section is a new element with the same name, and the position turns null
        // once the remembered count has been appended.
        node = m_pXMLContainer->m_sectionNode.AppendElement(m_strSectionName);
        if (++m_current >= m_storeCount) pos = nullptr;
    } else {
        if (m_current >= m_nodes.size()) {
            pos = nullptr;
            return nullptr;
        }
        // The position turns null after the last element, so the caller makes no further call.
        node = m_nodes[m_current++];
        if (m_current >= m_nodes.size()) pos = nullptr;
    }
    return node ? m_pXMLContainer->NewSectionOn(node) : nullptr;
}

CTKPropExchangeXMLNode::CIndexedEnumerator::CIndexedEnumerator(CTKPropExchangeXMLNode* container,
                                                               LPCWSTR sectionName)
    : CTKPropExchangeEnumerator(container, sectionName), m_pXMLContainer(container)
{
}

namespace {

// The index of a section named `prefix` followed by the index as "%i"
// writes it; -1 for any other name.
long long IndexedSectionNumber(const CString& name, const CString& prefix)
{
    // At most ten digits follow the prefix, so the index fits in a long long; the prefix
    // comparison is case-sensitive.
    int n = name.GetLength(), start = prefix.GetLength();
    if (n <= start || n - start > 10 || wcsncmp(name.GetString(), prefix.GetString(), static_cast<size_t>(start)) != 0)
        return -1;
    // Leading zeros are refused because "%i" never writes them; with prefix "Item", "Item12" gives
    // 12, while "Item012", "Item" and "Itemx" give -1.
    if (name[start] == L'0' && n - start > 1) return -1;
    long long index = 0;
    for (int i = start; i < n; ++i) {
        if (name[i] < L'0' || name[i] > L'9') return -1;
        index = index * 10 + (name[i] - L'0');
    }
    return index;
}

}  // namespace

POSITION CTKPropExchangeXMLNode::CIndexedEnumerator::GetPosition(DWORD count, BOOL compactCount)
{
    m_nodes.clear();
    // The base reads "Count" into m_nCount and answers null when it is zero.
    if (!CTKPropExchangeEnumerator::GetPosition(count, compactCount)) return nullptr;
    // The count comes from the document and may be anything: the walk takes
    // the sections below it that the document holds, by index, so it never
    // has more steps than the section has child elements.
    std::map<long long, CTKXMLNode> byIndex;
    // For example, with Count 3 and children Item2, Item0, Item5, Item0, the walk takes the first
    // Item0 and then Item2; Item5 lies beyond the count.
    for (const CTKXMLNode& child : m_pXMLContainer->m_sectionNode.SelectNodes(L"*")) {
        long long index = IndexedSectionNumber(child.Name(), m_strSectionName);
        // The first element of a name, as a lookup by that name finds it.
        if (index >= 0 && index < static_cast<long long>(m_nCount)) byIndex.emplace(index, child);
    }
    // The std::map sorts by index, so gaps in the numbering are skipped.
    for (auto& entry : byIndex) m_nodes.push_back(entry.second);
    // The count becomes the number of sections actually found, which is 2 in the example above.
    m_nCount = static_cast<DWORD>(m_nodes.size());
    return m_nCount ? reinterpret_cast<POSITION>(1) : nullptr;
}

CTKPropExchange* CTKPropExchangeXMLNode::CIndexedEnumerator::GetNext(POSITION& pos)
{
    // The walk advances by m_nIndex through the collected nodes only.
    if (m_nIndex >= m_nodes.size()) {
        pos = nullptr;
        return nullptr;
    }
    CTKXMLNode node = m_nodes[m_nIndex++];
    if (m_nIndex >= m_nodes.size()) pos = nullptr;
    return node ? m_pXMLContainer->NewSectionOn(node) : nullptr;
}
