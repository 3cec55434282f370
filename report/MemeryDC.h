// A device context that draws off-screen: a bitmap of the target's clip box,
// copied to the target when the object goes. A printing target is drawn on
// directly.
#pragma once
#include "platform/mfc/Afx.h"

class CMemeryDC : public CDC {
public:
    explicit CMemeryDC(CDC* target);
    ~CMemeryDC() override;

private:
    CMemeryDC(const CMemeryDC&) = delete;
    CMemeryDC& operator=(const CMemeryDC&) = delete;

    CDC* m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap;
    BOOL m_offScreen;
};
