// The file search over a tree made in memory:
//   search_tree.exe [--files N] [--folders M]
// builds N camera-like files (IMG_0001.JPG, some PNG, MOV and THM files,
// sizes and times spread) in M folders and times, each once:
//   SEARCH case=.. matches=.. ms=..
// for the name "*", the name "*.jpg", the type list ".jpg;.jpeg;.jpe", a
// size bound and a date bound; Auto select of every file in 100 folders of
// 1,000 files and in one folder of 100,000; a Find pass that visits every
// match of "*.jpg" in the search results; and the hostile masks
// "*a*a*a*a*a*a*b" and 128 x "*a" + "*b" over 255-character names. Then
//   RESULT files=.. seconds=..
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/filesearch/FindFileDlg.h"
#include "ui/filesearch/SearchMatcher.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CFileNode* MakeNode(const std::wstring& name, uint64_t size, uint16_t attributes, uint64_t modified, bool fs = false)
{
    CMyFileProperties::Values v;
    const size_t n = name.size() < 259 ? name.size() : 259;
    name.copy(v.name, n);
    v.nameLength = static_cast<uint16_t>(n);
    v.size = size;
    v.attributes = attributes;
    v.lastWriteTime = U64ToFileTime(modified);
    v.validMask = kValidName | kValidSize | kValidAttributes | kValidLastWriteTime | kValidState;
    CFileNode* node = fs ? new CFileSystemNode : new CFileNode;
    node->SetProperties(new CMyFileProperties(v));
    return node;
}

const uint64_t kDay = 864000000000ull;
const uint64_t kNow = 133000000000000000ull;

CFileSystemNode* BuildTree(int files, int folders, const std::wstring& nameTail = L"")
{
    auto* root = static_cast<CFileSystemNode*>(MakeNode(L"Root", 0, kFileAttrFolder, 0, true));
    CFileNode* card = root->AppendChild(MakeNode(L"Card", 0, kFileAttrFolder, 0, true));
    std::vector<CFileNode*> dirs;
    for (int f = 0; f < folders; ++f) {
        wchar_t name[32];
        _snwprintf(name, 32, L"%03dCANON", 100 + f);
        dirs.push_back(card->AppendChild(MakeNode(name, 0, kFileAttrFolder, 0)));
    }
    static const wchar_t* kinds[] = {L"JPG", L"JPG", L"JPG", L"JPG", L"PNG", L"MOV", L"THM", L"jpeg"};
    for (int i = 0; i < files; ++i) {
        wchar_t name[300];
        _snwprintf(name, 300, L"IMG_%05d%s.%s", i, nameTail.c_str(), kinds[i % 8]);
        const uint64_t size = 1024ull * (1 + (i * 7919) % 8000);
        dirs[i % folders]->AppendChild(MakeNode(name, size, kFileAttrArchive, kNow - (i % 400) * kDay));
    }
    static_cast<CFileSystemNode*>(card)->RecountStatistics();
    root->RecountStatistics();
    return root;
}

SearchCriteria Criteria(const wchar_t* name)
{
    SearchCriteria c;
    memset(&c, 0, sizeof c);
    CopyCriteriaText(c.name, SearchCriteria::kNameChars, name);
    c.includeEncrypted = 1;
    return c;
}

size_t Search(CFileSystemNode* root, const SearchCriteria& c, const char* label, int autoSelect = 0)
{
    const Clock::time_point start = Clock::now();
    SearchMatcher matcher(c);
    SearchResultHolder holder;
    SearchFileTree(root, root, matcher, holder, autoSelect);
    printf("SEARCH case=%s matches=%u ms=%.1f\n", label, holder.count, MsSince(start));
    return holder.count;
}

// The search results as the find dialog sees them.
class ResultsPage : public IFindFilePage {
public:
    explicit ResultsPage(std::vector<CFileNode*> rows) : m_rows(std::move(rows)) {}
    int GetActiveTab() override { return 1; }
    int GetItemCount() override { return static_cast<int>(m_rows.size()); }
    int GetSelectedItem() override { return m_selected; }
    int GetNextItem(int item) override { return item < 0 ? 0 : item + 1; }
    CFileNode* GetItemNode(int item) override
    {
        return item >= 0 && item < static_cast<int>(m_rows.size()) ? m_rows[item] : nullptr;
    }
    void SelectItem(int item) override { m_selected = item; }
    CTreeCtrl* GetFolderTree() override { return nullptr; }

private:
    std::vector<CFileNode*> m_rows;
    int m_selected = -1;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int files = 100000, folders = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!wcscmp(argv[i], L"--files")) files = _wtoi(argv[i + 1]);
        if (!wcscmp(argv[i], L"--folders")) folders = _wtoi(argv[i + 1]);
    }
    if (files < 1 || folders < 1) {
        fprintf(stderr, "usage: search_tree.exe [--files N] [--folders M]\n");
        return 2;
    }
    _wsetlocale(LC_ALL, L"");
    const Clock::time_point all = Clock::now();
    CFileSystemNode* root = BuildTree(files, folders);
    Search(root, Criteria(L"*"), "name-any");
    Search(root, Criteria(L"*.jpg"), "name-jpg");
    SearchCriteria type = Criteria(L"*");
    type.flags = kSearchByType;
    CopyCriteriaText(type.extensions, SearchCriteria::kExtensionChars, L".jpg;.jpeg;.jpe");
    Search(root, type, "type-jpeg");
    SearchCriteria size = Criteria(L"*");
    size.flags = kSearchBySize;
    size.size = {kSearchAtLeast, 4000ull * 1024};
    Search(root, size, "size-at-least-4000KB");
    SearchCriteria date = Criteria(L"*");
    date.flags = kSearchByDate;
    date.date = {kSearchModified, U64ToFileTime(kNow - 30 * kDay), U64ToFileTime(kNow)};
    Search(root, date, "date-30-days");

    // A Find pass over every match of the search results.
    {
        SearchMatcher matcher(Criteria(L"*.jpg"));
        SearchResultHolder holder;
        SearchFileTree(root, root, matcher, holder, 0);
        ResultsPage page(holder.nodes);
        CFindFileDlg find(&page, nullptr);
        const Clock::time_point start = Clock::now();
        size_t steps = 0;
        while (find.FindNext(L"*.jpg", 0, 0) == kFindFound && steps <= holder.nodes.size()) ++steps;
        printf("SEARCH case=find-pass matches=%zu ms=%.1f\n", steps, MsSince(start));
    }
    FreeFileTree(root);

    // Auto select over 100 folders of 1,000 files and one folder of 100,000.
    for (int shape : {100, 1}) {
        CFileSystemNode* tree = BuildTree(100000, shape);
        char label[64];
        snprintf(label, sizeof label, "auto-select-%dx%d", shape, 100000 / shape);
        Search(tree, Criteria(L"*"), label, 1);
        FreeFileTree(tree);
    }

    // Hostile masks on names of 255 characters.
    {
        const std::wstring tail(255 - 13, L'a');
        CFileSystemNode* tree = BuildTree(2000, 10, tail);
        Search(tree, Criteria(L"*a*a*a*a*a*a*b"), "hostile-short");
        std::wstring longMask;
        for (int i = 0; i < 128; ++i) longMask += L"*a";
        longMask += L"*b";
        Search(tree, Criteria(longMask.c_str()), "hostile-257");
        FreeFileTree(tree);
    }
    printf("RESULT files=%d seconds=%.2f\n", files, MsSince(all) / 1000.0);
    return 0;
}
