// The themed button: every kind in every theme on one window (kept as a
// screenshot); in the resource-picture theme the pointer and the left
// button, moved and pressed for real, pick the picture's frames; drop-down
// and split buttons tell their parent while they show pressed; the push
// button's layout of image and text; the ultra-flat glyphs pixel by pixel.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ButtonThemes.h"
#include "toolkit/controls/Edit.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupVisual.h"

#include <memory>
#include <vector>

namespace {

using namespace controlstest;
using drawtest::Hex;
using drawtest::Near;

// The flat centre colours of the frames of the PUSHBUTTON picture.
const COLORREF kPushNormal = RGB(221, 221, 221), kPushHot = RGB(190, 230, 253), kPushPressed = RGB(150, 205, 240),
               kPushDisabled = RGB(244, 244, 244), kPushDefault = RGB(205, 232, 247);

// A top-level window holding buttons; it records the WM_COMMAND it gets,
// and for the drop-down code what the button looked like at that moment.
class ButtonHost : public CWnd {
public:
    struct Command {
        UINT id;
        UINT code;
        int pushedState;
        UINT systemState;
        COLORREF centre;
    };
    std::vector<Command> commands;
    std::vector<std::unique_ptr<CTKButton>> buttons;

    BOOL CreateAt(const CRect& rect, const wchar_t* title)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, title, WS_POPUP | WS_VISIBLE | WS_CAPTION, rect, nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        return TRUE;
    }

    CTKButton* Add(const wchar_t* text, DWORD style, const CRect& rect, UINT id, int theme, int pushStyle = 0)
    {
        auto button = std::make_unique<CTKButton>();
        button->SetThemeById(theme);
        button->SetPushButtonStyle(pushStyle);
        if (!button->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rect, this, id)) return nullptr;
        button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        buttons.push_back(std::move(button));
        return buttons.back().get();
    }

    size_t Count(UINT code) const
    {
        size_t n = 0;
        for (const Command& c : commands) n += c.code == code;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam) {
            HWND from = reinterpret_cast<HWND>(lParam);
            auto* button = dynamic_cast<CTKButton*>(CWnd::FromHandlePermanent(from));
            Command c = {LOWORD(wParam), HIWORD(wParam), button ? button->IsPushed() : -1,
                         static_cast<UINT>(::SendMessageW(from, BM_GETSTATE, 0, 0)), CLR_INVALID};
            if (c.code == TKBN_DROPDOWN) {
                // What the user sees while the parent would show its menu.
                ::UpdateWindow(from);
                c.centre = WindowPixel(from, 5, 14);
            }
            commands.push_back(c);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(ButtonTest, EveryKindInEveryTheme)
{
    MoveTo(1000, 740);
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(10, 10, 970, 330), L"Buttons in themes 0 to 6"));
    host.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    struct Kind {
        const wchar_t* text;
        DWORD style;
        int pushStyle;
    } kinds[] = {{L"Push", BS_PUSHBUTTON, 0},       {L"Default", BS_DEFPUSHBUTTON, 0},
                 {L"Check", BS_AUTOCHECKBOX, 0},    {L"Three", BS_AUTO3STATE, 0},
                 {L"Radio", BS_AUTORADIOBUTTON, 0}, {L"Group", BS_GROUPBOX, 0},
                 {L"Drop", BS_PUSHBUTTON, 1},       {L"Split", BS_PUSHBUTTON, 3}};
    for (int theme = 0; theme <= 6; ++theme)
        for (int k = 0; k < 8; ++k) {
            CRect r(8 + k * 118, 6 + theme * 42, 8 + k * 118 + 110, 6 + theme * 42 + 34);
            CTKButton* b = host.Add(kinds[k].text, kinds[k].style | (k == 4 ? WS_GROUP : 0), r,
                                    static_cast<UINT>(100 + theme * 10 + k), theme, kinds[k].pushStyle);
            ASSERT_NE(nullptr, b);
            if (k == 2 || k == 4) b->SetChecked(1);
            if (k == 3) b->SetChecked(2);
            EXPECT_EQ(theme, b->GetTheme()->GetThemeId());
            EXPECT_EQ(theme == 0, b->GetUseVisualStyle() != FALSE);
        }
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Theme 6: the push button shows frame 0, the default button frame 4.
    CTKButton* push6 = host.buttons[6 * 8 + 0].get();
    CTKButton* default6 = host.buttons[6 * 8 + 1].get();
    PumpUntil([&] { return ScreenPixel(default6->m_hWnd, 5, 14) == kPushDefault; }, 3000);
    auto screen = Screenshot(L"buttons");

    EXPECT_EQ(Hex(kPushNormal), Hex(ClientPixel(*screen, push6->m_hWnd, 5, 14)));
    EXPECT_EQ(Hex(kPushDefault), Hex(ClientPixel(*screen, default6->m_hWnd, 5, 14)));
    // Its checked check box and radio button show the checked frames.
    EXPECT_EQ(Hex(RGB(240, 246, 236)), Hex(ClientPixel(*screen, host.buttons[6 * 8 + 2]->m_hWnd, 2, 12)));
    host.DestroyWindow();
}

