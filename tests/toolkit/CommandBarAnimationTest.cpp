// Cached painting and fades of a command bar: a control that changes from
// picture A to picture B steps through the blends of the two, a tick each;
// identical pictures start nothing; full and partial plain repaints, a
// resize and fades turned off.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/CommandBarAnimation.h"

namespace {

using namespace commandbartest;

const COLORREF kA = RGB(200, 40, 40), kB = RGB(40, 160, 200);

// Fills each control with the colour the test gives it.
class ColorPaintManager : public TestPaintManager {
public:
    std::map<int, COLORREF> colors;
    CSize DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw) override
    {
        if (draw) {
            auto it = colors.find(control->m_nIndex);
            dc->FillSolidRect(control->GetRect(), it == colors.end() ? kA : it->second);
        }
        return CSize(23, 22);
    }
};

COLORREF Blend(COLORREF from, COLORREF to, int a)
{
    auto mix = [a](int n, int o) { return (n * a + o * (255 - a)) >> 8; };
    return RGB(mix(GetRValue(to), GetRValue(from)), mix(GetGValue(to), GetGValue(from)),
               mix(GetBValue(to), GetBValue(from)));
}

class AnimationTest : public CommandBarTest {
protected:
    void SetUp() override
    {
        ::SetWindowPos(frame.m_hWnd, HWND_TOP, 0, 0, 300, 120, SWP_SHOWWINDOW);
        bar->SetPaintManager(pm);
        AddButtons(bar, 3);
        bar->EnableAnimation(TRUE);
        ASSERT_TRUE(bar->Create(&frame, CRect(0, 0, 200, 30)));
        bar->UpdateWindow();
        anim = bar->GetAnimation();
        ASSERT_TRUE(anim->m_bmpCache.m_hObject != nullptr);
    }
    void TearDown() override
    {
        if (bar->m_hWnd) bar->DestroyWindow();
        frame.DestroyWindow();
        CommandBarTest::TearDown();
    }
    // Gives control i colour c and asks for its repaint.
    void Change(int i, COLORREF c, BOOL animate = TRUE)
    {
        pm->colors[i] = c;
        CRect r = bar->GetControl(i)->GetRect();
        bar->Redraw(&r, animate);
    }
    COLORREF At(int i) { return WindowPixel(bar->m_hWnd, bar->GetControl(i)->GetRect().CenterPoint().x,
                                            bar->GetControl(i)->GetRect().CenterPoint().y); }

    Owned<ColorPaintManager> pm;
    Owned<TestBar> bar;
    TestFrame frame;
    CTKCommandBarAnimation* anim = nullptr;
};

TEST_F(AnimationTest, AFadeStepsFromTheOldPictureToTheNewOneATickEach)
{
    ASSERT_EQ(drawtest::Hex(kA), drawtest::Hex(At(0)));
    Change(0, kB);
    ASSERT_EQ(1, anim->GetAnimationCount());
    EXPECT_NE(0u, anim->m_nTimerId);
    const int alphas[] = {42, 85, 127, 170, 212};
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(drawtest::Hex(Blend(kA, kB, alphas[step])), drawtest::Hex(At(0))) << "step " << step + 1;
        anim->OnTimer();
    }
    EXPECT_EQ(drawtest::Hex(kB), drawtest::Hex(At(0)));
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(0u, anim->m_nTimerId);
    // The same picture again starts nothing.
    Change(0, kB);
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(0u, anim->m_nTimerId);
    // The real timer carries a fade to its end.
    Change(1, kB);
    PumpIdle(500);
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(drawtest::Hex(kB), drawtest::Hex(At(1)));
}

TEST_F(AnimationTest, PlainRepaintsEndTheFadesTheyCover)
{
    Change(0, kB);
    Change(1, kB);
    ASSERT_EQ(2, anim->GetAnimationCount());
    // Part of control 0 repainted plainly: it keeps fading elsewhere.
    CRect part = bar->GetControl(0)->GetRect();
    part.right = part.left + 5;
    pm->colors[0] = RGB(0, 200, 0);
    bar->Redraw(&part, FALSE);
    ASSERT_EQ(2, anim->GetAnimationCount());
    anim->OnTimer();
    EXPECT_EQ(drawtest::Hex(RGB(0, 200, 0)),
              drawtest::Hex(WindowPixel(bar->m_hWnd, part.left + 2, part.CenterPoint().y)));
    EXPECT_EQ(drawtest::Hex(Blend(kA, kB, 85)), drawtest::Hex(At(0)));
    // All of control 1 repainted plainly: its fade ends.
    Change(1, kA, FALSE);
    EXPECT_EQ(1, anim->GetAnimationCount());
    EXPECT_EQ(drawtest::Hex(kA), drawtest::Hex(At(1)));
    // A dirty full repaint stops every fade.
    anim->m_bDirty = TRUE;
    bar->InvalidateRect(nullptr, FALSE);
    bar->UpdateWindow();
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(0u, anim->m_nTimerId);
}

// A repaint of the whole bar deletes the cache that fades copy their last
// step from: the fades stop with it.
TEST_F(AnimationTest, DroppingTheCacheStopsTheFades)
{
    Change(0, kB);
    ASSERT_EQ(1, anim->GetAnimationCount());
    bar->Redraw(nullptr, TRUE);
    EXPECT_EQ(nullptr, anim->m_bmpCache.m_hObject);
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(0u, anim->m_nTimerId);
    bar->UpdateWindow();
    EXPECT_EQ(drawtest::Hex(kB), drawtest::Hex(At(0)));

    // A resize makes the cache again at the new size.
    bar->MoveWindow(0, 0, 240, 34);
    bar->UpdateWindow();
    BITMAP bm = {};
    ASSERT_TRUE(anim->m_bmpCache.m_hObject != nullptr);
    anim->m_bmpCache.GetBitmap(&bm);
    EXPECT_EQ(240, bm.bmWidth);
    EXPECT_EQ(34, bm.bmHeight);

    // Fades off: no cache, the bar paints straight through.
    bar->EnableAnimation(FALSE);
    bar->InvalidateRect(nullptr, FALSE);
    bar->UpdateWindow();
    EXPECT_EQ(nullptr, anim->m_bmpCache.m_hObject);
    Change(2, kB);
    bar->UpdateWindow();
    EXPECT_EQ(0, anim->GetAnimationCount());
    EXPECT_EQ(drawtest::Hex(kB), drawtest::Hex(At(2)));
}

}  // namespace
