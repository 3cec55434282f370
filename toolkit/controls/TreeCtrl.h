// The toolkit's tree control: the common-controls tree view with what it
// lacks added by a mix-in, CTKTreeBase:
// - multi-selection (Ctrl and Shift clicks, Shift and Ctrl with the arrow
//   and page keys, a rubber band drawn on empty space), with the tree
//   view's caret as the focused item;
// - per-item fonts, text and back colours (CLRFONT) and bold items;
// - buffered painting that draws every visible label itself with them;
// - depth-first navigation and a text search over the labels.
//
// The mix-in drives the tree view only by messages through its tree
// pointer, so it serves any window that wraps a tree view. Every selection
// change it makes is announced to the parent, one item at a time, as a
// TVN_SELCHANGING / TVN_SELCHANGED pair that the parent can veto.
//
// Item state bit 0x1 (TVIS_FOCUSED) stands for "this item is the caret":
// GetItemState adds it, SetItemState moves the caret for it.
#pragma once
#include "platform/mfc/Afx.h"

class CTKTreeBase {
public:
    // An item's font and colours; -1 is no colour, an empty face no font.
    struct CLRFONT {
        CLRFONT();
        LOGFONTW logfont;
        COLORREF clrText;
        COLORREF clrBack;
    };
    typedef CMap<HTREEITEM, HTREEITEM, CLRFONT, const CLRFONT&> TreeItemFontMap;
    typedef CList<HTREEITEM, HTREEITEM> CItemList;

    enum { TimerHotTrack = 85, TimerBand = 1 };

    CTKTreeBase();
    virtual ~CTKTreeBase();

    virtual HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    virtual HTREEITEM GetNextItemDepthFirst(HTREEITEM item) const;
    virtual HTREEITEM GetPrevItem(HTREEITEM item) const;
    virtual HTREEITEM GetLastItem(HTREEITEM item) const;
    virtual HTREEITEM FindItem(LPCWSTR text, BOOL caseSensitive = FALSE, BOOL down = TRUE, BOOL wholeWord = FALSE,
                               HTREEITEM start = nullptr);
    virtual HTREEITEM FindItemInBranch(LPCWSTR text, BOOL caseSensitive, BOOL wholeWord, HTREEITEM parent);
    virtual void SetItemFont(HTREEITEM item, const LOGFONTW& font);
    virtual BOOL GetItemFont(HTREEITEM item, LOGFONTW* font);
    virtual void SetItemBold(HTREEITEM item, BOOL bold = TRUE);
    virtual BOOL IsItemBold(HTREEITEM item);
    virtual void SetItemColor(HTREEITEM item, COLORREF color);
    virtual void SetItemBackColor(HTREEITEM item, COLORREF color);
    virtual COLORREF GetItemColor(HTREEITEM item);
    virtual COLORREF GetSelectionBackColor(UINT state, BOOL focus, DWORD style, COLORREF defaultColor);
    virtual COLORREF GetItemBackColor(HTREEITEM item);
    // The previous setting.
    virtual BOOL EnableMultiSelect(BOOL multi = TRUE);
    virtual HTREEITEM GetPrevSelectedItem(HTREEITEM item) const;
    virtual BOOL Init();
    // WM_NOTIFY to the tree's owner (else its parent); the reply.
    virtual LRESULT SendNotify(NMHDR* header);
    virtual void SelectAll(BOOL select = TRUE, HTREEITEM except = nullptr);
    virtual BOOL OnButtonDown(BOOL left, UINT flags, CPoint point);
    virtual void SelectOnButtonDown(HTREEITEM item, BOOL left, UINT flags);
    virtual void BeginDragDetect(HTREEITEM item, BOOL left, UINT flags, CPoint point);
    virtual void RubberBandSelect(UINT flags, CPoint point);
    virtual void SelectItemsInRect(const RECT& rect, UINT flags, CItemList* kept);
    virtual BOOL IsFindValid(HTREEITEM item) { return TRUE; }
    virtual void DoPaint(CDC* dc, BOOL drawItems = TRUE);
    // What a derived tree draws left of an item's label (check boxes,
    // marks) while DoPaint draws the visible items; nothing here.
    virtual void DrawItemDecoration(CDC* dc, HTREEITEM item, const CRect& label, COLORREF back) {}
    virtual COLORREF GetTreeBackColor();
    virtual COLORREF GetTreeTextColor();
    virtual COLORREF GetSelectionTextColor(UINT state, BOOL focus, DWORD style, COLORREF defaultColor);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Selection.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL FocusItem(HTREEITEM item);
    void SetCaretItem(HTREEITEM item);
    BOOL IsSelected(HTREEITEM item) const;
    BOOL IsMultiSelect() const { return m_bMultiSelect; }
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    int GetSelectedCount() const;
    void GetSelectedList(CItemList& list) const;
    void SelectVisibleItems(BOOL select, HTREEITEM from = nullptr);
    void SelectRange(HTREEITEM first, HTREEITEM last, BOOL deselectOthers = TRUE);
    BOOL SelectChildren(HTREEITEM parent, BOOL select = TRUE, BOOL recurse = TRUE);
    HTREEITEM GetAnchorItem() const { return m_hAnchor; }
    void SetBandUsesLabels(BOOL labels) { m_bBandLabels = labels; }

