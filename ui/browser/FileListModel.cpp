/*
 * Supplies the browser's file list and thumbnail grid with the text, sizes, times, icons, check
 * marks and colours of found-file nodes. The anonymous helpers read a node's properties and give
 * empty or zero values for a null node or one without properties, so every row accessor can pass
 * on GetNode's null for a row out of range. FileListModel keeps the rows and a per-model cache of
 * shell type names by extension. FileThumbnailModel holds no data of its own and forwards each
 * call to the FileListModel it wraps, changing only the overlay and the default text colour.
 */
#include "ui/browser/FileListModel.h"

#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "ui/browser/StateOverlay.h"

#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

IFileProperties* Props(CFileNode* node)
{
    return node ? node->GetProperties() : nullptr;
}

uint16_t Attributes(CFileNode* node)
{
    IFileProperties* p = Props(node);
    return p ? p->GetAttributes() : 0;
}

std::wstring Name(CFileNode* node)
{
    IFileProperties* p = Props(node);
    if (!p || !p->GetName()) return std::wstring();
    return std::wstring(p->GetName(), p->GetNameLength());
}

bool IsFolderNode(CFileNode* node)
{
    // Bit 0x10 has the value of FILE_ATTRIBUTE_DIRECTORY; a null node counts as no folder.
    return node && (Attributes(node) & 0x10);
}

// Files and folders below a folder, walked without recursion.
template <class F>
void ForFilesBelow(CFileNode* folder, F f)
{
    // An explicit stack keeps deep trees off the call stack; children come off last first, and
    // only non-folders reach f, so folders themselves are never counted or summed.
    std::vector<CFileNode*> stack;
    for (CFileNode* c = folder->GetFirstChild(); c; c = c->GetNextSibling()) stack.push_back(c);
    while (!stack.empty()) {
        CFileNode* n = stack.back();
        stack.pop_back();
        if (IsFolderNode(n)) {
            for (CFileNode* c = n->GetFirstChild(); c; c = c->GetNextSibling()) stack.push_back(c);
        } else {
            f(n);
        }
    }
}

}  // namespace

FileListModel::FileListModel(CFileNode* folder, IFileListPage* page) : m_pPage(page)
{
    // A null folder gives an empty list.
    if (folder)
        for (CFileNode* c = folder->GetFirstChild(); c; c = c->GetNextSibling()) m_rows.push_back(c);
}

FileListModel::FileListModel(IFileListPage* page, const std::vector<CFileNode*>& nodes) : m_rows(nodes), m_pPage(page)
{
}

