// Helpers of the paint-manager tests:
// - SystemFonts: the system's fonts as the test sets them (the paint
//   manager's seam), restored when the object goes;
// - BasePaintManager: the paint manager's own bodies with empty abstract
//   operations, counting its refreshes;
// - SleepRecorder: the animations' sleeps, with a look at the destination
//   at every frame;
// - FrameTheme: a theme whose frame paint manager the test holds;
// - the test icons: eight pictures (ids 100 to 107) in the states normal,
//   hot, checked and pressed, each with a flat key colour at (7, 9)
//   (resources/draw-commandbar-pictures.py).
#pragma once
#include "tests/toolkit/CommandBarSupport.h"
#include "tests/toolkit/DrawingSupport.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/themes/DefaultTheme.h"
#include "toolkit/themes/FramePaintManager.h"

#include <functional>
#include <vector>

namespace painttest {

using namespace commandbartest;
using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Near;

// A theme whose frame paint manager the test gives.
class FrameTheme : public CTKDefaultTheme {
public:
    FrameTheme() : frame(this) {}
    CTKFramePaintManager* GetFramePaintManager() override { return &frame; }
    CTKFramePaintManager frame;
};

// The system fonts the paint managers read while the object lives.
class SystemFonts {
public:
    SystemFonts(LONG menuHeight = -11, LPCWSTR menuFace = L"Tahoma")
    {
        Menu().lfHeight = menuHeight;
        Menu().lfWeight = FW_NORMAL;
        lstrcpynW(Menu().lfFaceName, menuFace, LF_FACESIZE);
        CTKPaintManager::SetSystemFontsSource(&Read);
    }
    ~SystemFonts() { CTKPaintManager::SetSystemFontsSource(nullptr); }
    static LOGFONTW& Menu()
    {
        static LOGFONTW menu = {};
        return menu;
    }

private:
    static BOOL Read(NONCLIENTMETRICSW* metrics, LOGFONTW* iconTitle)
    {
        NonClientMetricsInit(metrics);
        ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(LOGFONTW), iconTitle, 0);
        metrics->lfMenuFont = Menu();
        return TRUE;
    }
};

// The base class's bodies; the abstract operations do nothing.
class BasePaintManager : public CTKPaintManager {
public:
    int refreshes = 0;
    void RefreshMetrics() override
    {
        ++refreshes;
        CTKPaintManager::RefreshMetrics();
    }
    void DrawSplitButtonFrame(CDC*, CTKControl*, CRect) override {}
    CSize DrawControlListItem(CDC*, CTKControl*, CRect, BOOL, BOOL, CTKCommandBarManager*) override
    {
        return CSize(0, 0);
    }
    void FillCommandBar(CDC*, CTKCommandBar*) override {}
    COLORREF GetStateTextColor(BOOL selected, BOOL pressed, BOOL enabled, BOOL, BOOL, int, int) override
    {
        return !enabled ? RGB(128, 128, 128) : pressed ? RGB(0, 0, 200) : selected ? RGB(200, 0, 0) : RGB(0, 0, 0);
    }
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL, BOOL checked, BOOL, int,
                            int) override
    {
        if (selected || pressed || checked) dc->FillSolidRect(rect, RGB(255, 255, 0));
    }
    CSize DrawCommandBarSeparator(CDC*, CTKCommandBar*, CTKControl*, BOOL) override { return CSize(6, 6); }
    void AdjustExcludeRect(CRect&, CTKControl*, BOOL) override {}
    CSize DrawTearOffGripper(CDC*, CRect, BOOL, BOOL) override { return CSize(0, 0); }
    void DrawPopupResizeGripper(CDC*, CRect, int) override {}
    void DrawImage(CDC*, CPoint, CSize, CTKImageManagerIcon*, BOOL, BOOL, BOOL, BOOL, BOOL, BOOL) override {}
    CSize DrawDialogBarGripper(CDC*, CTKCommandBar*, BOOL) override { return CSize(0, 0); }
    int GetCurrentTheme() override { return 0; }
};

