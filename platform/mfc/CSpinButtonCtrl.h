// The framework objects of the common controls' up-down ("spin") control
// and date-time picker: CWnds of those classes with thin wrappers of their
// messages.
#pragma once
#include "platform/mfc/CWnd.h"

// Each wrapper sends one up-down message to m_hWnd and casts the control's reply to the return
// type.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(UPDOWN_CLASSW, nullptr, style, rect, parent, id);
    }
    // The lower bound travels in wParam and the upper bound in lParam, both as 32-bit values.
    void SetRange32(int lower, int upper) { ::SendMessageW(m_hWnd, UDM_SETRANGE32, lower, upper); }
    // The control writes both bounds through the two pointers, so the caller's ints receive the
    // range.
    void GetRange32(int& lower, int& upper) const
    {
        ::SendMessageW(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The previous position.
    int SetPos32(int position) { return static_cast<int>(::SendMessageW(m_hWnd, UDM_SETPOS32, 0, position)); }
    // When error is given, the control sets it to zero if the position was read and to nonzero if
    // it was not; a null pointer skips that report.
    int GetPos32(BOOL* error = nullptr) const
    {
        return static_cast<int>(::SendMessageW(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    // A null buddy sends a null handle, which removes the buddy; the previous buddy's handle comes
    // back wrapped by CWnd::FromHandle.
    CWnd* SetBuddy(CWnd* buddy)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            ::SendMessageW(m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr), 0)));
    }
    HWND GetBuddy() const { return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, UDM_GETBUDDY, 0, 0)); }
};

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() {}

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(DATETIMEPICK_CLASSW, nullptr, style, rect, parent, id);
    }
    // GDT_VALID, or GDT_NONE for a picker without a value.
    DWORD GetTime(SYSTEMTIME* time) const
    {
        return static_cast<DWORD>(::SendMessageW(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    BOOL SetTime(const SYSTEMTIME* time)
    {
        // A null time sends GDT_NONE, which sets the picker to no value; any other pointer sends
        // GDT_VALID with that time.
        return static_cast<BOOL>(::SendMessageW(m_hWnd, DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE,
                                                reinterpret_cast<LPARAM>(time)));
    }
    BOOL SetFormat(LPCWSTR format)
    {
        // The format string is passed as it stands, so the caller's pointer goes straight to the
        // control.
        return static_cast<BOOL>(::SendMessageW(m_hWnd, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format)));
    }
};
