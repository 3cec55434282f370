// A point in time as seconds since 1970-01-01 (64-bit), made from calendar
// fields read as local time, and formatted with strftime's codes.
#pragma once
#include <ctime>
#include <cstdint>

#include "platform/mfc/CString.h"

class CTime {
public:
    CTime() : m_time(0) {}
    explicit CTime(int64_t t) : m_time(t) {}
    // Local calendar fields; a date the runtime cannot represent gives 0.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    int64_t GetTime() const { return m_time; }
    bool operator==(const CTime& o) const { return m_time == o.m_time; }
    bool operator!=(const CTime& o) const { return m_time != o.m_time; }
    // Formatted as local time; empty when the time cannot be broken down.
    CString Format(const wchar_t* format) const;

private:
    int64_t m_time;
};
