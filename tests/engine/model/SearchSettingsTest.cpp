#include <gtest/gtest.h>

#include "engine/model/SearchSettings.h"

TEST(SearchSettings, DefaultsOfAFreshProcess)
{
    // Other tests of this program may change the settings: look at a
    // default-made record, then at the process's one being the same object.
    const SearchSettings d;
    EXPECT_EQ(1, d.searchBootSectors);
    EXPECT_EQ(1, d.checkFatDates);
    EXPECT_EQ(1, d.checkFatTimes);
    EXPECT_EQ(1, d.useFirstFatCopy);
    EXPECT_EQ(1, d.useSecondFatCopy);
    EXPECT_EQ(1, d.useNtfsBitmap);
    EXPECT_EQ(1, d.mftPositionsForTree);
    EXPECT_EQ(0, d.mftRunsOnlyForTree);
    EXPECT_EQ(1, d.recoverRawFiles);
    EXPECT_EQ(0, d.rawFilesOnly);
    EXPECT_EQ(50000000u, d.maxFileSize);
    EXPECT_TRUE(d.selectedTypeIds.empty());
    EXPECT_EQ(&GetSearchSettings(), &GetSearchSettings());
}
