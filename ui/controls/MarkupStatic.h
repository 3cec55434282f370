// A static control that shows rich text written in the toolkit's markup
// language: the label is its own markup context, keeps the root element of
// its text, paints over the background its parent gives static controls and
// passes the mouse to the markup first.
//
// Until the markup engine lays elements out and draws them, the label shows
// the text of its first TextBlock as one plain line, in that block's
// background and foreground brushes and its font size; it tracks the pointer
// itself so that the block's IsMouseOver triggers apply.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/markup/MarkupContext.h"

class CMarkupStatic : public CStatic, public CTKMarkupContext {
    DECLARE_DYNAMIC(CMarkupStatic)
public:
    CMarkupStatic();
    ~CMarkupStatic() override;

    // Replaces the element by the parsed text (null leaves the label empty)
    // and repaints.
    void SetMarkupText(LPCWSTR text);
    CTKMarkupObject* GetElement() const { return m_element; }
    // The plain text the label shows for its element.
    CString GetPlainText() const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void DrawPlainText(CDC* dc, const CRect& client);
    void SetMouseOver(bool over);

    CTKMarkupObject* m_element;
    bool m_mouseOver;
};
