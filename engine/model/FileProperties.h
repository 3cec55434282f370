// What the tree, the browser, the filters and the recovery writer know of a
// found file or folder: its name, size, attributes, times, state as found,
// the user's check mark, the runs that place its data, and which of these
// values the file system really gave.
#pragma once
#include <cstdint>

#include "engine/model/FileTime.h"

class IDataRunList;

// Attribute bits that the engine interprets; all others come from the file
// system and go back to the operating system unchanged when a file is saved.
enum : uint16_t {
    kFileAttrHidden = 0x02,  // removed when a file is saved
    kFileAttrFolder = 0x10,
    kFileAttrArchive = 0x20,  // every carved file carries it
    kFileAttrEncrypted = 0x40,  // NTFS data encrypted (wins over compressed)
    kFileAttrCompressed = 0x800,  // NTFS data compressed
};

// State bits: how an entry was found. 0 is an existing, intact entry.
enum : uint16_t {
    kFileStateDeleted = 0x01,
    kFileStateLostFolder = 0x08,  // a folder rebuilt without its parent entry
    kFileStateCarvedFolder = 0x10,  // root and type folders of the carved files
    kFileStatePlaceholder = 0x20,  // made only to hold entries whose parent is missing
};

// Check marks. kCheckToggle is accepted by the tree's SetCheckState only.
enum : uint8_t { kCheckNone = 0, kCheckPartial = 1, kCheckAll = 2, kCheckToggle = 3 };

// Valid-mask bits: which values are meaningful. 0x80 and 0x100 are carried
// by carved files; nothing tests them.
enum : uint32_t {
    kValidName = 0x01,
    kValidSize = 0x02,
    kValidAttributes = 0x04,
    kValidCreationTime = 0x08,
    kValidLastWriteTime = 0x10,
    kValidLastAccessTime = 0x20,
    kValidState = 0x40,
};

class IFileProperties {
public:
    // Frees what the object owns (its name and its run list).
    virtual ~IFileProperties() {}
    virtual uint16_t GetNameLength() const = 0;
    // Zero-terminated, owned by the object; may be null when it has no name.
    virtual const wchar_t* GetName() const = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint16_t GetAttributes() const = 0;
    // Each fills `out` and returns it.
    virtual FILETIME* GetCreationTime(FILETIME* out) const = 0;
    virtual FILETIME* GetLastWriteTime(FILETIME* out) const = 0;
    virtual FILETIME* GetLastAccessTime(FILETIME* out) const = 0;
    virtual uint16_t GetState() const = 0;
    virtual uint8_t GetCheckState() const = 0;
    virtual void SetCheckState(uint8_t state) = 0;
    // Owned by the properties; callers only borrow it. Null when none.
    virtual IDataRunList* GetDataRunList() const = 0;
    virtual uint32_t GetValidMask() const = 0;
    // The tree owner's tag, zero-extended.
    virtual uint32_t GetTag() const = 0;
    // Stores the tag; the result depends on the implementation.
    virtual int SetTag(int32_t value) = 0;
};

#pragma pack(push, 1)
// The values of an NTFS or FAT file, packed: one per found file, so size
// counts. Default construction clears every field.
struct FilePropertiesRecord {
    // Reader's own data: where the NTFS FILE record lies, or the FAT clusters.
    union ReaderData {
        uint64_t recordSector;  // NTFS: sector of the file's FILE record on the device read
        struct {
            uint32_t firstCluster;
            uint32_t ownerCluster;  // first cluster of the folder listing it; 0xFFFFFFFF for a root
        } fat;
    };

    wchar_t* name = nullptr;  // owned, zero-terminated (new[])
    uint16_t nameLength = 0;  // characters, without the terminator
    uint64_t size = 0;
    uint16_t attributes = 0;
    FILETIME creationTime = {0, 0};
    FILETIME lastWriteTime = {0, 0};
    FILETIME lastAccessTime = {0, 0};
    uint8_t state = 0;
    uint8_t checkState = 0;
    uint8_t tag = 0;
    ReaderData reader = {0};
    IDataRunList* runList = nullptr;  // owned
};
#pragma pack(pop)

