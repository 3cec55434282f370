/*
 * Builds the dynamic volumes of each disk from its LDM database. LdmDatabaseReader finds the
 * disk's private header and reads the configuration area it points to. It joins the VBLK fragments
 * of each record, parses the volume, component, partition and disk records, and links them by
 * their parent and disk ids. Each usable volume then becomes a dynamic-volume device. Private
 * headers are cached per disk for the whole listing, while the record lists are refilled for each
 * disk. A volume met again on another disk of its group is recognised and deleted, so it gets one
 * row.
 */
#include "engine/partitions/LdmDatabase.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <set>
#include <utility>

#include "engine/devices/DynamicVolume.h"
#include "engine/devices/VolumeLetters.h"
#include "engine/fat/FatBootSector.h"
#include "engine/model/FsKinds.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/partitions/FileSystemProbe.h"
#include "platform/ByteOrder.h"

namespace {

// The size of one VBLK slot in the configuration area; slots are scanned at this stride.
constexpr size_t kSlot = 128;
// 128 minus the 0x18-byte header: a first fragment's record data follows the header inside its own
// slot.
constexpr size_t kFirstData = 104;     // record data in a first fragment
// 128 minus the 16 bytes before a continuation's data, which is copied from offset 0x10. A record
// of 300 data bytes takes 104 + 112 + 84, so three fragments.
constexpr size_t kMoreData = 112;      // record data in each continuation
constexpr size_t kHeaderBytes = 0x18;  // where a record's data starts
// At most this many sectors of the configuration area are read, whatever the disk's size.
constexpr uint64_t kMaxConfigSectors = 2048;
constexpr size_t kIdentityBytes = 64;
constexpr size_t kGroupBytes = 32;

// One volume as parsed; components holds indexes into the reader's component list and is filled by
// Link.
struct LdmVolumeRecord {
    uint64_t id = 0;
    char name[128] = {};
    uint8_t layout = 0;  // 3 plain, 4 RAID-5
    uint64_t childCount = 0;
    uint64_t size = 0;
    uint8_t partitionType = 0;
    uint8_t guid[16] = {};
    std::vector<size_t> components;  // chain order: last in the area first
};

// One component as parsed; parentId names its volume and partitions holds indexes into the
// reader's partition list, filled by Link.
struct LdmComponentRecord {
    uint64_t id = 0;
    char name[128] = {};
    uint8_t layout = 0;  // 1 striped, 2 concatenated, 3 RAID-5
    uint64_t childCount = 0;
    uint64_t parentId = 0;
    std::vector<size_t> partitions;  // chain order: last in the area first
};

// start is counted from the logical start in the owning disk's private header; disk points into
// the reader's disk records, set by Link and null when no disk record has diskId.
struct LdmPartitionRecord {
    uint64_t id = 0;
    char name[128] = {};
    uint64_t start = 0;  // from the disk's logical disk start
    uint64_t volumeOffset = 0;
    uint64_t size = 0;
    uint64_t parentId = 0;
    uint64_t diskId = 0;
    uint64_t index = 0;
    const struct LdmDiskRecord* disk = nullptr;
};

// identity is compared without case against each private header's identity to find the device that
// holds this disk.
struct LdmDiskRecord {
    uint64_t id = 0;
    char name[128] = {};
    char identity[65] = {};
};

// The fields of one joined record, read in order from its data. Every read
// stays inside the record; a fixed field that does not fit marks the record
// too short.
class RecordReader {
public:
    // Reading starts at kHeaderBytes, past the record's header; size is the joined record's full
    // length, and the record is borrowed, not copied.
    RecordReader(const uint8_t* record, size_t size) : rec(record), end(size) {}

    // False once any fixed read has run past the end; every later read then returns its empty
    // value.
    bool Fits() const { return fits; }

