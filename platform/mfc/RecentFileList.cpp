/*
 * Keeps a fixed-size array of recent paths, most recent first, alongside an optional pin array
 * whose flags move with their names. Add and Remove shift both arrays together through IsPinned
 * and SetPinned. Those two ignore indexes beyond the pin array, so lists without pins work
 * unchanged. GetDisplayName shortens a stored path for a menu, and AfxGetFileTitle extracts a
 * path's last part into a caller's buffer.
 */
#include "platform/mfc/RecentFileList.h"

CRecentFileList::CRecentFileList(UINT start, LPCWSTR section, LPCWSTR entryFormat, int size, int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section ? section : L""), m_strEntryFormat(entryFormat ? entryFormat : L""),
      m_nMaxDisplayLength(maxDisplayLength), m_nSize(size > 0 ? size : 0)
{
    // The name array always has m_nSize slots; unused ones hold empty strings.
    m_arrNames.SetSize(m_nSize);
}

void CRecentFileList::Add(LPCWSTR path)
{
    if (!path || !*path || m_nSize == 0) return;
    // An unlisted path shifts everything down from the last slot, dropping the oldest name. With
    // [A,B,C,D], adding E gives [E,A,B,C]; adding C instead gives [C,A,B,D].
    int found = m_nSize - 1;
    BOOL listed = FALSE;
    for (int i = 0; i < m_nSize; ++i) {
        // Matching ignores case, so one path spelled with different case takes over the existing
        // entry.
        if (m_arrNames[i].CompareNoCase(path) == 0) {
            found = i;
            listed = TRUE;
            break;
        }
    }
    // A name seen again keeps its pin; a new one starts unpinned.
    const BOOL pinned = listed && IsPinned(found);
    // Each step moves one name and its pin flag together, from the front down to the slot being
    // replaced.
    for (int i = found; i > 0; --i) {
        m_arrNames[i] = m_arrNames[i - 1];
        SetPinned(i, IsPinned(i - 1));
    }
    m_arrNames[0] = path;
    SetPinned(0, pinned);
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_nSize) return;
    for (int i = index; i < m_nSize - 1; ++i) {
        m_arrNames[i] = m_arrNames[i + 1];
        SetPinned(i, IsPinned(i + 1));
    }
    // The freed last slot becomes empty and unpinned, so the array keeps m_nSize slots.
    m_arrNames[m_nSize - 1].Empty();
    SetPinned(m_nSize - 1, FALSE);
}

void CRecentFileList::CreatePinArray()
{
    // Any earlier flags are dropped, so every name starts unpinned.
    m_arrPinned.RemoveAll();
    m_arrPinned.SetSize(m_nSize);
    for (int i = 0; i < m_nSize; ++i) m_arrPinned[i] = FALSE;
}

BOOL CRecentFileList::IsPinned(int index) const
{
    return index >= 0 && index < m_arrPinned.GetSize() ? m_arrPinned[index] : FALSE;
}

void CRecentFileList::SetPinned(int index, BOOL pinned)
{
    if (index >= 0 && index < m_arrPinned.GetSize()) m_arrPinned[index] = pinned ? TRUE : FALSE;
}

CString CRecentFileList::operator[](int index) const
{
    return index >= 0 && index < m_nSize ? m_arrNames[index] : CString();
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, LPCWSTR folder, int folderLength,
                                     BOOL atLeastName) const
{
    CString path = (*this)[index];
    if (path.IsEmpty()) return FALSE;
    int slash = path.ReverseFind(L'\\');
    CString fileName = path.Mid(slash + 1);
    CString inFolder = folder && folderLength > 0 ? CString(folder).Left(folderLength) : CString();
    // The folder must match the path's whole directory, trailing backslash included, and case is
    // ignored. Folder "C:\docs\" with path "C:\docs\a.txt" gives "a.txt".
    if (!inFolder.IsEmpty() && slash + 1 == inFolder.GetLength() && path.Left(slash + 1).CompareNoCase(inFolder) == 0) {
        name = fileName;
        return TRUE;
    }
    name = path;
    if (path.GetLength() <= m_nMaxDisplayLength) return TRUE;
    // "C:\...\folder\file": the root, then as many of the last folders as fit.
    int rootEnd = path.Find(L'\\', path.Left(2) == L"\\\\" ? path.Find(L'\\', 2) + 1 : 0);
    CString root = rootEnd >= 0 ? path.Left(rootEnd + 1) : CString();
    CString tail = fileName;
    int cut = slash;
    while (cut > rootEnd) {
        int previous = path.Left(cut).ReverseFind(L'\\');
        if (previous <= rootEnd) break;
        CString longer = path.Mid(previous + 1);
        // The 4 is the length of "...\". Example with a limit of 20 and
        // "C:\alpha\beta\gamma\file.txt": root "C:\" (3) plus "gamma\file.txt" (14) needs 21, so
        // only "file.txt" is kept, giving "C:\...\file.txt".
        if (root.GetLength() + 4 + longer.GetLength() > m_nMaxDisplayLength) break;
        tail = longer;
        cut = previous;
    }
    if (root.GetLength() + 4 + tail.GetLength() <= m_nMaxDisplayLength) name = root + L"...\\" + tail;
    else name = atLeastName || fileName.GetLength() <= m_nMaxDisplayLength ? fileName : fileName.Left(m_nMaxDisplayLength);
    return TRUE;
}

UINT AfxGetFileTitle(LPCWSTR path, LPWSTR title, UINT max)
{
    if (!path) path = L"";
    LPCWSTR name = path;
    for (LPCWSTR p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
    const UINT needed = static_cast<UINT>(lstrlenW(name)) + 1;
    if (!title || max == 0) return needed;
    lstrcpynW(title, name, static_cast<int>(max));
    // lstrcpynW copies at most max-1 characters plus a zero. For "report.txt" (needed 11), max 8
    // gives "report." and returns 11.
    return needed <= max ? 0 : needed;
}
