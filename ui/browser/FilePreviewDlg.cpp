/*
 * Shows one file's bytes, which the dialog owns, under three tabs that read the same buffer: a
 * text view, a hex view and a picture page. CImageWindow decodes the bytes with GDI+ into a bitmap
 * it owns and paints it fitted and centred, or a centred message when there is none. OnInitDialog
 * creates the tab control, then each view over the buffer, and decodes the picture before it picks
 * the first tab, because that choice depends on whether decoding succeeded. Changing the tab moves
 * the keyboard focus to the page now shown.
 */
#include "ui/browser/FilePreviewDlg.h"

#include <shlwapi.h>

#include <algorithm>
#include <gdiplus.h>

#include "engine/log/Log.h"
#include "ui/LocalizedText.h"

namespace {

const UINT kNoPicture = 317, kCaption = 330, kTextTab = 258, kHexTab = 259, kPictureTab = 260;

// Zero means no limit; only SetCopyLimitForTest changes it, and it holds for every picture window
// in the process.
uint32_t g_copyLimit = 0;

}  // namespace

// ---------------------------------------------------------------------------
// The picture page

BEGIN_MESSAGE_MAP(CImageWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CImageWindow::CImageWindow() : m_pBitmap(nullptr), m_imageRect(0, 0, 0, 0), m_message(ResText(kNoPicture)) {}

CImageWindow::~CImageWindow()
{
    // The window is destroyed before the bitmap that OnPaint draws is freed.
    if (m_hWnd) DestroyWindow();
    delete m_pBitmap;
}

void CImageWindow::SetImage(const uint8_t* data, uint32_t length)
{
    // The old picture goes first, so a failed decode leaves the window with no picture at all,
    // never a stale one.
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_imageRect.SetRectEmpty();
    // The stream holds its own copy; without memory for it there is no picture.
    const bool noMemory = g_copyLimit && length > g_copyLimit;
    IStream* stream = data && !noMemory ? ::SHCreateMemStream(data, length) : nullptr;
    if (!stream) {
        LogLevel2A("preview: no stream for %u bytes", unsigned(length));
        return;
    }
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    // A bitmap that GDI+ made but could not decode is deleted, so m_pBitmap is either null or a
    // usable picture.
    if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok) {
        m_pBitmap = bitmap;
        // Its rectangle is the picture's own size in pixels; OnPaint treats an empty rectangle
        // like a missing bitmap.
        m_imageRect.SetRect(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
    } else {
        delete bitmap;
    }
    stream->Release();
}

void CImageWindow::SetCopyLimitForTest(uint32_t bytes) { g_copyLimit = bytes; }

CRect CImageWindow::PlaceImage(const CSize& image, const CRect& client)
{
    const int cw = client.Width(), ch = client.Height();
    int w = image.cx, h = image.cy;
    // A picture smaller than the client in both directions keeps its own size; any other is scaled
    // to fit while keeping its proportions.
    if (!(image.cx < cw && image.cy < ch)) {
        // Clamping to 1 avoids dividing by zero for a zero-sized picture; OnPaint only calls this
        // with a client of at least one pixel each way.
        const float a = float(std::max<LONG>(image.cx, 1)) / float(std::max<LONG>(image.cy, 1));
        const float c = float(cw) / float(ch);
        // For an 800x600 picture in a 400x400 client, a is 1.333 and c is 1, so the width fills: w
        // 400 and h int(300+0.5) = 300.
        if (c < a) {
            w = cw;
            h = int(float(cw) / a + 0.5f);
        } else {
            h = ch;
            w = int(float(ch) * a + 0.5f);
        }
    }
    // The picture is centred on the client's middle: in that example x is 200-200 = 0 and y is
    // 200-150 = 50, giving (0, 50, 400, 350).
    const int x = (client.left + client.right) / 2 - int(unsigned(w) / 2);
    const int y = (client.top + client.bottom) / 2 - int(unsigned(h) / 2);
    return CRect(x, y, x + w, y + h);
}

// OnPaint fills the whole client itself, so the default erase is skipped to avoid a flash of
// background.
BOOL CImageWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void CImageWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int cw = client.Width(), ch = client.Height();
    // A client with no width or height is left unpainted.
    if (cw < 1 || ch < 1) return;
    if (!m_pBitmap || m_imageRect.IsRectEmpty()) {
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        // The font is created and deleted on each paint and selected out again before it is
        // deleted.
        LOGFONTW lf = {};
        lf.lfHeight = 14;
        lf.lfWeight = FW_NORMAL;
        lstrcpynW(lf.lfFaceName, L"Courier New", LF_FACESIZE);
        HFONT font = ::CreateFontIndirectW(&lf);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        ::DrawTextW(dc.m_hDC, m_message, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(font);
        return;
    }
    const CRect at = PlaceImage(m_imageRect.Size(), client);
    Gdiplus::Graphics screen(dc.m_hDC);
    // The picture is drawn into an off-screen bitmap of the client's size and copied to the screen
    // in one call, so the white clear never shows alone.
    Gdiplus::Bitmap buffer(cw, ch, &screen);
    {
        Gdiplus::Graphics g(&buffer);
        g.Clear(Gdiplus::Color(255, 255, 255, 255));
        g.DrawImage(m_pBitmap, Gdiplus::Rect(at.left, at.top, at.Width(), at.Height()), 0, 0,
                    m_imageRect.Width(), m_imageRect.Height(), Gdiplus::UnitPixel);
    }
    screen.DrawImage(&buffer, 0, 0);
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(DRFilePreviewDlg, CTKResizeDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_PREVIEW_TABS, &DRFilePreviewDlg::OnSelChange)
END_MESSAGE_MAP()

DRFilePreviewDlg::DRFilePreviewDlg(std::unique_ptr<uint8_t[]> data, uint32_t length, const CString& fileName,
                                   CWnd* parent)
    : CTKResizeDialog(IDD, parent), m_data(std::move(data)), m_length(m_data ? length : 0), m_fileName(fileName)
{
}

DRFilePreviewDlg::~DRFilePreviewDlg()
{
    // The window is destroyed while the dialog's members still exist; they are destroyed after
    // this body.
    if (m_hWnd) DestroyWindow();
}

BOOL DRFilePreviewDlg::OnInitDialog()
{
    // The flag is set before the base class initialises the dialog.
    SetFlag(NoSizeIcon);
    CTKResizeDialog::OnInitDialog();
    SetWindowText(ResText(kCaption) + m_fileName);

    CRect client;
    GetClientRect(&client);
    m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, client, this, IDC_PREVIEW_TABS);
    if (CTKTabPaintManager* paint = m_tabs.GetPaintManager()) {
        paint->SetAppearance(2);
        paint->m_bHotTracking = TRUE;
        paint->m_bBoldSelected = TRUE;
    }
    // Each view is created at the full client size over the same buffer and m_length; Reposition
    // then fits the pages into the tab control.
    m_textView.Create(m_length, client, &m_tabs, m_data.get());
    m_tabs.InsertItem(TabText, ResText(kTextTab), m_textView.m_hWnd);
    m_hexView.Create(m_length, client, &m_tabs, m_data.get());
    m_tabs.InsertItem(TabHex, ResText(kHexTab), m_hexView.m_hWnd);
    m_pictureView.Create(AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), nullptr,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, &m_tabs, 0);
    // SetImage must run before SetCurSel, which needs HasImage to choose between the picture and
    // the text tab.
    m_pictureView.SetImage(m_data.get(), m_length);
    m_tabs.InsertItem(TabPicture, ResText(kPictureTab), m_pictureView.m_hWnd);

    m_tabs.SetCurSel(m_pictureView.HasImage() ? TabPicture : TabText);
    m_tabs.Reposition();
    FocusSelectedPage();
    SetResize(IDC_PREVIEW_TABS, m_tabs.m_hWnd, CTKResizeRect(0, 0, 1, 1));
    // FALSE because the focus was already set on the selected page.
    return FALSE;
}

void DRFilePreviewDlg::FocusSelectedPage()
{
    CTKTabManagerItem* item = m_tabs.GetSelectedItem();
    if (item && item->GetHandle()) ::SetFocus(item->GetHandle());
}

void DRFilePreviewDlg::OnSelChange(NMHDR*, LRESULT* result)
{
    FocusSelectedPage();
    // The tab change is never vetoed.
    if (result) *result = 0;
}
