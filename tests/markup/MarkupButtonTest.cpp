// Buttons, toggle buttons, check boxes and radio buttons: sizes, the
// pressed state under enter, leave, press and release, Click, the toggle
// cycles and radio groups; the hyperlink's click.
#include <gtest/gtest.h>

#include <string>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupPanels.h"
#include "toolkit/markup/MarkupTextElements.h"

namespace {

// All markup types are registered once for the whole suite, before any test builds markup.
class MarkupButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MarkupRegisterAllTypes(); }
};

// Attaches a recorder for Click and for the three check-state events. The expectations below show
// each raised event appended as "Event:tag " to the log.
void Listen(CTKMarkupInputElement* e, std::wstring* log)
{
    for (CTKMarkupRoutedEvent* ev : {CTKMarkupButtonBase::ClickEvent, CTKMarkupToggleButton::CheckedEvent,
                                     CTKMarkupToggleButton::UncheckedEvent, CTKMarkupToggleButton::IndeterminateEvent})
        e->AddHandler(ev, new EventRecorder(log));
}

// These helpers call the element's handlers directly with fresh argument objects; no window or
// real mouse is involved.
void Press(CTKMarkupInputElement* e)
{
    CTKMarkupMouseButtonEventArgs args;
    e->OnMouseLeftButtonDown(&args);
}

void Release(CTKMarkupInputElement* e)
{
    CTKMarkupMouseButtonEventArgs args;
    e->OnMouseLeftButtonUp(&args);
}

void Enter(CTKMarkupInputElement* e)
{
    CTKMarkupMouseEventArgs args;
    e->OnMouseEnter(&args);
}

void Leave(CTKMarkupInputElement* e)
{
    CTKMarkupMouseEventArgs args;
    e->OnMouseLeave(&args);
}

}  // namespace

TEST_F(MarkupButtons, SizesAndContentPlace)
{
    BuildResult r = BuildMarkup(L"<Button><Border Width='20' Height='10'/></Button>");
    ASSERT_TRUE(r.root) << r.error;
    auto* button = MarkupCast<CTKMarkupButton>(r.root.Get());
    button->Measure(nullptr, 100, 100);
    // The 20 x 10 border is measured as 28 x 18, that is 4 extra on each side.
    EXPECT_EQ(button->GetDesiredSize().cx, 28);
    EXPECT_EQ(button->GetDesiredSize().cy, 18);
    button->Arrange({0, 0, 40, 30});
    CTKMarkupUIElement* content = button->GetContent();
    EXPECT_EQ(content->GetVisualOffsetX(), 10);  // (4, 4, 36, 26), the 20 x 10 border centred
    EXPECT_EQ(content->GetFinalRect().left, 4);
    EXPECT_EQ(content->GetFinalRect().bottom, 26);
    Enter(button);
    Press(button);
    button->Arrange({0, 0, 40, 30});
    // The classic look moves the content while pressed; a visual style does not.
    int32_t moved = button->IsThemed() ? 0 : 1;
    EXPECT_EQ(content->GetFinalRect().left, 4 + moved);
    EXPECT_EQ(content->GetFinalRect().bottom, 26 + moved);

    const struct {
        const wchar_t* text;
        int32_t w, h;
    } sizes[] = {{L"<CheckBox/>", 16, 0}, {L"<RadioButton/>", 16, 13}, {L"<CheckBox Padding='1'/>", 18, 2}};
    for (const auto& c : sizes) {
        BuildResult b = BuildMarkup(c.text);
        ASSERT_TRUE(b.root) << b.error;
        auto* e = MarkupCast<CTKMarkupUIElement>(b.root.Get());
        e->Measure(nullptr, 100, 100);
        EXPECT_EQ(e->GetDesiredSize().cx, c.w) << c.text;
        EXPECT_EQ(e->GetDesiredSize().cy, c.h) << c.text;
    }
}

