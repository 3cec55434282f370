// The save road: after the scan of the memory card, "1 FAT32" checked and
// "Save >": a target on the scanned card asks first (No is the default) and
// No writes nothing; the drive "SAVED (O:)" (a folder of this test, named
// by its .windows-label) chosen by typing in the shell tree, OK: the files
// are saved under "Saving files" over the disabled main window and
// reported under "Saving result", each equal to the card's own, with the
// card's last-write time (the fixture copies each photo onto the card with
// a time of its own). Then the card again, to the small drive T: that
// fills up (scripts/small-target.sh: this road's own tmpfs).
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace programroads;

class SaveRoadTest : public ProgramRoad {
protected:
    void SaveTheCardToAFullDrive(HWND page, const std::wstring& folder, const std::vector<std::wstring>& saved);
};

// The whole card saved again, to T: (a tmpfs whose files take whole 4 KiB
// pages), filled first so that its free pages hold the checked bytes but
// not the files' pages: the free-space check lets the save run, the drive
// fills up on the way, the report adds string 383 with the files that did
// not fit, and those it counts as saved are whole. When all the files
// together leave less than a page unused (no such fill exists), T: is
// filled to exactly their pages instead, and all of them are saved whole.
// The sizes are those of the card's files as saved to O: before (`saved`,
// below `folder`), whatever the card holds. Leaves T: empty.
void SaveRoadTest::SaveTheCardToAFullDrive(HWND page, const std::wstring& folder,
                                           const std::vector<std::wstring>& saved)
{
    const std::wstring small = L"T:";
    ULARGE_INTEGER available, total, free;
    if (!GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free) || total.QuadPart > (4u << 20)) {
        if (testenv::OnCi()) ADD_FAILURE() << "no small target drive T: (scripts/small-target.sh)";
        std::cout << "no small target drive T: (scripts/small-target.sh): the full drive is not tried" << std::endl;
        return;
    }
    const uint64_t kPage = 4096;
    uint64_t bytes = 0, pages = 0;
    for (const std::wstring& rel : saved) {
        const uint64_t size = FileBytesOf(folder + L"\\" + rel).size();
        bytes += size;
        pages += (size + kPage - 1) / kPage;
    }
    const bool fillsUp = (bytes + kPage - 1) / kPage < pages;
    const uint64_t freePages = fillsUp ? (bytes + kPage - 1) / kPage : pages;
    std::cout << "T: with " << freePages << " free pages for " << bytes << " bytes in " << pages << " pages"
              << (fillsUp ? "" : " (the card's files leave less than a page unused: all of them fit)") << std::endl;
    RemoveTree(small);
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free));
    ASSERT_GE(free.QuadPart, freePages * kPage) << "T: is too small for the card";
    {
        std::ofstream fill(L"T:\\fill.bin", std::ios::binary);
        fill << std::string(size_t(free.QuadPart - freePages * kPage), 'f');
    }
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"T:\\", &available, &total, &free));
    ASSERT_EQ(freePages * kPage, free.QuadPart);

    const std::string said = SaveChecked(page, L"T:\\", L"save-result-full-drive.png");
    ASSERT_FALSE(said.empty()) << "no \"Saving result\" for T:";

    int whole = 0;
    for (const std::wstring& rel : saved)
        whole += FileBytesOf(small + L"\\" + rel) == FileBytesOf(folder + L"\\" + rel);
    EXPECT_NE(std::string::npos, said.find(" " + std::to_string(whole) + " files have already been recovered."))
        << said;
    if (fillsUp) {
        EXPECT_GT(whole, 0);
        EXPECT_LT(whole, int(saved.size()));
        EXPECT_NE(std::string::npos,
                  said.find(" " + std::to_string(saved.size() - whole) + " files could not be saved."))
            << said;
    } else {
        EXPECT_EQ(int(saved.size()), whole);
        EXPECT_EQ(std::string::npos, said.find("could not be saved")) << said;
    }
    RemoveTree(small);
}

