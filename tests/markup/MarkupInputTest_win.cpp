// Real input (SendInput) into a window that hosts a markup context: button,
// hyperlink and check-box clicks reaching the context's Click handler, the
// wheel, the hand cursor, the tooltip hit test and the inert keyboard
// navigation. Screenshot in test-output.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "tests/common/Screenshot.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupScrollViewer.h"

namespace {

struct InputHost {
    CTKMarkupContext* context = nullptr;
    CTKMarkupObject* root = nullptr;
    std::wstring clicks;
    void OnClick(CTKMarkupObject*, CTKMarkupRoutedEventArgs* args)
    {
        clicks += TextOf(args->source->GetValue(CTKMarkupFrameworkElement::TagProperty)) + L" ";
    }
};

LRESULT CALLBACK InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    InputHost* host = reinterpret_cast<InputHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (host && host->context) {
        LRESULT result = 0;
        if (host->context->OnWndMsg(host->root, message, wParam, lParam, &result)) return result;
    }
    if (message == WM_PAINT && host) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        {
            CTKBufferDC buffer(dc, CRect(client));
            MarkupRenderElement(host->root, buffer.GetSafeHdc(), &client);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Pump(DWORD ms = 40)
{
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

void Mouse(DWORD flags, int x = 0, int y = 0, DWORD data = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_MOVE) {
        int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = (x * 65535 + (w - 1) / 2) / (w - 1);
        input.mi.dy = (y * 65535 + (h - 1) / 2) / (h - 1);
        flags |= MOUSEEVENTF_ABSOLUTE;
    }
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
    Pump();
}

void ClickAt(POINT p)
{
    Mouse(MOUSEEVENTF_MOVE, p.x, p.y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
}

CTKMarkupVisual* FindTag(CTKMarkupVisual* v, const std::wstring& tag)
{
    if (!v) return nullptr;
    if (TextOf(v->GetValue(CTKMarkupFrameworkElement::TagProperty)) == tag) return v;
    for (int i = 0; i < v->GetVisualChildrenCount(); ++i)
        if (CTKMarkupVisual* found = FindTag(v->GetVisualChild(i), tag)) return found;
    return nullptr;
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

// Timer procedures that a press's own message loop dispatches.
void CALLBACK ReleaseLeftButton(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    INPUT up = {};
    up.type = INPUT_MOUSE;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &up, sizeof up);
}

POINT g_dragTo;

void CALLBACK DragThenRelease(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT steps[2] = {};
    steps[0].type = steps[1].type = INPUT_MOUSE;
    steps[0].mi.dx = (g_dragTo.x * 65535 + (w - 1) / 2) / (w - 1);
    steps[0].mi.dy = (g_dragTo.y * 65535 + (h - 1) / 2) / (h - 1);
    steps[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    steps[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, steps, sizeof(INPUT));
}

}  // namespace

TEST(MarkupInput, RealMouseInput)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = InputProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MarkupInputHost";
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Markup input", WS_POPUP | WS_VISIBLE, 0, 0, 300, 320, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hwnd);
    InputHost host;
    host.context = MarkupCreateContext(hwnd);
    host.context->AddHandler(CTKMarkupButtonBase::ClickEvent,
                             new CTKMarkupClassDelegate<InputHost>(&host, &InputHost::OnClick));
    host.root = MarkupParseText(
        host.context,
        L"<StackPanel Background='White'><Button Tag='button' Height='30' Margin='4'>Press me</Button>"
        L"<TextBlock Tag='text' Height='24'><Hyperlink Tag='link'>a link</Hyperlink></TextBlock>"
        L"<CheckBox Tag='check' IsThreeState='True' Height='20'>three states</CheckBox>"
        L"<Border Tag='hand' Height='24' Background='#C0C0FF' Cursor='Hand' ToolTip='outer'>"
        L"<Border Tag='inner' Margin='4' Background='#8080FF' ToolTip='inner tip'/></Border>"
        L"<ScrollViewer Tag='viewer' Height='100'><StackPanel><Border Height='300'><Border.Background>"
        L"<LinearGradientBrush EndPoint='0,1'><GradientStop Color='Yellow'/><GradientStop Offset='1' Color='Green'/>"
        L"</LinearGradientBrush></Border.Background></Border></StackPanel></ScrollViewer></StackPanel>");
    ASSERT_TRUE(host.root);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    SetForegroundWindow(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    Pump(100);
    auto* root = MarkupCast<CTKMarkupVisual>(host.root);

    // A click on the button reaches the context's handler once; a press
    // released outside does not click.
    CTKMarkupVisual* button = FindTag(root, L"button");
    ASSERT_TRUE(button);
    ClickAt(Middle(button));
    EXPECT_EQ(host.clicks, L"button ");
    Mouse(MOUSEEVENTF_MOVE, Middle(button).x, Middle(button).y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_MOVE, 290, 300);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(host.clicks, L"button ");

    host.clicks.clear();
    ClickAt(Middle(FindTag(root, L"text"), 8));
    EXPECT_EQ(host.clicks, L"link ");

    auto* check = MarkupCast<CTKMarkupCheckBox>(FindTag(root, L"check"));
    ASSERT_TRUE(check);
    int states[3];
    for (int& state : states) {
        ClickAt(Middle(check, 6));
        state = check->GetIsChecked();
    }
    EXPECT_EQ(states[0], CTKMarkupToggleButton::kTrue);
    EXPECT_EQ(states[1], CTKMarkupToggleButton::kIndeterminate);
    EXPECT_EQ(states[2], CTKMarkupToggleButton::kFalse);

    // The hand cursor and the innermost tooltip.
    Mouse(MOUSEEVENTF_MOVE, Middle(FindTag(root, L"inner")).x, Middle(FindTag(root, L"inner")).y);
    Pump(60);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    EXPECT_NE(host.context->ToolHitTest(&info), -1);
    ASSERT_TRUE(info.lpszText);
    EXPECT_EQ(std::wstring(info.lpszText), L"inner tip");
    free(info.lpszText);

    // The wheel scrolls the viewer by 48.
    auto* viewer = MarkupCast<CTKMarkupScrollViewer>(FindTag(root, L"viewer"));
    ASSERT_TRUE(viewer);
    Mouse(MOUSEEVENTF_MOVE, Middle(viewer).x - 20, Middle(viewer).y);
    Mouse(MOUSEEVENTF_WHEEL, 0, 0, (DWORD)-WHEEL_DELTA);
    EXPECT_EQ(viewer->GetScrollOffset(true), 48);

    // Holding the down arrow repeats; dragging the thumb follows the mouse.
    // The bar runs its own loop while the button is held: the release comes
    // from a timer that loop dispatches.
    viewer->SetScrollOffset(true, 0);
    Pump(50);
    CTKMarkupScrollBar* bar = viewer->GetScrollBar(true);
    ASSERT_TRUE(bar);
    const CTKMarkupScrollBar::Position& p = bar->GetPosition();
    POINT origin = Middle(bar);
    origin.y -= bar->GetRenderSize().cy / 2;
    Mouse(MOUSEEVENTF_MOVE, origin.x, origin.y + p.barEnd - 3);
    SetTimer(nullptr, 0, 700, ReleaseLeftButton);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(100);
    int32_t repeated = viewer->GetScrollOffset(true);
    EXPECT_GE(repeated, 48);  // the press, the first repeat after 4/5 of the double-click time, then more
    EXPECT_EQ(repeated % 16, 0);

    viewer->SetScrollOffset(true, 0);
    Pump(50);
    g_dragTo = {origin.x, origin.y + (p.thumbStart + p.thumbEnd) / 2 + 30};
    Mouse(MOUSEEVENTF_MOVE, origin.x, origin.y + (p.thumbStart + p.thumbEnd) / 2);
    SetTimer(nullptr, 0, 150, DragThenRelease);
    int32_t thumbBefore = p.thumbStart;
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Pump(100);
    EXPECT_EQ(viewer->GetScrollOffset(true), bar->GetPositionFromPixel(thumbBefore + 30));
    EXPECT_GT(viewer->GetScrollOffset(true), 0);

    // Focus and keys are answered not handled.
    LRESULT result = 0;
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_SETFOCUS, 0, 0, &result));
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_KILLFOCUS, 0, 0, &result));
    EXPECT_FALSE(host.context->OnWndMsg(host.root, WM_KEYDOWN, VK_TAB, 0, &result));

    InvalidateRect(hwnd, nullptr, TRUE);
    Pump(100);
    testshots::SaveScreenshot(ShotName(L"markup_input").c_str());
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    MarkupReleaseElement(&host.root);
    MarkupReleaseContext(&host.context);
    DestroyWindow(hwnd);
}