// Copies every field, then clears the copy's name, name length and run list:
// the copy owns nothing until it is given its own name and runs.
void CopyFilePropertiesRecord(FilePropertiesRecord& to, const FilePropertiesRecord& from);

// The slots shared by the properties that keep their values in a
// FilePropertiesRecord (the NTFS and FAT readers' properties). The valid mask
// is 0xFF; each reader decides what SetTag answers.
class CRecordFileProperties : public IFileProperties {
public:
    CRecordFileProperties() = default;
    // Frees the name and the run list.
    ~CRecordFileProperties() override;
    CRecordFileProperties(const CRecordFileProperties&) = delete;
    CRecordFileProperties& operator=(const CRecordFileProperties&) = delete;

    uint16_t GetNameLength() const override { return record.nameLength; }
    const wchar_t* GetName() const override { return record.name; }
    uint64_t GetSize() const override { return record.size; }
    uint16_t GetAttributes() const override { return record.attributes; }
    FILETIME* GetCreationTime(FILETIME* out) const override;
    FILETIME* GetLastWriteTime(FILETIME* out) const override;
    FILETIME* GetLastAccessTime(FILETIME* out) const override;
    uint16_t GetState() const override { return record.state; }
    uint8_t GetCheckState() const override { return record.checkState; }
    void SetCheckState(uint8_t state) override { record.checkState = state; }
    IDataRunList* GetDataRunList() const override { return record.runList; }
    uint32_t GetValidMask() const override { return 0xFF; }
    uint32_t GetTag() const override { return record.tag; }

    // The record itself, for the reader that fills it. A name or run list
    // put there is owned by these properties.
    FilePropertiesRecord& Record() { return record; }
    const FilePropertiesRecord& Record() const { return record; }
    // Replaces the name with a copy of `length` characters and a terminator
    // (a zero character inside ends the text early; the length stays). Null
    // only frees the name. False when out of memory (the name is then none).
    bool SetName(const wchar_t* text, uint16_t length);
    // Takes ownership; deletes the previous list.
    void SetDataRunList(IDataRunList* list);

protected:
    FilePropertiesRecord record;
};

// The properties of a synthetic folder (such as the root above the partition
// roots), holding its values by value. Its creator fills them as one block.
class CMyFileProperties : public IFileProperties {
public:
    struct Values {
        uint32_t reserved = 0;
        wchar_t name[260] = {};  // up to 259 characters and the terminator
        uint16_t nameLength = 0;
        uint64_t size = 0;
        uint16_t attributes = 0;
        FILETIME creationTime = {0, 0};
        FILETIME lastWriteTime = {0, 0};
        FILETIME lastAccessTime = {0, 0};
        uint16_t state = 0;
        uint8_t checkState = 0;
        int32_t tag = 0;
        uint32_t validMask = 0;
    };

    CMyFileProperties() = default;
    explicit CMyFileProperties(const Values& v) { SetValues(v); }
    // Copies the block; the name is always left terminated within its array.
    void SetValues(const Values& v);
    const Values& GetValues() const { return values; }

    uint16_t GetNameLength() const override { return values.nameLength; }
    const wchar_t* GetName() const override { return values.name; }
    uint64_t GetSize() const override { return values.size; }
    uint16_t GetAttributes() const override { return values.attributes; }
    FILETIME* GetCreationTime(FILETIME* out) const override;
    FILETIME* GetLastWriteTime(FILETIME* out) const override;
    FILETIME* GetLastAccessTime(FILETIME* out) const override;
    uint16_t GetState() const override { return values.state; }
    uint8_t GetCheckState() const override { return values.checkState; }
    void SetCheckState(uint8_t state) override { values.checkState = state; }
    IDataRunList* GetDataRunList() const override { return nullptr; }
    uint32_t GetValidMask() const override { return values.validMask; }
    uint32_t GetTag() const override { return static_cast<uint32_t>(values.tag); }
    // Returns the previous tag.
    int SetTag(int32_t value) override;

private:
    Values values;
};
