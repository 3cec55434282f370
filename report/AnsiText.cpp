/*
 * Converts wide text into a code page by retrying WideCharToMultiByte with one character fewer
 * each time, until the output fits in the byte limit.
 */
#include "report/AnsiText.h"

#include <cwchar>
#include <vector>

std::string AnsiPrefix(const wchar_t* text, size_t maxChars, size_t maxBytes, UINT codePage)
{
    if (!text || maxBytes == 0) return std::string();
    int chars = static_cast<int>(std::min(std::wcslen(text), maxChars));
    std::vector<char> buffer(maxBytes);
    // Fewer characters until their form fits.
    for (; chars > 0; --chars) {
        int bytes = ::WideCharToMultiByte(codePage, 0, text, chars, buffer.data(), static_cast<int>(maxBytes), nullptr,
                                          nullptr);
        if (bytes > 0) return std::string(buffer.data(), static_cast<size_t>(bytes));
    }
    return std::string();
}
