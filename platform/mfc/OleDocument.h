// Documents with embedded objects. The program keeps none: an OLE document
// never has a selected item, and the verb menu of an item is never built.
// Menus that offer an item's verbs ask through these.
#pragma once
#include "platform/mfc/DocView.h"

class CMenu;

class COleClientItem : public CCmdTarget {
    DECLARE_DYNAMIC(COleClientItem)
public:
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
    virtual UINT GetItemState() const { return emptyState; }
};

// An item that is a whole document shown in place (its server's menus
// replace the frame's while it is active).
class COleDocObjectItem : public COleClientItem {
    DECLARE_DYNAMIC(COleDocObjectItem)
};

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    // The one item selected in the view, else null.
    virtual COleClientItem* GetPrimarySelectedItem(CView* view);
    // The item active in place in the frame, else null.
    virtual COleClientItem* GetInPlaceActiveItem(CWnd* frame);
};

// Puts the item's verbs (ids firstVerb..lastVerb) at `position` of the menu;
// without items to offer the menu is left as it is.
void AfxOleSetEditMenu(COleClientItem* item, CMenu* menu, UINT position, UINT firstVerb, UINT lastVerb,
                       UINT convertId = 0);
