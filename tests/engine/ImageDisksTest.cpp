// Image files as the disks under Wine, and the layouts and mount points the
// platform layer answers for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/DiskDev.h"
#include "platform/ByteOrder.h"
#include "platform/ImageDiskLayout.h"
#include "platform/ImageDisks.h"
#include "platform/MountManager.h"
#include "tests/common/FileBytes.h"
#include "tests/common/HandMadeDisk.h"
#include "tests/common/ImageDrives.h"

namespace {

std::vector<ImagePartition> LayoutEx(CDiskDev& disk, DWORD* style)
{
    std::vector<uint8_t> out(16384);
    DWORD got = 0;
    std::vector<ImagePartition> parts;
    if (!disk.IoControl(disk.GetHandle(), IOCTL_DISK_GET_DRIVE_LAYOUT_EX, nullptr, 0, out.data(),
                        static_cast<DWORD>(out.size()), &got))
        return parts;
    auto* d = reinterpret_cast<DRIVE_LAYOUT_INFORMATION_EX*>(out.data());
    *style = d->PartitionStyle;
    for (DWORD i = 0; i < d->PartitionCount; ++i) {
        const PARTITION_INFORMATION_EX& e = d->PartitionEntry[i];
        parts.push_back({uint64_t(e.StartingOffset.QuadPart) / 512,
                         uint64_t(e.PartitionLength.QuadPart) / 512, e.PartitionNumber, 0});
    }
    return parts;
}

// The symbolic links the mount manager gives for \Device\Harddisk<n>\Partition<k>.
std::vector<std::wstring> MountPoints(CDiskDev& disk, int n, int k)
{
    std::vector<std::wstring> links;
    HANDLE mm = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (mm == INVALID_HANDLE_VALUE) return links;
    wchar_t name[64];
    _snwprintf(name, 64, L"\\Device\\Harddisk%d\\Partition%d", n, k);
    std::vector<uint8_t> in(1024, 0), out(1024, 0);
    auto* q = reinterpret_cast<MountPointEntry*>(in.data());
    q->DeviceNameOffset = 24;
    q->DeviceNameLength = static_cast<USHORT>(wcslen(name) * 2);
    memcpy(&in[24], name, q->DeviceNameLength);
    DWORD got = 0;
    BOOL ok = disk.IoControl(mm, IOCTL_MOUNTMGR_QUERY_POINTS, in.data(), 1024, out.data(), 1024, &got);
    CloseHandle(mm);
    if (!ok) return links;
    auto* list = reinterpret_cast<MountPointList*>(out.data());
    for (ULONG i = 0; i < list->NumberOfMountPoints; ++i) {
        const MountPointEntry& p = list->MountPoints[i];
        links.emplace_back(reinterpret_cast<const wchar_t*>(&out[p.SymbolicLinkNameOffset]),
                           p.SymbolicLinkNameLength / 2);
    }
    return links;
}

}  // namespace

TEST(ImageDisks, DisksAreTheAttachedImagesInLetterOrder)
{
    ASSERT_TRUE(RunningUnderWine());
    const std::vector<AttachedImage> images = AttachedImages();
    ASSERT_GE(images.size(), 4u);
    std::vector<wchar_t> letters = FindImageDriveLetters();
    ASSERT_EQ(images.size(), letters.size());
    for (size_t n = 0; n < images.size(); ++n) {
        SCOPED_TRACE(images[n].image);
        EXPECT_EQ(images[n].letter, letters[n]);
        std::vector<uint8_t> file = ReadWholeFile(testpaths::FixtureA(images[n].image));
        CDiskDev disk(static_cast<int>(n));
        ASSERT_TRUE(disk.IsDeviceHandleValid());
        EXPECT_EQ(static_cast<int>(n), disk.GetDriveNumber());
        ASSERT_EQ(file.size() / 512, disk.GetSectorCount());
        std::vector<uint8_t> last(512);
        ASSERT_TRUE(disk.Read(last.data(), file.size() / 512 - 1, 1));
        EXPECT_EQ(0, memcmp(last.data(), &file[file.size() - 512], 512));

        DiskDescription d;
        ASSERT_EQ(1, disk.QueryDescription(&d));
        EXPECT_EQ(7, d.busType);
        EXPECT_EQ(7, disk.GetBusType());
        EXPECT_STREQ("USB Device", d.busName);
        EXPECT_STREQ("", d.vendor);
        EXPECT_EQ("Disk image " + std::string(1, char(images[n].letter)) + ":", d.product);
    }
    // No phantom drive after the images.
    CDiskDev none(static_cast<int>(images.size()));
    EXPECT_FALSE(none.IsDeviceHandleValid());
}

