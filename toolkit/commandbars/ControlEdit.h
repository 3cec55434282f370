// The edit box of command bars (control type 6): a caption at the left, the
// text in a real child window of the bar (rich edit when the library is
// there, else a plain edit window) placed over the control's field, a grey
// hint while it is empty and unfocused, and optionally spin buttons and a
// buddy button at the right. While the edit window has the focus the bar
// tracks and hands the keys it does not want to the window.
#pragma once
#include "toolkit/commandbars/Control.h"

#include <richedit.h>

class CTKControlEdit;
class CTKControlComboBoxAutoCompleteWnd;

// The edit windows of command-bar boxes: rich-edit creation, the IME state,
// the keys a tracking bar passes through, and the Cut / Copy / Paste menu.
class CTKCommandBarEditCtrl : public CEdit {
    DECLARE_DYNCREATE(CTKCommandBarEditCtrl)
public:
    CTKCommandBarEditCtrl();

    using CEdit::Create;
    // A window of the rich-edit class (change events on, plain text), else
    // a plain edit window; an empty rectangle and id 0.
    BOOL Create(DWORD style, CWnd* parent);
    // Sets the text so that only the final set raises a change the box
    // minds (the window is emptied first with changes ignored).
    void SetTextSilently(const CString& text);
    // The editing keys (Ctrl with C, V, X, Z; Backspace; Page Up to Delete)
    // go to the window through the dialog manager; TRUE when it took one.
    BOOL ProcessKey(UINT key, LPARAM keyData);
    // Whether ID_EDIT_CUT, ID_EDIT_COPY or ID_EDIT_PASTE applies now.
    BOOL IsEditCommandEnabled(UINT id) const;
    // The Cut / Copy / Paste popup for the control at a point of this
    // window; FALSE (nothing shown) without the commands' string resources.
    BOOL ShowContextMenu(CTKControl* control, CPoint point);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // The handling of this class, for the boxes' message tables.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return CTKCommandBarEditCtrl::WindowProc(message, wParam, lParam);
    }

    BOOL m_bImeComposing;  // an IME composition is open
    BOOL m_bFixAlpha;      // painted pixels are made opaque (ribbons)
    BOOL m_bSettingText;   // the box sets the text: changes are not the user's

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The edit window of a CTKControlEdit.
class CTKControlEditCtrl : public CTKCommandBarEditCtrl {
    DECLARE_DYNCREATE(CTKControlEditCtrl)
public:
    CTKControlEditCtrl() : m_pControl(nullptr) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CTKControlEdit* m_pControl;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The record of the spin notifications 4104 and 4105: the signed delta.
struct NMTKCONTROLSPIN : NMTKCONTROL {
    int nDelta;
};

class CTKControlEdit : public CTKControl {
    DECLARE_SERIAL(CTKControlEdit)
public:
    // Notification codes (NotifySite).
    enum {
        NotifyFocus = 0x100,
        NotifyKillFocus = 0x200,
        NotifyTextChanged = 0x300,
        NotifySpinUp = 0x1008,
        NotifySpinDown = 0x1009,
        NotifyBuddyButton = 0x100A
    };
    // The spin buttons' repeat timer on the bar window: first after 530 ms,
    // then every 100 ms.
    enum { SpinTimerId = 435, SpinFirstDelay = 530, SpinRepeatDelay = 100 };
    // Selected (and pressed) states of the buttons.
    enum { StateSpinUp = 4, StateSpinDown = 5, StateBuddy = 6 };

    CTKControlEdit();
    ~CTKControlEdit() override;

    // --- CTKControl. ---
    void OnEnabledChanged() override;
    void SetFocused(BOOL focused) override;
    BOOL IsFocused() const override { return m_bFocused; }
    void SetRect(CRect rect) override;
    BOOL IsCaptionVisible() const override;
    BOOL Compare(CTKControl* other) override;
    void SetHideFlags(DWORD hideFlags) override;
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void ActivateFromKeyboard() override;
    void OnEditChanged() override { m_bRelayoutPending = TRUE; }
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    BOOL IsFocusable() const override;
    int OnHookKeyDown(UINT key, LPARAM keyData) override;
    void SetParent(CTKCommandBar* parent) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override;
    BOOL SetSelected(int selected) override;
    BOOL IsCustomizeResizeAllow() const override { return TRUE; }
    int GetCustomizeMinWidth() const override { return m_nLabelWidth + 10; }
    void OnRemoved() override;
    void OnActionChanged(int property) override;
    void OnActionChanging(int property) override;
    void DoPropExchange(CTKPropExchange* exchange) override;

