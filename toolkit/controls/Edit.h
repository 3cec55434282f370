// The toolkit's edit control, as far as a buddy button needs it: a button
// placed on the edit's right side continues the edit's frame around itself
// and keeps its content inside that frame.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/common/WinThemeWrapper.h"

class CTKEdit : public CEdit {
    DECLARE_DYNAMIC(CTKEdit)
public:
    // Border styles of an edit that draws its own frame.
    enum { BorderSunken = 0, BorderFlat3D = 3, BorderSingle = 6 };

    CTKEdit();

    // The edit draws no frame and its buddies none either.
    void SetBordersSuppressed(BOOL suppressed) { m_bBordersSuppressed = suppressed; }
    BOOL AreBordersSuppressed() const { return m_bBordersSuppressed; }
    // The edit draws a frame of its own (of its border style, or with the
    // visual style when that is on).
    void SetThemedBorder(BOOL themed) { m_bThemedBorder = themed; }
    BOOL HasThemedBorder() const { return m_bThemedBorder; }
    void SetUseVisualStyle(BOOL use);
    // The visual style draws the frame.
    BOOL IsVisualStyleBorder();
    void SetBorderStyle(int style) { m_nBorderStyle = style; }
    int GetBorderStyle() const { return m_nBorderStyle; }
    void SetBorderColor(COLORREF color) { m_clrBorder = color; }
    COLORREF GetBorderColor() const { return m_clrBorder; }
    CTKWinThemeWrapper& GetThemeWrapper() { return m_themeEdit; }

    // The part of a buddy's client rectangle inside the edit's frame (the
    // buddy sits on the edit's right side).
    void AdjustBuddyRect(CRect& rect);
    // Draws the edit's frame around the buddy's rectangle.
    void DrawBuddyBorders(CWnd* buddy, CDC* dc, CRect rect);

protected:
    void PreSubclassWindow() override;

    BOOL m_bBordersSuppressed;
    BOOL m_bThemedBorder;
    BOOL m_bUseVisualStyle;
    int m_nBorderStyle;
    COLORREF m_clrBorder;
    CTKWinThemeWrapper m_themeEdit;
};
