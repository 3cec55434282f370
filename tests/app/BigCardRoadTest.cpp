// The big-card road of the program: a card of the size users bring, 4,000
// photos in sixteen folders with every tenth deleted (the bigcard fixture,
// made by mkfs.fat, mcopy and mdel), linked as drive W: and scanned through
// the real program with real input. The browser's total counts the card's
// files, live and deleted, and the carved files of its free clusters (what
// scan_image.exe's tree holds over the same image), and no "#2" copy;
// one folder saved through "Save >" holds exactly the card's photos of that
// folder, byte for byte. Then a card whose deleted photo lost the high word
// of its start cluster (its entry points 65,536 clusters before the photo):
// the browser shows the photo's "#2" sibling once, and saved it has the
// photo's bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace programroads;

// A scan of the big card takes the program much longer than one of the
// small cards: its full scan reads 300 MB and its tree holds 4,000 files.
constexpr DWORD kScanMs = 600000;
constexpr DWORD kSaveMs = 300000;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::string Fixtures()
{
    const char* fixtures = getenv("ORVELA_FIXTURES");
    return fixtures ? fixtures : "";
}

// The file name of a path, from its second character on: a deleted FAT
// entry has lost its first one.
std::wstring NameAfterFirst(const std::wstring& path)
{
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    return name.empty() ? name : name.substr(1);
}

// The road starts the worker once its card is linked: the drive list is
// made when the program opens.
class BigCardRoad : public ProgramRoad {
protected:
    void SetUp() override {}

    // The card image linked as W: and the worker started; W:'s partition,
    // the drive list's last row, scanned with Next. The scan's result line
    // (empty when none came); `browser` is the browser page that followed
    // it.
    std::string ScanCard(const std::string& image, HWND& browser)
    {
        browser = nullptr;
        card.reset(new LinkedDrive(L'W', Fixtures() + "/mnt", Fixtures() + "/" + image, DRIVE_FIXED, 2));
        if (!card->Linked()) return std::string();
        ProgramRoad::SetUp();
        if (HasFatalFailure()) return std::string();
        return ScanTheCard(browser, kScanMs);
    }

    void TearDown() override
    {
        if (main && IsWindow(main)) {
            PostMessageW(main, WM_CLOSE, 0, 0);
            // The browser page asks before its found files go.
            HWND question = FindTopLevel(L"#32770", worker.Id(), 0, 10000);
            if (HWND yes = question ? GetDlgItem(question, IDYES) : nullptr) ClickCentre(yes);
            EXPECT_EQ(0u, worker.WaitForExit(30000));
        }
        card.reset();
    }

    std::unique_ptr<LinkedDrive> card;  // the card image as W:
};

