#include "platform/mfc/DataExchange.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Gdi.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd || !dx || !dx->m_pDlgWnd) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (item) control.SubclassWindow(item);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!item) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(item, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(item, BM_SETCHECK, static_cast<WPARAM>(value >= 0 && value <= 2 ? value : 0), 0);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (!dx || !dx->m_pDlgWnd) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (!item) return;
    int length = ::GetWindowTextLengthW(item);
    CString current;
    if (length > 0) {
        ::GetWindowTextW(item, current.GetBuffer(length + 1), length + 1);
        current.ReleaseBuffer();
    }
    if (dx->m_bSaveAndValidate)
        value = current;
    else if (current != value)
        ::SetWindowTextW(item, value);
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

int CWnd::GetScrollLimit(int bar) const
{
    SCROLLINFO info = {};
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    int limit = info.nMax - (info.nPage ? static_cast<int>(info.nPage) - 1 : 0);
    return limit > info.nMin ? limit : info.nMin;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point)
{
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* lock)
{
    return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr);
}
