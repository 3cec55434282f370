#include "ui/filesearch/SearchMatcher.h"

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"

#include <cwchar>
#include <unordered_set>

void CopyCriteriaText(wchar_t* field, size_t capacity, const wchar_t* text)
{
    if (!field || capacity == 0) return;
    size_t n = 0;
    if (text)
        while (n + 1 < capacity && text[n]) ++n;
    if (n) wmemcpy(field, text, n);
    field[n] = 0;
}

void CopyCriteriaList(wchar_t* field, size_t capacity, const wchar_t* list)
{
    if (!field || capacity == 0) return;
    const size_t length = list ? wcslen(list) : 0;
    size_t n = length;
    if (n + 1 > capacity) {
        // The last ";" that still fits ends the list; a first entry longer
        // than the field leaves it empty rather than cut in the middle.
        n = 0;
        for (size_t i = capacity - 1; i-- > 0;)
            if (list[i] == L';') {
                n = i;
                break;
            }
    }
    if (n) wmemcpy(field, list, n);
    field[n] = 0;
}

namespace {

const SearchCriteria& Terminated(SearchCriteria& c)
{
    c.name[SearchCriteria::kNameChars - 1] = 0;
    c.extensions[SearchCriteria::kExtensionChars - 1] = 0;
    c.typeCaption[SearchCriteria::kCaptionChars - 1] = 0;
    return c;
}

SearchCriteria CopyOf(const SearchCriteria& criteria)
{
    SearchCriteria copy = criteria;
    Terminated(copy);
    if (FileTimeToU64(copy.date.from) > FileTimeToU64(copy.date.upTo)) {
        const FILETIME t = copy.date.from;
        copy.date.from = copy.date.upTo;
        copy.date.upTo = t;
    }
    return copy;
}

bool DateMatches(const IFileProperties* p, const SearchDateBlock& date)
{
    FILETIME t = {};
    uint32_t bit;
    switch (date.kind) {
    case kSearchModified:
        bit = kValidLastWriteTime;
        break;
    case kSearchCreated:
        bit = kValidCreationTime;
        break;
    case kSearchAccessed:
        bit = kValidLastAccessTime;
        break;
    default:
        return false;
    }
    if (!(p->GetValidMask() & bit)) return false;
    if (date.kind == kSearchModified)
        p->GetLastWriteTime(&t);
    else if (date.kind == kSearchCreated)
        p->GetCreationTime(&t);
    else
        p->GetLastAccessTime(&t);
    const uint64_t v = FileTimeToU64(t);
    return v >= FileTimeToU64(date.from) && v <= FileTimeToU64(date.upTo);
}

bool SizeMatches(const IFileProperties* p, const SearchSizeBlock& size)
{
    if (!(p->GetValidMask() & kValidSize)) return false;
    const uint64_t v = p->GetSize();
    if (size.mode == kSearchAtMost) return v <= size.limit;
    if (size.mode == kSearchAtLeast) return v >= size.limit;
    return false;
}

// The mark a node takes from its direct children, as the tree's own
// toggle sets it: 0 when none is marked, 2 when all are checked, else 1.
uint8_t MarkOfChildren(const CFileNode* node)
{
    uint32_t n = 0, all = 0, partly = 0;
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->GetProperties()) continue;
        ++n;
        const uint8_t state = c->GetProperties()->GetCheckState();
        all += state == kCheckAll;
        partly += state == kCheckPartial;
    }
    if (all == 0 && partly == 0) return kCheckNone;
    return all < n ? kCheckPartial : kCheckAll;
}

// The next node of a pre-order walk of the subtree below `top`, or null.
CFileNode* NextInPreOrder(CFileNode* node, const CFileNode* top)
{
    if (node->GetFirstChild()) return node->GetFirstChild();
    while (node && node != top) {
        if (node->GetNextSibling()) return node->GetNextSibling();
        node = node->GetParent();
    }
    return nullptr;
}

}  // namespace

SearchMatcher::SearchMatcher(const SearchCriteria& criteria)
    : m_criteria(CopyOf(criteria)), m_nameMask(m_criteria.name, m_criteria.caseSensitive != 0, false, 2),
      m_date(m_criteria.date), m_size(m_criteria.size), m_extensions(m_criteria.extensions),
      m_attributes(m_criteria.includeEncrypted ? -1 : 0x40)
{
}

bool MatchesSearchCriteria(const CFileNode* node, const SearchMatcher& matcher)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    if (!p) return false;
    const SearchCriteria& c = matcher.GetCriteria();
    if ((c.flags & kSearchOtherParameters) && !c.includeEncrypted && matcher.GetAttributeFilter().Accept(p))
        return false;
    if (!NameMatches(p, matcher.GetNameMask())) return false;
    if ((c.flags & kSearchByType) && !NameMatches(p, matcher.GetExtensionPattern())) return false;
    if ((c.flags & kSearchByDate) && !DateMatches(p, matcher.GetDate())) return false;
    if ((c.flags & kSearchBySize) && !SizeMatches(p, matcher.GetSize())) return false;
    return true;
}

void SearchFileTree(CFileNode* folder, CFileSystemNode* root, const SearchMatcher& matcher,
                    SearchResultHolder& holder, int autoSelect)
{
    if (!folder) return;
    // Auto select checks each match alone; the marks of the folders above
    // the matches and the counts of their file-system nodes are brought up
    // to date once at the end, bottom-up, as checking the files one by one
    // would leave them (which recomputes a folder over all its children per
    // file: quadratic in a large folder).
    std::vector<CFileNode*> parents;  // nodes with children, in pre-order
    std::unordered_set<const CFileNode*> stale;
    for (CFileNode* node = folder->GetFirstChild(); node; node = NextInPreOrder(node, folder)) {
        if (autoSelect && node->GetFirstChild()) parents.push_back(node);
        if (node->IsFolder() || !MatchesSearchCriteria(node, matcher)) continue;
        if (autoSelect && root && node->GetProperties()->GetCheckState() != kCheckAll) {
            if (node->GetFirstChild()) {
                // A file with entries of its own: its whole subtree follows.
                root->SetCheckState(node, 0, kCheckToggle);
            } else {
                root->SetCheckState(node, 1, kCheckAll);
                stale.insert(node->GetParent());
            }
        }
        holder.nodes.push_back(node);
        ++holder.count;
    }
    if (stale.empty()) return;
    std::vector<CFileSystemNode*> recount;
    auto refresh = [&](CFileNode* node) {
        if (!stale.count(node)) return;
        if (node->GetProperties()) node->GetProperties()->SetCheckState(MarkOfChildren(node));
        if (node->IsFileSystemNode()) recount.push_back(static_cast<CFileSystemNode*>(node));
        stale.insert(node->GetParent());
    };
    for (size_t i = parents.size(); i-- > 0;) refresh(parents[i]);
    for (CFileNode* node = folder; node; node = node->GetParent()) refresh(node);
    for (CFileSystemNode* node : recount) node->RecountStatistics();
}
