// Command-bar controls and actions as data: defaults, the effective style,
// hiding, copying, captions and prompts, and how a control follows the
// action of its command id.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"

namespace {

using namespace commandbartest;

using ControlTest = CommandBarTest;

TEST_F(ControlTest, NewControlsStartFromTheirDefaults)
{
    Owned<CTKControl> control;
    EXPECT_EQ(1, control->m_nEnabled);
    EXPECT_EQ(-1, control->m_nCustomStyle);
    EXPECT_TRUE(control->m_bCloseSubMenuOnClick);
    EXPECT_EQ(0, control->m_nType);
    EXPECT_EQ(0, control->m_nChecked);
    EXPECT_TRUE(control->GetCaption().IsEmpty());
    EXPECT_TRUE(control->GetTooltip().IsEmpty());
    EXPECT_TRUE(control->GetDescription().IsEmpty());
    EXPECT_TRUE(control->GetShortcutText().IsEmpty());
    EXPECT_TRUE(control->IsVisible());

    Owned<CTKControlButton> button;
    Owned<CTKControlPopup> popup;
    EXPECT_EQ(tkctButton, button->m_nType);
    EXPECT_EQ(tkctPopup, popup->m_nType);
    // Saved layouts make them by class name.
    EXPECT_EQ(VERSIONABLE_SCHEMA | 38, RUNTIME_CLASS(CTKControlPopup)->m_wSchema);
    // CreateObject by class name returns an object that IsKindOf reports as a button, so the popup
    // class derives from the button class. It is released through InternalRelease because it is a
    // reference-counted CCmdTarget object.
    CObject* made = CRuntimeClass::CreateObject(L"CTKControlPopup");
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CTKControlButton)));
    static_cast<CTKControl*>(made)->InternalRelease();
}

TEST_F(ControlTest, EffectiveStyleTakesTheFirstValueThatIsSet)
{
    // Each case gives the custom, own, layout and bar-default styles, and the result GetStyle must
    // pick. The first one set wins, in that order; -1 marks an unset custom style and 0 marks the
    // others. For example, {2, 3, 4, 1} picks the custom 2.
    struct Case {
        int custom, style, layout, barDefault, expected;
    } cases[] = {
        {-1, 3, 0, 0, 3},  // nothing chosen by the user: the control's style
        {0, 3, 0, 0, 0},   // a custom style of 0 is a choice too
        {2, 3, 4, 1, 2},
        {-1, 0, 4, 1, 4},  // a ribbon group's layout style
        {-1, 0, 0, 5, 5},  // the bar's default button style
        {-1, 0, 0, 0, 0},
    };
    Owned<TestBar> bar;
    for (const Case& c : cases) {
        // A new control is added on every pass, and the bar default is set again each time, so no
        // case depends on the one before it.
        CTKControl* control = bar->GetControls()->Add(tkctButton, 100);
        control->m_nCustomStyle = c.custom;
        control->m_nStyle = c.style;
        control->m_nLayoutStyle = c.layout;
        bar->SetDefaultButtonStyle(c.barDefault);
        EXPECT_EQ(c.expected, control->GetStyle())
            << "custom " << c.custom << " style " << c.style << " layout " << c.layout << " bar " << c.barDefault;
    }
}

TEST_F(ControlTest, HideBitsCountOutsideTheCallersMaskAndAHiddenActionHidesAll)
{
    Owned<CTKControlButton> control;
    // IsVisible takes a mask of hide reasons to ignore. tkhfWrap alone hides the control under
    // mask 0 but not under mask tkhfWrap, while tkhfHidden still hides it under that mask.
    control->SetHideFlags(tkhfWrap);
    EXPECT_FALSE(control->IsVisible(0));
    EXPECT_TRUE(control->IsVisible(tkhfWrap));
    control->SetHideFlags(tkhfWrap | tkhfHidden);
    EXPECT_FALSE(control->IsVisible(tkhfWrap));

    control->SetHideFlags(0);
    // SetVisible only sets or clears the tkhfHidden bit, and leaves the other bits as they are.
    control->SetVisible(FALSE);
    EXPECT_EQ(static_cast<DWORD>(tkhfHidden), control->m_dwHideFlags);
    control->SetVisible(TRUE);
    EXPECT_EQ(0u, control->m_dwHideFlags);

    Owned<CTKControlAction> action;
    action->m_nId = 500;
    control->SetAction(action);
    // An invisible action hides its control even when every bit is in the caller's mask. Showing
    // the action again makes the control visible again.
    action->SetVisible(FALSE);
    EXPECT_FALSE(control->IsVisible(0xFFFFFFFF));
    action->SetVisible(TRUE);
    EXPECT_TRUE(control->IsVisible());
    control->SetAction(nullptr);
}

