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

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// WM_INITIALUPDATE: a view is about to be shown for the first time.
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif
// Control id of the first pane (view) of a frame.
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

// What a new view or frame is created with.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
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

    CDocTemplate* m_pDocTemplate;

protected:
    CList<CView*, CView*> m_viewList;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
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
    // Makes `view` (or none) the active view; with `notify` the old and the
    // new view are told (OnActivateView).
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);

protected:
    CView* m_pViewActive;
};

// The small floating frame that holds a control bar torn off its frame; its
// parent frame is the frame it floats for.
class CMiniDockFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    // A captioned tool window owned by `parent`.
    virtual BOOL Create(CWnd* parent, DWORD barStyle = 0);
};
