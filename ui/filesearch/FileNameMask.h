// File-name masks with the wildcards "*" (any run of name characters) and
// "?" (one name character), as the find dialog and the file search take
// them: FileNameMask for one name mask (case and whole word as asked),
// ExtensionPattern for a ";"-separated list of extension masks (never case
// sensitive). Both are rewritten into a regular expression whose text is
// kept and compiled once; names are then matched by a small automaton built
// from the same rewritten text, in time proportional to name length times
// mask length, so that no mask, however hostile, can stall a search. An
// expression that does not compile matches every name; nothing thrown
// leaves this code.
//
// Plain C++ over the found-file model; also built on the host.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

class IFileProperties;

namespace search_detail {
struct CompiledMask;
}

class FileNameMask {
public:
    // endingRule 1: a final "?" becomes "*"; 2: only when the text holds no
    // ".". The find dialog passes rule 1, the search rule 2 (whole word off).
    FileNameMask(const std::wstring& mask, bool caseSensitive, bool wholeWord, int endingRule);
    ~FileNameMask();
    FileNameMask(const FileNameMask&) = default;
    FileNameMask& operator=(const FileNameMask&) = default;

    // Whether the whole name matches.
    bool Matches(const wchar_t* name, size_t length) const;
    bool Matches(const std::wstring& name) const { return Matches(name.data(), name.size()); }

    // The mask as stored (with the "*" put around it when it had none).
    const std::wstring& GetMaskText() const { return m_maskText; }
    bool IsCaseSensitive() const { return m_caseSensitive; }
    // The regular expression the mask was rewritten into.
    const std::wstring& GetExpressionText() const;

private:
    std::wstring m_maskText;
    bool m_caseSensitive;
    std::shared_ptr<const search_detail::CompiledMask> m_compiled;
};

class ExtensionPattern {
public:
    // A ";"-separated list of extensions or extension masks (".jpg;.jpeg");
    // an empty list matches every name.
    explicit ExtensionPattern(const std::wstring& list);
    ~ExtensionPattern();
    ExtensionPattern(const ExtensionPattern&) = default;
    ExtensionPattern& operator=(const ExtensionPattern&) = default;

    bool Matches(const wchar_t* name, size_t length) const;
    bool Matches(const std::wstring& name) const { return Matches(name.data(), name.size()); }

    // The list as stored ("*" for an empty one, "." written as \x2e).
    const std::wstring& GetListText() const { return m_listText; }
    const std::wstring& GetExpressionText() const;

private:
    std::wstring m_listText;
    std::shared_ptr<const search_detail::CompiledMask> m_compiled;
};

// Whether the file's name (when its properties mark it valid and it has a
// text) matches the mask as a whole.
bool NameMatches(const IFileProperties* properties, const FileNameMask& mask);
bool NameMatches(const IFileProperties* properties, const ExtensionPattern& pattern);

// The expression texts of the rewriting: any run of name characters, and
// exactly one name character.
extern const wchar_t* const kNameRunExpression;
extern const wchar_t* const kNameCharExpression;
