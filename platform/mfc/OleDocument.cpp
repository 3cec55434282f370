#include "platform/mfc/OleDocument.h"

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleClientItem* COleDocument::GetPrimarySelectedItem(CView*)
{
    return nullptr;
}

void AfxOleSetEditMenu(COleClientItem*, CMenu*, UINT, UINT, UINT, UINT) {}
