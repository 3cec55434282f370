// Helpers of the FAT and exFAT tests: the Sleuth Kit's listings kept beside
// the fixture images, a found tree flattened to paths, a file's bytes read
// through its run list, and a small FAT16 volume built in memory for the
// damaged cases that no tool makes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devices/StorageDev.h"
#include "engine/fat/FatTable.h"
#include "engine/model/DataRunList.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/SearchSettings.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

namespace fattest {

inline std::wstring Utf8ToWide(const std::string& s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            n = 2;
        }
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (uint8_t(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
            cp -= 0x10000;
            out.push_back(wchar_t(0xD800 + (cp >> 10)));
            out.push_back(wchar_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(wchar_t(cp));
        }
    }
    return out;
}

inline std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s) out.push_back(c < 128 ? char(c) : '?');
    return out;
}

// One row of `fls -r -p -m /`.
struct FlsEntry {
    std::wstring path;  // without the leading '/'
    uint64_t inode = 0;
    bool isFolder = false;
    bool deleted = false;
    uint64_t size = 0;
    int64_t accessed = 0, written = 0, created = 0;  // seconds since 1970 (UTC)
};

// The rows of a body file, without the Sleuth Kit's virtual files; `label`
// receives the volume label row's name.
inline std::vector<FlsEntry> LoadFls(const std::string& image, std::wstring* label = nullptr)
{
    std::vector<FlsEntry> rows;
    std::ifstream in(testpaths::FixtureA(image + ".fls"));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '|')) f.push_back(field);
        if (f.size() < 11) continue;
        std::string path = f[1].substr(1);
        const std::string labelMark = " (Volume Label Entry)";
        if (path.size() > labelMark.size() && path.compare(path.size() - labelMark.size(), labelMark.size(), labelMark) == 0) {
            if (label) {
                std::string text = path.substr(0, path.size() - labelMark.size());
                while (!text.empty() && text.back() == ' ') text.pop_back();
                *label = Utf8ToWide(text);
            }
            continue;
        }
        if (path.empty() || path[0] == '$' || f[3][0] == 'v' || f[3][0] == 'V') continue;
        FlsEntry e;
        const std::string deletedMark = " (deleted)";
        if (path.size() > deletedMark.size() &&
            path.compare(path.size() - deletedMark.size(), deletedMark.size(), deletedMark) == 0) {
            e.deleted = true;
            path.resize(path.size() - deletedMark.size());
        }
        e.path = Utf8ToWide(path);
        e.inode = std::strtoull(f[2].c_str(), nullptr, 10);
        e.isFolder = f[3][0] == 'd';
        e.size = std::strtoull(f[6].c_str(), nullptr, 10);
        e.accessed = std::strtoll(f[7].c_str(), nullptr, 10);
        e.written = std::strtoll(f[8].c_str(), nullptr, 10);
        e.created = std::strtoll(f[10].c_str(), nullptr, 10);
        rows.push_back(e);
    }
    return rows;
}

// The sectors istat lists for an inode of <image>.istat (0 stands for a
// sector it could not place).
inline std::vector<uint64_t> IstatSectors(const std::string& image, uint64_t inode)
{
    std::vector<uint64_t> sectors;
    std::ifstream in(testpaths::FixtureA(image + ".istat"));
    std::string line;
    bool inEntry = false, inSectors = false;
    while (std::getline(in, line)) {
        if (line.rfind("inode ", 0) == 0) {
            if (inEntry && inSectors) break;
            inEntry = std::strtoull(line.c_str() + 6, nullptr, 10) == inode;
            inSectors = false;
            continue;
        }
        if (!inEntry) continue;
        if (line.rfind("Sectors:", 0) == 0) {
            inSectors = true;
            continue;
        }
        if (!inSectors) continue;
        std::stringstream ss(line);
        uint64_t n;
        while (ss >> n) sectors.push_back(n);
    }
    return sectors;
}

inline int64_t FirstIstatSector(const std::string& image, uint64_t inode)
{
    const std::vector<uint64_t> sectors = IstatSectors(image, inode);
    return sectors.empty() ? -1 : int64_t(sectors[0]);
}

