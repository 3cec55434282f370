// The markup parser: a hand-written state machine that turns markup text
// (elements, attributes, text, entities, comments, CDATA sections and
// processing instructions) into a stream of tokens for the builder, with the
// line and column of the current character for error messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum MarkupToken : int {
    kMarkupTokenError = -1,
    kMarkupTokenEnd = 0,
    kMarkupTokenStartElement = 1,
    kMarkupTokenEndElement = 2,
    kMarkupTokenAttribute = 3,
    kMarkupTokenText = 4,
    kMarkupTokenWhitespace = 5,
    kMarkupTokenData = 6,
    kMarkupTokenCommentStart = 7,
    kMarkupTokenCommentEnd = 8,
    kMarkupTokenCDataStart = 9,
    kMarkupTokenCDataEnd = 10,
    kMarkupTokenInstructionStart = 11,
    kMarkupTokenInstructionEnd = 12,
};

class CTKMarkupParser {
public:
    CTKMarkupParser();
    virtual ~CTKMarkupParser();

    // UTF-16 text, end exclusive; the parser reads it in place.
    void SetBuffer(const wchar_t* start, const wchar_t* end);
    // Byte input: the ANSI code page, or UTF-8 once the code page is 65001.
    void SetBuffer(const char* start, const char* end);

    int NextToken();
    const wchar_t* GetTagName() const { return m_tagName; }
    const wchar_t* GetAttributeName() const { return m_attributeName; }
    const wchar_t* GetValue() const { return m_value.data(); }
    int32_t GetValueLength() const { return m_valueLength; }
    bool SkipToFirstTag();

    int32_t GetLine() const { return m_line; }
    int32_t GetColumn() const { return m_column; }
    uint32_t GetCodePage() const { return m_codePage; }
    void SetCodePage(uint32_t codePage) { m_codePage = codePage; }
    // Code units of the input.
    size_t GetInputLength() const;

    // The code unit of a numeric character reference (text after '&'
    // without ';'), 0 when the text is not one.
    virtual wchar_t ParseCharRef(const wchar_t* name, int length);

    static bool IsWhitespace(wchar_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

private:
    enum State { kContent, kInTag, kComment, kCData, kInstruction };

    wchar_t GetChar();
    wchar_t ReadChar();
    void PushBack(wchar_t c);
    wchar_t NextNonWhitespace();
    void ClearValue();
    void AppendValue(wchar_t c);
    wchar_t ParseEntity();
    int SetError(const wchar_t* message);

    int ScanContent();
    int ScanTagStart();
    int ScanInTag();
    int ScanSection(const wchar_t* terminator, int endToken, bool dropWhitespace);

    State m_state = kContent;
    std::vector<wchar_t> m_value;
    int32_t m_valueLength = 0;
    wchar_t m_tagName[128];
    int32_t m_tagNameLength = 0;
    wchar_t m_attributeName[128];
    int32_t m_attributeNameLength = 0;
    wchar_t m_pushedBack = 0;
    int32_t m_line = 0;
    int32_t m_column = 0;
    int32_t m_wideInput = 0;
    uint32_t m_codePage = 0;
    const wchar_t* m_wideCurrent = nullptr;
    const wchar_t* m_wideEnd = nullptr;
    const unsigned char* m_byteCurrent = nullptr;
    const unsigned char* m_byteEnd = nullptr;
    const void* m_start = nullptr;
    int32_t m_endSeen = 0;
    wchar_t m_sectionTail[2] = {0, 0};
};
