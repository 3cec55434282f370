// The drive page's list: the image drives of the test prefix as disks with
// their partitions, selection by keys and clicks, a double click or Next to
// the media scan (recorded through its seam), the messages of Next, sorting
// by "Capacity", Refresh (with a drive linked while the program runs), the
// models of modes 0 to 2, and the empty result.
#include <gtest/gtest.h>

#include "app/pages/DrivePage.h"
#include "app/pages/PartitionPageNext.h"
#include "engine/model/FileNode.h"
#include "tests/app/PageTestSupport.h"
#include "tests/common/ImageDrives.h"
#include "tests/common/OnCi.h"
#include "tests/common/PictureMarkers.h"
#include "tests/common/WaitUntil.h"
#include "ui/TextFormat.h"
#include "ui/controls/DRToolbar.h"
#include "ui/controls/FlatButton.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/PartitionListModels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace pagetest;
using drawtest::Hex;
using drawtest::Near;

// One call that reached the scan seam instead of a real scan: the device, the list entry (null
// when a whole disk is scanned) and the prune flag, so tests can check what a double click or Next
// passed on.
struct ScanCall {
    IStorageDev* device;
    PartitionListEntry* entry;
    int prune;
};
// Cleared in SetUp, so every test starts with no calls; RecordScan appends in call order, so
// g_scans[0] is the first scan of the test.
std::vector<ScanCall> g_scans;
// Installed by SetUp through SetBuildRootFileNodeProc; it ignores the page and builds nothing, it
// only records the arguments.
void RecordScan(CDRPartiRecPage*, IStorageDev* device, PartitionListEntry* entry, int prune)
{
    g_scans.push_back({device, entry, prune});
}

// Message boxes of this process, answered with OK from another thread; their
// texts in order.
class MessageBoxes {
public:
    // m_thread is declared after m_stop, m_mutex and m_texts, so the answering thread starts only
    // once the state it uses exists; any box opened after construction gets answered.
    MessageBoxes() : m_stop(false), m_thread([this] { Run(); }) {}
    ~MessageBoxes()
    {
        // m_stop is set before the join so Run's loop ends after its current wait of at most 100
        // and the join can return.
        m_stop = true;
        JoinPumping(m_thread);
    }
    // Returns a copy taken under the lock, because Run appends from the other thread.
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    // Pumps until `n` boxes have been answered and gone.
    bool Answered(size_t n)
    {
        // Both parts are needed: n texts only prove the boxes were read, and no remaining own
        // dialog proves the last one has closed; false after the 10000 timeout.
        return PumpUntil([&] { return Texts().size() >= n && !FindOwnDialog(); }, 10000);
    }

private:
    void Run()
    {
        while (!m_stop) {
            HWND box = nullptr;
            // The lambda stores the dialog it finds in box; a timeout, or a stop with no box, goes
            // back to the top to test m_stop again.
            if (!WaitUntil([&] { return m_stop || (box = FindOwnDialog()) != nullptr; }, 100) || !box) continue;
            std::wstring text;
            // Concatenates the text of every Static child with non-empty text, so button captions
            // stay out and the recorded text is the message alone; longer texts are cut to the 512
            // buffer.
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                wchar_t cls[32] = {}, t[512] = {};
                GetClassNameW(c, cls, 32);
                InternalGetWindowText(c, t, 512);
                if (_wcsicmp(cls, L"Static") == 0 && t[0]) text += t;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_texts.push_back(text);
            }
            // Posted rather than sent, so this thread never blocks on the dialog's own thread; the
            // wait after it keeps the same box from being found and recorded twice.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        }
    }
    std::atomic<bool> m_stop;
    std::mutex m_mutex;
    std::vector<std::wstring> m_texts;
    std::thread m_thread;
};

struct Shown {
    std::wstring name, size, info;
    int icon;
    bool group;
};

// Walks display positions and maps each one through ModelRowAt, so the result is in on-screen
// order, which differs from model order once a column sorts; a null model gives an empty vector.
std::vector<Shown> Rows(CDiskListCtrlInner* inner)
{
    std::vector<Shown> out;
    IListModel* m = inner->GetModel();
    const int n = m ? m->GetRowCount() : 0;
    for (int pos = 0; pos < n; ++pos) {
        int row = inner->ModelRowAt(pos, n);
        CString a, c;
        out.push_back({m->GetText(a, row, 0).GetString(), FormatByteSize(m->GetInt64(row, 1)).GetString(),
                       m->GetText(c, row, 2).GetString(), static_cast<int>(m->GetIcon(row)), m->IsGroupRow(row) != 0});
    }
    return out;
}

