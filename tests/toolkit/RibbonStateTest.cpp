// The ribbon's saved state: a customised ribbon (system button, tabs,
// groups with their controls, quick-access commands, a control of the
// user's) stored as XML and as an archive, loaded into a new ribbon and
// stored again; the keys read by data version; copies (a minimised copy
// selects no tab); the reset message; and damaged layouts that name a class
// of the wrong kind for a tab, a group, a group control or the system
// button, refused as a bad class with the ribbon left as built and nothing
// left alive; the quick-access commands of a ribbon that is not
// customizable, back through the manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/RibbonSupport.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/resources/PropExchange.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"

namespace {

using namespace ribbontest;

typedef std::string Bytes;
const int kNoFault = -1;

// The exchange's schema, then the ribbon; the cause of the archive
// exception the load raised, kNoFault when none.
int Exchange(CTKRibbonBar* ribbonBar, CTKPropExchange* px)
{
    try {
        px->ExchangeSchema();
        ribbonBar->DoPropExchange(px);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return kNoFault;
}

std::string SaveXML(CTKRibbonBar* ribbonBar)
{
    CTKPropExchangeXMLNode px(FALSE, CTKXMLNode(), L"Ribbon");
    EXPECT_EQ(kNoFault, Exchange(ribbonBar, &px));
    return std::string(px.SaveToString().GetString());
}

int LoadXML(CTKRibbonBar* ribbonBar, const std::string& text)
{
    CTKPropExchangeXMLNode px(TRUE, CTKXMLNode(), L"Ribbon");
    EXPECT_TRUE(px.LoadFromString(text.data(), text.size()));
    return Exchange(ribbonBar, &px);
}

Bytes SaveArchive(CTKRibbonBar* ribbonBar)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive px(&ar);
        EXPECT_EQ(kNoFault, Exchange(ribbonBar, &px));
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(&bytes[0], static_cast<UINT>(bytes.size()));
    return bytes;
}

int LoadArchive(CTKRibbonBar* ribbonBar, Bytes bytes)
{
    CMemFile file(reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CTKPropExchangeArchive px(&ar);
    return Exchange(ribbonBar, &px);
}

class RibbonStateTest : public RibbonThemeTest {
protected:
    // A group of the tab with the id and caption.
    static CTKRibbonGroup* AddGroup(CTKRibbonTab* tab, int id, LPCWSTR caption, BOOL optionButton)
    {
        auto* group = new CTKRibbonGroup;
        group->m_nId = id;
        group->SetCaption(caption);
        group->m_bShowOptionButton = optionButton;
        CTKRibbonGroups* groups = tab->GetGroups();
        return groups->InsertAt(groups->GetCount(), group);
    }
    // A copy of a control of that class, id and caption in the group.
    template <class T>
    static CTKControl* AddControl(CTKRibbonGroup* group, int id, LPCWSTR caption)
    {
        Owned<T> prototype;
        prototype->SetId(id);
        prototype->SetCaption(caption);
        return group->Add(prototype);
    }

    // The ribbon the user customised: the application button, "Home" with
    // two groups (buttons; an edit box), "Insert" with one (a button and a
    // menu; selected), two
    // quick-access commands shown below the ribbon and a button of the
    // user's own.
    static void Build(CTKRibbonBar* ribbonBar)
    {
        ribbonBar->m_bCustomizable = TRUE;
        ribbonBar->SetBarID(0xE81B);
        ribbonBar->SetTitle(L"Ribbon");
        auto* system = new CTKRibbonControlSystemButton;
        system->SetCaption(L"&File");
        ribbonBar->AddSystemButton(system);
        CTKRibbonTab* home = ribbonBar->InsertTab(-1, L"&Home", 1);
        CTKRibbonTab* insert = ribbonBar->InsertTab(-1, L"&Insert", 2);
        CTKRibbonGroup* clipboard = AddGroup(home, 100, L"Clipboard", TRUE);
        AddControl<CTKControlButton>(clipboard, 101, L"&Paste");
        AddControl<CTKControlButton>(clipboard, 102, L"Cu&t");
        AddControl<CTKControlEdit>(AddGroup(home, 110, L"Font", FALSE), 111, L"Size");
        CTKRibbonGroup* pictures = AddGroup(insert, 200, L"Pictures", FALSE);
        pictures->m_bControlsGrouping = TRUE;
        AddControl<CTKControlButton>(pictures, 201, L"Picture");
        // A menu with a command in its popup bar.
        Owned<CTKControlPopup> shapes;
        shapes->SetId(202);
        Owned<CTKPopupBar> menu(CTKPopupBar::CreatePopupBar(nullptr));
        menu->GetControls()->Add(tkctButton, 203);
        shapes->SetCommandBar(menu);
        pictures->Add(shapes, -1, TRUE);
        ribbonBar->m_pQuickAccessControls->Add(tkctButton, 800);
        ribbonBar->m_pQuickAccessControls->Add(tkctButton, 801);
        ribbonBar->GetControls()->Add(tkctButton, 900);
        ribbonBar->SetCurSel(1);
        ribbonBar->ShowQuickAccessBelowRibbon(TRUE);
    }

    // The ribbon holds what Build made.
    static void ExpectBuilt(CTKRibbonBar* ribbonBar)
    {
        EXPECT_TRUE(ribbonBar->IsCustomizable());
        EXPECT_EQ(0xE81Bu, ribbonBar->GetBarID());
        EXPECT_TRUE(ribbonBar->IsQuickAccessBelowRibbon());
        CTKControl* system = ribbonBar->GetSystemButton();
        ASSERT_NE(nullptr, system);
        EXPECT_TRUE(system->IsKindOf(RUNTIME_CLASS(CTKRibbonControlSystemButton)));
        EXPECT_EQ(system, ribbonBar->GetControl(0));
        EXPECT_EQ(CString(L"&File"), system->GetCaption());
        ASSERT_EQ(2, ribbonBar->GetTabCount());
        EXPECT_EQ(ribbonBar->GetTab(1), ribbonBar->GetSelectedTab());
        CTKRibbonGroups* home = ribbonBar->GetTab(0)->GetGroups();
        ASSERT_EQ(2, home->GetCount());
        CTKRibbonGroup* clipboard = home->GetAt(0);
        EXPECT_EQ(100, clipboard->GetId());
        EXPECT_EQ(CString(L"Clipboard"), clipboard->GetCaption());
        EXPECT_TRUE(clipboard->m_bShowOptionButton);
        EXPECT_EQ(ribbonBar, clipboard->GetRibbonBar());
        ASSERT_EQ(2, clipboard->GetCount());
        EXPECT_EQ(CString(L"Cu&t"), clipboard->GetAt(1)->GetCaption());
        // The group's controls stand in the bar, just before its option
        // button, hidden while their tab is not shown.
        for (int i = 0; i < 2; ++i) {
            CTKControl* control = clipboard->GetAt(i);
            EXPECT_EQ(ribbonBar->GetControls(), control->m_pControls);
            EXPECT_EQ(clipboard, control->m_pRibbonGroup);
            EXPECT_EQ(i, clipboard->IndexOf(control));
            EXPECT_TRUE(control->m_dwHideFlags & tkhfRibbonTab);
        }
        EXPECT_EQ(100, clipboard->GetControlGroupOption()->m_nId);
        EXPECT_TRUE(home->GetAt(1)->GetAt(0)->IsKindOf(RUNTIME_CLASS(CTKControlEdit)));
        CTKRibbonGroup* pictures = ribbonBar->GetTab(1)->GetGroups()->GetAt(0);
        ASSERT_NE(nullptr, pictures);
        EXPECT_TRUE(pictures->IsControlsGrouping());
        ASSERT_EQ(2, pictures->GetCount());
        EXPECT_FALSE(pictures->GetAt(0)->m_dwHideFlags & tkhfRibbonTab);
        ASSERT_EQ(2, ribbonBar->m_pQuickAccessControls->GetCount());
        EXPECT_EQ(801, ribbonBar->m_pQuickAccessControls->GetAt(1)->m_nId);
        EXPECT_TRUE(ribbonBar->IsQuickAccessControl(ribbonBar->m_pQuickAccessControls->GetAt(0)));
        EXPECT_EQ(ribbonBar->GetControls(), ribbonBar->m_pQuickAccessControls->GetAt(0)->m_pControls);
        EXPECT_NE(nullptr, ribbonBar->GetControls()->FindControl(900));
    }
};

// A frame with a manager that holds the ribbon, as the program has it.
struct Layout {
    explicit Layout(CTKRibbonBar* ribbonBar, CTKPaintManager* paintManager)
    {
        manager->SetSite(&frame);
        manager->SetPaintManager(paintManager);
        manager->AddCommandBar(ribbonBar);
    }
    std::string SaveXML() { return std::string(manager->SaveCommandBarsToXML().GetString()); }
    Bytes SaveArchive()
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            EXPECT_TRUE(manager->SaveCommandBars(ar));
            ar.Close();
        }
        Bytes bytes(static_cast<size_t>(file.GetLength()), '\0');
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(&bytes[0], static_cast<UINT>(bytes.size()));
        return bytes;
    }
    BOOL LoadXML(const std::string& text) { return manager->LoadCommandBarsFromXML(text.data(), text.size(), TRUE); }
    BOOL LoadArchive(Bytes bytes)
    {
        CMemFile file(reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        return manager->LoadCommandBars(ar, TRUE);
    }

    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
};

// Every occurrence of `from` replaced (at least one expected).
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    size_t count = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    EXPECT_GT(count, 0u) << from;
    return text;
}

