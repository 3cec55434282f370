// What the stand-in MAPISendMail (MapiStub.cpp) was given, read back from
// the "mapi-seen.txt" it writes: "key=value" lines, texts escaped (\r, \n
// and \ as \\).
#pragma once
#include <map>
#include <string>

namespace mapitest {

// The values by key; empty when the file is missing (no call).
inline std::map<std::string, std::string> ParseSeen(const std::string& text)
{
    std::map<std::string, std::string> seen;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t eq = line.find('=');
        if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return seen;
}

// A path (ASCII) as the stand-in writes it.
inline std::string Escaped(const std::wstring& path)
{
    std::string out;
    for (wchar_t c : path) out += c == L'\\' ? std::string("\\\\") : std::string(1, static_cast<char>(c));
    return out;
}

}  // namespace mapitest