// Display position of the first row whose name matches exactly, or -1 when none does.
int Find(const std::vector<Shown>& rows, const std::wstring& name)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return static_cast<int>(i);
    return -1;
}

// Null when the top page is not a CPhotoPartiPage, which the tests assert against.
CPhotoPartiPage* TopPage(TestFrame<CPhotoMainFrame>& frame)
{
    return dynamic_cast<CPhotoPartiPage*>(frame.controller()->GetTopPage());
}

class DriveListPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        g_scans.clear();
        // The previous procedure is kept so TearDown can put it back and the recorder does not
        // outlive the test.
        m_old = SetBuildRootFileNodeProc(&RecordScan);
        MoveTo(1000, 760);
    }
    void TearDown() override { SetBuildRootFileNodeProc(m_old); }
    BuildRootFileNodeProc m_old = nullptr;
};

TEST_F(DriveListPageTest, TheImageDrivesAreListedAsDisksWithTheirPartitions)
{
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page && page->GetList());
    const CRect client = frame.Client();
    // The tool strip fills the band from y 50 to 95 under the title head, and the list is inset 6
    // on each side from y 100, leaving 50 at the bottom for the wizard buttons.
    EXPECT_EQ(CRect(0, 50, client.Width(), 95), RectInParent(page->GetToolbar()->m_hWnd));
    EXPECT_EQ(CRect(6, 100, client.Width() - 6, client.Height() - 50), RectInParent(page->GetList()->m_hWnd));
    // The tool strip: Advanced Settings, then Refresh, from x 10.
    const auto& buttons = page->GetToolbar()->GetButtonList();
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(159, buttons[0]->GetDlgCtrlID());
    EXPECT_EQ(158, buttons[1]->GetDlgCtrlID());
    EXPECT_EQ(10, RectInParent(buttons[0]->m_hWnd).left);
    // A gap of 6 between the two buttons.
    EXPECT_EQ(RectInParent(buttons[0]->m_hWnd).right + 6, RectInParent(buttons[1]->m_hWnd).left);
    EXPECT_STREQ(L"Search newly connected devices.", buttons[1]->GetTooltip().GetString());

    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    // Rows are 48 high; group mode 1 puts each disk's partitions under it.
    EXPECT_EQ(48, inner->m_nRowHeight);
    EXPECT_EQ(1, inner->m_nGroupMode);
    EXPECT_STREQ(L"Drive", inner->GetColumn(0)->title.GetString());
    EXPECT_STREQ(L"Capacity", inner->GetColumn(1)->title.GetString());
    EXPECT_STREQ(L"Information", inner->GetColumn(2)->title.GetString());
    EXPECT_EQ(1, inner->GetColumn(2)->wrap);
    EXPECT_EQ(60, inner->m_header.FindButtonByColumn(0)->m_nMinWidth);

    std::vector<Shown> rows = Rows(inner);
    const int r = Find(rows, L"Disk image R: USB Device");
    const int s = Find(rows, L"Disk image S: USB Device");
    ASSERT_GE(r, 0);
    ASSERT_GT(s, r) << "the card comes after the rows of the random volume";
    ASSERT_LT(static_cast<size_t>(s + 1), rows.size());
    // The card's partition is the row directly under its disk, with the same 64.00 MB.
    EXPECT_EQ(L"CARD(S:\\, FAT32)", rows[static_cast<size_t>(s + 1)].name);
    EXPECT_EQ(L"64.00 MB", rows[static_cast<size_t>(s)].size);
    EXPECT_EQ(L"64.00 MB", rows[static_cast<size_t>(s + 1)].size);
    EXPECT_TRUE(rows[static_cast<size_t>(s)].group);
    EXPECT_FALSE(rows[static_cast<size_t>(s + 1)].group);
    EXPECT_EQ(1, rows[static_cast<size_t>(s)].icon);
    EXPECT_EQ(1, rows[static_cast<size_t>(s + 1)].icon);
    const int part = Find(rows, L"PART(*, FAT16)");
    const int unknown = Find(rows, L"(*, UNKNOWN)");
    ASSERT_GE(part, 0);
    ASSERT_GE(unknown, 0);
    EXPECT_EQ(L"20.00 MB", rows[static_cast<size_t>(part)].size);
    EXPECT_EQ(L"20.00 MB", rows[static_cast<size_t>(unknown)].size);

    // Painting: the shadow frame, the header, icon frame 1, the tree line.
    Pump(100);
    auto shot = Screenshot(L"drive-list");
    EXPECT_EQ(Hex(RGB(165, 172, 181)), Hex(ClientPixel(*shot, page->m_hWnd, 5, 200)));
    EXPECT_EQ(Hex(RGB(227, 231, 235)), Hex(ClientPixel(*shot, page->m_hWnd, 1, 200)));
    // The tool strip's gradient and its five shadow lines.
    HWND strip = page->GetToolbar()->m_hWnd;
    EXPECT_TRUE(Near(RGB(248, 249, 250), ClientPixel(*shot, strip, 600, 0), 2)) << Hex(ClientPixel(*shot, strip, 600, 0));
    EXPECT_EQ(Hex(RGB(139, 144, 151)), Hex(ClientPixel(*shot, strip, 600, 40)));
    EXPECT_EQ(Hex(RGB(231, 235, 239)), Hex(ClientPixel(*shot, strip, 600, 44)));
    // Only clicks of its buttons go on to the page: a focus notification of
    // Refresh rebuilds nothing, a click does.
    CDiskListCtrl* list = page->GetList();
    // Only the notification code differs from a click; since Refresh makes a new list window, an
    // unchanged list pointer shows that nothing was rebuilt.
    page->GetToolbar()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REFRESH_DEVICES, BN_SETFOCUS), 0);
    EXPECT_EQ(list, page->GetList());
    HWND header = inner->m_header.m_hWnd;
    EXPECT_TRUE(Near(RGB(0xE8, 0xE8, 0xE8), ClientPixel(*shot, header, 500, 0), 3));
    EXPECT_TRUE(Near(RGB(0xA5, 0xAC, 0xB5), ClientPixel(*shot, header, 500, 23), 3));
    // The card and its partition show the external drive's icon (frame 1),
    // the disk's 6 pixels in, the member's 20.
    const int sTop = s * 48;
    const picturemarkers::Marker& usb = picturemarkers::kDiskIcon[1];
    EXPECT_EQ(Hex(usb.colour), Hex(ClientPixel(*shot, inner->m_hWnd, 6 + usb.x, sTop + usb.y)));
    EXPECT_EQ(Hex(usb.colour), Hex(ClientPixel(*shot, inner->m_hWnd, 20 + usb.x, sTop + 48 + usb.y)));
    // In the member row, x 6 is not the icon, so the member's icon is indented 14 further than the
    // disk's.
    EXPECT_NE(Hex(usb.colour), Hex(ClientPixel(*shot, inner->m_hWnd, 6 + usb.x, sTop + 48 + usb.y)));
    int dots = 0;
    // Scans x 10 over the member row's upper 24 pixels, down to its middle, and counts pixels
    // within 40 of mid grey.
    for (int y = sTop + 48; y < sTop + 48 + 24; ++y)
        if (Near(ClientPixel(*shot, inner->m_hWnd, 10, y), RGB(0x80, 0x80, 0x80), 40)) ++dots;
    EXPECT_GE(dots, 4) << "a dotted line down to the member's middle";
}