    // A length byte L, then L bytes, most significant first; all bits set
    // (and one byte used) when L is 0, above 64 or above the bytes left.
    uint64_t Number()
    {
        if (!Have(1)) return ~uint64_t(0);
        const size_t length = rec[pos], left = end - pos - 1;
        // A bad length consumes only the length byte and leaves Fits true, so the fields after it
        // are read from the next byte.
        if (length < 1 || length > 64 || length > left) {
            ++pos;
            return ~uint64_t(0);
        }
        uint64_t v = 0;
        // Bytes 02 01 2C give 0x012C = 300 and move three bytes on; with more than 8 value bytes
        // only the last 8 survive the shifts.
        for (size_t i = 1; i <= length; ++i) v = v << 8 | rec[pos + i];
        pos += length + 1;
        return v;
    }

    // A length byte L, then L bytes of text, cut to the field's capacity.
    void Text(char* out, size_t capacity)
    {
        out[0] = 0;
        if (!Have(1)) return;
        const size_t length = rec[pos], left = end - pos - 1;
        // As in Number, a bad length uses one byte and leaves the text empty without marking the
        // record short.
        if (length < 1 || length > left) {
            ++pos;
            return;
        }
        // Longer texts are cut but the whole field is passed: a length of 30 with a capacity of 20
        // keeps 19 characters and moves 31 bytes on. Capacity must be at least 1.
        const size_t n = std::min(length, capacity - 1);
        memcpy(out, rec + pos + 1, n);
        out[n] = 0;
        pos += length + 1;
    }

    uint8_t Byte()
    {
        if (!Have(1)) return 0;
        return rec[pos++];
    }
    uint64_t BigEndian64()
    {
        if (!Have(8)) return 0;
        const uint64_t v = ReadBE64(rec + pos);
        pos += 8;
        return v;
    }
    void Raw(uint8_t* out, size_t n)
    {
        // On a short record out is left as it was, so callers zero it first.
        if (!Have(n)) return;
        memcpy(out, rec + pos, n);
        pos += n;
    }
    void Skip(size_t n)
    {
        if (Have(n)) pos += n;
    }

private:
    bool Have(size_t n)
    {
        // pos is checked against end before end - pos is taken so the subtraction cannot wrap;
        // fits is checked first so that one failure makes every later read fail.
        if (fits && pos <= end && n <= end - pos) return true;
        fits = false;
        return false;
    }

    const uint8_t* rec;
    size_t end;
    size_t pos = kHeaderBytes;
    bool fits = true;
};

// The 16 raw bytes of a newer disk record's identity as the identity text of
// the private header: the GUID's bytes in stored order, 8-4-4-4-12.
void FormatDiskGuid(const uint8_t* g, char* out)
{
    static const char kHex[] = "0123456789abcdef";
    size_t o = 0;
    for (int i = 0; i < 16; ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, so out needs 37 bytes and the 65-byte identity
        // field holds it; unlike FormatGptTypeGuid, no group is byte-swapped.
        if (i == 4 || i == 6 || i == 8 || i == 10) out[o++] = '-';
        out[o++] = kHex[g[i] >> 4];
        out[o++] = kHex[g[i] & 15];
    }
    out[o] = 0;
}

bool SameIdentity(const char* a, const char* b, size_t n)
{
    // ASCII letters compare without case; equal strings end at their first shared terminator, and
    // when neither ends, n characters are compared.
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        if (x == 0) return true;
    }
    return true;
}

uint64_t FatBootSectorTotalSectors(const uint8_t* boot) { return FatBootSectorView(boot).GetFatTotalSectors(); }
uint64_t NtfsBootSectorTotalSectors(const uint8_t* sector)
{
    NtfsBootSector boot;
    // A sector that does not load as an NTFS boot sector gives 0, the value callers read as no
    // size.
    return LoadNtfsBootSector(boot, sector) ? GetNtfsTotalSectors(boot) : 0;
}

// Sum x (n - 1) / n without overflow: (q n + r)(n - 1) / n = q (n - 1) + r (n - 1) / n.
uint64_t DataShare(uint64_t sum, uint64_t n)
{
    // A RAID-5 volume keeps one member's share for parity. For sum 30 and n 4: 7 x 3 + 2 x 3 / 4 =
    // 21 + 1 = 22, the floor of 22.5. Zero members give 0.
    if (n == 0) return 0;
    return sum / n * (n - 1) + sum % n * (n - 1) / n;
}

