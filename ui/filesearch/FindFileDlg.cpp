/*
 * Implements Find Next of the find dialog. OnFindNext reads the controls and calls FindNext, which
 * turns the typed text into a FileNameMask and records the start node and the last criteria of the
 * pass. FindNextMatch then searches the page's list, walks the folder tree with NextTreeFolder,
 * and finally searches the list again from its top. m_startItem and m_searchedOnce are shared by
 * these steps: FindInList answers kFindBackAtStart on reaching the start node, and that ends the
 * pass. Any result other than kFindFound shows a message and closes the dialog.
 */
#include "ui/filesearch/FindFileDlg.h"

#include "engine/model/FileNode.h"
#include "engine/model/ResString.h"
#include "toolkit/resources/ResourceManager.h"

BEGIN_MESSAGE_MAP(CFindFileDlg, CDialog)
    ON_COMMAND(IDC_FIND_NEXT, &CFindFileDlg::OnFindNext)
    ON_MESSAGE(WM_HELP, &CFindFileDlg::OnHelp)
END_MESSAGE_MAP()

bool IsValidNameMask(const CString& mask)
{
    // A single forbidden character makes the mask invalid; the wildcards "*" and "?" pass.
    for (int i = 0; i < mask.GetLength(); ++i)
        if (wcschr(L"\\/:\"<>|", mask[i])) return false;
    return true;
}

CFindFileDlg::CFindFileDlg(IFindFilePage* page, CWnd* parent)
    : m_matchCase(0), m_wholeWord(0), m_lastMatchCase(0), m_lastWholeWord(0), m_page(page), m_startItem(nullptr),
      m_searchedOnce(0)
{
    // The template is loaded through the resource manager, and the dialog is run modally from that
    // in-memory template.
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_FIND_FILE), parent);
}

void CFindFileDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_FIND_MATCH_CASE, m_matchCase);
    DDX_Check(dx, IDC_FIND_WHOLE_WORD, m_wholeWord);
    DDX_Text(dx, IDC_FIND_NAME, m_mask);
    DDX_Control(dx, IDC_FIND_NEXT, m_findNext);
    DDX_Control(dx, IDCANCEL, m_close);
}

BOOL CFindFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(CString(LoadResString(184).c_str()));
    SendDlgItemMessage(IDC_FIND_NAME, EM_SETLIMITTEXT, 256, 0);
    return TRUE;
}

LRESULT CFindFileDlg::OnHelp(WPARAM, LPARAM) { return 0; }

void CFindFileDlg::Inform(UINT textId)
{
    MessageBox(CString(LoadResString(textId).c_str()), nullptr, MB_OK | MB_ICONINFORMATION);
}

CFileNode* CFindFileDlg::SelectedNode()
{
    const int selected = m_page->GetSelectedItem();
    return selected >= 0 ? m_page->GetItemNode(selected) : nullptr;
}

void CFindFileDlg::OnFindNext()
{
    // If the controls cannot be read, the dialog stays open and nothing is searched.
    if (!UpdateData(TRUE) || !m_page) return;
    const int result = FindNext(m_mask, m_matchCase, m_wholeWord);
    if (result != kFindFound) {
        // Back at start shows text 105 and nothing found shows text 106; in both cases the dialog
        // then closes.
        Inform(result == kFindBackAtStart ? 105 : 106);
        OnCancel();
    }
}

int CFindFileDlg::FindNext(const CString& typedMask, int matchCase, int wholeWord)
{
    // An empty field searches for "*", which matches every name.
    const CString text = typedMask.IsEmpty() ? CString(L"*") : typedMask;
    if (!m_page || !IsValidNameMask(text)) return kFindNothing;
    // Ending rule 1 is used, whatever the whole-word option is.
    FileNameMask mask(text.GetString(), matchCase != 0, wholeWord != 0, 1);
    const int result = FindNextMatch(mask);
    if (result != kFindFound) return result;
    // The first match of a pass is where the pass ends; new criteria start
    // a new pass from the file now selected.
    if (!m_startItem) m_startItem = SelectedNode();
    // m_lastMask starts empty and text is never empty (at least "*"), so the first successful find
    // always records the criteria and sets the start.
    if (text != m_lastMask || matchCase != m_lastMatchCase || wholeWord != m_lastWholeWord) {
        m_lastMask = text;
        m_lastMatchCase = matchCase;
        m_lastWholeWord = wholeWord;
        m_startItem = SelectedNode();
    }
    // From here on, reaching the start node counts as a completed pass rather than a failed first
    // try.
    m_searchedOnce = 1;
    return kFindFound;
}