TEST_F(SaveRoadTest, TheCardIsSavedWholeAndToADriveThatFillsUp)
{
    const int threads = ThreadsOf(worker.Id());
    HWND page = nullptr;
    ASSERT_FALSE(ScanTheCard(page).empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, page) << "the browser page did not replace the drive page";
    TargetDrive target;
    ASSERT_FALSE(target.folder.empty());
    if (!target.linked) {
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive");
        return;
    }
    const std::wstring& folder = target.folder;

    // "1 FAT32" checked through its box.
    ProgramTree tree(worker.Id(), FindChild(page, 1));
    ASSERT_TRUE(tree.Ready());
    HTREEITEM card = tree.Child(nullptr, L"1 FAT32 (CARD)");
    ASSERT_NE(nullptr, card);
    ASSERT_TRUE(tree.Check(card)) << tree.Box(card);

    // A target on the scanned card: the question, its default No.
    ClickButton(page, 7003);
    HWND dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, dialog);
    TypeTargetPath(dialog, L"S:\\saved");
    ClickButton(dialog, IDOK);
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            question = FindTopLevel(L"#32770", worker.Id(), 0, 0);
            if (!question || question == dialog) return false;
            for (HWND c = GetWindow(question, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (ClassOf(c) == L"Static" && TextOf(c) == kOnCardQuestion) return true;
            return false;
        },
        10000))
        << "no question for a target on the card";
    SaveScreenshot(L"save-on-card.png");
    EXPECT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(question, nullptr), &info) && IsChild(question, info.hwndFocus);
    }, 5000)) << "the question has no focus";
    PressKey(VK_RETURN);  // the default button: No
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && !IsWindow(question); }, 5000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"S:\\saved")) << "No wrote to the card";
    EXPECT_EQ(page, TopPage(main));

    // The drive typed into the shell tree: its path in the edit, OK; the
    // progress dialog, when seen, over the disabled main window.
    const size_t logged = log.Text().size();
    ClickButton(page, 7003);
    dialog = WaitForDialog(worker.Id(), L"Select path to save files", 10000);
    ASSERT_NE(nullptr, dialog);
    HWND shell = FindChild(dialog, 1005);
    ASSERT_NE(nullptr, shell);
    ProgramTree shellTree(worker.Id(), shell);
    ASSERT_TRUE(shellTree.Ready());
    HTREEITEM desktop = shellTree.Next(nullptr, TVGN_ROOT);
    ASSERT_NE(nullptr, desktop);
    shellTree.ClickLabel(desktop);
    ASSERT_TRUE(WaitForFocus(shell)) << "the shell tree has no focus: " << InputState(dialog);
    TypeText(L"SAV");
    ASSERT_TRUE(WaitUntil([&] { return EditText(FindChild(dialog, 1001)) == L"O:\\"; }, 5000))
        << "the edit holds \"" << EditText(FindChild(dialog, 1001)) << "\", the tree's caret \""
        << shellTree.Text(shellTree.Caret()) << "\"";
    EXPECT_EQ(L"SAVED (O:)", shellTree.Text(shellTree.Caret()));
    SaveScreenshot(L"save-target.png");
    DialogWatch watch(worker.Id(), main, {{L"Saving files", L"save-saving.png"}});
    ClickButton(dialog, IDOK);
    HWND result = WaitForDialog(worker.Id(), L"Saving result", 60000);
    ASSERT_NE(nullptr, result) << "no \"Saving result\"";
    watch.Stop();
    EXPECT_TRUE(watch.NeverOverEnabledMain(L"Saving files"));
    const std::string said = log.WaitForLine("Saving result:", logged, 5000);
    std::cout << said << std::endl;
    WaitPainted(result);
    SaveScreenshot(L"save-result.png");
    ClickButton(result, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(result) && !IsWindow(dialog); }, 5000));

    // Every photo of the card, byte for byte, under the partition's folder.
    const std::vector<std::wstring> saved = target.Saved();
    const std::wstring photos = PathFromEnv("ORVELA_FIXTURES") + L"\\photos\\";
    int equal = 0;
    for (const std::wstring& rel : saved) {
        const size_t slash = rel.rfind(L'\\');
        const std::wstring name = rel.substr(slash + 1);
        if (rel.find(L"\\DCIM\\100CANON\\IMG_000") == std::wstring::npos) continue;
        const std::string original = FileBytesOf(photos + name);
        ASSERT_FALSE(original.empty()) << "no source photo " << std::string(name.begin(), name.end());
        EXPECT_TRUE(original == FileBytesOf(folder + L"\\" + rel)) << std::string(rel.begin(), rel.end());
        EXPECT_EQ(LastWriteOf(photos + name), LastWriteOf(folder + L"\\" + rel))
            << "last-write time of " << std::string(rel.begin(), rel.end());
        ++equal;
    }
    EXPECT_EQ(3, equal) << saved.size() << " files saved";
    EXPECT_NE(std::string::npos, said.find("Saving is completed.")) << said;
    EXPECT_NE(std::string::npos, said.find(std::to_string(saved.size()) + " files have already been recovered."))
        << said;
    EXPECT_EQ(std::string::npos, said.find("could not be saved")) << said;
    EXPECT_EQ(page, TopPage(main));

    SaveTheCardToAFullDrive(page, folder, saved);
    EXPECT_EQ(page, TopPage(main));

    LeaveTheBrowserPage();
    EXPECT_TRUE(ThreadsComeBackTo(worker.Id(), threads, 5000)) << ThreadsOf(worker.Id()) << " threads";
    CloseTheProgram();
}

}  // namespace
