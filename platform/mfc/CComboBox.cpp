/*
 * Registers runtime class information for the combo box, extended combo box, spin button and
 * date-time classes, and copies a list item's text into a CString.
 */
#include "platform/mfc/CComboBox.h"

#include "platform/mfc/CSpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

void CComboBox::GetLBText(int index, CString& text) const
{
    const int length = GetLBTextLen(index);
    if (length <= 0) {
        text.Empty();
        return;
    }
    ::SendMessageW(m_hWnd, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
}