    // --- Its own operations, in slot order. ---
    virtual CTKControlEditCtrl* CreateEditWindow();
    // The edit icon at `left`, centred between `top` and `bottom`.
    virtual void DrawEditIcon(CDC* dc, int left, int top, int bottom);
    virtual void OnSetFocus(HWND previous);
    virtual void OnKillFocus();
    // The text's left edge moved right of the edit icon.
    virtual void AdjustTextLeft(int& left);
    virtual void OnEditTextChanged();
    virtual void GetCharFormat(CHARFORMAT2W& format);
    // Steps the number in the box by step x direction (the owner may apply
    // it instead), then on to the next multiple of the step that way.
    virtual void Spin(int step, int direction);

    // --- Text. ---
    CString GetEditText() const;
    void SetEditText(const CString& text);
    // The text, "" while the box shows its hint.
    CString GetDisplayText() const;
    CString GetEditHint() const;
    void SetEditHint(LPCWSTR hint);
    void SetReadOnly(BOOL readOnly);
    BOOL GetReadOnly() const { return m_bReadOnly; }
    // Shell auto-completion flags (0 turns it off).
    void SetAutoComplete(DWORD flags);
    CTKControlComboBoxAutoCompleteWnd* GetAutoComplete() const { return m_pAutoComplete; }

    // The buttons change the window's place: it moves at the next layout.
    void SetShowSpinButtons(BOOL show)
    {
        m_bShowSpinButtons = show;
        m_bRelayoutPending = TRUE;
        DelayLayoutParent();
    }
    void SetBuddyButtonId(int id)
    {
        m_nBuddyButtonId = id;
        m_bRelayoutPending = TRUE;
        DelayLayoutParent();
    }
    void SetTextLimit(int limit);
    void SetShowLabel(BOOL show) { m_bShowLabel = show; DelayLayoutParent(); }
    void SetEditStyle(DWORD style) { m_dwEditStyle = style; m_bRecreateWindow = TRUE; DelayLayoutParent(); }
    CTKControlEditCtrl* GetEditCtrl() const { return m_pEdit; }
    // The spin pair and the buddy button in bar coordinates (empty without).
    CRect GetSpinButtonsRect() const;
    CRect GetBuddyButtonRect() const;
    // Whether the paint manager draws the control's icon.
    BOOL IsIconVisible() const;
    // Text and back colours to the window (EM_SETCHARFORMAT, background).
    void ApplyCharFormat();

    // The clock of the spin hold times (GetTickCount unless replaced); for
    // tests.
    static void SetClockForTesting(DWORD (*clock)());

    // --- Fields. ---
    CTKControlEditCtrl* m_pEdit;
    BOOL m_bShowLabel;
    BOOL m_bReadOnly;
    int m_nLabelWidth;  // the column left of the field, set when measured
    BOOL m_bRelayoutPending;
    BOOL m_bRecreateWindow;
    CString m_strEditHint;
    BOOL m_bFocused;
    CString m_strTextAtFocus;
    mutable CString m_strEditText;
    mutable BOOL m_bTextStale;
    CTKControlComboBoxAutoCompleteWnd* m_pAutoComplete;
    DWORD m_dwAutoCompleteFlags;
    DWORD m_dwEditStyle;
    BOOL m_bShowSpinButtons;
    int m_nEditIconId;
    int m_nTextLimit;
    int m_nBuddyButtonId;

private:
    void SetEditTextCore(const CString& text);
    // Shows or hides the window with the control.
    void UpdateVisibility();
    void DestroyEditWindow();
    BOOL HasWindow() const { return m_pEdit && m_pEdit->m_hWnd; }
    BOOL ShowsHint() const;
    // The modal loops of a press on a spin button and on the buddy button.
    void TrackSpinButton(CPoint point);
    void TrackBuddyButton();
    // The control still sits in `bar`, whose window is still `host`.
    BOOL IsHostedBy(CTKCommandBar* bar, HWND host) const;
};
