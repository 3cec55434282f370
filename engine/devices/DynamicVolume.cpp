#include "engine/devices/DynamicVolume.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/devices/VolumeLetters.h"

namespace {

constexpr uint64_t kNegative = uint64_t(1) << 63;

// The start of every read: the buffer is zeroed, a request outside the
// volume is refused, and one that runs past its end is cut there (the
// sectors past the end stay zero). False to refuse; *clipped is the count
// to read.
bool BeginRead(void* buffer, uint64_t first, uint64_t count, uint64_t size, uint64_t* clipped)
{
    if (count > SIZE_MAX / kSectorSize) return false;
    memset(buffer, 0, static_cast<size_t>(count * kSectorSize));
    if (first >= kNegative || count > size) return false;
    if (count != 0 && first >= size) return false;
    *clipped = count > size - first ? size - first : count;
    return true;
}

uint8_t* At(void* buffer, uint64_t sectors)
{
    return static_cast<uint8_t*>(buffer) + sectors * kSectorSize;
}

bool SameMember(const DynamicVolumeMember& a, const DynamicVolumeMember& b)
{
    return a.size == b.size && a.start == b.start && a.volumeOffset == b.volumeOffset &&
           a.device == b.device && strncmp(a.diskIdentity, b.diskIdentity, sizeof a.diskIdentity) == 0;
}

// Sectors [position, position + count) of a column (or of the volume)
// lie inside the member's extent [volume offset, volume offset + size).
bool InsideExtent(const DynamicVolumeMember& m, uint64_t position, uint64_t count)
{
    return position >= m.volumeOffset && position - m.volumeOffset < m.size &&
           count <= m.size - (position - m.volumeOffset);
}

// Reads `count` sectors of member `m` from its column (or extent) position
// `position`; false when they do not lie inside its extent (elsewhere its
// disk holds other data), when it has no disk or the disk read fails.
bool ReadMemberAt(const DynamicVolumeMember& m, uint64_t position, uint64_t count, void* target)
{
    if (!InsideExtent(m, position, count) || !m.device) return false;
    const uint64_t within = position - m.volumeOffset;
    if (m.start > UINT64_MAX - within) return false;
    return m.device->Read(target, m.start + within, count);
}

// Walks `count` sectors from volume sector `first` in chunks that end at
// stripe boundaries: `chunkRead`(volume sector, sectors, sectors done
// before it) reads each one and ends the walk by answering false.
template <typename ChunkRead>
bool ForEachStripeChunk(uint64_t first, uint64_t count, ChunkRead chunkRead)
{
    for (uint64_t done = 0; done < count;) {
        const uint64_t pos = first + done, offset = pos % kDynamicStripeSectors;
        const uint64_t chunk = std::min<uint64_t>(count - done, kDynamicStripeSectors - offset);
        if (!chunkRead(pos, chunk, done)) return false;
        done += chunk;
    }
    return true;
}

// The description and kind that every volume carries, and what follows
// from them and from the members.
class VolumeBase : public IDynamicDevice {
public:
    VolumeBase(int kind, const DynamicVolumeInfo& info) : info(info), volumeKind(kind) {}

    bool Read(void* buffer, uint64_t first, uint64_t count) final
    {
        uint64_t n = 0;
        if (!BeginRead(buffer, first, count, info.size, &n)) return false;
        return n == 0 || ReadInside(buffer, first, n);
    }

    uint64_t GetSectorCount() override { return info.size; }
    int GetVolumeKind() override { return volumeKind; }
    int GetFsKind() override { return info.fsKind; }

    bool IsSameVolume(IDynamicDevice* other) override
    {
        if (!other || other->GetVolumeKind() != GetVolumeKind()) return false;
        DynamicMemberRefs mine, theirs;
        CopyMembersTo(mine);
        other->CopyMembersTo(theirs);
        for (const DynamicVolumeMember* m : mine) {
            bool found = false;
            for (const DynamicVolumeMember* t : theirs) found = found || SameMember(*m, *t);
            if (!found) return false;
        }
        return true;
    }

