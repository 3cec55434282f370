// The process-wide options of a scan: written by the interface while no scan
// runs, read by the searches, analysers and tree builders while one does.
#pragma once
#include <cstdint>
#include <vector>

struct SearchSettings {
    int32_t searchBootSectors = 1;  // 0: boot sectors met make no candidates
    int32_t reservedA = 0;
    int32_t reservedB = 0;
    int32_t checkFatDates = 1;  // reject FAT entries with impossible non-zero dates
    int32_t checkFatTimes = 1;  // ... and times
    int32_t reservedC = 1;
    int32_t useFirstFatCopy = 1;
    int32_t useSecondFatCopy = 1;
    int32_t useNtfsBitmap = 1;        // cluster counts from $Bitmap records
    int32_t mftPositionsForTree = 1;  // number MFT records by their position in the $MFT runs
    int32_t mftRunsOnlyForTree = 0;   // read only the records inside the $MFT runs
    int32_t reservedD = 0;
    int32_t recoverRawFiles = 1;  // "Recover RAW files:"
    int32_t rawFilesOnly = 0;     // "Recover RAW files only"
    uint64_t maxFileSize = 50000000;  // "Maximal file size:" in bytes
    std::vector<int32_t> selectedTypeIds;  // catalogue type ids the user wants
};

// The one record of the process, filled with the defaults on first use.
SearchSettings& GetSearchSettings();
