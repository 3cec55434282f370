#include "toolkit/commandbars/ScrollBarPaintManager.h"

CTKScrollBarPaintManager::CTKScrollBarPaintManager(CTKPaintManager* owner)
    : m_cxHScroll(0), m_cyHScroll(0), m_cyVScroll(0), m_cxVScroll(0), m_nThumbLength(0), m_pPaintManager(owner)
{
}

CTKScrollBarPaintManager::~CTKScrollBarPaintManager() {}

void CTKScrollBarPaintManager::RefreshMetrics()
{
    m_cxHScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
    m_cyVScroll = ::GetSystemMetrics(SM_CYVSCROLL);
    m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
    m_themeScrollBar.OpenThemeData(nullptr, L"SCROLLBAR");
}

void CTKSliderPaintManager::RefreshMetrics()
{
    CTKScrollBarPaintManager::RefreshMetrics();
    m_cxHScroll = 16;
    m_cyHScroll = 16;
    m_nThumbLength = 11;
}

void CTKControlGalleryPaintManager::RefreshMetrics()
{
    CTKScrollBarPaintManager::RefreshMetrics();
    m_nScrollUpHeight = 19;
    m_nScrollDownHeight = 19;
    m_nScrollWidth = 16;
}

void CTKProgressPaintManager::RefreshMetrics()
{
    m_themeProgress.OpenThemeData(nullptr, L"PROGRESS");
}