TEST_F(DriveListPageTest, KeysAndClicksSelectAndADoubleClickScans)
{
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page && page->GetList());
    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    std::vector<Shown> rows = Rows(inner);
    const int s = Find(rows, L"Disk image S: USB Device");
    ASSERT_GE(s, 0);
    // Scroll the card's rows into view and click the disk.
    inner->SetSelectedRow(s + 1);
    inner->SetSelectedRow(-1);
    Pump(50);
    // Centre line of a display row in screen coordinates, corrected for the scroll: for example
    // pos 5 with a scroll of 96 gives y 5·48+24−96 = 168.
    auto rowPoint = [&](int pos) {
        return ScreenPoint(inner->m_hWnd, 300, pos * 48 + 24 - inner->GetScrollPos(SB_VERT));
    };
    Click(rowPoint(s));
    EXPECT_EQ(s, inner->GetSelectedRow());
    EXPECT_EQ(inner->m_hWnd, ::GetFocus());
    Pump(60);
    auto shot = Screenshot(L"drive-list-selected");
    const int top = s * 48 - inner->GetScrollPos(SB_VERT);
    // The selection fill, 10 into the row.
    EXPECT_EQ(Hex(RGB(0xDD, 0xDD, 0xDD)), Hex(ClientPixel(*shot, inner->m_hWnd, 500, top + 10)));
    int frameDots = 0;
    // Counts dark pixels along the row's top edge between x 400 and 439; at least 10 of 40 fits a
    // dotted frame.
    for (int x = 400; x < 440; ++x)
        if (Near(ClientPixel(*shot, inner->m_hWnd, x, top), RGB(0x22, 0x22, 0x22), 30)) ++frameDots;
    EXPECT_GE(frameDots, 10) << "the dotted focus frame";
    Press(VK_DOWN);
    EXPECT_EQ(s + 1, inner->GetSelectedRow());
    Press(VK_UP);
    EXPECT_EQ(s, inner->GetSelectedRow());

    // A double click on the partition: (its device, its entry).
    POINT card = rowPoint(s + 1);
    MoveTo(card);
    // A double click at the pointer's position on the card row.
    ClickHere(2);
    Pump(100);
    ASSERT_EQ(1u, g_scans.size());
    ASSERT_NE(nullptr, g_scans[0].entry);
    EXPECT_EQ('S', g_scans[0].entry->driveLetter);
    EXPECT_EQ(g_scans[0].entry->device, g_scans[0].device);
    // The double click scans with prune 1.
    EXPECT_EQ(1, g_scans[0].prune);
    // Next with the disk selected: (disk, null).
    Click(rowPoint(s));
    page->SendMessage(WM_COMMAND, IDC_WIZARD_NEXT);
    ASSERT_EQ(2u, g_scans.size());
    EXPECT_EQ(nullptr, g_scans[1].entry);
    // Counts the disk rows above s to get the disk's index in GetDisks, for example two disk rows
    // above gives GetDisks()[2]; this relies on disks being listed in GetDisks order.
    EXPECT_EQ(page->GetDisks()[static_cast<size_t>(std::count_if(rows.begin(), rows.begin() + s, [](const Shown& x) {
                  return x.name.rfind(L"Disk image", 0) == 0;
              }))],
              g_scans[1].device);
    // 561 with another wParam does nothing.
    page->SendMessage(WM_LIST_ROW_ACTIVATED, 2, s + 1);
    page->SendMessage(WM_LIST_ROW_ACTIVATED, (5 << 16) | 1, s + 1);
    EXPECT_EQ(2u, g_scans.size());
    EXPECT_EQ(s, inner->GetSelectedRow());

    // "Capacity" sorts: the arrow is drawn; partitions stay under their disks.
    CColHeadBtn* capacity = inner->m_header.FindButtonByColumn(1);
    // Clicks 50 into the Capacity header button, at height 12.
    Click(ScreenPoint(inner->m_header.m_hWnd, capacity->m_rect.left + 50, 12));
    EXPECT_EQ(inner->GetColumn(1), inner->m_pSortColumn);
    std::vector<Shown> sorted = Rows(inner);
    const int s2 = Find(sorted, L"Disk image S: USB Device");
    ASSERT_GE(s2, 0);
    EXPECT_EQ(L"CARD(S:\\, FAT32)", sorted[static_cast<size_t>(s2 + 1)].name);
    // After sorting, the first row is still a disk, so partitions do not sort apart from their
    // disks.
    EXPECT_TRUE(sorted[0].group);
    Pump(60);
    auto sortedShot = Screenshot(L"drive-list-sorted");
    bool arrow = false;
    // Looks for the sort arrow in x 6 to 16 and y 8 to 14 of the button, as any pixel within 40 of
    // 0x838383.
    for (int y = 8; y <= 14; ++y)
        for (int x = 6; x <= 16; ++x)
            arrow |= Near(ClientPixel(*sortedShot, inner->m_header.m_hWnd, capacity->m_rect.left + x, y),
                          RGB(0x83, 0x83, 0x83), 40);
    EXPECT_TRUE(arrow);
}