    // Handlers a derived window calls from its own.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnMouseMove(UINT flags, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnSize(UINT type, int cx, int cy);
    // Reflected notifications; the result is always 0.
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnItemExpanding(NMHDR* header, LRESULT* result);
    void OnDeleteItem(NMHDR* header, LRESULT* result);

protected:
    // The tree view's messages.
    LRESULT SendTree(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    HTREEITEM GetCaret() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetRoot() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetFirstVisible() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisible(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisible(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    BOOL HasChildren(HTREEITEM item) const;
    BOOL SetTreeItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL SelectCaret(HTREEITEM item);
    HTREEITEM HitTestTree(CPoint point, UINT* flags) const;
    BOOL GetTreeItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    CString GetLabel(HTREEITEM item) const;
    LPARAM GetTreeItemData(HTREEITEM item) const;
    DWORD GetTreeStyle() const;
    BOOL HasTreeFocus() const;
    // The label matches the text (already lower case without caseSensitive).
    BOOL MatchLabel(HTREEITEM item, const CString& text, BOOL caseSensitive, BOOL wholeWord) const;
    CLRFONT GetOrMakeRecord(HTREEITEM item);
    void InvalidateSelectedLabels();
    NMTREEVIEWW MakeNotify(UINT code) const;

    BOOL m_bMultiSelect;
    BOOL m_bBandLabels;
    HTREEITEM m_hAnchor;
    HTREEITEM m_hEditedItem;
    HTREEITEM m_hHotItem;
    TreeItemFontMap m_mapItems;
    CTreeCtrl* m_pTree;
    bool m_bClickHandled;
    bool m_bLabelEditArmed;
    bool m_bInitOnSubclass;
};

// The tree view joined with the mix-in.
class CTKTreeCtrlBase : public CTreeCtrl, public CTKTreeBase {
public:
    CTKTreeCtrlBase();
    ~CTKTreeCtrlBase() override;

    virtual UINT GetItemState(HTREEITEM item, UINT mask) const { return CTKTreeBase::GetItemState(item, mask); }
    virtual BOOL FocusItem(HTREEITEM item) { return CTKTreeBase::FocusItem(item); }
    virtual BOOL SetItemState(HTREEITEM item, UINT state, UINT mask)
    {
        return CTKTreeBase::SetItemState(item, state, mask);
    }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const override { return CTKTreeBase::GetNextItem(item, code); }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
};

class CTKTreeCtrl : public CTKTreeCtrlBase {
    DECLARE_DYNAMIC(CTKTreeCtrl)
public:
    CTKTreeCtrl();

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnItemExpanding(NMHDR* header, LRESULT* result);
    afx_msg BOOL OnDeleteItemEx(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};
