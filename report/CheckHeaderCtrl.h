// The column header of CCheckListCtrl: paints its items itself (off-screen
// by default), each with its image from the header's image list, its bitmap
// and its text centred in black, with etched separators between items.
#pragma once
#include "platform/mfc/Afx.h"

class CCheckHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNCREATE(CCheckHeaderCtrl)
public:
    CCheckHeaderCtrl();

    // Draws one item that is not owner-drawn into `rect` (the item's
    // rectangle narrowed by the spacing on both sides).
    virtual void DrawHeaderItem(CDC* dc, CRect rect, const HDITEMW& item);

    BOOL m_drawOffScreen;
    int m_spacing;  // between image, text and bitmap
    int m_imageWidth, m_imageHeight;

protected:
    void ReadSystemColors();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);

    COLORREF m_highlight, m_shadow, m_face, m_text;

    DECLARE_MESSAGE_MAP()
};
