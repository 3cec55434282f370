// The ribbon paint manager with hand-set ribbon objects: its metrics and the
// tab paint manager it configures, the pictures and frames it draws for
// tabs, groups, collapsed groups, the option button, the system button and
// grouped buttons, read at probe pixels in DIBs.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/themes/Office2007Theme.h"

namespace {

using namespace painttest;
using namespace ribbontest;

class RibbonPaintTest : public RibbonThemeTest {
protected:
    // Returns the size of frame 0 of a picture split into `states` frames, or a zero size when the
    // picture does not load, so callers can assert that a picture exists before sizing a control
    // or canvas from it.
    static CSize FrameSize(LPCWSTR name, int states)
    {
        // LoadFile returns null for a name it cannot find, as the CONTEXTTABCYAN check shows,
        // hence the fallback to CSize(0, 0).
        CTKResourceImage* image = GetResourceImages()->LoadFile(name);
        return image ? image->GetSource(0, states).Size() : CSize(0, 0);
    }
    // A tab of the test strip; the strip holds it.
    CTKRibbonTab* AddTab(int color, CRect rect = CRect(0, 0, 25, 24))
    {
        // The default rect of 25 x 24 matches the canvases the tab tests draw on, so probe (12,
        // 12) is the tab's centre.
        CTKRibbonTab* tab = new CTKRibbonTab();
        // Inserting at GetItemCount appends, so tabs keep the order in which a test adds them.
        tabs.AddItem(tabs.GetItemCount(), tab);
        tab->SetContextColor(color);
        // Set directly on the tab, since the tab is added to the strip and not through the bar.
        tab->m_pRibbonBar = bar;
        tab->SetRect(rect);
        return tab;
    }
    CTKRibbonGroup* AddGroup(CTKRibbonTab* tab, CRect rect)
    {
        // Inserting at GetCount appends the new group to the tab's groups; the returned pointer is
        // what the test then positions and draws.
        CTKRibbonGroup* group = tab->GetGroups()->InsertAt(tab->GetGroups()->GetCount(), new CTKRibbonGroup());
        group->m_pRibbonBar = bar;
        // Both the owning bar and the parent are the fixture's bar, not the tab.
        group->m_pParent = bar;
        group->SetRect(rect);
        return group;
    }

};

// ---------------------------------------------------------------------------
// Pictures, metrics and the tab paint manager

TEST_F(RibbonPaintTest, PicturesHaveTheirSizeFramesAndADistinctProbePerFrame)
{
    // Each entry gives a picture's name, its size, its frame count and a probe point; per the
    // test's name, the probe reads a different colour in each frame, which is what lets other
    // tests tell frames apart at one pixel.
    const ThemePicture pictures[] = {
        {L"CONTEXTTABBLUEHEADER", 16, 20, 1, {8, 10}},
        {L"CONTEXTTABCYANBACKGROUND", 16, 24, 1, {8, 12}},
        {L"CONTEXTTABREDCLIENT", 32, 32, 1, {16, 16}},
        {L"CONTEXTTABBLUE", 24, 23, 3, {12, 12}},
        {L"CONTEXTTABPURPLE", 24, 23, 3, {12, 12}},
        {L"CONTEXTTABORANGE", 24, 24, 5, {12, 12}},
        {L"CONTEXTTABGREENGROUPCLIENT", 32, 32, 2, {16, 16}},
        {L"CONTEXTTABGREENGROUPPOPUPBACKGROUND", 6, 32, 1, {3, 16}},
        {L"CONTEXTTABGROUPCLIENT", 32, 32, 2, {16, 16}},
        {L"CONTEXTTABGROUPCAPTION", 32, 17, 2, {16, 8}},
        {L"CONTEXTTABSEPARATOR", 1, 22, 1, {0, 11}},
        {L"RIBBONTABSEPARATOR", 1, 22, 1, {0, 11}},
        {L"RIBBONTABBACKGROUNDDWM", 40, 60, 1, {20, 50}},
        {L"RIBBONQUICKACCESSFRAME", 16, 26, 1, {8, 13}},
        {L"RIBBONQUICKACCESSAREA", 40, 26, 1, {20, 13}},
        {L"RIBBONQUICKACCESSAREADWM", 40, 26, 1, {20, 13}},
        {L"RIBBONQUICKACCESSBUTTON", 13, 22, 5, {2, 3}},
        {L"RIBBONQUICKACCESSMORE", 13, 22, 4, {2, 3}},
        {L"RIBBONOPTIONBUTTON", 15, 14, 4, {2, 2}},
        {L"RIBBONGROUPSSCROLLLEFT", 13, 60, 3, {6, 30}},
        {L"RIBBONGROUPSSCROLLRIGHT", 13, 60, 3, {6, 30}},
        {L"RIBBONGROUPSSCROLLLEFTGLYPH", 5, 9, 3, {2, 4}},
        {L"RIBBONGROUPSSCROLLRIGHTGLYPH", 5, 9, 3, {2, 4}},
        {L"RIBBONSYSTEMMENUBUTTON", 22, 22, 2, {11, 11}},
        {L"RIBBONSYSTEMMENU", 32, 64, 1, {16, 32}},
        {L"FRAMESYSTEMBUTTON", 40, 40, 3, {20, 8}},
        {L"FRAMESYSTEMBUTTON52", 52, 52, 3, {26, 10}},
        {L"FILEBUTTON", 56, 23, 3, {28, 4}},
        {L"SYSTEMICONSEPARATOR", 2, 16, 1, {0, 8}},
        {L"RIBBONGROUPCLIENT", 32, 32, 2, {16, 16}},
        {L"RIBBONGROUPCAPTION", 32, 17, 2, {16, 8}},
        {L"RIBBONGROUPSEPARATOR", 3, 60, 1, {1, 30}},
        {L"RIBBONGROUPPOPUPBACKGROUND", 32, 32, 1, {16, 16}},
        {L"RIBBONGROUPQUICKACCESS", 22, 22, 3, {11, 5}},
        {L"RIBBONGROUPBUTTON", 42, 66, 3, {21, 10}},
        {L"RIBBONGROUPBUTTONICON", 20, 20, 1, {10, 1}},
    };
    // std::size gives the entry count, so adding a row to the table needs no other change.
    ExpectPictures(pictures, std::size(pictures));
    // No contextual tab of its own for cyan: it borrows the ordinary one.
    EXPECT_EQ(nullptr, GetResourceImages()->LoadFile(L"CONTEXTTABCYAN"));
}

// Every picture resource is found by its name: the resource lookup searches
// the sorted name table, so names that sort differently for the resource
// compiler and the lookup (one name extended by a letter from another) are
// missed.
BOOL CALLBACK AddResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list)
{
    // Integer IDs are skipped because only string names go through the sorted name lookup; the
    // LONG_PTR is the vector whose address the caller passed in, and returning TRUE keeps the
    // enumeration going.
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<CString>*>(list)->push_back(name);
    return TRUE;
}

