// A progress indicator in a command bar: the value model (a range and a
// position) and the control that shows it through the progress painter.
#pragma once
#include "toolkit/commandbars/Control.h"

class CTKProgressPaintManager;

// A range and a position in it; every change that alters them repaints.
class CTKProgressBase {
public:
    CTKProgressBase() : m_nMin(0), m_nMax(100), m_nPos(0) {}
    virtual ~CTKProgressBase() {}
    virtual CRect GetProgressRect() = 0;
    virtual void RedrawProgress() = 0;
    virtual CTKProgressPaintManager* GetProgressPaintManager() = 0;

    void GetRange(int& minimum, int& maximum) const
    {
        minimum = m_nMin;
        maximum = m_nMax;
    }
    // Keeps the position as it is (the next SetPos clamps it).
    void SetRange(int minimum, int maximum);
    // Clamped to the range, the minimum first.
    void SetPos(int position);
    int GetPos() const { return m_nPos; }
    // The filled pixels of a bar `width` wide: never outside [0, width],
    // 0 for an empty range, whatever the stored position.
    int GetFilledWidth(int width) const;

    int m_nMin;
    int m_nMax;
    int m_nPos;
};

class CTKControlProgress : public CTKControl, public CTKProgressBase {
    DECLARE_SERIAL(CTKControlProgress)
public:
    CTKControlProgress();

    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    // Outside customising a click does nothing.
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;

    CRect GetProgressRect() override { return GetRect(); }
    void RedrawProgress() override { RedrawParent(FALSE); }
    CTKProgressPaintManager* GetProgressPaintManager() override;
};
