// The plain command button of tool bars and menus (type 1).
#pragma once
#include "toolkit/commandbars/Control.h"

class CTKControlButton : public CTKControl {
    DECLARE_SERIAL(CTKControlButton)
public:
    CTKControlButton();
};
