// The recovery mode and the page stack of the main window.
//
// The main window shows one page at a time: the top of the stack, sized to
// the frame's client area; the pages below are hidden and keep their state,
// so that Back shows the previous page as it was. Whoever pops a page
// destroys and deletes it. The mode picks the file types a scan looks for
// and gives the pages their title and picture.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CDRRecModeController {
public:
    enum {
        ModeDeleted = 0,
        ModeDamaged = 1,
        ModeLostPartition = 2,
        ModeDigitalMedia = 3,
        ModeAndroid = 4,
        // GetModeTitle: the current mode.
        ModeCurrent = 5,
    };

    CDRRecModeController();
    // Destroys and deletes every page, the top first.
    virtual ~CDRRecModeController();

    // The name of the current mode's "PNG" picture resource.
    virtual CString& GetModeIcon(CString& out);
    virtual CString& GetModeTitle(CString& out, int mode);
    // Sets the mode and the file types a scan looks for.
    virtual void SetMode(int mode);

    int GetMode() const { return m_mode; }
    // Home: shows the first page at the frame's size and destroys the ones
    // above it. The stack must not be empty.
    void PopToFirstPage();

    const std::vector<CWnd*>& GetPages() const { return m_pages; }
    CWnd* GetTopPage() const { return m_pages.empty() ? nullptr : m_pages.back(); }

protected:
    int m_mode;

private:
    friend void PushPage(CWnd* page, CDRRecModeController* controller);
    friend void PopPage(CDRRecModeController* controller);

    CDRRecModeController(const CDRRecModeController&) = delete;
    CDRRecModeController& operator=(const CDRRecModeController&) = delete;

    std::vector<CWnd*> m_pages;
};

// The product's modes: the same pictures, the product name as every title,
// always images and audio-video. Its SetMode adds the ids to the list as it
// stands (start-up calls it once, on the empty default list); an id the list
// holds already is not added twice.
class PhotoRecModeController : public CDRRecModeController {
public:
    CString& GetModeIcon(CString& out) override;
    CString& GetModeTitle(CString& out, int mode) override;
    void SetMode(int mode) override;
};

// Makes an already created page the new top: hides the old top and sizes
// the page to its parent's client area.
void PushPage(CWnd* page, CDRRecModeController* controller);
// Back: removes, destroys and deletes the top page and shows the one below
// at the frame's current size. The stack must not be empty.
void PopPage(CDRRecModeController* controller);

// After a language change: the main window's title in the new language,
// the top page popped (destroyed and deleted) and `page` pushed instead.
void ReplaceTopPage(CWnd* page, CDRRecModeController* controller);

// The mode controller of the application's main window (null before the
// frame made it).
CDRRecModeController* GetModeController();
