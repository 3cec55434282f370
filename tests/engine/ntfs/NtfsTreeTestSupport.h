// What the NTFS tree tests share: a progress callback that records what it
// is told and cancels when asked, and a tree written out as paths.
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ProgressCallbacks.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "tests/common/TestPaths.h"

namespace ntfstest {

// Every method's answer goes through Answer, so once cancelled is set, every later call of any
// method returns -1 and nothing clears the flag. With cancelAtPoll 3, the first two Polls and all
// calls before the third Poll answer 0, and from the third Poll on every call answers -1.
class RecordingBuildCallback : public IDIRBuildCallback {
public:
    // Poll answers -1 from its `cancelAtPoll`-th call on, every call from
    // the `cancelAtStep`-th step on (0: never).
    explicit RecordingBuildCallback(int cancelAtPoll = 0, int cancelAtStep = 0)
        : cancelAtPoll(cancelAtPoll), cancelAtStep(cancelAtStep)
    {
    }

    int32_t Begin(const std::wstring& text, int32_t total) override
    {
        // Text, total and the step count are pushed together, so index i of the three vectors
        // describes the same Begin.
        begins.push_back(text);
        totals.push_back(total);
        stepsAtBegin.push_back(steps);
        return Answer();
    }
    int32_t Step(int32_t n) override
    {
        steps += n;
        // The threshold is checked against the running sum, not n. With cancelAtStep 10, Step(4)
        // three times brings the sum to 4, 8 and 12, so only the third call answers -1.
        if (cancelAtStep > 0 && steps >= cancelAtStep) cancelled = true;
        return Answer();
    }
    int32_t SetPos(int32_t position) override
    {
        lastPos = position;
        return Answer();
    }
    int32_t End() override { return Answer(); }
    int32_t Poll() override
    {
        ++polls;
        if (cancelAtPoll > 0 && polls >= cancelAtPoll) cancelled = true;
        return Answer();
    }
    // The total of the latest Begin, or 0 before any Begin.
    int32_t GetTotal() override { return totals.empty() ? 0 : totals.back(); }
    // Ignored, so GetTotal reflects only totals given to Begin.
    void SetTotal(int32_t) override {}
    std::wstring& GetText(std::wstring& out, uint32_t id) override
    {
        switch (id) {
        case 1702: out = L"Building NTFS directory tree..."; break;
        case 1703: out = L"Reading NTFS meta information..."; break;
        case 1705: out = L"LostFiles"; break;
        // Ids without a fixed text still give a distinct string such as "text 42".
        default: out = L"text " + std::to_wstring(id);
        }
        return out;
    }

    std::vector<std::wstring> begins;
    std::vector<int32_t> totals;
    std::vector<int64_t> stepsAtBegin;  // steps taken before each Begin
    int64_t steps = 0;
    int32_t lastPos = -1;
    int polls = 0;

private:
    int32_t Answer() const { return cancelled ? -1 : 0; }
    int cancelAtPoll;
    int cancelAtStep;
    bool cancelled = false;
};

// Encodes each wchar_t value as UTF-8 in one, two or three bytes. For example, 0xE9 is below 0x800
// and becomes 0xC0|(0xE9>>6)=0xC3 followed by 0x80|(0xE9&0x3F)=0xA9.
inline std::string Narrow(const std::wstring& w)
{
    std::string s;
    for (wchar_t c : w) {
        const uint32_t u = uint32_t(c);
        if (u < 0x80) {
            s += char(u);
        } else if (u < 0x800) {
            s += char(0xC0 | (u >> 6));
            s += char(0x80 | (u & 0x3F));
        } else {
            s += char(0xE0 | (u >> 12));
            s += char(0x80 | ((u >> 6) & 0x3F));
            s += char(0x80 | (u & 0x3F));
        }
    }
    return s;
}

inline std::string NodeName(const CFileNode* node)
{
    const IFileProperties* p = node->GetProperties();
    // The name is built from pointer and length, so it does not depend on a terminator. A node
    // without properties or name gives "?".
    return p && p->GetName() ? Narrow(std::wstring(p->GetName(), p->GetNameLength())) : std::string("?");
}

// Every node below `root` by its path ("Docs/a.txt"), breadth-first.
inline std::map<std::string, CFileNode*> TreePaths(CFileNode* root)
{
    std::map<std::string, CFileNode*> paths;
    std::vector<std::pair<CFileNode*, std::string>> queue{{root, ""}};
    // The queue grows while it is walked, so it is indexed rather than iterated, because push_back
    // may reallocate. Two nodes with the same path keep only the later one in the map.
    for (size_t i = 0; i < queue.size(); ++i) {
        for (CFileNode* c = queue[i].first->GetFirstChild(); c; c = c->GetNextSibling()) {
            const std::string path = queue[i].second.empty() ? NodeName(c) : queue[i].second + "/" + NodeName(c);
            paths[path] = c;
            queue.push_back({c, path});
        }
    }
    return paths;
}

inline std::vector<std::string> Keys(const std::map<std::string, CFileNode*>& m)
{
    std::vector<std::string> keys;
    for (const auto& kv : m) keys.push_back(kv.first);
    return keys;
}

// One row of fls -r -p -l.
struct FlsRow {
    std::string path;
    uint64_t inode = 0;
    bool deleted = false;
    bool folder = false;
    bool realloc = false;
    bool virtualEntry = false;  // "V/V" ($OrphanFiles)
    uint64_t size = 0;
};

inline std::vector<FlsRow> ReadFlsLong(const std::string& file)
{
    std::vector<FlsRow> rows;
    std::ifstream in(testpaths::FixtureA(file));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        // Lines with fewer than seven tab-separated fields are skipped. The first field holds the
        // type, an optional "*" for deleted, then the entry token.
        if (fields.size() < 7) continue;
        FlsRow r;
        std::istringstream head(fields[0]);
        std::string type, token;
        head >> type >> token;
        if (token == "*") {
            r.deleted = true;
            head >> token;
        }
        // stoull reads only the leading digits, so a token such as "64-128-2:" gives 64. A token
        // without leading digits throws.
        r.inode = std::stoull(token);
        r.realloc = fields[0].find("(realloc)") != std::string::npos;
        // A type such as "d/d" or "r/d" counts as a folder by its third character.
        r.folder = type.size() == 3 && type[2] == 'd';
        r.virtualEntry = type == "V/V";
        r.path = fields[1];
        r.size = std::stoull(fields[6]);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace ntfstest
