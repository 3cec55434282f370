// The model behind every toolkit-drawn tab strip: the ordered tabs, which of
// them is selected, hot or pressed, the scroll offset, the rows of a
// multi-row header and the small header buttons (scroll left and right,
// close, a close button on each tab). It holds the input logic that needs no
// window of its own: hit testing, keys, hot tracking and the modal loops of
// a click, a button press and a reorder drag. Sizes, places and drawing are
// the paint manager's (TabPaintManager.h), reached through GetPaintManager.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/WinThemeWrapper.h"

#include <memory>

class CTKTabManager;
class CTKTabManagerItem;
class CTKTabPaintManager;
class CTKImageManagerIcon;

// What a paint manager tells its users when something changed.
class CTKTabManagerAtom {
public:
    virtual void OnPropertyChanged() { Reposition(); }
    virtual void Reposition() = 0;
    virtual ~CTKTabManagerAtom() {}
};

// One small square button of the header or of a tab.
class CTKTabManagerNavigateButton {
public:
    enum { IdArrowLeft = 0, IdArrowRight = 1, IdClose = 2 };
    // Visibility modes.
    enum { ModeNever = 0, ModeAuto = 1, ModeAlways = 2 };

    CTKTabManagerNavigateButton(CTKTabManager* owner, int id, int mode);
    virtual ~CTKTabManagerNavigateButton();
    virtual void AdjustWidth(int& length);
    virtual CSize GetSize() const;
    virtual void PerformClick(HWND hWnd, CPoint point);
    virtual void Reposition(CRect& rcHeader);
    virtual void DrawEntry(CDC* dc, CRect rc) {}
    virtual void OnExecute(BOOL tick) {}

    void SetRect(const CRect& rc) { m_rcButton = rc; }
    CRect GetRect() const { return m_rcButton; }
    void Draw(CDC* dc);
    int GetID() const { return m_nID; }
    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    BOOL IsPressed() const { return m_bPressed; }
    CString GetTooltip() const { return m_strToolTip; }
    CTKTabManagerItem* GetItem() const { return m_pItem; }
    CTKTabManager* GetOwner() const { return m_pManager; }

    int m_nID;
    int m_nMode;
    CTKTabManager* m_pManager;
    CRect m_rcButton;
    BOOL m_bEnabled;
    BOOL m_bPressed;
    CString m_strToolTip;
    CTKTabManagerItem* m_pItem;

protected:
    // Cleared by the destructor: a press loop whose button died in a
    // dispatched message (its tab removed) stops touching it.
    std::shared_ptr<bool> m_alive;
};

// A list of navigate buttons that owns them.
class CTKTabManagerNavigateButtons : public CArray<CTKTabManagerNavigateButton*, CTKTabManagerNavigateButton*> {
public:
    ~CTKTabManagerNavigateButtons() override { RemoveAll(); }
    void RemoveAll();
};

// One tab.
class CTKTabManagerItem : public CCmdTarget {
    DECLARE_DYNAMIC(CTKTabManagerItem)
public:
    CTKTabManagerItem();
    ~CTKTabManagerItem() override;

    virtual void SetVisible(BOOL visible);
    // Deletes the own buttons and leaves the owner: a holder of a reference
    // keeps a tab that belongs to no manager (index -1).
    virtual void OnRemoved();

    void SetCaption(LPCWSTR caption);
    CString GetCaption() const;
    CString GetTooltip() const;
    void SetTooltip(LPCWSTR tooltip) { m_strToolTip = tooltip; }
    BOOL IsVisible() const { return m_bVisible; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL enabled);
    int GetImageIndex() const { return m_nImage; }
    void SetImageIndex(int image);
    HWND GetHandle() const { return m_hwndChild; }
    void SetHandle(HWND hWnd) { m_hwndChild = hWnd; }
    int GetIndex() const { return m_nIndex; }
    void Select();
    void Remove();
    COLORREF GetColor();
    void SetColor(COLORREF color) { m_clrItem = color; }
    CRect GetRect() const { return m_rcItem; }
    void SetRect(const CRect& rc);
    BOOL IsClosable() const { return m_bClosable; }
    void SetClosable(BOOL closable) { m_bClosable = closable; }
    CTKTabManager* GetTabManager() const { return m_pTabManager; }
    BOOL IsSelected() const;
    BOOL IsHighlighted() const;
    BOOL IsPressed() const;
    int GetLength() const { return m_nLength; }
    int GetContentLength() const { return m_nContentLength; }
    CTKTabManagerNavigateButtons& GetNavigateButtons() { return m_arrNavigateButtons; }

    void DrawImage(CDC* dc, CRect rc, CTKImageManagerIcon* icon);
    void DrawRotatedImage(CDC* dc, CRect rc, CTKImageManagerIcon* icon);

