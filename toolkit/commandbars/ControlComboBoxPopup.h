// The drop-downs of combo boxes. All share one list interface through which
// the combo reads and moves the selection without knowing what shows it:
// - CTKControlComboBoxPopupBar: a popup bar whose controls are the choices
//   (its list interface knows no items: the combo keeps the selection);
// - CTKControlComboBoxList: a popup window around a Windows list box that
//   holds the strings and their item data, the usual drop-down;
// - CTKControlComboBoxGalleryPopupBar: a popup bar whose first control is a
//   gallery, whose items are the choices.
#pragma once
#include "toolkit/commandbars/PopupBar.h"

class CTKControlComboBox;
class CTKControlGallery;

class CTKControlComboBoxPopupBar : public CTKPopupBar {
    DECLARE_DYNCREATE(CTKControlComboBoxPopupBar)
public:
    // Reacts to the mouse though the combo locks the mouse manager, and
    // leaves the caret of the combo's edit window alone.
    CTKControlComboBoxPopupBar();

    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;

    // --- The list interface, in slot order. ---
    virtual int GetCurSel() const { return -1; }
    virtual int FindString(int after, LPCWSTR text) const;
    virtual int FindStringExact(int after, LPCWSTR text) const;
    virtual int SetTopIndex(int index);
    virtual void SetCurSel(int) {}
    virtual void GetText(int, CString&) const {}
    // A key for the selection, the drop-down open or not: TRUE when taken.
    virtual BOOL ProcessHookKeyDown(CTKControlComboBox* combo, UINT key, LPARAM keyData);

    // The combo box that opened the drop-down (null while closed).
    CTKControlComboBox* GetOwnerCombo() const;

protected:
    // The move of step 3 of ProcessHookKeyDown: the popup bar's own keys.
    virtual void MoveSelection(CTKControlComboBox* combo, UINT key, LPARAM keyData);
    // Escape is the combo's while it holds the focus; Tab is nobody's.
    // -1 for the other keys.
    int HandleEscapeAndTab(UINT key, LPARAM flags);
};

class CTKControlComboBoxList : public CTKControlComboBoxPopupBar {
    DECLARE_DYNCREATE(CTKControlComboBoxList)
public:
    // The list-box window is made at once.
    CTKControlComboBoxList();

    BOOL Popup(CTKControl* control, BOOL selectFirst = FALSE) override;
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;
    int OnHookMessage(HWND hWnd, UINT message, WPARAM& wParam, LPARAM& lParam, LRESULT& result) override;
    BOOL IsCustomizable() const override { return FALSE; }
    void DoPropExchange(CTKPropExchange* exchange) override;
    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int GetCurSel() const override;
    int FindString(int after, LPCWSTR text) const override;
    int FindStringExact(int after, LPCWSTR text) const override;
    int SetTopIndex(int index) override;
    void SetCurSel(int index) override;
    void GetText(int index, CString& text) const override;

    // --- Added operations, in slot order. ---
    // The list-box window from the list-box styles in the bar's style field
    // (never the gripper bit 0x400000).
    virtual void CreateListBox();
    virtual void DrawListItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureListItem(LPMEASUREITEMSTRUCT item);

    int AddString(LPCWSTR text, DWORD_PTR data = 0);
    int GetCount() const;

    int m_nListIconId;  // owner-drawn item i shows icon m_nListIconId + i

protected:
    void MoveSelection(CTKControlComboBox* combo, UINT key, LPARAM keyData) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintList();
    void PaintFrame();

    DWORD m_dwWindowStyles;  // the list-box styles the window was made with
};

class CTKControlComboBoxGalleryPopupBar : public CTKControlComboBoxPopupBar {
    DECLARE_DYNCREATE(CTKControlComboBoxGalleryPopupBar)
public:
    BOOL SetTrackingMode(int mode, BOOL selectFirst = TRUE, BOOL keyboard = FALSE) override;
    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;

    int GetCurSel() const override;
    int FindString(int after, LPCWSTR text) const override;
    int FindStringExact(int after, LPCWSTR text) const override;
    int SetTopIndex(int index) override;
    void SetCurSel(int index) override;
    void GetText(int index, CString& text) const override;

    // The gallery: the control at index 0.
    CTKControlGallery* GetGallery() const;

protected:
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