// The big card: the browser's total is the card's 4,000 files and the
// carved files of its free clusters, with no "#2" copy among them; the
// folder DCIM/105CANON, checked and saved, is the card's folder byte for
// byte (the deleted photos under their names without the first letter).
TEST_F(BigCardRoad, TheTotalIsTheCardsFilesAndASavedFolderIsTheCardsFolder)
{
    const std::string fixtures = Fixtures();
    std::ifstream list(fixtures + "/bigcard.txt");
    ASSERT_TRUE(list.good()) << "no bigcard fixture";
    uint64_t live = 0, deleted = 0;
    std::string state, path;
    while (list >> state >> path) (state == "deleted" ? deleted : live) += 1;
    ASSERT_EQ(4000u, live + deleted);
    // The engine's own trees of the card (no "#2" merge): the card's files
    // and what the carving of its free clusters adds.
    const uint64_t engineFiles = FilesFoundByTheBench("bigcard.img", kScanMs);
    std::cout << "bigcard: " << live << " live, " << deleted << " deleted; the engine's trees hold " << engineFiles
              << " files" << std::endl;
    ASSERT_GE(engineFiles, live + deleted) << "scan_image.exe found fewer files than the card holds";

    HWND browser = nullptr;
    const std::string result = ScanCard("bigcard.img", browser);
    if (!card->Linked()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    SaveScreenshot(L"bigcard-browser.png");
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;
    unsigned files = 0;
    ASSERT_EQ(1, sscanf(result.c_str(), "OnScanResult: trees=%*d files=%u", &files)) << result;
    EXPECT_EQ(engineFiles, files) << files - engineFiles << " files more than the card and its carved files";

    // DCIM/105CANON checked through its box and saved to O:.
    TargetDrive target;
    if (!target.linked) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    const std::wstring& saved = target.folder;
    ProgramTree tree(worker.Id(), FindChild(browser, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM partition = tree.Child(nullptr, L"1 FAT32 (BIGCARD)");
    ASSERT_NE(nullptr, partition);
    HTREEITEM dcim = tree.Child(partition, L"DCIM");
    ASSERT_NE(nullptr, dcim);
    ASSERT_TRUE(tree.Open(dcim));
    HTREEITEM folder = tree.Child(dcim, L"105CANON");
    ASSERT_NE(nullptr, folder);
    EXPECT_TRUE(tree.Check(folder)) << "105CANON is not checked";
    const std::string said = SaveChecked(browser, L"O:\\", nullptr, kSaveMs);
    SaveScreenshot(L"bigcard-saved.png");

    std::vector<std::wstring> files105;
    ListFiles(saved, L"", files105);
    files105.erase(std::remove(files105.begin(), files105.end(), std::wstring(L".windows-label")), files105.end());
    const std::wstring source = PathFromEnv("ORVELA_FIXTURES") + L"\\bigcard\\DCIM\\105CANON";
    std::vector<std::wstring> originals;
    ListFiles(source, L"", originals);
    ASSERT_EQ(250u, originals.size());
    std::map<std::wstring, std::wstring> byName;  // the name without its first letter -> the source
    for (const std::wstring& o : originals) byName[NameAfterFirst(o)] = source + L"\\" + o;
    int equal = 0;
    for (const std::wstring& rel : files105) {
        EXPECT_EQ(0u, rel.find(L"1 FAT32\\DCIM\\105CANON\\")) << Narrow(rel);
        EXPECT_EQ(std::wstring::npos, rel.find(L"#2")) << Narrow(rel);
        auto original = byName.find(NameAfterFirst(rel));
        if (original == byName.end()) {
            ADD_FAILURE() << "not on the card: " << Narrow(rel);
            continue;
        }
        if (FileBytesOf(original->second) == FileBytesOf(saved + L"\\" + rel))
            ++equal;
        else
            ADD_FAILURE() << "not the card's bytes: " << Narrow(rel);
    }
    EXPECT_EQ(250u, files105.size());
    EXPECT_EQ(250, equal);
    EXPECT_NE(std::string::npos, said.find(" 250 files have already been recovered.")) << said;
}

// The damaged card: the deleted IMG_0003.JPG's entry points 65,536
// clusters before the photo. The browser shows the entry and, once, its
// "#2" sibling; the whole card saved, the sibling holds the photo's bytes
// and the live photos theirs.
TEST_F(BigCardRoad, AnEntryThatLostItsHighClusterWordGetsOneSiblingWithThePhoto)
{
    const std::wstring photos = PathFromEnv("ORVELA_FIXTURES") + L"\\bigcard-damaged";
    ASSERT_FALSE(FileBytesOf(photos + L"\\IMG_0003.JPG").empty()) << "no bigcard-damaged fixture";
    HWND browser = nullptr;
    const std::string result = ScanCard("bigcard-damaged.img", browser);
    if (!card->Linked()) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;

    TargetDrive target;
    if (!target.linked) ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    const std::wstring& saved = target.folder;
    ProgramTree tree(worker.Id(), FindChild(browser, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM partition = tree.Child(nullptr, L"1 FAT32 (DAMAGED)");
    ASSERT_NE(nullptr, partition);
    EXPECT_TRUE(tree.Check(partition)) << "the partition is not checked";
    const std::string said = SaveChecked(browser, L"O:\\", nullptr, kSaveMs);
    SaveScreenshot(L"bigcard-damaged-saved.png");

    std::vector<std::wstring> files;
    ListFiles(saved, L"", files);
    std::vector<std::wstring> siblings;
    for (const std::wstring& rel : files) {
        std::wcout << L"saved: " << rel << std::endl;
        if (rel.find(L"#2") != std::wstring::npos) siblings.push_back(rel);
    }
    ASSERT_EQ(1u, siblings.size()) << "\"#2\" siblings";
    EXPECT_EQ(L"MG_0003#2.JPG", NameAfterFirst(siblings[0])) << Narrow(siblings[0]);
    EXPECT_EQ(0u, siblings[0].find(L"1 FAT32\\")) << Narrow(siblings[0]);
    EXPECT_TRUE(FileBytesOf(photos + L"\\IMG_0003.JPG") == FileBytesOf(saved + L"\\" + siblings[0]))
        << "the sibling has not the photo's bytes";
    for (const wchar_t* live : {L"IMG_0001.JPG", L"IMG_0002.JPG", L"IMG_0004.JPG"})
        EXPECT_TRUE(FileBytesOf(photos + L"\\" + live) == FileBytesOf(saved + L"\\1 FAT32\\" + live))
            << Narrow(live);
}

}  // namespace