TEST_F(DriveListPageTest, NextWithoutARowOrWithoutADeviceTellsTheUser)
{
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page && page->GetList());
    CDiskListCtrlInner* inner = page->GetList()->GetInner();
    // Kept so the real model can be put back before the stack models below go out of scope at the
    // end of the block.
    IListModel* real = inner->GetModel();
    std::vector<std::wstring> texts;
    {
        // Scoped so the answering thread is joined before the texts are checked; the texts are
        // copied out first.
        MessageBoxes boxes;
        // Nothing is selected yet, so Next gives the first message.
        Click(CentreOf(page->GetButtons()->Next().m_hWnd));
        EXPECT_TRUE(boxes.Answered(1));
        // No drives at all: the empty list's text, and Next says the same.
        std::vector<IStorageDev*> none;
        PartitionListEntries noEntries;
        FileTypeRecvListModel empty(none, noEntries);
        inner->SetModel(&empty);
        CRect client;
        inner->GetClientRect(&client);
        // True when the text row at the centre, or 2 above it, has a black pixel within 40 of the
        // middle, which is where the empty list's text is drawn.
        auto ink = [&] {
            for (int x = client.Width() / 2 - 40; x < client.Width() / 2 + 40; ++x)
                if (WindowPixel(inner->m_hWnd, x, client.Height() / 2) == RGB(0, 0, 0) ||
                    WindowPixel(inner->m_hWnd, x, client.Height() / 2 - 2) == RGB(0, 0, 0))
                    return true;
            return false;
        };
        EXPECT_TRUE(PumpUntil(ink, 2000)) << "No item to display.";
        Screenshot(L"drive-list-empty");
        page->SendMessage(WM_COMMAND, IDC_WIZARD_NEXT);
        EXPECT_TRUE(boxes.Answered(2));
        // A partition row without a readable device is refused.
        PartitionListEntry lone;
        // A floppy entry with a letter but no device; its capacity reads as 0.
        lone.isFloppy = 1;
        lone.driveLetter = 'A';
        PartitionListEntries one = {lone};
        FileTypeRecvListModel deviceless(none, one);
        inner->SetModel(&deviceless);
        inner->SetSelectedRow(0);
        EXPECT_EQ(0, deviceless.GetInt64(0, 1));
        page->SendMessage(WM_COMMAND, IDC_WIZARD_NEXT);
        EXPECT_TRUE(boxes.Answered(3));
        inner->SetModel(real);
        // An empty root: freed, "No files found".
        page->OnScanResult(new CFileSystemNode, nullptr, nullptr);
        EXPECT_TRUE(boxes.Answered(4));
        texts = boxes.Texts();
    }
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(L"Please select the drive you want to recover.", texts[0]);
    EXPECT_EQ(L"Please select the drive you want to recover.", texts[1]);
    EXPECT_EQ(L"FullScan pDevice==NULL return", texts[2]);
    EXPECT_EQ(L"No files found", texts[3]);
    // None of the four refusals reached the scan seam.
    EXPECT_TRUE(g_scans.empty());
}

