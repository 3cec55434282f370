// Keeping child controls in place while their window is resized. Each
// registered control carries four anchors, one per edge, saying which
// fraction of the change of the parent's client width (left, right) or
// height (top, bottom) the edge follows: (0, 0, 0, 0) pins a control,
// (1, 1, 1, 1) moves it with the bottom-right corner, (0, 0, 1, 1)
// stretches it. Rectangles are held in floating point, so fractions add up
// without rounding drift and a control comes back exactly to where it was.
//
// The layout also keeps a minimum (and an optional fixed or maximum) size
// through WM_GETMINMAXINFO, shows a size grip in the bottom-right corner and
// can save the window's placement to the application's profile.
// CTKResizeDialog is a dialog that carries one.
#pragma once
#include "platform/mfc/Afx.h"

class CTKResize;

// Four floats: anchors, or a rectangle in floating point.
class CTKResizeRect {
public:
    CTKResizeRect() : left(0), top(0), right(0), bottom(0) {}
    CTKResizeRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    explicit CTKResizeRect(const RECT& r)
        : left(static_cast<float>(r.left)), top(static_cast<float>(r.top)), right(static_cast<float>(r.right)),
          bottom(static_cast<float>(r.bottom))
    {
    }
    CTKResizeRect& operator+=(const CTKResizeRect& o)
    {
        left += o.left;
        top += o.top;
        right += o.right;
        bottom += o.bottom;
        return *this;
    }
    bool operator!=(const CTKResizeRect& o) const
    {
        return left != o.left || top != o.top || right != o.right || bottom != o.bottom;
    }
    bool operator==(const CTKResizeRect& o) const { return !(*this != o); }

    float left, top, right, bottom;
};

// One registered control.
class CTKResizeItem {
public:
    CTKResizeItem(HWND hWnd, const CTKResizeRect& anchors, const CTKResizeRect& rect);
    virtual ~CTKResizeItem() {}
    // A group box is made transparent and repainted after every layout.
    virtual void PrepareGroupBox(const CTKResize* layout);

    BOOL m_bRepaintAfterLayout;
    BOOL m_bLaidOut;
    HWND m_hWnd;
    CTKResizeRect m_rrcAnchors;
    CTKResizeRect m_rrcWindow;
};

// The size grip: a size-box scroll bar with the diagonal sizing cursor.
class CTKSizeIcon : public CScrollBar {
public:
    enum { ControlId = 0x7FFF };
    CTKSizeIcon();

protected:
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    HCURSOR m_hCursor;
};

class CTKResize {
public:
    enum Flags {
        NoSizeIcon = 0x01,
        FixedWidth = 0x02,
        FixedHeight = 0x04,
        NoMinimumSize = 0x08,
        NoClipChildren = 0x10,
        OpaqueGroupBoxes = 0x20,
    };

    CTKResize(CWnd* owner, int flags = 0);
    virtual ~CTKResize();

    virtual void Init();
    virtual void Layout();
    // Sees the client size before a layout uses it; nothing by default.
    virtual void AdjustSize(CSize& size) {}
    // Moves one item by the change of the client size; FALSE when the batch
    // failed.
    virtual BOOL MoveItem(HDWP& batch, CTKResizeItem* item, int dx, int dy);

    void SetFlag(int flags) { m_nFlags |= flags; }
    int GetFlags() const { return m_nFlags; }
    // A control by id, or by window when `hWnd` is given. A control already
    // registered gets the anchors added to its own.
    void SetResize(UINT id, HWND hWnd, const CTKResizeRect& anchors);
    void RemoveAllItems();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL SavePlacement(LPCWSTR section);

    void SetMinSize(CSize size) { m_szMin = size; }
    void SetMaxSize(CSize size) { m_szMax = size; }
    // The profile section of the saved placement; empty saves nothing.
    void SetPlacementSection(LPCWSTR section) { m_strSection = section ? section : L""; }
    CSize GetMinSize() const { return m_szMin; }
    CSize GetInitialSize() const { return m_szInitial; }
    const CTKResizeItem* GetItem(INT_PTR index) const { return m_arrItems[index]; }
    INT_PTR GetItemCount() const { return m_arrItems.GetSize(); }
    CTKSizeIcon& GetSizeIcon() { return m_scSizeIcon; }

protected:
    CSize ClientSize() const;

    int m_nFlags;
    CWnd* m_pWnd;
    CSize m_szWindow;
    CSize m_szInitial;
    CSize m_szMin;
    CSize m_szMax;
    CString m_strSection;
    CTKSizeIcon m_scSizeIcon;
    CArray<CTKResizeItem*, CTKResizeItem*> m_arrItems;
};

class CTKResizeDialog : public CDialog, public CTKResize {
    DECLARE_DYNCREATE(CTKResizeDialog)
public:
    CTKResizeDialog();
    explicit CTKResizeDialog(UINT templateId, CWnd* parent = nullptr, int flags = 0);
    ~CTKResizeDialog() override;

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT m_nDialogId;
};