TEST_F(RibbonPaintTest, EveryPictureResourceIsFoundByItsName)
{
    std::vector<CString> names;
    // Collects every string-named resource of type PNG in this module into names.
    EnumResourceNamesW(AfxGetInstanceHandle(), L"PNG", AddResourceName, reinterpret_cast<LONG_PTR>(&names));
    // Without this guard a failed enumeration would leave the loop empty and the test would pass
    // vacuously.
    ASSERT_GT(names.size(), 50u);
    // Each enumerated name must be found again by FindResourceW; the name is printed on failure so
    // the missed picture is identified.
    for (const CString& name : names)
        EXPECT_NE(nullptr, FindResourceW(AfxGetInstanceHandle(), name, L"PNG")) << CStringA(name).GetString();
}

TEST_F(RibbonPaintTest, MetricsComeFromTheSystemTheThemeAndItsIni)
{
    // Made once and owned by the theme.
    EXPECT_EQ(ribbon, theme->GetRibbonPaintManager());
    // The ribbon paint manager points back to the theme that owns it.
    EXPECT_EQ(theme.get(), ribbon->GetPaintManager());
    EXPECT_TRUE(ribbon->m_bHotTrackingGroups);

    EXPECT_EQ(22, ribbon->GetRowHeight());
    EXPECT_EQ(23, ribbon->m_nTabsHeight);
    EXPECT_EQ(17, ribbon->m_nGroupCaptionHeight);
    // The frame caption is the system caption height plus one, but never below 18: a system
    // caption of 23 gives 24, one of 15 gives 18.
    EXPECT_EQ(std::max(GetSystemMetrics(SM_CYCAPTION) + 1, 18), ribbon->m_nFrameCaptionHeight);
    EXPECT_EQ(2, ribbon->m_nGroupSpacing);
    EXPECT_EQ(3, ribbon->m_nFileButtonImageCount);
    EXPECT_EQ(0, ribbon->m_nFlatFrame);
    EXPECT_EQ(CRect(0, 0, 0, 0), ribbon->m_rcFileButtonMargin);

    // Pairs each colour with its key name so a failing comparison says which key was wrong.
    struct Key {
        const char* what;
        COLORREF actual, expected;
    } keys[] = {
        {"RibbonFace", ribbon->m_clrRibbonFace, RGB(210, 210, 210)},
        {"RibbonInactiveFace", ribbon->m_clrRibbonInactiveFace, RGB(200, 204, 210)},
        {"GroupCaptionText", ribbon->m_clrGroupCaptionText, RGB(62, 106, 170)},
        {"FileButtonText", ribbon->m_clrFileButtonText, RGB(255, 255, 255)},
        {"MinimizedFrameEdgeShadow", ribbon->m_clrMinimizedFrameEdgeShadow, RGB(154, 172, 196)},
        {"MinimizedFrameEdgeHighLight", ribbon->m_clrMinimizedFrameEdgeHighLight, RGB(255, 255, 255)},
        {"RecentFileListEdgeShadow", ribbon->m_clrRecentFileListEdgeShadow, RGB(197, 210, 228)},
        {"RecentFileListEdgeHighLight", ribbon->m_clrRecentFileListEdgeHighLight, RGB(255, 255, 255)},
    };
    for (const Key& k : keys) EXPECT_EQ(Hex(k.expected), Hex(k.actual)) << k.what;
    // GetColorSet returns the base type; the static_cast relies on the tab paint manager's colour
    // set being a CRibbonColorSet, which the next test checks with dynamic_cast.
    auto* colors = static_cast<CTKRibbonPaintManager::CRibbonColorSet*>(ribbon->GetTabPaintManager()->GetColorSet());
    EXPECT_EQ(Hex(RGB(9, 32, 97)), Hex(colors->m_clrRibbonNormalText));
    EXPECT_EQ(Hex(RGB(9, 32, 97)), Hex(colors->m_clrRibbonSelectedText));
    EXPECT_EQ(Hex(RGB(30, 60, 130)), Hex(colors->m_clrRibbonHighlightText));

    // The ribbon's rows from these metrics: tabs 23 (2 when hidden), groups
    // 3 rows + caption + 10.
    EXPECT_EQ(23, bar->GetTabsHeight());
    // With a row height of 22 and a caption of 17 this is 3 x 22 + 17 + 10 = 93, the height the
    // later tests give their groups.
    EXPECT_EQ(93, bar->GetGroupsHeight());
    EXPECT_EQ(0, bar->GetVisibleGroupsHeight());  // no tab selected
    bar->m_bTabsVisible = FALSE;
    // Hiding the tab row leaves a 2-pixel strip rather than zero height.
    EXPECT_EQ(2, bar->GetTabsHeight());

    // A larger bar font: taller group captions; taller edits: taller rows.
    const int fontHeight = theme->m_nFontHeight, editHeight = theme->m_nEditHeight;
    theme->m_nFontHeight = 16;
    theme->m_nEditHeight = 26;
    // The paint manager reads the theme only when refreshed; without this call the old heights
    // would still be in place.
    ribbon->RefreshMetrics();
    EXPECT_EQ(24, ribbon->m_nGroupCaptionHeight);
    EXPECT_EQ(26, ribbon->GetRowHeight());
    EXPECT_EQ(28, ribbon->m_nTabsHeight);
    // Restores the theme values; the ribbon's metrics are not refreshed again here.
    theme->m_nFontHeight = fontHeight;
    theme->m_nEditHeight = editHeight;

    // Missing keys: colours -1 (the inactive face follows the face), the
    // numbers their defaults.
    UseIni(L"RIBBON_TEST_INI");
    // A missing colour reads as -1, which as a COLORREF is 0xFFFFFFFF, the same value as
    // CLR_INVALID.
    EXPECT_EQ(Hex((COLORREF)-1), Hex(ribbon->m_clrGroupCaptionText));
    EXPECT_EQ(Hex(ribbon->m_clrRibbonFace), Hex(ribbon->m_clrRibbonInactiveFace));
    EXPECT_EQ(0, ribbon->m_nGroupSpacing);
    // The file button picture count falls back to 7 frames, against 3 from the theme's own ini.
    EXPECT_EQ(7, ribbon->m_nFileButtonImageCount);
    // With its key missing, the highlight text colour equals the normal text colour.
    EXPECT_EQ(Hex(colors->m_clrRibbonNormalText), Hex(colors->m_clrRibbonHighlightText));
}

