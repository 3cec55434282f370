/*
 * The home page: a dark banner with the logo and version, five mode buttons that each open the
 * page for their mode, four footer links sized to their captions, a language caption, and a news
 * line filled from a feed. The feed is fetched on a worker thread that shares one counted request
 * with the page; whichever of the two releases it last frees the request and its internet session.
 * The thread posts two heap strings to the page, and OnNewsFeed, or EndNewsThread for posts that
 * arrive late, deletes them. A language change posts a message to itself, so the page is only
 * replaced after the menu's handlers have returned.
 */
#include "app/pages/HomePage.h"

#include "app/AboutDlg.h"
#include "app/DRConfig.h"
#include "app/ModeController.h"
#include "app/UiLanguage.h"
#include "app/pages/AndroidPages.h"
#include "app/pages/DrivePage.h"
#include "engine/log/Log.h"
#include "toolkit/common/DrawHelpers.h"
#include "ui/Fonts.h"
#include "ui/HttpGetText.h"
#include "ui/LocalizedText.h"
#include "ui/ResourceImage.h"
#include "ui/controls/ResButtonThemes.h"

#include <tinyxml.h>

namespace {

const wchar_t kLogo[] = L"HomePage_DR.png";
const wchar_t kButtonStrip[] = L"BigPushButton.png";
const UINT kFooter = 269;
// One resource string per mode, in mode order. A button's text is the mode's title, a line break,
// then this string.
const UINT kModeDescriptions[CDRPageHome2::ModeCount] = {270, 271, 272, 273, 379};
// Longest news text plus its terminator: a longer text is cut to 2047 characters.
const int kNewsCapacity = 2048;
// Posted to the page itself to replace it after a language change.
const UINT WM_REBUILD_HOME = WM_APP + 0x115;

const COLORREF kBannerTop = RGB(54, 54, 54);
const COLORREF kBannerBottom = RGB(31, 31, 31);
const COLORREF kBannerLine = RGB(223, 223, 223);
// Below the banner line; also the links' back colour, so they blend into the page.
const COLORREF kBackground = RGB(243, 243, 243);
const COLORREF kLinkColor = RGB(70, 70, 70);
const COLORREF kLinkHover = RGB(0, 153, 0);

// UTF-8 to UTF-16, cut to what the conversion buffer holds (never in the
// middle of a surrogate pair).
CString WideFromUtf8(const char* utf8)
{
    // Null or empty input returns an empty string without calling the conversion.
    if (!utf8 || !*utf8) return CString();
    // With a length of -1 the count includes the terminator.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (needed <= 0) return CString();
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], needed);
    // Drops the written terminator, so the length is the text's own.
    wide.resize(wcslen(wide.c_str()));
    if (wide.size() > kNewsCapacity - 1) {
        size_t cut = kNewsCapacity - 1;
        // Example: 3000 characters are cut to 2047. If character 2046 (zero-based) is a high
        // surrogate, its partner at 2047 would be lost, so the cut moves back to 2046.
        if (IS_HIGH_SURROGATE(wide[cut - 1])) --cut;
        wide.resize(cut);
    }
    return CString(wide.c_str());
}

// The text of the element's first child node when that is text.
CString ChildText(TiXmlElement* root, const char* name)
{
    // Any missing step gives an empty string. Only the first child counts: an element whose first
    // child is a comment or another element yields nothing.
    TiXmlElement* element = root->FirstChildElement(name);
    TiXmlNode* first = element ? element->FirstChild() : nullptr;
    TiXmlText* text = first ? first->ToText() : nullptr;
    return text ? WideFromUtf8(text->Value()) : CString();
}

}  // namespace

// Both outputs are emptied first, so they stay empty on failure. Returns false on a parse error,
// when there is no root element (of any name), or when both News and Url are empty.
bool ParseNewsDocument(const CStringA& body, CString& text, CString& link)
{
    text.Empty();
    link.Empty();
    TiXmlDocument document;
    document.Parse(static_cast<const char*>(body), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) return false;
    TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    text = ChildText(root, "News");
    link = ChildText(root, "Url");
    return !text.IsEmpty() || !link.IsEmpty();
}

// Shared by the page and the thread, each holding one count. The session goes with the request, so
// the thread may outlive the page without losing what it uses.
struct CDRPageHome2::NewsRequest {
    CInternetSession* session = nullptr;
    CString url;
    HWND target = nullptr;
    LONG holders = 2;  // the page and the thread
    void Release()
    {
        // Interlocked because the two releases come from different threads.
        if (::InterlockedDecrement(&holders) == 0) {
            delete session;
            delete this;
        }
    }
};

