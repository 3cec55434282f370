// The combo box of command bars (control type 5): a popup control whose
// popup bar is its drop-down (normally a list box, or a gallery). It is
// editable, with an edit window placed over its field like the edit box's,
// or a drop-down list whose text the paint manager draws. The text and the
// list selection follow each other, typed text is completed from the list,
// and the owner hears the Windows combo-box notification codes.
#pragma once
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlPopup.h"

class CTKCommandBarManager;
class CTKControlComboBox;
class CTKControlComboBoxPopupBar;

// The edit window of a CTKControlComboBox.
class CTKControlComboBoxEditCtrl : public CTKCommandBarEditCtrl {
    DECLARE_DYNCREATE(CTKControlComboBoxEditCtrl)
public:
    CTKControlComboBoxEditCtrl() : m_pControl(nullptr) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CTKControlComboBox* m_pControl;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CTKControlComboBox : public CTKControlPopup {
    DECLARE_SERIAL(CTKControlComboBox)
public:
    // Selected while the pointer is over the drop-down button.
    enum { StateDropButton = 5 };

    // The list made at once as the popup bar belongs to the manager.
    explicit CTKControlComboBox(CTKCommandBarManager* manager = nullptr);
    ~CTKControlComboBox() override;

    // --- CTKControl and CTKControlPopup. ---
    void OnEnabledChanged() override;
    void SetFocused(BOOL focused) override;
    BOOL IsFocused() const override { return m_bFocused; }
    void SetRect(CRect rect) override;
    BOOL IsCaptionVisible() const override;
    BOOL Compare(CTKControl* other) override;
    void SetHideFlags(DWORD hideFlags) override;
    void OnExecute() override;
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void ActivateFromKeyboard() override;
    void OnEditChanged() override { m_bRelayoutPending = TRUE; }
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    BOOL IsFocusable() const override { return TRUE; }
    int OnHookKeyDown(UINT key, LPARAM keyData) override;
    BOOL OnMouseWheel(CPoint point, UINT keyState, short delta) override;
    void SetParent(CTKCommandBar* parent) override;
    BOOL OnSetPopup(BOOL open) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override {}
    BOOL SetSelected(int selected) override;
    BOOL IsCustomizeResizeAllow() const override { return TRUE; }
    int GetCustomizeMinWidth() const override { return m_nDropDownWidth + m_nLabelWidth + 5; }
    void OnRemoved() override;
    void OnActionChanged(int property) override;
    void OnActionChanging(int property) override;

    // --- Its own operations, in slot order. ---
    // The list's text of the current selection ("" without one).
    virtual void GetListText(CString& text) const;
    virtual void GetCharFormat(CHARFORMAT2W& format);
    // The drop-down list's text (or the hint) and the edit icon in the
    // field; called by the paint manager.
    virtual void DrawText(CDC* dc, CRect rect);
    virtual void GetSelectedText(CString& text) const;
    virtual void OnEditTextChanged();
    virtual void OnSelChanged();
    virtual CTKControlComboBoxEditCtrl* CreateEditWindow();
    virtual void OnSetFocus(HWND previous);
    virtual void OnKillFocus();
    virtual void AdjustTextLeft(int& left);
    // An item of an owner-drawn list.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

    // --- The drop-down and the selection. ---
    // The popup bar when it is a combo drop-down, else null.
    CTKControlComboBoxPopupBar* GetListPopup() const;
    int GetCurSel() const;
    // Selects the item (the text follows) and notifies CBN_SELCHANGE.
    void SetCurSel(int index);
    CString GetListText() const;
    int GetListIconId() const;
    // Selects the list item matching the typed text, or shows the nearest
    // one without selecting it.
    void UpdateListSelection();
    // The drop-down list's strings (a list drop-down only).
    int AddString(LPCWSTR text);
    int GetCount() const;

    // --- Text. ---
    void SetEditable(BOOL editable);
    BOOL GetEditable() const { return m_bEditable; }
    CString GetEditText() const;
    void SetEditText(const CString& text);
    CString GetDisplayText() const;
    CString GetEditHint() const;
    void SetEditHint(LPCWSTR hint);
    void SetAutoComplete(DWORD flags);
    void SetAutoSelect(BOOL autoSelect) { m_bAutoSelect = autoSelect; }
    void SetDropDownItemCount(int count) { m_nDropDownItemCount = count; }
    int GetDropDownItemCount() const { return m_nDropDownItemCount; }
    void SetTextLimit(int limit);
    void SetEditStyle(DWORD style) { m_dwEditStyle = style; m_bRecreateWindow = TRUE; DelayLayoutParent(); }
    CTKControlComboBoxEditCtrl* GetEditCtrl() const { return m_pEdit; }
    BOOL IsIconVisible() const;
    void ApplyCharFormat();
    BOOL HasWindow() const { return m_pEdit && m_pEdit->m_hWnd; }

    // --- Fields. ---
    CTKControlComboBoxEditCtrl* m_pEdit;
    BOOL m_bEditable;
    int m_nComboStyle;  // 1 shows the caption for the automatic and icon styles
    int m_nSavedSelection;
    CString m_strTextAtFocus;
    BOOL m_bRecreateWindow;
    BOOL m_bRelayoutPending;
    int m_nLabelWidth;     // set when measured
    int m_nDropDownWidth;  // set when measured
    CString m_strEditHint;
    BOOL m_bAutoSelect;
    BOOL m_bCompletionDone;
    DWORD m_dwAutoCompleteFlags;
    BOOL m_bFocused;
    int m_nEditIconId;
    BOOL m_bCommitted;
    int m_nDropDownItemCount;
    mutable CString m_strEditText;
    mutable BOOL m_bTextStale;
    int m_nTextLimit;
    CTKControlComboBoxAutoCompleteWnd* m_pAutoComplete;
    DWORD m_dwEditStyle;
    int m_nCurrentSelection;
    BOOL m_bUpdatingFromList;

private:
    void DestroyEditWindow();
    // The list is open.
    BOOL IsListOpen() const;
    // Closes the open drop-down.
    void CloseList();
};
