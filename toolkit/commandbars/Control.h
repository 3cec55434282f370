// A command-bar control: the base of every item a bar holds (buttons, popup
// items, edit and combo boxes, galleries, labels, check boxes ...). A control
// is a reference-counted command target that lives in one CTKControls
// collection, which belongs to one bar or stands alone under the bar
// manager. It carries a command id, texts, icon ids, a style, flag words and
// its state, and it may follow a CTKControlAction, the shared record of its
// command id, for whatever it does not set itself: a value of -1 in its
// enabled, checked or custom-style field means "not set here". It measures
// and draws itself through the paint manager of its bar.
//
// The virtual operations below are in the order every control kind
// overrides them.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/Accessible.h"
#include "toolkit/commandbars/CommandBarDefs.h"

#include "platform/mfc/COleDropTarget.h"

class CTKCommandBar;
class CTKCommandBarManager;
class CTKCommandBarList;
class CTKControlAction;
class CTKControls;
class CTKImageManager;
class CTKImageManagerIcon;
class CTKPaintManager;
class CTKPropExchange;
class CTKRibbonGroup;
struct TKPROPEXCHANGEOPTIONS;

// Interface-map entries that hand out an accessible object's IAccessible
// (also as its IDispatch) through QueryInterface.
template <class T>
size_t TKAccessibleInterfaceOffset()
{
    alignas(T) static char probe[sizeof(T)];
    T* object = reinterpret_cast<T*>(probe);
    return static_cast<size_t>(reinterpret_cast<char*>(static_cast<CTKAccessible*>(object)->GetAccessible()) - probe);
}
#define TK_ACCESSIBLE_INTERFACE_PARTS(theClass) \
    {&IID_IAccessible, []() -> size_t { return TKAccessibleInterfaceOffset<theClass>(); }}, \
    {&IID_IDispatch, []() -> size_t { return TKAccessibleInterfaceOffset<theClass>(); }},

class CTKControl : public CCmdTarget, public CTKAccessible {
    DECLARE_SERIAL(CTKControl)
public:
    // The ids of document templates for which a control is shown (or
    // hidden); only the keys matter.
    class CDocTemplateMap : public CMap<UINT, UINT, BOOL, BOOL> {
    public:
        CDocTemplateMap() : CMap<UINT, UINT, BOOL, BOOL>(10) {}
        void Copy(const CDocTemplateMap& other);
        BOOL Contains(UINT id) const
        {
            BOOL value;
            return Lookup(id, value);
        }
    };

    CTKControl();
    ~CTKControl() override;

