/*
 * Compiles file name masks and extension lists into a shared CompiledMask that holds both a
 * regular expression and, where the text allows it, a set of small automaton branches. Both
 * constructors rewrite the user's text first: wildcard runs are collapsed, special characters are
 * escaped and "." is written as an escape. Matching uses the branches. The expression is used
 * instead only when the text held a backslash that is not a hex escape or, for lists, two "?" in a
 * row. A throw during construction leaves a mask that matches everything. NameMatches applies
 * either kind of mask to a file's name once that name is marked valid.
 */
#include "ui/filesearch/FileNameMask.h"

#include "engine/model/FileProperties.h"

#include <boost/regex.hpp>

#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

// These replace "*" and "?" when the expression is built: the first repeats the character class,
// and the second takes exactly one character of it.
const wchar_t* const kNameRunExpression = L"[^/\\x2A\\x3F:\"<>|]*";
const wchar_t* const kNameCharExpression = L"[^/\\x2A\\x3F:\"<>|]{1}";

namespace search_detail {

// One step of a mask: a literal character (optional when a "?" follows it in
// an extension list), any run of name characters, or one name character.
struct MaskItem {
    enum Kind : uint8_t { Literal, AnyRun, AnyOne } kind;
    // Only ParseExtensionPiece sets this; it lets the automaton step past the item without reading
    // a character.
    bool optional;
    wchar_t ch;
};
using MaskBranch = std::vector<MaskItem>;

struct CompiledMask {
    std::wstring expression;
    bool matchAll = false;  // the expression did not compile
    bool byExpression = false;  // the text holds more than the automaton knows
    bool caseSensitive = true;
    std::vector<MaskBranch> branches;  // any one matching is enough
    boost::wregex regex;
    boost::regex_traits<wchar_t> traits;  // case folding as the expression does it

    // When case is ignored, both the name character and the literal are folded with the regex
    // traits, so the automaton compares the way the icase expression does.
    wchar_t Fold(wchar_t c) const { return caseSensitive ? c : traits.translate_nocase(c); }
    static bool IsExcluded(wchar_t c)
    {
        switch (c) {
        case L'/': case L'*': case L'?': case L':': case L'"': case L'<': case L'>': case L'|':
            return true;
        default:
            return false;
        }
    }
    bool IsNameChar(wchar_t c) const { return !IsExcluded(Fold(c)); }
    bool MatchBranch(const MaskBranch& branch, const wchar_t* name, size_t length) const;
    bool Match(const wchar_t* name, size_t length) const;
};

namespace {

// Marks every state reachable without reading a character: past a run (it
// may be empty) and past an optional item.
void Close(const MaskBranch& branch, std::vector<char>& states)
{
    // One forward pass is enough, because closure only ever moves to higher positions. Example:
    // with branch [AnyRun, optional Literal, AnyRun], starting from {0} the pass marks 1, then 2,
    // then 3.
    for (size_t i = 0; i < branch.size(); ++i)
        if (states[i] && (branch[i].kind == MaskItem::AnyRun || branch[i].optional)) states[i + 1] = 1;
}

}  // namespace

bool CompiledMask::MatchBranch(const MaskBranch& branch, const wchar_t* name, size_t length) const
{
    // The set of mask positions reached so far, advanced one name character
    // at a time: name length times mask length steps at most.
    const size_t n = branch.size();
    // Position n is the accepting state, reached once every mask item has been consumed.
    std::vector<char> current(n + 1, 0), next(n + 1, 0);
    current[0] = 1;
    Close(branch, current);
    for (size_t at = 0; at < length; ++at) {
        const wchar_t c = name[at];
        const wchar_t folded = Fold(c);
        const bool nameChar = !IsExcluded(folded);
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            if (!current[i]) continue;
            const MaskItem& item = branch[i];
            // A literal advances on an equal folded character, even an excluded one. AnyRun stays
            // at its position and AnyOne moves one position on, and both read only name
            // characters.
            if (item.kind == MaskItem::Literal) {
                if (folded == Fold(item.ch)) next[i + 1] = any = 1;
            } else if (nameChar) {
                next[item.kind == MaskItem::AnyRun ? i : i + 1] = any = 1;
            }
        }
        // No position survived this character, so the rest of the name cannot match.
        if (!any) return false;
        Close(branch, next);
        current.swap(next);
    }
    // Example: mask "*a" gives [AnyRun, Literal a]. For the name "ba", the states go {0,1}, then
    // {0,1} after "b", then {0,1,2} after "a", so the match succeeds.
    return current[n] != 0;
}

