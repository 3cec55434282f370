#include "toolkit/tooltips/ToolTipKinds.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"

#include <cwchar>

// ---------------------------------------------------------------------------
// System control

BEGIN_MESSAGE_MAP(CTKToolTipContext::CStandardToolTip, CToolTipCtrl)
    ON_MESSAGE(TTM_WINDOWFROMPOINT, &CTKToolTipContext::CStandardToolTip::OnWindowFromPoint)
END_MESSAGE_MAP()

LRESULT CTKToolTipContext::CStandardToolTip::OnWindowFromPoint(WPARAM, LPARAM)
{
    HWND hWnd = reinterpret_cast<HWND>(Default());
    if (hWnd && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) &&
        ::SendMessageW(hWnd, WM_TKTOOLTIPPARENTQUERY, 0, 0) == 1)
        hWnd = ::GetParent(hWnd);
    return reinterpret_cast<LRESULT>(hWnd);
}

// ---------------------------------------------------------------------------
// Luna

void CTKToolTipContext::CLunaToolTip::DrawBackground(CDC* dc, TOOLITEM&, CRect rect)
{
    int theme = GetColorManager()->GetCurrentSystemTheme();
    if (theme >= CTKColorManager::ThemeBlue && theme <= CTKColorManager::ThemeAero) {
        GetDrawHelpers()->GradientFill(dc, rect, RGB(0xFF, 0xD4, 0x97), RGB(0xFF, 0xF2, 0xC8), FALSE);
        COLORREF frame = theme == CTKColorManager::ThemeOlive    ? RGB(0x3F, 0x5D, 0x38)
                         : theme == CTKColorManager::ThemeSilver ? RGB(0x4B, 0x4B, 0x6F)
                                                                 : RGB(0x00, 0x00, 0x80);
        dc->Draw3dRect(rect, frame, frame);
    } else {
        GetDrawHelpers()->GradientFill(dc, rect, m_pContext->GetTipBkColor(), RGB(0xFF, 0xFF, 0xFF), FALSE);
        dc->Draw3dRect(rect, RGB(0, 0, 0), RGB(0, 0, 0));
    }
    dc->SetTextColor(m_pContext->GetTipTextColor());
}

// ---------------------------------------------------------------------------
// Rich text

CSize CTKToolTipContext::CRichEditToolTip::CalcSize(TOOLITEM& tool)
{
    if (!m_render.IsAvailable() || tool.strText.IsEmpty()) return CSize(0, 0);
    CHARFORMATW format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_COLOR;
    format.crTextColor = m_pContext->GetTipTextColor();
    LOGFONTW lf = {};
    if (m_pContext->GetFont()->m_hObject && m_pContext->GetFont()->GetLogFont(&lf)) {
        wcsncpy(format.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
        HDC screen = ::GetDC(nullptr);
        format.yHeight = -::MulDiv(lf.lfHeight, 1440, ::GetDeviceCaps(screen, LOGPIXELSY));
        ::ReleaseDC(nullptr, screen);
        format.dwMask |= CFM_FACE | CFM_SIZE;
    }
    m_render.SetText(L"");
    m_render.SetDefaultCharFormat(&format);
    m_render.SetText(tool.strText);

    CRect margin = m_pContext->GetMargin();
    CClientDC dc(this);
    CTKFontDC font(&dc, m_pContext->GetFont());
    CSize extent = m_render.GetTextExtent(&dc, m_pContext->GetMaxTipWidth() - (margin.left + margin.right) - 6);
    return CSize(extent.cx + margin.left + margin.right + 6, extent.cy + margin.top + margin.bottom + 6);
}

void CTKToolTipContext::CRichEditToolTip::DrawContent(CDC* dc, TOOLITEM&, CRect rect)
{
    CRect margin = m_pContext->GetMargin();
    rect.DeflateRect(margin.left + 3, margin.top + 3, margin.right + 3, margin.bottom + 3);
    m_render.DrawText(dc, rect);
}
