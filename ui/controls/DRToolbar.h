// The tool strip across the top of a page: 45 pixels high, a row of flat
// text-and-image buttons (CDRFlatButton) from x 10 with 6-pixel gaps, whose
// clicks go on to the strip's owner (or its parent), and a 5-pixel shadow
// along its bottom.
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

class CDRFlatButton;

class CDRToolbar : public CWnd {
public:
    enum { Height = 45 };
    CDRToolbar();
    ~CDRToolbar() override;

    // A child of `parent` at (x, y), as wide as the parent's client area.
    BOOL Create(int x, int y, CWnd* parent);
    // A button at the right end: the caption, the command, the image
    // resource ("PNG" or bitmap) and an optional tooltip.
    void AddButton(LPCWSTR caption, UINT commandId, UINT imageId, LPCWSTR tooltip);
    int GetButtonsWidth() const;
    CDRFlatButton* FindButton(UINT commandId) const;
    const std::vector<CDRFlatButton*>& GetButtonList() const { return m_buttons; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    std::vector<CDRFlatButton*> m_buttons;
    CFont m_font;
};