TEST_F(RibbonStateTest, SavedLoadedAndSavedAgainIsTheSame)
{
    Build(bar);
    const std::string xml = SaveXML(bar);
    const Bytes archive = SaveArchive(bar);
    {
        SCOPED_TRACE("XML");
        Owned<CTKRibbonBar> loaded;
        ASSERT_EQ(kNoFault, LoadXML(loaded, xml));
        ExpectBuilt(loaded);
        EXPECT_EQ(xml, SaveXML(loaded));
    }
    {
        SCOPED_TRACE("archive");
        Owned<CTKRibbonBar> loaded;
        ASSERT_EQ(kNoFault, LoadArchive(loaded, archive));
        ExpectBuilt(loaded);
        EXPECT_TRUE(archive == SaveArchive(loaded));
    }
    {
        // Loading into a ribbon that has tabs, groups and a system button
        // of its own replaces them.
        SCOPED_TRACE("into a built ribbon");
        Owned<CTKRibbonBar> loaded;
        Build(loaded);
        loaded->InsertTab(-1, L"Extra");
        AddControl<CTKControlButton>(AddGroup(loaded->GetTab(0), 300, L"Extra", FALSE), 301, L"Extra");
        ASSERT_EQ(kNoFault, LoadXML(loaded, xml));
        ExpectBuilt(loaded);
        EXPECT_EQ(nullptr, loaded->GetControls()->FindControl(301));
        EXPECT_EQ(xml, SaveXML(loaded));
    }

    // Through the manager: the ribbon takes its saved copy, both ways.
    Layout layout(bar, theme);
    const std::string all = layout.SaveXML();
    const Bytes allArchive = layout.SaveArchive();
    Owned<CTKRibbonBar> built;
    built->SetBarID(0xE81B);
    built->m_bCustomizable = TRUE;
    Layout second(built, theme);
    ASSERT_TRUE(second.LoadXML(all)) << CStringA(second.manager->GetLoadError()).GetString();
    ExpectBuilt(built);
    EXPECT_EQ(all, second.SaveXML());
    ASSERT_TRUE(second.LoadArchive(allArchive));
    ExpectBuilt(built);
    // The group's menu found its popup bar again among the saved bars.
    auto* shapes = DYNAMIC_DOWNCAST(CTKControlPopup, built->GetTab(1)->GetGroups()->GetAt(0)->GetAt(1));
    ASSERT_NE(nullptr, shapes);
    ASSERT_NE(nullptr, shapes->GetCommandBar());
    ASSERT_EQ(1, shapes->GetCommandBar()->GetControlCount());
    EXPECT_EQ(203, shapes->GetCommandBar()->GetControl(0)->m_nId);
}

