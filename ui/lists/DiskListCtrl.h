// The owner-drawn list control of the pages that list disks, partitions or
// files: CDiskListCtrl (the outer window the page places) holds a column
// header (CColumnHeadCtrl, 24 pixels high) and the rows window
// (CDiskListCtrlInner), which draws every row with GDI+ from its model
// (IListModel), keeps the columns, the display order, the selection and the
// collapsed groups, and tells the outer window's owner (or its parent) what
// the user did:
//   WM_USER+561  a row double-clicked (wParam: id << 16 | 1; lParam: row)
//   WM_USER+6201 right button on a row; 6202 Enter; 6203 Backspace;
//   WM_USER+6204 the selection changed (wParam: id; lParam: row or -1)
//   WM_NOTIFY code 101 for every icon drawn (ListCellNotify).
#pragma once
#include "ui/lists/ColumnHeader.h"
#include "ui/lists/ListModel.h"

#include <set>
#include <vector>

namespace Gdiplus {
class FontFamily;
class Image;
class Bitmap;
}  // namespace Gdiplus

enum : UINT {
    WM_LIST_ROW_ACTIVATED = WM_USER + 561,
    WM_LIST_RIGHT_CLICK = WM_USER + 6201,
    WM_LIST_ENTER = WM_USER + 6202,
    WM_LIST_BACKSPACE = WM_USER + 6203,
    WM_LIST_SELECTION_CHANGED = WM_USER + 6204,
};
constexpr UINT kListCellIconDrawn = 101;

// The WM_NOTIFY record of a drawn icon.
struct ListCellNotify {
    NMHDR hdr;
    int row;
    Gdiplus::Graphics* graphics;
    float x, y, width, height;
    int id;
};

struct ListColumn {
    int x = 0;      // content x at creation (widths of all earlier columns)
    int width = 30;
    int index = 0;  // creation index; what the model sees
    int type = kColumnText;
    CString title;
    int wrap = 0;
    ICustomDataType* custom = nullptr;  // not owned
};

class CDiskListCtrl;
class CDiskListRowBase;

class CDiskListCtrlInner : public CWnd {
public:
    enum { HeaderHeight = 24 };
    CDiskListCtrlInner();
    ~CDiskListCtrlInner() override;

    int AddColumn(const CString& title, int type, int width, ICustomDataType* custom);
    void HideColumn(int index);
    ListColumn* GetColumn(int index) const;
    void SetModel(IListModel* model);
    IListModel* GetModel() const { return m_pModel; }
    void LoadCheckBoxImage();
    void SetEmptyText(const CString& text, int left, int top, int right, int bottom);
    void SortByColumn(ListColumn* column, BOOL ascending);
    void ToggleSort(ListColumn* column);
    int GetContentHeight();
    void UpdateScrollBars(int vertical, int horizontal);

    // The selection: nothing for a row already selected, below -1 or not
    // below the row count.
    void SetSelectedRow(int row);
    int GetSelectedRow() const { return m_nSelected; }
    int GetAdjacentRow(int row, BOOL down);
    // The model row at display position `pos` (of `count` rows): the display
    // order only when it matches the count; -1 past the count.
    int ModelRowAt(int pos, int count) const;
    // The model row under content y (-1 for none), and its top.
    int RowAtY(int y, int* top = nullptr);
    // The content top of a shown model row, or -1.
    int GetRowTop(int row);
    void ToggleCheck(int row, const CRect* repaint);
    // The check box of a row at `top` (content coordinates).
    CRect RowCheckBoxRect(int top) const;
    BOOL HasCheckBoxes() const { return m_pCheckBox != nullptr; }
    int FrameSize(Gdiplus::Image* strip) const;

    // The window that gets the list's messages, and the outer window's id.
    HWND NotifyTarget() const;
    int ControlId() const;
    // Sends `message` to the owner; nothing of the list may be touched after.
    void NotifyOwner(UINT message, WPARAM wParam, LPARAM lParam);
    // Sent while painting; false when the owner changed the model meanwhile.
    bool NotifyIconDrawn(int row, Gdiplus::Graphics* graphics, float x, float y, float size);
    CPoint ScrollPos() const;
    CPoint MouseContentPos() const;
    void Repaint(const CRect& content);

    IListModel* m_pModel;
    std::vector<ListColumn*> m_columns;
    Gdiplus::FontFamily* m_pFontFamily;
    Gdiplus::Font* m_pFont;
    Gdiplus::Font* m_pBoldFont;
    CColumnHeadCtrl m_header;
    Gdiplus::Image* m_pIconStrip;
    int m_nSelected;
    BOOL m_bSortable;
    BOOL m_bAscending;
    ListColumn* m_pSortColumn;
    std::vector<int> m_order;
    std::set<int> m_collapsed;
    int m_nRowHeight;
    int m_nGroupMode;
    int m_nIconMode;
    CString m_emptyText;
    CRect m_emptyMargins;
    BOOL m_bFoldersFirst;
    Gdiplus::Bitmap* m_pCheckBox;
    BOOL m_bTrackingLeave;
    CPoint m_lastMouse;
    CDiskListCtrl* m_pOuter;

    // Set while a paint runs; a notification that finds the model changed
    // stops the paint.
    bool m_bPaintStopped;
    IListModel* m_pPaintModel;
    int m_nPaintCount;

    // Walks the shown rows in display order: f(modelRow, top, isGroup)
    // returns false to stop.
    template <class F>
    void WalkRows(F f);

protected:
    void CreateFonts();
    void PaintRows(Gdiplus::Graphics& g, const CRect& clip);
    void HandleMouseMoveHot(CPoint client);
    // A row object for the content point, or false.
    bool RouteMouse(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    CRect HotRectAt(CPoint client);
    void ScrollVertTo(int pos);
    void ScrollHorzTo(int pos);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnMouseLeave();
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

    friend class CDiskListRowBase;
    friend class CDiskListCtrl;
};

class CDiskListCtrl : public CWnd {
public:
    CDiskListCtrl();
    ~CDiskListCtrl() override;

    // The outer window on the parent at `rect`, the rows window and the
    // header inside it, the model bound and the icon strip ("PNG" resource)
    // loaded when named. False when a window cannot be made.
    BOOL Create(CWnd* parent, const CRect& rect, IListModel* model, LPCWSTR iconStrip);
    CDiskListCtrlInner* GetInner() { return &m_inner; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()

    CDiskListCtrlInner m_inner;
};
