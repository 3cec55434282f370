// The toolkit's button: the system's button window (push, default, check,
// three-state, radio, group box), painted entirely by a replaceable button
// theme (ButtonTheme.h, ButtonThemes.h), with hot tracking, four drop-down
// styles for push buttons, an image with its own alignment and its place
// beside the text, a tooltip of its own and an optional buddy edit whose
// frame it continues.
//
// The button never lets the system paint it: around the system's handling
// of state and text changes its WS_VISIBLE bit is lifted, and every change
// invalidates the window, whose WM_PAINT the theme draws.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/tooltips/ToolTipContext.h"

class CTKButtonTheme;
class CTKImageManagerIcon;
class IconHandle;
class CTKMarkupContext;
class CTKMarkupUIElement;

// The notification code a button sends with WM_COMMAND when it drops down.
const UINT TKBN_DROPDOWN = 7;

class CTKButton : public CButton {
    DECLARE_DYNAMIC(CTKButton)
public:
    // Push-button styles.
    enum { PushNormal = 0, PushDropDown = 1, PushDropRight = 2, PushSplit = 3, PushDropDownNoArrow = 4 };
    // Places of the image beside the text.
    enum { RelationOverlay = 0, ImageAboveText = 1, ImageBelowText = 2, ImageBeforeText = 3, ImageAfterText = 4 };
    // Pushed states.
    enum { Released = 0, Pressed = 1, DroppingDown = 2 };

    CTKButton();
    ~CTKButton() override;

    virtual int IsPushed() const { return m_nPushedState; }
    virtual BOOL IsHighlighted() const;
    virtual int GetChecked() const;
    virtual DWORD GetTextAlignment() const;
    virtual DWORD GetImageAlignment() const { return m_dwImageAlignment; }
    virtual CSize GetImageSize() const;
    virtual void DrawImage(CDC* dc, CRect rect);
    virtual BOOL SetThemeById(int id);
    virtual CRect GetButtonRect() const;
    virtual BOOL SetIcon(CSize size, const IconHandle& icon, const IconHandle& hotIcon, BOOL redraw = TRUE);
    virtual BOOL SetIcon(CSize size, LPCWSTR resource, LPCWSTR hotResource = nullptr, BOOL redraw = TRUE);
    virtual BOOL SetIcon(CSize size, UINT resourceId, UINT hotResourceId = 0, BOOL redraw = TRUE);
    virtual BOOL SetIcon(CSize size, HICON icon, HICON hotIcon = nullptr, BOOL redraw = TRUE);
    virtual BOOL SetBitmap(CSize size, UINT resourceId, BOOL redraw = TRUE);
    virtual CString GetButtonText() const;
    virtual COLORREF GetTextColor() const { return ::GetSysColor(COLOR_BTNTEXT); }
    virtual COLORREF GetBackColor() const { return ::GetSysColor(COLOR_BTNFACE); }
    virtual void NotifyParent();
    virtual void OnDraw(CDC* dc);
    virtual void UpdateMarkup();
    virtual void RefreshMetrics();
    virtual void DrawContent(CDC* dc);

    // Takes over the caller's reference to the theme.
    void SetTheme(CTKButtonTheme* theme);
    CTKButtonTheme* GetTheme() const { return m_pTheme; }
    void SetChecked(int state);
    // Takes over the caller's reference to the icon (which may be null).
    BOOL SetIcon(CTKImageManagerIcon* icon, BOOL redraw = TRUE);
    CTKImageManagerIcon* GetIcon() const { return m_pImage; }
    // 13 x 13, or the visual style's size of the check-box or radio glyph.
    CSize GetGlyphSize(BOOL checkBox);
    // The kind: the low four bits of the style (BS_PUSHBUTTON ... BS_OWNERDRAW).
    UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    BOOL IsPushButton() const;
    CString GetTooltip() const { return m_strTooltip; }
    void SetTooltip(LPCWSTR text) { m_strTooltip = text; }
    CTKToolTipContext* GetToolTipContext() const { return m_pToolTipContext; }

    BOOL GetFlatStyle() const { return m_bFlatStyle; }
    void SetFlatStyle(BOOL flat = TRUE);
    BOOL GetUseVisualStyle() const { return m_bUseVisualStyle; }
    int GetBorderGap() const { return m_nBorderGap; }
    void SetBorderGap(int gap) { m_nBorderGap = gap; }
    int GetPushButtonStyle() const { return m_nPushButtonStyle; }
    void SetPushButtonStyle(int style);
    int GetImageGap() const { return m_nImageGap; }
    void SetImageGap(int gap) { m_nImageGap = gap; }
    int GetTextImageRelation() const { return m_nTextImageRelation; }
    void SetTextImageRelation(int relation);
    void SetImageAlignment(DWORD alignment);
    int GetGroupBoxStyle() const { return m_nGroupBoxStyle; }
    void SetGroupBoxStyle(int style);
    BOOL GetShowFocus() const { return m_bShowFocus; }
    void SetShowFocus(BOOL show) { m_bShowFocus = show; }
    HWND GetBuddy() const { return m_hWndBuddy; }
    void SetBuddy(HWND edit);
    // Captions are parsed as markup once the button has a markup context
    // (it takes a reference; null makes captions plain text again).
    void SetMarkupContext(CTKMarkupContext* context);
    CTKMarkupContext* GetMarkupContext() const { return m_pMarkupContext; }
    CTKMarkupUIElement* GetMarkupElement() const { return m_pMarkupElement; }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* info) const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnDropDown();
    void TrackHot(CPoint point);
    // The default processing of the current message with WS_VISIBLE lifted,
    // so that the system button does not paint itself.
    LRESULT DefaultUnseen();
    void InvalidateNow();

    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnSetState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefaultThenRedraw(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnEnable(BOOL enable);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnSetControlTheme(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nPushedState;
    BOOL m_bHot;
    CTKButtonTheme* m_pTheme;
    int m_nChecked;
    BOOL m_bFlatStyle;
    BOOL m_bUseVisualStyle;
    DWORD m_dwImageAlignment;
    int m_nBorderGap;
    int m_nPushButtonStyle;
    int m_nImageGap;
    int m_nTextImageRelation;
    CTKImageManagerIcon* m_pImage;
    int m_nGroupBoxStyle;
    BOOL m_bShowFocus;
    HWND m_hWndBuddy;
    CTKToolTipContext* m_pToolTipContext;
    CString m_strTooltip;
    // The caption in markup: the context that parses it (a reference) and
    // the element, rebuilt whenever the text changes.
    CTKMarkupContext* m_pMarkupContext;
    CTKMarkupUIElement* m_pMarkupElement;
};
