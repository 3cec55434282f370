#include "toolkit/themes/PaintManager.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/commandbars/Control.h"
#include "toolkit/common/ColorManager.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/themes/DefaultTheme.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTKPaintManager, CCmdTarget)

namespace {

// The global instance; released at process exit.
struct GlobalPaintManager {
    CTKPaintManager* instance = nullptr;
    ~GlobalPaintManager() { CTKPaintManager::ReleaseGlobalInstance(); }
};
GlobalPaintManager& Global()
{
    static GlobalPaintManager global;
    return global;
}

}  // namespace

CTKPaintManager::CTKPaintManager()
    : m_nThemeId(0), m_nTextHeight(0), m_nEditHeight(0), m_nPopupTextGap(4), m_nSplitDropWidth(11),
      m_nPopupSplitDropWidth(20), m_bFlatToolBar(FALSE), m_bFlatMenuBar(FALSE), m_bLargeIconsFromText(FALSE),
      m_bEmbossDisabledText(TRUE), m_bUseSystemFont(TRUE)
{
}

CTKPaintManager::~CTKPaintManager() {}

// --- The global instance. ---

CTKPaintManager* CTKPaintManager::GetGlobalInstance()
{
    if (!Global().instance) SetTheme(0);
    return Global().instance;
}

CTKPaintManager* CTKPaintManager::CreateTheme(int id)
{
    // The themes beyond the classic look are made by their own classes as
    // they come; every id makes the default theme until then.
    CTKPaintManager* paintManager = new CTKDefaultTheme;
    paintManager->m_nThemeId = id;
    return paintManager;
}

void CTKPaintManager::SetTheme(int id)
{
    SetCustomTheme(CreateTheme(id));
    Global().instance->m_nThemeId = id;
}

void CTKPaintManager::SetCustomTheme(CTKPaintManager* paintManager)
{
    if (!paintManager) return;
    CTKPaintManager*& current = Global().instance;
    if (paintManager == current) {
        // Installing the installed one: the caller's reference goes.
        paintManager->InternalRelease();
        return;
    }
    if (current) current->InternalRelease();
    current = paintManager;
    current->m_nThemeId = 10;
    current->RefreshMetrics();
}

void CTKPaintManager::ReleaseGlobalInstance()
{
    CTKPaintManager*& current = Global().instance;
    if (current) current->InternalRelease();
    current = nullptr;
}

// --- Metrics. ---

COLORREF CTKPaintManager::GetColor(int index) const
{
    if (index < 0 || index > 62) return static_cast<COLORREF>(index);
    return GetColorManager()->GetColor(static_cast<COLORREF>(index));
}

int CTKPaintManager::GetControlHeight() const
{
    return std::max(m_nTextHeight, 22);
}

int CTKPaintManager::GetSplitDropDownHeight() const
{
    if (m_nEditHeight > 0) return 2 * m_nTextHeight - 17;
    return 2 * std::max(m_nTextHeight + 3, 22) - 17;
}

CSize CTKPaintManager::GetLargeIconSize(BOOL large) const
{
    if (m_bLargeIconsFromText) {
        int s = GetControlHeight() - 4;
        if (large) s *= 2;
        s = std::max(s / 8, 2) * 8;
        return CSize(s, s);
    }
    return large ? CSize(32, 32) : CSize(16, 16);
}

CSize CTKPaintManager::AdjustControlSize(const CTKControl* control, CSize size, BOOL vertical)
{
    int width = vertical ? control->m_nHeight : control->m_nWidth;
    int height = vertical ? control->m_nWidth : control->m_nHeight;
    if (width > 0) size.cx = width;
    if (height > 0) size.cy = height;
    return size;
}

CSize CTKPaintManager::DrawControl(CDC* dc, CTKControl* control, BOOL draw)
{
    if (control->m_nType == tkctEdit) return DrawControlEdit(dc, control, draw);
    if (control->m_nType == tkctComboBox) return DrawControlComboBox(dc, control, draw);
    if (control->m_pParent && control->m_pParent->GetType() == tkbtPopup)
        return DrawControlPopupParent(dc, control, draw);
    return DrawControlToolBarParent(dc, control, draw);
}

// --- Measuring and drawing of controls. ---

CSize CTKPaintManager::DrawControlText(CDC* dc, const CString& text, CRect rect, UINT format, BOOL draw, BOOL,
                                       BOOL)
{
    if (!draw) {
        CRect measured(0, 0, 0, 0);
        dc->DrawText(text, measured, DT_SINGLELINE | DT_CALCRECT | (format & DT_NOPREFIX));
        return measured.Size();
    }
    dc->DrawText(text, rect, format | DT_SINGLELINE | DT_VCENTER);
    return CSize(0, 0);
}

