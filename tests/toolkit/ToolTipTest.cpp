// Tooltips as a user meets them: an owner window with two tools hands its
// messages to a context of the themed style; the pointer is moved by real
// input. The tip waits for the initial delay, opens under the cursor inside
// the work area, moves to the neighbouring tool at once, stays away after a
// press; titles equal to their description and trailing dots are dropped.
// The rich-text kind measures words and wraps paragraphs.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/common/SystemServices.h"
#include "toolkit/tooltips/ToolTipContext.h"
#include "toolkit/tooltips/ToolTipKinds.h"

#include <vector>

namespace {

using namespace controlstest;
using drawtest::Hex;
using drawtest::Near;

// The context with its record of the registered tool in view.
class ProbeContext : public CTKToolTipContext {
public:
    using CTKToolTipContext::m_lastTool;
};

// A window whose tools are rectangles with texts; it passes every message
// to its tooltip context first.
class ToolOwner : public CWnd {
public:
    struct Tool {
        CRect rect;
        INT_PTR id;
        const wchar_t* text;
        const wchar_t* title;
        const wchar_t* description;
    };

    std::vector<Tool> tools;
    ProbeContext context;

    BOOL CreateAt(const CRect& rect)
    {
        if (!CreateEx(WS_EX_TOPMOST, nullptr, L"Tools", WS_POPUP | WS_VISIBLE | WS_BORDER, rect, nullptr, 0))
            return FALSE;
        SetForegroundWindow();
        Pump(100);
        return TRUE;
    }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override
    {
        for (const Tool& t : tools)
            if (t.rect.PtInRect(point)) {
                CTKToolTipContext::FillInToolInfoEx(info, m_hWnd, t.rect, t.id, t.text, t.title, t.description,
                                                    nullptr);
                return t.id;
            }
        return -1;
    }