// Runs on the worker thread. It GETs the URL, parses it, and posts two heap strings that the
// receiver must delete. The target handle was copied at start, so the page object itself is never
// touched here.
DWORD WINAPI CDRPageHome2::NewsFeedThread(LPVOID argument)
{
    auto* request = static_cast<NewsRequest*>(argument);
    const CStringA body = HttpGetText(*request->session, request->url);
    CString text, link;
    if (ParseNewsDocument(body, text, link)) {
        auto* textHolder = new CString(text);
        auto* linkHolder = new CString(link);
        // A page that has gone takes no post: the texts go here then.
        if (!::PostMessageW(request->target, WM_NEWS_FEED, reinterpret_cast<WPARAM>(textHolder),
                            reinterpret_cast<LPARAM>(linkHolder))) {
            delete textHolder;
            delete linkHolder;
        }
    }
    // Released only after the post, so the session and URL stay valid for the whole request.
    request->Release();
    return 0;
}

// Without a URL no thread starts. If the session or the thread cannot be made, the request is
// freed here directly: no thread ever took its count.
void CDRPageHome2::StartNewsThread()
{
    CString url;
    if (CDRConfig* config = GetConfig()) config->GetNewsFeedUrl(url);
    if (url.IsEmpty()) return;
    auto* request = new NewsRequest;
    request->url = url;
    request->target = m_hWnd;
    try {
        // This constructor reports failure by throwing a CInternetException pointer, which is
        // freed with Delete.
        request->session = new CInternetSession(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    } catch (CInternetException* e) {
        LogLevel3A("news: no internet session, error %lu", static_cast<unsigned long>(e->m_dwError));
        e->Delete();
        delete request;
        return;
    }
    m_newsThread = ::CreateThread(nullptr, 0, &CDRPageHome2::NewsFeedThread, request, 0, nullptr);
    if (!m_newsThread) {
        delete request->session;
        delete request;
        return;
    }
    // Set only on success, together with the thread handle, so EndNewsThread can use m_news
    // whenever the handle is set.
    m_news = request;
}

void CDRPageHome2::EndNewsThread()
{
    if (!m_newsThread) return;
    // Closing the session aborts a request in flight; the thread then ends
    // at once. Where it does not, the page goes all the same: the thread
    // holds what it uses.
    m_news->session->Close();
    // Waits at most one second.
    if (::WaitForSingleObject(m_newsThread, 1000) == WAIT_TIMEOUT)
        LogLevel3A("news: the request did not end with its session; the page goes without it");
    ::CloseHandle(m_newsThread);
    m_newsThread = nullptr;
    // The page's count: if the thread is still running, its own Release frees the request later.
    m_news->Release();
    m_news = nullptr;
    // News that came too late goes with its texts.
    MSG msg;
    // Skipped when the window is already gone, as in the destructor after DestroyWindow.
    while (m_hWnd && ::PeekMessageW(&msg, m_hWnd, WM_NEWS_FEED, WM_NEWS_FEED, PM_REMOVE)) {
        delete reinterpret_cast<CString*>(msg.wParam);
        delete reinterpret_cast<CString*>(msg.lParam);
    }
}

// The gradient covers the banner from the top to BannerHeight, a one-pixel line follows, then the
// background to the bottom. Without a logo image, no version is drawn either. Example: a logo 200
// wide at x 36 puts the version text at x 246, y 54, in a box the size of the logo.
void PaintHomeBanner(CDC* dc, const CRect& client, ResourceImage* logo, CFont* versionFont)
{
    GetDrawHelpers()->GradientFill(dc, CRect(client.left, 0, client.right, CDRPageHome2::BannerHeight), kBannerTop,
                                   kBannerBottom, FALSE);
    dc->FillSolidRect(CRect(client.left, CDRPageHome2::BannerHeight, client.right, CDRPageHome2::BannerHeight + 1),
                      kBannerLine);
    dc->FillSolidRect(CRect(client.left, CDRPageHome2::BannerHeight + 1, client.right, client.bottom), kBackground);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    if (!logo || !logo->GetImage()) return;
    DrawResourceImage(dc, logo, 36, 30);
    CString version, text;
    if (CDRConfig* config = GetConfig()) config->GetVersionText(version);
    text.Format(L"V%s", static_cast<LPCWSTR>(version));
    const int left = 36 + logo->GetWidth() + 10;
    CRect place(left, 54, left + logo->GetWidth(), 54 + logo->GetHeight());
    HGDIOBJ old = dc->SelectObject(versionFont->GetSafeHandle());
    dc->DrawText(text, place, DT_SINGLELINE | DT_NOPREFIX);
    dc->SelectObject(old);
}

// Command ids past the last mode also reach OnModeButton, which ignores any mode outside
// ModeCount.
IMPLEMENT_DYNAMIC(CDRPageHome2, CWnd)

BEGIN_MESSAGE_MAP(CDRPageHome2, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND_RANGE(IDC_HOME_MODE_FIRST, IDC_HOME_MODE_LAST + 2, &CDRPageHome2::OnModeButton)
    ON_NOTIFY_RANGE(HOVERBTN_ENTER, IDC_HOME_MODE_FIRST, IDC_HOME_MODE_LAST + 2, &CDRPageHome2::OnModeHover)
    ON_NOTIFY_RANGE(HOVERBTN_LEAVE, IDC_HOME_MODE_FIRST, IDC_HOME_MODE_LAST + 2, &CDRPageHome2::OnModeHover)
    ON_COMMAND(IDC_HOME_ABOUT, &CDRPageHome2::OnAbout)
    ON_COMMAND(IDC_HOME_ABOUT + 1, &CDRPageHome2::OnNothing)
    ON_COMMAND(IDC_HOME_LANGUAGE, &CDRPageHome2::OnLanguageMenu)
    ON_MESSAGE(WM_REBUILD_HOME, &CDRPageHome2::OnRebuildPage)
    ON_MESSAGE(WM_NEWS_FEED, &CDRPageHome2::OnNewsFeed)
END_MESSAGE_MAP()

CDRPageHome2::CDRPageHome2()
    : m_pLogo(new ResourceImage(kLogo)), m_pTheme(nullptr), m_newsThread(nullptr), m_news(nullptr)
{
}

// Destroying a still-attached window runs OnDestroy, which ends the thread; the second
// EndNewsThread then returns at once. The theme loses only the page's reference here, since each
// button took its own.
CDRPageHome2::~CDRPageHome2()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    EndNewsThread();
    if (m_pTheme) m_pTheme->InternalRelease();
    m_pTheme = nullptr;
    delete m_pLogo;
    m_pLogo = nullptr;
}

int CDRPageHome2::OnCreate(LPCREATESTRUCTW cs)
{
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_languageTemplate = kLanguageCaptionTemplate;
    if (m_language.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 30, 16), this, IDC_HOME_LANGUAGE))
        m_language.SetMarkupText(FormatLanguageCaption(m_languageTemplate));

    // The news line shows once there is news.
    CRect client;
    GetClientRect(&client);
    // Created without WS_VISIBLE. The thread only starts when the line exists, so any news that
    // arrives has a window to fill.
    if (m_newsLine.Create(nullptr, L"", WS_CHILD,
                          CRect(0, client.bottom - NewsLineHeight, client.right, client.bottom), this, 0))
        StartNewsThread();

    // Starts with one reference, owned by the page; each button that is created adds one.
    m_pTheme = new CCustomButtonTheme(kButtonStrip);
    m_buttonFont.Attach(CreateFontByHeight(13, L"Tahoma", FW_NORMAL));
    m_versionFont.Attach(CreateFontByHeight(24, L"Lucida Sans Unicode", FW_NORMAL));
    m_linkFont.Attach(CreateFontByHeight(12, L"Tahoma", FW_NORMAL));

    CDRRecModeController* controller = GetModeController();
    for (int mode = 0; mode < ModeCount; ++mode) {
        CString title;
        if (controller) controller->GetModeTitle(title, mode);
        const UINT id = IDC_HOME_MODE_FIRST + mode;
        CHoverBtn& button = m_buttons[mode];
        if (!button.Create(title + L"\n" + ResText(kModeDescriptions[mode]), WS_CHILD | WS_VISIBLE,
                           CRect(0, 0, 230, 145), this, id))
            continue;
        m_pTheme->InternalAddRef();
        button.SetTheme(m_pTheme);
        button.SetShowFocus(FALSE);
        button.SetBitmap(CSize(0, 0), id);
        button.SetFont(&m_buttonFont);
    }
    // Mode 1's button is 300 high, against 145 for the others. OnSize puts it alone in the first
    // column, spanning both rows: 153 to 453, where the second row also ends (308 + 145).
    if (m_buttons[1].m_hWnd) m_buttons[1].SetWindowPos(nullptr, 0, 0, 230, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Stays empty without a config, and the links are then made with empty URLs.
    CString urls[4];
    if (CDRConfig* config = GetConfig()) {
        config->GetHomeUrl(urls[0]);
        config->GetSupportUrl(urls[1]);
        config->GetSocialUrl1(urls[2]);
        config->GetSocialUrl2(urls[3]);
    }
    const CString captions[4] = {ResText(274), ResText(277), L"Facebook", L"Twitter"};
    for (int i = 0; i < 4; ++i) {
        CTKHyperLink& link = m_links[i];
        // All four links share id 0xFFFF. A link that fails to be created is skipped and left out
        // of the layout.
        if (!link.Create(captions[i], WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0xFFFF)) continue;
        link.SetURL(urls[i]);
        link.SetFont(&m_linkFont);
        link.SetUnderline(TRUE);
        link.SetColors(kLinkColor, kLinkColor, kLinkHover);
        link.SetBackColor(kBackground);
        // Measured in the link's own (underlined) font. The advance widths
        // end where the next letter would start: the last letter's smoothed
        // edge (the arm of an "r") takes one pixel more, and a letter that
        // reaches past its advance that much more, or the window cuts it.
        CClientDC dc(&link);
        CFont* own = link.GetFont();
        HGDIOBJ old = dc.SelectObject(own ? own->GetSafeHandle() : m_linkFont.GetSafeHandle());
        SIZE extent = {0, 0};
        const int length = captions[i].GetLength();
        ::GetTextExtentPoint32W(dc.m_hDC, captions[i], length, &extent);
        ABC last = {};
        if (length > 0 && ::GetCharABCWidthsW(dc.m_hDC, captions[i][length - 1], captions[i][length - 1], &last) &&
            last.abcC < 0)
            extent.cx -= last.abcC;
        extent.cx += 1;
        dc.SelectObject(old);
        link.SetWindowPos(nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

// Ends the thread while the window still exists, so late posts can still be drained from its
// queue.
void CDRPageHome2::OnDestroy()
{
    EndNewsThread();
    CWnd::OnDestroy();
}

void CDRPageHome2::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_buttons[0].m_hWnd) return;
    CRect first;
    m_buttons[0].GetWindowRect(&first);
    const int w = first.Width(), h = first.Height();
    // The three columns of buttons are centred as one block 710 wide, which is 3 × 230 + 2 × 10
    // for the default button width. Example: cx 1000 gives x0 145.
    const int x0 = (cx - 710) / 2;
    const struct {
        int mode, x, y;
    } places[] = {{1, x0, 153},
                  {0, x0 + w + 10, 153},
                  {2, x0 + w + 10, 163 + h},
                  {3, x0 + 2 * (w + 10), 153},
                  {4, x0 + 2 * (w + 10), 163 + h}};
    for (const auto& p : places)
        if (m_buttons[p.mode].m_hWnd)
            m_buttons[p.mode].SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    int total = 0, count = 0;
    for (CTKHyperLink& link : m_links)
        if (link.m_hWnd) {
            CRect r;
            link.GetWindowRect(&r);
            total += r.Width();
            ++count;
        }
    // The links are centred as a row with 18-pixel gaps, 50 pixels above the bottom.
    int x = (cx - (total + 18 * (count - 1))) / 2;
    for (CTKHyperLink& link : m_links)
        if (link.m_hWnd) {
            CRect r;
            link.GetWindowRect(&r);
            link.SetWindowPos(nullptr, x, cy - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            x += r.Width() + 18;
        }

    if (m_newsLine.m_hWnd) {
        CRect r;
        m_newsLine.GetWindowRect(&r);
        // Keeps its height and stretches across the full width at the bottom.
        m_newsLine.MoveWindow(0, cy - r.Height(), cx, r.Height(), TRUE);
    }
    if (m_language.m_hWnd) {
        CRect r;
        m_language.GetWindowRect(&r);
        // Right-aligned with a 34-pixel margin, at y 68 inside the banner.
        m_language.SetWindowPos(nullptr, cx - r.Width() - 34, 68, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CDRPageHome2::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area itself, so erasing is skipped.
    return TRUE;
}

void CDRPageHome2::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CTKBufferDC dc(paint.m_hDC, client);
    PaintHomeBanner(&dc, client, m_pLogo, &m_versionFont);
    HGDIOBJ old = dc.SelectObject(m_linkFont.GetSafeHandle());
    dc.SetTextColor(kLinkColor);
    CRect footer = client;
    footer.bottom -= 12;
    // The footer string is centred 12 pixels above the bottom edge.
    dc.DrawText(ResText(kFooter), footer, DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CDRPageHome2::OnModeHover(UINT, NMHDR*, LRESULT* result)
{
    *result = 0;
    if (!m_buttons[0].m_hWnd) return;
    CRect first;
    m_buttons[0].GetWindowRect(&first);
    ScreenToClient(&first);
    // A fixed 634×140 band, measured from mode 0's button, is repainted without erasing when the
    // pointer enters or leaves a button.
    CRect band(first.left + 56, first.top + 50, first.left + 56 + 634, first.top + 50 + 140);
    InvalidateRect(band, FALSE);
}

void CDRPageHome2::OnModeButton(UINT id)
{
    const int mode = static_cast<int>(id) - IDC_HOME_MODE_FIRST;
    CDRRecModeController* controller = GetModeController();
    if (!controller || mode < 0 || mode >= ModeCount) return;
    // The mode is set before the page is made. The Android and digital-media modes get a 10×10
    // first rectangle; the other modes get a drive page in a registered class, covering this
    // page's client area.
    controller->SetMode(mode);
    CWnd* parent = GetParent();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    CWnd* page = nullptr;
    BOOL created = FALSE;
    if (mode == CDRRecModeController::ModeAndroid) {
        auto* face = new CAndroidRecoveryFace;
        created = face->Create(nullptr, L"", style, CRect(0, 0, 10, 10), parent, 0);
        page = face;
    } else if (mode == CDRRecModeController::ModeDigitalMedia) {
        auto* drives = new CDRPartiRecPage;
        created = drives->Create(nullptr, L"", style, CRect(0, 0, 10, 10), parent, 0);
        page = drives;
    } else {
        CRect client;
        GetClientRect(&client);
        LPCWSTR pageClass =
            AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
        auto* drives = new CDRPartiRecPage;
        created = drives->Create(pageClass, L"", style, client, parent, 0);
        page = drives;
    }
    // If creation fails, the page is deleted and nothing is pushed.
    if (!created) {
        delete page;
        return;
    }
    PushPage(page, controller);
}

void CDRPageHome2::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CDRPageHome2::OnNothing() {}

void CDRPageHome2::OnLanguageMenu()
{
    // 1 means the language changed, 0 means it could not be set; any other result does nothing.
    switch (ShowLanguageMenu(&m_language, this)) {
        case 1:
            // The caption is still inside its handler of this command: the
            // page is replaced once the handlers have returned.
            PostMessage(WM_REBUILD_HOME);
            break;
        case 0: {
            CString caption = AfxGetAppName();
            ::MessageBoxW(m_hWnd, L"Set locale failed.", caption, MB_OK);
            break;
        }
        default: break;
    }
}

LRESULT CDRPageHome2::OnRebuildPage(WPARAM, LPARAM)
{
    CDRRecModeController* controller = GetModeController();
    // Acts only when this page is still on top; a post that arrives after another page was pushed
    // over it is ignored.
    if (!controller || controller->GetTopPage() != this) return 0;
    auto* page = new CDRPageHome2;
    // On failure the current page stays and the new one is deleted.
    if (!page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), GetParent(), 0)) {
        delete page;
        return 0;
    }
    // This page is destroyed and deleted: nothing of it is touched after.
    ReplaceTopPage(page, controller);
    return 0;
}

// Takes ownership of both strings and always deletes them. The line is shown even when a string is
// missing, keeping its earlier text.
LRESULT CDRPageHome2::OnNewsFeed(WPARAM wParam, LPARAM lParam)
{
    auto* text = reinterpret_cast<CString*>(wParam);
    auto* link = reinterpret_cast<CString*>(lParam);
    if (m_newsLine.GetLink().m_hWnd && text && link) {
        m_newsLine.GetLink().SetURL(*link);
        m_newsLine.SetWindowText(*text);
    }
    if (m_newsLine.m_hWnd) {
        m_newsLine.ShowWindow(SW_SHOW);
        m_newsLine.Invalidate(FALSE);
    }
    delete text;
    delete link;
    return 0;
}
