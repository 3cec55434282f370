// The control that opens a popup bar: a sub-menu item (type 2), a button
// with a drop-down arrow (type 3) or a split button whose arrow opens the
// popup (type 4). It holds one reference on its popup bar; controls copied
// without the recursive flag share it.
#pragma once
#include "toolkit/commandbars/ControlButton.h"

class CTKControlPopup : public CTKControlButton {
    DECLARE_SERIAL(CTKControlPopup)
public:
    CTKControlPopup();
    ~CTKControlPopup() override;

    CTKCommandBar* GetCommandBar() const override { return m_pCommandBar; }
    BOOL GetPopuped() const override { return m_bPopuped; }
    // The popup bars compare too.
    BOOL Compare(CTKControl* other) override;
    // Recursive: the popup bar is cloned; else it is shared.
    void Copy(CTKControl* source, BOOL recursive = FALSE) override;
    void ActivateFromKeyboard() override;
    // Opens (shows the popup bar for this control) or closes the popup;
    // FALSE when it was refused.
    BOOL OnSetPopup(BOOL open) override;
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int selected) override;
    void OnMouseHover() override;
    BOOL OnLButtonDblClk(CPoint point) override;
    BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect) override;
    void OnCustomizeDragOver(CTKControl* dragged, CPoint point, DROPEFFECT& effect) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
    void ResolveCommandBarId(CTKCommandBarList* bars) override;
    void GenerateCommandBarList(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options) override;

    // --- Added operations, in slot order. ---
    // Lets the paint manager decide the rectangle (client coordinates of the
    // parent) that the popup bar must not cover.
    virtual void PlacePopupRect(CRect& rect, BOOL vertical);
    // One drop shadow for the control's rectangle together with its open
    // popup bar.
    virtual void UpdateShadow();

    // Releases the old bar, holds the new one.
    void SetCommandBar(CTKCommandBar* bar);
    // A popup control of the type (2, 3 or 4).
    static CTKControlPopup* CreateControlPopup(int type);
    // The other control is reached through this control's popup bars (or
    // this one through the other's).
    BOOL IsPopupAncestorOf(CTKControlPopup* other) const;
    // Shows the open popup's rarely used controls.
    void ExpandPopupBar();

    BOOL m_bPopuped;
    CTKCommandBar* m_pCommandBar;  // one reference
    int m_nCommandBarId;
    BOOL m_bShowShadow;

private:
    // The other control lies in this control's popup bar or below it.
    BOOL LeadsTo(const CTKControlPopup* other, int depth) const;
};
