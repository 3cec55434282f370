/*
 * Implements the markup tokenizer as a resumable state machine. NextToken dispatches on the saved
 * state (content, inside a tag, comment, CDATA or processing instruction) to a scanner that reads
 * characters through GetChar. GetChar hands back one pushed-back character before decoding the
 * next one from the wide or byte buffer. The scanners fill the shared value buffer, tag name and
 * attribute name, then set the state so the next call resumes exactly where the previous token
 * stopped. Entities are resolved while text and attribute values are read. Errors return
 * kMarkupTokenError with the message placed in the value buffer, where GetValue reads it.
 */
#include "toolkit/markup/MarkupParser.h"

#include <cstring>
#include <cwchar>

#include "toolkit/markup/MarkupPlatform.h"

namespace {

// Messages for SetError, which copies them into the value buffer.
const wchar_t kUnexpectedEnd[] = L"Unexpected end of file has occurred.";
const wchar_t kExpectedGreater[] = L"Unexpected token. The expected token is '>'";
const wchar_t kExpectedQuote[] = L"Unexpected token. The expected token is '\"' or '''";
const wchar_t kExpectedEquals[] = L"Unexpected token. The expected token is '='";

// Matches the 128-unit name arrays; longer tag and attribute names are cut to 127 units without an
// error.
const int kNameCapacity = 128;
// Comment, CDATA and instruction bodies come back as data tokens of at most this many units each.
const int kChunkLength = 1023;
// Text after '&' longer than this without a ';' is not treated as an entity.
const int kEntityNameLength = 31;

int DigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    // 99 exceeds every base used (8, 10, 16), so a non-digit always ends a digit loop.
    return 99;
}

// The number the "%i" (or, with hex, "%x") scan reads at the start of the
// text: blanks, a sign, a base prefix, digits. Values that do not fit in 32
// bits are refused rather than wrapped.
bool ScanReference(const wchar_t* p, bool hex, uint32_t& value)
{
    while (*p == L' ' || (*p >= 9 && *p <= 13)) ++p;
    bool negative = false;
    // Only one sign is read; "--5" then finds no digits and fails.
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    int base = 10;
    // The "0x" prefix counts only when a hex digit follows. Otherwise "0x" reads as the single
    // digit 0 and the scan stops at 'x'.
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16) {
        base = 16;
        p += 2;
    } else if (hex) {
        base = 16;
    } else if (p[0] == L'0') {
        base = 8;
    }
    uint64_t v = 0;
    bool any = false;
    for (; DigitValue(*p) < base; ++p) {
        any = true;
        v = v * (uint64_t)base + (uint64_t)DigitValue(*p);
        // Checked after every digit, so v never exceeds 16 times 0xFFFFFFFF plus 15, well inside
        // 64 bits.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (!any) return false;
    // A negative value wraps modulo 2^32, e.g. "-1" gives 0xFFFFFFFF.
    value = negative ? (uint32_t)(0u - (uint32_t)v) : (uint32_t)v;
    return true;
}

}  // namespace

// Starting with 1024 zeros means index 0 is always writable and GetValue always returns a
// terminated string.
CTKMarkupParser::CTKMarkupParser() : m_value(1024, 0)
{
    m_tagName[0] = 0;
    m_attributeName[0] = 0;
}

CTKMarkupParser::~CTKMarkupParser() = default;

void CTKMarkupParser::SetBuffer(const wchar_t* start, const wchar_t* end)
{
    m_wideInput = 1;
    m_wideCurrent = start;
    // A null pointer, or an end not after start, gives an empty input: the end equals the start.
    m_wideEnd = (start && end && end > start) ? end : start;
    m_start = start;
}

void CTKMarkupParser::SetBuffer(const char* start, const char* end)
{
    m_wideInput = 0;
    m_byteCurrent = reinterpret_cast<const unsigned char*>(start);
    m_byteEnd = (start && end && end > start) ? reinterpret_cast<const unsigned char*>(end) : m_byteCurrent;
    m_start = start;
}

size_t CTKMarkupParser::GetInputLength() const
{
    // Measures from the start of the buffer to its end, regardless of how much has been read.
    if (m_wideInput) return m_wideEnd && m_start ? (size_t)(m_wideEnd - static_cast<const wchar_t*>(m_start)) : 0;
    return m_byteEnd && m_start ? (size_t)(m_byteEnd - static_cast<const unsigned char*>(m_start)) : 0;
}

