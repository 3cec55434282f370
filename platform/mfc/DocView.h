// Documents, views and frames: a frame window keeps one active view among
// the views inside it; a view shows a document and is told when it becomes
// or stops being the active one.
//
// Views are made by run-time class (CRuntimeClass::CreateObject) and created
// with a CCreateContext naming their document; a view is a heap object that
// deletes itself when its window is gone. Frames belong to whoever made them.
#pragma once
#include <windows.h>

#include "platform/mfc/CWnd.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/CmdUI.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// Control id of the first pane (view) of a frame.
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

// The frame layout: the frame sends WM_SIZEPARENT to each child with the
// rectangle still free; a bar takes its strip from it (AfxRepositionWindow)
// and the first pane gets what is left.
#ifndef WM_SIZEPARENT
#define WM_SIZEPARENT 0x0361
#endif
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;       // the batch of moves; null when only measuring
    RECT rect;       // the rectangle still free (parent client coordinates)
    SIZE sizeTotal;  // what the bars took
    BOOL bStretch;   // bars stretch to the free rectangle
};
// Moves the child window to the rectangle within the layout's batch (at once
// without one); nothing when it is there already.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* layout, HWND hWnd, LPCRECT rect);

// Control-bar styles of docked sides and the tool-bar resource type.
#ifndef CBRS_ALIGN_LEFT
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_FLOATING 0x0001L
#define CBRS_SIZE_DYNAMIC 0x0004L
#endif
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Frame style: the caption shows the document's title after the
// application's name ("Program - Document").
#ifndef FWS_PREFIXTITLE
#define FWS_PREFIXTITLE 0x00004000L
#endif

// What a new view or frame is created with.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// What a kind of document is made of: its resource id (the menu, icon and
// the string of its names) and the classes of its document, frame and view.
// The string holds seven parts separated by "\n": window title, document
// name, new-file name, filter name, filter extension, registry file-type id
// and registry file-type name.
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass, CRuntimeClass* viewClass);

    // The part of the index; FALSE (empty) when the string lacks it.
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    // Reads the string of the resource id (the application's resource
    // module); called on first use.
    virtual void LoadTemplate();

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

private:
    mutable BOOL m_bLoaded = FALSE;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    // The views left are told they show no document any more.
    ~CDocument() override;

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& pos) const { return m_viewList.GetNext(pos); }
    INT_PTR GetViewCount() const { return m_viewList.GetCount(); }
    // The document's title, as frames show it.
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCWSTR title) { m_strTitle = title ? title : L""; }

    CDocTemplate* m_pDocTemplate;

protected:
    CList<CView*, CView*> m_viewList;
    CString m_strTitle;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // Commands go to the view, then to its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // Paints the view (WM_PAINT).
    virtual void OnDraw(CDC* dc) {}
    // WM_INITIALUPDATE; by default the view is repainted.
    virtual void OnInitialUpdate();
    // The frame's active view changes: `activate` tells whether this view
    // is the one that becomes active.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {}

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void PostNcDestroy() override;

    CDocument* m_pDocument;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();

    // A top-level frame (or one owned by `parent`).
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                DWORD exStyle = 0);

    CView* GetActiveView() const { return m_pViewActive; }
    // Sets or removes (null) the frame's Windows menu; frames that manage
    // their menu another way (MDI) override it.
    virtual BOOL SetMenu(CMenu* menu) { return CWnd::SetMenu(menu); }
    // The active view's document, else null.
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: this one (an MDI frame answers its
    // active child).
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Makes `view` (or none) the active view; with `notify` the old and the
    // new view are told (OnActivateView).
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);

    // Commands and their update pass go to the active view (and its
    // document), then to the frame, then to the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // Lays out what the frame holds: the first pane (AFX_IDW_PANE_FIRST)
    // takes the client area. `notify`: the layout was asked for because
    // something else changed size.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Sends WM_SIZEPARENT to every child and gives the child with id
    // `leftOver` what remains of the client area (or of `client`).
    void RepositionBars(UINT leftOver, LPCRECT client = nullptr, BOOL stretch = TRUE);
    // The layout is done when the thread is next idle.
    void DelayRecalcLayout(BOOL notify = TRUE) { m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0); }
    // The idle work of the frame: a delayed layout, then the flags clear.
    virtual void OnIdleUpdateCmdUI();
    // The status-bar prompt of a command id: its string's first line.
    virtual void GetMessageString(UINT id, CString& text) const;
    // Sends WM_FLOATSTATUS with the FS_ bits to the windows the frame owns
    // (its floating bars).
    void NotifyFloatingWindows(DWORD flags);
    // A modal dialog runs over the frame (CDialog::DoModal counts itself in
    // m_cModalStack while its loop runs).
    BOOL InModalState() const { return m_cModalStack != 0; }

    enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags;       // idle work to do
    BOOL m_bHelpMode;        // context help (Shift+F1) is on: clicks ask for help
    UINT m_nIDLastMessage;   // the prompt shown last (WM_SETMESSAGESTRING)
    UINT m_nIDTracking;
    int m_cModalStack;       // modal dialogs running over the frame

protected:
    CView* m_pViewActive;
    BOOL m_bInRecalcLayout;

    afx_msg void OnSize(UINT type, int cx, int cy);
    // The owned floating windows follow the frame's activation.
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    // The prompt: the text in lParam, else the string of the id in wParam,
    // into the status bar (AFX_IDW_STATUS_BAR). The previous id.
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// A small frame with a thin caption (floating palettes).
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
};

// The small floating frame that holds a control bar torn off its frame; its
// parent frame is the frame it floats for.
class CMiniDockFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    // A captioned tool window owned by `parent`.
    virtual BOOL Create(CWnd* parent, DWORD barStyle = 0);
};
