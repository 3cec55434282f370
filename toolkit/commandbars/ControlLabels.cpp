/*
 * Implements the label-like command bar controls. A plain label never reports itself as selected.
 * A bitmap label sizes and draws the image stored under its id. A markup label parses its caption
 * into a markup element and measures and draws through it, falling back to the plain label when
 * there is no element. Check boxes and radio buttons are clicked by Space. A hyperlink draws its
 * caption in a state color and opens its tooltip text through the shell.
 */
#include "toolkit/commandbars/ControlLabels.h"
#include "toolkit/commandbars/CommandBar.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/HyperLink.h"
#include "toolkit/images/ImageManager.h"
#include "toolkit/images/ImageManagerIcon.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/themes/PaintManager.h"

namespace {

// Space clicks a check box or radio button as from the keyboard.
int ClickOnSpace(CTKControl* control, UINT ch)
{
    // Any other key returns 0, so only Space is taken by the check box and radio button hooks, and
    // it is passed as a keyboard click.
    if (ch != VK_SPACE) return 0;
    control->OnClick(TRUE);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Label

IMPLEMENT_SERIAL(CTKControlLabel, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlLabel::CTKControlLabel()
{
    m_nType = tkctLabel;
    m_dwFlags = tkcfSkipFocus | tkcfManualUpdate | tkcfNoMovable;
}

int CTKControlLabel::GetSelected() const
{
    // A label never reports a selected state, whatever is set on it.
    return 0;
}

void CTKControlLabel::OnClick(BOOL keyboard, CPoint point)
{
    // Only a mouse click in customize mode on a movable label starts a drag; every other click
    // does nothing.
    if (!keyboard && IsCustomizeMode() && IsCustomizeMovable()) CustomizeStartDrag(point);
}

// ---------------------------------------------------------------------------
// Bitmap label

IMPLEMENT_SERIAL(CTKControlBitmap, CTKControlLabel, VERSIONABLE_SCHEMA | 38)

CSize CTKControlBitmap::GetSize(CDC*)
{
    CTKImageManagerIcon* icon = GetImageManager()->GetImage(static_cast<UINT>(m_nId), 1);
    // An id with no image gives an empty size.
    return icon ? icon->GetExtent() : CSize(0, 0);
}

void CTKControlBitmap::Draw(CDC* dc)
{
    // The icon is drawn at its own extent from the rect's top-left corner, not stretched to the
    // rect.
    if (CTKImageManagerIcon* icon = GetImageManager()->GetImage(static_cast<UINT>(m_nId), 1))
        icon->Draw(dc, GetRect().TopLeft(), icon->GetExtent());
}

// ---------------------------------------------------------------------------
// Markup label

IMPLEMENT_SERIAL(CTKControlMarkupLabel, CTKControlLabel, VERSIONABLE_SCHEMA | 38)

CTKControlMarkupLabel::CTKControlMarkupLabel() : m_pMarkupElement(nullptr) {}

CTKControlMarkupLabel::~CTKControlMarkupLabel()
{
    MarkupReleaseElement(&m_pMarkupElement);
}

void CTKControlMarkupLabel::OnCaptionChanged()
{
    // The old element is released before parsing again, so each caption change leaves exactly one
    // element; the context is needed only for parsing.
    MarkupReleaseElement(&m_pMarkupElement);
    CTKMarkupContext* context = MarkupCreateContext(nullptr);
    m_pMarkupElement = MarkupParseText(context, m_strCaption);
    MarkupReleaseContext(&context);
}

void CTKControlMarkupLabel::SetBarFont()
{
    CTKMarkupContext* context = MarkupGetElementContext(m_pMarkupElement);
    // Only the font is replaced; the context's own default text color is passed back unchanged.
    if (context) MarkupSetDefaultFont(context, GetPaintManager()->m_fontRegular, context->GetDefaultTextColor());
}

CSize CTKControlMarkupLabel::GetSize(CDC* dc)
{
    // A caption that produced no element is measured as a plain label.
    if (!m_pMarkupElement) return CTKControlLabel::GetSize(dc);
    SetBarFont();
    // 0x7FFFFFFF is INT_MAX in both directions, so the element is measured without a width or
    // height limit.
    return MarkupMeasureElement(m_pMarkupElement, 0x7FFFFFFF, 0x7FFFFFFF);
}

void CTKControlMarkupLabel::Draw(CDC* dc)
{
    if (!m_pMarkupElement) {
        CTKControlLabel::Draw(dc);
        return;
    }
    CTKMarkupContext* context = MarkupGetElementContext(m_pMarkupElement);
    CTKCommandBar* bar = m_pParent;
    // Without a parent bar the color is taken as for a normal bar at the top position.
    COLORREF color = GetPaintManager()->GetStateTextColor(FALSE, FALSE, GetEnabled(), FALSE, FALSE,
                                                          bar ? bar->GetType() : tkbtNormal,
                                                          bar ? bar->GetPosition() : tkbpTop);
    // Unlike SetBarFont, drawing also replaces the default text color with this state color.
    if (context) MarkupSetDefaultFont(context, GetPaintManager()->m_fontRegular, color);
    CRect rect = GetRect();
    MarkupRenderElement(m_pMarkupElement, dc->GetSafeHdc(), &rect);
}

// ---------------------------------------------------------------------------
// Check box and radio button

IMPLEMENT_SERIAL(CTKControlCheckBox, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKControlCheckBox::CTKControlCheckBox()
{
    m_nType = tkctCheckBox;
}

BOOL CTKControlCheckBox::IsFocused() const
{
    // A checked box or selected radio button reports itself as focused.
    return GetSelected() != 0;
}

int CTKControlCheckBox::OnHookKeyDown(UINT ch, LPARAM)
{
    return ClickOnSpace(this, ch);
}

IMPLEMENT_SERIAL(CTKControlRadioButton, CTKControlButton, VERSIONABLE_SCHEMA | 38)

CTKControlRadioButton::CTKControlRadioButton()
{
    m_nType = tkctRadioButton;
}

BOOL CTKControlRadioButton::IsFocused() const
{
    return GetSelected() != 0;
}

int CTKControlRadioButton::OnHookKeyDown(UINT ch, LPARAM)
{
    return ClickOnSpace(this, ch);
}

// ---------------------------------------------------------------------------
// Hyperlink

IMPLEMENT_SERIAL(CTKControlHyperlink, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlHyperlink::CTKControlHyperlink() : m_hHandCursor(::LoadCursorW(nullptr, IDC_HAND)) {}

void CTKControlHyperlink::OnExecute()
{
    // The shell opens the tooltip text, not the caption, so the tooltip holds the link target.
    CTKHyperLink::CallShellExecute(nullptr, L"open", m_strTooltipText, nullptr, nullptr, SW_SHOW);
}

CSize CTKControlHyperlink::GetSize(CDC* dc)
{
    // The regular font is selected only for this measurement, so the size matches what Draw
    // renders.
    CTKFontDC font(dc, &GetPaintManager()->m_fontRegular);
    CString caption = GetCaption();
    CSize extent(0, 0);
    ::GetTextExtentPoint32W(dc->GetSafeHdc(), caption, caption.GetLength(), &extent);
    return extent;
}

void CTKControlHyperlink::Draw(CDC* dc)
{
    CTKPaintManager* paintManager = GetPaintManager();
    CTKFontDC font(dc, &paintManager->m_fontRegular);
    // Disabled draws in the system gray text color, selected in red, anything else in blue.
    COLORREF color = !GetEnabled() ? GetColorManager()->GetColor(COLOR_GRAYTEXT)
                     : GetSelected() ? RGB(255, 0, 0)
                                     : RGB(0, 0, 255);
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    CRect rect = GetRect();
    paintManager->DrawTextApi(dc, GetCaption(), &rect, DT_SINGLELINE | DT_NOPREFIX, FALSE);
}

void CTKControlHyperlink::OnClick(BOOL keyboard, CPoint point)
{
    // A keyboard click always executes; a mouse click executes unless it starts a customize drag.
    if (!keyboard && IsCustomizeMode() && IsCustomizeMovable()) CustomizeStartDrag(point);
    else OnExecute();
}

void CTKControlHyperlink::OnMouseMove(CPoint)
{
    ::SetCursor(m_hHandCursor);
}