    int m_nLength;
    int m_nContentLength;
    int m_nImage;
    int m_nIndex;
    BOOL m_bEnabled;
    BOOL m_bVisible;
    HWND m_hwndChild;
    DWORD_PTR m_dwData;
    CRect m_rcItem;
    CString m_strCaption;
    CString m_strToolTip;
    COLORREF m_clrItem;
    CTKTabManager* m_pTabManager;
    int m_nItemRow;
    BOOL m_bClosable;
    CTKTabManagerNavigateButtons m_arrNavigateButtons;
};

// The rows of the last layout: {first, last} item index pairs.
class TabRowIndexer {
public:
    struct ROW {
        int nFirstItem;
        int nLastItem;
    };
    explicit TabRowIndexer(CTKTabManager* manager);
    ~TabRowIndexer();
    ROW* SetRowCount(int count);
    ROW* GetRows() const { return m_pRows; }
    int GetRowCount() const { return m_nRowCount; }

private:
    TabRowIndexer(const TabRowIndexer&) = delete;
    TabRowIndexer& operator=(const TabRowIndexer&) = delete;
    ROW* m_pRows;
    int m_nRowCount;
    CTKTabManager* m_pManager;
};

class CTKTabManager : public CTKTabManagerAtom {
public:
    // The header buttons of every manager, and the per-tab close button.
    class CNavigateButtonArrow : public CTKTabManagerNavigateButton {
    public:
        CNavigateButtonArrow(CTKTabManager* owner, int id, int mode) : CTKTabManagerNavigateButton(owner, id, mode) {}
        void AdjustWidth(int& length) override;
        void Reposition(CRect& rcHeader) override;
    };
    class CNavigateButtonArrowLeft : public CNavigateButtonArrow {
    public:
        CNavigateButtonArrowLeft(CTKTabManager* owner, int mode);
        void DrawEntry(CDC* dc, CRect rc) override;
        void Reposition(CRect& rcHeader) override;
        void OnExecute(BOOL tick) override;
    };
    class CNavigateButtonArrowRight : public CNavigateButtonArrow {
    public:
        CNavigateButtonArrowRight(CTKTabManager* owner, int mode);
        void DrawEntry(CDC* dc, CRect rc) override;
        void Reposition(CRect& rcHeader) override;
        void OnExecute(BOOL tick) override;
    };
    class CNavigateButtonClose : public CTKTabManagerNavigateButton {
    public:
        CNavigateButtonClose(CTKTabManager* owner, int mode);
        void DrawEntry(CDC* dc, CRect rc) override;
        void OnExecute(BOOL tick) override;
    };
    class CNavigateButtonTabClose : public CNavigateButtonClose {
    public:
        CNavigateButtonTabClose(CTKTabManager* owner, CTKTabManagerItem* item, int mode);
    };

    CTKTabManager();
    ~CTKTabManager() override;

    // Virtual operations.
    virtual CString GetItemCaption(const CTKTabManagerItem* item) const;
    virtual DWORD_PTR GetItemValue(const CTKTabManagerItem* item) const;
    virtual COLORREF GetItemColor(const CTKTabManagerItem* item) const;
    virtual CString GetItemTooltip(const CTKTabManagerItem* item) const;
    virtual void OnItemsChanged();
    virtual void SetSelectedItem(CTKTabManagerItem* item);
    virtual void ClickItem(CTKTabManagerItem* item);
    virtual void GetItemMetrics(CSize* fixed, CSize* minimum, CSize* maximum) const;
    virtual int GetItemsLength() const;
    virtual CTKTabPaintManager* GetPaintManager() const = 0;
    virtual void SetPaintManager(CTKTabPaintManager* paintManager) {}
    virtual void RedrawControl(LPCRECT rect, BOOL animate) = 0;
    virtual BOOL IsAllowReorder() const { return m_bAllowReorder; }
    virtual void SetAllowReorder(BOOL allow) { m_bAllowReorder = allow; }
    virtual BOOL IsDrawStaticFrame() const;
    virtual BOOL DrawIcon(CDC* dc, CPoint pt, CTKTabManagerItem* item, BOOL draw, CSize& size) const = 0;
    virtual int GetPosition() const;
    virtual void Scroll(int direction);
    virtual INT_PTR PerformToolHitTest(HWND hWnd, CPoint point, TOOLINFOW* info) const;
    virtual BOOL PerformKeyDown(HWND hWnd, UINT key);
    virtual BOOL DrawParentBackground(CDC* dc, CRect rc) { return FALSE; }
    virtual void* GetMarkupContext() const { return m_pMarkupContext; }
    virtual BOOL IsNavigateButtonAutoVisible(CTKTabManagerNavigateButton* button) const;
    virtual BOOL IsNavigateButtonVisible(CTKTabManagerNavigateButton* button) const;
    virtual void OnItemClick(CTKTabManagerItem* item) { SetSelectedItem(item); }
    virtual BOOL OnBeforeItemClick(CTKTabManagerItem* item) { return TRUE; }
    virtual void TrackDragItem(HWND hWnd, CPoint point, CTKTabManagerItem* item);
    virtual void OnSwapItems(CTKTabManagerItem* item, CTKTabManagerItem* neighbour) {}
    virtual void OnItemMoved(CTKTabManagerItem* item, int oldIndex, int newIndex) {}
    virtual void OnNavigateButtonCommand(int id) {}
    virtual void OnNavigateButtonClick(CTKTabManagerNavigateButton* button) { OnNavigateButtonCommand(button->GetID()); }
    virtual BOOL IsMouseLocked() const { return FALSE; }
    virtual BOOL IsFocusCueVisible() const { return FALSE; }

