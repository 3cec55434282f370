// The deleted-files builds of the drive page's Next in the deleted-files
// mode, on the fixture volumes read from memory: the NTFS volume's deleted
// and FAT32 volumes' deleted entries are exactly those that fls reports
// (apart from its own view of unused reserved records), the FAT build's
// description follows the kind and the FAT-copy options, the exFAT
// build's modal dialog closes however quickly its worker ends, and a cancel
// confirmed on the build's dialog stops an exFAT build through either
// callback.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <set>
#include <string>

#include "app/BuildDirectoryDlg.h"
#include "app/pages/DeletedFilesBuild.h"
#include "engine/exfat/ExfatTree.h"
#include "engine/exfat/ExfatVolume.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/model/FsKinds.h"
#include "engine/model/SearchSettings.h"
#include "engine/partitions/DeviceEnumeration.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MemoryDevice.h"
#include "tests/common/TestPaths.h"

namespace {

using namespace pagetest;

// "folder/name" of every file below the node (folders not listed).
void CollectFiles(const CFileNode* node, const std::string& prefix, std::set<std::string>& out)
{
    for (const CFileNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        const IFileProperties* p = c->GetProperties();
        std::string name;
        for (const wchar_t* w = p && p->GetName() ? p->GetName() : L""; *w; ++w) name += char(*w);
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        if (c->IsFolder())
            CollectFiles(c, path, out);
        else
            out.insert(path);
    }
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The names of the deleted files that fls reports: "-/r * N:\tpath" lines,
// or in its body format "0|/path (deleted)|N|r/r...". Unused reserved NTFS
// records (fls's "OrphanFile-N") are no files. A deleted FAT entry has lost
// its first character, so FAT names are compared from the second on.
std::set<std::string> DeletedByFls(const std::string& report, bool fat)
{
    std::set<std::string> out;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        std::string path;
        if (line.compare(0, 5, "-/r *") == 0 || line.compare(0, 5, "r/r *") == 0) {
            path = line.substr(line.find('\t') + 1);
        } else if (line.compare(0, 2, "0|") == 0 && line.find("|r/r") != std::string::npos) {
            const std::string field = line.substr(2, line.find('|', 2) - 2);
            const std::string mark = " (deleted)";
            if (field.size() <= mark.size() || field.compare(field.size() - mark.size(), mark.size(), mark) != 0) continue;
            path = field.substr(0, field.size() - mark.size());
        } else {
            continue;
        }
        const std::string name = BaseName(path);
        if (name.compare(0, 11, "OrphanFile-") == 0) continue;
        out.insert(fat ? name.substr(1) : name);
    }
    return out;
}

std::set<std::string> Names(const std::set<std::string>& paths, bool fat)
{
    std::set<std::string> out;
    for (const std::string& p : paths) out.insert(fat ? BaseName(p).substr(1) : BaseName(p));
    return out;
}

struct Volume {
    MemoryDevice device;
    PartitionListEntry entry;
    Volume(const char* image, int kind) : device(ReadWholeFile(testpaths::FixtureA(image)))
    {
        entry.device = &device;
        entry.fsKind = kind;
    }
};

// The exFAT tree of a volume, built with the callback.
CFileSystemNode* BuildExfat(Volume& v, IDIRBuildCallback* callback)
{
    ExfatVolume volume;
    ExfatSetDevice(&volume, &v.device);
    return BuildExfatTree(&volume, callback);
}

// The build's dialog after the user confirmed Cancel.
class CancelledBuildDlg : public CBuildDirectoryDlg {
public:
    CancelledBuildDlg() { m_cancelled = 1; }
};

}  // namespace

TEST(DeletedFilesBuildTest, NtfsKeepsExactlyTheDeletedEntries)
{
    TestApp();
    Volume v("ntfs-rich.img", kFsKindNtfs);
    ASSERT_GT(v.device.GetSectorCount(), 0u);
    CFileNode* tree = BuildNtfsDeletedTree(&v.entry);
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(kFsKindNtfs, tree->GetFsKind());
    std::set<std::string> files;
    CollectFiles(tree, "", files);
    const std::set<std::string> expected = DeletedByFls(testpaths::FixtureA("ntfs-rich.fls"), false);
    EXPECT_EQ(3u, expected.size());
    EXPECT_EQ(expected, Names(files, false));
    EXPECT_EQ(expected.size(), files.size());
    CFileSystemNode* root = WrapInRootNode(tree);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(tree, root->GetFirstChild());
    EXPECT_EQ(kFsKindNtfs, root->GetFsKind());
    uint8_t block[kFsBlockSize];
    root->GetFsBlock(block);
    EXPECT_EQ(2, block[4]);
    FreeFileTree(root);
    EXPECT_EQ(nullptr, FindOwnDialog());
}

