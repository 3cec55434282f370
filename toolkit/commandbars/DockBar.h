// The thin child window along one side of the frame that holds the tool bars
// docked there. It keeps them in rows (a null pointer ends each row),
// arranges each row when the frame lays itself out, shortens or wraps bars
// that do not fit, inserts a dropped bar into the row under the point and
// fills its background through the paint manager. It holds no reference on
// its bars: a tool bar leaves its dock bar before it goes.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/CommandBarDefs.h"

class CTKCommandBarManager;
class CTKToolBar;

// One bar of the row being laid out.
struct DOCK_INFO {
    CTKToolBar* bar;
    CRect rect;           // where it goes (row space while placing)
    CRect preferredRect;  // where its remembered position puts it
    int order;            // its place in the row's list
    int minLength;        // the shortest it accepts along the row
    int minLengthBefore;  // the sum of minLength of the bars before it
};

class CTKDockBar : public CWnd {
    DECLARE_DYNCREATE(CTKDockBar)
public:
    class CDockInfoArray : public CArray<DOCK_INFO, const DOCK_INFO&> {};
    typedef CArray<CTKToolBar*, CTKToolBar*> CBarArray;

    CTKDockBar();
    BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* createParam = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

    // The element at the index (may be null); throws outside the array.
    CTKToolBar* BarAt(INT_PTR index) const;
    INT_PTR FindBarIndex(const CTKToolBar* bar, INT_PTR leaveOut = -1) const;
    int GetDockPosition() const;
    BOOL IsHorizontal() const { return (GetStyle() & 0xA000) != 0; }
    DWORD GetBarLayoutMode(BOOL horizontal, CTKToolBar* bar) const;
    INT_PTR InsertBarAtPoint(CTKToolBar* bar, CRect rect, CPoint point);
    // Docks the bar here, at the screen rectangle (null: a new last row).
    void AttachBar(CTKToolBar* bar, LPCRECT screenRect);
    BOOL DetachBar(CTKToolBar* bar, INT_PTR leaveOut = -1);
    void SeparateFullRowBars();
    int LayoutRow(const CBarArray& row, int x, int y, int length, BOOL horizontal, AFX_SIZEPARENTPARAMS* layout,
                  int* spillOrder);
    int LayoutRowWithWrap(const CBarArray& row, int x, int y, int length, BOOL horizontal,
                          AFX_SIZEPARENTPARAMS* layout);
    CSize CalcLayout(int length, DWORD mode, AFX_SIZEPARENTPARAMS* layout);
    INT_PTR GetCount() const { return m_arrBars.GetSize(); }

    DWORD m_dwStyle;
    CBarArray m_arrBars;
    CTKCommandBarManager* m_pCommandBarManager;

protected:
    // The frame lays itself out again.
    void RecalcFrameLayout();

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};