    char GetDriveLetter() override
    {
        char group[sizeof info.diskGroupName + 1] = {};
        char volume[sizeof info.volumeName + 1] = {};
        memcpy(group, info.diskGroupName, sizeof info.diskGroupName);
        memcpy(volume, info.volumeName, sizeof info.volumeName);
        return GetDynamicVolumeDriveLetter(group, volume);
    }

protected:
    // Reads `count` (non-zero) sectors from `first`, all inside the volume,
    // into the zeroed buffer.
    virtual bool ReadInside(void* buffer, uint64_t first, uint64_t count) = 0;

    DynamicVolumeInfo info;
    int volumeKind;
};

// A volume made of extents, which it keeps copies of.
class MemberVolume : public VolumeBase {
public:
    MemberVolume(int kind, const DynamicVolumeInfo& info, const DynamicMemberList& members)
        : VolumeBase(kind, info), members(members)
    {
    }

    void CopyMembersTo(DynamicMemberRefs& list) override
    {
        DynamicMemberRefs own;
        for (const DynamicVolumeMember& m : members) own.push_back(&m);
        list.insert(list.begin(), own.begin(), own.end());
    }

protected:
    DynamicMemberList members;
};

class CSimpleVolumeDevice : public MemberVolume {
public:
    using MemberVolume::MemberVolume;

protected:
    bool ReadInside(void* buffer, uint64_t first, uint64_t n) override
    {
        // Sectors outside the member's extent are other data on its disk.
        const DynamicVolumeMember& m = members[0];
        if (!m.device || first >= m.size || n > m.size - first || m.start > UINT64_MAX - first)
            return false;
        return m.device->Read(buffer, m.start + first, n);
    }
};

class CSpannedVolumeDevice : public MemberVolume {
public:
    using MemberVolume::MemberVolume;

protected:
    bool ReadInside(void* buffer, uint64_t first, uint64_t left) override
    {
        uint64_t pos = first, done = 0;
        for (const DynamicVolumeMember& m : members) {
            if (pos >= m.volumeOffset && pos - m.volumeOffset < m.size) {
                const uint64_t within = pos - m.volumeOffset;
                const uint64_t chunk = left < m.size - within ? left : m.size - within;
                // A missing or failing member leaves zeros.
                if (!ReadMemberAt(m, pos, chunk, At(buffer, done)))
                    memset(At(buffer, done), 0, static_cast<size_t>(chunk * kSectorSize));
                pos += chunk;
                done += chunk;
                left -= chunk;
            }
            if (left == 0) return true;
        }
        return false;  // a gap between the extents
    }
};

class CStripedVolumeDevice : public MemberVolume {
public:
    using MemberVolume::MemberVolume;

protected:
    bool ReadInside(void* buffer, uint64_t first, uint64_t left) override
    {
        if (members.empty()) return false;
        const uint64_t s = kDynamicStripeSectors, n = members.size();
        return ForEachStripeChunk(first, left, [&](uint64_t pos, uint64_t chunk, uint64_t done) {
            const DynamicVolumeMember& m = members[(pos / s) % n];
            const uint64_t position = pos / (s * n) * s + pos % s;
            if (!InsideExtent(m, position, chunk)) return false;
            // A missing or failing member leaves zeros.
            if (!ReadMemberAt(m, position, chunk, At(buffer, done)))
                memset(At(buffer, done), 0, static_cast<size_t>(chunk * kSectorSize));
            return true;
        });
    }
};

class CRaid5VolumeDevice : public MemberVolume {
public:
    using MemberVolume::MemberVolume;

protected:
    bool ReadInside(void* buffer, uint64_t first, uint64_t left) override
    {
        const uint64_t n = members.size();
        if (n < 2) return false;  // no data column
        const uint64_t s = kDynamicStripeSectors;
        // Rotating parity: row r keeps its parity on member n - 1 - r mod n
        // and its data on the members after it.
        return ForEachStripeChunk(first, left, [&](uint64_t pos, uint64_t chunk, uint64_t done) {
            const uint64_t row = pos / ((n - 1) * s);
            const uint64_t parity = (n - 1) - row % n;
            const uint64_t c = (parity + 1 + (pos / s) % (n - 1)) % n;
            const uint64_t position = row * s + pos % s;
            uint8_t* target = At(buffer, done);
            if (ReadMemberAt(members[c], position, chunk, target) || Rebuild(c, position, chunk, target))
                return true;
            memset(target, 0, static_cast<size_t>(chunk * kSectorSize));
            return false;
        });
    }

private:
    // The chunk of member c as the XOR of the same chunk of every other
    // member (the parity member included).
    bool Rebuild(uint64_t c, uint64_t position, uint64_t chunk, uint8_t* target)
    {
        const size_t bytes = static_cast<size_t>(chunk * kSectorSize);
        std::unique_ptr<uint8_t[]> other(new (std::nothrow) uint8_t[bytes]);
        if (!other) return false;
        memset(target, 0, bytes);
        for (uint64_t k = 0; k < members.size(); ++k) {
            if (k == c) continue;
            if (!ReadMemberAt(members[k], position, chunk, other.get())) return false;
            for (size_t i = 0; i < bytes; ++i) target[i] ^= other[i];
        }
        return true;
    }
};

class CMirrorVolumeDevice : public VolumeBase {
public:
    CMirrorVolumeDevice(int kind, const DynamicVolumeInfo& info, IDynamicDevice* plex1,
                        IDynamicDevice* plex2)
        : VolumeBase(kind, info)
    {
        if (plex1) plexes.emplace_back(plex1);
        if (plex2) plexes.emplace_back(plex2);
    }

