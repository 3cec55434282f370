// Real input (SendInput) into a window that hosts a markup context: button,
// hyperlink, check-box and radio-button clicks reaching the context's Click
// handler, the elements entered and left and the hover trigger, the wheel,
// the hand cursor, the tooltip hit test and the inert keyboard navigation.
// Screenshots in test-output.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "tests/markup/MarkupHostWindow.h"
#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupDecorators.h"
#include "toolkit/markup/MarkupScrollViewer.h"

namespace {

using controlstest::LeftDown;
using controlstest::LeftUp;
using controlstest::MoveTo;
using controlstest::Pump;

void Wheel(int delta)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = (DWORD)delta;
    SendInput(1, &input, sizeof input);
    Pump();
}

// The middle of an element, in client (and, at the screen origin, screen)
// coordinates; `dx` from its left edge when given.
POINT Middle(CTKMarkupVisual* v, int dx = -1)
{
    int x = 0, y = 0;
    for (CTKMarkupVisual* p = v; p; p = p->GetVisualParent()) x += p->GetVisualOffsetX(), y += p->GetVisualOffsetY();
    MarkupSize s = v->GetRenderSize();
    return {x + (dx >= 0 ? dx : s.cx / 2), y + s.cy / 2};
}

}  // namespace

TEST(MarkupInput, RealMouseInput)
{
    MarkupHostWindow host(
        L"<StackPanel Background='White'><Button Tag='button' Height='30' Margin='4'>Press me</Button>"
        L"<TextBlock Tag='text' Height='24'><Hyperlink Tag='link'>a link</Hyperlink></TextBlock>"
        L"<CheckBox Tag='check' IsThreeState='True' Height='20'>three states</CheckBox>"
        L"<Border Tag='hand' Height='24' Background='#C0C0FF' Cursor='Hand' ToolTip='outer'>"
        L"<Border Tag='inner' Margin='4' Background='#8080FF' ToolTip='inner tip'/></Border>"
        L"<ScrollViewer Tag='viewer' Height='100'><StackPanel><Border Height='300'><Border.Background>"
        L"<LinearGradientBrush EndPoint='0,1'><GradientStop Color='Yellow'/><GradientStop Offset='1' Color='Green'/>"
        L"</LinearGradientBrush></Border.Background></Border></StackPanel></ScrollViewer></StackPanel>",
        300, 320);
    ASSERT_TRUE(host.root);
    Pump(100);
    auto* root = MarkupCast<CTKMarkupVisual>(host.root);

    // A click on the button reaches the context's handler once; a press
    // released outside does not click.
    CTKMarkupVisual* button = FindByTag(root, L"button");
    ASSERT_TRUE(button);
    controlstest::Click(Middle(button));
    EXPECT_EQ(host.clicks, L"button ");
    MoveTo(Middle(button));
    LeftDown();
    MoveTo(290, 300);
    LeftUp();
    EXPECT_EQ(host.clicks, L"button ");

    host.clicks.clear();
    controlstest::Click(Middle(FindByTag(root, L"text"), 8));
    EXPECT_EQ(host.clicks, L"link ");

    auto* check = MarkupCast<CTKMarkupCheckBox>(FindByTag(root, L"check"));
    ASSERT_TRUE(check);
    int states[3];
    for (int& state : states) {
        controlstest::Click(Middle(check, 6));
        state = check->GetIsChecked();
    }
    EXPECT_EQ(states[0], CTKMarkupToggleButton::kTrue);
    EXPECT_EQ(states[1], CTKMarkupToggleButton::kIndeterminate);
    EXPECT_EQ(states[2], CTKMarkupToggleButton::kFalse);

    // The hand cursor and the innermost tooltip.
    MoveTo(Middle(FindByTag(root, L"inner")), 60);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    EXPECT_NE(host.context->ToolHitTest(&info), -1);
    ASSERT_TRUE(info.lpszText);
    EXPECT_EQ(std::wstring(info.lpszText), L"inner tip");
    free(info.lpszText);

    // The wheel scrolls the viewer by 48.
    auto* viewer = MarkupCast<CTKMarkupScrollViewer>(FindByTag(root, L"viewer"));
    ASSERT_TRUE(viewer);
    MoveTo(Middle(viewer).x - 20, Middle(viewer).y);
    Wheel(-WHEEL_DELTA);
    EXPECT_EQ(viewer->GetScrollOffset(true), 48);

    // Holding the down arrow repeats; dragging the thumb follows the mouse.
    // The bar runs its own loop while the button is held.
    viewer->SetScrollOffset(true, 0);
    Pump(50);
    CTKMarkupScrollBar* bar = viewer->GetScrollBar(true);
    ASSERT_TRUE(bar);
    const CTKMarkupScrollBar::Position& p = bar->GetPosition();
    POINT origin = Middle(bar);
    origin.y -= bar->GetRenderSize().cy / 2;
    MoveTo(origin.x, origin.y + p.barEnd - 3);
    controlstest::PressAndRelease(nullptr, 700);
    int32_t repeated = viewer->GetScrollOffset(true);
    EXPECT_GE(repeated, 48);  // the press, the first repeat after 4/5 of the double-click time, then more
    EXPECT_EQ(repeated % 16, 0);

    viewer->SetScrollOffset(true, 0);
    Pump(50);
    POINT grip = {origin.x, origin.y + (p.thumbStart + p.thumbEnd) / 2};
    MoveTo(grip);
    int32_t thumbBefore = p.thumbStart;
    controlstest::PressAndRelease([grip] { controlstest::SendMouse(MOUSEEVENTF_MOVE, grip.x, grip.y + 30); }, 150);
    EXPECT_EQ(viewer->GetScrollOffset(true), bar->GetPositionFromPixel(thumbBefore + 30));
    EXPECT_GT(viewer->GetScrollOffset(true), 0);

    // Focus and keys are answered not handled.
    LRESULT result = 0;
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_SETFOCUS, 0, 0, &result));
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_KILLFOCUS, 0, 0, &result));
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_KEYDOWN, VK_TAB, 0, &result));

    InvalidateRect(host.hwnd, nullptr, TRUE);
    Pump(100);
    testshots::SaveScreenshot(ShotName(L"markup_input").c_str());
}