    // Id 1 with the event code -2 repaints the control.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // --- The virtual operations, in slot order. ---
    virtual CString GetCaption() const;
    virtual CString GetDescription() const;
    virtual CString GetTooltip() const;
    virtual void SetBeginGroup(BOOL beginGroup);
    virtual void SetEnabled(int enabled);
    virtual void OnEnabledChanged();
    virtual void SetChecked(int checked);
    virtual int GetSelected() const;
    virtual void SetFocused(BOOL focused);
    virtual BOOL IsFocused() const;
    virtual int GetPressed() const;
    virtual void SetRect(CRect rect);
    // No hide bit outside `hideMask`, and the action (when bound) visible.
    virtual BOOL IsVisible(DWORD hideMask = 0) const;
    virtual BOOL IsCaptionVisible() const;
    virtual BOOL Compare(CTKControl* other);
    virtual CTKCommandBar* GetCommandBar() const;
    virtual BOOL IsKindSpecific() const;
    virtual void SetHideFlags(DWORD hideFlags);
    virtual void OnExecute();
    virtual CSize GetSize(CDC* dc);
    virtual void Draw(CDC* dc);
    virtual void OnCalcDynamicSize(DWORD layoutFlags);
    virtual CTKImageManagerIcon* GetImage(int width = 0) const;
    virtual void DoPropExchange(CTKPropExchange* exchange);
    virtual void ActivateFromKeyboard();
    virtual BOOL GetPopuped() const;
    virtual void SetAction(CTKControlAction* action);
    virtual void OnEditChanged();
    virtual void SetWidth(int width);
    virtual void SetHeight(int height);
    virtual CSize GetButtonSize() const;
    virtual CSize GetIconSize() const;
    virtual void Copy(CTKControl* source, BOOL recursive = FALSE);
    virtual void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0));
    virtual BOOL IsCustomizeMovable() const;
    virtual BOOL IsFocusable() const;
    virtual int OnHookKeyDown(UINT ch, LPARAM keyData);
    virtual BOOL OnMouseWheel(CPoint point, UINT keyState, short delta);
    virtual void SetParent(CTKCommandBar* parent);
    virtual BOOL OnSetPopup(BOOL open);
    virtual void OnLButtonUp(CPoint point);
    virtual BOOL OnLButtonDown(CPoint point);
    virtual BOOL OnRButtonDown(CPoint point);
    virtual BOOL OnRButtonUp(CPoint point);
    virtual BOOL OnLButtonDblClk(CPoint point);
    virtual void OnMouseMove(CPoint point);
    virtual void OnMouseHover();
    virtual BOOL SetSelected(int selected);
    virtual void CustomizeStartDrag(CPoint point);
    virtual BOOL CustomizeStartResize(CPoint point);
    virtual void OnCustomizeDragOver(CTKControl* dragged, CPoint point, DROPEFFECT& effect);
    virtual BOOL IsCustomizeDragOverAvail(CTKCommandBar* bar, CPoint point, DROPEFFECT& effect);
    virtual BOOL IsCustomizeResizeAllow() const;
    virtual int GetCustomizeMinWidth() const;
    virtual int GetCustomizeMinHeight() const;
    virtual void OnIdleUpdate();
    virtual void OnRemoved();
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const;
    virtual void ResolveCommandBarId(CTKCommandBarList* bars);
    virtual void GenerateCommandBarList(DWORD& counter, CTKCommandBarList* bars, TKPROPEXCHANGEOPTIONS* options);
    virtual void OnActionChanged(int property);
    virtual void OnActionChanging(int property);
    virtual void OnCaptionChanged();
    virtual CTKControl* Clone(BOOL recursive = FALSE);

    // --- Derived values. ---
    // CustomStyle unless -1, else Style unless 0, else LayoutStyle unless 0,
    // else the parent bar's default button style, else 0.
    int GetStyle() const;
    // The parent bar's verdict unless it has none (-1), else Enabled, else
    // (-1) the action's.
    int GetEnabled() const;
    int GetChecked() const;
    int GetIconId() const;
    CString GetShortcutText() const;
    CString GetKeyboardTip() const;
    CRect GetRect() const { return m_rcRect; }
    CRect GetRowRect() const { return m_rcRowRect; }
    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD flags) { m_dwFlags = flags; }
    BOOL GetDefaultItem() const { return m_bDefaultItem; }
    void SetDefaultItem(BOOL defaultItem);
    // Clears or sets hide bit 0x01.
    void SetVisible(BOOL visible);
    // A tab in the text puts what follows it into the automatic shortcut.
    void SetCaption(LPCWSTR caption);
    // Up to four parts separated by "\n": description, tooltip, caption,
    // key tip.
    void SetPrompt(LPCWSTR prompt);
    // Takes the prompt of the id's string resource.
    void SetId(int id);
    void SetCaptionFromResource(UINT id);
    void SetStyle(int style);
    void SetCustomStyle(int style) { m_nCustomStyle = style; }
    void SetTooltip(LPCWSTR text) { m_strTooltipText = text; }
    void SetDescription(LPCWSTR text) { m_strDescriptionText = text; }
    void SetShortcutText(LPCWSTR text) { m_strShortcutText = text; }
    void SetCustomCaption(LPCWSTR text) { m_strCustomCaption = text; }
    void SetKeyboardTip(LPCWSTR text) { m_strKeyboardTip = text; }
    void SetIconId(int id) { m_nIconId = id; }
    void SetHelpId(int id) { m_nHelpId = id; }
    void SetTag(DWORD_PTR tag) { m_nTag = tag; }
    void SetParameter(LPCWSTR parameter) { m_strParameter = parameter; }
    void SetIconSize(CSize size) { m_szIconSize = size; }
    void SetTemporary(BOOL temporary) { m_bTemporary = temporary; }

    CTKPaintManager* GetPaintManager() const;
    CTKImageManager* GetImageManager() const;
    // The parent bar's manager, else the owning collection's.
    CTKCommandBarManager* GetCommandBarManager() const;
    BOOL IsCustomizeMode() const;

    // Sends notification `code` about the control to the site (the parent
    // bar's owner site when none is given): the private message 10338, else
    // the site's command routing as a WM_NOTIFY. The answer, 0 without a site.
    LRESULT NotifySite(CWnd* site, UINT code, NMTKCONTROL* record);
    LRESULT NotifySite(UINT code);
    // The command to the site: notification 100, else WM_COMMAND with the id.
    void ExecuteCommand(CWnd* site = nullptr);
    // The cursor lies over the control's rectangle in its bar.
    BOOL IsCursorOver() const;
    // Tracks a mouse press on the control (or on `rect` of it, e.g. the
    // button part of a split button) until the button comes up: the command
    // runs on a release inside, or repeatedly while pressed when the control
    // executes on press (ExecuteOnPressInterval).
    void TrackPress(CRect rect = CRect(0, 0, 0, 0));
    // The timer of a control that executes while pressed (on its bar).
    enum { TimerExecuteOnPress = 4269 };

    // Repaints the control in its bar (with a fade when `animate`).
    void RedrawParent(BOOL animate = TRUE);
    // The parent bar lays itself out at its next idle update.
    void DelayLayoutParent();

    // Accessibility of the control (its own object; a bar answers for its
    // children through the same rules).
    HRESULT get_accName(VARIANT child, BSTR* name) override;
    HRESULT get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT get_accState(VARIANT child, VARIANT* state) override;
    HRESULT get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT accHitTest(long left, long top, VARIANT* child) override;
    HRESULT get_accParent(IDispatch** parent) override;
    HRESULT get_accChildCount(long* count) override;
    HRESULT get_accChild(VARIANT child, IDispatch** dispatch) override;
    HRESULT accDoDefaultAction(VARIANT child) override;
    HRESULT accSelect(long flags, VARIANT child) override;
    CCmdTarget* GetAccessibleTarget() override { return this; }
    // The accessible name: the caption without mnemonics, with a tab and the
    // shortcut when there is one; the tooltip for an empty caption.
    CString GetAccessibleName() const;
    // An accessibility text out: S_FALSE (and null) for an empty one.
    static HRESULT ReturnAccessibleText(const CString& text, BSTR* out);

    // The control lies on the glass of its ribbon's composited frame.
    BOOL IsVisibleInRibbon() const;
    // The number of controls alive (leak checks).
    static LONG GetInstanceCount();

    // --- Fields. ---
    DWORD_PTR m_nTag;
    int m_nIndex;
    int m_nId;
    int m_nIconId;
    int m_nHelpId;
    int m_nCustomIconId;
    BOOL m_bRowStart;
    BOOL m_bBeginGroup;
    int m_nEnabled;
    int m_nChecked;
    int m_nSelected;
    int m_nPressed;
    BOOL m_bTemporary;
    CRect m_rcRowRect;
    CRect m_rcRect;
    DWORD m_dwHideFlags;
    DWORD m_dwFlags;
    CString m_strCaption;
    CString m_strCustomCaption;
    CString m_strShortcutText;
    CString m_strShortcutTextAuto;
    CString m_strTooltipText;
    CString m_strDescriptionText;
    CString m_strParameter;
    CString m_strKeyboardTip;
    CTKControls* m_pControls;   // the owning collection (no reference)
    int m_nType;
    CTKCommandBar* m_pParent;   // the bar that shows the control (no reference)
    BOOL m_bExpandHidden;
    CString m_strCategory;
    BOOL m_bDefaultItem;
    CDocTemplateMap m_mapDocTemplatesAssigned;
    CDocTemplateMap m_mapDocTemplatesExcluded;
    int m_nStyle;
    int m_nCustomStyle;
    int m_nLayoutStyle;
    BOOL m_bCloseSubMenuOnClick;
    CTKRibbonGroup* m_pRibbonGroup;
    CTKControlAction* m_pAction;
    int m_nWidth;
    int m_nHeight;
    int m_nExecuteOnPressInterval;
    CSize m_szIconSize;

protected:
    DECLARE_INTERFACE_MAP()
};