class LdmDatabaseReader {
public:
    // Null disks are dropped, so indexes count only real disks; headers and headerRead run in
    // parallel with disks.
    explicit LdmDatabaseReader(const std::vector<IStorageDev*>& all)
    {
        for (IStorageDev* d : all)
            if (d) disks.push_back(d);
        headers.resize(disks.size());
        headerRead.resize(disks.size(), 0);
    }

    void ProcessDisk(IStorageDev* disk, DynamicVolumeRowList& rows);

private:
    bool ReadConfiguration(IStorageDev* disk, const uint8_t* header);
    void ParseRecord(const uint8_t* record, size_t size);
    void Link();
    bool Usable(const LdmVolumeRecord& v) const;
    // An object id names one object: a second record of the same kind with
    // the same id is ignored, so every component has one volume and every
    // partition one component, whatever the database says.
    bool NewId(uint8_t kind, uint64_t id) { return ids.insert({kind, id}).second; }
    DynamicMemberList BuildPlexMembers(const LdmComponentRecord& c);
    const uint8_t* Header(size_t diskIndex);
    IDynamicDevice* MakePlex(const LdmComponentRecord& c, const DynamicMemberList& members,
                             const DynamicVolumeInfo& info);
    void ComputeDynamicVolumeSize(DynamicVolumeInfo& info, const LdmVolumeRecord& v, int kind,
                                  const DynamicMemberList& members);
    void AddDynamicVolumeRow(IDynamicDevice* device, const LdmVolumeRecord& v,
                             DynamicVolumeRowList& rows);
    wchar_t AssignDynamicVolumeLetter(IDynamicDevice* device, const LdmVolumeRecord& v);

    std::vector<IStorageDev*> disks;
    std::vector<std::vector<uint8_t>> headers;  // private header of each disk, read once
    std::vector<char> headerRead;

    std::vector<uint8_t> area;  // the configuration area being read, kept for the next disk
    std::vector<LdmVolumeRecord> volumes;
    std::vector<LdmComponentRecord> components;
    std::vector<LdmPartitionRecord> partitions;
    std::vector<LdmDiskRecord> diskRecords;
    std::set<std::pair<uint8_t, uint64_t>> ids;
};

const uint8_t* LdmDatabaseReader::Header(size_t i)
{
    // headerRead is set before the read, so a disk without a private header is tried once and then
    // reports null.
    if (!headerRead[i]) {
        headerRead[i] = 1;
        std::vector<uint8_t> h(kSectorSize);
        if (FindLdmPrivateHeader(disks[i], h.data())) headers[i] = std::move(h);
    }
    return headers[i].empty() ? nullptr : headers[i].data();
}

