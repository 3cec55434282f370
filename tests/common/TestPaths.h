// Where the tests find the disk images of scripts/make-fixtures.sh.
#pragma once
#include <cstdlib>
#include <string>

namespace testpaths {

// The fixture folder as the test process sees it: under Wine the Unix path of
// ORVELA_FIXTURES is reached through drive Z:.
inline std::string FixtureDirA()
{
    const char* dir = std::getenv("ORVELA_FIXTURES");
    std::string path = dir ? dir : "fixtures";
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/') c = '\\';
        path = "Z:" + path;
    }
    return path + "\\";
#else
    return path + "/";
#endif
}

inline std::string FixtureA(const std::string& name) { return FixtureDirA() + name; }

// A file of the source tree (ORVELA_SOURCE), as the test process sees it.
inline std::string SourceA(const std::string& relative)
{
    const char* dir = std::getenv("ORVELA_SOURCE");
    std::string path = std::string(dir ? dir : "..") + "/" + relative;
#ifdef _WIN32
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

inline std::wstring FixtureW(const std::string& name)
{
    std::string a = FixtureA(name);
    return std::wstring(a.begin(), a.end());
}

}  // namespace testpaths
