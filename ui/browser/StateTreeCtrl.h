// A tree whose items carry a three-state check box (unchecked, checked,
// partly checked) drawn from a state-image strip, with a hover look for the
// box under the mouse and, in the file browser, a small mark on folders
// that were deleted, lost or carved.
//
// In file-node mode (the default) every item's data is a CFileNode and the
// box shows the node's check mark; a click only asks the owner to change
// the node (WM_NOTIFY code kStateTreeCheckClicked) and the owner repaints.
// In plain mode the box state lives in the item's state image and a click
// cycles it when the owner does not handle the click itself.
#pragma once
#include "toolkit/controls/TreeCtrl.h"

class ResourceImage;

// The bitmaps of the tree: the check boxes (seven 16 x 13 images: none,
// unchecked, checked, partly checked, then the three under the mouse) and
// the items (16 x 16: closed folder, open folder, partition root).
enum : UINT { IDB_STATE_TREE_CHECKS = 132, IDB_STATE_TREE_ITEMS = 108 };

constexpr UINT kStateTreeCheckClicked = 10;

// The WM_NOTIFY record of a check-box click.
struct StateTreeCheckNotify {
    NMHDR hdr;
    int checkImage;  // 1, 2 or 3 before the click
    HTREEITEM item;
    int notHandled;  // 1 when sent; the owner clears it when it dealt with the click
};

class CStateTreeCtrl : public CTKTreeCtrl {
    DECLARE_DYNAMIC(CStateTreeCtrl)
public:
    CStateTreeCtrl();
    ~CStateTreeCtrl() override;

    void SetFileNodeMode(BOOL fileNodes) { m_fileNodeMode = fileNodes ? 1 : 0; }
    BOOL IsFileNodeMode() const { return m_fileNodeMode != 0; }
    // Loads "ADDITIVESTATE.PNG", the marks of deleted, lost and carved folders.
    void LoadOverlayImage();
    // An item last under `parent`, unchecked; null when it cannot be added.
    HTREEITEM InsertCheckItem(LPCWSTR text, CTreeCtrl* tree, int image, int selectedImage, HTREEITEM parent);
    // 1 unchecked, 2 checked, 3 partly checked; 0: no box (a null item, in
    // file-node mode a node without properties or with a mark outside 0-2).
    int GetCheckImage(HTREEITEM item);
    // Where the item's box is drawn (client coordinates).
    CRect GetCheckBoxRect(HTREEITEM item);
    // Asks the owner to toggle the item's box; 1 when it did. In plain mode
    // an unhandled click cycles 1 -> 2 -> 3 -> 1.
    int ToggleCheck(HTREEITEM item);
    HIMAGELIST GetStateImages() const { return m_stateImages.GetSafeHandle(); }

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void DrawItemDecoration(CDC* dc, HTREEITEM item, const CRect& label, COLORREF back) override;
    void CreateImageLists();
    // The box rectangle of the item under `point` when the point lies in it,
    // else an empty one.
    CRect HoveredBox(CPoint point);
    void TrackHover(CPoint point);

    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    // The items go leaves first: the tree view deletes an item's subtree
    // by recursion, which a damaged disk's deep folders would overflow.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int m_fileNodeMode;
    CImageList m_stateImages;
    CImageList m_itemImages;
    CPoint m_lastMouse;
    ResourceImage* m_overlay;
    BYTE m_initOnSubclass;
};
