// The image files that scripts/make-fixtures.sh attaches to drive letters of
// the build tree's Wine prefix, in letter order (image-drives.txt).
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TestPaths.h"

struct AttachedImage {
    wchar_t letter;
    std::string image;  // file name in the fixture folder
};

inline std::vector<AttachedImage> AttachedImages()
{
    std::vector<AttachedImage> out;
    std::ifstream in(testpaths::FixtureA("image-drives.txt"));
    std::string letter, image;
    while (in >> letter >> image)
        if (letter.size() == 1) out.push_back({static_cast<wchar_t>(letter[0]), image});
    return out;
}