TEST_F(RibbonPaintTest, TabPaintManagerTakesTheRibbonSettings)
{
    CTKTabPaintManager* t = ribbon->GetTabPaintManager();
    // Both sets must be the ribbon's own subclasses; the metrics test downcasts the colour set on
    // that basis.
    ASSERT_NE(nullptr, dynamic_cast<CTKRibbonPaintManager::CRibbonAppearanceSet*>(t->GetAppearanceSet()));
    ASSERT_NE(nullptr, dynamic_cast<CTKRibbonPaintManager::CRibbonColorSet*>(t->GetColorSet()));
    EXPECT_EQ(1, t->GetLayout());
    EXPECT_FALSE(t->m_bFillBackground);
    EXPECT_TRUE(t->m_bHotTracking);
    EXPECT_TRUE(t->m_bDrawTextHidePrefix);
    EXPECT_FALSE(t->m_bDrawTextNoPrefix);
    EXPECT_EQ(CRect(0, 2, 0, 2), t->m_rcButtonMargin);
    EXPECT_EQ(CRect(4, 0, 4, 0), t->m_rcButtonTextPadding);
    EXPECT_EQ(21, t->m_nItemLengthExtra);
    EXPECT_FALSE(t->m_bDrawTextEndEllipsis);
    EXPECT_FALSE(t->m_bDrawFocusRect);
    EXPECT_EQ(2, t->m_nToolTipBehaviour);
    EXPECT_EQ(theme->m_bClearTypeText, t->m_bClearTypeText);
    EXPECT_FALSE(t->m_bClipHeader);
    // The header is one pixel taller than the ribbon's tab row.
    EXPECT_EQ(CRect(0, 1, 0, 0), t->GetAppearanceSet()->m_rcHeaderMargin);
    // The button height of 24 is the ribbon's tab row of 23 plus the 1-pixel top margin of the
    // header.
    EXPECT_EQ(24, t->GetAppearanceSet()->GetButtonHeight(&tabs));
}

