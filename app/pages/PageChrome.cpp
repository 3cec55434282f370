/*
 * Shared window parts of the pages. A header strip draws a gradient, an image and two lines of
 * text, and a variant of it adds a clickable language label. An owner-drawn bitmap button shows
 * one of four images by state, and a yellow prompt bar carries an icon, its window text, a link
 * and a close button. Each of these windows skips background erasing and paints through a buffer
 * DC. Images are blended from a short-lived memory DC that puts its old bitmap back before it is
 * deleted.
 */
#include "app/pages/PageChrome.h"

#include "app/VantrelApp.h"
#include "engine/model/ResString.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/controls/ButtonTheme.h"
#include "toolkit/images/ImageManager.h"
#include "ui/Fonts.h"
#include "ui/ResourceImage.h"

namespace {

const UINT kCloseBitmap = 144;
const UINT kLearnMore = 215;
const UINT kHeaderFace = 349;

}  // namespace

// Markup for the language label: a dark background that turns green under the mouse, with %s
// replaced by the language code.
const wchar_t kLanguageCaptionTemplate[] =
    L"<Page><Page.Resources><Style x:Key='{x:Type TextBlock}' TargetType='TextBlock'>"
    L"<Setter Property='Background' Value='#262626'/><Setter Property='Foreground' Value='White'/>"
    L"<Style.Triggers><Trigger Property='IsMouseOver' Value='True'><Trigger.Setters>"
    L"<Setter Property='Background' Value='#009900'/></Trigger.Setters></Trigger></Style.Triggers></Style>"
    L"</Page.Resources><TextBlock FontSize='11'>&#160;%s <Run FontSize='8'>\u25BC</Run></TextBlock></Page>";

CString FormatLanguageCaption(const CString& captionTemplate)
{
    CString code;
    // When the application is not a CVantrelApp, the code stays empty and %s simply vanishes.
    if (auto* app = dynamic_cast<CVantrelApp*>(AfxGetApp())) code = app->m_strLanguageCode;
    CString text = captionTemplate;
    // Every %s in the template is replaced, not only the first.
    text.Replace(L"%s", code);
    return text;
}

// ---------------------------------------------------------------------------
// Bitmap DC

CDRBitmapDC::CDRBitmapDC(HBITMAP bitmap) : m_oldBitmap(nullptr)
{
    // The memory DC is compatible with the screen; with no bitmap, or no DC, nothing is selected.
    Attach(::CreateCompatibleDC(nullptr));
    if (bitmap && m_hDC) m_oldBitmap = ::SelectObject(m_hDC, bitmap);
}

CDRBitmapDC::~CDRBitmapDC()
{
    if (m_hDC) {
        // The old bitmap is selected back before deletion, so the caller's bitmap leaves the DC
        // first.
        if (m_oldBitmap) ::SelectObject(m_hDC, m_oldBitmap);
        ::DeleteDC(Detach());
    }
}

void DrawResourceImage(CDC* dc, ResourceImage* image, int x, int y)
{
    HBITMAP bitmap = nullptr;
    CRect source;
    // A null image, or one without a bitmap, draws nothing. The source rectangle's size is kept,
    // so the image lands unscaled with its top-left at (x, y).
    if (!image || !image->GetBitmap(&bitmap, &source)) return;
    CDRBitmapDC memory(bitmap);
    CTKImageManager::AlphaBlend(dc->m_hDC, CRect(CPoint(x, y), source.Size()), memory.m_hDC, source);
}

// ---------------------------------------------------------------------------
// Header strip

BEGIN_MESSAGE_MAP(CDlgHeader, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgHeader::CDlgHeader() : m_topColor(0), m_bottomColor(0), m_image(nullptr) {}

CDlgHeader::~CDlgHeader()
{
    // The window is destroyed only while this object is still the one attached to the handle.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_image;
}

BOOL CDlgHeader::Create(int height, CWnd* parent, LPCWSTR title, LPCWSTR subtitle, LPCWSTR image)
{
    // A null title or subtitle becomes an empty string.
    m_title = title ? title : L"";
    m_subtitle = subtitle ? subtitle : L"";
    CString face = CString(LoadResString(kHeaderFace).c_str());
    // The old fonts and image are released first, so Create can be called again.
    m_titleFont.DeleteObject();
    m_subtitleFont.DeleteObject();
    m_titleFont.Attach(CreateFontByHeight(16, face, FW_NORMAL));
    m_subtitleFont.Attach(CreateFontByHeight(13, face, FW_NORMAL));
    delete m_image;
    m_image = new ResourceImage(image);
    m_topColor = RGB(54, 54, 54);
    m_bottomColor = RGB(31, 31, 31);
    CRect client(0, 0, 0, 0);
    if (parent) parent->GetClientRect(&client);
    // The header takes the parent's full client width at the given height; without a parent it is
    // 0 wide until resized.
    return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), height), parent, 0);
}