TEST_F(ControlTest, CopyKeepsTheUsersHideReasonsAndDropsTheLayoutOnes)
{
    Owned<CTKControlButton> source;
    source->m_nId = 42;
    source->SetCaption(L"&Print\tCtrl+P");
    source->SetTooltip(L"Print it");
    source->SetDescription(L"Prints the document");
    source->SetHideFlags(0xFF);
    source->m_nIndex = 7;
    source->SetRect(CRect(1, 2, 3, 4));
    source->m_nSelected = 1;
    source->m_bBeginGroup = TRUE;
    source->m_mapDocTemplatesAssigned.SetAt(3, TRUE);
    source->m_bTemporary = TRUE;

    CTKControl* copy = source->Clone();
    Owned<CTKControl> hold(copy);
    EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CTKControlButton)));
    // 0xFF & ~0x2E is 0xD1. The copy drops the bits in 0x2E, which are the layout reasons named in
    // the test, and keeps the rest of the source's flags.
    EXPECT_EQ(0xFFu & ~0x2Eu, copy->m_dwHideFlags);
    EXPECT_EQ(42, copy->m_nId);
    // The tab in the source caption split it in two: the text before the tab became the caption
    // and the text after it the shortcut, and the copy carries both.
    EXPECT_EQ(CString(L"&Print"), copy->GetCaption());
    EXPECT_EQ(CString(L"Ctrl+P"), copy->GetShortcutText());
    EXPECT_EQ(CString(L"Print it"), copy->GetTooltip());
    EXPECT_TRUE(copy->m_bBeginGroup);
    EXPECT_TRUE(copy->m_bTemporary);
    EXPECT_TRUE(copy->m_mapDocTemplatesAssigned.Contains(3));
    // Where it stands and its state are its own.
    EXPECT_EQ(0, copy->m_nIndex);
    EXPECT_TRUE(copy->GetRect().IsRectNull());
    EXPECT_EQ(0, copy->GetSelected());

    // Onto itself nothing changes.
    source->Copy(source);
    EXPECT_EQ(0xFFu, source->m_dwHideFlags);
    EXPECT_EQ(CString(L"&Print"), source->GetCaption());
}