TEST_F(DriveListPageTest, RefreshShowsADriveLinkedWhileTheProgramRuns)
{
    TestFrame<CPhotoMainFrame> frame;
    CPhotoPartiPage* page = TopPage(frame);
    ASSERT_TRUE(page && page->GetList());
    const CRect before = RectInParent(page->GetList()->m_hWnd);
    const size_t count = Rows(page->GetList()->GetInner()).size();
    // The fixture folder must be given in ORVELA_FIXTURES.
    const char* fixtures = getenv("ORVELA_FIXTURES");
    ASSERT_NE(nullptr, fixtures);
    const std::string dir(fixtures);
    // linked is false when V: could not be defined; the rest of the test depends on it.
    const bool linked = DefineImageDrive(L'V', dir + "/mnt", dir + "/more-card.img");
    // The Refresh button of the tool strip: the list is made again.
    const HWND oldList = page->GetList()->m_hWnd;
    Click(CentreOf(page->GetToolbar()->FindButton(IDC_REFRESH_DEVICES)->m_hWnd));
    // Waits up to 5000 for a list window other than the old one.
    EXPECT_TRUE(PumpUntil([&] { return page->GetList() && page->GetList()->m_hWnd != oldList; }, 5000));
    ASSERT_TRUE(page->GetList());
    EXPECT_EQ(before, RectInParent(page->GetList()->m_hWnd));
    std::vector<Shown> rows = Rows(page->GetList()->GetInner());
    // Without the link the count must be unchanged; ORVELA_SKIP_UNLESS_CI then decides whether the
    // checks below run.
    if (!linked) {
        EXPECT_EQ(count, rows.size());
        ORVELA_SKIP_UNLESS_CI("the mount manager links no drive here");
    }
    EXPECT_GE(Find(rows, L"Disk image V: USB Device"), 0);
    EXPECT_GT(rows.size(), count);
    // Gone again: the device link points nowhere, then the letter goes.
    DefineImageDrive(L'V', dir + "/mnt", dir + "/no-such-image.img");
    DefineImageDrive(L'V', "", "");
    // Sent, not clicked, so the rebuild has happened when SendMessage returns and the count can be
    // checked at once.
    page->SendMessage(WM_COMMAND, IDC_REFRESH_DEVICES);
    EXPECT_EQ(before, RectInParent(page->GetList()->m_hWnd));
    EXPECT_EQ(count, Rows(page->GetList()->GetInner()).size());
}

