// The framework's home page: a dark banner with the logo, the version and
// the language caption, five big mode buttons, a row of web links, the news
// line along the bottom edge (filled by a short-lived news thread, which
// the page owns: it aborts the request and waits for the thread before it
// goes) and the footer. A mode button sets the controller's mode and pushes
// the page that starts it. Not a wizard page: no wizard buttons.
#pragma once
#include "app/pages/PageChrome.h"
#include "ui/controls/FlatButton.h"

class CCustomButtonTheme;
class ResourceImage;

// The news thread hands its result to the page: wParam and lParam each
// point to a heap CString (the news text, the link address), which the page
// deletes.
const UINT WM_NEWS_FEED = WM_USER + 12305;

enum HomePageCommand : UINT {
    IDC_HOME_MODE_FIRST = 137,  // mode 0; 137 + mode up to 141
    IDC_HOME_MODE_LAST = 141,
    IDC_HOME_ABOUT = 49153,
    IDC_HOME_LANGUAGE = 49156,
};

// The news document's text and link: the first element's first `News` and
// `Url` children, each cut to 2,047 characters. False when the body is not
// well-formed XML or neither text is there.
bool ParseNewsDocument(const CStringA& body, CString& text, CString& link);

class CDRPageHome2 : public CWnd {
    DECLARE_DYNAMIC(CDRPageHome2)
public:
    enum { ModeCount = 5, NewsLineHeight = 26, BannerHeight = 106 };

    CDRPageHome2();
    ~CDRPageHome2() override;

    CHoverBtn& GetModeButton(int mode) { return m_buttons[mode]; }
    CBottomPromptWnd& GetNewsLine() { return m_newsLine; }
    CMarkupStatic& GetLanguageCaption() { return m_language; }
    // The news thread while it may run (tests); null before and after.
    HANDLE GetNewsThread() const { return m_newsThread; }
    CTKHyperLink& GetLink(int i) { return m_links[i]; }
    CCustomButtonTheme* GetButtonTheme() const { return m_pTheme; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnModeButton(UINT id);
    afx_msg void OnModeHover(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnAbout();
    afx_msg void OnNothing();
    afx_msg void OnLanguageMenu();
    afx_msg LRESULT OnRebuildPage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewsFeed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    ResourceImage* m_pLogo;
    CTKHyperLink m_links[4];
    CBottomPromptWnd m_newsLine;
    CHoverBtn m_buttons[ModeCount];
    CFont m_buttonFont;
    CFont m_versionFont;
    CFont m_linkFont;
    CCustomButtonTheme* m_pTheme;
    CMarkupStatic m_language;
    CString m_languageTemplate;

private:
    // What the news thread uses (its session, the address, the page's
    // window), held by the page and by the thread: whichever lets go last
    // frees it, so a request the network keeps waiting never reaches into a
    // page that has gone.
    struct NewsRequest;
    // Fetches the configuration's news address (read when the page was
    // made) through the request's session and posts WM_NEWS_FEED to the
    // page when there is news.
    static DWORD WINAPI NewsFeedThread(LPVOID request);
    void StartNewsThread();
    // Aborts the request and waits a little for the thread; a thread whose
    // request does not end (Wine does not abort it) ends on its own later,
    // with nothing of the page. Drops news it posted.
    void EndNewsThread();

    HANDLE m_newsThread;
    NewsRequest* m_news;
};

// The banner and background of the home page and the phone face: the dark
// gradient down to y 106, a light line, the light grey below; the logo and
// "V<version>" in the version font right of it.
void PaintHomeBanner(CDC* dc, const CRect& client, ResourceImage* logo, CFont* versionFont);
