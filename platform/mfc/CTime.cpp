/*
 * Builds times from local calendar fields with _mktime64 and formats them through _localtime64_s
 * and wcsftime.
 */
#include "platform/mfc/CTime.h"

#include <cwchar>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) : m_time(0)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    // _mktime64 normalises fields out of range, so month 13 becomes January of the next year. Its
    // -1 failure is stored as 0.
    __time64_t v = _mktime64(&t);
    m_time = v == static_cast<__time64_t>(-1) ? 0 : static_cast<int64_t>(v);
}

CString CTime::Format(const wchar_t* format) const
{
    __time64_t v = m_time;
    struct tm t = {};
    if (_localtime64_s(&t, &v) != 0) return CString();
    wchar_t buf[256] = {};
    // A result longer than 255 characters, or an empty one, makes wcsftime return 0, which gives
    // an empty string.
    if (!wcsftime(buf, 256, format, &t)) return CString();
    return CString(buf);
}
