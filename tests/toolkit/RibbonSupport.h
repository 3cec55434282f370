// Support of the ribbon tests: the ribbon's tab strip without a window and
// a fixture with the Office 2007 theme's ribbon paint manager.
#pragma once
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonPaintManager.h"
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
