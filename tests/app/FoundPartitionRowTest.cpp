// The row of the partition map that a found partition of the full-scan
// partition page gets: its name, kind, extent, score and list row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/pages/FullScanPartitionPage.h"
#include "engine/fat/FatSearchedPartitionInfo.h"
#include "engine/ntfs/NtfsSearchedPartitionInfo.h"
#include "ui/controls/PartitionLayoutMap.h"

namespace {

TEST(FoundPartitionRowTest, ACandidatesTileOnTheMap)
{
    CSearchedNTFSPartitionInfo ntfs;
    ntfs.kind = 3;
    ntfs.firstSector = 2040;
    ntfs.anchorSector = 2048;
    ntfs.sectorCount = 1000;
    ntfs.normalisedScore = 0.75;
    FoundPartitionRow row;
    memset(&row, 0x55, sizeof row);
    FoundPartitionRowInfo(row, &ntfs, 7, L"1 NTFS");
    EXPECT_STREQ(L"1 NTFS", row.name);
    EXPECT_EQ(0, row.name[6]);
    EXPECT_EQ(0, row.name[259]);
    EXPECT_EQ(3, row.kind);
    EXPECT_EQ(2048u, row.start);
    EXPECT_EQ(3048u, row.end);
    EXPECT_DOUBLE_EQ(0.75, row.score);
    EXPECT_EQ(7, row.value);

    CFATSearchedPartitionInfo fat;
    fat.kind = 2;
    fat.firstSector = 63;
    fat.anchorSector = 9000;
    fat.sectorCount = 500;
    FoundPartitionRowInfo(row, &fat, 1, std::wstring(300, L'x').c_str());
    EXPECT_EQ(63u, row.start);
    EXPECT_EQ(563u, row.end);
    EXPECT_EQ(259u, wcslen(row.name));
}

}  // namespace
