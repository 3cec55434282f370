// A child window that shows a toolkit-drawn tab strip and one page window
// per tab: the selected tab's page is shown in the page area, the others are
// hidden. Selection changes go to the owner as WM_NOTIFY with
// TCN_SELCHANGING (an answer of 1 vetoes) and TCN_SELCHANGE; dragged OLE
// data held over a tab selects it.
#pragma once
#include "platform/mfc/Afx.h"
#include "platform/mfc/COleDropTarget.h"
#include "toolkit/tabs/TabPaintManager.h"

class CTKImageManager;
class CTKToolTipContext;

class CTKTabControl : public CWnd, public CTKTabManager {
public:
    class CTabControlDropTarget : public COleDropTarget {
    public:
        CTabControlDropTarget() : m_dwHoverStart(0), m_nLastX(-1), m_nLastY(-1) {}
        DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point) override;
        void OnDragLeave(CWnd* wnd) override;

        DWORD m_dwHoverStart;  // tick count; -1 = armed
        int m_nLastX;
        int m_nLastY;
    };

    CTKTabControl();
    ~CTKTabControl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    CTKTabManagerItem* InsertItem(int index, LPCWSTR caption, HWND page = nullptr, int image = -1,
                                  CTKTabManagerItem* item = nullptr);
    CTKImageManager* GetImageManager() const { return m_pImageManager; }
    CTKToolTipContext* GetToolTipContext() const { return m_pToolTipContext; }

    // While locked (calls nest), item changes neither lay out nor repaint;
    // the last unlock does both once.
    void LockRedraw() { ++m_nLockRedraw; }
    void UnlockRedraw();

    // CTKTabManager.
    void Reposition() override;
    void SetSelectedItem(CTKTabManagerItem* item) override;
    void ClickItem(CTKTabManagerItem* item) override;
    CTKTabPaintManager* GetPaintManager() const override { return m_pPaintManager; }
    void SetPaintManager(CTKTabPaintManager* paintManager) override;
    void RedrawControl(LPCRECT rect, BOOL animate) override;
    BOOL DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw, CSize& size) const override;
    BOOL DrawParentBackground(CDC* dc, CRect rc) override;
    void OnItemClick(CTKTabManagerItem* item) override;
    void OnNavigateButtonClick(CTKTabManagerNavigateButton* button) override;
    BOOL IsFocusCueVisible() const override;

    // CWnd.
    void PreSubclassWindow() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    HWND m_hwndActivePage;
    CTKTabPaintManager* m_pPaintManager;
    CTKImageManager* m_pImageManager;
    CTabControlDropTarget* m_pDropTarget;
    CTKToolTipContext* m_pToolTipContext;
    int m_nLockRedraw;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

private:
    // TRUE when the owner vetoed.
    BOOL Notify(int code);
};
