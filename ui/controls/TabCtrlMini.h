// A small owner-painted tab strip that shows one of several child windows
// at a time below a row of tabs 26 pixels high. Every tab after the first
// has a close box. While the strip holds a single tab the row is hidden
// and only a 5-pixel shadow band stays above the content. The strip does
// not own the windows of its tabs: it shows, hides, moves and sizes them.
//
// It tells its owner (else its parent) WM_TABMINI_CHANGED (wParam: the
// strip's id, lParam: the tab) after every selection, and its parent
// WM_TABMINI_CHANGED (0, 0) after a tab was closed with its close box.
#pragma once
#include "platform/mfc/Afx.h"

#include <memory>
#include <vector>

const UINT WM_TABMINI_CHANGED = WM_USER + 7701;

class CTabCtrlMini;

// One tab.
struct MiniTabItem {
    CRect rect;  // strip client coordinates; top 0, bottom 26
    CString caption;
    CWnd* window = nullptr;  // not owned
    int closable = 0;        // every tab but the first added
    int selected = 0;
    int closePressed = 0;
    CTabCtrlMini* owner = nullptr;
    int index = 0;  // the number of tabs when it was added

    CRect GetCloseBoxRect() const;
    CRect GetTextRect() const { return CRect(rect.left + 18, rect.top + 5, rect.right, rect.bottom); }
};

class CTabCtrlMini : public CWnd {
public:
    enum { RowHeight = 26, HiddenTop = 5 };

    CTabCtrlMini();
    ~CTabCtrlMini() override;

    // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN are always
    // added to the style.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Appends a tab (unselected; its window's visibility is left alone);
    // refused (-1) once the tabs fill the strip's width. Its index.
    int InsertItem(LPCWSTR caption, CWnd* window);
    // Selects the tab: its window shown over the content area, the others
    // hidden; the owner told; the focus to the window. Nothing for an index
    // that names no tab.
    void SetCurSel(int index);
    int GetCurSel() const;
    CWnd* GetSelectedWindow() const;
    // Selects tab 0, then removes the tab (its window stays, hidden); the
    // row is hidden when fewer than two tabs remain. Nothing for an index
    // that names no tab.
    void RemoveItem(int index);
    // The second tab's caption and width; nothing without a second tab or
    // when the tabs already fill the strip.
    void SetSecondTabText(LPCWSTR caption);
    // The second tab shows the window from now on.
    void SetSecondTabWindow(CWnd* window);
    void ShowTabs(int show);
    int AreTabsShown() const { return m_tabsShown; }
    // The sum of the tabs' widths, less 1 when not 0.
    int GetItemsWidth() const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const MiniTabItem* GetItem(int index) const;
    // Where the tabs' windows begin: 26 with the row shown, else 5.
    int GetContentTop() const { return m_tabsShown ? RowHeight : HiddenTop; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void LayoutTabs();
    void PlaceSelectedWindow();
    int MeasureCaption(LPCWSTR caption);
    void DrawTab(CDC* dc, const MiniTabItem& item);
    void DrawCloseBox(CDC* dc, const MiniTabItem& item);
    void NotifyOwner(WPARAM wParam, LPARAM lParam);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    std::vector<std::shared_ptr<MiniTabItem>> m_items;
    int m_selected;
    int m_tabsShown;
    CFont m_font;
};
