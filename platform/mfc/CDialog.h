// Dialog boxes from templates, modal (DoModal) or modeless (Create /
// CreateIndirect). The template comes from the resources by id or name, or
// from memory (InitModalIndirect / CreateIndirect) in either the classic or
// the extended layout.
//
// A modal dialog disables its owner and runs its own message loop, which
// offers messages to PreTranslateMessage like the application's loop; Enter,
// Escape and Tab are handled by the dialog manager (IsDialogMessage).
// IDOK and IDCANCEL call OnOK / OnCancel, which end the dialog.
#pragma once
#include "platform/mfc/CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    BOOL InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();

    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);

    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void GotoDlgCtrl(CWnd* control) { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, (WPARAM)control->m_hWnd, 1); }
    void SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }

    static INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    LPCWSTR m_lpszTemplateName;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult;
    bool m_continueModal = false;
    bool m_inModalLoop = false;

    // The owner of a modal dialog: the parent's top-level window or the
    // application's main window.
    HWND PreModal();
    int RunModalLoop();
    LPCDLGTEMPLATE LoadTemplate(LPCWSTR name, HGLOBAL* resource, HINSTANCE* module) const;

    DECLARE_MESSAGE_MAP()
};
