// The markup context under Windows: lifetime with its elements, the font
// cache, delegates and context handlers, mouse routing into hover triggers,
// cursors and tooltips, the invalidation notice, and the render API's null
// answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/MarkupDocuments.h"
#include "tests/markup/MarkupTestSupport.h"
#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupTextBlock.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Sets a caller-owned flag in its destructor, so a test can see the moment the context's reference
// count reaches zero; the flag must outlive the context.
class CountingContext : public CTKMarkupContext {
public:
    explicit CountingContext(bool* destroyed) : m_destroyed(destroyed) {}
    ~CountingContext() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

// Collects the calls of its handler.
class Listener {
public:
    // Appends each sender in call order; with markHandled set it marks the args handled, which the
    // click test expects to keep the event from reaching the context's own handler.
    void OnEvent(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args)
    {
        senders.push_back(sender);
        if (markHandled) args->handled = 1;
    }
    std::vector<CTKMarkupObject*> senders;
    bool markHandled = false;
};

// Wraps the listener's OnEvent in a class delegate bound to l, so the listener has to stay alive
// for as long as the context can call the delegate.
CTKMarkupDelegate* DelegateTo(Listener* l)
{
    return new CTKMarkupClassDelegate<Listener>(l, &Listener::OnEvent);
}

// A root whose hit test answers a chosen element (the layout's hit test
// comes with the visual tree).
class PointingRoot : public CTKMarkupUIElement {
public:
    // Ignores the point and answers whatever target holds, which lets the mouse test choose the
    // element under the cursor directly.
    CTKMarkupInputElement* InputHitTest(int32_t, int32_t) override { return target; }
    CTKMarkupInputElement* target = nullptr;
};

// A message-only host window that counts the invalidation notices.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts each invalidation notice in the window's GWLP_USERDATA; the test zeroes it before
    // counting, and every message still goes on to DefWindowProcW.
    if (message == kMarkupInvalidateNotice)
        SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHost()
{
    // A function-local static runs the registration once per process, so later calls create
    // windows of the already registered class.
    static ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MarkupTestHost";
        return RegisterClassW(&wc);
    }();
    (void)atom;
    // HWND_MESSAGE gives a message-only window that is never shown yet receives sent messages; a
    // null return fails the test's ASSERT.
    return CreateWindowExW(0, L"MarkupTestHost", L"", 0, 0, 0, 100, 100, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

uint32_t Foreground(CTKMarkupObject* o)
{
    CTKMarkupSolidColorBrush* b =
        MarkupCast<CTKMarkupSolidColorBrush>(o->GetValue(CTKMarkupTextElement::ForegroundProperty));
    // Answers 0 when the foreground value is not a solid color brush.
    return b ? b->GetColor() : 0;
}

}  // namespace

TEST(MarkupContext, DiesWithItsLastElement)
{
    bool destroyed = false;
    CTKMarkupContext* context = new CountingContext(&destroyed);
    CTKMarkupObject* root = context->Parse(L"<TextBlock>a <Bold>b</Bold></TextBlock>");
    ASSERT_TRUE(root);
    // Parsed elements hold references to their context, so the count is above the caller's single
    // reference.
    EXPECT_GT(context->GetRefCount(), 1);
    EXPECT_EQ(MarkupGetElementContext(root), context);
    // Drops the caller's reference and nulls the variable; the elements' references keep the
    // context alive, so destroyed stays false.
    MarkupReleaseContext(&context);
    EXPECT_EQ(context, nullptr);
    EXPECT_FALSE(destroyed);
    // Releasing the last element drops the last references to the context, which destroys it.
    MarkupReleaseElement(&root);
    EXPECT_EQ(root, nullptr);
    EXPECT_TRUE(destroyed);

    // A failed parse leaves no element behind.
    destroyed = false;
    context = new CountingContext(&destroyed);
    EXPECT_EQ(context->Parse(L"<TextBlock><Bold></TextBlock>"), nullptr);
    // A count of 1 shows that no partly built element of the failed parse kept a reference to the
    // context.
    EXPECT_EQ(context->GetRefCount(), 1);
    context->Release();
    EXPECT_TRUE(destroyed);
}

TEST(MarkupContext, FontsAreSharedAndBounded)
{
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    LOGFONTW plain = context->GetDefaultFont();
    LOGFONTW underlined = plain;
    underlined.lfUnderline = TRUE;
    // Underline and character set differ from plain, yet the test expects the same font object
    // back, so these fields do not split cache entries while the weight does.
    underlined.lfCharSet = SYMBOL_CHARSET;
    MarkupRef<CTKMarkupFont> a(context->GetFont(plain)), b(context->GetFont(underlined));
    EXPECT_EQ(a.Get(), b.Get());
    LOGFONTW bold = plain;
    bold.lfWeight = FW_BOLD;
    MarkupRef<CTKMarkupFont> c(context->GetFont(bold));
    EXPECT_NE(a.Get(), c.Get());
    EXPECT_EQ(context->GetFontCount(), 2);
    // Dropping c's last reference removes its cache entry: the cache alone does not keep a font
    // listed.
    c.Reset();
    EXPECT_EQ(context->GetFontCount(), 1);

    std::vector<MarkupRef<CTKMarkupFont>> many;
    // Three hundred distinct heights, more than kMaxFonts; every request must still return a font.
    for (int i = 0; i < 300; ++i) {
        LOGFONTW f = plain;
        f.lfHeight = -(10 + i);
        many.emplace_back(context->GetFont(f));
        ASSERT_TRUE(many.back());
    }
    EXPECT_EQ(context->GetFontCount(), CTKMarkupContext::kMaxFonts);
    // Once the cache is full, requests get the default font, the same object as a.
    EXPECT_EQ(many.back().Get(), a.Get());  // past the limit: the default font
    // The context goes while many, a and b still hold fonts; releasing them afterwards checks that
    // fonts can outlive it.
    MarkupReleaseContext(&context);
    // Fonts may outlive their context.
    many.clear();
    a.Reset();
    b.Reset();
}

TEST(MarkupContext, DelegatesAndContextHandlers)
{
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    CTKMarkupBuilder builder(context);
    std::wstring text = L"<TextBlock><Hyperlink Click='Missing'>x</Hyperlink></TextBlock>";
    CTKMarkupParser parser;
    parser.SetBuffer(text.data(), text.data() + text.size());
    // No delegate named Missing is registered, so resolving the Click attribute fails the whole
    // build.
    EXPECT_EQ(builder.Build(&parser), nullptr);
    EXPECT_EQ(builder.GetErrorText(), L"'Missing' delegate not found. Line 1, position 38");

    Listener onLink, onContext;
    // AddDelegate registers a name for Click attributes to resolve; AddHandler installs a
    // context-wide handler that sees every ClickEvent reaching the context.
    context->AddDelegate(L"OnLink", DelegateTo(&onLink));
    context->AddHandler(CTKMarkupButtonBase::ClickEvent, DelegateTo(&onContext));
    MarkupRef<> root(context->Parse(L"<TextBlock><Hyperlink Click='OnLink'>x</Hyperlink></TextBlock>"));
    ASSERT_TRUE(root);
    CTKMarkupHyperlink* link =
        MarkupCast<CTKMarkupHyperlink>(MarkupCast<CTKMarkupTextBlock>(root.Get())->GetInlines()->GetItem(0));
    ASSERT_TRUE(link);

    // Click bubbles: the hyperlink's handler, then the context's.
    MarkupRef<CTKMarkupRoutedEventArgs> args(new CTKMarkupRoutedEventArgs);
    args->event = CTKMarkupButtonBase::ClickEvent;
    args->source = link;
    // The event starts at the hyperlink and bubbles up, so both listeners see the hyperlink as
    // sender.
    MarkupRaiseEvent(link, args.Get());
    EXPECT_EQ(onLink.senders, std::vector<CTKMarkupObject*>{link});
    EXPECT_EQ(onContext.senders, std::vector<CTKMarkupObject*>{link});

    // A handled event stops before the context.
    onLink.markHandled = true;
    // Cleared so that only the listener's mark can stop the route.
    args->handled = 0;
    MarkupRaiseEvent(link, args.Get());
    EXPECT_EQ(onLink.senders.size(), 2u);
    EXPECT_EQ(onContext.senders.size(), 1u);
    root.Reset();
    MarkupReleaseContext(&context);
}

TEST(MarkupContext, MouseRoutingDrivesHoverCursorAndTooltip)
{
    HWND host = CreateHost();
    ASSERT_TRUE(host);
    // Created with the host window, which later appears in the tooltip info and receives the
    // invalidation notices.
    CTKMarkupContext* context = MarkupCreateContext(host);
    MarkupRef<> tree(context->Parse(L"<TextBlock ToolTip='outer'><Hyperlink>x</Hyperlink><Run>y</Run></TextBlock>"));
    ASSERT_TRUE(tree);
    CTKMarkupTextBlock* block = MarkupCast<CTKMarkupTextBlock>(tree.Get());
    CTKMarkupHyperlink* link = MarkupCast<CTKMarkupHyperlink>(block->GetInlines()->GetItem(0));
    CTKMarkupRun* run = MarkupCast<CTKMarkupRun>(block->GetInlines()->GetItem(1));
    MarkupRef<PointingRoot> root(new PointingRoot);

    EXPECT_EQ(Foreground(link), 0xFFFF0000u);
    root->target = link;
    LRESULT result = 0;
    // Whatever the coordinates, the hit test answers the hyperlink, which becomes the element
    // under the mouse.
    context->OnWndMsg(root.Get(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 6), &result);
    EXPECT_EQ(context->GetMouseOverElement(), link);
    EXPECT_EQ(Foreground(link), 0xFF0000FFu);  // the hover trigger
    // IsMouseOver is also set on the hyperlink's ancestor, the text block.
    EXPECT_TRUE(MarkupCast<CTKMarkupBool>(block->GetValue(CTKMarkupInputElement::IsMouseOverProperty))->GetValue());

    // The hand cursor of the hyperlink's type style.
    result = 0;
    // Handled with result 1, the cursor taken from the hyperlink's type style.
    EXPECT_TRUE(context->OnWndMsg(root.Get(), WM_SETCURSOR, 0, 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

    // The tooltip text of the nearest element that has one.
    TOOLINFOW info = {};
    info.cbSize = sizeof info;
    // The tool id is the element pointer; the hyperlink has no tooltip, so the block's text is
    // used, and the caller frees that text with free.
    EXPECT_EQ(context->ToolHitTest(&info), reinterpret_cast<INT_PTR>(block));
    ASSERT_TRUE(info.lpszText);
    EXPECT_STREQ(info.lpszText, L"outer");
    EXPECT_EQ(info.hwnd, host);
    free(info.lpszText);

    // Moving to a sibling: the hyperlink gets MouseLeave, the block nothing.
    root->target = run;
    // The run is inside the block too, so only the hyperlink is left and its hover trigger is
    // undone.
    context->OnWndMsg(root.Get(), WM_MOUSEMOVE, 0, MAKELPARAM(7, 6), &result);
    EXPECT_EQ(Foreground(link), 0xFFFF0000u);
    EXPECT_TRUE(MarkupCast<CTKMarkupBool>(block->GetValue(CTKMarkupInputElement::IsMouseOverProperty))->GetValue());
    result = 0;
    EXPECT_FALSE(context->OnWndMsg(root.Get(), WM_SETCURSOR, 0, 0, &result));

    context->OnWndMsg(root.Get(), WM_MOUSELEAVE, 0, 0, &result);
    EXPECT_EQ(context->GetMouseOverElement(), nullptr);
    EXPECT_FALSE(MarkupCast<CTKMarkupBool>(block->GetValue(CTKMarkupInputElement::IsMouseOverProperty))->GetValue());
    EXPECT_EQ(context->ToolHitTest(&info), -1);

    // An element that dies stops being the one under the mouse.
    root->target = link;
    context->OnWndMsg(root.Get(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 6), &result);
    EXPECT_EQ(context->GetMouseOverElement(), link);
    root.Reset();
    // Releasing the tree destroys the hyperlink, and the context forgets it.
    tree.Reset();
    EXPECT_EQ(context->GetMouseOverElement(), nullptr);

    // Invalidations notify the host.
    SetWindowLongPtrW(host, GWLP_USERDATA, 0);
    context->OnInvalidateArrange(nullptr);
    context->OnInvalidateVisual(nullptr);
    // The count is read without pumping messages, so each of the two invalidations must reach the
    // host as a sent message, not a posted one.
    EXPECT_EQ(GetWindowLongPtrW(host, GWLP_USERDATA), 2);
    MarkupReleaseContext(&context);
    DestroyWindow(host);
}

TEST(MarkupContext, RenderApiAcceptsNulls)
{
    EXPECT_EQ(MarkupParseText(nullptr, L"<TextBlock/>"), nullptr);
    EXPECT_EQ(MarkupGetElementContext(nullptr), nullptr);
    EXPECT_FALSE(MarkupRelayWindowMessage(nullptr, WM_MOUSEMOVE, 0, 0, nullptr));
    MarkupSetDefaultFont(nullptr, nullptr, 0);
    MarkupReleaseContext(nullptr);
    MarkupReleaseElement(nullptr);
    CTKMarkupContext* none = nullptr;
    MarkupReleaseContext(&none);

    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    EXPECT_EQ(context->Parse(nullptr), nullptr);
    MarkupSetDefaultFont(context, (HFONT)GetStockObject(SYSTEM_FONT), RGB(1, 2, 3));
    EXPECT_EQ(context->GetDefaultTextColor(), RGB(1, 2, 3));
    // A null font and a color of -1 leave the previous default color in place.
    MarkupSetDefaultFont(context, nullptr, (COLORREF)-1);
    EXPECT_EQ(context->GetDefaultTextColor(), RGB(1, 2, 3));
    // Without a host window nothing is routed.
    MarkupRef<> root(context->Parse(L"<TextBlock/>"));
    EXPECT_FALSE(MarkupRelayWindowMessage(root.Get(), WM_MOUSEMOVE, 0, 0, nullptr));
    // The program's documents parse through a context too.
    for (size_t i = 0; i < kMarkupDocumentCount; ++i) {
        CTKMarkupObject* doc = MarkupParseText(context, kMarkupDocuments[i].text);
        // Documents containing a Path element are not required to parse; MarkupReleaseElement also
        // takes the null of a failed parse.
        if (std::wstring(kMarkupDocuments[i].text).find(L"<Path") == std::wstring::npos) {
            EXPECT_TRUE(doc) << kMarkupDocuments[i].name;
        }
        MarkupReleaseElement(&doc);
    }
    root.Reset();
    MarkupReleaseContext(&context);
}