bool LdmDatabaseReader::ReadConfiguration(IStorageDev* disk, const uint8_t* header)
{
    volumes.clear();
    components.clear();
    partitions.clear();
    diskRecords.clear();
    ids.clear();

    // The area must leave more than two sectors before the disk's end, and the read stops two
    // sectors short of it, at most kMaxConfigSectors: a 1000-sector disk with a start of 990 gives
    // 8 sectors.
    const uint64_t start = ReadBE64(header + kPrivHeadConfigStart);
    const uint64_t sectors = disk->GetSectorCount();
    if (start >= sectors || sectors - start <= 2) return false;
    const uint64_t count = std::min(sectors - start - 2, kMaxConfigSectors);
    // firsts and continuations below point into area, so it must not change until joining ends.
    area.assign(static_cast<size_t>(count * kSectorSize), 0);
    if (!disk->Read(area.data(), start, count)) return false;

    // First fragments and continuations, in the order of the area.
    std::vector<const uint8_t*> firsts, continuations;
    for (size_t at = 0; at + kSlot <= area.size(); at += kSlot) {
        const uint8_t* slot = &area[at];
        if (memcmp(slot, "VBLK", 4) != 0) continue;
        const uint32_t group = ReadBE32(slot + 0x08);
        const uint16_t number = ReadBE16(slot + 0x0C);
        const uint16_t total = ReadBE16(slot + 0x0E);
        // Slots with group 0 or a fragment count of 0 are skipped; a non-zero fragment number with
        // a count of 1 belongs to no record and is dropped.
        if (group == 0 || total == 0) continue;
        if (number == 0)
            firsts.push_back(slot);
        else if (total > 1)
            continuations.push_back(slot);
    }

    // Each record is joined from its fragments, parsed, and let go.
    for (const uint8_t* first : firsts) {
        const uint32_t group = ReadBE32(first + 0x08);
        const uint64_t total = ReadBE16(first + 0x0E);
        // The record's data size, big-endian at 0x14 of its first fragment.
        const uint64_t dataSize = ReadBE32(first + 0x14);
        // The fragments can hold no more than this: a larger size is not
        // believed (it would also wrap the record's size).
        if (dataSize > kFirstData + kMoreData * (total - 1)) continue;
        // Too few continuations in the whole area to cover the data: dropped before anything is
        // allocated.
        if (dataSize > kFirstData && total - 1 > continuations.size()) continue;
        const size_t size = static_cast<size_t>(dataSize + kHeaderBytes);
        // Zero-filled and allocated without throwing; by the check above, at most 24 + 104 + 112 x
        // 65534 bytes.
        std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[size]());
        if (!record) continue;
        // A record shorter than a slot copies only its own bytes; otherwise the header and the
        // first 104 data bytes.
        memcpy(record.get(), first, std::min(size, kSlot));
        if (total >= 2 && dataSize > kFirstData) {
            int64_t left = static_cast<int64_t>(dataSize - kFirstData);
            // expected ends one above the number of continuations used. With total 3 and 150 data
            // bytes, one continuation covers the 46 bytes left, expected stops at 2 and the record
            // is dropped below.
            uint64_t expected = 1;
            size_t to = kSlot;
            // Continuations are taken in area order, each only when it has the next number of this
            // group, and are written right after the previous data.
            for (const uint8_t* c : continuations) {
                if (ReadBE32(c + 0x08) != group || ReadBE16(c + 0x0C) != expected) continue;
                const size_t n = static_cast<size_t>(std::min<int64_t>(left, kMoreData));
                memcpy(record.get() + to, c + 0x10, n);
                ++expected;
                to += n;
                left -= static_cast<int64_t>(n);
                if (left <= 0) break;
            }
            // Missing, too few or out of order: the record is dropped.
            if (left > 0 || expected != total) continue;
        }
        // ParseRecord copies what it keeps, so the joined record is freed when the loop moves on.
        ParseRecord(record.get(), size);
    }
    // True even when no record parsed; false only when the area cannot be placed or read.
    return true;
}