// A default theme counting its refreshes.
class CountingDefaultTheme : public CTKDefaultTheme {
public:
    int refreshes = 0;
    void RefreshMetrics() override
    {
        ++refreshes;
        CTKDefaultTheme::RefreshMetrics();
    }
};

// Records the sleeps of the animations and runs `onFrame` at each.
class SleepRecorder {
public:
    SleepRecorder() { CTKPaintManager::SetSleepFunction(&Sleep); }
    ~SleepRecorder()
    {
        CTKPaintManager::SetSleepFunction(nullptr);
        Frame() = nullptr;
        Sleeps().clear();
    }
    static std::vector<DWORD>& Sleeps()
    {
        static std::vector<DWORD> sleeps;
        return sleeps;
    }
    static std::function<void()>& Frame()
    {
        static std::function<void()> frame;
        return frame;
    }

private:
    static void Sleep(DWORD ms)
    {
        Sleeps().push_back(ms);
        if (Frame()) Frame()();
    }
};

// A control of any type in the bar: popup kinds and buttons as the
// collection makes them, the other kinds (whose classes come with their
// behaviour) as buttons of that type.
inline CTKControl* AddControl(CTKCommandBar* bar, int type, int id, const wchar_t* caption = L"",
                              int style = tkbsAutomatic)
{
    CTKControl* control = nullptr;
    if (type >= tkctButton && type <= tkctSplitButtonPopup) {
        control = bar->GetControls()->Add(type, id);
    } else {
        control = bar->GetControls()->AddWithId(new CTKControlButton, id);
        control->m_nType = type;
    }
    control->SetCaption(caption);
    control->SetStyle(style);
    return control;
}

// The pictures of the test icons.
const int kFirstIconId = 100;
enum IconState { kNormal = 0, kHot = 1, kChecked = 2, kPressed = 3 };
const CPoint kKeyPoint(7, 9);

inline COLORREF KeyColor(int image, int state)
{
    return RGB(24 + image * 28, 40 + state * 60, 224 - image * 20);
}

// Loads the four strips into the image manager under ids 100 to 107.
inline bool LoadTestIcons(CTKImageManager* manager)
{
    static const UINT ids[] = {100, 101, 102, 103, 104, 105, 106, 107};
    static const int resources[] = {6101, 6102, 6103, 6104};
    static const int states[] = {CTKImageManagerIcon::StateNormal, CTKImageManagerIcon::StateHot,
                                 CTKImageManagerIcon::StateChecked, CTKImageManagerIcon::StatePressed};
    for (int i = 0; i < 4; ++i)
        if (!manager->SetIconsFromResource(static_cast<UINT>(resources[i]), ids, 8, CSize(16, 16), states[i]))
            return false;
    return true;
}

// Which picture and state a key colour shows: image * 4 + state, -1 none.
inline int WhichKey(COLORREF c)
{
    for (int image = 0; image < 8; ++image)
        for (int state = 0; state < 4; ++state)
            if (Near(c, KeyColor(image, state), 2)) return image * 4 + state;
    return -1;
}

// The pixel at `probe` of frame `state` of `states` of a theme picture
// drawn at its natural size over `paper`; CLR_INVALID when it is missing.
inline COLORREF ThemeFramePixel(LPCWSTR name, int state, int states, CPoint probe, COLORREF paper)
{
    CTKResourceImage* image = GetResourceImages()->LoadFile(name);
    if (!image) return CLR_INVALID;
    const CRect source = image->GetSource(state, states);
    Canvas canvas(source.Width(), source.Height(), paper);
    image->DrawImagePart(&canvas.dc, CRect(CPoint(0, 0), source.Size()), source);
    return canvas.Pixel(probe.x, probe.y);
}

// The pixels of that colour in the rectangle.
inline int Count(const Canvas& canvas, CRect r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += canvas.Pixel(x, y) == color;
    return n;
}

}  // namespace painttest