CFileNode* FileListModel::GetNode(int row) const
{
    // Any row outside 0 to size-1, negative ones included, gives null, and the accessors below
    // then return their empty values.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}

CString& FileListModel::GetText(CString& out, int row, int column)
{
    out.Empty();
    CFileNode* node = GetNode(row);
    if (!node) return out;
    const std::wstring name = Name(node);
    if (column == 0) {
        out = name.c_str();
    } else if (column == 2) {
        // The extension is the text after the last dot: "a.tar.gz" gives "gz", and a name with no
        // dot gives the empty key.
        const size_t dot = name.rfind(L'.');
        std::wstring ext = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
        // Lower-cased, so "PHOTO.JPG" and "x.jpg" share one cache entry and the shell is asked
        // once per extension for each model.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
        auto it = m_typeNames.find(ext);
        if (it == m_typeNames.end()) {
            // SHGFI_USEFILEATTRIBUTES lets the shell answer from the name and attribute alone, so
            // the file need not exist on disk.
            SHFILEINFOW info = {};
            ::SHGetFileInfoW(name.c_str(), IsFolderNode(node) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                             sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
            // The type name field holds 80 characters; the last one is forced to a terminator
            // before the copy into the cache.
            info.szTypeName[79] = 0;
            it = m_typeNames.emplace(ext, CString(info.szTypeName)).first;
        }
        out = it->second;
    }
    return out;
}

int64_t FileListModel::GetInt64(int row, int)
{
    CFileNode* node = GetNode(row);
    if (!node) return 0;
    // A folder's size is summed over every file at any depth below it, walked again on each call.
    if (!IsFolderNode(node)) return Props(node) ? static_cast<int64_t>(Props(node)->GetSize()) : 0;
    uint64_t total = 0;
    ForFilesBelow(node, [&](CFileNode* f) { total += Props(f) ? Props(f)->GetSize() : 0; });
    return static_cast<int64_t>(total);
}

int FileListModel::GetCustomValue(int row, int)
{
    CFileNode* node = GetNode(row);
    if (!IsFolderNode(node)) return 0;
    int count = 0;
    ForFilesBelow(node, [&](CFileNode*) {
        // The count stops at INT_MAX instead of wrapping.
        if (count < INT_MAX) ++count;
    });
    return count;
}

CTime& FileListModel::GetTime(CTime& out, int row, int column)
{
    // The zero CTime is the result for a missing row, a missing node, a column other than 3, 5 or
    // 6, and a failed conversion.
    out = CTime();
    IFileProperties* p = Props(GetNode(row));
    if (!p) return out;
    FILETIME ft = {};
    switch (column) {
        case 3: p->GetLastWriteTime(&ft); break;
        case 5: p->GetCreationTime(&ft); break;
        case 6: p->GetLastAccessTime(&ft); break;
        default: return out;
    }
    SYSTEMTIME st = {};
    // Years outside 1900 to 3000 are not passed to the CTime constructor.
    if (!::FileTimeToSystemTime(&ft, &st) || st.wYear < 1900 || st.wYear > 3000) return out;
    out = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return out;
}

int FileListModel::IsFolder(int row)
{
    return IsFolderNode(GetNode(row)) ? 1 : 0;
}

INT_PTR FileListModel::GetIcon(int row)
{
    CFileNode* node = GetNode(row);
    if (!node) return 0;
    // A new small icon is fetched on each call, chosen from the name and the folder or file
    // attribute.
    SHFILEINFOW info = {};
    ::SHGetFileInfoW(Name(node).c_str(), IsFolderNode(node) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                     sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    return reinterpret_cast<INT_PTR>(info.hIcon);
}

int FileListModel::GetCheckState(int row)
{
    IFileProperties* p = Props(GetNode(row));
    const int state = p ? p->GetCheckState() : 0;
    // The engine's codes 2 and 1 swap to the list's 1 and 2; every other value becomes 0.
    return state == 2 ? 1 : state == 1 ? 2 : 0;
}

void FileListModel::SetCheckState(int row, int)
{
    CFileNode* node = GetNode(row);
    CFileSystemNode* root = m_pPage ? m_pPage->GetRootNode() : nullptr;
    if (!node || !root) return;
    // The root toggles the node, whatever state the list asked for; the page is told afterwards so
    // that it can repaint and count again.
    root->SetCheckState(node, 0, 3);
    m_pPage->OnCheckMarksChanged();
}

COLORREF FileListModel::GetTextColor(int row, int)
{
    const uint16_t a = Attributes(GetNode(row));
    // The compressed bit is tested first, so a node with both bits shows blue; the RGB bytes of a
    // COLORREF run backwards, so 0xFF0000 is blue.
    if (a & 0x800) return 0xFF0000;
    if (a & 0x40) return 0x00A000;
    return 0x1E1E1E;
}

void FileThumbnailModel::GetIcon(int index, HICON* out)
{
    HICON icon = reinterpret_cast<HICON>(m_pList->GetIcon(index));
    if (out) *out = icon;
}

int FileThumbnailModel::GetOverlayIndex(int index)
{
    return OverlayTileOfNode(m_pList->GetNode(index));
}

COLORREF FileThumbnailModel::GetTextColor(int index)
{
    // Only compressed or encrypted nodes keep the list's colour; all others use the grid's own
    // grey.
    if (Attributes(m_pList->GetNode(index)) & (0x800 | 0x40)) return m_pList->GetTextColor(index, 0);
    return 0x505050;
}