// The sectors from the first one on that follow each other.
inline uint64_t FirstIstatFragment(const std::string& image, uint64_t inode)
{
    const std::vector<uint64_t> sectors = IstatSectors(image, inode);
    uint64_t n = sectors.empty() ? 0 : 1;
    while (n < sectors.size() && sectors[n] == sectors[n - 1] + 1) ++n;
    return n;
}

inline int64_t FileTimeToUnixSeconds(const FILETIME& t)
{
    const uint64_t v = FileTimeToU64(t);
    return v == 0 ? 0 : int64_t((v - 116444736000000000ull) / 10000000ull);
}

// Every node below the root by its path ("A/B/name").
inline std::map<std::wstring, CFileNode*> Flatten(CFileNode* root)
{
    std::map<std::wstring, CFileNode*> out;
    std::vector<std::pair<CFileNode*, std::wstring>> stack{{root, L""}};
    while (!stack.empty()) {
        auto [node, prefix] = stack.back();
        stack.pop_back();
        for (CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
            const wchar_t* name = c->GetProperties() ? c->GetProperties()->GetName() : nullptr;
            const std::wstring path = prefix + (name ? name : L"?");
            out[path] = c;
            if (c->IsFolder()) stack.push_back({c, path + L"/"});
        }
    }
    return out;
}

inline uint64_t ClusterSectors(const CFileNode* node)
{
    uint64_t base;
    int32_t spc;
    node->GetFsInfo(base, spc);
    return uint64_t(spc);
}

// The file's bytes as its run list places them, cut at its size.
inline std::vector<uint8_t> ReadThroughRuns(IStorageDev& device, CFileNode* node)
{
    std::vector<uint8_t> out;
    IFileProperties* p = node->GetProperties();
    IDataRunList* runs = p ? p->GetDataRunList() : nullptr;
    if (!runs) return out;
    uint64_t base;
    int32_t spc;
    node->GetFsInfo(base, spc);
    const uint64_t size = p->GetSize();
    std::vector<uint8_t> sector(512);
    for (DataRun* r = runs->GetFirstRun(); r && out.size() < size; r = runs->GetNextRun()) {
        uint64_t first, count;
        if (!GetRunSectors(*r, base, uint32_t(spc), first, count)) break;
        for (uint64_t s = 0; s < count && out.size() < size; ++s) {
            if (!device.Read(sector.data(), first + s, 1)) return out;
            const size_t n = size_t(std::min<uint64_t>(512, size - out.size()));
            out.insert(out.end(), sector.begin(), sector.begin() + n);
        }
    }
    return out;
}

// The tree fixtures' deleted files whose clusters nothing took since, saved
// through their runs, equal the files as they were copied. `oldText` is the
// name that the tree gives Trash/OLD.TXT.
inline void ExpectIntactDeletedFilesSaved(IStorageDev& device, const std::map<std::wstring, CFileNode*>& nodes,
                                          const std::wstring& oldText)
{
    const std::pair<std::wstring, const char*> intact[] = {
        {L"DCIM/100CANON/Contiguous Photo.jpg", "Contiguous Photo.jpg"},
        {L"Trash/old photo.jpg", "old photo.jpg"},
        {L"Trash/" + oldText, "OLD.TXT"}};
    for (auto& [path, source] : intact) {
        ASSERT_TRUE(nodes.count(path)) << Narrow(path);
        EXPECT_EQ(ReadWholeFile(testpaths::FixtureA(std::string("tree-src/") + source)),
                  ReadThroughRuns(device, nodes.at(path)))
            << Narrow(path);
    }
}

inline uint64_t RunClusters(CFileNode* node)
{
    IDataRunList* runs = node->GetProperties()->GetDataRunList();
    uint64_t n = 0;
    if (runs)
        for (DataRun* r = runs->GetFirstRun(); r; r = runs->GetNextRun()) n += r->count;
    return n;
}