// A ribbon that is not customizable stores no bar id; through the manager
// its quick-access commands still come back to the frame's ribbon, whatever
// id that ribbon has, in both storages.
TEST_F(RibbonStateTest, QuickAccessOfARibbonThatIsNotCustomizableComesBack)
{
    for (UINT id : {0xE81Bu, 1u}) {
        SCOPED_TRACE(id);
        Owned<CTKRibbonBar> saved;
        saved->SetBarID(id);
        saved->InsertTab(-1, L"Home");
        saved->m_pQuickAccessControls->Add(tkctButton, 800);
        saved->m_pQuickAccessControls->Add(tkctButton, 801);
        Layout layout(saved, theme);
        const std::string xml = layout.SaveXML();
        const Bytes archive = layout.SaveArchive();
        for (bool asXml : {true, false}) {
            SCOPED_TRACE(asXml ? "XML" : "archive");
            Owned<CTKRibbonBar> built;
            built->SetBarID(id);
            built->InsertTab(-1, L"Home");
            Layout second(built, theme);
            ASSERT_TRUE(asXml ? second.LoadXML(xml) : second.LoadArchive(archive))
                << CStringA(second.manager->GetLoadError()).GetString();
            ASSERT_EQ(2, built->m_pQuickAccessControls->GetCount());
            EXPECT_EQ(801, built->m_pQuickAccessControls->GetAt(1)->m_nId);
            EXPECT_EQ(id, built->GetBarID());
            EXPECT_FALSE(built->IsCustomizable());
            EXPECT_EQ(1, built->GetTabCount());
        }
    }
}

