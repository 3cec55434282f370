/*
 * Implements the date-time and variant value types over the automation API. COleDateTime checks
 * calendar fields itself, then turns them into a DATE through SYSTEMTIME; on any bad field it
 * becomes invalid with DATE 0. Each calendar getter turns the whole DATE back into a SYSTEMTIME
 * and picks one field. Every COleVariant constructor starts with VariantInit, so the later
 * VariantClear in assignment, Clear or the destructor frees only what the variant holds. Attach
 * and Detach hand the held contents over by copying the structure bitwise and leaving the giver
 * VT_EMPTY.
 */
#include "platform/mfc/OleTypes.h"
#include "platform/mfc/Exceptions.h"

#include <cstring>

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    // Milliseconds and day of week are ignored; the date is rebuilt and checked from the six
    // fields alone.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    // SetDateTime never reads milliseconds, so this only keeps the structure tidy.
    st.wMilliseconds = 0;
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Cleared first so that every failure path leaves DATE 0 beside the invalid status.
    m_dt = 0;
    // Years below 100 are refused outright, so two-digit years never reach the conversion.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        return 1;
    }
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    // Reject 31 April and friends: the conversion would roll them over.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 is leap, 1900 is not (divisible by 100, not by 400), 2000 is.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows 29 for February, and the leap test narrows it. Example: 29 February 2023
    // passes the table (29 <= 29), then fails because 2023 % 4 is 3, so the value becomes invalid
    // and 1 is returned.
    if (day > days[month - 1] || (month == 2 && day == 29 && !leap) || !SystemTimeToVariantTime(&st, &m_dt)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_status = valid;
    return 0;
}

int COleDateTime::SetTime(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    // Only the fraction of a day is stored, with a zero date part. Example: 06:30:00 gives 23400 /
    // 86400 = 0.2708333.
    m_dt = (hour * 3600 + minute * 60 + second) / 86400.0;
    m_status = valid;
    return 0;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    // An invalid or other non-valid status yields FALSE without converting, which is why every
    // getter reports -1 for such a value.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &st);
}

namespace {
// Pointer-to-member lets one helper serve all six getters; -1 marks a value that could not be
// converted.
int Field(const COleDateTime& t, WORD SYSTEMTIME::*field)
{
    SYSTEMTIME st;
    if (!t.GetAsSystemTime(st)) return -1;
    return st.*field;
}
}  // namespace

int COleDateTime::GetYear() const { return Field(*this, &SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const { return Field(*this, &SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const { return Field(*this, &SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const { return Field(*this, &SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const { return Field(*this, &SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const { return Field(*this, &SYSTEMTIME::wSecond); }

COleVariant::COleVariant(const VARIANT& src)
{
    VariantInit(this);
    // VariantCopy needs an initialised destination, so VariantInit must come first. The source is
    // not changed despite the const_cast.
    VariantCopy(this, const_cast<VARIANT*>(&src));
}

COleVariant::COleVariant(const COleVariant& src) : tagVARIANT()
{
    VariantInit(this);
    VariantCopy(this, const_cast<COleVariant*>(&src));
}

COleVariant::COleVariant(LPCWSTR text)
{
    VariantInit(this);
    vt = VT_BSTR;
    // A null string becomes an empty BSTR, so bstrVal always points to an allocated string after
    // this constructor.
    bstrVal = SysAllocString(text ? text : L"");
}

COleVariant::COleVariant(short v, VARTYPE type)
{
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        // Any nonzero value becomes VARIANT_TRUE; any type other than VT_BOOL gives VT_I2.
        boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = v;
    }
}

COleVariant::COleVariant(long v, VARTYPE type)
{
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (type == VT_ERROR) {
        vt = VT_ERROR;
        // VT_ERROR stores the number as an SCODE; other types except VT_BOOL give VT_I4.
        scode = v;
    } else {
        vt = VT_I4;
        lVal = v;
    }
}

COleVariant& COleVariant::operator=(const VARIANT& src)
{
    // Self-assignment would otherwise clear the source before copying from it.
    if (&src != this) {
        VariantClear(this);
        VariantCopy(this, const_cast<VARIANT*>(&src));
    }
    return *this;
}

COleVariant& COleVariant::operator=(LPCWSTR text)
{
    VariantClear(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(text ? text : L"");
    return *this;
}

bool COleVariant::operator==(const VARIANT& o) const
{
    // Values of different VARTYPE never compare equal, even when they convert to one another
    // (VT_I2 5 against VT_I4 5).
    if (vt != o.vt) return false;
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL: return true;
        case VT_BOOL: return boolVal == o.boolVal;
        case VT_I1: return cVal == o.cVal;
        case VT_UI1: return bVal == o.bVal;
        case VT_I2: return iVal == o.iVal;
        case VT_UI2: return uiVal == o.uiVal;
        case VT_I4:
        case VT_INT: return lVal == o.lVal;
        case VT_UI4:
        case VT_UINT: return ulVal == o.ulVal;
        case VT_I8: return llVal == o.llVal;
        case VT_UI8: return ullVal == o.ullVal;
        case VT_ERROR: return scode == o.scode;
        case VT_CY: return cyVal.int64 == o.cyVal.int64;
        case VT_R4: return fltVal == o.fltVal;
        case VT_R8: return dblVal == o.dblVal;
        case VT_DATE: return date == o.date;
        case VT_BSTR: {
            UINT a = SysStringLen(bstrVal), b = SysStringLen(o.bstrVal);
            // The comparison is by length and then by code units, so a null BSTR and an empty one
            // compare equal, both having length 0.
            return a == b && (a == 0 || memcmp(bstrVal, o.bstrVal, a * sizeof(WCHAR)) == 0);
        }
        // Every other type compares the raw structure bytes, so values holding pointers match only
        // when they hold the same pointer.
        default: return memcmp(static_cast<const VARIANT*>(this), &o, sizeof(VARIANT)) == 0;
    }
}

void COleVariant::ChangeType(VARTYPE type, LPVARIANT src)
{
    if (!src) src = this;
    // Converting to the type already held is skipped. A conversion from another variant always
    // runs, even into the same type.
    if (src != this || type != vt) {
        HRESULT hr = VariantChangeType(this, src, 0, type);
        if (FAILED(hr)) AfxThrowOleException(hr);
    }
}

void COleVariant::Attach(VARIANT& src)
{
    VariantClear(this);
    // The bitwise copy takes over whatever src held; emptying src below keeps that from being
    // freed twice.
    memcpy(static_cast<VARIANT*>(this), &src, sizeof(VARIANT));
    src.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach()
{
    // The caller receives the held contents and must clear them. This object is left empty, so its
    // destructor frees nothing.
    VARIANT v = *this;
    vt = VT_EMPTY;
    return v;
}
