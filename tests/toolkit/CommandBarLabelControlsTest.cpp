// The grid selector, labels, check boxes and the hyperlink in bars, under
// the real pointer and keyboard.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlLabels.h"
#include "toolkit/commandbars/ControlSelector.h"
#include "toolkit/controls/HyperLink.h"
#include "toolkit/images/ImageHandle.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/resources/PropExchange.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace commandbartest;
using namespace controlstest;

namespace {

// Id shared by the selector and its command; Add registers it with the frame, and the click test
// expects exactly one command counted under it.
const int kSelectorId = 700;

// A tool bar in a test frame; the frame answers the commands of the tests.
class BarTest : public CommandBarTest {
protected:
    // Derived fixtures call this first and create the bar afterwards, so the paint manager is
    // already set when the bar is first laid out.
    void SetUp() override
    {
        bar->SetPaintManager(holder.pm);
        frame.SetForegroundWindow();
    }
    // The bar is destroyed only if its window exists, so a test that failed before Create still
    // tears down. The frame's answer is cleared before the frame is destroyed, so the lambda,
    // which captures the test, is not called while windows go away. The pointer is parked away
    // from the bars so the next test does not start with a control already hot.
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.siteAnswer = nullptr;
        frame.DestroyWindow();
        MoveTo(900, 700);
        CommandBarTest::TearDown();
    }
    // Sets the id, lets the frame answer that command and inserts the control into the bar. It
    // returns the control with its own type, so tests can keep a typed pointer in one line.
    template <class T>
    T* Add(T* control, int id)
    {
        control->m_nId = id;
        frame.commands.insert(id);
        bar->GetControls()->InsertAt(control);
        return control;
    }
    // Converts an offset from the control's top-left corner, in bar client coordinates, into a
    // screen point for MoveTo and Click.
    POINT At(CTKControl* control, int x, int y) const
    {
        return ScreenPoint(bar->m_hWnd, control->GetRect().left + x, control->GetRect().top + y);
    }

    // Members are destroyed in reverse order, so the bar goes before the paint manager holder and
    // the frame it uses.
    TestFrame frame;
    PaintManagerHolder holder;
    Owned<TestBar> bar;
};

// Adds a selector to the bar and keeps each selection the frame is told about.
class SelectorTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        // Records the selector's selected size at the moment each selection-change notification
        // arrives, so tests can count the changes and see their values; every other message just
        // gets 0.
        frame.siteAnswer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message == TKWM_CONTROLNOTIFY && lParam &&
                reinterpret_cast<NMTKCONTROL*>(lParam)->hdr.code == CTKControlSelector::NotifySelectionChanged)
                notes.push_back(selector->m_szSelected);
            return 0;
        };
        // The selector is added before Create, so the bar's first layout includes it.
        selector = Add(new CTKControlSelector, kSelectorId);
        ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 580, 320)));
        PumpIdle();
    }
    // The middle of cell (column, row), counted from 1.
    POINT Cell(int column, int row) const
    {
        CSize cell = selector->m_szItem;
        // With 28 x 28 cells, Cell(2, 3) is the offset (28 + 14, 56 + 14) = (42, 70).
        return At(selector, (column - 1) * cell.cx + cell.cx / 2, (row - 1) * cell.cy + cell.cy / 2);
    }

    CTKControlSelector* selector = nullptr;
    std::vector<CSize> notes;
};

}  // namespace

TEST_F(SelectorTest, PointerCoversCellsAndAClickPicksThem)
{
    ASSERT_EQ(CSize(5, 4), selector->m_szShownCount);
    // 5 columns by 4 rows of 28-pixel cells give 140 x 112.
    ASSERT_EQ(CSize(140, 112), selector->GetRect().Size());
    MoveTo(Cell(2, 3));
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szSelected == CSize(2, 3); }, 3000));
    const size_t count = notes.size();
    ASSERT_GE(count, 1u);
    EXPECT_EQ(CSize(2, 3), notes.back());
    // Within the same cell nothing changes and nothing is sent.
    MoveTo(At(selector, 28 + 20, 56 + 20));
    EXPECT_EQ(count, notes.size());
    MoveTo(Cell(3, 1));
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szSelected == CSize(3, 1); }, 3000));
    EXPECT_EQ(count + 1, notes.size());

    MoveTo(Cell(2, 3));
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szSelected == CSize(2, 3); }, 3000));
    bar->UpdateWindow();
    auto shot = Screenshot(L"selector-covered");
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), window = ::GetSysColor(COLOR_WINDOW);
    struct {
        int column, row;
        COLORREF color;
    } cells[] = {{1, 1, highlight}, {2, 3, highlight}, {3, 1, window}, {1, 4, window}, {5, 4, window}};
    for (auto& c : cells) {
        POINT p = {selector->GetRect().left + (c.column - 1) * 28 + 5, selector->GetRect().top + (c.row - 1) * 28 + 5};
        EXPECT_EQ(c.color, ClientPixel(*shot, bar->m_hWnd, p.x, p.y)) << c.column << "," << c.row;
    }

    Click(Cell(2, 3));
    EXPECT_TRUE(PumpUntil([&] { return frame.commandCount[kSelectorId] == 1; }, 3000));
    EXPECT_EQ(CSize(2, 3), selector->m_szPicked);
}