    // Items.
    CTKTabManagerItem* AddItem(int index, CTKTabManagerItem* item = nullptr);
    BOOL DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_arrItems.GetSize()); }
    CTKTabManagerItem* GetItem(int index) const
    {
        return index >= 0 && index < GetItemCount() ? m_arrItems[index] : nullptr;
    }
    void SetCurSel(int index);
    int GetCurSel() const;
    CTKTabManagerItem* GetSelectedItem() const { return m_pSelected; }
    CTKTabManagerItem* GetHighlightedItem() const { return m_pHighlighted; }
    CTKTabManagerItem* GetPressedItem() const { return m_pPressed; }
    CTKTabManagerItem* HitTest(CPoint point) const;
    CTKTabManagerItem* FindNextFocusable(int index, int step) const;
    CTKTabManagerNavigateButton* HitTestNavigateButton(CPoint point, BOOL headerOnly, int* index = nullptr) const;
    CTKTabManagerNavigateButtons& GetNavigateButtons() { return m_arrNavigateButtons; }
    CTKTabManagerNavigateButton* FindNavigateButton(int id) const;
    CTKTabManagerNavigateButton* GetHighlightedButton() const { return m_pHighlightedNavigateButton; }
    void SetHighlightedButton(CTKTabManagerNavigateButton* button) { m_pHighlightedNavigateButton = button; }
    void EnsureVisible(CTKTabManagerItem* item);
    int GetScrollOffset() const { return m_nHeaderOffset; }
    void SetScrollOffset(int offset);
    void SetActive(BOOL active);
    BOOL IsActive() const { return m_bActive; }
    void SetCloseButtonMode(int mode) { m_nCloseItemMode = mode; }
    int GetCloseButtonMode() const { return m_nCloseItemMode; }
    BOOL IsHorizontal() const;
    int GetRectLength(const CRect& rc) const { return IsHorizontal() ? rc.Width() : rc.Height(); }
    int GetLayout() const;
    CRect GetHeaderRect() const { return m_rcHeaderRect; }
    CRect GetControlRect() const { return m_rcControl; }
    CRect GetClientRect() const { return m_rcClient; }
    TabRowIndexer* GetRowIndexer() const { return m_pRowIndexer; }
    CTKWinThemeWrapper* GetWinTheme() const { return m_themeTab.get(); }

    // Input.
    void PerformMouseMove(HWND hWnd, CPoint point);
    BOOL PerformClick(HWND hWnd, CPoint point, BOOL buttonsOnly = FALSE);
    void TrackClick(HWND hWnd, CPoint point, CTKTabManagerItem* item);

    CTKTabManagerItem* m_pSelected;
    CTKTabManagerItem* m_pHighlighted;
    CTKTabManagerItem* m_pPressed;
    CTKTabManagerNavigateButton* m_pHighlightedNavigateButton;
    int m_nHeaderOffset;
    BOOL m_bAllowReorder;
    BOOL m_bActive;
    int m_nCloseItemMode;
    CRect m_rcHeaderRect;
    CRect m_rcControl;
    CRect m_rcClient;
    CArray<CTKTabManagerItem*, CTKTabManagerItem*> m_arrItems;
    CTKTabManagerNavigateButtons m_arrNavigateButtons;
    std::unique_ptr<CTKWinThemeWrapper> m_themeTab;
    TabRowIndexer* m_pRowIndexer;
    int m_nScrollDelta;
    void* m_pMarkupContext;

private:
    CTKTabManager(const CTKTabManager&) = delete;
    CTKTabManager& operator=(const CTKTabManager&) = delete;
};

// The modal loops of the tab controls take messages themselves. The next
// message of a loop whose window holds the capture, and what it means:
// a WM_QUIT ends the loop and is posted again for the program's own loop;
// a lost capture (the message dispatched), WM_CANCELMODE, the right button
// and Escape cancel; other keys are dropped; a move or the left button's
// release gives its point; anything else is dispatched.
enum TabLoopEvent { TabLoopCancel, TabLoopSkip, TabLoopMove, TabLoopRelease, TabLoopDispatched };
TabLoopEvent TabLoopNextMessage(HWND hWnd, CPoint& point);
// A top-down 32-bit DIB section; null when it cannot be made.
HBITMAP CreateTopDownDIB(int cx, int cy, DWORD** bits);