TEST(ButtonTest, ResourceThemeFollowsPointerAndPress)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 500, 300), L"Resource theme"));
    CTKButton* push = host.Add(L"Push", BS_PUSHBUTTON, CRect(20, 20, 110, 48), 1, 6);
    CTKButton* disabled = host.Add(L"Off", BS_PUSHBUTTON | WS_DISABLED, CRect(130, 20, 220, 48), 2, 6);
    CTKButton* def = host.Add(L"Default", BS_DEFPUSHBUTTON, CRect(240, 20, 330, 48), 3, 6);
    ASSERT_TRUE(push && disabled && def);
    MoveTo(ScreenPoint(host.m_hWnd, 60, 120));
    PumpUntil([&] { return WindowPixel(push->m_hWnd, 5, 14) == kPushNormal; }, 2000);
    EXPECT_EQ(Hex(kPushNormal), Hex(WindowPixel(push->m_hWnd, 5, 14)));
    EXPECT_EQ(Hex(kPushDisabled), Hex(WindowPixel(disabled->m_hWnd, 5, 14)));
    EXPECT_EQ(Hex(kPushDefault), Hex(WindowPixel(def->m_hWnd, 5, 14)));

    Glide(ScreenPoint(push->m_hWnd, 45, 14));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(push->m_hWnd, 5, 14) == kPushHot; }, 1000))
        << Hex(WindowPixel(push->m_hWnd, 5, 14));
    LeftDown();
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(push->m_hWnd, 5, 14) == kPushPressed; }, 1000))
        << Hex(WindowPixel(push->m_hWnd, 5, 14));
    EXPECT_EQ(CTKButton::Pressed, push->IsPushed());
    LeftUp();
    EXPECT_EQ(1u, host.Count(BN_CLICKED));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(push->m_hWnd, 5, 14) == kPushHot; }, 1000));
    Glide(ScreenPoint(host.m_hWnd, 60, 120));
    EXPECT_TRUE(PumpUntil([&] { return WindowPixel(push->m_hWnd, 5, 14) == kPushNormal; }, 2000))
        << Hex(WindowPixel(push->m_hWnd, 5, 14));
    EXPECT_FALSE(push->IsHighlighted());

    // Disabled stays frame 3 whatever the pointer does.
    Glide(ScreenPoint(disabled->m_hWnd, 45, 14));
    LeftDown();
    LeftUp();
    EXPECT_EQ(Hex(kPushDisabled), Hex(WindowPixel(disabled->m_hWnd, 5, 14)));
    host.DestroyWindow();
}