TEST_F(RibbonPaintTest, ContextColourNamesAndUnknownColoursAskEmptyNames)
{
    // Colours 1 to 7 have names; 0, 8 and 9 give an empty name, so out-of-range colours behave
    // like an ordinary tab's colour.
    const char* names[] = {"", "BLUE", "YELLOW", "GREEN", "RED", "PURPLE", "CYAN", "ORANGE", "", ""};
    for (int color = 0; color <= 9; ++color)
        EXPECT_EQ(std::string(names[color]), std::string(CStringA(CTKRibbonPaintManager::GetContextColorName(color))))
            << color;
    // The colour name replaces %s: colour 3 is GREEN, giving CONTEXTTABGREENHEADER.
    EXPECT_EQ(CString(L"CONTEXTTABGREENHEADER"), CTKRibbonPaintManager::GetContextImageName(L"CONTEXTTAB%sHEADER", 3));
    // Colour 9 has an empty name, so the %s vanishes and the plain name CONTEXTTABHEADER is asked
    // for.
    EXPECT_EQ(CString(L"CONTEXTTABHEADER"), CTKRibbonPaintManager::GetContextImageName(L"CONTEXTTAB%sHEADER", 9));

    // The test theme names a client picture under the empty colour only:
    // colour 9 finds it, colour 0 is an ordinary tab (its picture missing).
    UseIni(L"RIBBON_TEST_INI");
    // Frame 0 of the single-frame client picture at its centre; this is the colour a filled groups
    // area must show.
    const COLORREF client = FramePixel(L"CONTEXTTABCLIENT", 0, 1, CPoint(16, 16));
    // If the test theme gave no such picture, the comparison in the loop would prove nothing.
    ASSERT_NE(CLR_INVALID, client);
    for (int color : {9, 0}) {
            CTKRibbonTab* tab = AddTab(color);
        Canvas canvas(32, 32, kPaper);
        // Fills a 32 x 32 area, the same size as the picture, so pixel (16, 16) of the canvas maps
        // onto pixel (16, 16) of the picture.
        ribbon->FillGroupsArea(&canvas.dc, tab, CRect(0, 0, 32, 32));
        // Colour 9 asks for the empty-name picture and finds it; colour 0 leaves the paper
        // untouched.
        EXPECT_EQ(Hex(color ? client : kPaper), Hex(canvas.Pixel(16, 16))) << "colour " << color;
    }
}

// ---------------------------------------------------------------------------
// Tabs

TEST_F(RibbonPaintTest, TabFramesByStateAndContextColour)
{
    // Bit flags combined per case; Selected selects the tab in the strip, Focused makes the strip
    // active, Hot highlights the tab and Pressed presses it.
    enum { Selected = 1, Focused = 2, Hot = 4, Pressed = 8 };
    // Ordinary tabs map hot to frame 1, hot-pressed to 2, selected to 3, selected-hot to 4 and
    // selected-focused to 5, and an idle tab draws nothing. Three-frame contextual pictures use 0
    // for hot, 1 for selected with or without hot, and 2 for focused. Orange uses its own frames 3
    // and 1 only when selected or hot alone, and cyan draws nothing in those states.
    struct Case {
        int color, state;
        LPCWSTR image;  // null: nothing drawn
        int frame, frames;
    } cases[] = {
        {0, Selected | Focused, L"RIBBONTAB", 5, 6},
        {0, Selected | Hot, L"RIBBONTAB", 4, 6},
        {0, Selected, L"RIBBONTAB", 3, 6},
        {0, Hot | Pressed, L"RIBBONTAB", 2, 6},
        {0, Hot, L"RIBBONTAB", 1, 6},
        {0, 0, nullptr, 0, 0},
        // 3-frame contextual tabs keep their own picture in every state.
        {1, Selected | Focused, L"CONTEXTTABBLUE", 2, 3},
        {1, Selected | Hot, L"CONTEXTTABBLUE", 1, 3},
        {1, Selected, L"CONTEXTTABBLUE", 1, 3},
        {5, Hot, L"CONTEXTTABPURPLE", 0, 3},
        {1, 0, nullptr, 0, 0},
        // Orange (5 frames) and cyan (no picture) fall back when focused or hot.
        {7, Selected | Focused, L"RIBBONTAB", 5, 6},
        {7, Selected | Hot, L"RIBBONTAB", 5, 6},
        {7, Selected, L"CONTEXTTABORANGE", 3, 5},
        {7, Hot, L"CONTEXTTABORANGE", 1, 5},
        {6, Selected | Focused, L"RIBBONTAB", 5, 6},
        {6, Selected, nullptr, 0, 0},
        {6, Hot, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        CTKRibbonTab* tab = AddTab(c.color);
        // A second tab so that a case without Selected still has a selected tab in the strip, just
        // not the one being drawn.
        CTKRibbonTab* other = AddTab(0, CRect(100, 0, 125, 24));
        tab->m_nLength = other->m_nLength = 100;  // not compressed: no separator
        // Without Selected the other tab is selected, so the drawn tab is unselected.
        tabs.m_pSelected = c.state & Selected ? tab : other;
        tabs.m_pHighlighted = c.state & Hot ? tab : nullptr;
        tabs.m_pPressed = c.state & Pressed ? tab : nullptr;
        // Focus comes from the strip being active, not from a per-tab flag.
        tabs.SetActive((c.state & Focused) != 0);
        Canvas canvas(25, 24, kPaper);
        ribbon->DrawRibbonTab(&canvas.dc, tab);
        // The probe is read from the named frame, or is paper when the case expects nothing to be
        // drawn.
        const COLORREF expected = c.image ? FramePixel(c.image, c.frame, c.frames, CPoint(12, 12)) : kPaper;
        EXPECT_EQ(Hex(expected), Hex(canvas.Pixel(12, 12)))
            << "colour " << c.color << " state " << c.state << " "
            << (c.image ? CStringA(c.image).GetString() : "nothing") << " frame " << c.frame;
        // The strip's pointers are cleared before DeleteAllItems removes the tabs they point at,
        // so none of them outlives its tab.
        tabs.m_pSelected = tabs.m_pHighlighted = tabs.m_pPressed = nullptr;
        tabs.DeleteAllItems();
    }
}

TEST_F(RibbonPaintTest, MinimisedRibbonDrawsItsSelectedTabUnselected)
{
    CTKRibbonTab* tab = AddTab(0);
    tabs.m_pSelected = tab;
    tabs.SetActive(TRUE);
    bar->m_bMinimized = TRUE;
    BOOL selected, focused, hot;
    // A minimised bar reports the tab as neither selected, focused nor hot, even though it is
    // selected in an active strip.
    ribbon->GetTabState(tab, selected, focused, hot);
    EXPECT_FALSE(selected);
    EXPECT_FALSE(focused);
    EXPECT_FALSE(hot);
    Canvas canvas(25, 24, kPaper);
    ribbon->DrawRibbonTab(&canvas.dc, tab);
    // As an idle tab, it draws nothing at its centre.
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(12, 12)));
    tabs.m_pSelected = nullptr;
}

