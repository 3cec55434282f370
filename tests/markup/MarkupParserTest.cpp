// The markup parser's token stream: the edge cases of its syntax, each of its
// error messages, line counting, byte input and the program's documents.
#include <gtest/gtest.h>

#include <string>

#include "bench/MarkupDocuments.h"
#include "toolkit/markup/MarkupParser.h"

namespace {

// The token stream as text: "1:a" start, "2:a" end, "3:n=v" attribute,
// "4:text", "5" whitespace, "6:data", other codes alone, "E:message".
std::wstring Tokens(CTKMarkupParser& p, int limit = 200)
{
    std::wstring out;
    // limit caps the loop so a parser that never returns 0 or -1 still ends the string.
    for (int i = 0; i < limit; ++i) {
        int t = p.NextToken();
        if (!out.empty()) out += L' ';
        switch (t) {
        case 1:
        // Start and end tokens carry the tag name.
        case 2: out += std::to_wstring(t) + L":" + p.GetTagName(); break;
        case 3: out += std::wstring(L"3:") + p.GetAttributeName() + L"=" + p.GetValue(); break;
        case 4:
        // Text and data are read by GetValueLength rather than as a terminated string.
        case 6: out += std::to_wstring(t) + L":" + std::wstring(p.GetValue(), (size_t)p.GetValueLength()); break;
        // An error ends the stream; its message is read from GetValue.
        case -1: out += std::wstring(L"E:") + p.GetValue(); return out;
        default: out += std::to_wstring(t);
        }
        // 0 marks the end of input and is the last token written.
        if (t == 0) return out;
    }
    return out;
}

std::wstring Tokens(const std::wstring& text)
{
    CTKMarkupParser p;
    // The parser reads text's buffer in place, which stays valid because both live until Tokens
    // returns.
    p.SetBuffer(text.data(), text.data() + text.size());
    return Tokens(p);
}

}  // namespace

