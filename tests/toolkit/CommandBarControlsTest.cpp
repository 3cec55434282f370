// The controls collection: indexes and owners after removals, the keyboard
// walk, searches through popup bars, comparing with the original controls,
// copies, type changes, and the controls made from Windows menus (built in
// the test and from the resources) with the messages the site hears.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"

namespace {

using namespace commandbartest;

using ControlsTest = CommandBarTest;

TEST_F(ControlsTest, RemovingTheFirstOfThreeRenumbersAndTellsTheBarOnce)
{
    Owned<TestBar> bar;
    AddButtons(bar, 3);
    CTKControl* first = bar->GetControl(0);
    first->InternalAddRef();
    bar->controlChanges = 0;
    bar->GetControls()->Remove(first);
    EXPECT_EQ(1, bar->controlChanges);
    ASSERT_EQ(2, bar->GetControlCount());
    EXPECT_EQ(0, bar->GetControl(0)->m_nIndex);
    EXPECT_EQ(1, bar->GetControl(1)->m_nIndex);
    EXPECT_EQ(1001, bar->GetControl(0)->m_nId);
    EXPECT_EQ(nullptr, first->m_pControls);
    EXPECT_EQ(nullptr, first->m_pParent);
    // A control of no collection, or of another one, is not removed.
    bar->GetControls()->Remove(first);
    EXPECT_EQ(2, bar->GetControlCount());
    first->InternalRelease();

    bar->controlChanges = 0;
    bar->GetControls()->RemoveAll();
    EXPECT_EQ(2, bar->controlChanges);
    EXPECT_EQ(0, bar->GetControlCount());
}

TEST_F(ControlsTest, KeyboardWalkWrapsOnceAndSkipsWhatItMayNotReach)
{
    // 0 plain, 1 keyboard-excluded, 2 hidden as rarely used, 3 temporary,
    // 4 hidden, 5 plain.
    Owned<TestBar> bar;
    AddButtons(bar, 6);
    bar->GetControl(1)->SetFlags(tkcfSkipFocus);
    bar->GetControl(2)->SetHideFlags(tkhfExpand);
    bar->GetControl(3)->m_bTemporary = TRUE;
    bar->GetControl(4)->SetHideFlags(tkhfHidden);
    CTKControls* controls = bar->GetControls();
    struct Case {
        int start, direction;
        BOOL skipExcluded, skipTemporary, narrow;
        int expected;
    } cases[] = {
        {0, 1, TRUE, FALSE, FALSE, 2},   // rarely used ones are reachable
        {0, 1, TRUE, FALSE, TRUE, 3},    // ... but not in the narrow walk
        {0, 1, FALSE, FALSE, FALSE, 1},
        {2, 1, TRUE, TRUE, FALSE, 5},
        {5, 1, TRUE, FALSE, FALSE, 0},   // past the end: once round
        {0, -1, TRUE, FALSE, FALSE, 5},
        {-1, 1, TRUE, FALSE, FALSE, 0},
        {-1, -1, TRUE, FALSE, FALSE, 5},
        {5, 1, TRUE, TRUE, TRUE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, controls->FindNextNavigable(c.start, c.direction, c.skipExcluded, c.skipTemporary,
                                                           c.narrow))
            << "start " << c.start << " direction " << c.direction;

    // Nothing reachable but the start: the start; from -1: none.
    for (int i = 1; i < 6; ++i) bar->GetControl(i)->SetHideFlags(tkhfHidden);
    EXPECT_EQ(0, controls->FindNextNavigable(0, 1));
    bar->GetControl(0)->SetHideFlags(tkhfHidden);
    EXPECT_EQ(-1, controls->FindNextNavigable(-1, 1));
    EXPECT_EQ(-1, controls->FindNextNavigable(-1, -1));
    Owned<TestBar> empty;
    EXPECT_EQ(-1, empty->GetControls()->FindNextNavigable(-1, 1));
}

TEST_F(ControlsTest, FindSearchesAPopupBarBeforeTheNextControl)
{
    // [A popup [B 7, C popup [D 9]], E 9]
    Owned<TestBar> bar;
    CTKControls* controls = bar->GetControls();
    CTKControl* a = controls->Add(tkctPopup, 0);
    CTKControls* inA = a->GetCommandBar()->GetControls();
    CTKControl* b = inA->Add(tkctButton, 7);
    CTKControl* c = inA->Add(tkctPopup, 0);
    CTKControl* d = c->GetCommandBar()->GetControls()->Add(tkctButton, 9);
    CTKControl* e = controls->Add(tkctButton, 9);

    EXPECT_EQ(e, controls->Find(0, 9, FALSE, FALSE));
    EXPECT_EQ(d, controls->Find(0, 9, FALSE, TRUE));
    EXPECT_EQ(b, controls->Find(tkctButton, -1, FALSE, TRUE));
    EXPECT_EQ(nullptr, controls->FindControl(7));
    d->SetVisible(FALSE);
    EXPECT_EQ(e, controls->Find(0, 9, TRUE, TRUE));
    EXPECT_EQ(c, inA->Find(tkctPopup));
}

TEST_F(ControlsTest, OriginalControlsCompareAndDuplicatesLeaveTemporaryOnesOut)
{
    Owned<TestBar> bar;
    AddButtons(bar, 3);
    CTKControls* controls = bar->GetControls();
    EXPECT_TRUE(controls->IsChanged());  // no original yet
    controls->CreateOriginalControls();
    EXPECT_FALSE(controls->IsChanged());
    EXPECT_TRUE(controls->GetOriginalControls()->IsOriginal());

    controls->Add(tkctButton, 5000, nullptr, 1, TRUE);  // temporary
    EXPECT_FALSE(controls->IsChanged());
    CTKControls* copy = controls->Duplicate();
    Owned<CTKControls> hold(copy);
    EXPECT_EQ(3, copy->GetCount());
    EXPECT_TRUE(copy->Compare(controls));
    ASSERT_NE(nullptr, copy->GetOriginalControls());
    EXPECT_TRUE(copy->GetOriginalControls()->Compare(controls));

    controls->GetAt(2)->SetCaption(L"Renamed");
    EXPECT_TRUE(controls->IsChanged());
    controls->GetAt(2)->SetCaption(L"");
    controls->GetAt(2)->SetHideFlags(tkhfCustomize);
    EXPECT_TRUE(controls->IsChanged());
    controls->GetAt(2)->SetHideFlags(tkhfHidden);  // only the user's hiding counts
    EXPECT_FALSE(controls->IsChanged());
    controls->Remove(controls->GetAt(3));
    EXPECT_TRUE(controls->IsChanged());
}

TEST_F(ControlsTest, CopiesOntoThemselvesAndTypeChangesThatMakeNothingKeepEverything)
{
    Owned<TestBar> bar;
    AddButtons(bar, 3);
    CTKControls* controls = bar->GetControls();
    controls->CopyFrom(controls, TRUE);
    EXPECT_EQ(3, controls->GetCount());
    bar->Copy(bar, TRUE);
    EXPECT_EQ(3, bar->GetControlCount());

    // A recursive copy of a bar clones the popup bars; a plain one shares.
    CTKControl* popup = controls->Add(tkctPopup, 0);
    popup->GetCommandBar()->GetControls()->Add(tkctButton, 77);
    Owned<TestBar> deep, shallow;
    deep->Copy(bar, TRUE);
    shallow->Copy(bar, FALSE);
    ASSERT_EQ(4, deep->GetControlCount());
    EXPECT_NE(popup->GetCommandBar(), deep->GetControl(3)->GetCommandBar());
    EXPECT_EQ(77, deep->GetControl(3)->GetCommandBar()->GetControl(0)->m_nId);
    EXPECT_EQ(popup->GetCommandBar(), shallow->GetControl(3)->GetCommandBar());

    // A type that makes no control here: the control stays, null comes back.
    CTKControl* second = controls->GetAt(1);
    EXPECT_EQ(nullptr, controls->SetControlType(second, tkctRadioButton + 1));
    EXPECT_EQ(second, controls->GetAt(1));
    EXPECT_EQ(nullptr, controls->SetControlType(9, tkctPopup));
    // Popup kinds change in place; a button becomes a popup in its place.
    EXPECT_EQ(popup, controls->SetControlType(popup, tkctSplitButtonPopup));
    EXPECT_EQ(tkctSplitButtonPopup, popup->m_nType);
    second->SetCaption(L"Second");
    CTKControl* replaced = controls->SetControlType(second, tkctButtonPopup);
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(replaced, controls->GetAt(1));
    EXPECT_EQ(tkctButtonPopup, replaced->m_nType);
    EXPECT_EQ(1001, replaced->m_nId);
    EXPECT_EQ(CString(L"Second"), replaced->GetCaption());
    EXPECT_EQ(4, controls->GetCount());
    // Types that make nothing through the collection.
    for (int type : {0, tkctRadioButton + 1}) EXPECT_EQ(nullptr, controls->Add(type, 1)) << type;
    // Edit boxes, combo boxes and galleries are made by their types.
    for (const auto& kind : {std::make_pair(tkctEdit, RUNTIME_CLASS(CTKControlEdit)),
                             std::make_pair(tkctComboBox, RUNTIME_CLASS(CTKControlComboBox)),
                             std::make_pair(tkctGallery, RUNTIME_CLASS(CTKControlGallery))}) {
        CTKControl* made = controls->Add(kind.first, 1);
        ASSERT_NE(nullptr, made) << kind.first;
        EXPECT_TRUE(made->IsKindOf(kind.second)) << kind.first;
        EXPECT_EQ(kind.first, made->m_nType);
    }
}

TEST_F(ControlsTest, AMenuBuiltInTheTestBecomesControls)
{
    TestFrame frame;
    Owned<TestBar> bar;
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 400, 26)));
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 1020, L"One");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1001, L"&New\tCtrl+N");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_CHECKED, 1002, L"Open");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 1003, L"Close");
    menu.AppendMenu(MF_STRING | MF_MENUBARBREAK, 1004, L"Second column");
    menu.AppendMenu(MF_STRING | MF_MENUBREAK, 1005, L"Third column");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), L"Recent\t2500");
    menu.AppendMenu(MF_STRING, 0xFF00, L"Nothing");
    menu.AppendMenu(MF_STRING, 0, L"Id zero");
    menu.AppendMenu(MF_STRING, 1007, L"After");
    SetMenuDefaultItem(menu.m_hMenu, 0, TRUE);
    frame.m_nIdleFlags = 0;

    ASSERT_TRUE(bar->LoadMenu(&menu));
    EXPECT_EQ(static_cast<UINT>(CFrameWnd::idleNotify | CFrameWnd::idleLayout), frame.m_nIdleFlags & 0xC);
    ASSERT_EQ(7, bar->GetControlCount());
    CTKControl* c[7];
    for (int i = 0; i < 7; ++i) c[i] = bar->GetControl(i);
    EXPECT_EQ(CString(L"&New"), c[0]->GetCaption());
    EXPECT_EQ(CString(L"Ctrl+N"), c[0]->GetShortcutText());
    EXPECT_TRUE(c[0]->GetDefaultItem());
    EXPECT_FALSE(c[0]->m_bBeginGroup);
    EXPECT_TRUE(c[1]->m_bBeginGroup);  // after the separator
    EXPECT_EQ(1, c[1]->GetChecked());
    EXPECT_EQ(0, c[2]->GetEnabled());
    EXPECT_EQ(static_cast<DWORD>(tkcfWrapRow), c[3]->GetFlags());
    EXPECT_TRUE(c[3]->m_bBeginGroup);   // a bar break starts a group
    EXPECT_EQ(static_cast<DWORD>(tkcfWrapRow), c[4]->GetFlags());
    EXPECT_FALSE(c[4]->m_bBeginGroup);  // a plain break does not
    EXPECT_EQ(tkctPopup, c[5]->m_nType);
    EXPECT_EQ(2500, c[5]->m_nId);
    EXPECT_EQ(CString(L"Recent"), c[5]->GetCaption());
    ASSERT_NE(nullptr, c[5]->GetCommandBar());
    EXPECT_EQ(CString(L"Recent"), c[5]->GetCommandBar()->GetTitle());
    EXPECT_EQ(1020, c[5]->GetCommandBar()->GetControl(0)->m_nId);
    EXPECT_EQ(1007, c[6]->m_nId);
    EXPECT_TRUE(c[6]->m_bBeginGroup);  // id 0 counts as a separator

    // The site heard of every control made, before and after.
    EXPECT_EQ(8u, frame.Count(TKWM_BEFORECREATECONTROL));
    EXPECT_EQ(8u, frame.Count(TKWM_AFTERCREATECONTROL));
    EXPECT_EQ(1u, frame.Count(TKWM_CREATECOMMANDBAR));

    // The frame lays itself out when the thread is next idle.
    int before = frame.layouts;
    PumpIdle();
    EXPECT_GT(frame.layouts, before);
    EXPECT_EQ(0u, frame.m_nIdleFlags);
    bar->DestroyWindow();
}

