// A whole ribbon painted by the ribbon paint manager from hand-set objects
// in a window on the test display, left to right and right to left: the
// caption drawn from the frame pictures with the quick-access area and a
// contextual header, the round and the file-tab system buttons, tabs, the
// group area with groups, a collapsed group and both scroll buttons.
// Screenshots are kept in the test output.
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/RibbonSupport.h"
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

std::function<void(CDC*)>& Painter()
{
    static std::function<void(CDC*)> painter;
    return painter;
}

LRESULT CALLBACK RibbonWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        if (Painter()) Painter()(CDC::FromHandle(hdc));
        EndPaint(hWnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class RibbonWindowTest : public RibbonThemeTest {
protected:
    void TearDown() override
    {
        Painter() = nullptr;
        RibbonThemeTest::TearDown();
    }

    // The hand-set ribbon: rows as the ribbon lays them out at 640 pixels.
    void Build()
    {
        const int caption = 26, tabRow = 23, groupsTop = caption + tabRow, groupsHeight = bar->GetGroupsHeight();
        bar->m_rcCaption.SetRect(0, 0, kWidth, caption);
        bar->m_rcTabControl.SetRect(0, caption, kWidth, groupsTop);
        bar->m_rcGroups.SetRect(0, groupsTop, kWidth, groupsTop + groupsHeight);
        bar->m_rcQuickAccess.SetRect(60, 2, 130, 24);
        bar->m_nQuickAccessHeight = 22;
        ownTabs = bar->m_pTabManager;
        bar->m_pTabManager = &tabs;

        quick->Add(tkctButton, 700);
        ownQuick = bar->m_pQuickAccessControls;
        bar->m_pQuickAccessControls = quick;

        CTKControls* controls = bar->GetControls();
        orb = controls->Add(tkctButtonPopup, 701);
        orb->SetRect(CRect(3, 3, 49, 48));
        bar->m_pControlSystemButton = orb;
        fileTab = controls->Add(tkctButtonPopup, 702);
        fileTab->m_nStyle = 1;
        fileTab->m_strCaption = L"&File";
        customize = controls->Add(tkctButton, 703);
        customize->SetRect(CRect(130, 2, 143, 24));
        more = controls->Add(tkctButton, 704);
        more->SetRect(CRect(143, 2, 156, 24));
        scrollLeft = controls->Add(tkctButton, 705);
        scrollLeft->SetRect(CRect(0, groupsTop + 1, 13, groupsTop + groupsHeight - 1));
        scrollRight = controls->Add(tkctButton, 706);
        scrollRight->SetRect(CRect(kWidth - 13, groupsTop + 1, kWidth, groupsTop + groupsHeight - 1));

        const wchar_t* captions[] = {L"Home", L"Insert", L"Format", L"Arrange"};
        const int widths[] = {50, 52, 58, 64};
        int x = 116;
        for (int i = 0; i < 4; ++i) {
            CTKRibbonTab* tab = new CTKRibbonTab();
            tabs.AddItem(i, tab);
            tab->SetCaption(captions[i]);
            tab->m_pRibbonBar = bar;
            tab->SetRect(CRect(x, caption + 1, x + widths[i], groupsTop + 1));
            tab->m_nLength = 100;
            if (i >= 2) {
                tab->SetContextColor(3);
                tab->SetContextCaption(L"Picture Tools");
            }
            x += widths[i] + 2;
        }
        CTKRibbonTab* home = static_cast<CTKRibbonTab*>(tabs.GetItem(0));
        tabs.m_pSelected = home;
        tabs.m_pHighlighted = tabs.GetItem(1);
        auto* header = new CTKRibbonTabContextHeader(static_cast<CTKRibbonTab*>(tabs.GetItem(2)));
        header->m_pLastTab = static_cast<CTKRibbonTab*>(tabs.GetItem(3));
        static_cast<CTKRibbonTab*>(tabs.GetItem(3))->m_pContextHeader = header;
        header->m_rcRect.SetRect(tabs.GetItem(2)->GetRect().left, 0, tabs.GetItem(3)->GetRect().right, caption);
        bar->GetContextHeaders()->Add(header);

        const wchar_t* groupCaptions[] = {L"Clipboard", L"Font", L"Paragraph", L"Styles"};
        const int groupWidths[] = {70, 150, 120, 0};
        x = 16;
        for (int i = 0; i < 4; ++i) {
            CTKRibbonGroup* group = home->GetGroups()->InsertAt(i, new CTKRibbonGroup());
            group->m_pRibbonBar = bar;
            group->m_pParent = bar;
            group->SetCaption(groupCaptions[i]);
            const int w = groupWidths[i] ? groupWidths[i] : 46;
            group->SetRect(CRect(x, groupsTop + 3, x + w, groupsTop + groupsHeight - 3));
            x += w + ribbon->m_nGroupSpacing;
        }
        CTKRibbonGroup* font = home->GetGroups()->GetAt(1);
        font->m_bShowOptionButton = TRUE;
        bar->m_pHighlightedGroup = font;
        option = controls->Add(tkctButton, 707);
        option->m_pRibbonGroup = font;
        const int k = ribbon->m_nGroupCaptionHeight;
        const CRect fr = font->GetRect();
        option->SetRect(CRect(fr.right - k - 1, fr.bottom - k, fr.right - 3, fr.bottom - 3));

        CTKRibbonGroup* styles = home->GetGroups()->GetAt(3);
        styles->m_bReduced = TRUE;
        collapsed = controls->Add(tkctButtonPopup, 708);
        collapsed->m_strCaption = L"Styles";
        collapsed->m_pRibbonGroup = styles;
        ScreenDC screen;
        const CSize size = ribbon->DrawGroupPopupButton(screen, collapsed, FALSE);
        const CRect sr = styles->GetRect();
        styles->SetRect(CRect(sr.left, sr.top, sr.left + size.cx, sr.bottom));
        collapsed->SetRect(styles->GetRect());
    }

    void Paint(CDC* dc)
    {
        CTKRibbonTab* home = static_cast<CTKRibbonTab*>(tabs.GetItem(0));
        ribbon->FillRibbonBar(dc, bar);
        ribbon->DrawRibbonFrameCaption(dc, bar, TRUE);
        ribbon->DrawQuickAccessButton(dc, customize);
        ribbon->DrawQuickAccessMoreButton(dc, more);
        ribbon->FillContextTabBackground(dc, bar, bar->GetTabControlRect().top);
        CFont* oldFont = dc->SelectObject(ribbon->GetTabPaintManager()->GetFont(FALSE));
        dc->SetBkMode(TRANSPARENT);
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            auto* tab = static_cast<CTKRibbonTab*>(tabs.GetItem(i));
            ribbon->DrawRibbonTab(dc, tab);
            ribbon->GetTabPaintManager()->GetColorSet()->SetTextColor(dc, tab);
            CRect text = tab->GetRect();
            dc->DrawText(tab->GetCaption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        dc->SelectObject(oldFont);
        ribbon->FillGroupsArea(dc, home, bar->GetGroupsRect());
        for (int i = 0; i < home->GetGroups()->GetCount(); ++i) {
            CTKRibbonGroup* group = home->GetGroups()->GetAt(i);
            if (group->IsReduced()) ribbon->DrawGroupPopupButton(dc, collapsed, TRUE);
            else ribbon->DrawGroup(dc, group);
        }
        ribbon->DrawGroupOptionButton(dc, option, TRUE);
        ribbon->DrawGroupsScrollButton(dc, scrollLeft, TRUE);
        ribbon->DrawGroupsScrollButton(dc, scrollRight, FALSE);
        ribbon->DrawSystemButton(dc, orb, orb->GetRect());
        const CRect tabRow = bar->GetTabControlRect();
        ribbon->DrawSystemButton(dc, fileTab, CRect(kWidth - 60, tabRow.top + 1, kWidth - 4, tabRow.bottom));
    }

    void ShowAndShoot(DWORD exStyle, const wchar_t* shot)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RibbonWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvelaRibbonPaintTest";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        const int height = bar->GetGroupsRect().bottom + 4;
        HWND hWnd = CreateWindowExW(WS_EX_TOPMOST | exStyle, wc.lpszClassName, L"Ribbon", WS_POPUP, 20, 20, kWidth,
                                    height, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, hWnd);
        bar->Attach(hWnd);
        Painter() = [this](CDC* dc) { Paint(dc); };
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        UpdateWindow(hWnd);
        // The orb's centre shows the orb picture, not the ribbon face, once
        // the window is on the screen.
        const CPoint orbCentre = orb->GetRect().CenterPoint();
        const COLORREF face = ribbon->m_clrRibbonFace;
        EXPECT_TRUE(PumpUntil(
            [&] {
                const COLORREF c = ScreenPixel(hWnd, orbCentre.x, orbCentre.y);
                return c != face && c != CLR_INVALID && c != RGB(0, 0, 0);
            },
            3000))
            << "the ribbon window was not painted";
        Screenshot(shot);
        Painter() = nullptr;
        bar->Detach();
        DestroyWindow(hWnd);
    }

    static const int kWidth = 640;
    Owned<CTKControls> quick;
    // The bar's own tab strip and quick-access commands, given back at the end.
    CTKTabManager* ownTabs = nullptr;
    CTKControls* ownQuick = nullptr;
    CTKControl* orb = nullptr;
    CTKControl* fileTab = nullptr;
    CTKControl* customize = nullptr;
    CTKControl* more = nullptr;
    CTKControl* scrollLeft = nullptr;
    CTKControl* scrollRight = nullptr;
    CTKControl* option = nullptr;
    CTKControl* collapsed = nullptr;
};

TEST_F(RibbonWindowTest, WholeRibbonLeftToRightAndRightToLeft)
{
    Build();
    ShowAndShoot(0, L"ribbon-painted");
    ShowAndShoot(WS_EX_LAYOUTRTL, L"ribbon-painted-rtl");
    option->m_pRibbonGroup = collapsed->m_pRibbonGroup = nullptr;
    bar->m_pHighlightedGroup = nullptr;
    bar->GetContextHeaders()->RemoveAll();
    bar->m_pQuickAccessControls = ownQuick;
    bar->m_pControlSystemButton = nullptr;
    bar->m_pTabManager = ownTabs;
    tabs.m_pSelected = tabs.m_pHighlighted = nullptr;
    tabs.DeleteAllItems();
    bar->GetControls()->RemoveAll();
}

}  // namespace