// ---------------------------------------------------------------------------
// Groups and their buttons

TEST_F(RibbonPaintTest, GroupFramesForOrdinaryContextualAndHighlightedGroups)
{
    // A 32-wide group whose body and caption are 32 x 32 and 32 x 17: every
    // picture lands pixel for pixel.
    const CRect rect(0, 0, 32, 49);
    // Ordinary tabs use the ribbon group pictures and contextual tabs use the contextual ones;
    // green has its own client picture, which covers the whole group including the caption.
    struct Case {
        int color;
        BOOL highlighted;
        LPCWSTR body, caption;  // null caption: the body picture covers the group
    } cases[] = {
        {0, FALSE, L"RIBBONGROUPCLIENT", L"RIBBONGROUPCAPTION"},
        {0, TRUE, L"RIBBONGROUPCLIENT", L"RIBBONGROUPCAPTION"},
        {1, FALSE, L"CONTEXTTABGROUPCLIENT", L"CONTEXTTABGROUPCAPTION"},
        {1, TRUE, L"CONTEXTTABGROUPCLIENT", L"CONTEXTTABGROUPCAPTION"},
        {3, TRUE, L"CONTEXTTABGREENGROUPCLIENT", nullptr},
    };
    for (const Case& c : cases) {
        CTKRibbonTab* tab = AddTab(c.color);
        CTKRibbonGroup* group = AddGroup(tab, rect);
        bar->m_pHighlightedGroup = c.highlighted ? group : nullptr;
        // The canvas is 8 pixels wider than the group so the separator drawn at its right edge,
        // column 32, is on the canvas.
        Canvas canvas(40, 49, kPaper);
        ribbon->DrawGroup(&canvas.dc, group);
        // A highlighted group takes frame 1 of each two-frame picture, otherwise frame 0.
        const int frame = c.highlighted ? 1 : 0;
        if (c.caption) {
            EXPECT_EQ(Hex(FramePixel(c.body, frame, 2, CPoint(16, 16))), Hex(canvas.Pixel(16, 16)))
                << CStringA(c.body).GetString() << " frame " << frame;
            // The caption begins at row 49 - 17 = 32, so picture row 2 lands on canvas row 34.
            EXPECT_EQ(Hex(FramePixel(c.caption, frame, 2, CPoint(16, 2))), Hex(canvas.Pixel(16, 34)))
                << CStringA(c.caption).GetString() << " frame " << frame;
        } else {
            // Stretched over 49 rows: the picture's frame, not the other.
            EXPECT_EQ(Hex(FramePixel(c.body, frame, 2, CPoint(2, 2))), Hex(canvas.Pixel(2, 2)));
            // Checks that the stretched picture shows the expected frame and not the other one,
            // which works because the two frames differ at the probe.
            EXPECT_NE(Hex(FramePixel(c.body, 1 - frame, 2, CPoint(2, 2))), Hex(canvas.Pixel(2, 2)));
        }
        // The separator at the right edge.
        EXPECT_NE(Hex(kPaper), Hex(canvas.Pixel(32, 24)));
        // Cleared before the tabs are deleted, so the bar does not point at a deleted group.
        bar->m_pHighlightedGroup = nullptr;
        tabs.DeleteAllItems();
    }

    // A hidden group draws nothing.
    CTKRibbonTab* tab = AddTab(0);
    CTKRibbonGroup* group = AddGroup(tab, rect);
    group->m_bVisible = FALSE;
    Canvas canvas(40, 49, kPaper);
    ribbon->DrawGroup(&canvas.dc, group);
    // Nothing is drawn, not even the group's body.
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(16, 16)));
}