TEST_F(ControlsTest, TheSiteMayPutItsOwnControlOrRenameAndTheResourcesGivePrompts)
{
    TestFrame frame;
    Owned<TestBar> bar;
    ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 400, 26)));
    CTKControl* seen = nullptr;
    frame.siteAnswer = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
        auto* create = reinterpret_cast<TKCONTROLCREATE*>(lParam);
        if (message == TKWM_AFTERCREATECONTROL) seen = create->pControl;
        if (message != TKWM_BEFORECREATECONTROL) return 0;
        if (create->nId == 1001) {
            auto* own = new CTKControlButton;
            own->m_nId = 4242;
            own->SetCaption(L"Site's own");
            create->pControl = own;
            return 1;
        }
        if (create->nId == 1002) {
            create->strCaption = L"Renamed";
            create->buttonStyle = tkbsCaption;
            return 1;
        }
        return 0;
    };
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1001, L"Replaced");
    menu.AppendMenu(MF_STRING, 1002, L"Original");
    menu.AppendMenu(MF_STRING, 1101, L"Open");
    ASSERT_TRUE(bar->LoadMenu(&menu));
    ASSERT_EQ(3, bar->GetControlCount());
    EXPECT_EQ(4242, bar->GetControl(0)->m_nId);
    EXPECT_EQ(CString(L"Site's own"), bar->GetControl(0)->GetCaption());
    EXPECT_EQ(CString(L"Renamed"), bar->GetControl(1)->GetCaption());
    EXPECT_EQ(tkbsCaption, bar->GetControl(1)->m_nStyle);
    EXPECT_EQ(bar->GetControl(2), seen);
    // The id's prompt from the string table, the menu's text as caption.
    EXPECT_EQ(CString(L"Opens a document"), bar->GetControl(2)->GetDescription());
    EXPECT_EQ(CString(L"Open"), bar->GetControl(2)->GetTooltip());
    bar->DestroyWindow();
}

