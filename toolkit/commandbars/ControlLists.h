// List controls: placeholders that a menu holds in one place and that
// expand, each time their bar is laid out, into a run of temporary items:
// the open MDI windows, the tool bars, the verbs of the active document's
// embedded item, the recently used files and the tab-group actions. While
// the user customises, only the placeholder shows.
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CRecentFileList;

// The ids that make list controls (besides ID_FILE_MRU_FILE1 in menus and
// 0xE800, the tool-bar list), and the item that opens customising.
enum TKListControlId {
    tkidWindowList = 35000,
    tkidCustomize = 35001,
    tkidWorkspaceActions = 35002,
    tkidRecentFileList = 35003
};

// The caption of a numbered list item: every "&" of the text doubled, then
// "&1 " .. "&9 ", "1&0 " (the 0 key) or "11 " and above before it; number 0
// gives the escaped text alone.
CString FormatNumberedCaption(LPCWSTR text, int number);

// Inserts one item per closeable bar of the manager that offers the bars'
// context menu, at `index` of `bar` with `id` (the first begins a group when
// asked), then, with `addCustomize` and when the manager allows customising,
// the item 35001 that opens customising. The index after the last item.
int AddToolbarItems(CTKCommandBar* bar, int index, int id, BOOL addCustomize, BOOL beginGroup);

class CTKControlWindowList : public CTKControlButton {
    DECLARE_SERIAL(CTKControlWindowList)
public:
    enum { MaxItems = 9, ActivateWindowPrompt = 0xEF1F };
    void OnCalcDynamicSize(DWORD layoutFlags) override;

    // The id of the first MDI child (0xFF00 unless the children are numbered
    // from 0x8000 or 1); process-wide.
    static int s_nFirstMdiId;
    // Window items are radio buttons, not check marks; process-wide, off.
    static BOOL s_bRadioItems;

    // While customising: dropped controls only over popup bars.
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;
};

class CTKControlToolbars : public CTKControlButton {
    DECLARE_SERIAL(CTKControlToolbars)
public:
    // One bar of the list: executing it shows or hides the bar whose index
    // in the manager is its Tag.
    class CTKControlToolbar : public CTKControlButton {
        DECLARE_DYNCREATE(CTKControlToolbar)
    public:
        void OnExecute() override;
    };

    void OnCalcDynamicSize(DWORD layoutFlags) override;

    // While customising: dropped controls only over popup bars.
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;
};

class CTKControlOleItems : public CTKControlButton {
    DECLARE_SERIAL(CTKControlOleItems)
public:
    enum { FirstVerb = 0xE210, LastVerb = 0xE21F };
    // The text of the menu item that stands for the verbs.
    static const LPCWSTR s_szMenuText;
    void OnCalcDynamicSize(DWORD layoutFlags) override;

    // While customising: dropped controls only over popup bars.
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;
};

class CTKControlRecentFileList : public CTKControlButton {
    DECLARE_SERIAL(CTKControlRecentFileList)
public:
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    // The application's list (null when it keeps none).
    virtual CRecentFileList* GetRecentFileList();
    // ID_FILE_MRU_FILE1.
    virtual int GetFirstMruId();

    // While customising: dropped controls only over popup bars.
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;
};

class CTKControlWorkspaceActions : public CTKControlButton {
    DECLARE_SERIAL(CTKControlWorkspaceActions)
public:
    enum { FirstAction = 9155, LastAction = 9158 };
    void OnCalcDynamicSize(DWORD layoutFlags) override;
};
