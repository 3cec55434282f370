// Wide text in an ANSI code page, cut to a buffer's size without splitting a
// character.
#pragma once
#include <windows.h>

#include <string>

// The longest prefix of at most `maxChars` characters of `text` whose form
// in the code page needs at most `maxBytes` bytes (without terminator).
std::string AnsiPrefix(const wchar_t* text, size_t maxChars, size_t maxBytes, UINT codePage);
