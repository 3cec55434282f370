// The plain command button of tool bars and menus (type 1).
#pragma once
#include "toolkit/commandbars/Control.h"

class CTKControlButton : public CTKControl {
    DECLARE_SERIAL(CTKControlButton)
public:
    CTKControlButton();

    // A press in a tool bar is tracked and runs the command on release; in
    // popup bars the press does nothing and the release runs it.
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
    void OnLButtonUp(CPoint point) override;
    void DoPropExchange(CTKPropExchange* exchange) override;
};