BOOL CDlgHeader::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDlgHeader::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC dc(paint.m_hDC, client);
    // The gradient runs top to bottom, with a one-pixel light line along the bottom edge.
    GetDrawHelpers()->GradientFill(&dc, client, m_topColor, m_bottomColor, FALSE);
    dc.FillSolidRect(CRect(client.left, client.bottom - 1, client.right, client.bottom), RGB(182, 186, 191));
    int imageWidth = 0;
    if (m_image && m_image->GetImage()) {
        imageWidth = m_image->GetWidth();
        DrawResourceImage(&dc, m_image, 12, (client.Height() - m_image->GetHeight()) / 2);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX;
    // The image sits 12 pixels from the left and the text starts 10 pixels after it. A 32-wide
    // image puts the text at x 54; with no image it is at x 22.
    const int x = 12 + imageWidth + 10;
    HGDIOBJ old = dc.SelectObject(m_titleFont.GetSafeHandle());
    CRect titleRect(x, 6, client.right, client.bottom);
    dc.DrawText(m_title, titleRect, format);
    dc.SelectObject(m_subtitleFont.GetSafeHandle());
    // The title is drawn at y 6 and the subtitle at y 26, both unclipped to the right edge.
    CRect subtitleRect(x, 26, client.right, client.bottom);
    dc.DrawText(m_subtitle, subtitleRect, format);
    dc.SelectObject(old);
}

// ---------------------------------------------------------------------------
// Title head with the language label

BEGIN_MESSAGE_MAP(CPhotoTitleHead, CDlgHeader)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_COMMAND(IDC_LANGUAGE_LABEL, &CPhotoTitleHead::OnLanguageLabel)
END_MESSAGE_MAP()

int CPhotoTitleHead::OnCreate(LPCREATESTRUCTW cs)
{
    if (CDlgHeader::OnCreate(cs) == -1) return -1;
    m_labelTemplate = kLanguageCaptionTemplate;
    // A label that fails still lets the header be created; OnSize then skips placing it.
    if (!m_label.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 30, 16), this, IDC_LANGUAGE_LABEL))
        return 0;
    m_label.SetMarkupText(FormatLanguageCaption(m_labelTemplate));
    return 0;
}

