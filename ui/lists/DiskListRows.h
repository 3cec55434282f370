// The row and cell objects of the list control, made on the stack for one
// paint or one mouse event from the model's answers and thrown away after.
#pragma once
#include "ui/lists/DiskListCtrl.h"

class CDiskListCell;

class CDiskListRowBase {
public:
    CDiskListRowBase(int top, int row, CDiskListCtrlInner* list)
        : m_top(top), m_height(list->m_nRowHeight), m_row(row), m_pList(list)
    {
    }
    virtual ~CDiskListRowBase() {}
    // Routes a mouse message (client position in lParam) to the cell and
    // the row; TRUE when handled.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnMouseMove(CPoint) { return FALSE; }
    virtual BOOL OnButtonUp(CPoint) { return FALSE; }
    virtual BOOL OnButtonDown(CPoint point);
    virtual BOOL OnRightButtonDown(CPoint point);
    virtual BOOL OnSetCursor(CPoint) { return FALSE; }
    virtual BOOL OnDoubleClick(CPoint point);
    virtual void Paint(Gdiplus::Graphics* g);

    bool OnCheckBox(CPoint content) const;

    int m_top;
    int m_height;
    int m_row;
    int m_pos = -1;  // display position, when the painter knows it
    CDiskListCtrlInner* m_pList;
};

class CDiskListRow : public CDiskListRowBase {
public:
    using CDiskListRowBase::CDiskListRowBase;
    void Paint(Gdiplus::Graphics* g) override;
};

class CListGroupRow : public CDiskListRowBase {
public:
    CListGroupRow(int top, int row, CDiskListCtrlInner* list, const CString& caption)
        : CDiskListRowBase(top, row, list), m_caption(caption)
    {
    }
    BOOL OnButtonDown(CPoint point) override;
    BOOL OnSetCursor(CPoint point) override;
    void Paint(Gdiplus::Graphics* g) override;
    CRect CollapseButton() const;

    CString m_caption;
};

class CDiskListCell {
public:
    CDiskListCell(ListColumn* column, CDiskListRowBase* row, int x, int y, int width, int height, INT_PTR icon)
        : m_pColumn(column), m_pRow(row), m_x(x), m_y(y), m_width(width), m_height(height), m_pList(row->m_pList),
          m_icon(icon)
    {
    }
    virtual ~CDiskListCell() {}
    // False when the owner changed the model during the paint.
    virtual bool Paint(Gdiplus::Graphics* g);
    virtual BOOL OnMouseMove(CPoint) { return FALSE; }
    virtual BOOL OnButtonUp(CPoint) { return FALSE; }
    virtual BOOL OnButtonDown(CPoint) { return FALSE; }
    virtual BOOL OnRightButtonDown(CPoint) { return FALSE; }
    virtual int HitBox(CPoint, CRect*) { return -1; }

    ListColumn* m_pColumn;
    CDiskListRowBase* m_pRow;
    int m_x, m_y, m_width, m_height;
    CDiskListCtrlInner* m_pList;
    INT_PTR m_icon;
};

class CheckboxCell : public CDiskListCell {
public:
    using CDiskListCell::CDiskListCell;
    bool Paint(Gdiplus::Graphics* g) override;
    BOOL OnButtonDown(CPoint point) override;
    int HitBox(CPoint point, CRect* box) override;

    enum { MaxBoxes = 32 };

private:
    // Lays the template out; draws when `g` is given; the box under `point`.
    int Layout(Gdiplus::Graphics* g, CPoint point, CRect* box);
};
