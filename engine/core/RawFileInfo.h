// One carved file: where it starts on the scanned device, its length, its
// type and the analyser that accepted it.
#pragma once
#include <cstdint>

class IRawFileAnalyser;

class CRawFileInfo {
public:
    CRawFileInfo() = default;
    ~CRawFileInfo() { delete[] ownedBuffer; }
    CRawFileInfo(const CRawFileInfo&) = delete;
    CRawFileInfo& operator=(const CRawFileInfo&) = delete;

    void SetStartSector(uint64_t s) { startSector = s; }
    uint64_t GetStartSector() const { return startSector; }
    // 0 means that no length was found; such a file is never shown.
    void SetSize(uint64_t s) { size = s; }
    uint64_t GetSize() const { return size; }
    void SetFileType(int32_t t) { fileType = t; }
    int32_t GetFileType() const { return fileType; }
    void SetAnalyserTypeId(int32_t t) { analyserTypeId = t; }
    int32_t GetAnalyserTypeId() const { return analyserTypeId; }
    void SetAnalyser(IRawFileAnalyser* a) { analyser = a; }
    IRawFileAnalyser* GetAnalyser() const { return analyser; }

private:
    uint8_t* ownedBuffer = nullptr;  // owned; nothing fills it
    uint64_t startSector = 0;
    uint64_t size = 0;
    int32_t fileType = 0;
    int32_t analyserTypeId = 0xFFFF;
    IRawFileAnalyser* analyser = nullptr;  // owned by the analyser registry
};
