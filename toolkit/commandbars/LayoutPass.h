// One layout of a dock bar's rows. While it lasts, every control is
// measured once per layout mode: rows that shrink and wrap lay their bars out
// again and again, and measuring a control through the paint manager costs
// far more than placing it.
#pragma once
#include "platform/mfc/Afx.h"

#include <map>
#include <tuple>

class CTKControl;
class CTKToolBar;

class CTKLayoutPass {
public:
    // Passes nest: the outermost one keeps the sizes.
    CTKLayoutPass();
    ~CTKLayoutPass();
    CTKLayoutPass(const CTKLayoutPass&) = delete;
    CTKLayoutPass& operator=(const CTKLayoutPass&) = delete;

    // The control's size in the layout mode (without LM_COMMIT); measured
    // through its paint manager unless the current pass measured it already.
    static CSize MeasureControl(CTKControl* control, CDC* dc, DWORD mode);
    // The bar's docked size at a length in a layout mode (thickness 0, not
    // committed), likewise measured once per pass.
    static CSize MeasureBar(CTKToolBar* bar, int length, DWORD mode);

private:
    typedef std::tuple<const CTKControl*, DWORD, int> Key;  // control, mode, style
    typedef std::tuple<const CTKToolBar*, int, DWORD> BarKey;  // bar, length, mode
    std::map<Key, CSize> m_sizes;
    std::map<BarKey, CSize> m_barSizes;
    CTKLayoutPass* m_pOuter;
};