TEST(ImageDisks, OnlyWhenTheEnvironmentAsks)
{
    ASSERT_TRUE(ImageDisksEnabled()) << "the tests set ORVELA_IMAGE_DISKS=1";
    const std::vector<AttachedImage> images = AttachedImages();
    ASSERT_FALSE(images.empty());
    const uint64_t firstImageSectors = ReadWholeFile(testpaths::FixtureA(images[0].image)).size() / 512;
    for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"0", L"yes"}) {
        SetEnvironmentVariableW(kImageDisksVariable, value);
        EXPECT_FALSE(ImageDisksEnabled());
        EXPECT_TRUE(FindImageDriveLetters().empty());
        // Disk 0 is the system's: Wine's own drive, which reads nothing.
        CDiskDev disk(0);
        ASSERT_TRUE(disk.IsDeviceHandleValid());
        EXPECT_EQ(0, ImageDiskLetter(disk.GetHandle()));
        EXPECT_NE(firstImageSectors, disk.GetSectorCount());
        std::vector<uint8_t> sector(512);
        EXPECT_FALSE(disk.Read(sector.data(), 0, 1));
    }
    SetEnvironmentVariableW(kImageDisksVariable, L"1");
    EXPECT_TRUE(ImageDisksEnabled());
    CDiskDev disk(0);
    EXPECT_EQ(images[0].letter, ImageDiskLetter(disk.GetHandle()));
}

TEST(ImageDisks, LayoutsAndMountPointsOfTheImages)
{
    const std::vector<AttachedImage> images = AttachedImages();
    for (size_t n = 0; n < images.size(); ++n) {
        const std::string& image = images[n].image;
        SCOPED_TRACE(image);
        CDiskDev disk(static_cast<int>(n));
        DWORD style = 99;
        std::vector<ImagePartition> parts = LayoutEx(disk, &style);
        if (image == "mbr-disk.img") {
            EXPECT_EQ(DWORD(PARTITION_STYLE_MBR), style);
            ASSERT_EQ(1u, parts.size());
            EXPECT_EQ(2048u, parts[0].firstSector);
            EXPECT_EQ(40960u, parts[0].sectorCount);
            EXPECT_EQ(1u, parts[0].number);
            EXPECT_TRUE(MountPoints(disk, int(n), 1).empty()) << "Wine mounts whole images only";
        } else if (image == "gpt-disk.img") {
            EXPECT_EQ(DWORD(PARTITION_STYLE_GPT), style);
            ASSERT_EQ(1u, parts.size());
            EXPECT_EQ(2048u, parts[0].firstSector);
            EXPECT_EQ(43007u - 2048 + 1, parts[0].sectorCount);
        } else if (image == "fat32.img") {
            ASSERT_EQ(1u, parts.size());
            EXPECT_EQ(0u, parts[0].firstSector);
            EXPECT_EQ(disk.GetSectorCount(), parts[0].sectorCount);
            std::vector<std::wstring> links = MountPoints(disk, int(n), 1);
            ASSERT_EQ(2u, links.size());
            EXPECT_EQ(std::wstring(L"\\DosDevices\\") + images[n].letter + L":", links[0]);
            EXPECT_EQ(0u, links[1].find(L"\\??\\Volume{"));
            EXPECT_TRUE(MountPoints(disk, int(n), 2).empty());
        }
    }
}

namespace {

ImageLayout LayoutOf(HandMadeDisk& img)
{
    return ReadImageLayout([&img](uint64_t s, uint8_t* out) { return img.disk.Read(out, s, 1); },
                           img.disk.GetSectorCount());
}

}  // namespace

TEST(ImageDiskLayout, ChainsEndAndEntriesStayInsideTheImage)
{
    {
        HandMadeDisk img(4000);
        img.Entry(0, 0, 0x0C, 2048, 100000);  // runs past the end: cut
        img.Entry(0, 1, 0x07, 5000, 10);      // starts past the end: left out
        img.Entry(0, 2, 0x05, 100, 1000);
        img.Entry(100, 0, 0x83, 10, 20);  // logical at 110
        img.Entry(100, 1, 0x05, 0, 0);    // links to itself
        ImageLayout l = LayoutOf(img);
        ASSERT_EQ(2u, l.partitions.size());
        EXPECT_EQ(2048u, l.partitions[0].firstSector);
        EXPECT_EQ(4000u - 2048, l.partitions[0].sectorCount);
        EXPECT_EQ(110u, l.partitions[1].firstSector);
        EXPECT_EQ(2u, l.partitions[1].number);
    }
    {
        HandMadeDisk img(8000);
        img.Entry(0, 0, 0x0F, 10, 7000);
        for (uint32_t i = 0; i < 2000; ++i) {  // a chain longer than any real disk's
            img.Entry(10 + 3 * i, 0, 0x06, 1, 1);
            img.Entry(10 + 3 * i, 1, 0x05, 3 * (i + 1), 3);
        }
        img.Entry(10 + 3 * 1999, 1, 0x05, 3 * 700, 3);  // the last links back into the chain
        ImageLayout l = LayoutOf(img);
        ASSERT_EQ(2000u, l.partitions.size());
        EXPECT_EQ(10u + 3 * 1999 + 1, l.partitions.back().firstSector);
    }
    {
        HandMadeDisk img(100);
        ImageLayout l = LayoutOf(img);  // no table: the whole image
        EXPECT_TRUE(l.wholeImage);
        ASSERT_EQ(1u, l.partitions.size());
        EXPECT_EQ(100u, l.partitions[0].sectorCount);
    }
}
