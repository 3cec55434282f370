// The frame, bars and paint manager that the command-bar tests host their
// controls in:
// - TestFrame: a frame window with update handlers and command handlers
//   per id (set by the test), a count of WM_COMMAND per id, a record of the
//   messages 10325-10349 that bars send their site, of the status texts and
//   of its layouts; the application's main window while it lives, so that
//   the idle pass reaches it and its bars;
// - PumpIdle: dispatches the queue and, whenever it runs empty, the
//   thread's idle processing, as the program's message loop does;
// - TestPaintManager: fixed sizes for layout tables (buttons 23 x 22,
//   separators 6, 8 in popups, large buttons by style), a flat colour per
//   control when drawing, grey dock bars, counts of drawn separators;
// - TestBar: a command bar that makes a child window of the frame and lays
//   its controls out in OnRecalcLayout; counts of paints, layouts and
//   control changes;
// - LiveCounts: the bars, controls, collections and actions alive.
#pragma once
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/CommandBarManager.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/commandbars/ControlAction.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/Controls.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/themes/DefaultTheme.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace commandbartest {

using namespace controlstest;

// The application object of the test program (the idle pass belongs to it).
inline CWinApp& App()
{
    static CWinApp app(L"OrvelaCommandBarTest");
    return app;
}

// Dispatches the queue for `ms` milliseconds; whenever it is empty the
// thread's idle processing runs to its end.
inline void PumpIdle(DWORD ms = 60)
{
    CWinThread* thread = &App();
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        for (LONG n = 0; thread->OnIdle(n); ++n) {
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// The objects of the command bars alive now.
struct LiveCounts {
    LONG bars = CTKCommandBar::GetInstanceCount();
    LONG controls = CTKControl::GetInstanceCount();
    LONG collections = CTKControls::GetInstanceCount();
    LONG actions = CTKControlAction::GetInstanceCount();
    bool IsZero() const { return bars == 0 && controls == 0 && collections == 0 && actions == 0; }
};
inline std::ostream& operator<<(std::ostream& out, const LiveCounts& c)
{
    return out << "bars " << c.bars << ", controls " << c.controls << ", collections " << c.collections
               << ", actions " << c.actions;
}

// The flat colour the test paint manager gives control `index`.
inline COLORREF ControlColor(int index)
{
    static const COLORREF colors[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200), RGB(200, 160, 0),
                                      RGB(160, 0, 160), RGB(0, 150, 150), RGB(90, 90, 90), RGB(240, 120, 0)};
    return colors[index % 8];
}
const COLORREF kBarBackground = RGB(255, 255, 255);
const COLORREF kDockBarBackground = RGB(212, 208, 200);

class TestPaintManager : public CTKDefaultTheme {
public:
    TestPaintManager() { m_nTextHeight = 16; }

    // Buttons 23 x 22; large buttons 42 x 66, icon-and-caption ones
    // 60 x 22 (a column of the large layout holds three); popup items
    // 100 x 20; a control's own width and height win.
    CSize DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw) override
    {
        CSize size(23, 22);
        if (control->m_nStyle == tkbsIconAndCaptionBelow) size = CSize(42, 66);
        else if (control->m_nStyle == tkbsIconAndCaption) size = CSize(60, 22);
        if (draw) Paint(dc, control);
        return AdjustControlSize(control, size, control->m_pParent && control->m_pParent->IsVerticalPosition());
    }
    CSize DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw) override
    {
        if (draw) Paint(dc, control);
        return AdjustControlSize(control, CSize(100, 20), FALSE);
    }
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override
    {
        if (draw && control) {
            separators.push_back(control->m_nIndex);
            return CSize(0, 0);
        }
        (void)dc;
        return bar && bar->GetType() == tkbtPopup ? CSize(8, 8) : CSize(6, 6);
    }
    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override
    {
        CRect client;
        bar->GetClientRect(&client);
        dc->FillSolidRect(client, kBarBackground);
    }
    CRect GetCommandBarBorders(CTKCommandBar*) override { return borders; }
    void FillDockBar(CDC* dc, CWnd* dockBar) override
    {
        CRect client;
        dockBar->GetClientRect(&client);
        dc->FillSolidRect(client, kDockBarBackground);
    }

    CRect borders = CRect(2, 2, 2, 2);
    std::vector<int> separators;  // indexes of the controls a separator was drawn before

private:
    static void Paint(CDC* dc, CTKControl* control)
    {
        dc->FillSolidRect(control->GetRect(), ControlColor(control->m_nIndex));
    }
};

// Holds a paint manager made for a test and releases it with the test.
struct PaintManagerHolder {
    TestPaintManager* pm = new TestPaintManager;
    ~PaintManagerHolder() { pm->InternalRelease(); }
};

class TestFrame : public CFrameWnd {
public:
    struct SiteMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    std::map<UINT, std::function<void(CCmdUI*)>> updates;  // update handlers by id
    std::map<UINT, int> updateCalls;
    std::set<UINT> commands;                                // ids that have a command handler
    std::map<UINT, int> commandCount;                       // WM_COMMAND per id
    std::vector<SiteMessage> siteMessages;                  // 10325..10349
    std::vector<std::wstring> statusTexts;                  // "" for the idle prompt
    std::function<LRESULT(UINT, WPARAM, LPARAM)> siteAnswer;
    int layouts = 0;

