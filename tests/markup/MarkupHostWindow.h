// A popup window at the screen origin that hosts a markup context: its
// messages go to the context first, and it paints the parsed root through a
// buffered DC. Clicks that reach the context's Click handler are logged by
// the sources' Tag values.
#pragma once
#include <windows.h>

#include <string>

#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"

// Owns a visible popup window, a context bound to it and the parsed root; the context-wide Click
// handler appends each click source's Tag text and a space to clicks.
class MarkupHostWindow {
public:
    MarkupHostWindow(const wchar_t* markup, int width, int height)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MarkupHostWindow";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Later constructions fail to register the class again, but CreateWindowExW still finds
        // the class registered first.
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"Markup", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                               nullptr, wc.hInstance, nullptr);
        context = MarkupCreateContext(hwnd);
        context->AddHandler(CTKMarkupButtonBase::ClickEvent,
                            new CTKMarkupClassDelegate<MarkupHostWindow>(this, &MarkupHostWindow::OnClick));
        root = MarkupParseText(context, markup);
        // Set only after the context and root exist, so messages during creation find no host and
        // go to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetForegroundWindow(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
    }
    ~MarkupHostWindow()
    {
        // Cleared first so messages sent while the window is destroyed no longer reach the
        // released context and root.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        MarkupReleaseElement(&root);
        MarkupReleaseContext(&context);
        DestroyWindow(hwnd);
    }

    HWND hwnd = nullptr;
    CTKMarkupContext* context = nullptr;
    CTKMarkupObject* root = nullptr;
    std::wstring clicks;

private:
    void OnClick(CTKMarkupObject*, CTKMarkupRoutedEventArgs* args)
    {
        clicks += TextOf(args->source->GetValue(CTKMarkupFrameworkElement::TagProperty)) + L" ";
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MarkupHostWindow* host = reinterpret_cast<MarkupHostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (host && host->context) {
            LRESULT result = 0;
            // The context gets each message first; only what it leaves unhandled reaches painting
            // and DefWindowProcW.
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

    // Copying is deleted because the destructor releases the window, context and root.
    MarkupHostWindow(const MarkupHostWindow&) = delete;
    MarkupHostWindow& operator=(const MarkupHostWindow&) = delete;
};