bool CompiledMask::Match(const wchar_t* name, size_t length) const
{
    if (matchAll) return true;
    if (byExpression) {
        try {
            // boost::regex_match can throw, for instance when a match grows too complex; that
            // counts as no match.
            return boost::regex_match(name, name + length, regex);
        } catch (...) {
            return false;
        }
    }
    try {
        for (const MaskBranch& branch : branches)
            if (MatchBranch(branch, name, length)) return true;
    } catch (...) {
        // No memory for the states: as a failed match.
    }
    return false;
}

}  // namespace search_detail

namespace {

using search_detail::CompiledMask;
using search_detail::MaskBranch;
using search_detail::MaskItem;

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not rewritten again.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The characters that would mean something in an expression, written as
// escapes of their codes; then ".".
void EscapeSpecials(std::wstring& text)
{
    static const struct {
        const wchar_t* ch;
        const wchar_t* escape;
    } specials[] = {
        {L"[", L"\\x5B"}, {L"]", L"\\x5D"}, {L"{", L"\\x7B"}, {L"}", L"\\x7D"}, {L"(", L"\\x28"}, {L")", L"\\x29"},
        {L"+", L"\\x2B"}, {L"|", L"\\x7C"}, {L"^", L"\\x5E"}, {L"$", L"\\x24"}, {L"-", L"\\x2D"},
    };
    // None of the escapes contains another listed character, so the order of replacement does not
    // matter. Backslash, "*", "?" and "." are left for later steps.
    for (const auto& s : specials) ReplaceAll(text, s.ch, s.escape);
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Reads the escape "\xHH" at `at`; false for any other use of a backslash,
// which only the expression itself can answer for.
bool ReadEscape(const std::wstring& text, size_t& at, wchar_t& ch)
{
    // Needs four characters starting at `at`. On success, `at` is left on the last hex digit, so
    // the caller's ++at moves past the escape. Example: "\x41" at 0 yields code 0x41 and leaves at
    // = 3.
    if (at + 3 >= text.size() || text[at + 1] != L'x') return false;
    const int high = HexDigit(text[at + 2]), low = HexDigit(text[at + 3]);
    if (high < 0 || low < 0) return false;
    ch = static_cast<wchar_t>(high * 16 + low);
    at += 3;
    return true;
}

// The automaton of a rewritten name mask ("*" a run, "?" one character).
bool ParseNameMask(const std::wstring& text, MaskBranch& branch)
{
    for (size_t at = 0; at < text.size(); ++at) {
        wchar_t c = text[at];
        if (c == L'*') {
            branch.push_back({MaskItem::AnyRun, false, 0});
        } else if (c == L'?') {
            branch.push_back({MaskItem::AnyOne, false, 0});
        } else if (c == L'\\') {
            // A backslash that does not start a hex escape makes the whole mask fall back to the
            // expression.
            if (!ReadEscape(text, at, c)) return false;
            branch.push_back({MaskItem::Literal, false, c});
        } else {
            branch.push_back({MaskItem::Literal, false, c});
        }
    }
    return true;
}

// The automaton of one piece of an extension list, behind its leading run:
// "*" a run, "?" makes what stands before it optional.
bool ParseExtensionPiece(const std::wstring& piece, MaskBranch& branch)
{
    // The leading run lets a piece match at the end of any name, like the "(*piece$)" the
    // constructor builds from it. Example: ".txt" gives [AnyRun, '.', 't', 'x', 't'].
    branch.push_back({MaskItem::AnyRun, false, 0});
    bool quantified = false;
    for (size_t at = 0; at < piece.size(); ++at) {
        wchar_t c = piece[at];
        if (c == L'?') {
            // Two "?" in a row cannot be represented by one optional flag, so the expression takes
            // over.
            if (quantified) return false;
            branch.back().optional = true;
            quantified = true;
            continue;
        }
        quantified = false;
        if (c == L'*') {
            branch.push_back({MaskItem::AnyRun, false, 0});
        } else if (c == L'\\') {
            if (!ReadEscape(piece, at, c)) return false;
            branch.push_back({MaskItem::Literal, false, c});
        } else {
            branch.push_back({MaskItem::Literal, false, c});
        }
    }
    return true;
}

std::wstring WithWildcardsExpanded(std::wstring text, bool questionMarks)
{
    ReplaceAll(text, L"*", kNameRunExpression);
    // Extension lists pass false, so "?" stays a regex quantifier there, which matches the
    // optional item built by ParseExtensionPiece.
    if (questionMarks) ReplaceAll(text, L"?", kNameCharExpression);
    return text;
}

void Compile(CompiledMask& compiled, bool caseSensitive)
{
    compiled.caseSensitive = caseSensitive;
    compiled.regex.assign(compiled.expression, boost::regex::perl);
    // For case-insensitive masks the expression is compiled again with icase. An invalid
    // expression throws out to the constructor's catch.
    if (!caseSensitive) compiled.regex.assign(compiled.expression, boost::regex::perl | boost::regex::icase);
}

std::shared_ptr<const CompiledMask> MatchEverything(std::shared_ptr<CompiledMask> compiled)
{
    // matchAll makes Match return true before it looks at the branches or the expression.
    compiled->matchAll = true;
    compiled->branches.clear();
    return compiled;
}

}  // namespace

FileNameMask::FileNameMask(const std::wstring& mask, bool caseSensitive, bool wholeWord, int endingRule)
    : m_maskText(mask), m_caseSensitive(caseSensitive)
{
    std::shared_ptr<CompiledMask> compiled;
    try {
        compiled = std::make_shared<CompiledMask>();
        // A mask without "*" and without whole-word matching becomes a substring search: "*" is
        // added at both ends, but not at the front when the mask starts with "?". Example: "abc"
        // becomes "*abc*", and "?bc" becomes "?bc*".
        if (m_maskText.find(L'*') == std::wstring::npos && !wholeWord) {
            if (m_maskText.empty() || m_maskText[0] != L'?') m_maskText.insert(0, 1, L'*');
            m_maskText += L'*';
        }
        static const boost::wregex wildcardRuns(L"(\\*+\\?+)|(\\?+\\*+)|(\\*+)");
        // Runs that mix "*" and "?" in either order, and repeated "*", collapse to a single "*".
        // Example: "**?x" becomes "*x".
        std::wstring text = boost::regex_replace(m_maskText, wildcardRuns, L"*");
        // A trailing "?" becomes "*" when endingRule is 1 or the mask contains no ".". Example:
        // "abc?" becomes "abc*".
        if (!text.empty() && text.back() == L'?' && (endingRule == 1 || text.find(L'.') == std::wstring::npos))
            text.back() = L'*';
        EscapeSpecials(text);
        // Written as an escape, "." stays literal both in the expression and in the automaton,
        // whose ReadEscape turns it back into a literal.
        ReplaceAll(text, L".", L"\\x2e");
        compiled->expression = WithWildcardsExpanded(text, true);
        Compile(*compiled, caseSensitive);
        MaskBranch branch;
        // Only a backslash that is not a hex escape leaves the expression as the sole way to
        // match.
        if (ParseNameMask(text, branch))
            compiled->branches.push_back(std::move(branch));
        else
            compiled->byExpression = true;
        m_compiled = compiled;
    } catch (...) {
        // A throw after the allocation, most often from an invalid expression, makes the mask
        // match everything. If the allocation itself failed, m_compiled stays null and Matches
        // returns true as well.
        if (compiled) m_compiled = MatchEverything(compiled);
    }
}

FileNameMask::~FileNameMask() = default;

bool FileNameMask::Matches(const wchar_t* name, size_t length) const
{
    if (!m_compiled) return true;  // nothing could even be allocated: as a failed expression
    if (!name) return false;
    return m_compiled->Match(name, length);
}

const std::wstring& FileNameMask::GetExpressionText() const
{
    static const std::wstring none;
    return m_compiled ? m_compiled->expression : none;
}

// An empty list is taken as "*".
ExtensionPattern::ExtensionPattern(const std::wstring& list) : m_listText(list.empty() ? L"*" : list)
{
    std::shared_ptr<CompiledMask> compiled;
    try {
        compiled = std::make_shared<CompiledMask>();
        // m_listText keeps the escaped form from here on, and that form is what is split and
        // compiled.
        ReplaceAll(m_listText, L".", L"\\x2e");
        // Registry extensions are data: their specials are escaped as a
        // typed mask's are ("?" keeps its meaning).
        std::wstring text = m_listText;
        EscapeSpecials(text);
        std::list<std::wstring> pieces;
        static const boost::wregex separator(L";");
        boost::regex_split(std::back_inserter(pieces), text, separator);
        // Nothing to split yields a pattern that matches every name.
        if (pieces.empty()) {
            m_compiled = MatchEverything(compiled);
            return;
        }
        std::wstring expression;
        bool parsed = true;
        for (const std::wstring& piece : pieces) {
            if (!expression.empty()) expression += L'|';
            // Each piece is anchored at the end of the name and the pieces are joined as
            // alternatives. Example: pieces A and B give "(*A$)|(*B$)" before "*" is expanded.
            expression += L"(*" + piece + L"$)";
            MaskBranch branch;
            // Once a piece fails to parse, later pieces are still pushed but not parsed, and the
            // branch set is thrown away below.
            parsed = parsed && ParseExtensionPiece(piece, branch);
            compiled->branches.push_back(std::move(branch));
        }
        compiled->expression = WithWildcardsExpanded(expression, false);
        // Extension lists always ignore case.
        Compile(*compiled, false);
        if (!parsed) {
            compiled->branches.clear();
            compiled->byExpression = true;
        }
        m_compiled = compiled;
    } catch (...) {
        if (compiled) m_compiled = MatchEverything(compiled);
    }
}

ExtensionPattern::~ExtensionPattern() = default;

bool ExtensionPattern::Matches(const wchar_t* name, size_t length) const
{
    if (!m_compiled) return true;
    if (!name) return false;
    return m_compiled->Match(name, length);
}

const std::wstring& ExtensionPattern::GetExpressionText() const
{
    static const std::wstring none;
    return m_compiled ? m_compiled->expression : none;
}

namespace {

template <class Mask>
bool PropertiesNameMatches(const IFileProperties* properties, const Mask& mask)
{
    // A name not marked valid never matches, not even against a mask that matches everything.
    if (!properties || !(properties->GetValidMask() & kValidName)) return false;
    const wchar_t* name = properties->GetName();
    if (!name) return false;
    return mask.Matches(name, properties->GetNameLength());
}

}  // namespace

bool NameMatches(const IFileProperties* properties, const FileNameMask& mask)
{
    return PropertiesNameMatches(properties, mask);
}

bool NameMatches(const IFileProperties* properties, const ExtensionPattern& pattern)
{
    return PropertiesNameMatches(properties, pattern);
}
