// A gallery in a command bar: a grid of items (with optional label rows
// heading groups) read from its action's item collection, scrolled by a bar
// of its own. The hot item (by pointer or keyboard) is previewed through
// notifications to the owner; clicking or Enter runs the gallery's command.
#pragma once
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/ScrollBase.h"

#include <vector>

class CTKControlGallery;
class CTKControlGalleryPaintManager;

// One item of a gallery (or a label heading a group of them).
class GalleryItem {
public:
    GalleryItem() = default;
    virtual ~GalleryItem() = default;
    // Width 0: the whole width of the items area.
    virtual CSize GetItemSize() const;
    virtual void DrawItem(CDC* dc, CTKControlGallery* gallery, CRect rect, BOOL enabled, BOOL hot, BOOL pressed,
                          BOOL checked);

    int id = 0;
    int index = 0;
    int toolTipId = -1;  // -1: the id
    CString caption;
    CString toolTip;
    CString description;
    BOOL isLabel = FALSE;
    BOOL enabled = TRUE;
    class GalleryItemCollection* collection = nullptr;
};

// The items of one command, shared by every gallery bound to it (the data
// object of its action). A change to the items lays those galleries out
// again, so none of them keeps a removed item.
class GalleryItemCollection : public CCmdTarget {
public:
    GalleryItemCollection();
    ~GalleryItemCollection() override;

    GalleryItem* AddItem(int id, LPCWSTR caption);
    GalleryItem* AddLabel(LPCWSTR caption);
    void RemoveItem(int index);
    void RemoveAll();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null for an index outside the items.
    GalleryItem* GetItem(int index) const;
    // May draw an item itself; nonzero when it did.
    virtual BOOL DrawItemHook(CDC* dc, CTKControlGallery* gallery, GalleryItem* item, CRect rect, BOOL enabled,
                              BOOL hot, BOOL pressed, BOOL checked);

    // Galleries showing these items (kept by the galleries themselves).
    void AttachGallery(CTKControlGallery* gallery);
    void DetachGallery(CTKControlGallery* gallery);

    int itemWidth = 40;
    int itemHeight = 40;
    CTKImageManager* imageManager = nullptr;
    BOOL redrawSingleItems = FALSE;

private:
    void ItemsChanged();
    std::vector<GalleryItem*> m_items;
    std::vector<CTKControlGallery*> m_galleries;
};

// Where an item lies in the gallery before scrolling.
struct GalleryItemPosition {
    CRect rect;
    GalleryItem* item;
    BOOL beginRow;
};

class CTKControlGallery : public CTKControlPopup, public CTKScrollBase {
    DECLARE_SERIAL(CTKControlGallery)
public:
    // Notifications to the owner.
    enum {
        NotifyPreviewStart = 4112,
        NotifyPreviewCancel = 4113,
        NotifyPreviewApply = 4114,
        NotifyPreviewChange = 4115,
        NotifyBeginDrag = 4116,
        NotifySelChange = 4117,
    };
    enum { TimerHover = 112223, HoverDelay = 200, AnimationInterval = 40 };

    CTKControlGallery();
    ~CTKControlGallery() override;

    // --- Control operations. ---
    BOOL IsFocused() const override;
    void SetRect(CRect rect) override;
    void OnExecute() override;
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void SetAction(CTKControlAction* action) override;
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    int OnHookKeyDown(UINT ch, LPARAM keyData) override;
    BOOL OnMouseWheel(CPoint point, UINT keyState, short delta) override;
    BOOL OnSetPopup(BOOL open) override;
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override;
    BOOL SetSelected(int selected) override;
    BOOL IsCustomizeResizeAllow() const override;
    int GetCustomizeMinWidth() const override;
    int GetCustomizeMinHeight() const override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;

    // Accessibility: the items are the children (child id = index + 1),
    // without objects of their own.
    HRESULT get_accChildCount(long* count) override;
    HRESULT get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT get_accName(VARIANT child, BSTR* name) override;
    HRESULT get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT get_accState(VARIANT child, VARIANT* state) override;
    HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT accHitTest(long left, long top, VARIANT* child) override;
    HRESULT accDoDefaultAction(VARIANT child) override;
    HRESULT accSelect(long flags, VARIANT child) override;

    // --- Added operations, in slot order. ---
    virtual BOOL IsItemChecked(GalleryItem* item) const;
    virtual void GetBorders(CRect& borders) const;
    virtual void OnSelectedItemChanged();
    virtual void DrawBackground(CDC* dc, CRect rect);
    virtual void RecalcScrollBar();

    // --- Scroll-base operations. ---
    BOOL IsBarEnabled() const override;
    CWnd* GetHostWindow() const override;
    void OnAnimationTimer() override;
    CRect GetBarRect() const override;
    void GetScrollRange(SCROLLINFO* info) const override;
    void DoScrollCommand(int code, int position) override;
    void RedrawBar() override;
    void CalcLayout(const CRect& rect, ScrollBarLayout* layout, const SCROLLINFO& info) const override;
    CTKScrollBarPaintManager* GetBarPaintManager() const override;
    CCmdTarget* GetScrollOwner() const override { return const_cast<CTKControlGallery*>(this); }

    BOOL IsShownAsButton() const;
    GalleryItemCollection* GetItems() const;
    int GetItemCount() const;
    GalleryItem* GetItem(int index) const;
    BOOL HasBottomSeparator() const;
    CRect GetItemsRect() const;
    CTKControlGalleryPaintManager* GetGalleryPaintManager() const;

    void SetHotItem(int index);
    void HideSelection();
    void EnsureVisible(int index);
    int SetTopIndex(int index);
    void SetScrollPos(int pos);
    void AnimateScrollTo(int pos);
    void RepositionItems();
    int HitTestItem(CPoint point, CRect* rect = nullptr) const;
    CRect GetItemDrawRect(int index) const;
    int FindItem(int after, LPCWSTR text, BOOL exact) const;
    CString GetItemCaption(int index) const;
    int NextSelectable(int start, int step) const;
    BOOL CanScrollButtonAct(int hitCode) const;
    // The layout's entry, null for an index outside it.
    const GalleryItemPosition* GetPosition(int index) const;
    // The collection changed its items: lay out again, forget what it held.
    void OnItemsChanged();
    // The collection is being deleted: nothing of it is kept.
    void OnItemsGone(GalleryItemCollection* items);

    int m_nCheckedItemId;
    int m_nHotItem;
    BOOL m_bSelectionHidden;
    BOOL m_bItemPressed;
    CPoint m_ptPress;
    int m_nScrollPos;
    int m_nScrollTarget;
    double m_dScrollStep;
    BOOL m_bKeyboardSelected;
    int m_nTotalHeight;
    BOOL m_bShowLabels;
    BOOL m_bShowScrollBar;
    BOOL m_bShowBorders;
    CRect m_rcMargin;
    BOOL m_bPreview;
    int m_nResizable;
    std::vector<GalleryItemPosition> m_arrPositions;

private:
    void DrawItems(CDC* dc);
    void RedrawItem(int index, BOOL animate);
    int RowNeighbour(int index, int dir) const;
    int ColumnNeighbour(int index, int dir) const;
    int PageNeighbour(int index, int dir) const;
    void StopAnimation();
    int MaxScrollPos() const;
    void Notify(UINT code) { NotifySite(code); }
    // The item of an accessibility child id (index + 1), null for none.
    GalleryItem* AccessibleItem(LONG childId) const;
    GalleryItemCollection* m_pAttached = nullptr;  // the collection that knows this gallery
};