void LdmDatabaseReader::ParseRecord(const uint8_t* rec, size_t size)
{
    // The flags byte at 0x12 selects optional fields; the type byte at 0x13 selects the record
    // kind.
    const uint8_t flags = rec[0x12], type = rec[0x13];
    RecordReader r(rec, size);
    switch (type) {
    case 0x51: {
        // Fields are read in stored order; skipped bytes and discarded reads only move the
        // position. The trailing text read under flag 0x02 only decides whether the record fits.
        LdmVolumeRecord v;
        v.id = r.Number();
        r.Text(v.name, sizeof v.name);
        char unused[128];
        r.Text(unused, sizeof unused);  // volume type
        r.Skip(1);
        r.Skip(14);
        v.layout = r.Byte();
        r.Skip(1);
        r.Byte();
        r.Skip(3);
        r.Byte();
        v.childCount = r.Number();
        r.Skip(16);
        v.size = r.Number();
        r.Skip(4);
        v.partitionType = r.Byte();
        r.Raw(v.guid, sizeof v.guid);
        if (flags == 0x02) r.Text(unused, 20);
        // A record is kept only when every field fit and its id is new, so the first record of an
        // id in area order wins.
        if (r.Fits() && NewId(0x51, v.id)) volumes.push_back(v);
        break;
    }
    case 0x32: {
        LdmComponentRecord c;
        c.id = r.Number();
        r.Text(c.name, sizeof c.name);
        char state[15];
        r.Text(state, sizeof state);
        c.layout = r.Byte();
        r.Skip(4);
        c.childCount = r.Number();
        r.Skip(16);
        c.parentId = r.Number();
        r.Skip(1);
        if (flags == 0x10) {
            r.Number();  // stripe size: the volumes use a fixed one
            r.Number();  // column count
        }
        if (r.Fits() && NewId(0x32, c.id)) components.push_back(c);
        break;
    }
    case 0x33: {
        LdmPartitionRecord p;
        p.id = r.Number();
        r.Text(p.name, sizeof p.name);
        r.Skip(12);
        p.start = r.BigEndian64();
        p.volumeOffset = r.BigEndian64();
        p.size = r.Number();
        p.parentId = r.Number();
        p.diskId = r.Number();
        // The index field is present only under flags 0x08 and 0x48; otherwise 0.
        p.index = (flags == 0x08 || flags == 0x48) ? r.Number() : 0;
        if (r.Fits() && NewId(0x33, p.id)) partitions.push_back(p);
        break;
    }
    case 0x34: {
        LdmDiskRecord d;
        d.id = r.Number();
        r.Text(d.name, sizeof d.name);
        r.Text(d.identity, sizeof d.identity);
        char alternate[128];
        r.Text(alternate, sizeof alternate);
        if (r.Fits() && NewId(0x34, d.id)) diskRecords.push_back(d);
        break;
    }
    // This disk form stores a 16-byte GUID instead of text. It is formatted into the same identity
    // text and registered under 0x34, so one disk id keeps one record whichever form comes first.
    case 0x44: {
        LdmDiskRecord d;
        d.id = r.Number();
        r.Text(d.name, sizeof d.name);
        uint8_t guid[16] = {};
        r.Raw(guid, sizeof guid);
        FormatDiskGuid(guid, d.identity);
        if (r.Fits() && NewId(0x34, d.id)) diskRecords.push_back(d);
        break;
    }
    default:
        break;  // disk groups and the rest are not needed
    }
}

void LdmDatabaseReader::Link()
{
    for (LdmVolumeRecord& v : volumes) {
        v.components.clear();
        for (size_t ci = 0; ci < components.size(); ++ci)
            if (components[ci].parentId == v.id) v.components.push_back(ci);
        // A chain runs from the last record in the area to the first.
        std::reverse(v.components.begin(), v.components.end());
    }
    for (LdmComponentRecord& c : components) {
        c.partitions.clear();
        for (size_t pi = 0; pi < partitions.size(); ++pi)
            if (partitions[pi].parentId == c.id) c.partitions.push_back(pi);
        // A chain runs from the last record in the area to the first.
        std::reverse(c.partitions.begin(), c.partitions.end());
    }
    // p.disk points into diskRecords, which is not appended to again before it is cleared, so the
    // pointer stays valid while this disk's volumes are built.
    for (LdmPartitionRecord& p : partitions) {
        p.disk = nullptr;
        for (const LdmDiskRecord& d : diskRecords)
            if (d.id == p.diskId) {
                p.disk = &d;
                break;
            }
    }
}

bool LdmDatabaseReader::Usable(const LdmVolumeRecord& v) const
{
    // These checks are what volume building relies on: layout 3 or 4, at least one component,
    // component layouts 1 to 3 with a partition each, and a disk record for every partition, which
    // BuildPlexMembers follows.
    if ((v.layout != 3 && v.layout != 4) || v.components.empty()) return false;
    for (size_t ci : v.components) {
        const LdmComponentRecord& c = components[ci];
        if (c.layout < 1 || c.layout > 3 || c.partitions.empty()) return false;
        for (size_t pi : c.partitions)
            if (!partitions[pi].disk) return false;
    }
    return true;
}