TEST(ButtonTest, DropDownAndSplitButtonsTellTheirParent)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 500, 300), L"Drop-down buttons"));
    CTKButton* drop = host.Add(L"Menu", BS_PUSHBUTTON, CRect(20, 20, 130, 48), 1, 6, CTKButton::PushDropDown);
    CTKButton* split = host.Add(L"Split", BS_PUSHBUTTON, CRect(150, 20, 260, 48), 2, 6, CTKButton::PushSplit);
    ASSERT_TRUE(drop && split);
    Pump(100);

    drop->SendMessage(BM_SETSTATE, TRUE);
    ASSERT_EQ(1u, host.commands.size());
    EXPECT_EQ(1u, host.commands[0].id);
    EXPECT_EQ(TKBN_DROPDOWN, host.commands[0].code);
    EXPECT_EQ(CTKButton::DroppingDown, host.commands[0].pushedState);
    EXPECT_EQ(Hex(kPushPressed), Hex(host.commands[0].centre));
    EXPECT_EQ(CTKButton::Released, drop->IsPushed());
    // While it runs, state changes are ignored; afterwards they count again.
    drop->SendMessage(BM_SETSTATE, FALSE);
    Pump(50);
    EXPECT_EQ(Hex(kPushNormal), Hex(WindowPixel(drop->m_hWnd, 5, 14)));

    // A click on the split button's arrow: the notification, no press.
    host.commands.clear();
    Click(ScreenPoint(split->m_hWnd, 110 - 8, 14));
    ASSERT_EQ(1u, host.commands.size());
    EXPECT_EQ(TKBN_DROPDOWN, host.commands[0].code);
    EXPECT_EQ(0u, host.commands[0].systemState & BST_PUSHED);
    EXPECT_EQ(0u, host.Count(BN_CLICKED));
    // Left of the arrow it is a push button.
    host.commands.clear();
    Click(ScreenPoint(split->m_hWnd, 30, 14));
    EXPECT_EQ(1u, host.Count(BN_CLICKED));
    EXPECT_EQ(0u, host.Count(TKBN_DROPDOWN));
    // Space on the focused drop-down button drops it down too.
    host.commands.clear();
    drop->SetFocus();
    Press(VK_SPACE);
    EXPECT_EQ(1u, host.Count(TKBN_DROPDOWN));
    host.DestroyWindow();
}

// A 16 x 16 image for layout tests.
CTKImageManagerIcon* MakeImage()
{
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, LR_SHARED));
    auto* image = new CTKImageManagerIcon(0, 16, 16, nullptr);
    IconHandle handle(icon);
    image->SetIcon(handle);
    return image;
}

TEST(ButtonTest, CalcRectsPlacesImageAndText)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 400, 250), L"Layout"));
    CTKButton* b = host.Add(L"Text", BS_PUSHBUTTON, CRect(0, 0, 200, 60), 1, 0);
    ASSERT_NE(nullptr, b);
    b->SetIcon(MakeImage());
    CClientDC dc(b);
    HGDIOBJ old = dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    CRect measured(0, 0, 0, 0);
    dc.DrawText(L"Text", 4, measured, DT_CALCRECT | DT_SINGLELINE);
    const int tw = measured.Width(), th = measured.Height();
    // The work area is (4, 4, 196, 56); the image is 16 x 16, the gap 3.
    struct Case {
        int relation;
        DWORD align;  // text and image alignment
        CRect image, text;
    } cases[] = {
        {0, BS_CENTER | BS_VCENTER, CRect(92, 22, 108, 38), CRect((200 - tw) / 2, (60 - th) / 2, 0, 0)},
        {3, BS_CENTER | BS_VCENTER, CRect((200 - tw - 19) / 2, 22, (200 - tw - 19) / 2 + 19, 38),
         CRect((200 - tw - 19) / 2 + 19, (60 - th) / 2, 0, 0)},
        {3, BS_LEFT | BS_VCENTER, CRect(4, 22, 23, 38), CRect(23, (60 - th) / 2, 0, 0)},
        {3, BS_RIGHT | BS_VCENTER, CRect(196 - tw - 19, 22, 196 - tw, 38), CRect(196 - tw, (60 - th) / 2, 0, 0)},
        {4, BS_LEFT | BS_VCENTER, CRect(4 + tw + 3, 22, 4 + tw + 22, 38), CRect(4, (60 - th) / 2, 0, 0)},
        {4, BS_CENTER | BS_VCENTER, CRect((4 + tw + 196 - 19) / 2 + 3, 22, (4 + tw + 196 - 19) / 2 + 22, 38),
         CRect((4 + tw + 196 - 19) / 2 - tw, (60 - th) / 2, 0, 0)},
        {1, BS_CENTER | BS_VCENTER, CRect(92, (60 - th - 19) / 2, 108, (60 - th - 19) / 2 + 19),
         CRect((200 - tw) / 2, (60 - th - 19) / 2 + 19, 0, 0)},
        {1, BS_CENTER | BS_TOP, CRect(92, 4, 108, 23), CRect((200 - tw) / 2, 23, 0, 0)},
        {2, BS_CENTER | BS_BOTTOM, CRect(92, 40, 108, 59), CRect((200 - tw) / 2, 37 - th, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "relation " << c.relation << " align 0x" << std::hex << c.align);
        b->SetTextImageRelation(c.relation);
        b->SetImageAlignment(c.align);
        b->ModifyStyle(BS_CENTER | BS_VCENTER, c.align);
        CRect text, image;
        UINT flags = 0;
        b->GetTheme()->CalcRects(&dc, b, &text, &flags, &image);
        EXPECT_EQ(c.image.left, image.left);
        EXPECT_EQ(c.image.top, image.top);
        EXPECT_EQ(c.image.Width(), image.Width());
        EXPECT_EQ(c.image.Height(), image.Height());
        EXPECT_EQ(c.text.left, text.left);
        EXPECT_EQ(c.text.top, text.top);
        EXPECT_EQ(tw, text.Width());
        EXPECT_EQ(th, text.Height());
        EXPECT_NE(0u, flags & DT_SINGLELINE);
    }
    // Without text the image is placed alone, and the text alone without an image.
    b->SetWindowText(L"");
    b->SetTextImageRelation(CTKButton::ImageBeforeText);
    b->SetImageAlignment(BS_CENTER | BS_VCENTER);
    CRect text, image;
    b->GetTheme()->CalcRects(&dc, b, &text, nullptr, &image);
    EXPECT_EQ(CRect(92, 22, 108, 38), image);
    dc.SelectObject(old);
    host.DestroyWindow();
}

