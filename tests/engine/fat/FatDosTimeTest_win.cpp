// The portable DOS date and time conversion against the platform's own.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/fat/FatFileProperties.h"

// Compares ConvertDosDateTime with DosDateTimeToFileTime for all 65536 dates against seven times,
// including hour 24 and 31, minute 60 and 63 and a seconds field of 30 (60 s); both must agree on
// refusal and, once accepted, on the exact value.
TEST(FatDosTime, AgreesWithThePlatformForEveryDate)
{
    const uint16_t times[] = {0,
                              uint16_t(23 << 11 | 59 << 5 | 29),
                              uint16_t(12 << 11 | 30 << 5 | 15),
                              uint16_t(24 << 11),
                              uint16_t(31 << 11 | 63 << 5 | 31),
                              uint16_t(10 << 11 | 60 << 5),
                              uint16_t(10 << 11 | 30)};
    int accepted = 0;
    for (uint32_t date = 0; date <= 0xFFFF; ++date) {
        for (uint16_t time : times) {
            // The two outputs start different, so an untouched output cannot match by chance.
            FILETIME ours = {1, 1}, theirs = {2, 2};
            const bool a = ConvertDosDateTime(uint16_t(date), time, ours);
            const bool b = DosDateTimeToFileTime(WORD(date), time, &theirs) != FALSE;
            ASSERT_EQ(b, a) << std::hex << date << " " << time;
            if (a) {
                ASSERT_EQ(FileTimeToU64(theirs), FileTimeToU64(ours)) << std::hex << date << " " << time;
                ++accepted;
            }
        }
    }
    // Keeps the comparison from passing while both sides refuse nearly everything.
    EXPECT_GT(accepted, 100000);
}