DynamicMemberList LdmDatabaseReader::BuildPlexMembers(const LdmComponentRecord& c)
{
    DynamicMemberList members;
    for (size_t pi : c.partitions) {
        const LdmPartitionRecord& p = partitions[pi];
        DynamicVolumeMember m;
        // Only the low 32 bits of the index are kept, read as signed.
        m.index = static_cast<int32_t>(static_cast<uint32_t>(p.index));
        memcpy(m.diskIdentity, p.disk->identity, sizeof m.diskIdentity);
        m.diskIdentity[sizeof m.diskIdentity - 1] = 0;
        // The member's device is the first disk whose private header identity matches; its start
        // is that header's logical start plus the partition's start. With no match, device and
        // start stay as constructed.
        for (size_t i = 0; i < disks.size(); ++i) {
            const uint8_t* h = Header(i);
            if (!h) continue;
            char identity[kIdentityBytes + 1] = {};
            memcpy(identity, h + kPrivHeadIdentity, kIdentityBytes);
            if (!SameIdentity(identity, m.diskIdentity, sizeof m.diskIdentity)) continue;
            m.device = disks[i];
            m.start = ReadBE64(h + kPrivHeadLogicalStart) + p.start;
            break;
        }
        m.volumeOffset = p.volumeOffset;
        m.size = p.size;
        members.push_back(m);
        // Stops at the component's child count; a count of 0 still keeps the first partition,
        // since the check follows the push.
        if (members.size() >= c.childCount) break;
    }
    // Ordered by offset in the volume, ties by index; stable, so fully equal members keep chain
    // order.
    std::stable_sort(members.begin(), members.end(),
                     [](const DynamicVolumeMember& a, const DynamicVolumeMember& b) {
                         if (a.volumeOffset != b.volumeOffset) return a.volumeOffset < b.volumeOffset;
                         return a.index < b.index;
                     });
    return members;
}

IDynamicDevice* LdmDatabaseReader::MakePlex(const LdmComponentRecord& c,
                                            const DynamicMemberList& members,
                                            const DynamicVolumeInfo& info)
{
    // Plexes of a mirror are built with the mirror kind: layout 1 gives a striped plex, layout 2 a
    // simple or spanned one by child count, and a RAID-5 component gives null.
    if (c.layout == 1) return MakeStripedVolume(kVolumeMirror, info, members);
    if (c.layout == 2)
        return c.childCount < 2 ? MakeSimpleVolume(kVolumeMirror, info, members)
                                : MakeSpannedVolume(kVolumeMirror, info, members);
    return nullptr;
}

void LdmDatabaseReader::ComputeDynamicVolumeSize(DynamicVolumeInfo& info, const LdmVolumeRecord& v,
                                                 int kind, const DynamicMemberList& members)
{
    // The partition type byte gives a first guess, replaced by what the first member's boot sector
    // shows; after sorting, that member has the lowest volume offset.
    info.fsKind = MbrTypeToFsKind(v.partitionType);
    uint8_t boot[kSectorSize];
    const bool bootRead =
        !members.empty() && members[0].device && members[0].device->Read(boot, members[0].start, 1);
    if (bootRead) {
        const int detected = DetectFsKindFromBootSector(boot);
        if (detected != kFsKindUnknown) info.fsKind = detected;
    }
    bool allThere = !members.empty();
    uint64_t sum = 0;
    for (const DynamicVolumeMember& m : members) {
        // Members are summed only when each has a device, fits on it and keeps the sum from
        // passing UINT64_MAX.
        if (!m.device || m.size > m.device->GetSectorCount() || m.size > UINT64_MAX - sum) {
            allThere = false;
            break;
        }
        sum += m.size;
    }
    if (allThere) {
        // RAID-5 gets the data share; every other kind, a mirror too, gets the sum of the members
        // passed, which are those of the first component.
        info.size = kind == kVolumeRaid5 ? DataShare(sum, members.size()) : sum;
        return;
    }
    // A member is missing: the file system's own size, when its boot
    // sector gives one (else the volume record's size stays).
    if (bootRead) {
        const uint64_t total =
            IsFatKind(info.fsKind) ? FatBootSectorTotalSectors(boot) : NtfsBootSectorTotalSectors(boot);
        // FAT sizes are used as given and the NTFS count one sector larger; any non-FAT kind goes
        // through the NTFS reader, which gives 0 unless the sector loads as NTFS.
        if (total) info.size = IsFatKind(info.fsKind) ? total : total + 1;
    }
}