// The cases cover: a self-closing and an explicit end tag tokenize alike; quoted values may hold
// '>', '"', newlines and '<'; an unknown entity is kept as written; runs of whitespace yield 5
// between text tokens; comments give 7, 6, 8; CDATA gives 9, 6, 10; the XML declaration gives 11,
// 6, 12, with its spaces dropped from the data.
TEST(MarkupParser, TokenTable)
{
    const struct {
        const wchar_t* text;
        const wchar_t* tokens;
    } cases[] = {
        {L"<a/>", L"1:a 2:a 0"},
        {L"<a></a>", L"1:a 2:a 0"},
        {L"<a x='1' y=\"2\"/>", L"1:a 3:x=1 3:y=2 2:a 0"},
        {L"<a  x = '1' >t</a >", L"1:a 3:x=1 4:t 2:a 0"},
        {L"<a x='>\"\n<'/>", L"1:a 3:x=>\"\n< 2:a 0"},
        // Every entity starts a new text run; the builder joins the runs.
        {L"<r>&lt;b&gt;</r>", L"1:r 4:<b 4:> 2:r 0"},
        {L"<r>&#65;&#x41;</r>", L"1:r 4:A 4:A 2:r 0"},
        {L"<r>&#010;</r>", L"1:r 4:\x08 2:r 0"},
        {L"<r>&amp;&apos;&quot;</r>", L"1:r 4:& 4:' 4:\" 2:r 0"},
        {L"<r>&bogus;</r>", L"1:r 4:&bogus; 2:r 0"},
        {L"<r>&#4294967296;</r>", L"1:r 4:&#4294967296; 2:r 0"},
        {L"<r>&#x10041;</r>", L"1:r 4:A 2:r 0"},
        {L"<r>&#0;</r>", L"1:r 4:&#0; 2:r 0"},
        {L"<r>&#32;x</r>", L"1:r 4: x 2:r 0"},
        {L"<r>a  b\tc</r>", L"1:r 4:a 5 4:b 5 4:c 2:r 0"},
        {L"<r><!-- x --></r>", L"1:r 7 6: x  8 2:r 0"},
        {L"<r><!----></r>", L"1:r 7 6: 8 2:r 0"},
        {L"<r><![CDATA[<a>]]></r>", L"1:r 9 6:<a> 10 2:r 0"},
        {L"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", L"11 6:xmlversion=\"1.0\"encoding=\"utf-8\" 12 1:a 2:a 0"},
        {L"< a/>", L"1: E:'>' is an unexpected token. The expected token is '='"},
        {L"<a", L"E:Unexpected end of file has occurred."},
        {L"<a ", L"E:Unexpected end of file has occurred."},
        {L"</a b>", L"E:Unexpected token. The expected token is '>'"},
        {L"<a /b>", L"1:a E:Unexpected token. The expected token is '>'"},
        {L"<a b>", L"1:a E:'>' is an unexpected token. The expected token is '='"},
        {L"<a b<", L"1:a E:'<' is an unexpected token. The expected token is '='"},
        {L"<a b c='1'/>", L"1:a E:Unexpected token. The expected token is '='"},
        {L"<a b=c/>", L"1:a E:Unexpected token. The expected token is '\"' or '''"},
        {L"<a b='c", L"1:a E:Unexpected token. The expected token is '\"' or '''"},
        {L"<a b", L"1:a 0"},
        {L"<r><!-- open", L"1:r 7 0"},
        {L"<r>x\0y</r>", L"1:r 4:x 0"},
    };
    // Each text becomes a std::wstring at its first null, so the "x\0y" case ends after x. The
    // unclosed r then gives 0 at the end of input rather than an error.
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(MarkupParser, AmpersandSwallowsUpToThirtyOneCharacters)
{
    // An unescaped '&' in a value takes its closing quote along.
    std::wstring text = L"<a b='&x' c='yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy'/>";
    // '&' together with "x' c='" (6 characters) and 25 'y's makes 31 characters. The expected ';'
    // follows them, and the remaining 11 of the 36 'y's run to the final quote.
    std::wstring tokens = Tokens(text);
    EXPECT_EQ(tokens, L"1:a 3:b=&x' c='" + std::wstring(25, L'y') + L";" + std::wstring(11, L'y') + L" 2:a 0");
}

TEST(MarkupParser, LongNamesAndSectionsAreCut)
{
    std::wstring name(200, L'n');
    std::wstring tokens = Tokens(L"<" + name + L"/>");
    // Tag names keep their first 127 characters, in both the start and the end token.
    EXPECT_EQ(tokens, L"1:" + name.substr(0, 127) + L" 2:" + name.substr(0, 127) + L" 0");

    std::wstring comment(2100, L'c');
    tokens = Tokens(L"<r><!--" + comment + L"--></r>");
    // The comment is delivered in pieces of at most 1023 characters: 1023 + 1023 + 54 = 2100.
    EXPECT_EQ(tokens, L"1:r 7 6:" + comment.substr(0, 1023) + L" 6:" + comment.substr(0, 1023) + L" 6:" +
                          comment.substr(0, 54) + L" 8 2:r 0");

    // A terminator split by a chunk boundary still ends the section.
    tokens = Tokens(L"<r><!--" + std::wstring(1022, L'c') + L"--></r>");
    // The first piece holds the 1022 'c's plus the first '-', which makes 1023. The second '-' and
    // the '>' then close the section, leaving an empty data token.
    EXPECT_EQ(tokens, L"1:r 7 6:" + std::wstring(1022, L'c') + L"- 6: 8 2:r 0");
}

TEST(MarkupParser, LinesAndColumns)
{
    // A carriage return and a line feed count as two lines.
    std::wstring text = L"<a>\r\n<b c></a>";
    CTKMarkupParser p;
    p.SetBuffer(text.data(), text.data() + text.size());
    EXPECT_EQ(Tokens(p), L"1:a 5 1:b E:'>' is an unexpected token. The expected token is '='");
    EXPECT_EQ(p.GetLine() + 1, 3);
    EXPECT_EQ(p.GetColumn(), 5);
}

// Returns true after skipping only whitespace (spaces, \r, \n, \t) before a '<', leaving the
// parser at that tag. It returns false for empty or blank input, and for any other character
// before the tag.
TEST(MarkupParser, SkipToFirstTag)
{
    const struct {
        const wchar_t* text;
        bool found;
    } cases[] = {{L"  \r\n\t<a/>", true}, {L"", false}, {L"   ", false}, {L" x<a/>", false}};
    for (const auto& c : cases) {
        CTKMarkupParser p;
        std::wstring text = c.text;
        p.SetBuffer(text.data(), text.data() + text.size());
        EXPECT_EQ(p.SkipToFirstTag(), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(Tokens(p), L"1:a 2:a 0");
        }
    }
}

TEST(MarkupParser, ByteInput)
{
    // UTF-8 once the code page says so; a sequence cut by the end reads as 0.
    const char utf8[] = "<a>\xC3\xA9\xE2\x96\xBC</a>";
    CTKMarkupParser p;
    p.SetCodePage(65001);
    // sizeof - 1 leaves out the array's terminating null byte. 65001 selects UTF-8, so the
    // two-byte and the three-byte sequences each decode to one character.
    p.SetBuffer(utf8, utf8 + sizeof utf8 - 1);
    EXPECT_EQ(Tokens(p), L"1:a 4:\u00E9\u25BC 2:a 0");

    const char cut[] = "<a>x\xE2\x96";
    CTKMarkupParser q;
    q.SetCodePage(65001);
    q.SetBuffer(cut, cut + sizeof cut - 1);
    EXPECT_EQ(Tokens(q), L"1:a 4:x 0");

    const char stray[] = "<a>x\x80y</a>";
    CTKMarkupParser r;
    r.SetCodePage(65001);
    // A stray continuation byte ends the stream after x, just as a cut sequence does.
    r.SetBuffer(stray, stray + sizeof stray - 1);
    EXPECT_EQ(Tokens(r), L"1:a 4:x 0");
}

TEST(MarkupParser, ProgramDocumentsTokenizeToTheEnd)
{
    for (size_t i = 0; i < kMarkupDocumentCount; ++i) {
        std::wstring text = kMarkupDocuments[i].text;
        CTKMarkupParser p;
        p.SetBuffer(text.data(), text.data() + text.size());
        ASSERT_TRUE(p.SkipToFirstTag());
        int starts = 0, ends = 0, t;
        // The loop stops at 0 or at an error (-1), because both are not greater than 0.
        while ((t = p.NextToken()) > 0) {
            starts += t == 1;
            ends += t == 2;
        }
        // On failure, the message shows the parser's last value, which holds the error text after
        // -1.
        EXPECT_EQ(t, 0) << kMarkupDocuments[i].name << L": " << p.GetValue();
        // Balanced start and end counts show that each element was closed.
        EXPECT_EQ(starts, ends) << kMarkupDocuments[i].name;
        EXPECT_GT(starts, 0);
    }
}
