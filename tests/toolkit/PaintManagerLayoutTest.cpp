// The paint manager's measuring of controls with a fixed font (Tahoma -11
// through the test's seam): popup items, the tool-bar layouts by type and
// style, large captions on two lines, edit and combo boxes, split-button
// parts and the dispatch by type and parent bar.
#include <gtest/gtest.h>

#include "tests/toolkit/PaintManagerSupport.h"

#include <string>

namespace {

using namespace painttest;

class PaintLayoutTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        pm->RefreshMetrics();
        ASSERT_TRUE(LoadTestIcons(images));
        popup->SetPaintManager(pm);
        popup->SetImageManager(images);
        bar->SetPaintManager(pm);
        bar->SetImageManager(images);
    }

    // A caption's width and height in a font of the paint manager.
    CSize Text(const wchar_t* text, CFont* font = nullptr)
    {
        CTKFontDC selected(dc, font ? font : &pm->m_fontRegular);
        CRect r(0, 0, 0, 0);
        dc->DrawText(CString(text), r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return r.Size();
    }
    CTKControl* Add(CTKCommandBar* target, int type, int id, const wchar_t* caption, int style = tkbsAutomatic)
    {
        return AddControl(target, type, id, caption, style);
    }
    CSize Measure(CTKControl* control) { return control->GetSize(dc); }

    SystemFonts fonts{-11, L"Tahoma"};
    Owned<CTKDefaultTheme> pm;
    Owned<CTKImageManager> images;
    Owned<TestPopupBar> popup;
    Owned<TestBar> bar;
    ScreenDC dc;
};

