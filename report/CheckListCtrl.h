// A report-style list view that draws every cell itself and keeps a record
// per cell: a check box (with a check-all box in the column header), text
// and background colours, bold text, an image, a progress bar, a tooltip
// text, and a disabled state per row (column 0's record).
//
// A column whose header item shows an image (index not 0) is a check-box
// column: its header image is 1 while some row is unchecked and 2 when all
// are checked; the owner gives the header an image list with image 1 = an
// unchecked box and image 2 = a checked one. Clicking such a header checks
// or unchecks the whole column. A click on a cell's check box toggles it and
// sends WM_CHECKLIST_CHECKBOX_CLICKED_MSG (row, column) to the parent.
#pragma once
#include "platform/mfc/Afx.h"
#include "report/CheckHeaderCtrl.h"

#include <vector>

// The record of one cell.
struct CheckListCell {
    int enabled = 1;  // only column 0's value counts, for the whole row
    int bold = 0;
    int image = -1;   // index in the list's small image list; -1: none
    CString tooltip;  // empty: no tip
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    int progressShown = 0;
    int progressPercent = 0;  // 0 to 100
    CString progressText;     // "%d" stands for the percent; empty: "%d%%"
    int showProgressText = 1;
    int check = -1;  // -1: no check box, 0 unchecked, 1 checked
    int userData = 0;
};

// The records of one row (the row's item data); rows made before a column
// was added have fewer cells than the list has columns.
struct CheckListRow {
    std::vector<CheckListCell> cells;
};

class CCheckListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CCheckListCtrl)
public:
    CCheckListCtrl();
    ~CCheckListCtrl() override;

    // A row with empty text at `row`: its index (the list may place it
    // elsewhere) or -1. Column 0's cell gets the two colours.
    int InsertRow(int row, COLORREF textColor, COLORREF backColor);
    // Frees every row's records, then removes the rows.
    void RemoveAllRows();

    // Cell text (kept by the list view) and records; setters ignore cells
    // out of range and redraw the cell.
    BOOL SetCellText(int row, int column, LPCWSTR text);
    void SetCellCheck(int row, int column, int state);
    // -1 for a cell without check box or record.
    int GetCellCheck(int row, int column) const;
    void SetRowEnabled(int row, BOOL enabled);
    BOOL IsRowEnabled(int row) const;
    void SetCellColors(int row, int column, COLORREF textColor, COLORREF backColor);
    void SetCellBold(int row, int column, BOOL bold);
    void SetCellImage(int row, int column, int image);
    void SetCellTooltip(int row, int column, LPCWSTR text);
    // A progress bar in the cell; the percent is clamped to 0..100.
    void SetCellProgress(int row, int column, BOOL shown, int percent, LPCWSTR text = nullptr, BOOL showText = TRUE);
    void SetCellUserData(int row, int column, int data);
    int GetCellUserData(int row, int column) const;

    // The cell's rectangle; column 0 ends where column 1 starts.
    CRect GetCellRect(int row, int column) const;
    // Rows whose cell in the column is checked.
    int CountCheckedRows(int column) const;
    // The header item's image (0 when it shows none) and setting it.
    int GetHeaderImage(int column) const;
    void SetHeaderImage(int column, int image);
    // Redraws a cell at once (column -1: the whole row).
    void RedrawCell(int row, int column);

    // The header object, subclassed onto the list's header.
    CCheckHeaderCtrl m_header;

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;

protected:
    void PreSubclassWindow() override;
    void SubclassHeader();
    void ReadSystemColors();
    CheckListRow* RowRecords(int row) const;
    // The cell's record, or null when the row has none or the cell was
    // added after the row.
    CheckListCell* Cell(int row, int column) const;
    // The column's header image after one of its cells changed.
    void UpdateHeaderCheck(int column);
    void FreeAllRecords();

    // Drawing of one cell (custom draw).
    void DrawCell(CDC* dc, int row, int column);
    void DrawCheckBox(CDC* dc, const CRect& rect, const CheckListCell& cell, COLORREF textColor, COLORREF backColor,
                      const CString& text, bool disabled);
    void DrawImageAndText(CDC* dc, const CRect& rect, const CheckListCell* cell, int column, COLORREF textColor,
                          COLORREF backColor, const CString& text);
    void DrawProgress(CDC* dc, const CRect& rect, const CheckListCell& cell, COLORREF backColor);

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnCustomDraw(NMHDR* hdr, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* hdr, LRESULT* result);
    afx_msg BOOL OnClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnDeleteItem(NMHDR* hdr, LRESULT* result);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* hdr, LRESULT* result);

    bool m_headerSubclassed;
    COLORREF m_btnFace, m_btnShadow, m_grayText, m_highlight, m_highlightText, m_window, m_windowText;

    DECLARE_MESSAGE_MAP()
};
