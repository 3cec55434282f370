// Support of the ribbon tests: the ribbon's tab strip without a window, and
// the pixels of theme pictures.
#pragma once
#include "tests/toolkit/PaintManagerSupport.h"
#include "toolkit/images/ResourceImages.h"
#include "toolkit/tabs/TabPaintManager.h"

namespace ribbontest {

// A tab strip that holds its tabs and draws with the given tab paint
// manager; no window, no layout.
class RibbonTabs : public CTKTabManager {
public:
    explicit RibbonTabs(CTKTabPaintManager* paint = nullptr) : paint(paint) {}
    ~RibbonTabs() override { DeleteAllItems(); }
    CTKTabPaintManager* GetPaintManager() const override { return paint; }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC*, CPoint, CTKTabManagerItem*, BOOL, CSize&) const override { return FALSE; }
    void Reposition() override {}

    CTKTabPaintManager* paint;
};

const COLORREF kPaper = RGB(1, 2, 3);

// Frame `state` of `states` of a theme picture drawn at its natural size on
// paper: the pixel at the probe; CLR_INVALID when the picture is missing.
inline COLORREF FramePixel(LPCWSTR name, int state, int states, CPoint probe)
{
    CTKResourceImage* image = GetResourceImages()->LoadFile(name);
    if (!image) return CLR_INVALID;
    CRect source = image->GetSource(state, states);
    drawtest::Canvas canvas(source.Width(), source.Height(), kPaper);
    image->DrawImagePart(&canvas.dc, CRect(CPoint(0, 0), source.Size()), source);
    return canvas.Pixel(probe.x, probe.y);
}

}  // namespace ribbontest