TEST_F(RibbonStateTest, MinimizedAndCustomizableAreReadByDataVersion)
{
    // A minimised, customizable ribbon with one tab, as data of each version.
    struct Case {
        int schema;
        BOOL minimized;
        BOOL customizable;
    } cases[] = {{17, FALSE, FALSE}, {18, FALSE, FALSE}, {19, TRUE, FALSE}, {23, TRUE, FALSE}, {24, TRUE, TRUE}, {38, TRUE, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        const std::string xml = "<Ribbon CompactMode=\"1\" Schema=\"" + std::to_string(c.schema) +
                                "\" Minimized=\"1\" Customizable=\"1\"><Tabs><Tab Class=\"CTKRibbonTab\" "
                                "Caption=\"Home\" /></Tabs><QuickAccessControls><Control Class=\"CTKControlButton\" "
                                "Id=\"800\" /></QuickAccessControls></Ribbon>";
        Owned<CTKRibbonBar> loaded;
        ASSERT_EQ(kNoFault, LoadXML(loaded, xml));
        EXPECT_EQ(c.minimized, loaded->IsRibbonMinimized());
        EXPECT_EQ(c.customizable, loaded->IsCustomizable());
        EXPECT_EQ(c.customizable ? 1 : 0, loaded->GetTabCount());
        // The quick-access commands load whatever the version.
        EXPECT_EQ(1, loaded->m_pQuickAccessControls->GetCount());
    }

    // A ribbon that is not customizable stores its switches and quick
    // access only; defaults are left out.
    bar->InsertTab(-1, L"Home");
    bar->m_pQuickAccessControls->Add(tkctButton, 800);
    std::string xml = SaveXML(bar);
    EXPECT_EQ(std::string::npos, xml.find("Tabs")) << xml;
    EXPECT_EQ(std::string::npos, xml.find("BarID")) << xml;
    EXPECT_EQ(std::string::npos, xml.find("Minimized")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<QuickAccessControls>")) << xml;
    bar->SetMinimized(TRUE);
    bar->m_bCustomizable = TRUE;
    xml = SaveXML(bar);
    EXPECT_NE(std::string::npos, xml.find("Minimized=\"1\"")) << xml;
    EXPECT_NE(std::string::npos, xml.find("<Tabs")) << xml;
}

TEST_F(RibbonStateTest, CopiesTakeTheTabsGroupsAndQuickAccessAndAMinimizedCopySelectsNoTab)
{
    Build(bar);
    Owned<CTKCommandBar> clone(bar->Clone());
    ASSERT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CTKRibbonBar)));
    auto* copy = static_cast<CTKRibbonBar*>(clone.get());
    ExpectBuilt(copy);
    EXPECT_EQ(SaveXML(bar), SaveXML(copy));
    // Copies, not shared objects: the groups, their controls, the system
    // button and the quick-access commands are the copy's own.
    CTKRibbonGroup* group = copy->GetTab(0)->GetGroups()->GetAt(0);
    EXPECT_NE(bar->GetTab(0)->GetGroups()->GetAt(0), group);
    EXPECT_NE(bar->GetTab(0)->GetGroups()->GetAt(0)->GetAt(0), group->GetAt(0));
    EXPECT_NE(bar->GetSystemButton(), copy->GetSystemButton());
    EXPECT_NE(bar->m_pQuickAccessControls->GetAt(0), copy->m_pQuickAccessControls->GetAt(0));

    // Minimised: the copy selects no tab, and no group control shows.
    bar->SetMinimized(TRUE);
    ASSERT_NE(nullptr, bar->GetSelectedTab());
    Owned<CTKRibbonBar> minimized;
    minimized->Copy(bar);
    EXPECT_TRUE(minimized->IsRibbonMinimized());
    EXPECT_EQ(2, minimized->GetTabCount());
    EXPECT_EQ(nullptr, minimized->GetSelectedTab());
    for (int i = 0; i < minimized->GetControlCount(); ++i) {
        CTKControl* control = minimized->GetControl(i);
        if (control->m_pRibbonGroup) {
            EXPECT_TRUE(control->m_dwHideFlags & tkhfRibbonTab) << control->m_nId;
        }
    }
    // Restored, it selects its first tab.
    minimized->SetMinimized(FALSE);
    EXPECT_EQ(minimized->GetTab(0), minimized->GetSelectedTab());

    // From a ribbon that is not customizable only the switches and the
    // quick-access commands come over; the tabs and system button stay.
    Owned<CTKRibbonBar> plain;
    plain->m_pQuickAccessControls->Add(tkctButton, 850);
    bar->Copy(plain);
    EXPECT_FALSE(bar->IsRibbonMinimized());
    EXPECT_EQ(2, bar->GetTabCount());
    EXPECT_NE(nullptr, bar->GetSystemButton());
    ASSERT_EQ(1, bar->m_pQuickAccessControls->GetCount());
    EXPECT_EQ(850, bar->m_pQuickAccessControls->GetAt(0)->m_nId);
    EXPECT_EQ(nullptr, bar->GetControls()->FindControl(800));
}