wchar_t CTKMarkupParser::ReadChar()
{
    wchar_t c;
    if (m_wideInput) {
        // Past the end this keeps returning 0, which every caller takes as end of input.
        if (!m_wideCurrent || m_wideCurrent >= m_wideEnd) return 0;
        c = *m_wideCurrent++;
        // A 0 unit inside the buffer makes every later read return 0.
        if (!c) m_wideCurrent = m_wideEnd;  // a 0 ends the input
    } else {
        if (!m_byteCurrent || m_byteCurrent >= m_byteEnd) return 0;
        unsigned b = *m_byteCurrent++;
        if (b < 0x80) {
            c = (wchar_t)b;
            if (!c) m_byteCurrent = m_byteEnd;
        } else if (m_codePage != 65001) {
            c = MarkupAnsiCharToWide(m_codePage, (unsigned char)b);
            if (!c) m_byteCurrent = m_byteEnd;
        } else {
            // UTF-8: the payload bits of two- and three-byte sequences; the
            // continuation bytes are taken as they come. A sequence cut by the
            // end, a stray continuation byte or a four-byte lead reads as 0.
            int more = (b >= 0xE0 && b <= 0xEF) ? 2 : (b >= 0xC0 && b <= 0xDF) ? 1 : -1;
            // A negative count covers bytes 0x80 to 0xBF and 0xF0 to 0xFF.
            if (more < 0 || m_byteEnd - m_byteCurrent < more) {
                m_byteCurrent = m_byteEnd;  // reads as 0, which ends the input
                c = 0;
            } else if (more == 1) {
                // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                c = (wchar_t)(((b & 0x1F) << 6) | (m_byteCurrent[0] & 0x3F));
                m_byteCurrent += 1;
            } else {
                // Example: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
                c = (wchar_t)(((b & 0x0F) << 12) | ((m_byteCurrent[0] & 0x3F) << 6) | (m_byteCurrent[1] & 0x3F));
                m_byteCurrent += 2;
            }
        }
    }
    ++m_column;
    // Both CR and LF bump the line, so a CR LF pair counts as two lines.
    if (c == L'\r' || c == L'\n') {
        ++m_line;
        m_column = 0;
    }
    return c;
}

wchar_t CTKMarkupParser::GetChar()
{
    // A single slot: a second PushBack before a read overwrites the first. Pushing back 0 leaves
    // the slot empty, which is harmless at the end of input.
    if (m_pushedBack) {
        wchar_t c = m_pushedBack;
        m_pushedBack = 0;
        return c;
    }
    return ReadChar();
}

void CTKMarkupParser::PushBack(wchar_t c) { m_pushedBack = c; }

wchar_t CTKMarkupParser::NextNonWhitespace()
{
    wchar_t c;
    do c = GetChar();
    while (c && IsWhitespace(c));
    return c;
}

void CTKMarkupParser::ClearValue()
{
    m_valueLength = 0;
    m_value[0] = 0;
}

void CTKMarkupParser::AppendValue(wchar_t c)
{
    // Doubles the buffer whenever it is one unit short of full, keeping room for the terminator
    // written below.
    if (m_valueLength >= (int32_t)m_value.size() - 1) m_value.resize(m_value.size() * 2);
    m_value[(size_t)m_valueLength++] = c;
    m_value[(size_t)m_valueLength] = 0;
}

int CTKMarkupParser::SetError(const wchar_t* message)
{
    ClearValue();
    // Messages longer than 1023 units are truncated.
    for (const wchar_t* p = message; *p && m_valueLength < 1023; ++p) AppendValue(*p);
    return kMarkupTokenError;
}

bool CTKMarkupParser::SkipToFirstTag()
{
    wchar_t c = NextNonWhitespace();
    if (c != L'<') return false;
    // The '<' stays pending, so the first NextToken in content state starts a tag.
    PushBack(c);
    return true;
}

int CTKMarkupParser::NextToken()
{
    switch (m_state) {
    case kInTag: return ScanInTag();
    case kComment: return ScanSection(L"-->", kMarkupTokenCommentEnd, false);
    case kCData: return ScanSection(L"]]>", kMarkupTokenCDataEnd, false);
    case kInstruction: return ScanSection(L"?>", kMarkupTokenInstructionEnd, true);
    case kContent: break;
    }
    return ScanContent();
}