// The framework's page in the other modes, made in a test frame.
TEST_F(DriveListPageTest, ModesZeroToTwoListPartitionsOrDisks)
{
    TestFrame<CPhotoMainFrame> frame;
    // Each mode makes a new CDRPartiRecPage, pushes it onto the controller and pops it at the end
    // of the pass.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        frame.controller()->SetMode(mode);
        auto* page = new CDRPartiRecPage;
        ASSERT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                                 frame.frame.get(), 0));
        PushPage(page, frame.controller());
        Pump(50);
        ASSERT_TRUE(page->GetList());
        CDiskListCtrlInner* inner = page->GetList()->GetInner();
        EXPECT_EQ(page->GetModel(), inner->GetModel());
        // Group mode 0: a flat list with no disk rows.
        EXPECT_EQ(0, inner->m_nGroupMode);
        std::vector<Shown> rows = Rows(inner);
        if (mode < 2) {
            EXPECT_STREQ(L"Volume", inner->GetColumn(0)->title.GetString());
            // Maps found to 1 and not found to -1: the UNKNOWN partition is listed in mode 1 but
            // not in mode 0.
            EXPECT_EQ(mode == 0 ? -1 : 1, Find(rows, L"(*, UNKNOWN)") >= 0 ? 1 : -1);
            EXPECT_GE(Find(rows, L"CARD(S:\\, FAT32)"), 0);
            // In the partition modes row 0 has no disk.
            EXPECT_EQ(nullptr, dynamic_cast<CDRPartiListModel*>(page->GetModel())->GetDisk(0));
        } else {
            EXPECT_STREQ(L"Device", inner->GetColumn(0)->title.GetString());
            // Mode 2 lists one row per disk, and the information column names its partition.
            EXPECT_EQ(page->GetDisks().size(), rows.size());
            const int s = Find(rows, L"Disk image S: USB Device");
            ASSERT_GE(s, 0);
            EXPECT_EQ(L"CARD(S:\\, FAT32)", rows[static_cast<size_t>(s)].info);
            EXPECT_EQ(1, rows[static_cast<size_t>(s)].icon);
            // Next without a row: the mode's message.
            std::vector<std::wstring> texts;
            {
                MessageBoxes boxes;
                page->SendMessage(WM_COMMAND, IDC_WIZARD_NEXT);
                EXPECT_TRUE(boxes.Answered(1));
                texts = boxes.Texts();
            }
            ASSERT_EQ(1u, texts.size());
            EXPECT_EQ(L"Please select the disk you want to recover.", texts[0]);
        }
        PopPage(frame.controller());
    }
    // The loop leaves mode 2 set, so mode 3 is set again before the frame goes.
    frame.controller()->SetMode(3);
}

}  // namespace