    CTKToolTipContextToolTip* Tip() const { return dynamic_cast<CTKToolTipContextToolTip*>(context.GetToolTip()); }
    bool TipShows(INT_PTR id) const
    {
        CTKToolTipContextToolTip* tip = Tip();
        return tip && tip->IsWindowVisible() && tip->GetCurrentTool().uId == static_cast<UINT_PTR>(id);
    }
    bool TipHidden() const
    {
        CTKToolTipContextToolTip* tip = Tip();
        return !tip || !tip->IsWindowVisible();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        context.FilterToolTipMessageEx(this, message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CRect WindowRectOf(CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
}

TEST(ToolTipContextTest, ToolInfoRecordsGetHeapCopies)
{
    TOOLINFOW none = {};
    CTKToolTipContext::FillInToolInfo(&none, HWND_DESKTOP, CRect(1, 2, 3, 4), 7, L"text");
    EXPECT_EQ(nullptr, none.lpszText);  // a record without a size is left alone

    TOOLINFOW plain = {};
    plain.cbSize = TTTOOLINFOW_V1_SIZE;
    const wchar_t* text = L"Plain";
    CTKToolTipContext::FillInToolInfo(&plain, HWND_DESKTOP, CRect(1, 2, 3, 4), 7, text);
    EXPECT_EQ(HWND_DESKTOP, plain.hwnd);
    EXPECT_EQ(7u, plain.uId);
    EXPECT_EQ(CRect(1, 2, 3, 4), CRect(plain.rect));
    ASSERT_NE(nullptr, plain.lpszText);
    EXPECT_NE(text, plain.lpszText);
    EXPECT_STREQ(text, plain.lpszText);
    free(plain.lpszText);

    struct Case {
        const wchar_t* title;
        const wchar_t* description;
        bool copied;
    } cases[] = {{L"Title", L"Description", true}, {L"Title", nullptr, false}, {L"", L"Description", false}};
    for (const Case& c : cases) {
        TOOLINFOW full = {};
        TKTOOLINFOEX extra = {};
        full.cbSize = TTTOOLINFOW_V2_SIZE;
        full.lParam = reinterpret_cast<LPARAM>(&extra);
        CTKImageManager* images = reinterpret_cast<CTKImageManager*>(0x1000);
        CTKToolTipContext::FillInToolInfoEx(&full, HWND_DESKTOP, CRect(), 1, L"t", c.title, c.description, images);
        EXPECT_EQ(c.copied, extra.lpszTitle != nullptr);
        EXPECT_EQ(c.copied, extra.lpszDescription != nullptr);
        if (c.copied) {
            EXPECT_STREQ(c.title, extra.lpszTitle);
            EXPECT_STREQ(c.description, extra.lpszDescription);
        }
        EXPECT_EQ(images, extra.pImageManager);
        free(full.lpszText);
        free(extra.lpszTitle);
        free(extra.lpszDescription);
    }
}

TEST(ToolTipContextTest, BalloonsNeedNewerCommonControls)
{
    CTKToolTipContext context;
    context.SetStyle(CTKToolTipContext::StyleBalloon);
    EXPECT_EQ(GetComCtlVersion() > 0x5004F ? 1 : 0, context.GetStyle());
    context.SetStyle(CTKToolTipContext::StyleToolkit);
    EXPECT_EQ(static_cast<DWORD>(CTKToolTipContext::ClassicFrame | CTKToolTipContext::NoDropShadow),
              context.GetToolTipStyle() & 0x7000u);
    context.SetStyle(CTKToolTipContext::StyleThemed);
    EXPECT_EQ(static_cast<DWORD>(CTKToolTipContext::ThemedLook), context.GetToolTipStyle() & 0x7000u);
}

TEST(ToolTipWindowTest, DelaysPlacementPressAndTitles)
{
    ToolOwner owner;
    owner.tools = {{CRect(10, 10, 110, 60), 1, L"First tool", L"First", L"What the first tool does"},
                   {CRect(150, 10, 250, 60), 2, L"Second...", L"Same", L"Same"}};
    owner.context.SetStyle(CTKToolTipContext::StyleThemed);
    owner.context.ShowTitleAndDescription(TRUE);
    ASSERT_TRUE(owner.CreateAt(CRect(100, 100, 400, 200)));

    MoveTo(ScreenPoint(owner.m_hWnd, 5, 80));
    // Resting on the first tool: nothing at once, the tip after the delay.
    Glide(ScreenPoint(owner.m_hWnd, 60, 35));
    DWORD arrived = GetTickCount();
    Pump(250);
    EXPECT_TRUE(owner.TipHidden());
    ASSERT_TRUE(PumpUntil([&] { return owner.TipShows(1); }, 2000));
    EXPECT_GE(GetTickCount() - arrived, 400u);
    CTKToolTipContextToolTip* tip = owner.Tip();
    ASSERT_NE(nullptr, tip);
    EXPECT_STREQ(L"First", tip->GetTitle());
    EXPECT_STREQ(L"What the first tool does", tip->GetCurrentTool().strText);
    CRect shown = WindowRectOf(tip);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, shown.left);
    EXPECT_GT(shown.top, cursor.y);
    CRect work = GetMultiMonitorApi()->GetWorkAreaFromPoint(cursor);
    EXPECT_TRUE(work.PtInRect(shown.TopLeft()) && work.PtInRect(CPoint(shown.right - 1, shown.bottom - 1)));
    int titledHeight = shown.Height();

    // The registered tool is kept without texts: they were freed.
    EXPECT_EQ(nullptr, owner.context.m_lastTool.lpszText);
    EXPECT_EQ(0, owner.context.m_lastTool.lParam);
    EXPECT_EQ(owner.m_hWnd, owner.context.m_lastTool.hwnd);
    EXPECT_EQ(1u, owner.context.m_lastTool.uId);

    // The screenshot: the frame picture over the gradient, the corners cut.
    {
        auto screen = Screenshot(L"tooltip-themed");
        const COLORREF frame = RGB(90, 110, 150);
        EXPECT_EQ(Hex(frame), Hex(screen->At(shown.left, shown.top + shown.Height() / 2)));
        EXPECT_EQ(Hex(frame), Hex(screen->At(shown.left + shown.Width() / 2, shown.bottom - 1)));
        EXPECT_NE(Hex(frame), Hex(screen->At(shown.left, shown.top)));
        EXPECT_TRUE(Near(RGB(255, 255, 255), screen->At(shown.left + 2, shown.top + 1), 3))
            << Hex(screen->At(shown.left + 2, shown.top + 1));
        EXPECT_TRUE(Near(RGB(228, 228, 240), screen->At(shown.left + 2, shown.bottom - 2), 3))
            << Hex(screen->At(shown.left + 2, shown.bottom - 2));
    }

    // The neighbouring tool within the reshow delay: at once, with its
    // trailing dots and its repeated title dropped.
    Glide(ScreenPoint(owner.m_hWnd, 200, 35), 5, 10);
    ASSERT_TRUE(PumpUntil([&] { return owner.TipShows(2); }, 150));
    EXPECT_STREQ(L"", tip->GetTitle());
    EXPECT_STREQ(L"Second", tip->GetCurrentTool().strText);
    EXPECT_LT(WindowRectOf(tip).Height(), titledHeight);
    EXPECT_EQ(1, tip->GetToolCount());

    // A press hides it; it stays away while the pointer is on that tool.
    LeftDown();
    EXPECT_TRUE(owner.TipHidden());
    LeftUp();
    for (int i = 0; i < 4; ++i) MoveTo(ScreenPoint(owner.m_hWnd, 200 + i, 36), 200);
    EXPECT_TRUE(owner.TipHidden());
    // Off the tool and back: it shows again after the delay.
    Glide(ScreenPoint(owner.m_hWnd, 200, 85));
    Pump(300);
    Glide(ScreenPoint(owner.m_hWnd, 205, 35));
    EXPECT_TRUE(PumpUntil([&] { return owner.TipShows(2); }, 2000));

    owner.DestroyWindow();
}

TEST(ToolTipWindowTest, AtTheBottomRightTheTipOpensAboveTheCursor)
{
    CRect work = GetMultiMonitorApi()->GetWorkAreaFromPoint(CPoint(0, 0));
    ToolOwner owner;
    owner.tools = {{CRect(0, 0, 200, 60), 1, L"A tool in the corner of the screen", nullptr, nullptr}};
    owner.context.SetStyle(CTKToolTipContext::StyleThemed);
    ASSERT_TRUE(owner.CreateAt(CRect(work.right - 200, work.bottom - 60, work.right, work.bottom)));

    MoveTo(work.right - 300, work.bottom - 30);
    Glide(CPoint(work.right - 10, work.bottom - 10));
    ASSERT_TRUE(PumpUntil([&] { return owner.TipShows(1); }, 2000));
    CRect shown = WindowRectOf(owner.Tip());
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.y - 3, shown.bottom);
    EXPECT_LE(shown.right, work.right - 4);
    EXPECT_GE(shown.left, work.left);
    EXPECT_GE(shown.top, work.top);
    Screenshot(L"tooltip-corner");
    owner.DestroyWindow();
}

TEST(ToolTipKindsTest, RichTextMeasuresWordsAndWrapsParagraphs)
{
    ToolOwner owner;
    ASSERT_TRUE(owner.CreateAt(CRect(100, 100, 300, 200)));
    CTKToolTipContext context;
    context.SetStyle(CTKToolTipContext::StyleRichText);
    context.SetMaxTipWidth(300);
    std::unique_ptr<CWnd> window(context.CreateToolTip(&owner));
    auto* tip = dynamic_cast<CTKToolTipContext::CRichEditToolTip*>(window.get());
    ASSERT_NE(nullptr, tip);
    ASSERT_TRUE(tip->m_render.IsAvailable());

    CTKToolTipContextToolTip::TOOLITEM tool;
    tool.strText = L"Word";
    CSize word = tip->CalcSize(tool);
    EXPECT_GT(word.cx, 6);
    EXPECT_LT(word.cx, 150);
    tool.strText = L"A paragraph of many words that cannot stand on one line of three hundred pixels, so the "
                   L"rich-text tip wraps it at its maximum width over several lines.";
    CSize paragraph = tip->CalcSize(tool);
    EXPECT_LE(paragraph.cx, 300);
    EXPECT_GT(paragraph.cx, 200);
    EXPECT_GT(paragraph.cy, 2 * word.cy);
    tool.strText.Empty();
    EXPECT_EQ(CSize(0, 0), tip->CalcSize(tool));
    window->DestroyWindow();
    owner.DestroyWindow();
}

TEST(ToolTipKindsTest, AnHtmlTipWithoutAnHtmlEngineIsEmptyAndPrompt)
{
    // Tests run without an HTML engine: the browser object is made, but its
    // start page never finishes loading.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    {
        ToolOwner owner;
        ASSERT_TRUE(owner.CreateAt(CRect(100, 100, 300, 200)));
        CTKToolTipContext context;
        context.SetStyle(CTKToolTipContext::StyleHTML);
        CTKToolTipContext::CHTMLToolTip::SetLoadLimit(800);
        std::unique_ptr<CWnd> window(context.CreateToolTip(&owner));
        auto* tip = dynamic_cast<CTKToolTipContext::CHTMLToolTip*>(window.get());
        ASSERT_NE(nullptr, tip);
        CTKToolTipContextToolTip::TOOLITEM tool;
        tool.strText = L"<b>Bold</b> and plain";
        DWORD start = GetTickCount();
        EXPECT_EQ(CSize(0, 0), tip->CalcSize(tool));
        EXPECT_LT(GetTickCount() - start, 2500u);
        EXPECT_TRUE(tip->HasBrowser());
        EXPECT_FALSE(tip->IsLoaded());
        // Later tips do not wait again.
        start = GetTickCount();
        EXPECT_EQ(CSize(0, 0), tip->CalcSize(tool));
        EXPECT_LT(GetTickCount() - start, 300u);
        CTKToolTipContext::CHTMLToolTip::SetLoadLimit(3000);
        window->DestroyWindow();
        owner.DestroyWindow();
    }
    OleUninitialize();
}

// The markup kind sizes its tip from the laid-out markup (a bigger font, a
// bigger tip) and shows a text that does not parse as plain text.
TEST(ToolTipKindsTest, AMarkupTipIsSizedFromItsMarkup)
{
    ToolOwner owner;
    ASSERT_TRUE(owner.CreateAt(CRect(100, 100, 300, 200)));
    CTKToolTipContext context;
    context.SetStyle(CTKToolTipContext::StyleMarkup);
    context.SetMaxTipWidth(300);
    std::unique_ptr<CWnd> window(context.CreateToolTip(&owner));
    auto* tip = dynamic_cast<CTKToolTipContext::CMarkupToolTip*>(window.get());
    ASSERT_NE(nullptr, tip);
    CTKToolTipContextToolTip::TOOLITEM tool;
    tool.strText = L"<TextBlock>Tip</TextBlock>";
    const CSize small = tip->CalcSize(tool);
    EXPECT_TRUE(tip->GetElement());
    tool.strText = L"<TextBlock FontSize='36'>Tip</TextBlock>";
    const CSize big = tip->CalcSize(tool);
    EXPECT_GT(big.cx, small.cx + 20);
    EXPECT_GT(big.cy, small.cy + 20);
    // Wrapping text keeps to the maximum width.
    tool.strText = L"<TextBlock TextWrapping='Wrap'>A long explanation that cannot stand on one line of three hundred "
                   L"pixels and so wraps onto further lines of the tip.</TextBlock>";
    const CSize wrapped = tip->CalcSize(tool);
    EXPECT_LE(wrapped.cx, 300);
    EXPECT_GT(wrapped.cy, 2 * (small.cy - 6));
    // Not markup: the plain tip's size, drawn as plain text.
    tool.strText = L"plain <b";
    const CSize plain = tip->CalcSize(tool);
    EXPECT_EQ(nullptr, tip->GetElement());
    CTKToolTipContext plainContext;
    plainContext.SetStyle(CTKToolTipContext::StyleToolkit);
    plainContext.SetMaxTipWidth(300);
    std::unique_ptr<CWnd> plainWindow(plainContext.CreateToolTip(&owner));
    auto* plainTip = dynamic_cast<CTKToolTipContextToolTip*>(plainWindow.get());
    ASSERT_NE(nullptr, plainTip);
    EXPECT_EQ(plainTip->CalcSize(tool), plain);
    tool.strText.Empty();
    EXPECT_EQ(CSize(0, 0), tip->CalcSize(tool));
    plainWindow->DestroyWindow();
    window->DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