// Called just after '&'. It reads up to 31 units up to a ';' and returns the character the caller
// should append. Named entities are matched case-sensitively.
wchar_t CTKMarkupParser::ParseEntity()
{
    wchar_t name[kEntityNameLength + 1];
    int length = 0;
    bool terminated = false;
    while (length < kEntityNameLength) {
        wchar_t c = GetChar();
        if (!c) return 0;
        if (c == L';') {
            terminated = true;
            break;
        }
        name[length++] = c;
    }
    name[length] = 0;
    if (terminated) {
        static const struct { const wchar_t* name; wchar_t value; } kNamed[] = {
            {L"gt", L'>'}, {L"lt", L'<'}, {L"amp", L'&'}, {L"apos", L'\''}, {L"quot", L'"'}};
        for (const auto& e : kNamed)
            if (wcscmp(name, e.name) == 0) return e.value;
        // Virtual, so a subclass's numeric reference rules apply here.
        if (wchar_t c = ParseCharRef(name, length)) return c;
    }
    // Not an entity: the text stays as written.
    AppendValue(L'&');
    for (int i = 0; i < length; ++i) AppendValue(name[i]);
    return L';';
}

wchar_t CTKMarkupParser::ParseCharRef(const wchar_t* name, int length)
{
    // Needs '#' plus at least one more unit. "#x" alone fails the hex branch and then fails as
    // decimal.
    if (!name || length < 2 || name[0] != L'#') return 0;
    wchar_t text[kEntityNameLength + 1];
    int n = length < kEntityNameLength ? length : kEntityNameLength;
    wmemcpy(text, name, (size_t)n);
    text[n] = 0;
    uint32_t value;
    bool ok = (text[1] == L'x' && length > 2) ? ScanReference(text + 2, true, value)
                                              : ScanReference(text + 1, false, value);
    // Only the low 16 bits are kept: "#x1F600" yields 0xF600. Since 0 means failure, "&#0;" stays
    // literal text.
    return ok ? (wchar_t)(value & 0xFFFF) : 0;
}

// Returns one run of non-whitespace (text) or of whitespace. A run ends at '<', at '&' or at a
// change of kind. An entity always starts a new token: "a&amp;b" gives "a" and then "&b".
int CTKMarkupParser::ScanContent()
{
    wchar_t c = GetChar();
    ClearValue();
    if (!c) return kMarkupTokenEnd;
    if (c == L'<') return ScanTagStart();
    bool text;
    if (c == L'&') {
        c = ParseEntity();
        text = true;
    } else {
        text = !IsWhitespace(c);
    }
    AppendValue(c);
    for (;;) {
        c = GetChar();
        if (!c || c == L'<' || c == L'&' || IsWhitespace(c) == text) {
            PushBack(c);
            break;
        }
        AppendValue(c);
    }
    return text ? kMarkupTokenText : kMarkupTokenWhitespace;
}

int CTKMarkupParser::ScanTagStart()
{
    m_tagNameLength = 0;
    m_tagName[0] = 0;
    wchar_t ch = GetChar();
    // An instruction has no name; its whole body, target included, comes back as data.
    if (ch == L'?') {
        m_state = kInstruction;
        m_endSeen = 0;
        m_sectionTail[0] = m_sectionTail[1] = 0;
        return kMarkupTokenInstructionStart;
    }
    bool endTag = ch == L'/';
    if (endTag) ch = GetChar();
    if (!ch) return SetError(kUnexpectedEnd);
    for (;;) {
        if (IsWhitespace(ch)) {
            // After whitespace only the next non-blank unit matters: "</a >" ends the tag, while
            // "</a b>" is an error.
            ch = NextNonWhitespace();
            if (!ch) return SetError(kUnexpectedEnd);
            break;
        }
        if (ch == L'/' || ch == L'>') break;
        if (m_tagNameLength < kNameCapacity - 1) {
            m_tagName[m_tagNameLength++] = ch;
            m_tagName[m_tagNameLength] = 0;
            // The check runs as each unit is added, so "<!--" becomes a comment even with no
            // whitespace after it, and "<!--x" puts "x" in the body.
            if (!endTag && m_tagNameLength == 3 && wcscmp(m_tagName, L"!--") == 0) {
                m_state = kComment;
                m_endSeen = 0;
                m_sectionTail[0] = m_sectionTail[1] = 0;
                return kMarkupTokenCommentStart;
            }
            if (!endTag && m_tagNameLength == 8 && wcscmp(m_tagName, L"![CDATA[") == 0) {
                m_state = kCData;
                m_endSeen = 0;
                m_sectionTail[0] = m_sectionTail[1] = 0;
                return kMarkupTokenCDataStart;
            }
        }
        ch = GetChar();
        if (!ch) return SetError(kUnexpectedEnd);
    }
    if (endTag) return ch == L'>' ? kMarkupTokenEndElement : SetError(kExpectedGreater);
    // The '/', '>' or first attribute unit is left pending for ScanInTag.
    PushBack(ch);
    m_state = kInTag;
    return kMarkupTokenStartElement;
}

