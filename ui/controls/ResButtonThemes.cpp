/*
 * Paints buttons from a picture strip of five frames. CButtonResTheme chooses the frame from the
 * button's enabled, pushed, checked, hot and default state. CCustomButtonTheme draws push buttons
 * in a fixed order: background, two-part caption, centred picture, drop-down arrow, then focus
 * rectangle. When the strip fails to load, the base theme's background is used instead.
 */
#include "ui/controls/ResButtonThemes.h"

#include "toolkit/controls/Button.h"
#include "toolkit/images/ResourceImages.h"

namespace {

const COLORREF kTransparent = RGB(255, 0, 255);
const int kFrames = 5;

}  // namespace

CButtonResTheme::CButtonResTheme(LPCWSTR imageName) : m_pImage(new CTKResourceImage(GetResourceImages()))
{
    // A failed load leaves m_pImage null, and DrawButtonBackground reads that as the signal to
    // fall back to the base theme.
    if (!m_pImage->LoadFile(AfxGetResourceHandle(), imageName)) {
        delete m_pImage;
        m_pImage = nullptr;
    }
}

CButtonResTheme::~CButtonResTheme()
{
    delete m_pImage;
}

void CButtonResTheme::DrawButtonBackground(CDC* dc, CTKButton* button)
{
    if (DrawSharedBackground(dc, button)) return;
    if (!m_pImage) {
        CTKButtonTheme::DrawButtonBackground(dc, button);
        return;
    }
    const bool hot = button->IsHighlighted() != FALSE, pushed = button->IsPushed() != 0,
               checked = button->GetChecked() != 0;
    int frame = 0;
    // The order settles ties: disabled beats everything, and a checked button shows the pushed
    // frame only while the pointer is away. The default-button frame appears only when no other
    // state applies.
    if (!button->IsWindowEnabled()) frame = 3;
    else if (pushed || (checked && !hot)) frame = 2;
    else if (hot) frame = 1;
    else if (button->GetButtonStyle() == BS_DEFPUSHBUTTON) frame = 4;
    CRect client;
    button->GetClientRect(&client);
    m_pImage->DrawImageTransparent(dc, client, m_pImage->GetSource(frame, kFrames), CRect(4, 4, 4, 4), kTransparent);
}

CCustomButtonTheme::~CCustomButtonTheme() {}

void CCustomButtonTheme::DrawButton(CDC* dc, CTKButton* button)
{
    if (!button->IsPushButton()) return;
    DrawButtonBackground(dc, button);
    DrawButtonText(dc, button);
    DrawModeImage(dc, button);
    const int style = button->GetPushButtonStyle();
    // The range test covers every push style from PushDropDown through PushSplit, so each of them
    // gets the arrow.
    if (style >= CTKButton::PushDropDown && style <= CTKButton::PushSplit) DrawPushButtonDropDown(dc, button);
    if (::GetFocus() == button->m_hWnd && button->GetShowFocus()) DrawFocusRect(dc, button);
}

void CCustomButtonTheme::DrawButtonText(CDC* dc, CTKButton* button)
{
    const CString text = button->GetButtonText();
    const int split = text.Find(L'\n');
    // Without a newline there is no title/description split, so nothing is drawn.
    if (split < 0) return;
    const CString title = text.Left(split), description = text.Mid(split + 1);
    CRect client;
    button->GetClientRect(&client);
    CRect r = client;
    if (IsContentOffset(button)) r.OffsetRect(1, 1);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    if (button->IsHighlighted()) {
        r.DeflateRect(12, 0);
        CRect measure = r;
        dc->DrawText(description, measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_EDITCONTROL);
        // While hot, the description is measured first with DT_CALCRECT and then centred
        // vertically in the client area.
        r.top = client.top + (client.Height() - measure.Height()) / 2;
        r.bottom = r.top + measure.Height();
        dc->DrawText(description, r, DT_WORDBREAK | DT_CENTER);
        return;
    }
    r.top = client.top + client.Height() / 2 + 45;
    r.DeflateRect(10, 0);
    // For a client height of 100 the title starts at 95; a title wider than the rectangle grows it
    // 10 pixels up and down to leave room to wrap.
    if (dc->GetTextExtent(title).cx > r.Width()) r.InflateRect(0, 10);
    dc->DrawText(title, r, DT_WORDBREAK | DT_CENTER);
}

void CCustomButtonTheme::DrawModeImage(CDC* dc, CTKButton* button)
{
    if (button->IsHighlighted()) return;
    const CSize size = button->GetImageSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    CRect client;
    button->GetClientRect(&client);
    // Centred in the height less the 20 pixels below it, e.g. a 48x48 image in a 120x140 client
    // lands at (36, 36).
    const CPoint place((client.Width() - size.cx) / 2, (client.Height() - 20 - size.cy) / 2);
    button->DrawImage(dc, CRect(place, size));
}
