// A static control that paints its text in chosen colours on a chosen
// background, with an optional bold font and margins, or an icon centred.
#pragma once
#include "platform/mfc/Afx.h"

class CColorLabel : public CStatic {
    DECLARE_DYNAMIC(CColorLabel)
public:
    CColorLabel();

    // The background colour and its brush.
    void SetBackgroundBrush(COLORREF color, BOOL redraw = TRUE);
    // Bold from now on: the font is made again from the control's font.
    void MakeBold();
    // The font from a description, with the weight of the bold flag.
    void ApplyFont(const LOGFONTW& font, BOOL redraw = TRUE);

    COLORREF m_textColor;
    int m_leftMargin, m_topMargin;  // pixels
    HICON m_icon;                   // drawn in place of the text when set

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);

    CFont m_font;
    COLORREF m_backColor;
    CBrush m_backBrush;
    int m_bold;

    DECLARE_MESSAGE_MAP()
};

// The control's font, else the default GUI font, else the ANSI variable
// font, as a description.
LOGFONTW ControlFontOrDefault(HWND control);