    void CopyMembersTo(DynamicMemberRefs& list) override
    {
        for (auto& plex : plexes) {
            DynamicMemberRefs own;
            plex->CopyMembersTo(own);
            list.insert(list.end(), own.begin(), own.end());
        }
    }

protected:
    bool ReadInside(void* buffer, uint64_t first, uint64_t left) override
    {
        uint64_t pos = first, done = 0;
        while (left != 0) {
            const uint64_t chunk = left < kMirrorChunkSectors ? left : kMirrorChunkSectors;
            uint8_t* target = At(buffer, done);
            bool read = false;
            for (auto& plex : plexes)
                if ((read = plex->Read(target, pos, chunk))) break;
            if (!read) {
                // Sector by sector, each from the first plex that reads it;
                // one that no plex reads stays zero.
                for (uint64_t i = 0; i < chunk; ++i) {
                    bool got = false;
                    for (auto& plex : plexes)
                        if ((got = plex->Read(target + i * kSectorSize, pos + i, 1))) break;
                    if (!got) memset(target + i * kSectorSize, 0, kSectorSize);
                }
            }
            pos += chunk;
            done += chunk;
            left -= chunk;
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<IDynamicDevice>> plexes;
};

size_t MembersWithDisk(const DynamicMemberList& members)
{
    size_t n = 0;
    for (const DynamicVolumeMember& m : members) n += m.device != nullptr;
    return n;
}

}  // namespace

IDynamicDevice* MakeSimpleVolume(int kind, const DynamicVolumeInfo& info,
                                 const DynamicMemberList& members)
{
    if (MembersWithDisk(members) != 1) return nullptr;
    return new (std::nothrow) CSimpleVolumeDevice(kind, info, members);
}

IDynamicDevice* MakeSpannedVolume(int kind, const DynamicVolumeInfo& info,
                                  const DynamicMemberList& members)
{
    if (MembersWithDisk(members) == 0) return nullptr;
    return new (std::nothrow) CSpannedVolumeDevice(kind, info, members);
}

IDynamicDevice* MakeStripedVolume(int kind, const DynamicVolumeInfo& info,
                                  const DynamicMemberList& members)
{
    if (MembersWithDisk(members) == 0) return nullptr;
    return new (std::nothrow) CStripedVolumeDevice(kind, info, members);
}

IDynamicDevice* MakeRaid5Volume(int kind, const DynamicVolumeInfo& info,
                                const DynamicMemberList& members)
{
    // One member has no data column; of the rest, one disk may be missing.
    const size_t n = members.size(), present = MembersWithDisk(members);
    if (n < 2 || (present != n && present + 1 != n)) return nullptr;
    return new (std::nothrow) CRaid5VolumeDevice(kind, info, members);
}

IDynamicDevice* MakeMirrorVolume(int kind, const DynamicVolumeInfo& info, IDynamicDevice* plex1,
                                 IDynamicDevice* plex2)
{
    if (!plex1 && !plex2) return nullptr;
    return new (std::nothrow) CMirrorVolumeDevice(kind, info, plex1, plex2);
}
