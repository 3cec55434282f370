/*
 * Connects LoadResString to the resource manager and reorders the numbered segments of translated
 * texts.
 */
#include "ui/LocalizedText.h"

#include "engine/model/ResString.h"
#include "toolkit/resources/ResourceManager.h"

#include <vector>

namespace {

bool ResourceManagerText(uint32_t id, std::wstring& text)
{
    // LoadString reports through notFound; a false return lets LoadResString use its own lookup.
    BOOL notFound = TRUE;
    CString s = GetResourceManager()->LoadString(static_cast<UINT>(id), &notFound);
    if (notFound) return false;
    text = s.Str();
    return true;
}

}  // namespace

void InstallResStringProvider()
{
    SetResStringProvider(&ResourceManagerText);
}

CString ResText(UINT id)
{
    return CString(LoadResString(id).c_str());
}

CString ReorderMarkedSegments(const CString& text)
{
    struct Segment {
        int start;  // the '@'
        int end;    // the closing '}'
    };
    std::vector<Segment> segments;
    std::vector<int> order;
    const int n = text.GetLength();
    // Each '@' is checked, including ones inside an earlier segment; a marker needs a digit 1 to 9
    // right after it, then '{', at least one more character, and a later '}'.
    for (int i = text.Find(L'@'); i >= 0; i = text.Find(L'@', i + 1)) {
        if (i + 3 >= n || text[i + 2] != L'{') continue;
        int digit = text[i + 1] - L'0';
        if (digit < 1 || digit > 9) continue;
        int close = text.Find(L'}', i + 3);
        if (close < 0) continue;
        segments.push_back({i, close});
        order.push_back(digit - 1);
    }
    if (segments.empty()) return text;
    // A marker that names a segment the text does not have: a faulty
    // translation, shown as it stands.
    for (int k : order)
        if (k >= static_cast<int>(segments.size())) return text;

    // Example "@2{a}-@1{b}": segments 0..4 and 6..10, order 1,0; slot 0 gets "b", the gap "-" is
    // kept, slot 1 gets "a", giving "b-a". A repeated digit copies the same segment twice.
    CString out;
    int p = 0;
    for (size_t k = 0; k < segments.size(); ++k) {
        if (segments[k].start > p) out += text.Mid(p, segments[k].start - p);
        const Segment& source = segments[static_cast<size_t>(order[k])];
        out += text.Mid(source.start + 3, source.end - source.start - 3);
        // p only moves forward, so text covered by overlapping segments is not copied again.
        if (segments[k].end + 1 > p) p = segments[k].end + 1;
    }
    if (p < n) out += text.Mid(p);
    return out;
}
