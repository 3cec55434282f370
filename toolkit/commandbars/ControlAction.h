// The shared record of one command id: the texts, icon and states that every
// control bound to it shows unless the control sets its own. The manager
// keeps one per id in its CTKControlActions, sorted by id.
#pragma once
#include "platform/mfc/Afx.h"

class CTKControl;
class CTKControlActions;
class CTKCommandBarManager;

class CTKControlAction : public CCmdTarget {
    DECLARE_DYNAMIC(CTKControlAction)
public:
    // Properties named when the attached controls are told of a change.
    enum { PropertyEnabled = 0, PropertyChecked = 1, PropertyVisible = 2, PropertyCaption = 3, PropertyEditHint = 4 };

    explicit CTKControlAction(CTKControlActions* actions = nullptr);
    ~CTKControlAction() override;

    int GetId() const { return m_nId; }
    // The icon id for drawing: IconId when above 0, else the id.
    int GetIconId() const { return m_nIconId > 0 ? m_nIconId : m_nId; }
    // Enabled, and always while the manager customises.
    int GetEnabled() const;
    int GetChecked() const { return m_nChecked; }
    BOOL IsVisible() const { return m_bVisible; }
    // The caption, else the tooltip.
    CString GetCaption() const { return m_strCaption.IsEmpty() ? m_strTooltipText : m_strCaption; }
    CString GetTooltip() const { return m_strTooltipText; }
    CString GetDescription() const { return m_strDescriptionText; }
    CString GetShortcutText() const { return m_strShortcutText; }
    CString GetKeyboardTip() const { return m_strKeyboardTip; }
    // The grey hint of edit boxes bound to the action.
    CString GetEditHint() const { return m_strEditHint; }

    void SetIconId(int id) { m_nIconId = id; }
    // Each change tells the attached controls and repaints or re-lays out
    // their bars.
    void SetEnabled(int enabled);
    void SetChecked(int checked);
    void SetVisible(BOOL visible);
    // Keeps the text before a tab.
    void SetCaption(LPCWSTR caption);
    void SetTooltip(LPCWSTR text) { m_strTooltipText = text; }
    void SetDescription(LPCWSTR text) { m_strDescriptionText = text; }
    void SetShortcutText(LPCWSTR text) { m_strShortcutText = text; }
    void SetKeyboardTip(LPCWSTR text) { m_strKeyboardTip = text; }
    void SetEditHint(LPCWSTR hint);
    // The four "\n" parts of a string resource: description, tooltip,
    // caption (when empty), key tip (when empty).
    void SetPrompt(LPCWSTR prompt);

    // Controls bound to the action (CTKControl::SetAction keeps these).
    void AttachControl(CTKControl* control);
    void DetachControl(CTKControl* control);
    INT_PTR GetControlCount() const { return m_arrControls.GetSize(); }
    CTKControl* GetControl(INT_PTR index) const { return m_arrControls[index]; }
    CTKCommandBarManager* GetCommandBarManager() const;

    // The number of actions alive (leak checks).
    static LONG GetInstanceCount();

    CCmdTarget* m_pTarget;  // owned reference to a further command target, or null
    int m_nId;
    int m_nIconId;
    int m_nEnabled;
    int m_nChecked;
    BOOL m_bVisible;
    CString m_strCaption;
    CString m_strTooltipText;
    CString m_strDescriptionText;
    CString m_strCustomizeText;   // kept for customising; the controls do not read it
    CString m_strShortcutText;
    CString m_strCategory;        // kept for customising
    CString m_strKeyboardTip;
    CString m_strEditHint;
    CString m_strCustomizeDescription;  // kept for customising
    CArray<CTKControl*, CTKControl*> m_arrControls;  // not references
    CTKControlActions* m_pActions;

private:
    void NotifyChanged(int property, BOOL layout);
};

// The actions of a manager, sorted by ascending id (ids 1 to 0xFFFFFFE).
class CTKControlActions : public CCmdTarget {
public:
    explicit CTKControlActions(CTKCommandBarManager* manager) : m_pManager(manager) {}
    ~CTKControlActions() override;

    // Null for ids outside 1..0xFFFFFFE and ids without an action.
    CTKControlAction* FindAction(int id) const;
    // The action of the id, made (with the id's prompt from the string
    // resources) when there is none; null for ids that cannot have one.
    CTKControlAction* CreateAction(int id);
    void RemoveAll();
    INT_PTR GetCount() const { return m_arrActions.GetSize(); }
    CTKControlAction* GetAt(INT_PTR index) const { return m_arrActions[index]; }
    CTKCommandBarManager* GetCommandBarManager() const { return m_pManager; }

    static BOOL IsActionId(int id) { return id >= 1 && id <= 0xFFFFFFE; }

private:
    INT_PTR LowerBound(int id) const;
    CArray<CTKControlAction*, CTKControlAction*> m_arrActions;  // one reference each
    CTKCommandBarManager* m_pManager;
};
