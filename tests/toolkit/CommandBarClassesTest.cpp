// The command bars' start-up: every class of the table the program
// registers is linked, found by its name and creatable with the current
// schema; the hook manager's message; a popup tool bar made by its name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarClasses.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/commandbars/PopupBar.h"

namespace {

using namespace commandbartest;

TEST(CommandBarClasses, EveryClassOfTheTableIsLinkedAndMadeByNameWithTheCurrentSchema)
{
    const std::vector<CRuntimeClass*>& classes = RegisterCommandBarClasses();
    ASSERT_FALSE(classes.empty());
    // Linking them again (the program's start-up does) changes nothing.
    EXPECT_EQ(&classes, &RegisterCommandBarClasses());
    std::set<std::string> names;
    for (CRuntimeClass* cls : classes) {
        SCOPED_TRACE(cls->m_lpszClassName);
        // One class per name: a saved layout names the class it needs.
        EXPECT_TRUE(names.insert(cls->m_lpszClassName).second);
        EXPECT_EQ(0x80000026u, cls->m_wSchema);
        // Linked: the framework's list finds it by its name.
        EXPECT_EQ(cls, CRuntimeClass::FromName(cls->m_lpszClassName));
        CObject* object = CRuntimeClass::CreateObject(cls->m_lpszClassName);
        ASSERT_TRUE(object);
        EXPECT_EQ(cls, object->GetRuntimeClass());
        static_cast<CCmdTarget*>(object)->InternalRelease();
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
    // The hook manager's message, registered by the same start-up.
    EXPECT_EQ(::RegisterWindowMessageW(L"WM_HOOKMANAGER_SINKREMOVED"), WM_HOOKMANAGER_SINKREMOVED);
}

TEST(CommandBarClasses, APopupToolBarMadeByNameIsANormalBar)
{
    {
        CObject* object = CRuntimeClass::CreateObject(L"CTKPopupToolBar");
        ASSERT_TRUE(object && object->IsKindOf(RUNTIME_CLASS(CTKPopupToolBar)));
        Owned<CTKCommandBar> bar(static_cast<CTKCommandBar*>(object));
        EXPECT_EQ(tkbtNormal, bar->GetType());
        // The menu bar's system-menu popup, a class nested two deep, by its
        // full name.
        CObject* popup = CRuntimeClass::CreateObject(L"CTKMenuBar::CControlMDISysMenuPopup::CTKSysMenuPopupBar");
        ASSERT_TRUE(popup && popup->IsKindOf(RUNTIME_CLASS(CTKPopupBar)));
        Owned<CTKCommandBar> popupBar(static_cast<CTKCommandBar*>(popup));
        EXPECT_FALSE(popupBar->IsCustomizable());
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

}  // namespace
