// The settings road: the "Advanced Settings" button's dialog decides what
// the card's scan shows. JPEG unticked before Next, the card scanned: the
// browser shows its two PNGs and nothing of a JPEG (its folders of photos
// gone; everything saved from the card is PNG, the screenshots byte for
// byte); reopened, the dialog still has JPEG unticked; with "Recover RAW
// files only" the scan gives the carved files alone.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/common/OnCi.h"
#include "tests/common/ProgramRoads.h"

#include <algorithm>
#include <cwctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace programroads;

class SettingsRoadTest : public ProgramRoad {
protected:
    // The settings dialog of the drive page, opened with its toolbar button
    // and painted.
    HWND OpenAdvancedSettings()
    {
        HWND button = FindChild(drivePage, 159);
        if (!button) return nullptr;
        ClickCentre(button);
        HWND dialog = WaitForDialog(worker.Id(), L"Advanced Settings", 10000);
        if (dialog) WaitPainted(dialog);
        return dialog;
    }
};

// A type tree item's mark: 1 unchecked, 2 checked, 3 partly checked.
int TreeMark(HWND tree, HTREEITEM item)
{
    return static_cast<int>(
        (AskProgram(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) & 0xF000) >> 12);
}

// The JPEG item of the settings' type tree, its group opened and the item
// scrolled into view and painted.
HTREEITEM JpegItemOf(const ProgramTree& tree, HTREEITEM& graphics)
{
    graphics = tree.Child(nullptr, L"Graphics");
    if (!graphics) {
        ADD_FAILURE() << "no Graphics in the type tree";
        return nullptr;
    }
    if (!tree.Open(graphics)) return nullptr;
    HTREEITEM jpeg = tree.Child(graphics, L"JPEG Graphics file(.jpg.jpeg)");
    if (!jpeg) {
        ADD_FAILURE() << "no JPEG under Graphics";
        return nullptr;
    }
    AskProgram(tree.Window(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(jpeg));
    WaitPainted(tree.Window());
    return jpeg;
}

TEST_F(SettingsRoadTest, AdvancedSettingsDecideWhatTheCardsScanShows)
{
    // "Advanced Settings": JPEG unticked with a click on its box, OK.
    HWND dialog = OpenAdvancedSettings();
    ASSERT_NE(nullptr, dialog) << "no \"Advanced Settings\"";
    {
        ProgramTree tree(worker.Id(), FindChild(dialog, 1223));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM graphics = nullptr;
        HTREEITEM jpeg = JpegItemOf(tree, graphics);
        ASSERT_NE(nullptr, jpeg);
        ASSERT_EQ(2, TreeMark(tree.Window(), jpeg)) << "JPEG is not ticked at first";
        const RECT label = tree.Label(jpeg);
        MovePointer(tree.Window(), label.left - 27, (label.top + label.bottom) / 2 + 2);
        Click();
        ASSERT_TRUE(WaitUntil([&] { return TreeMark(tree.Window(), jpeg) == 1; }, 3000)) << TreeMark(tree.Window(), jpeg);
        EXPECT_EQ(3, TreeMark(tree.Window(), graphics));
        SaveScreenshot(L"road-settings-no-jpeg.png");
    }
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    // Next on the card: the PNGs' folder, no folder of photos.
    HWND browser = nullptr;
    std::string result = ScanTheCard(browser);
    ASSERT_FALSE(result.empty()) << "no OnScanResult line in the worker's log";
    ASSERT_NE(nullptr, browser) << "no browser page";
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=1 FAT32")) << result;
    {
        ProgramTree tree(worker.Id(), FindChild(browser, 1));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM card = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (card = tree.Child(nullptr, L"1 FAT32 (CARD)")) != nullptr; }, 5000));
        const std::vector<std::wstring> folders = tree.Children(card);
        EXPECT_NE(folders.end(), std::find(folders.begin(), folders.end(), L"PICTURES"));
        EXPECT_EQ(folders.end(), std::find(folders.begin(), folders.end(), L"DCIM")) << "the photos' folder stayed";
        // PICTURES opened: its two screenshots in the grid.
        if (HTREEITEM pictures = tree.Child(card, L"PICTURES")) {
            tree.ClickLabel(pictures);
            EXPECT_TRUE(WaitUntil([&] { return tree.Caret() == pictures; }, 3000));
        }
        WaitPainted(browser);
        SaveScreenshot(L"road-browser-no-jpeg.png");

        // Everything the browser holds, saved to O:.
        TargetDrive target;
        ASSERT_FALSE(target.folder.empty());
        if (target.linked) {
            ASSERT_TRUE(tree.Check(card)) << tree.Box(card);
            ASSERT_FALSE(SaveChecked(browser, L"O:\\").empty());
            const std::wstring pictures = PathFromEnv("ORVELA_FIXTURES") + L"\\card-pictures\\";
            int shots = 0;
            for (const std::wstring& rel : target.Saved()) {
                const std::string narrow(rel.begin(), rel.end());
                std::wstring upper = rel;
                for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
                EXPECT_EQ(std::wstring::npos, upper.find(L".JPG")) << narrow;
                EXPECT_EQ(std::wstring::npos, upper.find(L".JPEG")) << narrow;
                const std::wstring name = rel.substr(rel.rfind(L'\\') + 1);
                if (rel.find(L"\\PICTURES\\SHOT_000") == std::wstring::npos) continue;
                EXPECT_TRUE(FileBytesOf(pictures + name) == FileBytesOf(target.folder + L"\\" + rel)) << narrow;
                ++shots;
            }
            EXPECT_EQ(2, shots) << target.Saved().size() << " files saved";
        } else if (testenv::OnCi()) {
            ADD_FAILURE() << "the mount manager links no drive: nothing saved";
        } else {
            std::cout << "the mount manager links no drive: nothing saved" << std::endl;
        }
    }
    LeaveTheBrowserPage();

    // Reopened: JPEG still unticked. "Recover RAW files only" ticked, OK.
    dialog = OpenAdvancedSettings();
    ASSERT_NE(nullptr, dialog) << "no \"Advanced Settings\" the second time";
    {
        ProgramTree tree(worker.Id(), FindChild(dialog, 1223));
        ASSERT_TRUE(tree.Ready());
        HTREEITEM graphics = nullptr;
        HTREEITEM jpeg = JpegItemOf(tree, graphics);
        ASSERT_NE(nullptr, jpeg);
        EXPECT_EQ(1, TreeMark(tree.Window(), jpeg)) << "JPEG ticked again";
        EXPECT_EQ(3, TreeMark(tree.Window(), graphics));
    }
    HWND rawOnly = FindChild(dialog, 1025, L"Button");
    ASSERT_NE(nullptr, rawOnly);
    ClickCentre(rawOnly);
    ASSERT_TRUE(WaitUntil([&] { return AskProgram(rawOnly, BM_GETCHECK) == BST_CHECKED; }, 3000));
    SaveScreenshot(L"road-settings-raw-only.png");
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));

    // Next on the card: "Raw Files" alone.
    result = ScanTheCard(browser);
    ASSERT_FALSE(result.empty()) << "no OnScanResult line after the raw-only scan";
    ASSERT_NE(nullptr, browser) << "no browser page after the raw-only scan";
    EXPECT_NE(std::string::npos, result.find("trees=1 ")) << result;
    EXPECT_NE(std::string::npos, result.find(" first=Raw Files")) << result;
    {
        ProgramTree tree(worker.Id(), FindChild(browser, 1));
        ASSERT_TRUE(tree.Ready());
        EXPECT_TRUE(WaitUntil([&] { return tree.Children(nullptr) == std::vector<std::wstring>{L"Raw Files"}; }, 5000))
            << tree.Children(nullptr).size() << " top-level items";
        // The carved files' folders: PNG, no JPEG.
        const std::vector<std::wstring> kinds = tree.Children(tree.Child(nullptr, L"Raw Files"));
        EXPECT_FALSE(kinds.empty());
        for (const std::wstring& kind : kinds)
            EXPECT_NE(0u, kind.find(L"JPEG")) << std::string(kind.begin(), kind.end());
        WaitPainted(browser);
        SaveScreenshot(L"road-browser-raw-only.png");
    }
    LeaveTheBrowserPage();
    CloseTheProgram();
}

}  // namespace