TEST_F(MarkupButtons, ClickNeedsPressAndReleaseOnTheButton)
{
    BuildResult r = BuildMarkup(L"<Button Tag='b'/>");
    auto* button = MarkupCast<CTKMarkupButton>(r.root.Get());
    std::wstring log;
    Listen(button, &log);
    Enter(button);
    Press(button);
    EXPECT_TRUE(button->IsPressed());
    // Leaving while pressed clears the pressed state, but IsMouseOver stays true. Entering again
    // restores the press, so the release then counts as a click.
    Leave(button);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(MarkupBoolValue(button, CTKMarkupInputElement::IsMouseOverProperty, false));
    Enter(button);
    EXPECT_TRUE(button->IsPressed());
    Release(button);
    EXPECT_EQ(log, L"Click:b ");
    // Released outside: no click, and the hover look ends at release.
    log.clear();
    Press(button);
    Leave(button);
    Release(button);
    EXPECT_EQ(log, L"");
    EXPECT_FALSE(MarkupBoolValue(button, CTKMarkupInputElement::IsMouseOverProperty, false));
    // A release without a press is not handled.
    CTKMarkupMouseButtonEventArgs args;
    // The return value of handled shows whether the button took the event; a release with no press
    // before it must leave it at 0.
    button->OnMouseLeftButtonUp(&args);
    EXPECT_EQ(args.handled, 0);
    // Disabled: the press is swallowed.
    button->SetValue(CTKMarkupUIElement::IsEnabledProperty, CTKMarkupBool::CreateFalseValue());
    Enter(button);
    Press(button);
    Release(button);
    EXPECT_EQ(log, L"");
}

TEST_F(MarkupButtons, ToggleCyclesAndRadioGroups)
{
    BuildResult r = BuildMarkup(L"<CheckBox Tag='c' IsThreeState='True'/>");
    auto* box = MarkupCast<CTKMarkupCheckBox>(r.root.Get());
    std::wstring log;
    Listen(box, &log);
    for (int i = 0; i < 3; ++i) {
        Enter(box);
        Press(box);
        Release(box);
    }
    // Three clicks on a three-state box cycle through checked, indeterminate and unchecked. Each
    // state event comes before its Click, and the box ends unchecked.
    EXPECT_EQ(log, L"Checked:c Click:c Indeterminate:c Click:c Unchecked:c Click:c ");
    EXPECT_EQ(box->GetIsChecked(), CTKMarkupToggleButton::kFalse);

    // a and b share the inner panel, while "other" is a child of the outer panel. The expectations
    // show that the group is formed per parent panel.
    BuildResult g = BuildMarkup(
        L"<StackPanel><StackPanel><RadioButton Tag='a'/><RadioButton Tag='b'/></StackPanel>"
        L"<RadioButton Tag='other' IsChecked='True'/></StackPanel>");
    ASSERT_TRUE(g.root) << g.error;
    auto* outer = MarkupCast<CTKMarkupPanel>(g.root.Get());
    auto* inner = MarkupCast<CTKMarkupPanel>(outer->GetVisualChild(0));
    auto* a = MarkupCast<CTKMarkupRadioButton>(inner->GetVisualChild(0));
    auto* b = MarkupCast<CTKMarkupRadioButton>(inner->GetVisualChild(1));
    auto* other = MarkupCast<CTKMarkupRadioButton>(outer->GetVisualChild(1));
    log.clear();
    Listen(a, &log);
    Listen(b, &log);
    for (CTKMarkupRadioButton* click : {a, a, b}) {
        Enter(click);
        Press(click);
        Release(click);
        Leave(click);
    }
    // Clicking a checked radio button raises Checked again. Checking b unchecks a first, and
    // "other", in another panel, stays checked.
    EXPECT_EQ(log, L"Checked:a Click:a Checked:a Click:a Unchecked:a Checked:b Click:b ");
    EXPECT_EQ(a->GetIsChecked(), CTKMarkupToggleButton::kFalse);
    EXPECT_EQ(other->GetIsChecked(), CTKMarkupToggleButton::kTrue);
}

TEST_F(MarkupButtons, HyperlinkClicksOnce)
{
    BuildResult r = BuildMarkup(L"<TextBlock Tag='t'><Hyperlink Tag='h'><Bold>go</Bold></Hyperlink></TextBlock>");
    ASSERT_TRUE(r.root) << r.error;
    // The hyperlink is reached two logical levels below the text block.
    CTKMarkupObject* link = r.root->GetLogicalChild(0)->GetLogicalChild(0);
    auto* hyperlink = MarkupCast<CTKMarkupHyperlink>(link);
    ASSERT_TRUE(hyperlink);
    std::wstring log;
    Listen(hyperlink, &log);
    Listen(MarkupCast<CTKMarkupInputElement>(r.root.Get()), &log);
    Press(hyperlink);
    Release(hyperlink);
    Release(hyperlink);
    // One press and release raises Click on the hyperlink, and the same click is then recorded on
    // the text block. The second release, with no press before it, adds nothing.
    EXPECT_EQ(log, L"Click:h Click:t ");
}
