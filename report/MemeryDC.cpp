/*
 * Buffers drawing in a bitmap that covers the target's clip box and copies it back on destruction;
 * a printer's DC is borrowed instead.
 */
#include "report/MemeryDC.h"

CMemeryDC::CMemeryDC(CDC* target) : m_target(target), m_oldBitmap(nullptr), m_offScreen(!target->IsPrinting())
{
    if (!m_offScreen) {
        // Borrowed: the destructor gives it back untouched.
        m_hDC = target->m_hDC;
        m_bPrinting = TRUE;
        return;
    }
    target->GetClipBox(&m_rect);
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(m_bitmap.m_hObject);
    // Callers keep drawing in target coordinates, because the clip box's corner maps to the
    // bitmap's origin.
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemeryDC::~CMemeryDC()
{
    if (!m_offScreen) {
        m_hDC = nullptr;
        return;
    }
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
}
