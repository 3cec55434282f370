/*
 * Shows the first step of phone recovery and the phone's device list. The welcome face draws a
 * banner and four pictures around the window's horizontal center, offers Next, Back and a help
 * text with two links, and sends link clicks to the shell. Next builds the phone page and pushes
 * it onto the mode controller only if its device list has at least one row; otherwise the user is
 * told no device was found. The phone page builds its header, toolbar and a list of non-local
 * disks, and rebuilds that list in place when refreshed.
 */
#include "app/pages/AndroidPages.h"

#include "app/ModeController.h"
#include "app/pages/HomePage.h"
#include "app/pages/PartitionPageNext.h"
#include "toolkit/common/DrawHelpers.h"
#include "toolkit/markup/MarkupContext.h"
#include "toolkit/markup/MarkupControls.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"
#include "ui/ResourceImage.h"
#include "ui/controls/ResButtonThemes.h"
#include "ui/lists/DiskListCtrl.h"
#include "ui/lists/PartitionListModels.h"

namespace {

const UINT kNextCaption = 314;
const UINT kBackCaption = 315;
const UINT kHelpMarkup = 380;
const UINT kNoMemory = 381;
const UINT kNoDevice = 382;
const UINT kNextDescription = 291;
// Where the device list goes on the phone page: from (10, 80), 500 wide and 200 high.
const CRect kListRect(10, 80, 510, 280);
// Opened when the clicked link's tag is "debug"; any other tag, or none, opens kConnectHelp.
const wchar_t kDebuggingHelp[] = L"https://www.orvelarecovery.com/enable-usb-debugging/";
const wchar_t kConnectHelp[] = L"https://www.orvelarecovery.com/usb-connect-android-device-to-pc/";

}  // namespace

// ---------------------------------------------------------------------------
// The welcome face

IMPLEMENT_DYNAMIC(CAndroidRecoveryFace, CWnd)

BEGIN_MESSAGE_MAP(CAndroidRecoveryFace, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(IDC_FACE_NEXT, &CAndroidRecoveryFace::OnNext)
    ON_COMMAND(IDC_FACE_BACK, &CAndroidRecoveryFace::OnBack)
END_MESSAGE_MAP()

CAndroidRecoveryFace::CAndroidRecoveryFace() : m_pTheme(nullptr)
{
    // Owned by the face: the destructor deletes each one, and OnPaint draws them by their slot.
    m_images[ImageLogo] = new ResourceImage(L"HOMEPAGE_DR.PNG");
    m_images[ImagePhone] = new ResourceImage(133);
    m_images[ImageLaptop] = new ResourceImage(129);
    m_images[ImageCable1] = new ResourceImage(131);
    m_images[ImageCable2] = new ResourceImage(132);
}

CAndroidRecoveryFace::~CAndroidRecoveryFace()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    // Releases the reference that came with new in OnCreate; each button that was created took its
    // own reference through InternalAddRef.
    if (m_pTheme) m_pTheme->InternalRelease();
    m_pTheme = nullptr;
    for (ResourceImage*& image : m_images) {
        delete image;
        image = nullptr;
    }
}

int CAndroidRecoveryFace::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pTheme = new CButtonResTheme(MAKEINTRESOURCEW(134));
    m_versionFont.Attach(CreateFontByHeight(24, L"Lucida Sans Unicode", FW_NORMAL));
    m_buttonFont.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    // Each row holds the button, its caption id, its command id and its width; the height is 35. A
    // button that fails to be created is skipped, so it takes no theme reference.
    const struct {
        CHomeBtn* button;
        UINT caption, id;
        int width;
    } buttons[] = {{&m_next, kNextCaption, IDC_FACE_NEXT, 130}, {&m_back, kBackCaption, IDC_FACE_BACK, 55}};
    for (const auto& b : buttons) {
        if (!b.button->Create(ResText(b.caption), WS_CHILD | WS_VISIBLE, CRect(0, 0, b.width, 35), this, b.id))
            continue;
        m_pTheme->InternalAddRef();
        b.button->SetTheme(m_pTheme);
        b.button->SetShowFocus(FALSE);
        b.button->SetFont(&m_buttonFont);
    }
    if (m_help.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 320, 44), this, IDC_FACE_HELP)) {
        m_help.SetMarkupText(ResText(kHelpMarkup));
        m_help.AddHandler(CTKMarkupButtonBase::ClickEvent,
                          new CTKMarkupClassDelegate<CAndroidRecoveryFace>(this, &CAndroidRecoveryFace::OnHyperlinkClick));
    }
    return 0;
}