// A table of the entries given; every other entry reads 0.
class MapTable : public IFATTable {
public:
    explicit MapTable(std::map<uint32_t, uint32_t> entries, uint32_t count = 0)
        : entries(std::move(entries)), count(count)
    {
    }
    uint32_t GetEntry(uint32_t n) const override
    {
        auto it = entries.find(n);
        return it == entries.end() ? 0 : it->second;
    }
    uint32_t GetEntryCount() const override { return count; }

private:
    std::map<uint32_t, uint32_t> entries;
    uint32_t count;
};

// Restores the process-wide settings afterwards.
class FatSettingsGuard {
public:
    FatSettingsGuard() : saved(GetSearchSettings()) {}
    ~FatSettingsGuard() { GetSearchSettings() = saved; }

private:
    SearchSettings saved;
};

// A FAT16 volume of 4096 sectors built in memory: one sector per cluster,
// one reserved sector, two FATs of 16 sectors at 1 and 17, a root area of 512
// entries at 33, cluster 2 at sector 65.
struct TinyFat16 {
    static constexpr uint32_t kSectors = 4096, kFatSectors = 16, kFirstFat = 1, kRootStart = 33,
                              kDataStart = 65;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kSectors) * 512);

    TinyFat16()
    {
        uint8_t* b = bytes.data();
        b[0] = 0xEB;
        b[1] = 0x3C;
        b[2] = 0x90;
        memcpy(b + 3, "MKFS.FAT", 8);
        Put16(b + 11, 512);
        b[13] = 1;  // sectors per cluster
        Put16(b + 14, 1);  // reserved
        b[16] = 2;  // FATs
        Put16(b + 17, 512);  // root entries
        Put16(b + 19, kSectors);
        b[21] = 0xF8;
        Put16(b + 22, kFatSectors);
        memcpy(b + 54, "FAT16   ", 8);
        b[510] = 0x55;
        b[511] = 0xAA;
        SetFat(0, 0xFFF8);
        SetFat(1, 0xFFFF);
    }

    static void Put16(uint8_t* p, uint16_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
    static void Put32(uint8_t* p, uint32_t v)
    {
        Put16(p, uint16_t(v));
        Put16(p + 2, uint16_t(v >> 16));
    }

    // copies: 1 the first FAT, 2 the second, 3 both.
    void SetFat(uint32_t cluster, uint16_t value, int copies = 3)
    {
        if (copies & 1) Put16(&bytes[kFirstFat * 512 + cluster * 2], value);
        if (copies & 2) Put16(&bytes[(kFirstFat + kFatSectors) * 512 + cluster * 2], value);
    }
    void Chain(std::initializer_list<uint16_t> clusters)
    {
        const uint16_t* c = clusters.begin();
        for (size_t i = 0; i + 1 < clusters.size(); ++i) SetFat(c[i], c[i + 1]);
        SetFat(c[clusters.size() - 1], 0xFFFF);
    }
    uint8_t* Cluster(uint32_t c) { return &bytes[size_t(kDataStart + c - 2) * 512]; }
    uint8_t* RootEntry(uint32_t i) { return &bytes[size_t(kRootStart) * 512 + i * 32]; }

    // A short entry; the 11 name bytes blank-padded ("NAME    EXT").
    static void Entry(uint8_t* at, const char* name11, uint8_t attributes, uint32_t cluster, uint32_t size,
                      uint16_t writeDate = 0x5A21, uint16_t writeTime = 0x6000)
    {
        memset(at, 0, 32);
        memcpy(at, name11, 11);
        at[11] = attributes;
        Put16(at + 14, writeTime);
        Put16(at + 16, writeDate);
        Put16(at + 18, writeDate);
        Put16(at + 20, uint16_t(cluster >> 16));
        Put16(at + 22, writeTime);
        Put16(at + 24, writeDate);
        Put16(at + 26, uint16_t(cluster));
        Put32(at + 28, size);
    }
    // "." and ".." at the start of a folder's cluster.
    void Dots(uint32_t cluster, uint32_t parent)
    {
        Entry(Cluster(cluster), ".          ", 0x10, cluster, 0);
        Entry(Cluster(cluster) + 32, "..         ", 0x10, parent, 0);
    }
};

}  // namespace fattest
