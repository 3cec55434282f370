// The partitions of an image file as the system's layout queries report
// them: the MBR's partitions (logical ones of an extended chain included) or
// the GPT's used entries, numbered from 1 in table order, or one partition
// over the whole image when it has no partition table.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct ImagePartition {
    uint64_t firstSector;
    uint64_t sectorCount;
    uint32_t number;
    uint8_t mbrType;  // the MBR type byte; 0xEE for a GPT entry, 0 for the whole image
};

struct ImageLayout {
    bool gpt = false;
    bool wholeImage = false;  // no table: one partition over the image
    uint32_t mbrSignature = 0;
    std::vector<ImagePartition> partitions;
};

// Reads one 512-byte sector; false when it cannot.
using ImageSectorReader = std::function<bool(uint64_t sector, uint8_t* buffer)>;

// Entries are believed only inside the image: one starting at or past its
// end is left out, one running past it is cut there. The extended chain is
// followed at most 4096 links and never into an EBR met before.
ImageLayout ReadImageLayout(const ImageSectorReader& read, uint64_t sectorCount);
