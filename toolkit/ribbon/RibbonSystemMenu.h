// The ribbon's system button and its application menu: a popup bar with a
// column of commands, lists with a caption line (the recently used files,
// which can be pinned) and a row of buttons along its bottom edge; a
// command may open a page beside the command column. The ribbon paint
// manager draws the button, the menu's background and its bottom buttons.
#pragma once
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/PopupBar.h"

class CRecentFileList;
class CTKImageManager;
class CTKRibbonControlSystemRecentFileList;
class CTKRibbonPaintManager;

// The ribbon's application button: round across the caption and tab rows
// without a button style, else a button of the tab row.
class CTKRibbonControlSystemButton : public CTKControlPopup {
    DECLARE_SERIAL(CTKRibbonControlSystemButton)
public:
    CTKRibbonControlSystemButton();

    // A button with a button style is at least 56 x 23.
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    // Closes the tracked popups; the round button of a top-level frame then
    // closes the frame (when allowed), any other runs its command.
    BOOL OnLButtonDblClk(CPoint point) override;
    // The round button's application menu opens over its lower 18 pixels.
    void PlacePopupRect(CRect& rect, BOOL vertical) override;

    BOOL m_bCloseOnDoubleClick;
};

// The application menu: borders 6, 18, 6, 29, its bottom buttons
// right-aligned in the bottom border; clicks on the system button that
// opened it go through to the ribbon.
class CTKRibbonSystemPopupBar : public CTKPopupBar {
    DECLARE_SERIAL(CTKRibbonSystemPopupBar)
public:
    enum { BorderLeft = 6, BorderTop = 18, BorderRight = 6, BorderBottom = 29 };

    CTKRibbonSystemPopupBar();
    CRect GetBorders() override;
    void FillCommandBarEntry(CDC* dc) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;

    // The popup bar opened by a control of an application menu, null else.
    static CTKRibbonSystemPopupBar* FromControl(CTKControl* control);

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};

// A page shown beside the application menu's commands: as high as the
// menu's command area, its top against the menu's top border.
class CTKRibbonSystemPopupBarPage : public CTKPopupBar {
    DECLARE_SERIAL(CTKRibbonSystemPopupBarPage)
public:
    CTKRibbonSystemPopupBarPage();
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    CTKCommandBar* Clone(BOOL recursive = FALSE) override;
    void AdjustExcludeRect(CRect& rect, BOOL vertical) override;

    int m_nMinHeight;  // kept from the last layout beside a menu
};

// A button of the application menu's bottom row.
class CTKRibbonControlSystemPopupBarButton : public CTKControlButton {
    DECLARE_SERIAL(CTKRibbonControlSystemPopupBarButton)
public:
    // In an application menu.
    BOOL IsKindSpecific() const override;
    CSize GetSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    CSize GetButtonSize() const override { return CSize(22, 22); }
    CSize GetIconSize() const override { return CSize(16, 16); }
};

// The caption line above a list: bold, over an etched line; it starts a
// new column.
class CTKRibbonControlSystemPopupBarListCaption : public CTKControl {
    DECLARE_SERIAL(CTKRibbonControlSystemPopupBarListCaption)
public:
    CTKRibbonControlSystemPopupBarListCaption();
    CSize GetSize(CDC* dc) override { return CSize(m_nWidth, m_nHeight); }
    void Draw(CDC* dc) override;
};

// One line of a list; a numbered item shows its mnemonic number in a column
// of its own.
class CTKRibbonControlSystemPopupBarListItem : public CTKControlButton {
    DECLARE_SERIAL(CTKRibbonControlSystemPopupBarListItem)
public:
    CTKRibbonControlSystemPopupBarListItem();
    CSize GetSize(CDC* dc) override { return CSize(m_nWidth, m_nHeight); }
    void Draw(CDC* dc) override;

    BOOL m_bNumbered;

protected:
    // The caption in the rectangle (the number first, for a numbered item).
    void DrawItemText(CDC* dc, CRect rect);
};

// A list line with a pin button at its right end; the pin shows the checked
// state and toggles it.
class CTKRibbonControlSystemPopupBarPinableListItem : public CTKRibbonControlSystemPopupBarListItem {
    DECLARE_SERIAL(CTKRibbonControlSystemPopupBarPinableListItem)
public:
    enum { PinWidth = 28, SelectedPin = 5 };

    CTKRibbonControlSystemPopupBarPinableListItem();
    ~CTKRibbonControlSystemPopupBarPinableListItem() override;
    void Draw(CDC* dc) override;
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int selected) override;

    CRect GetPinRect() const { return CRect(m_rcRect.right - PinWidth, m_rcRect.top, m_rcRect.right, m_rcRect.bottom); }

    CTKImageManager* m_pPinImages;  // the two pins of PNG 9619 (owned)
};

// The recently used files of the application's list, inserted after this
// caption each time the menu is laid out; pinable when the list keeps pins.
class CTKRibbonControlSystemRecentFileList : public CTKRibbonControlSystemPopupBarListCaption {
    DECLARE_SERIAL(CTKRibbonControlSystemRecentFileList)
public:
    class CControlFileItem : public CTKRibbonControlSystemPopupBarListItem {
        DECLARE_DYNCREATE(CControlFileItem)
    public:
        CControlFileItem() { m_bNumbered = TRUE; }
    };

    class CControlPinableFileItem : public CTKRibbonControlSystemPopupBarPinableListItem {
        DECLARE_DYNCREATE(CControlPinableFileItem)
    public:
        CControlPinableFileItem();
        // Stores the state and the list's pin flag of the item's file.
        void SetChecked(int checked) override;

        int m_nFileIndex;
        CTKRibbonControlSystemRecentFileList* m_pFileList;  // no reference
    };

    void OnCalcDynamicSize(DWORD layoutFlags) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override {}

    // The application's list (null when it keeps none).
    virtual CRecentFileList* GetRecentFileList();
    // ID_FILE_MRU_FILE1.
    virtual int GetFirstMruId();
};