TEST_F(RibbonStateTest, ResetTellsTheSiteAndKeepsTheRibbon)
{
    Build(bar);
    const std::string before = SaveXML(bar);
    Layout layout(bar, theme);
    layout.frame.siteMessages.clear();
    EXPECT_TRUE(bar->Reset(FALSE));
    ASSERT_EQ(1u, layout.frame.Count(TKWM_BARRESET));
    for (const TestFrame::SiteMessage& m : layout.frame.siteMessages) {
        if (m.message == TKWM_BARRESET) {
            EXPECT_EQ(reinterpret_cast<LPARAM>(bar.get()), m.lParam);
        }
    }
    EXPECT_EQ(before, SaveXML(bar));
}

TEST_F(RibbonStateTest, AClassOfTheWrongKindIsRefusedAndTheRibbonStaysAsBuilt)
{
    Build(bar);
    const std::string xml = SaveXML(bar);
    Layout layout(bar, theme);
    const std::string all = layout.SaveXML();
    const Bytes allArchive = layout.SaveArchive();
    // Each object made by its stored class, named as another kind.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* archiveTo;  // of the same length, null when none
    } cases[] = {
        {"a control as a tab", "CTKRibbonTab", "CTKControlButton", "CTKDialogBar"},
        {"a tab as a group", "CTKRibbonGroup", "CTKRibbonTab", "CTKControlEdit"},
        {"a group as a group control", "CTKControlEdit", "CTKRibbonGroup", "CTKRibbonGroup"},
        {"a tab as the system button", "CTKRibbonControlSystemButton", "CTKRibbonTab", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string quote = "\"";
        // Into a new ribbon: the load fails as a bad class, and the ribbon
        // with whatever it made goes without a trace.
        {
            const LiveCounts before;
            {
                Owned<CTKRibbonBar> fresh;
                EXPECT_EQ(CArchiveException::badClass,
                          LoadXML(fresh, ReplaceAll(xml, quote + c.from + quote, quote + c.to + quote)));
            }
            const LiveCounts after;
            EXPECT_EQ(before.bars, after.bars);
            EXPECT_EQ(before.controls, after.controls);
            EXPECT_EQ(before.collections, after.collections);
        }
        // Through the manager: refused, the built ribbon as it was.
        EXPECT_FALSE(layout.LoadXML(ReplaceAll(all, quote + c.from + quote, quote + c.to + quote)));
        EXPECT_EQ(CString(L"an unknown or foreign class"), layout.manager->GetLoadError());
        EXPECT_EQ(all, layout.SaveXML());
        if (c.archiveTo) {
            ASSERT_EQ(strlen(c.from), strlen(c.archiveTo));
            EXPECT_FALSE(layout.LoadArchive(ReplaceAll(allArchive, c.from, c.archiveTo)));
            EXPECT_EQ(all, layout.SaveXML());
        }
    }
}

