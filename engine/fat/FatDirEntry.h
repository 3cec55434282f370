// FAT directory entries: 32-byte short entries (8.3 name, attributes, times,
// first cluster, size) and the long-name parts in front of them. The tests
// here decide how plausible an entry is, take names apart and classify a
// whole sector as the start of a folder, a piece of one, or neither. They
// work in place on the caller's bytes, allocate nothing and never fail.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kFatDirEntrySize = 32;
constexpr uint32_t kFatEntriesPerSector = 512 / kFatDirEntrySize;

// Attribute byte (offset 11).
enum : uint8_t {
    kFatAttrReadOnly = 0x01,
    kFatAttrHidden = 0x02,
    kFatAttrSystem = 0x04,
    kFatAttrVolumeLabel = 0x08,
    kFatAttrFolder = 0x10,
    kFatAttrArchive = 0x20,
    kFatAttrImplausible = 0x40,
    kFatAttrLongName = 0x0F,  // exactly this value marks a long-name part
};

constexpr uint8_t kFatDeletedMark = 0xE5;

// Characters of one long-name part, and the room its copy needs.
constexpr size_t kLongNamePartUnits = 13;
constexpr size_t kLongNamePartCapacity = 20;
// Room for a formatted short name: eight, a dot, three and the terminator.
constexpr size_t kShortNameCapacity = 13;

class FatDirEntryView {
public:
    explicit FatDirEntryView(const uint8_t* entry = nullptr) : entry(entry) {}
    ~FatDirEntryView() {}

    void SetEntry(const uint8_t* e) { entry = e; }
    const uint8_t* GetEntry() const { return entry; }

    uint8_t GetAttributes() const { return entry[11]; }
    bool IsLongNameEntry() const { return entry[11] == kFatAttrLongName; }
    bool IsDeletedEntry() const { return entry[0] == kFatDeletedMark; }
    // Exactly 0x08: a label with other bits set is not a label here.
    bool IsVolumeLabelEntry() const { return entry[11] == kFatAttrVolumeLabel; }
    bool IsFolderEntry() const { return (entry[11] & kFatAttrFolder) != 0; }
    bool IsEndOfDirectory() const { return entry[0] == 0; }
    uint32_t GetFirstCluster() const;
    uint32_t GetFileSize() const;
    // The first byte for a long-name part, else 0.
    uint8_t GetLongNameOrdinal() const { return IsLongNameEntry() ? entry[0] : 0; }

    uint16_t GetCreationTime() const;
    uint16_t GetCreationDate() const;
    uint16_t GetLastAccessDate() const;
    uint16_t GetLastWriteTime() const;
    uint16_t GetLastWriteDate() const;

    // The 13 units of a long-name part up to the first zero unit, with a
    // terminator, into `out` (kLongNamePartCapacity units). Always true.
    bool ExtractLongNamePart(wchar_t* out) const;
    // The 8.3 name converted from the runtime's multibyte code page into
    // `out` (kShortNameCapacity units): trailing blanks cut, a deleted mark
    // shown as '#', "NAME.EXT" in file mode and "NAMEEXT" in label mode.
    void FormatShortName(wchar_t* out, bool labelMode) const;
    // Plausibility. Lenient mode skips the size-and-cluster test; the date
    // and time tests follow the process's search settings in both modes.
    bool IsValidFatDirEntry(bool strict) const;

private:
    const uint8_t* entry;  // not owned
};

// "." and ".." (blank-padded, folder bit set).
bool IsDotEntry(const FatDirEntryView& view);
bool IsDotDotEntry(const FatDirEntryView& view);
bool IsEntryAllZero(const uint8_t* entry);
// No blank first, no byte below 0x1A, no " * / : < > ? \ | and no 0xFF.
bool IsValidShortName(const uint8_t* entry);
// False for a missing or empty text or one holding ? * | \ / : < > or ".
bool IsValidLongName(const wchar_t* text);

// One 512-byte sector classified.
struct FatDirSectorInfo {
    int32_t kind;  // 0 not a directory sector, 1 folder part, 2 folder start
    uint32_t entryCount;  // plausible entries, without long-name parts and the dot entries
    uint32_t ownCluster;  // "." entry's cluster (folder start only)
    uint32_t parentCluster;  // ".." entry's cluster (folder start only)
    uint32_t highestCluster;  // highest first cluster of the plausible short entries seen
};

enum : int32_t { kFatSectorNotDirectory = 0, kFatSectorFolderPart = 1, kFatSectorFolderStart = 2 };

// Fills `info` from the 16 entries of `sector`; true when its kind is not 0.
bool ClassifyFatDirSector(FatDirSectorInfo& info, const uint8_t* sector);
