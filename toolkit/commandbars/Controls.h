// The ordered collection of the controls of one bar (or of a popup bar, or a
// list that stands alone under the manager). It holds one reference on each
// control, keeps every control's index, owner and parent up to date, makes
// controls by type, by command id and from Windows menus, copies and
// compares them, walks them for keyboard navigation and computes the layouts
// of tool bars (rows that wrap, groups, right-aligned and stretched controls,
// large buttons that shrink) and of popup bars (columns).
//
// CTKOriginalControls is the copy of a bar's controls as first built, kept
// so that a customised bar can be compared with it and reset to it.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/commandbars/CommandBarDefs.h"

#include <algorithm>
#include <climits>

class CTKCommandBar;
class CTKCommandBarManager;
class CTKControl;
class CTKOriginalControls;
class CTKPropExchange;

class CTKControls : public CCmdTarget {
    DECLARE_DYNCREATE(CTKControls)
public:
    CTKControls();
    ~CTKControls() override;

    // --- Virtual operations, in slot order. ---
    // Nothing for null, for a control of another collection or one kept by
    // IsKeptOnRemoveAll; a selected control first clears the bar's
    // selection.
    virtual void Remove(CTKControl* control);
    // Clones of the other's controls (not the temporary ones) replace these.
    // Copying a collection onto itself changes nothing.
    virtual void CopyFrom(CTKControls* other, BOOL recursive = FALSE);
    virtual void DoPropExchange(CTKPropExchange* exchange);
    virtual BOOL ShouldSerializeControl(CTKControl* control) const;
    virtual void OnControlAdded(CTKControl* control);
    virtual void OnControlRemoved(CTKControl* control);
    virtual BOOL IsKeptOnRemoveAll(CTKControl* control) const;
    // Index, owner and parent of every control; the bar hears of the change.
    // (Controls before the first place that changed since the last refresh
    // are already right and are passed over.)
    virtual void RefreshIndexes();

    // --- Access. ---
    int GetCount() const { return static_cast<int>(m_arrControls.GetSize()); }
    // Null outside 0..count-1.
    CTKControl* GetAt(int index) const;
    CTKCommandBar* GetParent() const { return m_pParent; }
    void SetParent(CTKCommandBar* parent);
    CTKCommandBarManager* GetCommandBarManager() const;
    void SetCommandBarManager(CTKCommandBarManager* manager) { m_pCommandBarManager = manager; }
    CTKOriginalControls* GetOriginalControls() const { return m_pOriginalControls; }
    BOOL IsOriginal() const { return m_bIsOriginal; }

    // --- Adding. ---
    // An index outside 0..count-1 appends.
    CTKControl* InsertAt(CTKControl* control, int index = -1);
    CTKControl* Append(CTKControl* control) { return InsertAt(control, -1); }
    CTKControl* AddClone(CTKControl* control, int index = -1, BOOL recursive = FALSE);
    // Binds the manager's action of the id (making one when the manager
    // keeps actions), or takes the id's prompt, then inserts.
    CTKControl* AddWithId(CTKControl* control, int id, LPCWSTR parameter = nullptr, int index = -1,
                          BOOL temporary = FALSE);
    // A control of the type (1..11; null for the others and for the kinds
    // this program does not make yet).
    CTKControl* Add(int type, int id, LPCWSTR parameter = nullptr, int index = -1, BOOL temporary = FALSE);
    // Popup types change in place; any other change makes a copy of the new
    // type in the control's place. Null, keeping the control, when the new
    // type makes nothing.
    CTKControl* SetControlType(CTKControl* control, int type);
    CTKControl* SetControlType(int index, int type);
    // One Windows menu item as a control (null for none).
    CTKControl* AddMenuItem(CMenu* menu, int position);

    // --- Finding. ---
    // The first control in order of the type (0 any) and id (-1 any),
    // visible when asked; recursive: a control's popup bar is searched
    // before the next control.
    CTKControl* Find(int type = 0, int id = -1, BOOL visibleOnly = FALSE, BOOL recursive = FALSE) const;
    CTKControl* FindControl(int id) const { return Find(0, id, FALSE, FALSE); }
    CTKControl* HitTest(CPoint point) const;
    int GetVisibleCount(BOOL strict = TRUE) const;
    CTKControl* GetVisibleAt(int n, BOOL strict = TRUE) const;
    // The keyboard walk: the next control from `start` in `direction` that
    // keyboard navigation may reach, wrapping once; -1 for none.
    int FindNextNavigable(int start, int direction, BOOL skipKeyboardExcluded = TRUE, BOOL skipTemporary = FALSE,
                          BOOL narrow = FALSE) const;

    // --- Removing, copying, comparing. ---
    void RemoveAll();
    BOOL Compare(const CTKControls* other) const;
    BOOL IsChanged() const;
    void CreateOriginalControls();
    CTKControls* Duplicate(BOOL recursive = FALSE) const;

    // --- Layouts. ---
    // The tool-bar layout: the size of the bar for `length` (layout flags
    // LM_ and the toolkit's), borders included; with LM_COMMIT the
    // rectangles, rows and wrap hide bits go into the controls.
    CSize CalcLayout(CDC* dc, int length, DWORD& layoutFlags, CRect borders, int thickness = 0);
    // The popup layout in columns: the bar's size for an available height
    // (0 none) and a requested width (1..29999; else none).
    CSize CalcPopupLayout(CDC* dc, int availableHeight, int requestedWidth, CRect borders);

    // The number of collections alive (leak checks).
    static LONG GetInstanceCount();

    CTKCommandBar* m_pParent;  // no reference
    // Changed through InsertAt, RemoveAt and RemoveAll only, which keep
    // m_nFirstChanged.
    CArray<CTKControl*, CTKControl*> m_arrControls;
    CTKCommandBarManager* m_pCommandBarManager;
    CTKOriginalControls* m_pOriginalControls;
    BOOL m_bIsOriginal;

protected:
    // The first index whose control may have moved or changed owner since
    // the last RefreshIndexes (INT_MAX: none).
    int m_nFirstChanged;
    void MarkChangedFrom(int index) { m_nFirstChanged = std::min(m_nFirstChanged, index); }

    // Removes the control at the index (it must be this collection's).
    void RemoveAt(int index);
    CTKControl* CreateControlOfType(int type, int id, BOOL temporary, const CString& caption);
    CTKCommandBar* RequestPopupBar(CTKControl* control, const CString& caption);
    CWnd* GetSiteForMessages() const;
};

class CTKOriginalControls : public CTKControls {
    DECLARE_DYNCREATE(CTKOriginalControls)
public:
    CTKOriginalControls() { m_bIsOriginal = TRUE; }
};