TEST(MarkupInput, EnterLeavePathsAndHoverTrigger)
{
    MarkupHostWindow host(
        L"<Page Tag='page'><Page.Resources><Style x:Key='hover' TargetType='Border'>"
        L"<Setter Property='Background' Value='#C0C0C0'/><Style.Triggers><Trigger Property='IsMouseOver' Value='True'>"
        L"<Trigger.Setters><Setter Property='Background' Value='#FF0000'/></Trigger.Setters></Trigger></Style.Triggers>"
        L"</Style></Page.Resources><StackPanel Tag='panel' Background='White'>"
        L"<Border Tag='outer' Height='90' Style='{StaticResource hover}'>"
        L"<Border Tag='middle' Margin='15' Background='#8080FF'><Border Tag='inner' Margin='15' Background='#4040FF'/>"
        L"</Border></Border><Border Tag='sibling' Height='40' Background='#00FF00'/></StackPanel></Page>",
        200, 200);
    ASSERT_TRUE(host.root);
    auto* root = MarkupCast<CTKMarkupVisual>(host.root);
    std::wstring log;
    for (const wchar_t* tag : {L"page", L"panel", L"outer", L"middle", L"inner", L"sibling"}) {
        CTKMarkupVisual* e = FindByTag(root, tag);
        ASSERT_TRUE(e) << tag;
        e->AddHandler(CTKMarkupInputElement::MouseEnterEvent, new EventRecorder(&log));
        e->AddHandler(CTKMarkupInputElement::MouseLeaveEvent, new EventRecorder(&log));
    }
    CTKMarkupVisual* outer = FindByTag(root, L"outer");
    auto background = [outer] {
        auto* b = MarkupCast<CTKMarkupSolidColorBrush>(outer->GetValue(CTKMarkupBorder::BackgroundProperty));
        return b ? b->GetColor() : 0;
    };
    auto pixel = [&host](POINT p) {
        Pump(100);
        HDC dc = GetDC(host.hwnd);
        COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(host.hwnd, dc);
        return c;
    };
    POINT outerOnly = {6, 45};
    MoveTo(500, 10);
    Pump(100);
    log.clear();

    // Each move reports the elements left, then those entered, innermost
    // first; the ancestors both share get nothing.
    const struct {
        POINT to;
        const wchar_t* events;
        bool hovered;
    } moves[] = {
        {outerOnly, L"MouseEnter:outer MouseEnter:panel MouseEnter:page ", true},
        {Middle(FindByTag(root, L"inner")), L"MouseEnter:inner MouseEnter:middle ", true},
        {{20, 45}, L"MouseLeave:inner ", true},
        {Middle(FindByTag(root, L"sibling")), L"MouseLeave:middle MouseLeave:outer MouseEnter:sibling ", false},
        {outerOnly, L"MouseLeave:sibling MouseEnter:outer ", true},
        {{500, 10}, L"MouseLeave:outer MouseLeave:panel MouseLeave:page ", false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "to " << m.to.x << "," << m.to.y);
        log.clear();
        MoveTo(m.to);
        if (m.to.x >= 200) Pump(600);  // the leave tracking checks the cursor on a timer
        EXPECT_EQ(log, m.events);
        // The hover trigger sets the outer border's background and takes it
        // back when the mouse leaves it and all inside it.
        EXPECT_EQ(background(), m.hovered ? 0xFF0000FFu : 0xFFC0C0C0u);  // 0xAABBGGRR
        EXPECT_EQ(pixel(outerOnly), m.hovered ? RGB(255, 0, 0) : RGB(192, 192, 192));
    }
}

