// The sixteen counters of the full scan; the progress dialog shows 0 to 7.
#pragma once
#include <cstdint>

struct SearchStatistics {
    // Each enumerator is the index of its counter in counters, and the values 0 to 15 name every
    // slot once.
    enum Counter {
        kPartitionTables = 0,
        kFatBootRecords = 1,
        kFatFolders = 2,
        kFatFolderParts = 3,
        kNtfsBootRecords = 4,
        kNtfsFileRecords = 5,
        kFilesIdentified = 6,
        kTotalFilesFound = 7,
        kBlockCounter8 = 8,
        kBlockCounter9 = 9,
        kReserved10 = 10,
        kBlockCounter11 = 11,
        kNtfsBootRecordsTotal = 12,
        kNtfsFileRecordsLastBlock = 13,
        kBlockCounter14 = 14,
        kNtfsFileRecordsThisBlock = 15,
    };
    // Value-initialised, so every counter starts at zero.
    uint64_t counters[16] = {};
};