TEST_F(SelectorTest, DraggingPastTheEdgesGrowsItUpToTheLargestGrid)
{
    // Smaller cells let a 12 x 12 grid (240 x 240) fit in the 580 x 320 bar; the new layout
    // applies them.
    selector->m_szItem = CSize(20, 20);
    bar->OnRecalcLayout();
    MoveTo(Cell(5, 4));
    LeftDown();
    // Past the right edge: one column more for every cell width beyond.
    // (Growing makes the grid reach just past the pointer: the pointer must
    // be over it once more before it can leave it again.)
    Glide(Cell(8, 4), 30);
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szShownCount == CSize(8, 4); }, 3000));
    // 8 columns and 4 rows of 20 pixels.
    EXPECT_EQ(CSize(160, 80), selector->GetRect().Size());
    Glide(Cell(8, 6), 20);
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szShownCount == CSize(8, 6); }, 3000));
    // Never beyond 12 x 12.
    Glide(Cell(16, 6), 40);
    // The pointer is at column 16, but the columns stop at 12.
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szShownCount == CSize(12, 6); }, 3000));
    // Brings the pointer back over the grid first, as the comment above requires, before dragging
    // downwards.
    Glide(Cell(12, 6), 10);
    Glide(Cell(12, 16), 50);
    ASSERT_TRUE(PumpUntil([&] { return selector->m_szShownCount == CSize(12, 12); }, 3000))
        << selector->m_szShownCount.cx << " x " << selector->m_szShownCount.cy;
    Screenshot(L"selector-grown");
    MoveTo(At(selector, 300, 300));
    // The button is released outside the grid, and the grown size stays until the next layout.
    LeftUp();
    PumpIdle(30);
    EXPECT_EQ(CSize(12, 12), selector->m_szShownCount);

    // Without the button held, leaving it does not grow it; the next layout
    // shows the first grid again.
    bar->OnRecalcLayout();
    EXPECT_EQ(CSize(5, 4), selector->m_szShownCount);
    MoveTo(Cell(5, 4));
    MoveTo(Cell(9, 4));
    PumpIdle(30);
    EXPECT_EQ(CSize(5, 4), selector->m_szShownCount);
    // Moving out without the button held clears the selection to 0 x 0.
    EXPECT_EQ(CSize(0, 0), selector->m_szSelected);
}

// A saved state without "ItemSize" gave cells of 0 x 0, which the leaving
// pointer divided by; counts from a file could ask for billions of cells.
TEST_F(SelectorTest, LoadedStateWithoutCellSizeOrWithHugeCountsStaysBounded)
{
    Owned<CTKControlSelector> saved;
    // Counts far beyond any grid, with a zero cell size that compact mode leaves out of the saved
    // text.
    saved->m_szItemsCount = CSize(100000, 100000);
    saved->m_szItemsMax = CSize(2000000000, 6);
    saved->m_szItem = CSize(0, 0);  // the default: left out
    auto* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
    store->SetCompactMode(TRUE);
    saved->DoPropExchange(store);
    CStringA text = store->SaveToString();
    store->InternalRelease();
    ASSERT_EQ(nullptr, strstr(text, "ItemSize")) << text.GetString();

    auto* load = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
    ASSERT_TRUE(load->LoadFromString(text));
    selector->DoPropExchange(load);
    load->InternalRelease();
    EXPECT_EQ(CSize(0, 0), selector->m_szItem);
    bar->OnRecalcLayout();
    // Columns stop at 32767, and rows at the 6 of the loaded maximum.
    EXPECT_EQ(CSize(32767, 6), selector->m_szShownCount);
    EXPECT_LE(selector->GetRect().Width(), 32767);

    // The pointer leaving with the button held computes with cells of at
    // least 1 x 1; the rows stay within 32,767 pixels.
    selector->m_szItem = CSize(0, 5000);
    selector->m_szItemsCount = CSize(3, 9);
    bar->OnRecalcLayout();
    EXPECT_EQ(CSize(3, 6), selector->m_szShownCount);
    EXPECT_EQ(CSize(3, 30000), selector->GetRect().Size());
    MoveTo(At(selector, 50, 1));
    LeftDown();
    selector->SetSelected(0);
    MoveTo(900, 700);
    LeftUp();
    // The drag leaves a grid of 51 columns; the rows stay at the maximum of 6.
    EXPECT_EQ(CSize(51, 6), selector->m_szShownCount);
}

