// The image path a bench program is given: a Unix path (/tmp/x.img) is
// taken through Wine's drive Z: (Z:\tmp\x.img); a Windows path stays.
#pragma once
#include <string>

inline std::wstring WindowsPath(std::wstring p)
{
    if (!p.empty() && p[0] == L'/') {
        for (wchar_t& c : p)
            if (c == L'/') c = L'\\';
        p = L"Z:" + p;
    }
    return p;
}
