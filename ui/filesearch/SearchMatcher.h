// The criteria of a file search (name mask, type, date, size and the other
// parameters) as one record, the matcher built from it once per search,
// and the walk that collects the matching files of a folder.
//
// Plain C++ over the found-file model; also built on the host.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/model/FileTime.h"
#include "ui/filesearch/FileNameMask.h"
#include "ui/filters/FileFilter.h"

class CFileNode;
class CFileSystemNode;

enum SearchCriteriaFlag : int {
    kSearchByType = 1,
    kSearchByDate = 2,
    kSearchBySize = 4,
    kSearchOtherParameters = 8,
};

// Which file time a date criterion tests.
enum SearchDateKind : int { kSearchModified = 1, kSearchCreated = 2, kSearchAccessed = 4 };
// How a size criterion bounds the size.
enum SearchSizeMode : int { kSearchAtMost = 1, kSearchAtLeast = 2 };

struct SearchDateBlock {
    int kind;
    FILETIME from;
    FILETIME upTo;
};

struct SearchSizeBlock {
    int mode;
    uint64_t limit;  // bytes
};

// A plain record, copied by value; zeroed before use.
struct SearchCriteria {
    enum { kNameChars = 260, kExtensionChars = 520, kCaptionChars = 80 };
    wchar_t name[kNameChars];
    int autoSelect;
    CFileNode* location;
    int flags;  // SearchCriteriaFlag bits
    int typeClass;  // 1 the first type entry, 4 the third, 2 any other
    wchar_t extensions[kExtensionChars];  // ";"-separated
    wchar_t typeCaption[kCaptionChars];
    SearchDateBlock date;
    SearchSizeBlock size;
    int caseSensitive;
    int includeEncrypted;
};

// Copies `text` into a fixed field of `capacity` characters, always
// terminated; longer texts are cut.
void CopyCriteriaText(wchar_t* field, size_t capacity, const wchar_t* text);
// Copies a ";"-separated list into a fixed field: a list that does not fit
// is cut after its last whole entry that does.
void CopyCriteriaList(wchar_t* field, size_t capacity, const wchar_t* list);

class SearchMatcher {
public:
    explicit SearchMatcher(const SearchCriteria& criteria);
    // The date and size blocks refer into the matcher's own copy.
    SearchMatcher(const SearchMatcher&) = delete;
    SearchMatcher& operator=(const SearchMatcher&) = delete;

    const SearchCriteria& GetCriteria() const { return m_criteria; }
    const FileNameMask& GetNameMask() const { return m_nameMask; }
    const ExtensionPattern& GetExtensionPattern() const { return m_extensions; }
    const SearchDateBlock& GetDate() const { return m_date; }
    const SearchSizeBlock& GetSize() const { return m_size; }
    // The attribute filter: mask -1 (every file with valid attributes) when
    // encrypted files count, else 0x40 (the encrypted ones).
    const CFileAttributeFilter& GetAttributeFilter() const { return m_attributes; }

private:
    SearchCriteria m_criteria;
    FileNameMask m_nameMask;
    const SearchDateBlock& m_date;
    const SearchSizeBlock& m_size;
    ExtensionPattern m_extensions;
    CFileAttributeFilter m_attributes;
};

bool MatchesSearchCriteria(const CFileNode* node, const SearchMatcher& matcher);

// The files a search found, in the order found; the nodes are the tree's.
struct SearchResultHolder {
    uint32_t count = 0;
    std::vector<CFileNode*> nodes;
};

// Appends every matching file below `folder` (not the folder itself) to the
// holder, depth-first in pre-order; folders are searched, never results.
// With `autoSelect` every match not yet checked is checked, and the marks
// and counts of the tree's folders are brought up to date once at the end.
// The walk needs no stack, whatever the depth of the tree.
void SearchFileTree(CFileNode* folder, CFileSystemNode* root, const SearchMatcher& matcher,
                    SearchResultHolder& holder, int autoSelect);