int CFindFileDlg::FindInList(const FileNameMask& mask)
{
    int count = m_page->GetItemCount();
    // An empty list gives kFindNothing, so FindNextMatch goes on to the tree.
    if (count <= 0) return kFindNothing;
    // Each row once at most, whatever the page answers.
    int item = m_page->GetNextItem(m_page->GetSelectedItem());
    for (int visited = 0; item >= 0 && item < count && visited < count; ++visited) {
        CFileNode* node = m_page->GetItemNode(item);
        if (node && !node->IsFolder() && NameMatches(node->GetProperties(), mask)) {
            m_page->SelectItem(item);
            // A matching start file stays selected, but after an earlier find it marks the end of
            // the pass.
            return IsStartItem(node) && m_searchedOnce ? kFindBackAtStart : kFindFound;
        }
        // Passing the start node without a match also ends the pass.
        if (IsStartItem(node)) return kFindBackAtStart;
        item = m_page->GetNextItem(item);
    }
    return kFindNothing;
}

HTREEITEM CFindFileDlg::NextTreeFolder(CTreeCtrl& tree, HTREEITEM item, HTREEITEM lastReturned)
{
    if (!item) return nullptr;
    if (HTREEITEM child = tree.GetChildItem(item)) {
        // If the first child was the folder returned last, the walk skips to that child's next
        // sibling so it does not return the same folder again.
        if (child != lastReturned) return child;
        if (HTREEITEM sibling = tree.GetNextSiblingItem(child)) return sibling;
    }
    if (HTREEITEM sibling = tree.GetNextSiblingItem(item)) return sibling;
    // Past the last sibling, the walk climbs to the nearest ancestor that has a next sibling.
    for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
        if (HTREEITEM sibling = tree.GetNextSiblingItem(up)) return sibling;
    HTREEITEM first = tree.GetRootItem();
    // A lone root with neither children nor siblings gives null, so there is no wrap onto itself.
    if (!first || (!tree.GetChildItem(first) && !tree.GetNextSiblingItem(first))) return nullptr;
    return first != lastReturned ? first : nullptr;
}

int CFindFileDlg::FindNextMatch(const FileNameMask& mask)
{
    int result = FindInList(mask);
    if (result == kFindFound) return kFindFound;
    // Reaching the start before any find counts as nothing found.
    if (result == kFindBackAtStart) return m_searchedOnce ? kFindBackAtStart : kFindNothing;
    if (!m_startItem) m_startItem = SelectedNode();

    // Only tab 0, the folder view, has a tree to walk; the results tab goes straight to the list
    // from its top.
    CTreeCtrl* tree = m_page->GetActiveTab() == 0 ? m_page->GetFolderTree() : nullptr;
    HTREEITEM begin = tree ? tree->GetSelectedItem() : nullptr;
    if (begin) {
        // Every folder once at most, whatever the tree's shape.
        const UINT folders = tree->GetCount();
        HTREEITEM item = begin, last = nullptr;
        for (UINT visited = 0; visited < folders; ++visited) {
            HTREEITEM next = NextTreeFolder(*tree, item, last);
            // The walk stops when it wraps back to the folder it started from.
            if (!next || next == begin) break;
            last = item = next;
            auto* folder = reinterpret_cast<CFileNode*>(tree->GetItemData(item));
            bool holdsMatch = false;
            // Only the folder's direct children that are files are tested, so only a folder that
            // holds a match gets selected.
            for (CFileNode* c = folder ? folder->GetFirstChild() : nullptr; c && !holdsMatch; c = c->GetNextSibling())
                holdsMatch = !c->IsFolder() && NameMatches(c->GetProperties(), mask);
            if (!holdsMatch) continue;
            // Selecting the folder makes the page list it, so FindInList then searches its rows.
            tree->SelectItem(item);
            result = FindInList(mask);
            if (result == kFindFound) return kFindFound;
            if (result == kFindBackAtStart) break;
        }
    }

    if (m_page->GetItemCount() > 0) {
        // Clearing the selection makes FindInList start at row 0.
        m_page->SelectItem(-1);
        result = FindInList(mask);
        if (result == kFindFound) return kFindFound;
    }
    return m_searchedOnce ? kFindBackAtStart : kFindNothing;
}
