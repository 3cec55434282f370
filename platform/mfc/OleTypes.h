// Date-time and variant values of the automation types: COleDateTime (a DATE
// and a status) and COleVariant (an owning VARIANT).
#pragma once
#include <windows.h>
#include <oleauto.h>

#include "platform/mfc/CString.h"

// Status is kept beside the DATE. Only SetDateTime and SetTime decide validity from input; the
// DATE constructors always say valid.
class COleDateTime {
public:
    // SetDateTime and SetTime set only valid or invalid. Other statuses enter through SetStatus.
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() : m_dt(0), m_status(valid) {}
    COleDateTime(DATE dt) : m_dt(dt), m_status(valid) {}
    // SetDateTime writes both members first, so nothing is left uninitialised even on bad input.
    COleDateTime(int year, int month, int day, int hour, int minute, int second)
    {
        SetDateTime(year, month, day, hour, minute, second);
    }
    explicit COleDateTime(const SYSTEMTIME& st);

    static COleDateTime GetCurrentTime();

    // Return 0 on success; an impossible date marks the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second);
    void SetStatus(DateTimeStatus status) { m_status = status; }
    DateTimeStatus GetStatus() const { return m_status; }

    // Calendar fields; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    operator DATE() const { return m_dt; }
    // Two invalid values are equal only when their DATEs match too; each bad SetDateTime leaves
    // DATE 0.
    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    // Orders by DATE alone and ignores status, so an invalid value sorts as DATE 0.
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }

    // Public so that COleVariant can read the DATE directly.
    DATE m_dt;
    DateTimeStatus m_status;
};

// Deriving from tagVARIANT lets the object go wherever a VARIANT or VARIANT* is expected, while
// the destructor frees what it holds.
class COleVariant : public tagVARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT& src);
    COleVariant(const COleVariant& src);
    COleVariant(LPCWSTR text);
    COleVariant(const CString& text) : COleVariant(text.GetString()) {}
    COleVariant(BYTE v) { VariantInit(this); vt = VT_UI1; bVal = v; }
    COleVariant(short v, VARTYPE type = VT_I2);
    COleVariant(long v, VARTYPE type = VT_I4);
    COleVariant(float v) { VariantInit(this); vt = VT_R4; fltVal = v; }
    COleVariant(double v) { VariantInit(this); vt = VT_R8; dblVal = v; }
    // Only the DATE is taken; the status is not carried into the variant.
    COleVariant(const COleDateTime& v) { VariantInit(this); vt = VT_DATE; date = v.m_dt; }
    // Frees owned contents such as a BSTR. An object emptied by Detach frees nothing.
    ~COleVariant() { VariantClear(this); }

    COleVariant& operator=(const VARIANT& src);
    // Routes through the VARIANT assignment, which checks self-assignment and copies deeply with
    // VariantCopy.
    COleVariant& operator=(const COleVariant& src) { return *this = static_cast<const VARIANT&>(src); }
    COleVariant& operator=(LPCWSTR text);
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

    void Clear() { VariantClear(this); }
    // Converts in place (or from `src`); throws COleException on failure.
    void ChangeType(VARTYPE type, LPVARIANT src = nullptr);
    // Takes ownership of src's contents and leaves src VT_EMPTY; whatever this held before is
    // cleared first.
    void Attach(VARIANT& src);
    VARIANT Detach();
    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};