// ---------------------------------------------------------------------------
// Labels, check boxes and the hyperlink

namespace {

std::vector<std::wstring>& ShellCalls()
{
    // A function-local static lives across tests, so the hyperlink test clears it before use.
    static std::vector<std::wstring> calls;
    return calls;
}

// Stands in for the shell call and records it as a single string. The return value is above 32,
// which the shell API treats as success.
HINSTANCE WINAPI RecordShell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show)
{
    // A null file is written as "(null)", and the parameters and directory only as markers of
    // their presence, so a null file and an empty one give different strings.
    ShellCalls().push_back(std::wstring(verb) + L"|" + (file ? file : L"(null)") + L"|" +
                           (parameters ? L"p" : L"") + (directory ? L"d" : L"") + std::to_wstring(show));
    return reinterpret_cast<HINSTANCE>(42);
}

// Whether the control's rectangle on the screenshot holds the colour (each
// channel within `tolerance`, for smoothed text).
bool Shows(const testshots::ScreenPixels& shot, CTKCommandBar* bar, CTKControl* control, COLORREF color,
           int tolerance = 0)
{
    // Every pixel of the control's rectangle is checked, and the first pixel whose three channels
    // are all within the tolerance ends the search.
    auto within = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    CRect r = control->GetRect();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = ClientPixel(shot, bar->m_hWnd, x, y);
            if (within(GetRValue(c), GetRValue(color)) && within(GetGValue(c), GetGValue(color)) &&
                within(GetBValue(c), GetBValue(color)))
                return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(BarTest, LabelsShowNoHotStateAndBitmapsAndMarkupMeasureThemselves)
{
    Owned<CTKImageManager> images;
    // A 32 x 32 icon is registered under 801; the bitmap control with id 801 takes its size from
    // it.
    ASSERT_TRUE(images->SetIcon(IconHandle(::LoadIconW(nullptr, IDI_APPLICATION)), 801, CSize(32, 32)));
    bar->SetImageManager(images);

    CTKControl* label = bar->GetControls()->Add(tkctLabel, 0);
    ASSERT_TRUE(label->IsKindOf(RUNTIME_CLASS(CTKControlLabel)));
    label->SetCaption(L"Name:");
    EXPECT_EQ(DWORD(0x1A), label->GetFlags());
    auto* bitmap = Add(new CTKControlBitmap, 801);
    auto* markup = Add(new CTKControlMarkupLabel, 0);
    markup->SetCaption(L"<TextBlock>Big <Bold>bold</Bold> text</TextBlock>");
    ASSERT_NE(nullptr, markup->GetMarkupElement());
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 580, 70)));
    PumpIdle();

    EXPECT_EQ(CSize(32, 32), bitmap->GetRect().Size());
    // Measuring without width or height limits gives the natural size, which the bar must give the
    // markup label as its rectangle.
    CSize measured = MarkupMeasureElement(markup->GetMarkupElement(), 0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_GT(measured.cx, 40);
    EXPECT_EQ(measured, markup->GetRect().Size());

    MoveTo(At(label, 3, 3));
    // The label can become the bar's selected control, yet it reports no selection of its own, and
    // clicking it runs no command.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetSelected() == label->m_nIndex; }, 3000));
    EXPECT_EQ(0, label->GetSelected());
    Click(At(label, 3, 3));
    EXPECT_TRUE(frame.commandCount.empty());
    bar->UpdateWindow();
    auto shot = Screenshot(L"labels");
    // The markup's text is drawn in the bar's text colour.
    const COLORREF text = holder.pm->GetStateTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, tkbtNormal, tkbpTop);
    // A tolerance of 40 per channel allows for smoothed text edges.
    EXPECT_TRUE(Shows(*shot, bar, markup, text, 40)) << std::hex << text;

    // A new caption is parsed again; an empty one leaves no element.
    markup->SetCaption(L"");
    EXPECT_EQ(nullptr, markup->GetMarkupElement());
}