TEST_F(RibbonPaintTest, OptionButtonIs15By14WithOrWithoutItsPicture)
{
    Owned<CTKControl> button(new CTKControlButton());
    button->SetRect(CRect(0, 0, 15, 14));
    struct Case {
        int selected, pressed, frame;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 2}};
    for (const Case& c : cases) {
        button->m_nSelected = c.selected;
        button->m_nPressed = c.pressed;
        Canvas canvas(15, 14, kPaper);
        // The size is 15 x 14 whatever the state, the picture's own frame size.
        EXPECT_EQ(CSize(15, 14), ribbon->DrawGroupOptionButton(&canvas.dc, button, TRUE));
        EXPECT_EQ(Hex(FramePixel(L"RIBBONOPTIONBUTTON", c.frame, 4, CPoint(2, 2))), Hex(canvas.Pixel(2, 2)))
            << "frame " << c.frame;
    }
    UseIni(L"RIBBON_TEST_INI");
    // Under the test theme the option button picture cannot be loaded.
    ASSERT_EQ(nullptr, CTKRibbonPaintManager::LoadImage(L"RIBBONOPTIONBUTTON"));
    Canvas canvas(15, 14, kPaper);
    // Without its picture the button still reports 15 x 14, both when measuring and when drawing.
    EXPECT_EQ(CSize(15, 14), ribbon->DrawGroupOptionButton(&canvas.dc, button, FALSE));
    EXPECT_EQ(CSize(15, 14), ribbon->DrawGroupOptionButton(&canvas.dc, button, TRUE));
    // Drawing with no picture leaves the paper untouched.
    EXPECT_EQ(Hex(kPaper), Hex(canvas.Pixel(2, 2)));
}

TEST_F(RibbonPaintTest, CollapsedGroupButtonIsAtLeast42WideAndThreeRowsHigh)
{
    CTKRibbonTab* tab = AddTab(0);
    CTKRibbonGroup* group = AddGroup(tab, CRect(0, 0, 60, 93));
    // A popup control in the bar, tied to the group, stands in for the collapsed group's button.
    CTKControl* popup = bar->GetControls()->Add(tkctButtonPopup, 500);
    popup->m_pRibbonGroup = group;
    popup->m_nLayoutStyle = 4;
    // A screen DC is enough for these calls, which only measure and draw nothing.
    ScreenDC screen;
    popup->m_strCaption = L"A";
    // The minimum size: 42 wide, and 66 high, which is three rows of 22.
    EXPECT_EQ(CSize(42, 66), ribbon->DrawGroupPopupButton(screen, popup, FALSE));
    // A caption wider than the button widens it to the text plus 5.
    popup->m_strCaption = L"Paragraph settings and spacing";
    const CSize wide = ribbon->DrawGroupPopupButton(screen, popup, FALSE);
    EXPECT_GT(wide.cx, 42);
    // Only the width follows the caption; the height stays at three rows.
    EXPECT_EQ(66, wide.cy);

    // Drawn: the group-button face in the control's state.
    popup->SetRect(CRect(0, 0, 42, 66));
    struct Case {
        int selected;
        BOOL popped;
        int frame;
    } cases[] = {{0, FALSE, 0}, {1, FALSE, 1}, {1, TRUE, 2}};
    for (const Case& c : cases) {
        popup->m_nSelected = c.selected;
        static_cast<CTKControlPopup*>(popup)->m_bPopuped = c.popped;
        Canvas canvas(42, 66, kPaper);
        ribbon->DrawGroupPopupButton(&canvas.dc, popup, TRUE);
        // The probe at (40, 10) lies near the right edge of the 42-pixel face, where the frames
        // differ.
        EXPECT_EQ(Hex(FramePixel(L"RIBBONGROUPBUTTON", c.frame, 3, CPoint(40, 10))), Hex(canvas.Pixel(40, 10)))
            << "frame " << c.frame;
    }
    // Resets the popup state and unties the group before the controls are removed.
    static_cast<CTKControlPopup*>(popup)->m_bPopuped = FALSE;
    popup->m_pRibbonGroup = nullptr;
    bar->GetControls()->RemoveAll();
}

// ---------------------------------------------------------------------------
// The system button