TEST_F(ControlsTest, APopupOfAMenuResourceTakesItsFirstItem)
{
    Owned<TestBar> bar;
    CTKControl* file = bar->GetControls()->Add(tkctPopup, 6001);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CString(L"&File"), file->GetCaption());
    CTKCommandBar* popup = file->GetCommandBar();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(tkbtPopup, popup->GetType());
    EXPECT_EQ(tkbpPopup, popup->GetPosition());
    ASSERT_EQ(3, popup->GetControlCount());
    EXPECT_EQ(1101, popup->GetControl(0)->m_nId);
    EXPECT_EQ(CString(L"Ctrl+O"), popup->GetControl(0)->GetShortcutText());
    EXPECT_TRUE(popup->GetControl(1)->m_bBeginGroup);
    EXPECT_EQ(1, popup->GetControl(1)->GetChecked());
    EXPECT_EQ(0, popup->GetControl(2)->GetEnabled());
    // The prompt's caption part does not replace the menu's text.
    EXPECT_EQ(CString(L"E&xit"), popup->GetControl(2)->GetCaption());

    // With a manager that keeps actions the items follow actions.
    Owned<CTKCommandBarManager> manager;
    manager->EnableActions();
    Owned<TestBar> managed;
    managed->SetCommandBarManager(manager);
    CTKControl* again = managed->GetControls()->Add(tkctPopup, 6001);
    CTKControl* open = again->GetCommandBar()->GetControl(0);
    ASSERT_NE(nullptr, open->m_pAction);
    EXPECT_EQ(manager->FindAction(1101), open->m_pAction);
    // The action's caption comes from its prompt; the menu's text only
    // fills an empty one.
    EXPECT_EQ(CString(L"Open"), open->GetCaption());
    EXPECT_EQ(CString(L"Open"), open->GetTooltip());
    managed->GetControls()->RemoveAll();
}

}  // namespace