TEST(DeletedFilesBuildTest, FatKeepsExactlyTheDeletedEntries)
{
    TestApp();
    Volume v("fat32-tree.img", kFsKindFat32);
    const std::set<std::string> expected = DeletedByFls(testpaths::FixtureA("fat32-tree.img.fls"), true);
    EXPECT_FALSE(expected.empty());
    CFileNode* tree = BuildFatDeletedTree(&v.entry);
    ASSERT_NE(nullptr, tree);
    std::set<std::string> files;
    CollectFiles(tree, "", files);
    EXPECT_EQ(expected, Names(files, true));
    EXPECT_EQ(expected.size(), files.size());
    FreeFileTree(tree);
    EXPECT_EQ(nullptr, FindOwnDialog());
}

// The FAT build's description: FAT32's boot-sector kinds (12) or FAT12 and
// FAT16's (3), with the bits of each FAT copy the settings allow.
TEST(DeletedFilesBuildTest, TheFatDescriptionFollowsTheKindAndTheCopyOptions)
{
    struct Case {
        int kind;
        int first;
        int second;
        uint32_t flags;
    } const cases[] = {
        {kFsKindFat32, 1, 1, 12 | 0xC0 | 0x300},
        {kFsKindFat32, 0, 0, 12},
        {kFsKindFat16, 1, 0, 3 | 0xC0},
        {kFsKindFat12, 0, 1, 3 | 0x300},
    };
    for (const Case& c : cases) {
        SearchSettings settings;
        settings.useFirstFatCopy = c.first;
        settings.useSecondFatCopy = c.second;
        EXPECT_EQ(c.flags, FatDeletedBuildFlags(c.kind, settings)) << c.kind << " " << c.first << c.second;
    }
}

TEST(DeletedFilesBuildTest, TheExfatDialogClosesWhenTheWorkerEnds)
{
    TestApp();
    // A volume that does not mount ends the worker at once; a real one a
    // moment later. Either way the modal dialog must close.
    for (const char* image : {"exfat-tree.img", "fat32-tree.img"}) {
        Volume v(image, kFsKindExfat);
        CFileNode* tree = BuildExfatTreeModal(&v.entry);
        FreeFileTree(tree);
        EXPECT_EQ(nullptr, FindOwnDialog()) << image;
    }
}

// The forwarding callback of the modeless builds and the percentage one of
// the modal exFAT build answer the same question the same way: a build goes
// on while the dialog is not cancelled, and an exFAT build stops without a
// tree once it is.
TEST(DeletedFilesBuildTest, ACancelOnTheDialogStopsAnExfatBuildThroughEitherCallback)
{
    TestApp();
    Volume v("exfat-tree.img", kFsKindExfat);
    CBuildDirectoryDlg going;
    CDIRBuildCallback goingForward(&going);
    CRecoverProgressImpl goingPercent(&going);
    for (IDIRBuildCallback* callback : std::initializer_list<IDIRBuildCallback*>{&goingForward, &goingPercent}) {
        EXPECT_EQ(0, callback->Poll());
        CFileSystemNode* tree = BuildExfat(v, callback);
        EXPECT_NE(nullptr, tree);
        FreeFileTree(tree);
    }
    CancelledBuildDlg cancelled;
    CDIRBuildCallback forward(&cancelled);
    CRecoverProgressImpl percent(&cancelled);
    for (IDIRBuildCallback* callback : std::initializer_list<IDIRBuildCallback*>{&forward, &percent}) {
        EXPECT_EQ(-1, callback->Poll());
        CFileSystemNode* tree = BuildExfat(v, callback);
        EXPECT_EQ(nullptr, tree) << (callback == &forward ? "forwarding" : "percentage") << " callback";
        FreeFileTree(tree);
    }
    EXPECT_EQ(nullptr, FindOwnDialog());
}