TEST_F(RibbonPaintTest, RoundSystemButtonTakesTheSmallOrbBelow55PixelsAndFrame2WhenDisabled)
{
    CTKControl* button = bar->GetControls()->Add(tkctButtonPopup, 501);
    // Style 0 draws the round orb, not a file tab.
    button->m_nStyle = 0;
    ASSERT_EQ(0, button->GetStyle());
    struct Case {
        CSize size;
        LPCWSTR image;
        int selected, enabled;
        BOOL popped;
        int frame;
    } cases[] = {
        {{46, 45}, L"FRAMESYSTEMBUTTON", 0, 1, FALSE, 0},
        {{54, 60}, L"FRAMESYSTEMBUTTON", 1, 1, FALSE, 1},
        {{60, 54}, L"FRAMESYSTEMBUTTON", 0, 0, FALSE, 2},
        {{60, 60}, L"FRAMESYSTEMBUTTON52", 0, 1, FALSE, 0},
        {{60, 60}, L"FRAMESYSTEMBUTTON52", 1, 1, TRUE, 2},
        {{60, 60}, L"FRAMESYSTEMBUTTON52", 0, 0, FALSE, 2},
    };
    for (const Case& c : cases) {
        button->m_nSelected = c.selected;
        button->m_nEnabled = c.enabled;
        static_cast<CTKControlPopup*>(button)->m_bPopuped = c.popped;
        const CRect rect(CPoint(0, 0), c.size);
        Canvas canvas(c.size.cx, c.size.cy, kPaper);
        ribbon->DrawSystemButton(&canvas.dc, button, rect);
        // Frame 0 of the three-frame picture gives the orb's size: 40 x 40 or 52 x 52.
        const CSize orb = FrameSize(c.image, 3);
        // The orb is centred: a 40 x 40 orb in a 46 x 45 button starts at (3, 2).
        const CPoint origin((c.size.cx - orb.cx) / 2, (c.size.cy - orb.cy) / 2);
        // For the small orb this is (20, 8) and for the large one (26, 10), the probes in the
        // picture table.
        const CPoint probe(orb.cx / 2, orb.cy / 5);
        const char* what = CStringA(c.image).GetString();
        EXPECT_EQ(Hex(FramePixel(c.image, c.frame, 3, probe)), Hex(canvas.Pixel(origin.x + probe.x, origin.y + probe.y)))
            << what << " at " << c.size.cx << "x" << c.size.cy << " frame " << c.frame;
        // 24 pixels left of the centre: inside the large orb, beside the
        // small one.
        if (c.size.cx >= 52) {
            // In a 60-wide button, the column 60 / 2 - 24 = 6 is inside a 52-wide orb, which spans
            // columns 4 to 55, but outside a 40-wide orb, which spans 10 to 49. In a 54-wide
            // button, column 3 is outside the small orb, which spans 7 to 46.
            EXPECT_EQ(orb.cx == 52, canvas.Pixel(c.size.cx / 2 - 24, c.size.cy / 2) != kPaper) << what;
        }
    }
    static_cast<CTKControlPopup*>(button)->m_bPopuped = FALSE;
    bar->GetControls()->RemoveAll();
}

TEST_F(RibbonPaintTest, FileTabFramesOfThreeAndSevenFramePictures)
{
    CTKControl* button = bar->GetControls()->Add(tkctButtonPopup, 502);
    button->m_nStyle = 1;  // caption only: a file tab
    button->m_strCaption = L"&File";
    const CRect rect(0, 0, 56, 22);
    // Sel and Key set m_nSelected to 1 and 2, Pop opens the popup and Off disables the button.
    enum { Sel = 1, Key = 2, Pop = 4, Off = 8 };
    struct Case {
        int count, state, frame;
    } cases[] = {
        {3, 0, 0},   {3, Sel, 1},     {3, Pop, 2},        {3, Sel | Pop, 2}, {3, Off, 0},
        {7, 0, 0},   {7, Sel, 1},     {7, Sel | Key, 4},  {7, Pop, 2},       {7, Sel | Pop, 3},
        {7, Off, 5}, {7, Off | Pop, 5},
    };
    for (const Case& c : cases) {
        // The frame count comes from the ini, 3 under the Office 2007 aqua one and 7 under the
        // test one, so each case loads its own.
        UseIni(c.count == 7 ? L"RIBBON_TEST_INI" : L"OFFICE2007AQUA_INI");
        // Guards that the ini switch gave the count the case assumes.
        ASSERT_EQ(c.count, ribbon->m_nFileButtonImageCount);
        button->m_nSelected = c.state & Key ? 2 : (c.state & Sel) ? 1 : 0;
        button->m_nEnabled = c.state & Off ? 0 : 1;
        static_cast<CTKControlPopup*>(button)->m_bPopuped = (c.state & Pop) != 0;
        // The canvas is two rows taller than the 22-pixel button so drawing below it can be seen.
        Canvas canvas(56, 24, kPaper);
        ribbon->DrawSystemButton(&canvas.dc, button, rect);
        EXPECT_EQ(Hex(FramePixel(L"FILEBUTTON", c.frame, c.count, CPoint(3, 3))), Hex(canvas.Pixel(3, 3)))
            << c.count << " frames, state " << c.state << ", frame " << c.frame;
        // Seven frames: a popped-up tab reaches one row lower.
        if (c.count == 7) {
            // Row 22 lies just below the button's rect; only a popped-up tab draws there.
            EXPECT_EQ((c.state & Pop) != 0, canvas.Pixel(3, 22) != kPaper) << "state " << c.state;
        }
    }
    static_cast<CTKControlPopup*>(button)->m_bPopuped = FALSE;
    bar->GetControls()->RemoveAll();
}