TEST_F(PaintLayoutTest, PopupItemsAddTheIconColumnTheGapAndRoomForTheArrow)
{
    pm->m_nTextHeight = 22;  // icon cell 22 x 22: gripper 23, g = 22
    ASSERT_EQ(23, pm->GetPopupBarGripperWidth(popup));
    CTKControl* open = Add(popup, tkctButton, 1101, L"&Open");
    CSize caption = Text(L"Open");
    EXPECT_EQ(CSize(caption.cx + 4 + 22 + 32, 22), Measure(open));  // 60 wide gives 118

    // A button's shortcut adds its width; a popup's does not show.
    CTKControl* print = Add(popup, tkctButton, 1200, L"Print\tCtrl+P");
    EXPECT_EQ(Text(L"Print").cx + Text(L"Ctrl+P").cx + 58, Measure(print).cx);
    CTKControl* sub = Add(popup, tkctPopup, 0, L"Recent");
    sub->SetShortcutText(L"Ctrl+R");
    EXPECT_EQ(Text(L"Recent").cx + 58, Measure(sub).cx);

    // A wider gap and a double icon column.
    pm->m_nPopupTextGap = 8;
    popup->m_bDoubleGripper = TRUE;
    EXPECT_EQ(2 * 22 + 1, pm->GetPopupBarGripperWidth(popup));
    EXPECT_EQ(caption.cx + 8 + 44 + 32, Measure(open).cx);
    popup->m_bDoubleGripper = FALSE;
    pm->m_nPopupTextGap = 4;

    // Labels without an image lose the icon column when asked; a caption
    // label is one text line high.
    CTKControl* label = Add(popup, tkctLabel, 0, L"Recent files", tkbsCaption);
    EXPECT_EQ(CSize(Text(L"Recent files").cx + 4 + 22 + 32, 22), Measure(label));
    pm->m_bPopupLabelIconColumn = FALSE;
    EXPECT_EQ(CSize(Text(L"Recent files").cx + 4 + 0 + 32, 22), Measure(label));
    pm->m_nTextHeight = 19;
    EXPECT_EQ(19, Measure(label).cy);
    pm->m_nTextHeight = 22;

    // Caption and description: the description wraps into half its width.
    CTKControl* described = Add(popup, tkctButton, 0, L"Save", tkbsCaptionAndDescription);
    described->SetDescription(L"Keeps the recovered files in another folder of your choice");
    const int w = Text(L"Keeps the recovered files in another folder of your choice").cx;
    CRect box(0, 0, (w + 20) / 2, 0);
    {
        CTKFontDC selected(dc, &pm->m_fontRegular);
        dc->DrawText(CString(L"Keeps the recovered files in another folder of your choice"), box,
                     DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    const CSize size = Measure(described);
    EXPECT_EQ(std::max<int>(4 + w / 2 + 22 + 32, Text(L"Save").cx + 58), size.cx);
    EXPECT_EQ(box.Height() + Text(L" ").cy + 10 + 19, size.cy);

    // A control's own width and height win.
    open->SetWidth(150);
    open->SetHeight(30);
    EXPECT_EQ(CSize(150, 30), Measure(open));
}

TEST_F(PaintLayoutTest, ToolBarControlsBySizeTypeAndStyle)
{
    const CSize cell = bar->GetButtonSize();
    ASSERT_EQ(CSize(22, 22), cell);
    const CSize print = Text(L"Print");
    const int arrow = 8 + 2;  // the drop-down arrow (caption spacing option off)
    struct Case {
        const char* name;
        int type;
        int id;
        const wchar_t* caption;
        int style;
        CSize expected;
    } cases[] = {
        {"icon button", tkctButton, 100, L"Print", tkbsAutomatic, cell},
        {"caption button", tkctButton, 0, L"Print", tkbsCaption, CSize(print.cx + 8, std::max(22L, print.cy + 6))},
        {"icon and caption", tkctButton, 100, L"Print", tkbsIconAndCaption,
         CSize(print.cx + 22 + 4 - 1, std::max(22L, print.cy + 6))},
        {"popup with caption", tkctPopup, 0, L"Print", tkbsAutomatic, CSize(print.cx + arrow + 6, print.cy + 6)},
        {"popup with icon", tkctPopup, 101, L"", tkbsIcon, CSize(22 + 7, 22)},
        {"popup with icon and caption", tkctPopup, 101, L"Print", tkbsIconAndCaption,
         CSize(print.cx + arrow + 22 + 3, std::max(22L, print.cy + 6))},
        {"split icon", tkctSplitButtonPopup, 102, L"Print", tkbsIcon, CSize(22 + 11, 22)},
        {"split without icon", tkctSplitButtonPopup, 0, L"", tkbsAutomatic, CSize(22 + 11, 22)},
        {"split icon and caption", tkctSplitButtonPopup, 102, L"Print", tkbsIconAndCaption,
         CSize(print.cx + 22 + 3 + 11, std::max(22L, print.cy + 6))},
        {"check box", tkctCheckBox, 0, L"Print", tkbsAutomatic, CSize(13 + print.cx + 5, std::max(13L, print.cy))},
        {"radio button", tkctRadioButton, 0, L"Print", tkbsAutomatic,
         CSize(13 + print.cx + 5, std::max(13L, print.cy))},
        {"custom", tkctCustom, 0, L"Print", tkbsAutomatic, CSize(0, 0)},
    };
    for (const Case& c : cases) {
        CTKControl* control = Add(bar, c.type, c.id, c.caption, c.style);
        EXPECT_EQ(c.expected, Measure(control)) << c.name;
    }

    // With the caption-spacing option the arrow and the icon gap shrink.
    pm->m_bCaptionSpacingOption = TRUE;
    EXPECT_EQ(CSize(print.cx + 8 + 6, print.cy + 6), Measure(bar->GetControl(3)));
    EXPECT_EQ(print.cx + 22 + 4, Measure(bar->GetControl(2)).cx);
    pm->m_bCaptionSpacingOption = FALSE;

    // Docked at the side the sizes turn; a control's own sizes win, turned.
    bar->SetBarPosition(tkbpLeft);
    EXPECT_EQ(CSize(std::max(22L, print.cy + 6), print.cx + 8), Measure(bar->GetControl(1)));
    bar->GetControl(1)->SetWidth(40);
    EXPECT_EQ(40, Measure(bar->GetControl(1)).cy);
    bar->SetBarPosition(tkbpTop);
    EXPECT_EQ(40, Measure(bar->GetControl(1)).cx);
}

TEST_F(PaintLayoutTest, LargeButtonsAreAtLeast42WideWithTheCaptionOnTwoLines)
{
    CTKControl* small = Add(bar, tkctButton, 100, L"Cut", tkbsIconAndCaptionBelow);
    const int height = 32 + pm->GetSplitDropDownHeight() + 7;  // large icon 32
    EXPECT_EQ(CSize(42, height), Measure(small));

    CTKControl* wide = Add(bar, tkctButton, 100, L"Recover selected files", tkbsIconAndCaptionBelow);
    // Tested at 11, 12, 10, 13, 9, 14, 8, 15, 7: "Recover" / "selected files".
    const int lines = std::max(Text(L"Recover").cx, Text(L"selected files").cx);
    EXPECT_EQ(CSize(std::max(42L, static_cast<LONG>(lines) + 5), height), Measure(wide));

    // A popup's arrow follows the second line.
    CTKControl* popupButton = Add(bar, tkctButtonPopup, 100, L"Recover selected files", tkbsIconAndCaptionBelow);
    EXPECT_EQ(std::max(Text(L"Recover").cx, Text(L"selected files").cx + 8) + 5, Measure(popupButton).cx);

    // A fixed edit height makes the button three of them high.
    pm->m_nEditHeight = 25;
    EXPECT_EQ(75, Measure(small).cy);
}

TEST_F(PaintLayoutTest, LargeCaptionsSplitAtTheSpaceNearestTheMiddle)
{
    struct Case {
        const wchar_t* caption;
        const wchar_t* first;
        const wchar_t* second;
    } cases[] = {
        {L"abcdef ghijk", L"abcdef", L"ghijk"},   // position 6, the first tested
        {L"abcd ef ghij", L"abcd ef", L"ghij"},   // 7 (second test) before 4
        {L"abcde fg hij", L"abcde", L"fg hij"},   // 5 (third) before 8
        {L"abcd efg hij", L"abcd efg", L"hij"},   // 8 (fourth) before 4
        {L"abcd efghijk", L"abcd", L"efghijk"},   // 4, the fifth
        {L"ab c", L"ab", L"c"},
        {L"a b", L"a b", L""},                    // under 4 characters
        {L" abcdef", L" abcdef", L""},            // only a leading space
        {L"abcdefghijkl", L"abcdefghijkl", L""},
    };
    for (const Case& c : cases) {
        CString first, second;
        pm->SplitLargeCaption(c.caption, first, second);
        EXPECT_STREQ(c.first, first.GetString()) << std::wstring(c.caption).c_str();
        EXPECT_STREQ(c.second, second.GetString());
    }
    pm->m_bWrapLargeCaptions = FALSE;
    CString first, second;
    EXPECT_FALSE(pm->SplitLargeCaption(L"abcd ef ghij", first, second));
    EXPECT_STREQ(L"abcd ef ghij", first.GetString());
}

TEST_F(PaintLayoutTest, EditAndComboBoxesTakeTheirHeightFromTheFontsAndTheirDropButtonFromIt)
{
    const int iconText = Text(L" ", &pm->m_fontIcon).cy;
    CTKControl* edit = Add(bar, tkctEdit, 0, L"Find", tkbsAutomatic);
    edit->SetWidth(120);
    CTKControl* combo = Add(bar, tkctComboBox, 0, L"Type", tkbsAutomatic);
    combo->SetWidth(100);
    EXPECT_EQ(CSize(120, iconText + 7), Measure(edit));
    EXPECT_EQ(CSize(100, iconText + 7), Measure(combo));

    // A shown label counts the bar font too and takes its column.
    edit->SetStyle(tkbsCaption);
    int column = 0, drop = 0;
    CSize size = pm->MeasureEditControl(dc, edit, FALSE, &column);
    EXPECT_EQ(std::max(iconText, static_cast<int>(Text(L" ").cy)) + 7, size.cy);
    EXPECT_EQ(Text(L"Find").cx + 5, column);
    edit->SetStyle(tkbsIconAndCaption);  // no image for id 0: no icon column
    pm->MeasureEditControl(dc, edit, FALSE, &column);
    EXPECT_EQ(Text(L"Find").cx + 5, column);

    // The drop button: MulDiv(h, 9, 14) + 1, at least 15.
    pm->MeasureEditControl(dc, combo, TRUE, &column, &drop);
    EXPECT_EQ(std::max(MulDiv(iconText + 7, 9, 14) + 1, 15), drop);
    pm->m_nEditHeight = 40;
    EXPECT_EQ(40, pm->MeasureEditControl(dc, combo, TRUE, &column, &drop).cy);
    EXPECT_EQ(27, drop);
    pm->m_nEditHeight = 16;
    pm->MeasureEditControl(dc, combo, TRUE, &column, &drop);
    EXPECT_EQ(15, drop);  // 11 + 1 is too narrow
    pm->m_nEditHeight = 0;

    // A combo box whose icon font is under 13 pixels is 20 high; an edit box
    // keeps text + 7, or the bar font's line + 7 with its label shown.
    pm->m_fontIcon.DeleteObject();
    pm->m_fontIcon.CreatePointFont(60, L"Tahoma");
    const int tiny = Text(L" ", &pm->m_fontIcon).cy;
    ASSERT_LT(tiny, 13);
    EXPECT_EQ(20, Measure(combo).cy);
    EXPECT_EQ(Text(L" ").cy + 7, Measure(edit).cy);
    edit->SetStyle(tkbsAutomatic);
    EXPECT_EQ(tiny + 7, Measure(edit).cy);

    // In a popup the label column starts after the icon column and the gap;
    // the width adds the icon column.
    CTKControl* popupEdit = Add(popup, tkctEdit, 0, L"Find", tkbsAutomatic);
    popupEdit->SetWidth(120);
    pm->MeasureEditControl(dc, popupEdit, FALSE, &column);
    const int gripper = pm->GetPopupBarGripperWidth(popup);
    EXPECT_EQ(gripper + 4 + Text(L"Find").cx + 5, column);
    EXPECT_EQ(gripper + 120, Measure(popupEdit).cx);
}

// Records which measuring operation DrawControl chose.
class DispatchTheme : public CTKDefaultTheme {
public:
    std::string last;
    CSize DrawControlPopupParent(CDC*, CTKControl*, BOOL) override { return Note("popup"); }
    CSize DrawControlToolBarParent(CDC*, CTKControl*, BOOL) override { return Note("toolbar"); }
    CSize DrawControlEdit(CDC*, CTKControl*, BOOL) override { return Note("edit"); }
    CSize DrawControlComboBox(CDC*, CTKControl*, BOOL) override { return Note("combo"); }

private:
    CSize Note(const char* what)
    {
        last = what;
        return CSize(1, 1);
    }
};

TEST_F(PaintLayoutTest, ControlsGoToTheOperationOfTheirTypeAndParent)
{
    Owned<DispatchTheme> dispatch;
    struct Case {
        int type;
        bool inPopup;
        const char* expected;
    } cases[] = {
        {tkctEdit, false, "edit"},        {tkctEdit, true, "edit"},     {tkctComboBox, false, "combo"},
        {tkctComboBox, true, "combo"},    {tkctButton, true, "popup"},  {tkctButton, false, "toolbar"},
        {tkctPopup, true, "popup"},       {tkctLabel, false, "toolbar"}, {tkctCheckBox, true, "popup"},
        {tkctSplitButtonPopup, false, "toolbar"},
    };
    for (const Case& c : cases) {
        CTKControl* control = Add(c.inPopup ? static_cast<CTKCommandBar*>(popup) : bar, c.type, 0, L"x");
        dispatch->DrawControl(dc, control, FALSE);
        EXPECT_EQ(c.expected, dispatch->last) << c.type << " " << c.inPopup;
    }
}

TEST_F(PaintLayoutTest, SplitButtonCommandPartsInPopupsToolBarsAndTheLargeStyle)
{
    CTKControl* inPopup = Add(popup, tkctSplitButtonPopup, 0, L"Send");
    inPopup->SetRect(CRect(3, 3, 150, 25));
    EXPECT_EQ(CRect(3, 3, 130, 25), pm->GetSplitButtonCommandRect(inPopup));
    CTKControl* inBar = Add(bar, tkctSplitButtonPopup, 0, L"Send");
    inBar->SetRect(CRect(10, 2, 43, 24));
    EXPECT_EQ(CRect(10, 2, 31, 24), pm->GetSplitButtonCommandRect(inBar));
    CTKControl* large = Add(bar, tkctSplitButtonPopup, 0, L"Send", tkbsIconAndCaptionBelow);
    large->SetRect(CRect(0, 0, 42, 66));
    const int d = pm->GetSplitDropDownHeight();
    EXPECT_EQ(CRect(0, 0, 42, 66 - d), pm->GetSplitButtonCommandRect(large));
    bar->SetTextOrientation(1);
    EXPECT_EQ(CRect(d, 0, 42, 66), pm->GetSplitButtonCommandRect(large));
    bar->SetTextOrientation(0);
    EXPECT_EQ(0, pm->GetPopupBarGripperWidth(bar));
}

TEST_F(PaintLayoutTest, TextColoursBySplitValueAndCheckBoxesOutsidePopups)
{
    CTKControl* split = Add(bar, tkctSplitButtonPopup, 0, L"Send", tkbsIconAndCaption);
    const COLORREF normal = pm->GetColor(COLOR_BTNTEXT), gray = pm->GetColor(COLOR_GRAYTEXT);
    split->SetEnabled(5);
    EXPECT_EQ(gray, pm->GetControlTextColor(split));
    split->SetEnabled(4);
    EXPECT_EQ(normal, pm->GetControlTextColor(split));
    split->SetStyle(tkbsIconAndCaptionBelow);
    EXPECT_EQ(gray, pm->GetControlTextColor(split));
    split->SetEnabled(5);
    EXPECT_EQ(normal, pm->GetControlTextColor(split));

    // A hot check box in a tool bar keeps the normal colour; in a popup the
    // hot colour applies.
    CTKControl* check = Add(bar, tkctCheckBox, 0, L"Wrap");
    check->m_nSelected = 1;
    EXPECT_EQ(normal, pm->GetControlTextColor(check));
    CTKControl* popupCheck = Add(popup, tkctCheckBox, 0, L"Wrap");
    popupCheck->m_nSelected = 1;
    EXPECT_EQ(pm->GetColor(COLOR_HIGHLIGHTTEXT), pm->GetControlTextColor(popupCheck));
}

}  // namespace