TEST_F(BarTest, SpaceClicksTheHotCheckBoxOrRadioButtonOfAPopup)
{
    // Only the boxes' commands are answered.
    frame.commands = {901, 902};
    // The same steps run for a check box and for a radio button, each in a fresh popup.
    for (int type : {tkctCheckBox, tkctRadioButton}) {
        SCOPED_TRACE(type);
        Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(nullptr));
        popup->SetPaintManager(holder.pm);
        popup->SetCommandOwner(&frame);
        popup->GetControls()->Add(tkctButton, 900);
        CTKControl* box = popup->GetControls()->Add(type, type == tkctCheckBox ? 901 : 902);
        box->SetCaption(L"Option");
        ASSERT_EQ(type, box->m_nType);
        ASSERT_TRUE(popup->PopupAt(200, 150));
        PumpIdle(30);
        MoveTo(ScreenPoint(popup->m_hWnd, box->GetRect().CenterPoint().x, box->GetRect().CenterPoint().y));
        // Hovering gives the box the focus; Space must then run its command exactly once.
        ASSERT_TRUE(PumpUntil([&] { return box->IsFocused(); }, 3000));
        EXPECT_EQ(0, frame.commandCount[box->m_nId]);
        Press(VK_SPACE);
        EXPECT_TRUE(PumpUntil([&] { return frame.commandCount[box->m_nId] == 1; }, 3000));
        // Ends tracking so this popup closes before the next iteration creates another.
        popup->SetTrackingMode(FALSE);
    }
}

TEST_F(BarTest, HyperlinkColoursHandAndTargetThroughTheShell)
{
    // Hyperlinks now go to the recorder instead of the shell; the last line of the test restores
    // the default.
    CTKHyperLink::SetShellExecute(&RecordShell);
    ShellCalls().clear();
    Add(new CTKControlButton, 1000);
    auto* link = Add(new CTKControlHyperlink, 1001);
    link->SetCaption(L"Visit the website");
    link->SetTooltip(L"https://example.org/");
    link->SetFlags(tkcfManualUpdate);
    auto* empty = Add(new CTKControlHyperlink, 1002);
    empty->SetCaption(L"No target");
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 580, 40)));
    PumpIdle();
    {
        // The link's rectangle is exactly the extent of its caption in the regular font.
        CClientDC dc(bar);
        CTKFontDC font(&dc, &holder.pm->m_fontRegular);
        CSize extent = dc.GetTextExtent(CString(L"Visit the website"));
        EXPECT_EQ(extent, link->GetRect().Size());
    }

    auto shot = Screenshot(L"hyperlink-idle");
    // Idle links draw blue and not red; the hot state swaps them.
    EXPECT_TRUE(Shows(*shot, bar, link, RGB(0, 0, 255)));
    EXPECT_FALSE(Shows(*shot, bar, link, RGB(255, 0, 0)));

    MoveTo(At(link, 4, link->GetRect().Height() / 2));
    ASSERT_TRUE(PumpUntil([&] { return link->GetSelected() != 0; }, 3000));
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_HAND), ::GetCursor());
    bar->UpdateWindow();
    shot = Screenshot(L"hyperlink-hot");
    EXPECT_TRUE(Shows(*shot, bar, link, RGB(255, 0, 0)));
    EXPECT_FALSE(Shows(*shot, bar, link, RGB(0, 0, 255)));

    Click(At(link, 4, link->GetRect().Height() / 2));
    Click(At(empty, 4, empty->GetRect().Height() / 2));
    EXPECT_TRUE(PumpUntil([&] { return ShellCalls().size() == 2; }, 3000));
    // Each record holds the verb, the target and show code 5; the link without a tooltip opens an
    // empty file name.
    EXPECT_EQ((std::vector<std::wstring>{L"open|https://example.org/|5", L"open||5"}), ShellCalls());

    link->SetEnabled(FALSE);
    MoveTo(900, 700);
    PumpIdle(60);
    bar->UpdateWindow();
    shot = Screenshot(L"hyperlink-disabled");
    // Disabled, the link draws in the grey-text colour and no longer in blue.
    EXPECT_TRUE(Shows(*shot, bar, link, ::GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_FALSE(Shows(*shot, bar, link, RGB(0, 0, 255)));
    CTKHyperLink::SetShellExecute(nullptr);
}