// ---------------------------------------------------------------------------
// Buttons of button groups

TEST_F(RibbonPaintTest, ButtonGroupControlsTakeTheirRunPositionAndStateFrame)
{
    // The test theme maps the four run pictures to distinct 5-frame ones.
    UseIni(L"RIBBON_TEST_INI");
    CTKRibbonTab* tab = AddTab(0);
    CTKRibbonGroup* group = AddGroup(tab, CRect(0, 0, 200, 93));
    // With grouping off the group's buttons are not drawn as runs, as the last checks show.
    group->m_bControlsGrouping = TRUE;
    // On the selected tab the group's controls are shown.
    tabs.SetSelectedItem(tab);
    // The group's copies of a button, in the bar before its option button.
    Owned<CTKControlButton> button;
    // Sets the id and begin-group flag on the one source button before adding it; the group's Add
    // returns the control that the test then positions and checks.
    auto add = [&](int id, BOOL beginGroup) {
        button->m_nId = id;
        button->m_bBeginGroup = beginGroup;
        return group->Add(button);
    };
    // A button that begins a group and is followed by another group start stands alone: the single
    // picture.
    CTKControl* lone = add(600, TRUE);
    // Begins a three-button run, of which middle continues and last ends, selecting the left,
    // centre and right pictures.
    CTKControl* first = add(601, TRUE);
    CTKControl* middle = add(602, FALSE);
    CTKControl* last = add(603, FALSE);

    struct Run {
        CTKControl* control;
        LPCWSTR image;
    } runs[] = {{lone, L"TOOLBARBUTTONSSPECIALSINGLE"},
                {first, L"TOOLBARBUTTONSSPECIALLEFT"},
                {middle, L"TOOLBARBUTTONSSPECIALCENTER"},
                {last, L"TOOLBARBUTTONSSPECIALRIGHT"}};
    // KeySel sets m_nSelected to 2 and Sel to 1; Press, Check and Off set the pressed, checked and
    // enabled fields.
    enum { Sel = 1, KeySel = 2, Press = 4, Check = 8, Off = 16 };
    struct State {
        int state, frame;
    } states[] = {{0, 0},           {Sel, 1},          {Press, 1},         {Sel | Press, 2}, {Check, 3},
                  {Check | Sel, 4}, {Off, 0},          {Off | KeySel, 1}};
    for (const Run& run : runs) {
        // The rect is sized to one frame so the picture lands pixel for pixel and probe (2, 3)
        // reads the frame directly.
        const CSize size = FrameSize(run.image, 5);
        ASSERT_NE(0, size.cx) << CStringA(run.image).GetString();
        run.control->SetRect(CRect(CPoint(0, 0), size));
        for (const State& s : states) {
            CTKControl* c = run.control;
            c->m_nSelected = s.state & KeySel ? 2 : (s.state & Sel) ? 1 : 0;
            c->m_nPressed = s.state & Press ? 1 : 0;
            c->m_nChecked = s.state & Check ? 1 : 0;
            c->m_nEnabled = s.state & Off ? 0 : 1;
            Canvas canvas(size.cx, size.cy, kPaper);
            // TRUE means this manager drew the control itself.
            ASSERT_TRUE(ribbon->DrawButtonGroupControl(&canvas.dc, c)) << CStringA(run.image).GetString();
            EXPECT_EQ(Hex(FramePixel(run.image, s.frame, 5, CPoint(2, 3))), Hex(canvas.Pixel(2, 3)))
                << CStringA(run.image).GetString() << " state " << s.state << " frame " << s.frame;
        }
        // Resets the control's state so the next run starts idle and enabled.
        run.control->m_nSelected = run.control->m_nPressed = run.control->m_nChecked = 0;
        run.control->m_nEnabled = 1;
    }

    // Not drawn here: split buttons, and controls of groups without grouping.
    Canvas canvas(40, 40, kPaper);
    middle->m_nType = 4;
    EXPECT_FALSE(ribbon->DrawButtonGroupControl(&canvas.dc, middle));
    middle->m_nType = tkctButton;
    // Turns grouping off for the group, so its controls are not drawn here even as plain buttons.
    group->m_bControlsGrouping = FALSE;
    EXPECT_FALSE(ribbon->DrawButtonGroupControl(&canvas.dc, middle));
    // Removes the group's copies first, then the bar's controls.
    group->RemoveAll();
    bar->GetControls()->RemoveAll();
}

}  // namespace
