// The list control's column header: a window (CColumnHeadCtrl) that hosts
// one windowless item per column (CColHeadBtn) and draws them itself. The
// hosting is a small base, CCtrlContainer: it finds the item under the
// mouse, tracks the hot item, captures the item a button went down on and
// turns a release inside it into a click. The header adds resizing by a
// column's right edge, reordering by dragging a column, a menu that hides
// and shows columns, sorting by a click and its painting.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

namespace Gdiplus {
class Graphics;
class Font;
}  // namespace Gdiplus

class CCtrlContainer;
class CDiskListCtrlInner;
struct ListColumn;

class CCtrl {
public:
    CCtrl() : m_pOwner(nullptr), m_bVisible(TRUE) {}
    virtual ~CCtrl() {}
    // PtInRect: right and bottom edges excluded.
    virtual BOOL HitTest(CPoint point) { return m_rect.PtInRect(point); }
    virtual void OnMouseMove(UINT /*flags*/, int /*x*/, int /*y*/) {}
    virtual void DrawGdiPlus(Gdiplus::Graphics* /*graphics*/) {}
    virtual void Draw(CDC* /*dc*/) {}
    virtual void OnMouseEnter(int /*flag*/) {}
    virtual void OnMouseLeave() {}
    virtual void OnButton(int /*x*/, int /*y*/, BOOL /*down*/) {}
    virtual void OnClick() {}

    CRect m_rect;  // content coordinates of the container
    CCtrlContainer* m_pOwner;
    BOOL m_bVisible;
};

class CCtrlContainer : public CWnd {
public:
    CCtrlContainer();

    virtual void DrawItems(Gdiplus::Graphics* graphics, const CRect& rect);
    virtual void OnDraw(CDC* dc);
    virtual CRect MapToContent(const CRect& r) { return r; }
    virtual CRect MapToClient(const CRect& r) { return r; }

    // The first visible item that contains the point, or null.
    CCtrl* ItemAt(CPoint point) const;
    CCtrl* GetHotItem() const { return m_hot; }
    CCtrl* GetCapturedItem() const { return m_captured; }

    std::vector<CCtrl*> m_items;  // insertion order; not owned here

protected:
    // The mouse handling in the container's coordinates (a subclass passes
    // content coordinates).
    void HandleMouseMove(UINT flags, CPoint point);
    void HandleButtonDown(CPoint point);
    void HandleButtonUp(CPoint point);
    // The capture went elsewhere while a button was down.
    virtual void OnCaptureLost();

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnPaint();
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

    CCtrl* m_hot;
    CCtrl* m_captured;
    BOOL m_bCaptured;
    BOOL m_bTrackingLeave;
    BOOL m_bLeaveTrackingEnabled;
};

class CColHeadBtn : public CCtrl {
public:
    explicit CColHeadBtn(ListColumn* column);
    ~CColHeadBtn() override;

    void OnMouseMove(UINT flags, int x, int y) override;
    void DrawGdiPlus(Gdiplus::Graphics* graphics) override;
    void OnButton(int x, int y, BOOL down) override;
    void OnClick() override;
    // Ends a drag without moving the column (the capture was lost).
    void CancelPress();

    ListColumn* m_pColumn;
    int m_pressX, m_pressY;
    BOOL m_bPressed;
    BOOL m_bDragging;
    CImageList* m_pDragImages;
    CBitmap* m_pDragBitmap;
    BOOL m_bClickSuppressed;
    int m_nMinWidth;

private:
    void EndDrag();
};

class CColumnHeadCtrl : public CCtrlContainer {
public:
    CColumnHeadCtrl();
    ~CColumnHeadCtrl() override;

    BOOL Create(CWnd* parent, const CRect& rect, CDiskListCtrlInner* list, Gdiplus::Font* font);
    CColHeadBtn* AddButton(ListColumn* column);
    CColHeadBtn* FindButtonByColumn(int index) const;
    // Places the visible items side by side from x 0; a shift scrolls the
    // pixels right of `edge` and repaints the item being resized. Returns the
    // total width.
    int Relayout(int edge, int shift);
    void MoveColumn(CPoint drop, CColHeadBtn* dragged);
    // The drop target for content x: the item and whether the drop goes
    // after it.
    CColHeadBtn* DropTarget(int x, BOOL* after) const;
    void DrawDropMarker(int x);
    void EraseDropMarker();
    // The item whose divider strip (right - 8 .. right + 8) holds content x.
    CColHeadBtn* DividerAt(int x) const;
    int ScrollX() const;

    CDiskListCtrlInner* m_pList;
    Gdiplus::Font* m_pFont;
    int m_resizeOffset;
    CColHeadBtn* m_pResizing;
    CRect m_dropMarker;

protected:
    void OnCaptureLost() override;
    void EndResize();
    afx_msg void OnCaptureChanged(CWnd* wnd);
    CPoint Content(CPoint client) const { return CPoint(client.x + ScrollX(), client.y); }

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
