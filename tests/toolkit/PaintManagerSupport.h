// Helpers of the paint-manager tests:
// - SystemFonts: the system's fonts as the test sets them (the paint
//   manager's seam), restored when the object goes;
// - BasePaintManager: the paint manager's own bodies with empty abstract
//   operations, counting its refreshes;
// - SleepRecorder: the animations' sleeps, with a look at the destination
//   at every frame;
// - FrameTheme: a theme whose frame paint manager the test holds;
// - Office2007ThemeTest: an Office 2007 theme on a theme INI of the test
//   program, and FramePixel, a frame of a theme picture read at a pixel;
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
#include "toolkit/themes/Office2007Theme.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace painttest {

using namespace commandbartest;
using drawtest::Canvas;
using drawtest::Hex;
using drawtest::Near;

// The paper theme pictures are read on.
const COLORREF kPicturePaper = RGB(1, 2, 3);

// Frame `state` of `states` of a theme picture drawn at its natural size on
// the paper: the pixel at the probe; CLR_INVALID when the picture is missing.
inline COLORREF FramePixel(LPCWSTR name, int state, int states, CPoint probe, COLORREF paper = kPicturePaper)
{
    CTKResourceImage* image = GetResourceImages()->LoadFile(name);
    if (!image) return CLR_INVALID;
    CRect source = image->GetSource(state, states);
    Canvas canvas(source.Width(), source.Height(), paper);
    image->DrawImagePart(&canvas.dc, CRect(CPoint(0, 0), source.Size()), source);
    return canvas.Pixel(probe.x, probe.y);
}

// A theme picture as the drawing script makes it: size of one frame, the
// number of frames and a probe pixel that tells the frames apart.
struct ThemePicture {
    LPCWSTR name;
    int width, height, frames;
    CPoint probe;
};

// Each picture is found, has its size and frames, and its probe pixel is
// drawn and differs between frames; frames come in groups of `group` (all
// of them when 0) and only frames of one group must differ.
inline void ExpectPictures(const ThemePicture* pictures, size_t count, int group = 0)
{
    for (size_t n = 0; n < count; ++n) {
        const ThemePicture& p = pictures[n];
        const std::string name(CStringA(p.name).GetString());
        CTKResourceImage* image = GetResourceImages()->LoadFile(p.name);
        ASSERT_NE(nullptr, image) << name;
        EXPECT_EQ(CSize(p.width, p.height * p.frames), image->GetExtent()) << name;
        const int size = group && p.frames % group == 0 ? group : p.frames;
        for (int i = 0; i < p.frames; ++i) {
            COLORREF c = FramePixel(p.name, i, p.frames, p.probe);
            EXPECT_NE(Hex(RGB(255, 0, 255)), Hex(c)) << name << " frame " << i;
            EXPECT_NE(Hex(kPicturePaper), Hex(c)) << name << " frame " << i;
            for (int j = i - i % size; j < i; ++j)
                EXPECT_NE(Hex(FramePixel(p.name, j, p.frames, p.probe)), Hex(c)) << name << " frames " << j << " and " << i;
        }
    }
}

// An Office 2007 theme on a theme INI of the test program (resource name);
// the default INI again when the test ends.
class Office2007ThemeTest : public CommandBarTest {
protected:
    void SetUp() override { UseIni(L"OFFICE2007AQUA_INI"); }
    void TearDown() override
    {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), nullptr, FALSE);
        CommandBarTest::TearDown();
    }
    virtual void UseIni(LPCWSTR name)
    {
        GetResourceImages()->SetHandle(AfxGetInstanceHandle(), name, FALSE);
        theme->RefreshMetrics();
    }

    Owned<CTKOffice2007Theme> theme;
};

// Forces the colour manager's XP scheme and screen depth while it lives.
class ForcedScheme {
public:
    explicit ForcedScheme(int scheme, int depth = 32)
    {
        Depth() = depth;
        GetColorManager()->SetLunaTheme(scheme);
        GetColorManager()->SetScreenDepthSource(&ReadDepth);
    }
    ~ForcedScheme()
    {
        GetColorManager()->SetLunaTheme(CTKColorManager::ThemeAuto);
        GetColorManager()->SetScreenDepthSource(nullptr);
    }

private:
    static int& Depth()
    {
        static int depth = 32;
        return depth;
    }
    static int ReadDepth() { return Depth(); }
};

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

// The pixels of that colour in the rectangle.
inline int Count(const Canvas& canvas, CRect r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += canvas.Pixel(x, y) == color;
    return n;
}

}  // namespace painttest