wchar_t LdmDatabaseReader::AssignDynamicVolumeLetter(IDynamicDevice* device, const LdmVolumeRecord& v)
{
    DynamicMemberRefs members;
    device->CopyMembersTo(members);
    for (const DynamicVolumeMember* m : members)
        if (m->device && !IsDynamicDiskDevice(m->device)) return 0;
    char letter = device->GetDriveLetter();
    if (letter == 0) letter = GetVolumeLetterByGuid(v.guid);
    // Through unsigned char so that a letter above 127 does not become a negative wchar_t.
    return static_cast<wchar_t>(static_cast<unsigned char>(letter));
}

void LdmDatabaseReader::AddDynamicVolumeRow(IDynamicDevice* device, const LdmVolumeRecord& v,
                                            DynamicVolumeRowList& rows)
{
    // Each disk of a group holds the same database, so a volume is built once per disk; a device
    // equal to a listed one is deleted here, and the caller must not use it again.
    for (DynamicVolumeRow* row : rows) {
        auto* listed = static_cast<IDynamicDevice*>(row->device);
        if (listed == device || device->IsSameVolume(listed)) {
            delete device;
            return;
        }
    }
    auto* row = new DynamicVolumeRow;
    row->device = device;
    row->sectorCount = device->GetSectorCount();
    row->driveLetter = AssignDynamicVolumeLetter(device, v);
    row->fsKind = device->GetFsKind();
    FsProbeResult probe;
    // A file system found at sector 0 of the volume replaces the device's own kind, and that kind
    // selects how the label is read.
    if (ProbePartitionFileSystem(&probe, device, 0)) row->fsKind = probe.kind;
    wchar_t label[128] = {};
    if (ProbeVolumeLabelByKind(row->fsKind, device, label)) {
        wcsncpy(row->label, label, 99);
        row->label[99] = 0;
    }
    // At most 39 characters; the row's zero-filled name keeps a terminator in the last place.
    wcsncpy(row->kindName, GetDynamicVolumeKindName(device->GetVolumeKind()), 39);
    rows.push_back(row);
}