TEST_F(ControlTest, CaptionsPromptsAndTheirShortcuts)
{
    Owned<CTKControlButton> control;
    // SetCaption splits at the tab and stores the tail as the automatic shortcut. GetShortcutText
    // returns that tail until SetShortcutText sets an explicit one, which then takes precedence.
    control->SetCaption(L"Open\tCtrl+O");
    EXPECT_EQ(CString(L"Open"), control->GetCaption());
    EXPECT_EQ(CString(L"Ctrl+O"), control->m_strShortcutTextAuto);
    EXPECT_EQ(CString(L"Ctrl+O"), control->GetShortcutText());
    control->SetShortcutText(L"F3");
    EXPECT_EQ(CString(L"F3"), control->GetShortcutText());

    // Two parts: no caption part, so the tooltip is the caption.
    Owned<CTKControlButton> save;
    // A prompt is split at newlines: the first part is the description and the second the tooltip.
    save->SetPrompt(L"Saves the document\nSave");
    EXPECT_EQ(CString(L"Saves the document"), save->GetDescription());
    EXPECT_EQ(CString(L"Save"), save->GetTooltip());
    EXPECT_EQ(CString(L"Save"), save->GetCaption());
    // Four parts: caption and key tip of their own; a caption is kept.
    Owned<CTKControlButton> find;
    find->SetCaption(L"Find");
    // The third and fourth parts are the caption and the key tip. The control already has a
    // caption, so F&ind is not used and the caption stays Find.
    find->SetPrompt(L"Finds text\nFind text\nF&ind\nF");
    EXPECT_EQ(CString(L"Find"), find->GetCaption());
    EXPECT_EQ(CString(L"F"), find->GetKeyboardTip());
    EXPECT_EQ(CString(L"Find text"), find->GetTooltip());

    // The accessible name: no mnemonics, the shortcut after a tab.
    Owned<CTKControlButton> print;
    print->SetCaption(L"&Print\tCtrl+P");
    // Ampersand mnemonics are stripped from the accessible name, but the tab and the shortcut
    // after it are kept.
    EXPECT_EQ(CString(L"Print\tCtrl+P"), print->GetAccessibleName());
    VARIANT self;
    VariantInit(&self);
    BSTR key = nullptr;
    // The keyboard shortcut is the letter after a single ampersand. A doubled && is a literal
    // ampersand and is skipped, so in "A && &B" the key is B.
    ASSERT_EQ(S_OK, print->get_accKeyboardShortcut(self, &key));
    EXPECT_STREQ(L"P", key);
    SysFreeString(key);
    print->SetCaption(L"A && &B");
    ASSERT_EQ(S_OK, print->get_accKeyboardShortcut(self, &key));
    EXPECT_STREQ(L"B", key);
    SysFreeString(key);
}

TEST_F(ControlTest, AControlFollowsItsActionUntilDetached)
{
    Owned<CTKCommandBarManager> manager;
    // Actions are only available after EnableActions has been called.
    manager->EnableActions();
    CTKControlActions* actions = manager->GetActions();
    // Kept sorted; ids outside 1..0xFFFFFFE have none.
    for (int id : {30, 10, 20}) ASSERT_NE(nullptr, actions->CreateAction(id));
    ASSERT_EQ(3, actions->GetCount());
    EXPECT_EQ(10, actions->GetAt(0)->GetId());
    EXPECT_EQ(30, actions->GetAt(2)->GetId());
    EXPECT_EQ(actions->GetAt(1), actions->FindAction(20));
    EXPECT_EQ(nullptr, actions->FindAction(25));
    // 0 and 0xFFFFFFF lie just outside the accepted range of 1 to 0xFFFFFFE, so CreateAction
    // returns null for both.
    EXPECT_EQ(nullptr, actions->CreateAction(0));
    EXPECT_EQ(nullptr, actions->CreateAction(0xFFFFFFF));

    CTKControlAction* action = actions->FindAction(20);
    action->SetCaption(L"Zoom\tCtrl+Z");
    action->SetTooltip(L"Zoom in");
    Owned<CTKControlButton> control;
    control->SetCaption(L"Own caption");
    control->SetTooltip(L"Own tooltip");
    // Attaching an action replaces the control's own caption and tooltip with the action's and
    // takes the action's id. It also sets enabled and checked to -1, so GetEnabled and GetChecked
    // read their values from the action, as the next steps show.
    control->SetAction(action);
    EXPECT_EQ(-1, control->m_nEnabled);
    EXPECT_EQ(-1, control->m_nChecked);
    EXPECT_EQ(20, control->m_nId);
    EXPECT_EQ(CString(L"Zoom"), control->GetCaption());
    EXPECT_EQ(CString(L"Zoom in"), control->GetTooltip());
    action->SetEnabled(FALSE);
    action->SetChecked(1);
    EXPECT_EQ(0, control->GetEnabled());
    EXPECT_EQ(1, control->GetChecked());
    // While the manager customises every action is enabled.
    Owned<CCmdTarget> context;
    manager->SetCustomizeMode(context);
    EXPECT_EQ(1, control->GetEnabled());
    manager->SetCustomizeMode(nullptr);

    // Detaching puts enabled and checked back to their defaults of 1 and 0, and the action no
    // longer counts the control.
    control->SetAction(nullptr);
    EXPECT_EQ(1, control->m_nEnabled);
    EXPECT_EQ(0, control->m_nChecked);
    EXPECT_EQ(0, action->GetControlCount());
}

}  // namespace
