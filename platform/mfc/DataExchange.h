// Data exchange between a window's controls and its members: a window's
// DoDataExchange lists them (DDX_Control binds a control to a window object
// by subclassing it, DDX_Check moves a check box's state, DDX_Text a
// control's text); UpdateData runs it. A dialog's OnInitDialog runs it once
// to bind its controls.
#pragma once
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
};

// Subclasses control `id` of the window with `control` the first time (a
// control already bound stays as it is); a missing control is skipped.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A check box's state (0, 1 or 2) to `value` when saving, else from it.
void DDX_Check(CDataExchange* dx, int id, int& value);

// A control's text to `value` when saving, else from it. A control whose
// text already equals `value` is left alone, so a handler of the control's
// own EN_CHANGE may run UpdateData(FALSE) without starting itself again or
// moving the caret.

void DDX_Text(CDataExchange* dx, int id, CString& value);