TEST_F(RibbonStateTest, TabsLoadedUnderAnotherBarKeepTheirGroupsButNoControls)
{
    Build(bar);
    CTKPropExchangeXMLNode saved(FALSE, CTKXMLNode(), L"Tabs");
    bar->GetControlTab()->DoPropExchange(&saved);
    const CStringA text = saved.SaveToString();

    // The ribbon's strip on a menu bar: its tabs get no ribbon, and their
    // groups have no bar to put the loaded controls in.
    Owned<CTKMenuBar> menu;
    auto* strip = new CTKRibbonControlTab;
    menu->GetControls()->InsertAt(strip);
    CTKPropExchangeXMLNode load(TRUE, CTKXMLNode(), L"Tabs");
    ASSERT_TRUE(load.LoadFromString(text));
    strip->DoPropExchange(&load);
    ASSERT_EQ(2, strip->GetItemCount());
    CTKRibbonTab* home = strip->GetTab(0);
    EXPECT_EQ(nullptr, home->m_pRibbonBar);
    ASSERT_EQ(2, home->GetGroups()->GetCount());
    EXPECT_EQ(CString(L"Clipboard"), home->GetGroups()->GetAt(0)->GetCaption());
    EXPECT_EQ(0, home->GetGroups()->GetAt(0)->GetCount());
    EXPECT_EQ(1, menu->GetControlCount());
}

}  // namespace
