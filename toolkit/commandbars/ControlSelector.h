// A grid selector (for picking, say, a number of rows and columns): the
// pointer covers cells from the top-left corner, a click picks them, and
// dragging past the right or bottom edge with the button held grows the
// grid up to its largest size. An application derives from it to draw the
// cells' contents (DrawItem).
#pragma once
#include "toolkit/commandbars/Control.h"

class CTKControlSelector : public CTKControl {
    DECLARE_SERIAL(CTKControlSelector)
public:
    // Sent to the site when the covered cells change.
    enum { NotifySelectionChanged = 0x1006 };
    // The grid never grows beyond this many pixels either way.
    enum { MaxGridExtent = 32767 };

    CTKControlSelector();

    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int selected) override;

    // The contents of one cell; nothing here.
    virtual void DrawItem(CDC* dc, CRect cell, COLORREF textColor);

    // The cell size used for arithmetic: at least 1 x 1.
    CSize GetCellSize() const;
    // `count` limited to ItemsMax and to what fits in MaxGridExtent pixels.
    CSize ClampCount(CSize count) const;

    CSize m_szItemsCount;    // the grid shown when laid out (columns, rows)
    CSize m_szItemsMax;      // the largest grid the user may grow it to
    CSize m_szSelected;      // the covered cells; (0, 0) none
    CSize m_szItem;          // one cell in pixels
    CSize m_szPicked;        // the cells clicked, for the command handler
    CSize m_szShownCount;    // the grid shown now
    BOOL m_bResizing;        // the grid is growing (layout keeps ShownCount)

protected:
    void SetSelectedCells(CSize cells, BOOL force);
};
