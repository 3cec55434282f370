// The kinds of tip window a tooltip context makes besides the toolkit's
// plain one: the system control (with the balloon look for style 1), a
// Luna gradient, rich text, markup and HTML. The toolkit kinds change only
// the size computation and the drawing of CTKToolTipContextToolTip;
// tools, timers, placement and the mouse hook stay its own.
#pragma once
#include "toolkit/images/RichRender.h"
#include "toolkit/tooltips/ToolTipContext.h"

// Styles 0 and 1 (and any unknown style): the system's tooltip control.
class CTKToolTipContext::CStandardToolTip : public CToolTipCtrl {
public:
    CStandardToolTip() {}

protected:
    // The control's own answer, with a child that asks to be treated as
    // its parent replaced by the parent.
    afx_msg LRESULT OnWindowFromPoint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Style 4: a blue Luna gradient under the system's XP styles, else the tip
// colour fading to white with a black frame.
class CTKToolTipContext::CLunaToolTip : public CTKToolTipContextToolTip {
public:
    explicit CLunaToolTip(CTKToolTipContext* context) : CTKToolTipContextToolTip(context) {}
    void DrawBackground(CDC* dc, TOOLITEM& tool, CRect rect) override;
};

// Style 3: the text is rich text (RTF, or plain) laid out by the windowless
// rich edit.
class CTKToolTipContext::CRichEditToolTip : public CTKToolTipContextToolTip {
public:
    explicit CRichEditToolTip(CTKToolTipContext* context) : CTKToolTipContextToolTip(context) {}
    CSize CalcSize(TOOLITEM& tool) override;
    void DrawContent(CDC* dc, TOOLITEM& tool, CRect rect) override;

    CTKRichRender m_render;
};

// Style 7: the text is markup. Until the program carries its markup engine
// every text shows as plain text, as a text that does not parse would.
class CTKToolTipContext::CMarkupToolTip : public CTKToolTipContextToolTip {
public:
    explicit CMarkupToolTip(CTKToolTipContext* context) : CTKToolTipContextToolTip(context) {}
};