TEST(MarkupInput, RadioGroupUnderRealClicks)
{
    MarkupHostWindow host(
        L"<StackPanel Background='White'><StackPanel><RadioButton Tag='a' Height='20'>a</RadioButton>"
        L"<RadioButton Tag='b' Height='20'>b</RadioButton><RadioButton Tag='c' Height='20'>c</RadioButton>"
        L"</StackPanel><RadioButton Tag='other' Height='20' IsChecked='True'>other group</RadioButton></StackPanel>",
        200, 100);
    ASSERT_TRUE(host.root);
    Pump(100);
    auto* root = MarkupCast<CTKMarkupVisual>(host.root);
    CTKMarkupRadioButton* radios[4];
    std::wstring log;
    int i = 0;
    for (const wchar_t* tag : {L"a", L"b", L"c", L"other"}) {
        radios[i] = MarkupCast<CTKMarkupRadioButton>(FindByTag(root, tag));
        ASSERT_TRUE(radios[i]) << tag;
        radios[i]->AddHandler(CTKMarkupToggleButton::CheckedEvent, new EventRecorder(&log));
        radios[i]->AddHandler(CTKMarkupToggleButton::UncheckedEvent, new EventRecorder(&log));
        ++i;
    }
    auto states = [&radios] {
        std::wstring s;
        for (CTKMarkupRadioButton* r : radios) s += r->GetIsChecked() == CTKMarkupToggleButton::kTrue ? L'1' : L'0';
        return s;
    };
    // A click checks the button and unchecks the others of its panel; a click
    // on the checked one keeps it checked; another panel's group stays.
    const struct {
        int radio;
        const wchar_t* events;
        const wchar_t* checked;
    } clicks[] = {
        {0, L"Checked:a ", L"1001"},
        {1, L"Unchecked:a Checked:b ", L"0101"},
        {1, L"Checked:b ", L"0101"},
        {2, L"Unchecked:b Checked:c ", L"0011"},
        {0, L"Unchecked:c Checked:a ", L"1001"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.radio);
        log.clear();
        host.clicks.clear();
        controlstest::Click(Middle(radios[c.radio], 6));
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(states(), c.checked);
        EXPECT_EQ(host.clicks, std::wstring(L"abc")[c.radio] + std::wstring(L" "));
    }
    InvalidateRect(host.hwnd, nullptr, TRUE);
    Pump(100);
    testshots::SaveScreenshot(ShotName(L"markup_radio").c_str());
}