void CPhotoTitleHead::OnSize(UINT type, int cx, int cy)
{
    CDlgHeader::OnSize(type, cx, cy);
    if (!m_label.m_hWnd) return;
    CRect r;
    m_label.GetWindowRect(&r);
    // The label keeps its size and is placed 34 pixels in from the right edge, at y 28.
    m_label.SetWindowPos(nullptr, cx - r.Width() - 34, 28, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPhotoTitleHead::OnLanguageLabel()
{
    // The click is passed on to the parent as a WM_COMMAND carrying the label's id and window.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, IDC_LANGUAGE_LABEL, reinterpret_cast<LPARAM>(m_label.m_hWnd));
}

// ---------------------------------------------------------------------------
// Bitmap button

BEGIN_MESSAGE_MAP(CBitmapBtn, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CBitmapBtn::CBitmapBtn() : m_bHover(FALSE) {}

BOOL CBitmapBtn::Create(HBITMAP bitmap, const RECT& rect, CWnd* parent)
{
    // Each image in the list is the button's size, so a wider strip is split into consecutive
    // button-sized images. Magenta pixels become transparent.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    m_images.DeleteImageList();
    if (!m_images.Create(w, h, ILC_COLOR24 | ILC_MASK, 4, 0)) return FALSE;
    if (bitmap) m_images.Add(bitmap, RGB(255, 0, 255));
    // Every bitmap button gets the same ControlId, which the prompt bar routes to its close
    // handler.
    return CButton::Create(nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, ControlId);
}

void CBitmapBtn::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // Pressed wins over disabled, and disabled wins over hover.
    int image = ImageNormal;
    if (dis->itemState & ODS_SELECTED) image = ImagePressed;
    else if (dis->itemState & ODS_DISABLED) image = ImageDisabled;
    else if (m_bHover) image = ImageHover;
    CDC* dc = CDC::FromHandle(dis->hDC);
    m_images.Draw(dc, image, CPoint(dis->rcItem.left, dis->rcItem.top), ILD_TRANSPARENT);
}

void CBitmapBtn::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bHover) {
        // Leave tracking is asked for only while not hovering. m_bHover takes its result, so a
        // failed request is retried on the next move.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 1};
        m_bHover = ::TrackMouseEvent(&track);
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(flags, point);
}

void CBitmapBtn::OnMouseLeave()
{
    // The leave notice ends the tracking, so the next move starts it again.
    m_bHover = FALSE;
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Prompt bar

BEGIN_MESSAGE_MAP(CBottomPromptWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(CBitmapBtn::ControlId, &CBottomPromptWnd::OnCloseButton)
END_MESSAGE_MAP()

CBottomPromptWnd::CBottomPromptWnd() : m_icon(nullptr) {}

CBottomPromptWnd::~CBottomPromptWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    delete m_icon;
}

void CBottomPromptWnd::SetIcon(LPCWSTR resource)
{
    delete m_icon;
    // A null resource clears the icon.
    m_icon = resource ? new ResourceImage(resource) : nullptr;
    if (m_hWnd) Invalidate(FALSE);
}

int CBottomPromptWnd::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_font.DeleteObject();
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    const int middle = cs->cy / 2;
    // The close strip is loaded, copied into the button's image list, and then deleted; the button
    // keeps only its copy.
    HBITMAP strip = static_cast<HBITMAP>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kCloseBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // The 16x16 close button sits 12 pixels inside the right edge, centred on the created height.
    // For a 26-high bar it spans y 5 to 21.
    m_close.Create(strip, CRect(cs->cx - 28, middle - 8, cs->cx - 12, middle + 8), this);
    if (strip) ::DeleteObject(strip);

    CString caption = CString(LoadResString(kLearnMore).c_str());
    // The link is sized to its caption's extent in the bar's font, so OnSize can right-align it by
    // that width.
    if (m_link.Create(caption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0xFFFF)) {
        m_link.SetFont(&m_font);
        m_link.SetColors(RGB(0, 102, 204), RGB(0, 102, 204), RGB(0, 102, 204));
        m_link.SetBackColor(RGB(252, 234, 159));
        CClientDC dc(&m_link);
        HGDIOBJ old = dc.SelectObject(m_font.GetSafeHandle());
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32W(dc.m_hDC, caption, caption.GetLength(), &extent);
        dc.SelectObject(old);
        m_link.SetWindowPos(nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

void CBottomPromptWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_close.m_hWnd) return;
    // With cx 400 and cy 26, the close button goes to (372, 6), and a 60-wide link goes 14 pixels
    // left of it, at x 298.
    const int closeX = cx - 28, closeY = cy / 2 - 7;
    m_close.SetWindowPos(nullptr, closeX, closeY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_link.m_hWnd) {
        CRect link;
        m_link.GetWindowRect(&link);
        m_link.SetWindowPos(nullptr, closeX - 14 - link.Width(), closeY, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CBottomPromptWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CBottomPromptWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC dc(paint.m_hDC, client);
    // A yellow gradient with a one-pixel grey line across the top.
    GetDrawHelpers()->GradientFill(&dc, client, RGB(254, 239, 174), RGB(250, 230, 146), FALSE);
    dc.FillSolidRect(CRect(client.left, client.top, client.right, client.top + 1), RGB(170, 170, 171));
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ old = dc.SelectObject(m_font.GetSafeHandle());
    CRect text = client;
    text.top += 1;
    if (m_icon && m_icon->GetImage()) {
        DrawResourceImage(&dc, m_icon, 4, (client.Height() - m_icon->GetHeight()) / 2);
        // The icon is at x 4 and the text starts 8 pixels past the icon's width, leaving a 4-pixel
        // gap.
        text.left = m_icon->GetWidth() + 8;
    }
    CString message;
    // The message is the window's own text.
    GetWindowText(message);
    dc.DrawText(message, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CBottomPromptWnd::OnCloseButton()
{
    // The parent hears WM_PROMPT_CLOSED before the bar destroys its window; the C++ object
    // remains.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_PROMPT_CLOSED, 0, 0);
    DestroyWindow();
}
