// A static control that shows rich text written in the toolkit's markup
// language: the label is its own markup context, keeps the root element of
// its text, paints over the background its parent gives static controls
// and lays the element out, draws it through the markup engine, and hands
// the mouse to the markup first (hover triggers, hyperlinks).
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
    // The text of the element's first TextBlock, its runs joined.
    CString GetPlainText() const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    CTKMarkupObject* m_element;
};
