// The dockable command bar: it sits in one of the frame's dock bars, floats
// in a window of its own with a caption strip, a close button and an options
// (expand) button, or takes the top of a plain frame through the frame's
// layout message. It is loaded from tool-bar resources, wraps or hides its
// controls as its length allows, and lists the controls that did not fit in
// its expand button's popup.
#pragma once
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlPopup.h"

class CTKDockBar;
class CTKDockContext;

class CTKToolBar : public CTKCommandBar {
    DECLARE_DYNCREATE(CTKToolBar)
public:
    // The close button of a floating bar's caption: hides the bar.
    class CControlButtonHide : public CTKControlButton {
        DECLARE_DYNCREATE(CControlButtonHide)
    public:
        CControlButtonHide();
        void Draw(CDC* dc) override;
        void OnExecute() override;
    };

    // The options button at the end of the bar: its popup lists the
    // controls that did not fit.
    class CControlButtonExpand : public CTKControlPopup {
        DECLARE_DYNCREATE(CControlButtonExpand)
    public:
        CControlButtonExpand();
        void Draw(CDC* dc) override;
        void SetRect(CRect rect) override;
        BOOL OnSetPopup(BOOL open) override;

        BOOL m_bHasHiddenControls;
    };

    enum { HideButtonId = 9149, ExpandButtonId = 9148, AddRemoveButtonsId = 9122, ResetPromptId = 9173,
           MergePromptId = 9177 };
    enum { ExpandStripWidth = 11 };

    CTKToolBar();
    ~CTKToolBar() override;

    BOOL LoadToolBar(UINT id, BOOL loadIcons = TRUE) override;
    void SetVisible(BOOL visible) override;
    BOOL IsVisible() const override;
    BOOL SetPosition(int position) override;
    void OnRecalcLayout() override;
    CRect GetBorders() override;
    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void Copy(CTKCommandBar* source, BOOL recursive = FALSE) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    // Taken off the manager: it leaves its dock bar.
    void OnRemoved() override;
    // The size of the bar docked along a length (LM_ bits in `mode`).
    virtual CSize CalcDockingLayout(int length, DWORD mode, int thickness = 0);

    // --- Added operations. ---
    // Puts the controls back as the resource (or the original controls)
    // made them; with `prompt` the user confirms first.
    virtual BOOL Reset(BOOL prompt);
    // The window, docked (a child of `parent`) or floating (a popup owned by
    // it); FALSE when it cannot be made.
    virtual BOOL CreateToolBar(CWnd* parent, BOOL floating);
    virtual BOOL IsResettable() const;
    // Asks the user to confirm a reset: IDOK goes on.
    virtual int AskReset(const CString& text);
    // Asks the user (a message box over the site); the answer, IDOK ...
    virtual int AskUser(const CString& text, UINT type);
    // Takes the loaded state of this built-in bar (Copy, not recursive);
    // when the application's own controls changed since the state was
    // saved and the user had customised the bar, the user chooses (unless
    // silent: the new bar stays).
    virtual void MergeSavedBar(CTKCommandBar* saved, BOOL silent);
    void DoPropExchange(CTKPropExchange* exchange) override;

    CTKDockBar* GetDockBar() const { return m_pDockBar; }
    CTKDockContext* GetDockContext() const { return m_pDockContext; }
    void SetShowExpandButton(BOOL show) { m_bShowExpandButton = show; }
    BOOL IsFloating() const { return m_barPosition == tkbpFloating; }

    CTKDockBar* m_pDockBar;            // null while floating
    CTKDockContext* m_pDockContext;    // owned
    BOOL m_bBuiltIn;
    BOOL m_bTearOff;
    int m_nReserved[3];
    BOOL m_bShowExpandButton;
    BOOL m_bContextMenuPresent;
    BOOL m_bCustomizeDialogPresent;
    BOOL m_bInRecalcLayout;
    BOOL m_bVisible;

protected:
    // The special control of the id, made (temporary, flags) on first need.
    CTKControl* FindOrAddSpecial(int id);
    // The controls' tool-bar layout at a length with the bar's borders.
    CSize LayoutControls(CDC* dc, int length, DWORD mode, CRect borders, int thickness);
    void RecalcSiteLayout();

    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    afx_msg void OnClose();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
