// The thumbnail grid: a scrolling window that shows the rows of a thumbnail
// model as a grid of rounded cells, each with a picture area, a check box,
// the name and size, and the mark of deleted, lost and carved entries. It
// keeps a selection, moves it with the keys, scrolls by bar and wheel,
// toggles check boxes, and reports to its owner (else its parent) with the
// messages of the owner-drawn list:
//   WM_LIST_ROW_ACTIVATED   double click on a cell ((id << 16) + 1, index)
//   WM_LIST_RIGHT_CLICK     right click on a cell (id, index)
//   WM_LIST_ENTER           Enter with a selection (id, index)
//   WM_LIST_BACKSPACE       Backspace (id, 0)
// The picture of a cell comes from two operations that this base leaves
// empty; the thumbnail worker (ThumbThreadCache) fills them.
//
// Cell index i is the model's row i: the grid never sorts.
#pragma once
#include "platform/mfc/Afx.h"

#include <memory>

class CFileNode;
class DRThumbnailCtrl;
class IDRThumbnailModel;
class ResourceImage;

// One cell, made for one use (hit test, paint, invalidation). Coordinates
// are content coordinates: client coordinates plus the scroll position.
class ThumbnailItem {
public:
    ThumbnailItem(DRThumbnailCtrl* grid, int index);
    virtual ~ThumbnailItem() {}
    virtual void Draw(CDC* dc);

    CRect Rect() const { return CRect(left, top, right, bottom); }
    // The picture area, 88 x 64.
    CRect ImageBox() const { return CRect(left + 6, top + 6, right - 3 - 6, bottom - 3 - 30); }
    CRect CheckBox() const { return CRect(right - 21, bottom - 21, right - 8, bottom - 8); }
    CRect CaptionArea() const { return CRect(left + 6, bottom - 31, right - 22, bottom - 6); }

    int left, top, right, bottom;
    int row, column, index;
    DRThumbnailCtrl* grid;
};

class DRThumbnailCtrl : public CWnd {
public:
    // Geometry of the grid.
    enum {
        MarginLeft = 3, MarginTop = 3, MarginRight = 3, MarginBottom = 0,
        CellSize = 103, PitchX = 133, PitchY = 128,
        ImageWidth = 88, ImageHeight = 64,
    };

    DRThumbnailCtrl();
    ~DRThumbnailCtrl() override;

    // A child of the parent (id 0) showing the model; FALSE when the window
    // cannot be made.
    BOOL Create(const RECT& rect, CWnd* parent, IDRThumbnailModel* model);
    // "LISTCTRLCHKBOX.PNG": six 16 x 16 tiles, the 13 x 13 box at (1, 1).
    void LoadCheckBoxImage();
    // "ADDITIVESTATE.PNG".
    void LoadOverlayImage();

    // The model is not owned (the caller deletes the one it replaced); no
    // selection afterwards.
    virtual void SetModel(IDRThumbnailModel* model);
    // Asks for the picture of a painted cell; nothing here.
    virtual void RequestThumbnail(ThumbnailItem* item);
    // Draws the cell's picture; TRUE when one was drawn (the base draws
    // nothing and answers TRUE).
    virtual BOOL DrawThumbnail(CDC* dc, ThumbnailItem* item);

    IDRThumbnailModel* GetModel() const { return m_pModel; }
    int GetSelectedIndex() const { return m_selected; }
    // -1 clears the selection; an index that names no cell is ignored.
    void SelectIndex(int index);
    // A new cell (the caller deletes it) or null: client x, content y.
    ThumbnailItem* HitTest(int x, int y);
    ThumbnailItem* ItemOfIndex(int index);
    int GetColumnCount() const;
    // The client rectangle less the margins.
    CRect GetContentRect() const;
    int GetItemCount() const;
    int GetScrollPosition() const;
    // The check image of a cell: 0 unchecked, 1 checked, 2 partly checked;
    // -1 (no box) for a model state outside 0-2.
    int GetCheckImage(int index) const;
    // Where the cell's box shows: its box clipped to the visible part
    // (content coordinates).
    CRect VisibleCheckBox(const ThumbnailItem& item) const;
    void ToggleItemCheck(ThumbnailItem* item);
    void EnsureVisible(ThumbnailItem* item);
    // The cell's rectangle in client coordinates.
    CRect ClientRectOf(const ThumbnailItem& item) const;
    HFONT GetCaptionFont() const { return static_cast<HFONT>(m_font.GetSafeHandle()); }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void Select(ThumbnailItem* item);
    void InvalidateIndex(int index, BOOL erase = TRUE);
    void UpdateScrollRange();
    void ScrollTo(int position);
    // Sends to the owner, else the parent.
    LRESULT NotifyOwner(UINT message, WPARAM wParam, LPARAM lParam);
    // The cell under a client point (or null), and whether the point lies on
    // its box (a cell whose state has no tile has none).
    std::unique_ptr<ThumbnailItem> CellAt(CPoint client, bool* onBox);
    // The box of the cell under the point when the point lies in it.
    CRect HoveredBox(CPoint client);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    friend class ThumbnailItem;

    IDRThumbnailModel* m_pModel;
    CFont m_font;
    ResourceImage* m_checkBoxes;
    ResourceImage* m_overlay;
    CPoint m_lastMouse;
    int m_selected;
};