    TestFrame()
    {
        CreateEx(0, nullptr, L"Command bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 400), nullptr, 0);
        App().m_pMainWnd = this;
        PumpIdle(30);
    }
    ~TestFrame() override
    {
        if (App().m_pMainWnd == this) App().m_pMainWnd = nullptr;
        if (m_hWnd) DestroyWindow();
    }

    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const SiteMessage& m : siteMessages) n += m.message == message;
        return n;
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI) {
            auto it = updates.find(nID);
            if (it != updates.end() && pExtra) {
                ++updateCalls[nID];
                auto* cmdUI = static_cast<CCmdUI*>(pExtra);
                it->second(cmdUI);
                BOOL handled = !cmdUI->m_bContinueRouting;
                cmdUI->m_bContinueRouting = FALSE;
                if (handled) return TRUE;
            }
        } else if (nCode == CN_COMMAND && commands.count(nID)) {
            if (pHandlerInfo) {
                static_cast<AFX_CMDHANDLERINFO*>(pHandlerInfo)->pTarget = this;
                return TRUE;
            }
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    void RecalcLayout(BOOL notify) override
    {
        ++layouts;
        CFrameWnd::RecalcLayout(notify);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= TKWM_FIRSTBARMESSAGE && message <= TKWM_LASTBARMESSAGE) {
            siteMessages.push_back({message, wParam, lParam});
            return siteAnswer ? siteAnswer(message, wParam, lParam) : 0;
        }
        if (message == WM_SETMESSAGESTRING) {
            statusTexts.push_back(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"#" + std::to_wstring(wParam));
        } else if (message == WM_POPMESSAGESTRING) {
            statusTexts.push_back(wParam == AFX_IDS_IDLEMESSAGE ? L"" : L"?");
            return 0;
        } else if (message == WM_COMMAND && lParam == 0) {
            ++commandCount[LOWORD(wParam)];
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class TestBar : public CTKCommandBar {
public:
    BOOL visible = TRUE;
    int draws = 0;
    int layouts = 0;
    int controlChanges = 0;
    CRect workArea = CRect(0, 0, 0, 0);  // empty: the monitor's
    DWORD layoutFlags = LM_HORZ | LM_HORZDOCK | LM_COMMIT;

    // A child window of `parent` at `rect`, laid out at once.
    BOOL Create(CWnd* parent, const CRect& rect, UINT id = 0xE805)
    {
        RegisterWindowClass(nullptr, L"TKTestBar", CS_DBLCLKS, nullptr, nullptr);
        if (!CreateEx(0, L"TKTestBar", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
        OnRecalcLayout();
        return TRUE;
    }

    void SetVisible(BOOL show) override { visible = show; }
    BOOL IsVisible() const override { return visible; }
    void DrawCommandBar(CDC* dc, CRect clip) override
    {
        ++draws;
        CTKCommandBar::DrawCommandBar(dc, clip);
    }
    int OnControlsChanged() override
    {
        ++controlChanges;
        return CTKCommandBar::OnControlsChanged();
    }
    void OnRecalcLayout() override
    {
        ++layouts;
        if (!m_hWnd) return;
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        DWORD flags = layoutFlags;
        m_pControls->CalcLayout(&dc, client.Width(), flags, GetBorders());
        Redraw(nullptr, FALSE);
    }
    CRect GetWorkArea() const override { return workArea.IsRectEmpty() ? CTKCommandBar::GetWorkArea() : workArea; }
    void SetBarPosition(int position) { m_barPosition = position; }
};

// A popup bar (no window) with a work area of the test's choosing.
class TestPopupBar : public CTKPopupBar {
public:
    CRect workArea = CRect(0, 0, 1024, 768);
    CRect GetWorkArea() const override { return workArea; }
};

// A reference-counted object made for a test, released when the test's
// scope ends.
template <class T>
class Owned {
public:
    Owned() : m_p(new T) {}
    explicit Owned(T* p) : m_p(p) {}
    ~Owned()
    {
        if (m_p) m_p->InternalRelease();
    }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    operator T*() const { return m_p; }
    // Gives the reference up (the object was released elsewhere).
    T* Forget()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* m_p;
};

// Every test leaves no bar, control, collection or action behind.
class CommandBarTest : public ::testing::Test {
protected:
    ~CommandBarTest() override
    {
        LiveCounts counts;
        EXPECT_TRUE(counts.IsZero()) << counts;
    }
    void TearDown() override {}
};

// Adds `n` buttons with ids from `firstId`.
inline void AddButtons(CTKCommandBar* bar, int n, int firstId = 1000)
{
    for (int i = 0; i < n; ++i) bar->GetControls()->Add(tkctButton, firstId + i);
}

// A screen device context for measuring, released with the object.
class ScreenDC {
public:
    ScreenDC() : m_hdc(GetDC(nullptr)) {}
    ~ScreenDC() { ReleaseDC(nullptr, m_hdc); }
    CDC* operator->() const { return CDC::FromHandle(m_hdc); }
    operator CDC*() const { return CDC::FromHandle(m_hdc); }

private:
    HDC m_hdc;
};

// The rectangles of a bar's controls.
inline std::vector<CRect> Rects(CTKCommandBar* bar)
{
    std::vector<CRect> rects;
    for (int i = 0; i < bar->GetControlCount(); ++i) rects.push_back(bar->GetControl(i)->GetRect());
    return rects;
}

}  // namespace commandbartest

inline std::ostream& operator<<(std::ostream& out, const CRect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
