// The find dialog: Find Next selects the next file whose name matches a
// mask in the browser page, first in the list the page shows, then folder
// by folder through the page's folder tree, wrapping around, until it
// comes back to the first match of the pass ("No more files found.").
//
// The dialog sees the page only through IFindFilePage, so that it serves
// whatever page shows found files in a list and a folder tree.
#pragma once
#include "platform/mfc/Afx.h"
#include "ui/filesearch/FileNameMask.h"

class CFileNode;

class IFindFilePage {
public:
    virtual ~IFindFilePage() {}
    // 0: the folder view (list beside the folder tree); 1: search results.
    virtual int GetActiveTab() = 0;
    // Rows of the active tab's view.
    virtual int GetItemCount() = 0;
    // The selected row, -1 for none.
    virtual int GetSelectedItem() = 0;
    // The row after `item` in display order (the first row for -1); a row
    // past the last (or -1) when there is none.
    virtual int GetNextItem(int item) = 0;
    virtual CFileNode* GetItemNode(int item) = 0;
    // Selects the row; -1 clears the selection.
    virtual void SelectItem(int item) = 0;
    // The folder tree of the folder view (items carry their folder node);
    // selecting an item makes the page list that folder. Null when none.
    virtual CTreeCtrl* GetFolderTree() = 0;
};

enum FindFileDlgControl : UINT {
    IDD_FIND_FILE = 250,
    IDC_FIND_NAME = 1100,
    IDC_FIND_MATCH_CASE = 1101,
    IDC_FIND_WHOLE_WORD = 1102,
    IDC_FIND_NEXT = 1103,
};

// Results of the steps of finding.
enum FindResult : int { kFindNothing = 1, kFindBackAtStart = 2, kFindFound = 4 };

class CFindFileDlg : public CDialog {
public:
    CFindFileDlg(IFindFilePage* page, CWnd* parent);

    BOOL OnInitDialog() override;

    // One Find Next with the typed mask and options: kFindFound (a file is
    // selected in the page), kFindBackAtStart or kFindNothing. An invalid
    // mask gives kFindNothing.
    int FindNext(const CString& typedMask, int matchCase, int wholeWord);
    // One pass over the rows of the active tab after the selected one.
    int FindInList(const FileNameMask& mask);
    // The list, then the folders of the tree, then the list from its top.
    int FindNextMatch(const FileNameMask& mask);
    // The folder after `item` in pre-order, wrapping to the first root
    // item; never `lastReturned`; null when there is none.
    static HTREEITEM NextTreeFolder(CTreeCtrl& tree, HTREEITEM item, HTREEITEM lastReturned);

    CFileNode* GetStartItem() const { return m_startItem; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnFindNext();
    afx_msg LRESULT OnHelp(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    bool IsStartItem(const CFileNode* node) const { return node && node == m_startItem; }
    CFileNode* SelectedNode();
    void Inform(UINT textId);

    int m_matchCase;
    int m_wholeWord;
    CString m_mask;
    CString m_lastMask;
    int m_lastMatchCase;
    int m_lastWholeWord;
    IFindFilePage* m_page;
    CButton m_findNext;
    CButton m_close;
    CFileNode* m_startItem;
    int m_searchedOnce;
};

// Whether a typed mask is free of the characters no name holds (backslash,
// "/", ":", double quote, "<", ">", "|"); an empty one is.
bool IsValidNameMask(const CString& mask);
