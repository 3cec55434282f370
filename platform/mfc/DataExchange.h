// Data exchange between a window's controls and its members: a window's
// DoDataExchange lists them (DDX_Control binds a control to a window object
// by subclassing it, DDX_Check moves a check box's state, DDX_Text a
// control's text or number) and checks what the user typed (DDV_ range
// checks after the DDX_Text of their control); UpdateData runs it. A dialog's
// OnInitDialog runs it once to bind its controls.
//
// A value that does not parse or lies out of range shows the framework's
// prompt (a message box), puts the focus back on the control with its text
// selected, and makes UpdateData answer FALSE.
#pragma once
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/Exceptions.h"

// The framework's prompts of data exchange: from the string table when a
// program carries them, else the framework's English texts. The range
// prompts name the limits as %1 and %2.
enum : UINT {
    AFX_IDP_PARSE_INT = 0xF110,  // "Please enter an integer."
    AFX_IDP_PARSE_INT_RANGE = 0xF112,  // "Please enter an integer between %1 and %2."
    AFX_IDP_PARSE_UINT = 0xF11A,  // "Please enter a positive integer."
};

// Thrown (as a pointer) by CDataExchange::Fail; UpdateData catches it.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    // The control of the last DDX, which a failed check sends the user back to.
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last control (selecting an edit's text) and ends the
    // exchange: UpdateData answers FALSE.
    [[noreturn]] void Fail();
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

// A number in an edit: its decimal text when loading; when saving the
// text must be a (signed, unsigned) decimal integer, else the framework's
// prompt and Fail.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, ULONGLONG& value);

// Range checks of the value the DDX_Text before them read; only when saving.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxULongLong(CDataExchange* dx, ULONGLONG value, ULONGLONG minimum, ULONGLONG maximum);