CSize CTKPaintManager::DrawControlPopupParent(CDC* dc, CTKControl* control, BOOL draw)
{
    CTKCommandBar* bar = control->m_pParent;
    int gripper = std::max(GetPopupBarGripperWidth(bar) - 1, 0);
    CSize cell = GetPopupBarImageSize(bar);
    CTKFontDC font(dc, GetControlFont(control));
    CString caption = control->GetCaption();
    UINT format = DT_END_ELLIPSIS;
    if (!(bar && bar->IsKeyboardCuesVisible())) {
        StripMnemonics(caption);
        format |= DT_NOPREFIX;
    }
    CString shortcut = control->m_nType == tkctButton ? control->GetShortcutText() : CString();
    CSize captionSize = DrawControlText(dc, caption, CRect(), format, FALSE, FALSE, TRUE);
    CSize shortcutSize = shortcut.IsEmpty() ? CSize(0, 0) : DrawControlText(dc, shortcut, CRect(), DT_RIGHT, FALSE, FALSE, TRUE);
    if (draw) {
        CRect rect = control->GetRect();
        DrawControlFace(dc, control);
        if (CTKImageManagerIcon* icon = control->GetImage(bar ? bar->GetIconSize().cx : 16)) {
            CSize size = icon->GetExtent();
            CPoint at(rect.left + (cell.cx - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2);
            DrawImage(dc, at, size, icon, control->GetSelected(), FALSE, control->GetEnabled(), control->GetChecked(),
                      FALSE, FALSE);
        }
        dc->SetTextColor(GetControlTextColor(control));
        CRect text(rect.left + gripper + m_nPopupTextGap, rect.top, rect.right, rect.bottom);
        if (shortcutSize.cx) text.right -= shortcutSize.cx + 19;
        DrawControlText(dc, caption, text, format, TRUE, control->GetSelected(), control->GetEnabled());
        if (!shortcut.IsEmpty()) {
            CRect right(rect.left + gripper + 8, rect.top, rect.right - 19, rect.bottom);
            DrawControlText(dc, shortcut, right, DT_RIGHT, TRUE, control->GetSelected(), control->GetEnabled());
        }
    }
    CSize size(captionSize.cx + shortcutSize.cx + m_nPopupTextGap + gripper + 32, cell.cy);
    return AdjustControlSize(control, size, FALSE);
}

CSize CTKPaintManager::DrawControlToolBarParent(CDC* dc, CTKControl* control, BOOL draw)
{
    if (control->m_nType == tkctCustom) return CSize(0, 0);
    CTKFontDC font(dc, GetControlFont(control));
    BOOL vertical = GetControlTextOrientation(control) == 1;
    int style = control->GetStyle();
    CSize cell = control->GetButtonSize();
    BOOL showIcon = style == tkbsIcon || style == tkbsIconAndCaption || style == tkbsIconAndCaptionBelow ||
                    (style == tkbsAutomatic && control->m_nType != tkctPopup);
    CTKImageManagerIcon* icon = showIcon ? control->GetImage(control->GetIconSize().cx) : nullptr;
    BOOL captionShown = control->IsCaptionVisible();
    CString caption = control->GetCaption();
    StripMnemonics(caption);
    CSize text = captionShown ? DrawControlText(dc, caption, CRect(), DT_NOPREFIX, FALSE, FALSE, TRUE) : CSize(0, 0);
    BOOL arrow = control->m_nType == tkctPopup || control->m_nType == tkctButtonPopup;
    CSize size;
    if (!captionShown) {
        size = icon || control->m_nType != tkctSplitButtonPopup ? cell : CSize(22, 22);
        if (control->m_nType == tkctPopup) size.cx = cell.cy + 7;
        if (control->m_nType == tkctSplitButtonPopup) size.cx += m_nSplitDropWidth;
    } else if (!icon) {
        size = CSize(text.cx + 8 + (arrow ? 10 : 0), std::max(static_cast<int>(cell.cy), static_cast<int>(text.cy) + 6));
    } else {
        size = CSize(text.cx + cell.cx + 3 + (arrow ? 10 : 0), std::max(static_cast<int>(cell.cy), static_cast<int>(text.cy) + 6));
    }
    if (captionShown && control->m_nType == tkctSplitButtonPopup) size.cx += m_nSplitDropWidth;
    if (vertical) size = CSize(size.cy, size.cx);
    if (draw) {
        CRect rect = control->GetRect();
        DrawControlFace(dc, control);
        dc->SetTextColor(GetControlTextColor(control));
        int x = rect.left + 3;
        if (icon) {
            CSize extent = icon->GetExtent();
            CPoint at = captionShown ? CPoint(rect.left + 3, rect.top + (rect.Height() - extent.cy) / 2)
                                     : CPoint(rect.left + (rect.Width() - extent.cx) / 2,
                                              rect.top + (rect.Height() - extent.cy) / 2);
            DrawImage(dc, at, extent, icon, control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                      control->GetChecked(), control->GetPopuped(), TRUE);
            x = rect.left + cell.cx - 1;
        }
        if (captionShown && !vertical) {
            CRect area(icon ? x : rect.left, rect.top, rect.right, rect.bottom);
            DrawControlText(dc, caption, area, DT_NOPREFIX | (icon ? 0 : DT_CENTER), TRUE, control->GetSelected(),
                            control->GetEnabled());
        }
    }
    return AdjustControlSize(control, size, vertical);
}

CSize CTKPaintManager::DrawControlComboBox(CDC* dc, CTKControl* control, BOOL draw)
{
    return DrawControlEdit(dc, control, draw);
}

CSize CTKPaintManager::DrawControlEdit(CDC*, CTKControl* control, BOOL)
{
    int height = m_nEditHeight > 0 ? m_nEditHeight : m_nTextHeight + 1;
    return CSize(control->m_nWidth, std::max(height, 22));
}

void CTKPaintManager::DrawControlFace(CDC* dc, CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    DrawStateRectangle(dc, control->GetRect(), control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                       control->GetChecked(), control->GetPopuped(), bar ? bar->GetType() : tkbtNormal,
                       bar ? bar->GetPosition() : tkbpTop);
}

COLORREF CTKPaintManager::GetControlTextColor(CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    return GetStateTextColor(control->GetSelected(), control->GetPressed(), control->GetEnabled(),
                             control->GetChecked(), control->GetPopuped(), bar ? bar->GetType() : tkbtNormal,
                             bar ? bar->GetPosition() : tkbpTop);
}

CSize CTKPaintManager::DrawCommandBarGripper(CDC*, CTKCommandBar*, BOOL)
{
    return CSize(0, 0);
}

void CTKPaintManager::RefreshMetrics()
{
    RefreshFonts();
}

CRect CTKPaintManager::GetCommandBarBorders(CTKCommandBar*)
{
    return CRect(2, 2, 2, 2);
}

void CTKPaintManager::SetCommandBarRegion(CTKCommandBar*) {}

void CTKPaintManager::DrawImage(CDC* dc, CPoint point, CSize size, CTKImageManagerIcon* icon, BOOL, BOOL, BOOL,
                                BOOL, BOOL, BOOL)
{
    if (icon) icon->Draw(dc, point, size);
}

CFont* CTKPaintManager::GetControlFont(CTKControl* control)
{
    BOOL bold = control->GetDefaultItem();
    if (GetControlTextOrientation(control) == 1) return bold ? &m_fontVerticalBold : &m_fontVertical;
    return bold ? &m_fontBold : &m_fontRegular;
}

CFont* CTKPaintManager::GetCommandBarFont(CTKCommandBar* bar)
{
    if (bar && bar->IsVerticalPosition()) return &m_fontVertical;
    return &m_fontRegular;
}

int CTKPaintManager::GetControlTextOrientation(CTKControl* control)
{
    CTKCommandBar* bar = control->m_pParent;
    return bar && bar->IsVerticalPosition() ? 1 : 2;
}

void CTKPaintManager::RefreshFonts()
{
    NONCLIENTMETRICSW metrics;
    NonClientMetricsInit(&metrics);
    LOGFONTW logFont = {};
    const LOGFONTW& menu = metrics.lfMenuFont;
    logFont.lfHeight = menu.lfHeight >= 0 ? menu.lfHeight : std::min(menu.lfHeight, static_cast<LONG>(-11));
    logFont.lfWeight = menu.lfWeight;
    logFont.lfItalic = menu.lfItalic;
    logFont.lfQuality = menu.lfQuality;
    logFont.lfCharSet = GetResourceManager()->GetFontCharset();
    lstrcpynW(logFont.lfFaceName, menu.lfFaceName, LF_FACESIZE);

    for (CFont* font : {&m_fontRegular, &m_fontBold, &m_fontVertical, &m_fontVerticalBold})
        if (font->m_hObject) font->DeleteObject();
    m_fontRegular.CreateFontIndirect(&logFont);
    LOGFONTW bold = logFont;
    bold.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&bold);
    LOGFONTW vertical = logFont;
    vertical.lfEscapement = 2700;
    vertical.lfOrientation = 900;
    lstrcpynW(vertical.lfFaceName, GetDefaultFontFaceName(FALSE), LF_FACESIZE);
    m_fontVertical.CreateFontIndirect(&vertical);
    vertical.lfWeight = FW_BOLD;
    m_fontVerticalBold.CreateFontIndirect(&vertical);

    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, m_fontRegular.m_hObject);
    SIZE space = {};
    ::GetTextExtentPoint32W(screen, L" ", 1, &space);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    m_nTextHeight = space.cy + 6;
}

BOOL CTKPaintManager::IsFlatCommandBar(CTKCommandBar* bar)
{
    return bar && bar->GetType() == tkbtMenuBar ? m_bFlatMenuBar : m_bFlatToolBar;
}

CSize CTKPaintManager::GetPopupBarImageSize(CTKCommandBar* bar)
{
    CSize icon = bar ? bar->GetIconSize() : CSize(16, 16);
    return CSize(std::max(static_cast<int>(icon.cx) + 4, m_nTextHeight + 4),
                 std::max(static_cast<int>(icon.cy) + 6, m_nTextHeight));
}

int CTKPaintManager::GetPopupBarGripperWidth(CTKCommandBar* bar)
{
    if (!bar || bar->GetType() != tkbtPopup) return 0;
    return GetPopupBarImageSize(bar).cx + 1;
}
