// The application's list of recently used files (m_pRecentFileList of the
// application object): full paths, the most recent first, at most a given
// number, and the names a menu shows for them. A list may also keep a pin
// flag for each name, which moves with its name.
#pragma once
#include <windows.h>

#include "platform/mfc/CString.h"
#include "platform/mfc/Collections.h"

class CRecentFileList {
public:
    // `start`: the command id of the first entry; `size`: the most names
    // kept; `maxDisplayLength`: the longest name a menu shows.
    CRecentFileList(UINT start, LPCWSTR section, LPCWSTR entryFormat, int size, int maxDisplayLength = 30);
    virtual ~CRecentFileList() {}

    // Puts the path first (moving it up when listed already).
    virtual void Add(LPCWSTR path);
    virtual void Remove(int index);
    int GetSize() const { return m_nSize; }
    // The name at the index; empty past the names held.
    CString operator[](int index) const;

    // The name a menu shows for entry `index`: only the file name when the
    // file lies in `folder` (which ends with a backslash), else the path,
    // its middle folders given up for "..." when it is longer than the
    // display length (the file name kept whole with `atLeastName`). FALSE
    // for an empty entry.
    virtual BOOL GetDisplayName(CString& name, int index, LPCWSTR folder, int folderLength,
                                BOOL atLeastName = TRUE) const;

    // Pin flags: none until made, then one for each name, all unpinned. An
    // index outside the names reads as unpinned and is not written.
    void CreatePinArray();
    BOOL HasPinArray() const { return m_arrPinned.GetSize() > 0; }
    BOOL IsPinned(int index) const;
    void SetPinned(int index, BOOL pinned);

    UINT m_nStart;
    // The name the list was made under ("PinableRecentFileList" for a list
    // whose application menu offers pins).
    CString m_strOriginal;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

protected:
    int m_nSize;
    CStringArray m_arrNames;
    CArray<BOOL, BOOL> m_arrPinned;
};

// The file title of a path (its last part) into the buffer of `max`
// characters, cut to fit. 0 when it was copied whole; otherwise, and for a
// null buffer, the characters it needs with the terminating zero.
UINT AfxGetFileTitle(LPCWSTR path, LPWSTR title, UINT max);