void LdmDatabaseReader::ProcessDisk(IStorageDev* disk, DynamicVolumeRowList& rows)
{
    // Only disks given to the reader are processed, found by pointer among the non-null ones.
    size_t index = 0;
    while (index < disks.size() && disks[index] != disk) ++index;
    if (index == disks.size()) return;
    const uint8_t* header = Header(index);
    if (!header || !ReadConfiguration(disk, header)) return;
    Link();
    for (const LdmVolumeRecord& v : volumes) {
        if (!Usable(v)) continue;
        DynamicVolumeInfo info;
        // The group name's 32 bytes are copied raw from the private header of the disk being
        // processed.
        memcpy(info.diskGroupName, header + kPrivHeadGroupName, kGroupBytes);
        memcpy(info.volumeName, v.name, sizeof info.volumeName);
        info.volumeName[sizeof info.volumeName - 1] = 0;
        info.size = v.size;

        const LdmComponentRecord& c1 = components[v.components[0]];
        const DynamicMemberList members1 = BuildPlexMembers(c1);
        DynamicMemberList members2;
        if (v.components.size() > 1) members2 = BuildPlexMembers(components[v.components[1]]);

        // The device by the volume's layout, its children and its first
        // component's layout and children.
        int kind = 0;
        // Checked in this order. A layout-3 volume with one child whose first component has layout
        // 2 and 3 children becomes spanned, and a first component of layout 3 gives RAID-5.
        if (v.layout == 4)
            kind = kVolumeRaid5;
        else if (v.childCount >= 2)
            kind = kVolumeMirror;
        else if (c1.layout == 1)
            kind = kVolumeStriped;
        else if (c1.layout == 2)
            kind = c1.childCount >= 2 ? kVolumeSpanned : kVolumeSimple;
        else if (c1.layout == 3)
            kind = kVolumeRaid5;
        if (kind == 0) continue;
        // The size comes from the first component's members only.
        ComputeDynamicVolumeSize(info, v, kind, members1);

        IDynamicDevice* device = nullptr;
        switch (kind) {
        case kVolumeMirror: {
            IDynamicDevice* plex1 = MakePlex(c1, members1, info);
            IDynamicDevice* plex2 =
                v.components.size() > 1 ? MakePlex(components[v.components[1]], members2, info)
                                        : nullptr;
            // plex2 is null for a mirror with a single component.
            device = MakeMirrorVolume(kVolumeMirror, info, plex1, plex2);
            break;
        }
        case kVolumeStriped: device = MakeStripedVolume(kind, info, members1); break;
        case kVolumeSpanned: device = MakeSpannedVolume(kind, info, members1); break;
        case kVolumeSimple: device = MakeSimpleVolume(kind, info, members1); break;
        // Only RAID-5 reaches here, as kind 0 was passed over.
        default: device = MakeRaid5Volume(kind, info, members1); break;
        }
        if (device) AddDynamicVolumeRow(device, v, rows);
    }
    // The record lists are emptied here and again at the next read; ids, headers and area are
    // kept.
    volumes.clear();
    components.clear();
    partitions.clear();
    diskRecords.clear();
}

}  // namespace

bool FindLdmPrivateHeader(IStorageDev* disk, uint8_t* buffer)
{
    const uint64_t sectors = disk->GetSectorCount();
    // Tried in this order. On a disk reporting 0 sectors, sectors - 1 wraps and every place fails
    // the range check, so the answer is false. buffer must hold a sector and may keep one that was
    // read but not matched.
    const uint64_t places[3] = {sectors - 1, 6, 2081};
    for (uint64_t at : places) {
        if (at >= sectors) continue;
        if (disk->Read(buffer, at, 1) && memcmp(buffer, "PRIVHEAD", 8) == 0) return true;
    }
    return false;
}

bool IsDynamicDiskDevice(IStorageDev* disk)
{
    uint8_t s[kSectorSize];
    if (disk->Read(s, 2, 1)) {
        // The first GPT entry's name, UTF-16: "LDM metadata partition".
        static const char kName[] = "LDM metadata partition";
        uint8_t expected[64] = {};
        // UTF-16 little-endian: each character in the even byte, zero in the odd one and zeros to
        // the end of the 64 bytes, so a longer name does not match.
        for (size_t i = 0; i + 1 < sizeof kName; ++i) expected[2 * i] = static_cast<uint8_t>(kName[i]);
        // Sector 2 holds the first GPT entry, and its name field starts at byte 56.
        if (memcmp(s + 56, expected, 64) == 0) return true;
    }
    if (!disk->Read(s, 0, 1)) return false;
    for (int i = 0; i < 4; ++i)
        if (s[0x1BE + 16 * i + 4] == 0x42) return true;
    return false;
}

int ListDynamicVolumes(const std::vector<IStorageDev*>& disks, DynamicVolumeRowList& rows)
{
    // One reader for all disks, so each private header is read at most once, whichever disk's
    // volumes need it.
    LdmDatabaseReader reader(disks);
    for (IStorageDev* disk : disks)
        if (disk) reader.ProcessDisk(disk, rows);
    // Counts the rows already in the list too.
    return static_cast<int>(rows.size());
}