void CAndroidRecoveryFace::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_next.m_hWnd) return;
    // The controls keep their size and sit at fixed offsets from the center. For example, with cx
    // = 800, x0 is 400, so Next goes to (550, 465), Back to (490, 465) and the help text to (428,
    // 420).
    const int x0 = cx / 2;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (m_help.m_hWnd) m_help.SetWindowPos(nullptr, x0 + 28, 420, 0, 0, flags);
    m_next.SetWindowPos(nullptr, x0 + 150, 465, 0, 0, flags);
    if (m_back.m_hWnd) m_back.SetWindowPos(nullptr, x0 + 90, 465, 0, 0, flags);
}

BOOL CAndroidRecoveryFace::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here; all drawing is left to OnPaint, which draws through a buffered DC.
    return TRUE;
}

void CAndroidRecoveryFace::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC dc(paint.m_hDC, client);
    PaintHomeBanner(&dc, client, m_images[ImageLogo], &m_versionFont);
    // The pictures are placed relative to the center, like the controls in OnSize; for a client
    // area 800 wide the phone is drawn at (78, 166).
    const int x0 = (client.left + client.right) / 2;
    DrawResourceImage(&dc, m_images[ImagePhone], x0 - 322, 166);
    DrawResourceImage(&dc, m_images[ImageCable2], x0 - 108, 294);
    DrawResourceImage(&dc, m_images[ImageLaptop], x0 + 40, 207);
    DrawResourceImage(&dc, m_images[ImageCable1], x0 - 120, 106);
}

void CAndroidRecoveryFace::OnHyperlinkClick(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args)
{
    // Only hyperlinks are handled, and only when they carry a string tag; the event is marked
    // handled after the page is opened.
    if (!sender || !sender->IsKindOf(&CTKMarkupHyperlink::type)) return;
    auto* tag = MarkupCast<CTKMarkupString>(sender->GetValue(CTKMarkupFrameworkContentElement::TagProperty));
    if (!tag) return;
    const wchar_t* text = tag->GetText();
    CBasePage::OpenInShell(text && wcscmp(text, L"debug") == 0 ? kDebuggingHelp : kConnectHelp);
    if (args) args->handled = 1;
}

void CAndroidRecoveryFace::OnNext()
{
    auto* page = new CAndroidPartiPage;
    // The phone page is created as a sibling of the face, a child of the face's parent.
    if (!page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), GetParent(), 0)) {
        delete page;
        return;
    }
    CDRRecModeController* controller = GetModeController();
    IListModel* model = page->GetList() ? page->GetList()->GetInner()->GetModel() : nullptr;
    // The page is pushed only when a controller exists and the list shows at least one device.
    // Otherwise the user sees kNoDevice, and the page is destroyed and deleted here.
    if (controller && model && model->GetRowCount() > 0) {
        PushPage(page, controller);
        return;
    }
    ::MessageBoxW(m_hWnd, ResText(kNoDevice), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    page->DestroyWindow();
    delete page;
}

void CAndroidRecoveryFace::OnBack()
{
    PopPage(GetModeController());
}

// ---------------------------------------------------------------------------
// The phone page

IMPLEMENT_DYNAMIC(CAndroidPartiPage, CDRPartiRecPage)

BEGIN_MESSAGE_MAP(CAndroidPartiPage, CDRPartiRecPage)
    ON_WM_CREATE()
    ON_COMMAND(IDC_REFRESH_DEVICES, &CAndroidPartiPage::OnRefresh)
END_MESSAGE_MAP()

int CAndroidPartiPage::OnCreate(LPCREATESTRUCTW cs)
{
    // The order is: the button group, then the header, the toolbar and the list; the Next tooltip
    // is set last, once the button group exists.
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_pBtnGroup->Create(this, nullptr);
    m_font.Attach(CreateFontByHeight(11, L"Tahoma", FW_NORMAL));
    CString title, subtitle, icon;
    GetHeaderTexts(title, subtitle, icon);
    m_pHeader->Create(HeaderHeight, this, title, subtitle, icon);
    CreateToolbarButtons();
    CreateNonLocalList(kListRect, kNoDevice);
    m_pBtnGroup->Next().SetTooltip(ResText(kNextDescription));
    return 0;
}

void CAndroidPartiPage::CreateNonLocalList(const CRect& rect, UINT emptyText)
{
    // The disk and device members are refreshed first, and the list model is built from them.
    Reenumerate();
    CreateDiskList(new NonLocalPartitionListMode(m_disks, m_devices), this, rect);
    if (!m_pList || !m_pList->m_hWnd) return;
    // Returns early when no list window was made. Otherwise the list is switched to group mode 1
    // and shows the given text while it has no rows.
    m_pList->GetInner()->m_nGroupMode = 1;
    m_pList->GetInner()->SetEmptyText(ResText(emptyText), 0, 0, 0, 0);
}

void CAndroidPartiPage::OnRefresh()
{
    // The new list takes the rectangle TakeDownList returns, so it replaces the old one in place;
    // after a refresh an empty list shows kNoMemory instead of kNoDevice.
    CreateNonLocalList(TakeDownList(), kNoMemory);
}
