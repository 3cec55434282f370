/*
 * Paints a header control itself instead of leaving it to the common control. OnPaint fills the
 * clip box with the button face colour and walks the items in display order. Owner-drawn items go
 * to DrawItem; the rest go to DrawHeaderItem, which places the image at the left, the bitmap at
 * the right and centered text between. It then draws separators and a frame around the items.
 * Drawing goes to an off-screen CMemeryDC when m_drawOffScreen is set. System colours are reread
 * on WM_SYSCOLORCHANGE, and the image size is captured whenever an image list is set.
 */
#include "report/CheckHeaderCtrl.h"

#include "report/MemeryDC.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CCheckHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CCheckHeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(HDM_SETIMAGELIST, &CCheckHeaderCtrl::OnSetImageList)
END_MESSAGE_MAP()

CCheckHeaderCtrl::CCheckHeaderCtrl() : m_drawOffScreen(TRUE), m_spacing(6), m_imageWidth(0), m_imageHeight(0)
{
    // The colours are read once here and again only on a system colour change.
    ReadSystemColors();
}

void CCheckHeaderCtrl::ReadSystemColors()
{
    m_highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_face = ::GetSysColor(COLOR_BTNFACE);
    m_text = ::GetSysColor(COLOR_BTNTEXT);
}

void CCheckHeaderCtrl::OnSysColorChange()
{
    ReadSystemColors();
    // Default still runs so the control itself also sees the colour change.
    Default();
}

BOOL CCheckHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // Nothing is erased, because OnPaint fills the whole clip box itself, which avoids a flash of
    // background.
    return TRUE;
}

LRESULT CCheckHeaderCtrl::OnSetImageList(WPARAM, LPARAM lParam)
{
    int cx = 0, cy = 0;
    // The icon size is remembered for centering images later. A null or failing list keeps the old
    // size.
    if (lParam && ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lParam), &cx, &cy)) {
        m_imageWidth = cx;
        m_imageHeight = cy;
    }
    // The message still goes to the control, so it really takes the list.
    return Default();
}

void CCheckHeaderCtrl::OnPaint()
{
    CPaintDC paint(this);
    CMemeryDC* offScreen = m_drawOffScreen ? new CMemeryDC(&paint) : nullptr;
    CDC* dc = offScreen ? static_cast<CDC*>(offScreen) : &paint;

    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillSolidRect(clip, m_face);
    // The header's own font is selected so that item text matches what the control would draw.
    HGDIOBJ oldFont = dc->SelectObject(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    // Images drawn over the face keep its colour around them.
    dc->SetBkColor(m_face);

    int count = GetItemCount();
    int totalWidth = 0;
    for (int order = 0; order < count; ++order) {
        // Walking by order and mapping to item index draws columns in their on-screen sequence
        // after the user drags them.
        int index = OrderToIndex(order);
        wchar_t text[260] = {};
        HDITEMW item = {};
        item.mask = HDI_FORMAT | HDI_TEXT | HDI_IMAGE | HDI_BITMAP | HDI_LPARAM | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = 260;
        GetItem(index, &item);
        CRect rect;
        GetItemRect(index, &rect);
        // Sums the item widths so the frame below covers the items only, not empty header space to
        // their right.
        totalWidth += rect.Width();
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_HEADER;
            dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(index);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = m_hWnd;
            dis.hDC = dc->m_hDC;
            dis.rcItem = rect;
            dis.itemData = static_cast<ULONG_PTR>(item.lParam);
            DrawItem(&dis);
        } else {
            CRect inner = rect;
            // Leaves m_spacing pixels clear at both ends of the item for the image, bitmap and
            // text.
            inner.DeflateRect(m_spacing, 0);
            DrawHeaderItem(dc, inner, item);
        }
        // Separators go between items only; none follows the last one. Each is a shadow line with
        // a highlight line just right of it.
        if (order < count - 1) {
            CPen shadow(PS_SOLID, 1, m_shadow), highlight(PS_SOLID, 1, m_highlight);
            CPen* old = dc->SelectObject(&shadow);
            dc->MoveTo(rect.right - 1, rect.top + 2);
            dc->LineTo(rect.right - 1, rect.bottom - 2);
            dc->SelectObject(&highlight);
            dc->MoveTo(rect.right, rect.top + 2);
            dc->LineTo(rect.right, rect.bottom - 2);
            dc->SelectObject(old);
        }
    }
    if (totalWidth > 0) {
        CRect client;
        GetClientRect(&client);
        // The frame spans from the left edge to the end of the last item, over the full client
        // height.
        CRect frame(0, 0, totalWidth, client.Height());
        dc->Draw3dRect(frame, m_highlight, m_shadow);
    }
    dc->SelectObject(oldFont);
    delete offScreen;
}

void CCheckHeaderCtrl::DrawHeaderItem(CDC* dc, CRect rect, const HDITEMW& item)
{
    HIMAGELIST images = GetImageList();
    if (item.iImage != 0 && (item.fmt & HDF_IMAGE) && images && rect.Width() > 0) {
        // The image is clipped to the item's width when the item is narrower than the icon.
        int width = std::min(m_imageWidth, static_cast<int>(rect.Width()));
        int y = rect.top + (rect.Height() - m_imageHeight) / 2;
        // The image list draws on the face colour set in OnPaint; its previous background is
        // restored afterwards.
        COLORREF old = ImageList_SetBkColor(images, dc->GetBkColor());
        ImageList_DrawEx(images, item.iImage, dc->m_hDC, rect.left, y, width, m_imageHeight, CLR_DEFAULT, CLR_DEFAULT,
                         ILD_NORMAL);
        ImageList_SetBkColor(images, old);
        // Text starts after the image and one spacing gap.
        rect.left += width + m_spacing;
    }
    if ((item.fmt & HDF_BITMAP) && item.hbm) {
        BITMAP bm = {};
        ::GetObjectW(item.hbm, sizeof bm, &bm);
        // The bitmap is drawn at the right edge only when it fits with a spacing gap; otherwise it
        // is skipped and the text keeps the full width.
        if (bm.bmWidth + m_spacing <= rect.Width()) {
            CDC source;
            source.CreateCompatibleDC(dc);
            HGDIOBJ old = source.SelectObject(item.hbm);
            int y = rect.top + (rect.Height() - bm.bmHeight) / 2;
            dc->BitBlt(rect.right - bm.bmWidth, y, bm.bmWidth, bm.bmHeight, &source, 0, 0, SRCCOPY);
            source.SelectObject(old);
            rect.right -= bm.bmWidth + m_spacing;
        }
    }
    if (item.pszText && *item.pszText && rect.Width() > 0) {
        dc->SetTextColor(RGB(0, 0, 0));
        int oldMode = dc->SetBkMode(TRANSPARENT);
        // Text is centered on one line and cut with an ellipsis when too long; no ampersand is
        // treated as a prefix.
        dc->DrawText(item.pszText, -1, rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        dc->SetBkMode(oldMode);
    }
}
