// What the NTFS tests share: the fixture volumes with The Sleuth Kit's
// reports beside them, parsed, and editing of FILE records (their fixups
// removed to change a field, put back to give the on-disk form).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/DataRunList.h"
#include "engine/model/FileTime.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TestPaths.h"

namespace ntfstest {

// The volumes made by scripts/make-fixtures.sh that carry fsstat, icat and
// istat reports.
inline const std::vector<std::string>& OracleVolumes()
{
    static const std::vector<std::string> names = {"ntfs-c512", "ntfs-c4k", "ntfs-c64k", "ntfs-frag", "ntfs-rich"};
    return names;
}

inline std::vector<uint8_t> Fixture(const std::string& name) { return ReadWholeFile(testpaths::FixtureA(name)); }

inline std::vector<std::string> FixtureLines(const std::string& name)
{
    std::ifstream in(testpaths::FixtureA(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

template <typename T>
T Get(const std::vector<uint8_t>& b, size_t at)
{
    T v{};
    if (at + sizeof v <= b.size()) memcpy(&v, &b[at], sizeof v);
    return v;
}

template <typename T>
void Put(std::vector<uint8_t>& b, size_t at, T v)
{
    if (at + sizeof v <= b.size()) memcpy(&b[at], &v, sizeof v);
}

// fsstat's "Name: value" lines.
inline std::map<std::string, std::string> ReadFsstat(const std::string& volume)
{
    std::map<std::string, std::string> values;
    for (const std::string& line : FixtureLines(volume + ".fsstat")) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && !values.count(line.substr(0, colon)))
            values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

struct IstatName {
    std::string name;
    uint64_t parent = 0;
    bool directory = false;
    uint64_t size = 0;
    std::string times[3];  // created, modified, accessed
};

// One record as istat -r reports it.
struct IstatRecord {
    bool present = false;
    bool allocated = false;
    bool extension = false;
    bool hasStdInfo = false;
    std::string stdFlags;
    std::string stdTimes[3];  // created, modified, accessed
    std::vector<IstatName> names;
    bool hasAttributeList = false;
    std::vector<uint64_t> listEntries;  // the record of each attribute-list entry
    bool hasData = false;  // an unnamed $DATA
    bool dataResident = false;
    bool dataCompressed = false;
    bool dataEncrypted = false;
    uint64_t dataSize = 0;
    std::vector<DataRun> runs;  // up to the data size
};

inline uint64_t NumberAfter(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? 0 : std::stoull(line.substr(at + key.size()));
}

// The time field of an istat line ("Created:\t2026-... (UTC)").
inline std::string TimeOf(const std::string& line) { return line.substr(line.find('\t') + 1); }

// Records of one istat report: "inode N" lines, each followed by istat -r's
// output for record N (nothing when istat refused it); a report without
// such lines is record 0's.
inline std::map<uint64_t, IstatRecord> ReadIstatRecords(const std::string& file)
{
    std::map<uint64_t, IstatRecord> records;
    IstatRecord* r = nullptr;
    enum { kNone, kStd, kName, kList, kAttributes } section = kNone;
    bool inData = false;
    for (const std::string& line : FixtureLines(file)) {
        if (line.compare(0, 6, "inode ") == 0) {
            r = &records[std::stoull(line.substr(6))];
            section = kNone;
            inData = false;
            continue;
        }
        if (!r) r = &records[0];  // a report of one record without the line
        r->present = true;
        if (line == "Allocated File" || line == "Allocated Directory") r->allocated = true;
        if (line.compare(0, 18, "Base File Record: ") == 0) r->extension = true;
        if (line == "$STANDARD_INFORMATION Attribute Values:") {
            section = kStd;
            r->hasStdInfo = true;
        } else if (line == "$FILE_NAME Attribute Values:") {
            section = kName;
            r->names.emplace_back();
        } else if (line == "$ATTRIBUTE_LIST Attribute Values:") {
            section = kList;
            r->hasAttributeList = true;
        } else if (line.compare(0, 11, "Attributes:") == 0) {
            section = kAttributes;
        }
        const int time = line.compare(0, 8, "Created:") == 0         ? 0
                         : line.compare(0, 14, "File Modified:") == 0 ? 1
                         : line.compare(0, 9, "Accessed:") == 0       ? 2
                                                                       : -1;
        if (section == kList && line.find("MFT Entry: ") != std::string::npos)
            r->listEntries.push_back(NumberAfter(line, "MFT Entry: "));
        if (section == kStd) {
            if (line.compare(0, 7, "Flags: ") == 0) r->stdFlags = line.substr(7);
            if (time >= 0) r->stdTimes[time] = TimeOf(line);
        } else if (section == kName) {
            IstatName& n = r->names.back();
            if (line.compare(0, 7, "Flags: ") == 0) n.directory = line.find("Directory") != std::string::npos;
            if (line.compare(0, 6, "Name: ") == 0) n.name = line.substr(6);
            if (line.compare(0, 18, "Parent MFT Entry: ") == 0) n.parent = NumberAfter(line, "Parent MFT Entry: ");
            if (line.find("Actual Size: ") != std::string::npos) n.size = NumberAfter(line, "Actual Size: ");
            if (time >= 0) n.times[time] = TimeOf(line);
        } else if (section == kAttributes) {
            if (line.compare(0, 6, "Type: ") == 0) {
                inData = line.find("$DATA (128-") != std::string::npos &&
                         line.find("Name: N/A") != std::string::npos;
                if (inData) {
                    r->hasData = true;
                    r->dataResident = line.find("Non-Resident") == std::string::npos;
                    r->dataCompressed = line.find("Compressed") != std::string::npos;
                    r->dataEncrypted = line.find("Encrypted") != std::string::npos;
                    r->dataSize = NumberAfter(line, "size: ");
                }
            } else if (inData && line.find("Starting address: ") != std::string::npos) {
                const size_t a = line.find("Starting address: ") + 18;
                const std::string start = line.substr(a, line.find(',', a) - a);
                DataRun run;
                run.start = start == "X" ? -1 : std::stoll(start);
                run.count = NumberAfter(line, "length: ");
                r->runs.push_back(run);
            }
        }
    }
    return records;
}

// fls -r -p: the names (last path element) of every entry of each record,
// streams left out.
inline std::map<uint64_t, std::set<std::string>> ReadFlsNames(const std::string& file)
{
    std::map<uint64_t, std::set<std::string>> names;
    for (const std::string& line : FixtureLines(file)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream head(line.substr(0, tab));
        std::string type, token;
        head >> type >> token;
        if (token == "*") head >> token;
        const std::string path = line.substr(tab + 1);
        if (path.find(':') != std::string::npos) continue;
        names[std::stoull(token)].insert(path.substr(path.rfind('/') + 1));
    }
    return names;
}

// A FILETIME as istat prints it: "2026-12-12 07:57:06.320326400 (UTC)".
inline std::string IstatTime(const FILETIME& t)
{
    const uint64_t ticks = FileTimeToU64(t);
    int64_t seconds = int64_t(ticks / 10000000) - 11644473600LL;
    const uint64_t fraction = ticks % 10000000;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    char text[64];
    snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%07llu00 (UTC)", (long long)year,
             (long long)month, (long long)day, (long long)(rest / 3600), (long long)(rest / 60 % 60),
             (long long)(rest % 60), (unsigned long long)fraction);
    return text;
}

// A FILE record's fixups removed (the sector ends put back), so that fields
// can be changed in place; false when the sector ends do not carry the
// sequence number.
inline bool UnprotectRecord(std::vector<uint8_t>& r)
{
    const uint16_t usa = Get<uint16_t>(r, 4), count = Get<uint16_t>(r, 6);
    if (count == 0 || usa + 2u * count > r.size() || (count - 1) * 512u > r.size()) return false;
    const uint16_t sequence = Get<uint16_t>(r, usa);
    for (uint16_t i = 1; i < count; ++i)
        if (Get<uint16_t>(r, i * 512 - 2) != sequence) return false;
    for (uint16_t i = 1; i < count; ++i) Put<uint16_t>(r, i * 512 - 2, Get<uint16_t>(r, usa + 2 * i));
    return true;
}

// The on-disk form again: each sector's last word saved in the array and
// replaced by the sequence number.
inline void ProtectRecord(std::vector<uint8_t>& r)
{
    const uint16_t usa = Get<uint16_t>(r, 4), count = Get<uint16_t>(r, 6);
    const uint16_t sequence = Get<uint16_t>(r, usa);
    for (uint16_t i = 1; i < count && i * 512u <= r.size(); ++i) {
        Put<uint16_t>(r, usa + 2 * i, Get<uint16_t>(r, i * 512 - 2));
        Put<uint16_t>(r, i * 512 - 2, sequence);
    }
}

// Offset of the index-th attribute of `type` in an unprotected record, or 0.
inline size_t AttributeAt(const std::vector<uint8_t>& r, uint32_t type, int index = 0)
{
    for (size_t at = Get<uint16_t>(r, 20); at + 16 <= r.size() && at < 1016;) {
        const uint32_t t = Get<uint32_t>(r, at), length = Get<uint32_t>(r, at + 4);
        if (t == 0xFFFFFFFF || length < 16) return 0;
        if (t == type && index-- == 0) return at;
        at += length;
    }
    return 0;
}

// The attribute chain's end marker in an unprotected record.
inline size_t EndMarkerAt(const std::vector<uint8_t>& r)
{
    for (size_t at = Get<uint16_t>(r, 20); at + 8 <= r.size() && at < 1016;) {
        const uint32_t t = Get<uint32_t>(r, at), length = Get<uint32_t>(r, at + 4);
        if (t == 0xFFFFFFFF) return at;
        if (length < 16) return 0;
        at += length;
    }
    return 0;
}

// Inserts attribute bytes before the attribute at `at` (or the end marker)
// of an unprotected record and grows the bytes-in-use field; false when the
// record has no room.
inline bool InsertAttribute(std::vector<uint8_t>& r, size_t at, const std::vector<uint8_t>& attribute)
{
    const size_t end = EndMarkerAt(r) + 8;
    if (end == 8 || at >= end || end + attribute.size() > 1016) return false;
    std::vector<uint8_t> tail(r.begin() + at, r.begin() + end);
    std::copy(attribute.begin(), attribute.end(), r.begin() + at);
    std::copy(tail.begin(), tail.end(), r.begin() + at + attribute.size());
    Put<uint32_t>(r, 24, Get<uint32_t>(r, 24) + uint32_t(attribute.size()));
    return true;
}

// A resident attribute of `type` holding `value`, without a name.
inline std::vector<uint8_t> ResidentAttribute(uint32_t type, const std::vector<uint8_t>& value)
{
    std::vector<uint8_t> a((24 + value.size() + 7) / 8 * 8, 0);
    Put<uint32_t>(a, 0, type);
    Put<uint32_t>(a, 4, uint32_t(a.size()));
    Put<uint32_t>(a, 16, uint32_t(value.size()));
    Put<uint16_t>(a, 20, 24);
    std::copy(value.begin(), value.end(), a.begin() + 24);
    return a;
}

// Removes the attribute at `at` of an unprotected record.
inline void RemoveAttribute(std::vector<uint8_t>& r, size_t at)
{
    const uint32_t length = Get<uint32_t>(r, at + 4);
    const size_t end = EndMarkerAt(r) + 8;
    std::copy(r.begin() + at + length, r.begin() + end, r.begin() + at);
    std::fill(r.begin() + end - length, r.begin() + end, 0);
    Put<uint32_t>(r, 24, Get<uint32_t>(r, 24) - length);
}

// A 1024-byte slice of the $MFT's data (icat's copy).
inline std::vector<uint8_t> MftRecord(const std::vector<uint8_t>& mft, uint64_t n, uint32_t size = 1024)
{
    if (n >= mft.size() / size) return {};
    return std::vector<uint8_t>(mft.begin() + n * size, mft.begin() + (n + 1) * size);
}

// The first record of an MFT with a $FILE_NAME `name` (ASCII), or -1.
inline int64_t FindRecordNamed(const std::vector<uint8_t>& mft, const std::string& name)
{
    for (uint64_t n = 0; n < mft.size() / 1024; ++n) {
        std::vector<uint8_t> r = MftRecord(mft, n);
        if (Get<uint32_t>(r, 0) != 0x454C4946 || !UnprotectRecord(r)) continue;
        for (int i = 0; size_t fn = AttributeAt(r, 0x30, i); ++i) {
            if (fn + 90 + 2 * name.size() > r.size() || r[fn + 88] != name.size()) continue;
            bool same = true;
            for (size_t k = 0; k < name.size(); ++k) same = same && Get<uint16_t>(r, fn + 90 + 2 * k) == uint8_t(name[k]);
            if (same) return int64_t(n);
        }
    }
    return -1;
}

// The base record of record n: its own number, or the record its base
// reference names.
inline int64_t BaseRecordOf(const std::vector<uint8_t>& mft, int64_t n)
{
    const uint64_t base = Get<uint64_t>(MftRecord(mft, uint64_t(n)), 32) & 0xFFFFFFFFFFFFull;
    return base ? int64_t(base) : n;
}

}  // namespace ntfstest
