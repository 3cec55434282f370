// The properties of a carved file and of the folders of the carved-file
// tree: a name, a size, one run of sectors from sector 0 of the scanned
// device, and no times. The fields are packed: a scan can carve a great
// many files.
#pragma once
#include <cstdint>

#include "engine/model/DataRunList.h"
#include "engine/model/FileProperties.h"

class CRawFileInfo;

class CRAWFileProperties : public IFileProperties {
public:
    // The longest name kept; longer names are cut.
    static constexpr uint32_t kMaxNameChars = 254;

    CRAWFileProperties() = default;
    // Frees the name and the run list.
    ~CRAWFileProperties() override;
    CRAWFileProperties(const CRAWFileProperties&) = delete;
    CRAWFileProperties& operator=(const CRAWFileProperties&) = delete;

    // A new object with every field cleared; null when out of memory.
    static CRAWFileProperties* Create();

    // Takes the record's size and gives the file the one run {start sector,
    // size in whole sectors, rounded up}; an all-ones start sector gives the
    // sparse run -1 that folders carry. Replaces an earlier run list.
    // Returns 1 (0 only when out of memory).
    int InitFromRawFileInfo(const CRawFileInfo& record);
    // Replaces the name with a copy of at most kMaxNameChars characters;
    // null only frees it.
    void SetName(const wchar_t* name);
    void SetAttributes(uint16_t attributes) { fields.attributes = attributes; }
    void SetState(uint8_t state) { fields.state = state; }

    // The name's characters plus its terminator; 0 when it has no name.
    uint16_t GetNameLength() const override { return fields.nameLength; }
    const wchar_t* GetName() const override { return fields.name; }
    uint64_t GetSize() const override { return fields.size; }
    uint16_t GetAttributes() const override { return fields.attributes; }
    FILETIME* GetCreationTime(FILETIME* out) const override { return ZeroTime(out); }
    FILETIME* GetLastWriteTime(FILETIME* out) const override { return ZeroTime(out); }
    FILETIME* GetLastAccessTime(FILETIME* out) const override { return ZeroTime(out); }
    uint16_t GetState() const override { return fields.state; }
    uint8_t GetCheckState() const override { return fields.checkState; }
    void SetCheckState(uint8_t state) override { fields.checkState = state; }
    IDataRunList* GetDataRunList() const override { return fields.runList; }
    // Name, size, attributes, state and the two carved-file bits 0x80, 0x100.
    uint32_t GetValidMask() const override { return 0x1C7; }
    uint32_t GetTag() const override { return fields.tag; }
    // Keeps the low 8 bits; returns 1.
    int SetTag(int32_t value) override;

private:
    static FILETIME* ZeroTime(FILETIME* out);

#pragma pack(push, 1)
    struct Fields {
        uint8_t nameLength = 0;  // characters + 1 for the terminator
        wchar_t* name = nullptr;  // owned (new[])
        uint64_t size = 0;
        uint16_t attributes = 0;
        uint8_t checkState = 0;
        uint8_t tag = 0;
        uint8_t state = 0;
        CRAWDataRunList* runList = nullptr;  // owned
    };
#pragma pack(pop)
    Fields fields;
};