// Reads one attribute per call. A '>' switches to content and returns the first content token
// straight away. A "/>" returns an end element, with m_tagName still naming the start tag.
int CTKMarkupParser::ScanInTag()
{
    wchar_t ch = NextNonWhitespace();
    if (ch == L'>') {
        m_state = kContent;
        return ScanContent();
    }
    if (ch == L'/') {
        wchar_t next = GetChar();
        if (next == L'>') {
            m_state = kContent;
            return kMarkupTokenEndElement;
        }
        PushBack(next);
        return SetError(kExpectedGreater);
    }
    m_attributeNameLength = 0;
    m_attributeName[0] = 0;
    ClearValue();
    for (;;) {
        // End of input inside a tag yields kMarkupTokenEnd rather than an error.
        if (!ch) return kMarkupTokenEnd;
        if (ch == L'>') return SetError(L"'>' is an unexpected token. The expected token is '='");
        if (ch == L'<') return SetError(L"'<' is an unexpected token. The expected token is '='");
        if (IsWhitespace(ch)) {
            // Whitespace between the name and '=' is allowed; anything else after it is an error.
            if (NextNonWhitespace() != L'=') return SetError(kExpectedEquals);
            break;
        }
        if (ch == L'=') break;
        if (m_attributeNameLength < kNameCapacity - 1) {
            m_attributeName[m_attributeNameLength++] = ch;
            m_attributeName[m_attributeNameLength] = 0;
        }
        ch = GetChar();
    }
    wchar_t quote = NextNonWhitespace();
    if (quote != L'"' && quote != L'\'') return SetError(kExpectedQuote);
    // The value keeps whitespace and any '<' or '>'; only entities are translated.
    for (;;) {
        wchar_t c = GetChar();
        if (!c) return SetError(kExpectedQuote);
        if (c == quote) break;
        if (c == L'&') c = ParseEntity();
        AppendValue(c);
    }
    return kMarkupTokenAttribute;
}

// Returns body text as data tokens, then the end token on the following call, signalled by
// m_endSeen. Example: "<!--a-->" gives CommentStart, data "a", then CommentEnd.
int CTKMarkupParser::ScanSection(const wchar_t* terminator, int endToken, bool dropWhitespace)
{
    if (m_endSeen) {
        m_endSeen = 0;
        m_state = kContent;
        return endToken;
    }
    ClearValue();
    const int terminatorLength = (int)wcslen(terminator);
    for (;;) {
        wchar_t c = GetChar();
        // Running out of input inside a section returns End, not an error.
        if (!c) return kMarkupTokenEnd;
        // Instructions drop all whitespace: "<?xml version?>" yields the data "xmlversion".
        if (dropWhitespace && IsWhitespace(c)) continue;
        // The last characters read in this section, across chunk boundaries.
        bool done = terminatorLength == 3
                        ? (m_sectionTail[0] == terminator[0] && m_sectionTail[1] == terminator[1] && c == terminator[2])
                        : (m_sectionTail[1] == terminator[0] && c == terminator[1]);
        // The last two units persist between calls, so a terminator split across chunks is still
        // found. They are reset at each section start, so characters from earlier sections never
        // match.
        m_sectionTail[0] = m_sectionTail[1];
        m_sectionTail[1] = c;
        AppendValue(c);
        if (done) {
            // The cut is clamped so the length cannot go negative when part of the terminator came
            // in the previous chunk.
            int cut = terminatorLength < m_valueLength ? terminatorLength : m_valueLength;
            m_valueLength -= cut;
            m_value[(size_t)m_valueLength] = 0;
            m_endSeen = 1;
            return kMarkupTokenData;
        }
        // A full chunk is returned as it is; the next call continues the same section with a
        // cleared value.
        if (m_valueLength >= kChunkLength) return kMarkupTokenData;
    }
}
