// Support of the ribbon tests: the ribbon's tab strip without a window, a
// whole ribbon set by hand, and a fixture with the Office 2007 theme's
// ribbon paint manager.
#pragma once
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroups.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
#include "toolkit/ribbon/RibbonTab.h"
#include "toolkit/tabs/TabPaintManager.h"

namespace ribbontest {

using namespace painttest;

// A tab strip that holds its tabs and draws with the given tab paint
// manager; no window, no layout.
class RibbonTabs : public CTKTabManager {
public:
    explicit RibbonTabs(CTKTabPaintManager* paint = nullptr) : paint(paint) {}
    ~RibbonTabs() override { DeleteAllItems(); }
    CTKTabPaintManager* GetPaintManager() const override { return paint; }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CTKTabManagerItem*, BOOL, CSize&) const override { return FALSE; }
    void Reposition() override {}

    CTKTabPaintManager* paint;
};

const COLORREF kPaper = kPicturePaper;

// A whole ribbon set by hand on a bar and its tab strip, as the ribbon lays
// it out at 640 pixels: the caption with a quick-access command and a
// contextual header, the round and the file-tab system buttons, four tabs
// (the last two contextual, the first selected, the second hot), the group
// area with a highlighted group and its option button, a collapsed group
// and both scroll buttons. Paint draws it all with the ribbon painter.
class HandSetRibbon {
public:
    // Builds the ribbon on the bar with the tab strip, the painter's
    // metrics placing its groups.
    void Build(CTKRibbonBar* ribbonBar, RibbonTabs& strip, CTKRibbonPaintManager* painter)
    {
        bar = ribbonBar;
        tabs = &strip;
        ribbon = painter;
        const int caption = 26, tabRow = 23, groupsTop = caption + tabRow, groupsHeight = bar->GetGroupsHeight();
        bar->m_rcCaption.SetRect(0, 0, kWidth, caption);
        bar->m_rcTabControl.SetRect(0, caption, kWidth, groupsTop);
        bar->m_rcGroups.SetRect(0, groupsTop, kWidth, groupsTop + groupsHeight);
        bar->m_rcQuickAccess.SetRect(60, 2, 130, 24);
        bar->m_nQuickAccessHeight = 22;
        ownTabs = bar->m_pTabManager;
        bar->m_pTabManager = tabs;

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
            tabs->AddItem(i, tab);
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
        CTKRibbonTab* home = Home();
        tabs->m_pSelected = home;
        tabs->m_pHighlighted = tabs->GetItem(1);
        auto* header = new CTKRibbonTabContextHeader(static_cast<CTKRibbonTab*>(tabs->GetItem(2)));
        header->m_pLastTab = static_cast<CTKRibbonTab*>(tabs->GetItem(3));
        static_cast<CTKRibbonTab*>(tabs->GetItem(3))->m_pContextHeader = header;
        header->m_rcRect.SetRect(tabs->GetItem(2)->GetRect().left, 0, tabs->GetItem(3)->GetRect().right, caption);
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
        CTKRibbonTab* home = Home();
        ribbon->FillRibbonBar(dc, bar);
        ribbon->DrawRibbonFrameCaption(dc, bar, TRUE);
        ribbon->DrawQuickAccessButton(dc, customize);
        ribbon->DrawQuickAccessMoreButton(dc, more);
        ribbon->FillContextTabBackground(dc, bar, bar->GetTabControlRect().top);
        CFont* oldFont = dc->SelectObject(ribbon->GetTabPaintManager()->GetFont(FALSE));
        dc->SetBkMode(TRANSPARENT);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            auto* tab = static_cast<CTKRibbonTab*>(tabs->GetItem(i));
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

    // Leaves the bar and the strip empty again.
    void Clear()
    {
        option->m_pRibbonGroup = collapsed->m_pRibbonGroup = nullptr;
        bar->m_pHighlightedGroup = nullptr;
        bar->GetContextHeaders()->RemoveAll();
        bar->m_pQuickAccessControls = ownQuick;
        bar->m_pControlSystemButton = nullptr;
        bar->m_pTabManager = ownTabs;
        tabs->m_pSelected = tabs->m_pHighlighted = nullptr;
        tabs->DeleteAllItems();
        bar->GetControls()->RemoveAll();
    }
    CTKRibbonTab* Home() const { return static_cast<CTKRibbonTab*>(tabs->GetItem(0)); }

    static const int kWidth = 640;
    CTKRibbonBar* bar = nullptr;
    RibbonTabs* tabs = nullptr;
    CTKRibbonPaintManager* ribbon = nullptr;
    Owned<CTKControls> quick;
    // The bar's own tab strip and quick-access commands, given back by Clear.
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

// Lays the ribbon out across the frame's client area and sizes its window
// to the result.
inline void RelayoutInFrame(CTKRibbonBar* bar, CWnd* frame)
{
    CRect client;
    frame->GetClientRect(&client);
    const CSize size = bar->CalcDockingLayout(client.Width(), LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    bar->Invalidate();
    Pump(30);
}

// The Office 2007 theme's ribbon paint manager (refreshed with the theme),
// a ribbon bar without a window and its tab strip.
class RibbonThemeTest : public Office2007ThemeTest {
protected:
    void UseIni(LPCWSTR name) override
    {
        Office2007ThemeTest::UseIni(name);
        ribbon = theme->GetRibbonPaintManager();
        bar->SetPaintManager(theme);
        tabs.paint = ribbon->GetTabPaintManager();
    }

    Owned<CTKRibbonBar> bar;
    CTKRibbonPaintManager* ribbon = nullptr;
    RibbonTabs tabs;
};

}  // namespace ribbontest