TEST(ButtonTest, AlignmentsChecksAndThemeSwitches)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 400, 250), L"Queries"));
    CTKButton* check = host.Add(L"Check", BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), 1, 0);
    CTKButton* push = host.Add(L"Push", BS_PUSHBUTTON, CRect(10, 40, 110, 70), 2, 0);
    CTKButton* like = host.Add(L"Like", BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(10, 80, 110, 110), 3, 0);
    ASSERT_TRUE(check && push && like);
    EXPECT_EQ(static_cast<DWORD>(BS_LEFT | BS_VCENTER), check->GetTextAlignment());
    EXPECT_EQ(static_cast<DWORD>(BS_CENTER | BS_VCENTER), push->GetTextAlignment());
    // A push-like check box keeps its own state; the system's stays clear.
    like->SetChecked(1);
    EXPECT_EQ(1, like->GetChecked());
    EXPECT_EQ(0, static_cast<int>(like->SendMessage(BM_GETCHECK)));
    check->SetChecked(1);
    EXPECT_EQ(1, static_cast<int>(check->SendMessage(BM_GETCHECK)));
    push->SendMessage(WM_TKSETCONTROLTHEME, 6);
    EXPECT_FALSE(push->GetUseVisualStyle());
    EXPECT_EQ(6, push->GetTheme()->GetThemeId());
    push->SetThemeById(0);
    EXPECT_TRUE(push->GetUseVisualStyle());
    // No tooltip text, no tool.
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V1_SIZE;
    EXPECT_EQ(-1, push->OnToolHitTest(CPoint(50, 15), &info));
    push->SetTooltip(L"Pushes");
    EXPECT_EQ(1, push->OnToolHitTest(CPoint(50, 15), &info));
    EXPECT_STREQ(L"Pushes", info.lpszText);
    free(info.lpszText);
    EXPECT_EQ(-1, push->OnToolHitTest(CPoint(1, 1), &info));
    // A group box never becomes hot.
    CTKButton* group = host.Add(L"Group", BS_GROUPBOX, CRect(150, 10, 280, 110), 4, 0);
    ASSERT_NE(nullptr, group);
    Glide(ScreenPoint(group->m_hWnd, 60, 50));
    EXPECT_FALSE(group->IsHighlighted());
    host.DestroyWindow();
}

