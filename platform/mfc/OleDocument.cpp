/*
 * Stubs for OLE documents: neither lookup ever finds an item, and AfxOleSetEditMenu leaves the
 * menu untouched.
 */
#include "platform/mfc/OleDocument.h"

IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocObjectItem, COleClientItem)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd*)
{
    return nullptr;
}

COleClientItem* COleDocument::GetPrimarySelectedItem(CView*)
{
    return nullptr;
}

void AfxOleSetEditMenu(COleClientItem*, CMenu*, UINT, UINT, UINT, UINT) {}
