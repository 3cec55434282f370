// The volume readers that the benches (and the browser's tests) share: the
// file system at the start of a volume probed as the drive list probes it,
// and its whole tree built by its reader (deleted entries included, both
// FAT copies allowed).
#pragma once
#include "engine/core/ProgressCallbacks.h"
#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/fat/FatVolumeTree.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FsKinds.h"
#include "engine/model/ResString.h"
#include "engine/ntfs/NtfsVolumeTreeBuilder.h"
#include "engine/partitions/FileSystemProbe.h"

#include <string>

namespace benchvolumes {

struct VolumeReader {
    bool (*reads)(int fsKind);
    // `records` gets the records walked, where the reader counts them.
    CFileSystemNode* (*build)(IStorageDev* volume, IDIRBuildCallback* callback, uint64_t& records);
};

inline bool ReadsFat(int kind) { return IsFatKind(kind); }

// Everything listed, both FAT copies allowed.
inline CFileSystemNode* BuildFatVolume(IStorageDev* volume, IDIRBuildCallback* callback, uint64_t&)
{
    CFATSearchedPartitionInfo partition;
    partition.firstSector = 0;
    partition.flags = kFatBootEvidence | kFatCopy1Seen | kFatUseCopy1 | kFatCopy2Seen | kFatUseCopy2;
    return BuildFatVolumeTree(callback, &partition, volume, 1, nullptr, nullptr);
}

inline bool ReadsExfat(int kind) { return kind == kFsKindExfat; }

inline CFileSystemNode* BuildExfatVolume(IStorageDev* volume, IDIRBuildCallback* callback, uint64_t&)
{
    ExfatVolume exfat;
    ExfatSetDevice(&exfat, volume);
    return BuildExfatTree(&exfat, callback);
}

inline bool ReadsNtfs(int kind) { return kind == kFsKindNtfs; }

// The whole MFT, deleted files included.
inline CFileSystemNode* BuildNtfsVolume(IStorageDev* volume, IDIRBuildCallback* callback, uint64_t& records)
{
    NtfsVolumeTreeBuilder builder;
    CFileNode* root = builder.BuildNtfsVolumeTree(0, volume, callback);
    records = builder.WalkCounts().records;
    return static_cast<CFileSystemNode*>(root);  // the builder's root is the partition's node
}

// The reader of the volume's file system (its probe in `probe`), or null.
inline const VolumeReader* FindVolumeReader(IStorageDev* volume, FsProbeResult& probe)
{
    static const VolumeReader kReaders[] = {
        {ReadsFat, BuildFatVolume},
        {ReadsExfat, BuildExfatVolume},
        {ReadsNtfs, BuildNtfsVolume},
    };
    if (!ProbePartitionFileSystem(&probe, volume, 0)) return nullptr;
    for (const VolumeReader& r : kReaders)
        if (r.reads(probe.kind)) return &r;
    return nullptr;
}

// A tree build that reports nothing and is never cancelled.
class SilentBuildCallback : public IDIRBuildCallback {
public:
    int32_t Begin(const std::wstring&, int32_t t) override
    {
        total = t;
        return 0;
    }
    int32_t Step(int32_t) override { return 0; }
    int32_t SetPos(int32_t) override { return 0; }
    int32_t End() override { return 0; }
    int32_t Poll() override { return 0; }
    int32_t GetTotal() override { return total; }
    void SetTotal(int32_t t) override { total = t; }
    std::wstring& GetText(std::wstring& out, uint32_t id) override { return out = LoadResString(id); }

private:
    int32_t total = 0;
};

// The root of found files that the browser shows for one volume: a folder
// over the volume's tree (null when the volume gives none).
inline CFileSystemNode* BuildVolumeRoot(IStorageDev* volume)
{
    FsProbeResult probe;
    const VolumeReader* reader = FindVolumeReader(volume, probe);
    if (!reader) return nullptr;
    SilentBuildCallback callback;
    uint64_t records = 0;
    CFileSystemNode* tree = reader->build(volume, &callback, records);
    if (!tree) return nullptr;
    CMyFileProperties::Values values;
    values.attributes = kFileAttrFolder;
    auto* root = new CFileSystemNode();
    root->SetProperties(new CMyFileProperties(values));
    root->AppendChild(tree);
    root->RecountStatistics();
    return root;
}

}  // namespace benchvolumes