TEST(ButtonTest, UltraFlatCheckMarkAndRadioDot)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 400, 250), L"Ultra-flat glyphs"));
    CTKButton* check = host.Add(L"Check", BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), 1, 2);
    CTKButton* radio = host.Add(L"Radio", BS_AUTORADIOBUTTON, CRect(10, 40, 110, 60), 2, 2);
    ASSERT_TRUE(check && radio);
    check->SetChecked(1);
    radio->SetChecked(1);
    MoveTo(ScreenPoint(host.m_hWnd, 250, 120));
    CClientDC dc(check);
    CRect glyph = check->GetTheme()->CalcRect(&dc, check, CTKButtonTheme::RectCheckGlyph);
    ASSERT_EQ(13, glyph.Width());
    const COLORREF ink = TKColor(COLOR_BTNTEXT), window = TKColor(COLOR_WINDOW);
    int x = (glyph.left + glyph.right) / 2, y = (glyph.top + glyph.bottom) / 2 + 1;
    PumpUntil([&] { return WindowPixel(check->m_hWnd, x + 2, y - 3) == ink; }, 2000);
    // The mark's three passes: start, corner and a point on the long stroke.
    for (POINT p : {POINT{x - 3, y - 2}, POINT{x - 3, y}, POINT{x - 1, y}, POINT{x - 1, y + 2}, POINT{x + 2, y - 3}})
        EXPECT_EQ(Hex(ink), Hex(WindowPixel(check->m_hWnd, p.x, p.y))) << p.x << "," << p.y;
    EXPECT_EQ(Hex(window), Hex(WindowPixel(check->m_hWnd, glyph.left + 2, glyph.bottom - 3)));

    CClientDC radioDC(radio);
    CRect disc = radio->GetTheme()->CalcRect(&radioDC, radio, CTKButtonTheme::RectRadioGlyph);
    // The dot: 5 x 5, 4 pixels in; solid in its middle, smoothed at its rim.
    EXPECT_EQ(Hex(ink), Hex(WindowPixel(radio->m_hWnd, disc.left + 6, disc.top + 6)));
    EXPECT_EQ(Hex(window), Hex(WindowPixel(radio->m_hWnd, disc.left + 3, disc.top + 6)));
    COLORREF rim = WindowPixel(radio->m_hWnd, disc.left + 6, disc.top + 4);
    EXPECT_NE(Hex(ink), Hex(rim));
    EXPECT_NE(Hex(window), Hex(rim));
    host.DestroyWindow();
}

// A button given a markup context parses its caption as markup: the runs
// are laid out in the button's font and drawn in their own colours, and a
// new caption is parsed again; a check box's caption alike.
TEST(ButtonTest, AMarkupCaptionDrawsItsRunsColours)
{
    ButtonHost host;
    ASSERT_TRUE(host.CreateAt(CRect(100, 100, 420, 260), L"Markup captions"));
    CTKButton* push = host.Add(L"", 0, CRect(10, 10, 210, 50), 1, 0);
    CTKButton* check = host.Add(L"", BS_AUTOCHECKBOX, CRect(10, 70, 210, 100), 2, 0);
    ASSERT_TRUE(push && check);
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    push->SetMarkupContext(context);
    check->SetMarkupContext(context);
    MarkupReleaseContext(&context);  // the buttons keep theirs
    push->SetWindowText(L"<TextBlock><Run Foreground='#D00000'>Red</Run> <Run Foreground='#0000D0'>Blue</Run></TextBlock>");
    check->SetWindowText(L"<TextBlock Foreground='#00A000'>Green</TextBlock>");
    ASSERT_TRUE(push->GetMarkupElement());
    ASSERT_TRUE(check->GetMarkupElement());
    MoveTo(ScreenPoint(host.m_hWnd, 300, 140));
    Pump(150);
    Screenshot(L"button-markup-caption");
    auto count = [](CWnd* w, COLORREF c, int left, int right) {
        CRect r;
        w->GetClientRect(&r);
        int n = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = left; x < right; ++x) n += Near(c, WindowPixel(w->m_hWnd, x, y), 60);
        return n;
    };
    // The caption is centred: red left of the middle, blue right of it.
    EXPECT_GT(count(push, RGB(208, 0, 0), 0, 100), 5);
    EXPECT_EQ(0, count(push, RGB(208, 0, 0), 100, 200));
    EXPECT_GT(count(push, RGB(0, 0, 208), 100, 200), 5);
    EXPECT_GT(count(check, RGB(0, 160, 0), 0, 200), 5);
    // Text that is not markup: nothing to draw it from, no element.
    push->SetWindowText(L"plain <b");
    EXPECT_EQ(nullptr, push->GetMarkupElement());
    host.DestroyWindow();
}

}  // namespace
